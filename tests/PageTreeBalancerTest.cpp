/*
 * Tests that TDPLTreeBalancer turns a flat list of page references into a balanced tree of /Pages
 * nodes. Each case decodes page objects into a TIndirectObjects document, calls Balance, and
 * checks the result with the recursive Walk. Walk confirms that every page appears once and in
 * order, that each node's /Count, kid bound and /Parent link are right, and that all leaves sit at
 * the same depth. Further cases check that pages copy inheritable attributes from their old
 * parents before being relinked, that this parent walk is bounded, and that bad input throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ZerazoPDFLibraryStructure.h"
#include "tests/IndirectObjects.h"

namespace quorvane {
namespace {

class PageTreeBalancerTest : public ::testing::Test {
protected:
  // Balance needs the structure and both callbacks. EmptyListsAndMisuse shows that it throws while
  // any of the three is unset.
  void SetUp() override {
    Balancer.SetStructure(&Doc.S);
    Balancer.SetOnNewIndObj(Doc.S.OnNewIndObj());
    Balancer.SetOnIndObjLookup(Doc.S.OnIndObjLookup());
  }

  // Decodes the text and registers it as an indirect object of Doc, returning the reference that
  // the balancer is given.
  TPDFIndRef* NewPage(const char* Text = "<< /Type /Page >>") {
    return Doc.RefTo(Doc.S.Decode(Text));
  }
  std::vector<TPDFIndRef*> NewPages(int Count) {
    std::vector<TPDFIndRef*> Pages;
    for (int I = 0; I < Count; ++I) Pages.push_back(NewPage());
    return Pages;
  }

  // Joins the key names in entry order with spaces. The tests compare exact strings, so the
  // position of added or replaced entries matters.
  static std::string Keys(const TPDFDictionary* D) {
    std::string Out;
    for (const TPDFEntry& E : D->Entries) Out += (Out.empty() ? "" : " ") + E.Key->Name();
    return Out;
  }

  // Walks the new tree from Ref: checks every node and appends the pages in
  // order to Leaves; returns the depth of the leaves below (all must match).
  int Walk(const TPDFIndRef* Ref, Integer NodeSize, std::vector<Integer>& Leaves, bool IsRoot = true) {
    // A reference that does not resolve to a /Pages dictionary counts as a leaf at depth 0. This
    // includes page dictionaries and references to objects that are not there, such as 9998.
    const TPDFDictionary* Node = Doc.Dict(Ref);
    if (Node == nullptr || Node->DictType() != "Pages") {
      Leaves.push_back(Ref->ObjNum);
      return 0;
    }
    // Only non-root nodes carry /Parent, and the entries must be exactly these, in this order.
    EXPECT_EQ(Keys(Node), IsRoot ? "Kids Count Type" : "Kids Count Type Parent");
    const auto* Kids = dynamic_cast<const TPDFArray*>(Node->FindValueByKeyName("Kids", false));
    EXPECT_NE(Kids, nullptr);
    if (Kids == nullptr) return -1;
    EXPECT_GE(Kids->Count(), 1);
    EXPECT_LE(Kids->Count(), NodeSize);
    // Leaves are counted from here so that this node's /Count is compared with the pages found
    // beneath it alone.
    const size_t Before = Leaves.size();
    int Depth = -1;
    for (Integer I = 0; I < Kids->Count(); ++I) {
      const auto* KidRef = dynamic_cast<const TPDFIndRef*>(Kids->GetItem(I));
      EXPECT_NE(KidRef, nullptr);
      if (KidRef == nullptr) continue;
      // Only kids that resolve to a dictionary are checked for a /Parent pointing back to this
      // node; unresolved references have nothing to check.
      if (const TPDFDictionary* Kid = Doc.Dict(KidRef)) {
        const auto* Parent = dynamic_cast<const TPDFIndRef*>(Kid->FindValueByKeyName("Parent", false));
        EXPECT_TRUE(Parent != nullptr && Parent->ObjNum == Ref->ObjNum);
      }
      const int D = Walk(KidRef, NodeSize, Leaves, false);
      // The first kid fixes the depth and every later kid must match it, which is what makes the
      // tree balanced.
      if (Depth < 0) Depth = D;
      EXPECT_EQ(D, Depth) << "unbalanced below " << Ref->ObjNum;
    }
    EXPECT_EQ(Node->IntValue("Count", -1), static_cast<Integer>(Leaves.size() - Before));
    // A node whose kids are all pages returns 1, so a flat root gives depth 1.
    return Depth + 1;
  }

  testing::TIndirectObjects Doc;
  TDPLTreeBalancer Balancer;
};

TEST_F(PageTreeBalancerTest, EveryPageOnceInOrderWithCountsAtEveryNode) {
  // Levels fill from the front. For example, 25 pages give root kids of 10, 10 and 5 pages, and
  // 1000 pages give 10 kids of 100, each holding 10 nodes of 10.
  const struct {
    int Pages;
    int Depth;
    const char* RootKids;  // the page counts of the root's kids
  } Cases[] = {
      {1, 1, ""},        {2, 1, ""},           {10, 1, ""},       {11, 2, "10 1"},
      {25, 2, "10 10 5"}, {1000, 3, "100 100 100 100 100 100 100 100 100 100"},
      {100000, 5, "10000 10000 10000 10000 10000 10000 10000 10000 10000 10000"},
  };
  for (const auto& C : Cases) {
    const std::vector<TPDFIndRef*> Pages = NewPages(C.Pages);
    TPDFIndRef* Root = Balancer.Balance(Pages, TDPLTreeBalancer::kDefaultNodeSize);
    ASSERT_NE(Root, nullptr);
    const TPDFDictionary* RootDict = Doc.Dict(Root);
    ASSERT_NE(RootDict, nullptr);
    EXPECT_EQ(RootDict->FindIndexByKeyName("Parent"), -1);
    EXPECT_EQ(RootDict->IntValue("Count", -1), C.Pages);

    std::vector<Integer> Leaves;
    // Every node is held to at most 10 kids here.
    EXPECT_EQ(Walk(Root, 10, Leaves), C.Depth) << C.Pages;
    ASSERT_EQ(Leaves.size(), Pages.size());
    for (size_t I = 0; I < Pages.size(); ++I) ASSERT_EQ(Leaves[I], Pages[I]->ObjNum) << C.Pages << " at " << I;

    if (C.Depth > 1) {
      std::string Counts;
      const auto* Kids = dynamic_cast<const TPDFArray*>(RootDict->FindValueByKeyName("Kids", false));
      for (Integer I = 0; I < Kids->Count(); ++I)
        Counts += (I ? " " : "") +
                  std::to_string(Doc.Dict(static_cast<TPDFIndRef*>(Kids->GetItem(I)))->IntValue("Count", -1));
      EXPECT_EQ(Counts, C.RootKids) << C.Pages;
    } else {
      // In a flat tree the page's /Parent is the very reference object that Balance returned.
      EXPECT_EQ(Doc.Dict(Pages[0])->FindValueByKeyName("Parent", false), Root);
    }
  }
}

TEST_F(PageTreeBalancerTest, OtherNodeSizes) {
  const std::vector<TPDFIndRef*> Pages = NewPages(9);
  // Pairs of node size and expected depth. With size 2, nine pages shrink 9, 5, 3, 2, 1, giving
  // depth 4; with size 3 they shrink 9, 3, 1, giving depth 2; any size of 9 or more gives a flat
  // root.
  for (const auto& C : std::vector<std::pair<Integer, int>>{{2, 4}, {3, 2}, {9, 1}, {100, 1}, {2147483647, 1}}) {
    TPDFIndRef* Root = Balancer.Balance(Pages, C.first);
    std::vector<Integer> Leaves;
    EXPECT_EQ(Walk(Root, C.first, Leaves), C.second) << C.first;
    EXPECT_EQ(Leaves.size(), 9u);
  }
}

// OldRoot holds /MediaBox, /Rotate 90 and an indirect /Resources, and OldMid adds /CropBox below
// it. Lost has a parent that does not resolve, Missing resolves to nothing, and Looped's parents
// form a cycle.
TEST_F(PageTreeBalancerTest, KidsInheritWhatTheyLackBeforeTheirParentChanges) {
  TPDFDictionary* Resources = Doc.S.NewDictionary();
  TPDFIndRef* ResourcesRef = Doc.RefTo(Resources);
  TPDFDictionary* OldRoot =
      dynamic_cast<TPDFDictionary*>(Doc.S.Decode("<< /Type /Pages /MediaBox [0 0 612 792] /Rotate 90 >>"));
  OldRoot->Add("Resources", ResourcesRef);
  TPDFIndRef* OldRootRef = Doc.RefTo(OldRoot);
  TPDFDictionary* OldMid = dynamic_cast<TPDFDictionary*>(Doc.S.Decode("<< /Type /Pages /CropBox [1 1 2 2] >>"));
  OldMid->Add("Parent", OldRootRef);
  TPDFIndRef* OldMidRef = Doc.RefTo(OldMid);

  TPDFIndRef* Plain = NewPage("<< /Type /Page >>");
  Doc.Dict(Plain)->Add("Parent", OldMidRef);
  TPDFIndRef* Own = NewPage("<< /Type /Page /MediaBox [0 0 10 10] /Rotate 0 >>");
  Doc.Dict(Own)->Add("Parent", OldMidRef);
  TPDFIndRef* Lost = NewPage("<< /Type /Page /Parent 9999 0 R >>");
  TPDFIndRef* Missing = Doc.S.NewIndirectRef(9998, 0);  // resolves to nothing
  TPDFIndRef* Looped = NewPage();
  TPDFIndRef* Loop2 = NewPage();
  Doc.Dict(Looped)->Add("Parent", Loop2);
  Doc.Dict(Loop2)->Add("Parent", Looped);

  const std::vector<TPDFIndRef*> Pages = {Plain, Own, Lost, Missing, Looped};
  TPDFIndRef* Root = Balancer.Balance(Pages, 10);
  ASSERT_NE(Root, nullptr);

  const TPDFDictionary* P = Doc.Dict(Plain);
  // /Parent is replaced in place, and the inherited keys are appended after it in the order
  // /Resources, /MediaBox, /CropBox, /Rotate.
  EXPECT_EQ(Keys(P), "Type Parent Resources MediaBox CropBox Rotate");
  EXPECT_EQ(P->FindValueByKeyName("Resources", false), Resources);  // the object, not a new reference
  EXPECT_EQ(P->FindValueByKeyName("MediaBox", false), OldRoot->FindValueByKeyName("MediaBox", false));
  EXPECT_EQ(P->FindValueByKeyName("CropBox", false), OldMid->FindValueByKeyName("CropBox", false));
  EXPECT_EQ(P->IntValue("Rotate", -1), 90);
  EXPECT_EQ(P->FindValueByKeyName("Parent", false), Root);

  const TPDFDictionary* O = Doc.Dict(Own);
  // Own keeps its own /MediaBox and /Rotate 0; only the keys it lacked are appended.
  EXPECT_EQ(Keys(O), "Type MediaBox Rotate Parent Resources CropBox");
  EXPECT_EQ(O->StringValue("MediaBox"), "[ 0 0 10 10 ]");
  EXPECT_EQ(O->IntValue("Rotate", -1), 0);

  // With no reachable ancestor, only /Parent changes.
  EXPECT_EQ(Keys(Doc.Dict(Lost)), "Type Parent");
  EXPECT_EQ(Keys(Doc.Dict(Looped)), "Type Parent");

  const TPDFDictionary* RootDict = Doc.Dict(Root);
  EXPECT_EQ(RootDict->IntValue("Count", -1), 5);
  // The kids follow the input order, and the unresolved reference is kept as it is.
  EXPECT_EQ(RootDict->StringValue("Kids"), "[ " + Plain->Output() + " " + Own->Output() + " " + Lost->Output() +
                                               " 9998 0 R " + Looped->Output() + " ]");
}

TEST_F(PageTreeBalancerTest, TheParentWalkGoesAtMostTheDepthBoundUp) {
  for (Integer Distance : {1, kPDFTreeMaxDepth, kPDFTreeMaxDepth + 1}) {
    // The attribute sits Distance levels above the page.
    TPDFDictionary* Top = dynamic_cast<TPDFDictionary*>(Doc.S.Decode("<< /Type /Pages /Rotate 180 >>"));
    TPDFIndRef* Above = Doc.RefTo(Top);
    // Adds Distance - 1 intermediate nodes, so Top sits exactly Distance levels above the page.
    for (Integer I = 1; I < Distance; ++I) {
      TPDFDictionary* Node = dynamic_cast<TPDFDictionary*>(Doc.S.Decode("<< /Type /Pages >>"));
      Node->Add("Parent", Above);
      Above = Doc.RefTo(Node);
    }
    TPDFIndRef* Page = NewPage();
    Doc.Dict(Page)->Add("Parent", Above);
    Balancer.Balance(std::vector<TPDFIndRef*>{Page}, 10);
    // One level past kPDFTreeMaxDepth, /Rotate is not inherited, so IntValue falls back to -1.
    EXPECT_EQ(Doc.Dict(Page)->IntValue("Rotate", -1), Distance <= kPDFTreeMaxDepth ? 180 : -1) << Distance;
  }
}

TEST_F(PageTreeBalancerTest, EmptyListsAndMisuse) {
  // An empty list returns nullptr without registering any object.
  const size_t Registered = Doc.Objects.size();
  EXPECT_EQ(Balancer.Balance({}, 10), nullptr);
  EXPECT_EQ(Doc.Objects.size(), Registered);  // nothing built

  const std::vector<TPDFIndRef*> Pages = NewPages(3);
  // Node sizes below 2 throw.
  EXPECT_THROW(Balancer.Balance(Pages, 1), Exception);
  EXPECT_THROW(Balancer.Balance(Pages, 0), Exception);
  EXPECT_THROW(Balancer.Balance(Pages, -5), Exception);

  // The three setters are called one at a time; Balance keeps throwing until the lookup callback
  // is set too.
  TDPLTreeBalancer Unset;
  EXPECT_THROW(Unset.Balance(Pages, 10), Exception);
  Unset.SetStructure(&Doc.S);
  Unset.SetOnNewIndObj(Doc.S.OnNewIndObj());
  EXPECT_THROW(Unset.Balance(Pages, 10), Exception);
  Unset.SetOnIndObjLookup(Doc.S.OnIndObjLookup());
  EXPECT_NE(Unset.Balance(Pages, 10), nullptr);
}

}  // namespace
}  // namespace quorvane
