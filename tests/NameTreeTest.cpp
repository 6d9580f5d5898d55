/*
 * Exercises TPDFNameTree, a byte-ordered map from keys to references stored in a tree of
 * dictionaries. Its leaves hold alternating key/value "Names" arrays and its inner nodes hold
 * "Kids" references. The fixture builds such trees with Leaf and Node and hands the root to a
 * TPDFNameTree, whose construction records each reachable leaf's Names array in Arrays and its
 * dictionary in Dicts. After AddKey, DeleteKey and the lookups, tests compare Dump's text
 * rendering of the root with the expected shape. Values come from NewValue, whose object numbers
 * let a test tell which value a lookup returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ZerazoPDFLibraryStructure.h"
#include "tests/IndirectObjects.h"
#include "tests/TextHex.h"

namespace quorvane {
namespace {

using testing::HexOf;

class NameTreeTest : public ::testing::Test {
protected:
  // A leaf with the keys in order, each with a reference value, and "Limits"
  // [first last] unless WithLimits is false.
  TPDFDictionary* Leaf(std::vector<std::string> Keys, bool WithLimits = true) {
    // Keys must already be in order, because Limits just takes the first and last key. An empty
    // Keys list never gets Limits, so Leaf({}) is a leaf with an empty Names array.
    TPDFDictionary* D = Doc.S.NewDictionary();
    TPDFArray* Names = Doc.S.NewArray();
    for (const std::string& K : Keys) {
      Names->Add(Doc.S.NewString(K, smLiteral));
      Names->Add(NewValue());
    }
    D->Add("Names", Names);
    if (WithLimits && !Keys.empty()) D->Add("Limits", Limits(Keys.front(), Keys.back()));
    return D;
  }
  // An inner node over Kids; "Limits" when Lo is given.
  TPDFDictionary* Node(std::vector<TPDFDictionary*> Kids, const char* Lo = nullptr, const char* Hi = nullptr) {
    TPDFDictionary* D = Doc.S.NewDictionary();
    TPDFArray* A = Doc.S.NewArray();
    // Kids are stored as references made by Doc.RefTo, the form that Dump and the tree resolve
    // back to dictionaries.
    for (TPDFDictionary* K : Kids) A->Add(Doc.RefTo(K));
    D->Add("Kids", A);
    if (Lo != nullptr) D->Add("Limits", Limits(Lo, Hi));
    return D;
  }
  TPDFArray* Limits(const std::string& Lo, const std::string& Hi) {
    return Doc.S.NewArray({Doc.S.NewString(Lo, smLiteral), Doc.S.NewString(Hi, smLiteral)});
  }
  // Object numbers count up from 500 across the whole fixture, so the first tree a test builds
  // gets 500, 501, ... in key order. LookupAtEveryLeafBoundary relies on this.
  TPDFIndRef* NewValue() { return Doc.S.NewIndirectRef(FNextValue++, 0); }

  // The tree as text: {[limits] kids...} for a node, ([limits] keys...) for a leaf.
  std::string Dump(const TPDFDictionary* D, int Depth = 0) const {
    // Caps the recursion so that a cyclic tree still dumps: anything past depth 8 prints as "...".
    if (Depth > 8) return "...";
    std::string Out;
    // Passing true lets a value stored as a reference be resolved. A missing or non-array Limits
    // leaves Lim empty, which is how a leaf without limits dumps as "(a b)".
    const auto* L = dynamic_cast<const TPDFArray*>(D->FindValueByKeyName("Limits", true));
    std::string Lim;
    if (L != nullptr) {
      Lim = "[";
      // Limits (a) (g) become "[a g]"; an item that is not a string prints "?" through Text.
      for (Integer I = 0; I < L->Count(); ++I) Lim += (I ? " " : "") + Text(L->GetItem(I));
      Lim += "]";
    }
    // A dictionary with Kids is shown as a node even if it also has Names.
    if (const auto* Kids = dynamic_cast<const TPDFArray*>(D->FindValueByKeyName("Kids", true))) {
      Out = "{" + Lim;
      for (Integer I = 0; I < Kids->Count(); ++I) {
        const auto* Ref = dynamic_cast<const TPDFIndRef*>(Kids->GetItem(I));
        // A kid that is not a reference, or whose reference resolves to no dictionary, prints as
        // "?".
        const auto* Kid = Ref != nullptr ? Doc.Dict(Ref) : nullptr;
        // Only the first item sits directly after the brace, so limits and one kid give "{[a g]
        // (...)}".
        if (!Out.ends_with("{")) Out += " ";
        Out += Kid != nullptr ? Dump(Kid, Depth + 1) : "?";
      }
      return Out + "}";
    }
    Out = "(" + Lim;
    // Only key slots are printed, stepping by pairs; the I + 1 < Count test drops a trailing key
    // that has no value.
    if (const auto* Names = dynamic_cast<const TPDFArray*>(D->FindValueByKeyName("Names", true)))
      for (Integer I = 0; I + 1 < Names->Count(); I += 2) {
        if (!Out.ends_with("(")) Out += " ";
        Out += Text(Names->GetItem(I));
      }
    return Out + ")";
  }
  static std::string Text(const TPDFObject* O) {
    const auto* S = dynamic_cast<const TPDFString*>(O);
    // An empty key prints as "<>" so it stays visible, as in the "(<> b d f)" case.
    return S == nullptr ? "?" : S->AsString().empty() ? "<>" : S->AsString();
  }

  // a b c | e f g under one inner node, m n p under another.
  TPDFDictionary* ThreeLeaves(bool SecondHasLimits = true) {
    // Built in this order, a b c get values 500 to 502, e f g get 503 to 505 and m n p get 506 to
    // 508 when this is the test's first call. The root has no Limits, and SecondHasLimits false
    // leaves the e f g leaf without them.
    return Node({Node({Leaf({"a", "b", "c"}), Leaf({"e", "f", "g"}, SecondHasLimits)}, "a", "g"),
                 Node({Leaf({"m", "n", "p"})}, "m", "p")});
  }

  testing::TIndirectObjects Doc;
  Integer FNextValue = 500;
};

TEST_F(NameTreeTest, AnEmptyRootBecomesASingleNode) {
  TPDFDictionary* Root = Doc.S.NewDictionary();
  TPDFNameTree Tree(&Doc.S, Root);
  // Construction alone adds the empty Names array to the root.
  const auto* Names = dynamic_cast<const TPDFArray*>(Root->FindValueByKeyName("Names", false));
  ASSERT_NE(Names, nullptr);
  EXPECT_EQ(Names->Count(), 0);
  EXPECT_TRUE(Tree.SingleNode());
  EXPECT_EQ(Tree.KeyCount(), 0);
  TPDFIndRef* V = NewValue();
  Tree.AddKey("k", V);
  EXPECT_EQ(Names->Output(), "[ (k) 500 0 R ]");
  EXPECT_EQ(Tree.FindKey("k"), V);
  EXPECT_EQ(Tree.KeyCount(), 1);
  // The single-node root gets no Limits even after a key is added.
  EXPECT_EQ(Root->FindIndexByKeyName("Limits"), -1);
}

TEST_F(NameTreeTest, SingleNodeInsertsInByteOrder) {
  const struct {
    std::string Name;
    const char* Keys;
  } Cases[] = {
      {"a", "(a b d f)"},  {"c", "(b c d f)"},  {"d", "(b d d f)"},  // before an equal key
      {"f", "(b d f f)"},  {"g", "(b d f g)"},  {"", "(<> b d f)"},   // equal to the last: appended
      {"\xFF", "(b d f \xFF)"},
  };
  // Each case starts from a fresh b d f leaf without Limits. The results show the order: "d" goes
  // before the existing d, the empty key goes before everything, and "\xFF" goes after "f", so
  // bytes compare as unsigned.
  for (const auto& C : Cases) {
    TPDFDictionary* Root = Leaf({"b", "d", "f"}, false);
    TPDFNameTree Tree(&Doc.S, Root);
    ASSERT_TRUE(Tree.SingleNode());
    TPDFIndRef* V = NewValue();
    Tree.AddKey(C.Name, V);
    EXPECT_EQ(Dump(Root), C.Keys) << C.Name;
    EXPECT_EQ(Tree.KeyCount(), 4);
    // The value follows its key.
    const TPDFArray* Names = Tree.Arrays[0];
    bool Found = false;
    // Checks every value slot, because the cases put V at different positions.
    for (Integer I = 0; I + 1 < Names->Count(); I += 2) Found |= Names->GetItem(I + 1) == V;
    EXPECT_TRUE(Found) << C.Name;
  }
}

TEST_F(NameTreeTest, LookupAtEveryLeafBoundary) {
  TPDFDictionary* Root = ThreeLeaves();
  TPDFNameTree Tree(&Doc.S, Root);
  EXPECT_FALSE(Tree.SingleNode());
  ASSERT_EQ(Tree.Arrays.size(), 3u);
  ASSERT_EQ(Tree.Dicts.size(), 3u);
  // KeyName numbers keys from 1 across all leaves in tree order, so Keys[I] is KeyName(I + 1) and
  // has value object 500 + I.
  const char* Keys[] = {"a", "b", "c", "e", "f", "g", "m", "n", "p"};
  for (Integer I = 0; I < 9; ++I) {
    const TPDFIndRef* Ref = Tree.FindKey(Keys[I]);
    ASSERT_NE(Ref, nullptr) << Keys[I];
    EXPECT_EQ(Ref->ObjNum, 500 + I) << Keys[I];
    EXPECT_TRUE(Tree.HasKey(Keys[I]));
    EXPECT_EQ(Tree.KeyName(I + 1), Keys[I]);
  }
  // The misses fall before all keys ("" and "0"), between leaves (d), between subtrees (h, l, o)
  // and after all keys (q). Two are near misses: "aa", and "a" followed by a NUL byte, which is
  // built with an explicit length so the NUL is kept.
  for (const std::string& Missing : std::vector<std::string>{"", "0", "d", "h", "l", "o", "q", "aa", std::string("a\0", 2)}) {
    EXPECT_EQ(Tree.FindKey(Missing), nullptr) << Missing;
    EXPECT_FALSE(Tree.HasKey(Missing)) << Missing;
  }
  EXPECT_EQ(Tree.KeyCount(), 9);
  // Indexes outside 1..KeyCount give an empty name.
  EXPECT_EQ(Tree.KeyName(0), "");
  EXPECT_EQ(Tree.KeyName(10), "");
  EXPECT_EQ(Tree.KeyName(-1), "");
}

TEST_F(NameTreeTest, InsertionExtendsALeafAndWidensTheLimitsAboveIt) {
  const struct {
    const char* Name;
    const char* Tree;
  } Cases[] = {
      {"0", "{{[0 g] ([0 c] 0 a b c) ([e g] e f g)} {[m p] ([m p] m n p)}}"},
      {"b1", "{{[a g] ([a c] a b b1 c) ([e g] e f g)} {[m p] ([m p] m n p)}}"},
      {"d", "{{[a g] ([a c] a b c) ([d g] d e f g)} {[m p] ([m p] m n p)}}"},
      {"g", "{{[a g] ([a c] a b c) ([e g] e f g)} {[g p] ([g p] g m n p)}}"},
      {"h", "{{[a g] ([a c] a b c) ([e g] e f g)} {[h p] ([h p] h m n p)}}"},
      {"o", "{{[a g] ([a c] a b c) ([e g] e f g)} {[m p] ([m p] m n o p)}}"},
      {"q", "{{[a g] ([a c] a b c) ([e g] e f g)} {[m q] ([m q] m n p q)}}"},
  };
  // Each key lands in one leaf, and the Limits on that leaf and on its parent widen to include it,
  // while the root has no Limits to change. "d", in the gap, joins the later leaf. "g" and "h", at
  // or past the e f g leaf's upper limit, go to the m n p leaf. "0" and "q" extend the outer
  // leaves.
  for (const auto& C : Cases) {
    TPDFDictionary* Root = ThreeLeaves();
    TPDFNameTree Tree(&Doc.S, Root);
    TPDFIndRef* V = NewValue();
    Tree.AddKey(C.Name, V);
    EXPECT_EQ(Dump(Root), C.Tree) << C.Name;
    EXPECT_EQ(Tree.FindKey(C.Name), V) << C.Name;
    EXPECT_EQ(Tree.KeyCount(), 10);
  }
}

TEST_F(NameTreeTest, MissingOrBrokenLimitsAreRebuiltFromTheLeafsKeys) {
  {
    // The e f g leaf starts without Limits here; the dump shows it gains [e g] during AddKey even
    // though "h" goes to another leaf.
    TPDFDictionary* Root = ThreeLeaves(false);
    TPDFNameTree Tree(&Doc.S, Root);
    Tree.AddKey("h", NewValue());
    EXPECT_EQ(Dump(Root), "{{[a g] ([a c] a b c) ([e g] e f g)} {[h p] ([h p] h m n p)}}");
  }
  {
    TPDFDictionary* Root = ThreeLeaves(false);
    TPDFNameTree Tree(&Doc.S, Root);
    Tree.AddKey("d", NewValue());  // the rebuilt limits route the key
    EXPECT_EQ(Dump(Root), "{{[a g] ([a c] a b c) ([d g] d e f g)} {[m p] ([m p] m n p)}}");
  }
  {
    TPDFDictionary* Broken = Leaf({"e", "f"}, false);
    // A one-item Limits array is treated like a missing one: once z is added to that leaf, it is
    // rebuilt as [e z] from the leaf's keys.
    Broken->Add("Limits", Doc.S.NewArray({Doc.S.NewString("x", smLiteral)}));
    TPDFDictionary* Root = Node({Leaf({"a"}), Broken});
    TPDFNameTree Tree(&Doc.S, Root);
    Tree.AddKey("z", NewValue());
    EXPECT_EQ(Dump(Root), "{([a a] a) ([e z] e f z)}");
  }
  {
    // An empty leaf has nothing to bound: the new key is both limits.
    TPDFDictionary* Root = Node({Leaf({}, false)});
    TPDFNameTree Tree(&Doc.S, Root);
    Tree.AddKey("k", NewValue());
    EXPECT_EQ(Dump(Root), "{([k k] k)}");
  }
}

TEST_F(NameTreeTest, CyclesAndSharedKidsEndTheWalk) {
  // Inner's kids are, in order, L1, Inner itself, the root, L1's own reference again, a reference
  // nothing resolves, and a number. The walk keeps only L1, so there is one leaf with keys a and
  // b, and "c" joins it as the third key.
  TPDFDictionary* L1 = Leaf({"a", "b"});
  TPDFDictionary* Inner = Node({L1});
  TPDFDictionary* Root = Doc.S.NewDictionary();
  TPDFIndRef* InnerRef = Doc.RefTo(Inner);
  Root->Add("Kids", Doc.S.NewArray({InnerRef}));
  // Node made this Kids array; the cast lets the test append to it in place.
  auto* InnerKids = dynamic_cast<TPDFArray*>(Inner->FindValueByKeyName("Kids", false));
  InnerKids->Add(InnerRef);           // itself
  InnerKids->Add(Doc.RefTo(Root));    // the root
  InnerKids->Add(InnerKids->GetItem(0));  // L1 a second time
  InnerKids->Add(Doc.S.NewIndirectRef(9999, 0));  // nothing
  InnerKids->Add(Doc.S.NewNumeric(3));
  TPDFNameTree Tree(&Doc.S, Root);
  ASSERT_EQ(Tree.Arrays.size(), 1u);
  EXPECT_EQ(Tree.Dicts[0], L1);
  EXPECT_EQ(Tree.KeyCount(), 2);
  Tree.AddKey("c", NewValue());
  EXPECT_EQ(Tree.KeyName(3), "c");
}

TEST_F(NameTreeTest, TheWalkGoesAtMostTheDepthBoundDown) {
  for (Integer Depth : {1, kPDFTreeMaxDepth, kPDFTreeMaxDepth + 1}) {
    TPDFDictionary* N = Leaf({"a"});
    // Each wrap adds one inner node above the leaf. With Root on top the leaf ends up Depth levels
    // down, so Depth 1 means Root sits directly over the leaf. A leaf deeper than kPDFTreeMaxDepth
    // is not collected at all.
    for (Integer I = 1; I < Depth; ++I) N = Node({N});
    TPDFDictionary* Root = Node({N});  // the leaf is Depth levels below it
    TPDFNameTree Tree(&Doc.S, Root);
    EXPECT_EQ(Tree.Arrays.size(), Depth <= kPDFTreeMaxDepth ? 1u : 0u) << Depth;
  }
}

TEST_F(NameTreeTest, PairsFindKeyAndHasKeyTellApart) {
  TPDFDictionary* Root = dynamic_cast<TPDFDictionary*>(
      Doc.S.Decode("<< /Names [(k) 1 0 R (k) 2 0 R (k) 42 (j) 7 /N 3 0 R (z) 4 0 R (u)] >>"));
  ASSERT_NE(Root, nullptr);
  TPDFNameTree Tree(&Doc.S, Root);
  ASSERT_NE(Tree.FindKey("k"), nullptr);
  EXPECT_EQ(Tree.FindKey("k")->ObjNum, 2);  // the last pair with a reference
  EXPECT_TRUE(Tree.HasKey("j"));            // a direct value
  EXPECT_EQ(Tree.FindKey("j"), nullptr);
  EXPECT_FALSE(Tree.DeleteKey("j"));
  EXPECT_TRUE(Tree.HasKey(""));   // the name key counts as empty
  EXPECT_FALSE(Tree.HasKey("u"));  // unpaired
  // Five pairs have string keys (k, k, k, j and z). The /N pair and the lone u are not counted, so
  // z is the fifth name.
  EXPECT_EQ(Tree.KeyCount(), 5);
  EXPECT_EQ(Tree.KeyName(5), "z");
  // Removes the (k) 2 0 R pair, the one FindKey returned, and leaves the direct (k) 42 pair in
  // place.
  EXPECT_TRUE(Tree.DeleteKey("k"));
  EXPECT_EQ(Tree.FindKey("k")->ObjNum, 1);
  EXPECT_EQ(Tree.Arrays[0]->Output(), "[ (k) 1 0 R (k) 42 (j) 7 /N 3 0 R (z) 4 0 R (u) ]");
}

TEST_F(NameTreeTest, DeleteKeyMendsLimitsAndPrunesTheRootsEmptyKids) {
  TPDFDictionary* Root = Node({Leaf({"a", "b"}), Leaf({"c"}), Leaf({"d", "e"})});
  TPDFNameTree Tree(&Doc.S, Root);
  const struct {
    const char* Name;
    bool Deleted;
    const char* Tree;
  } Steps[] = {
      {"a", true, "{([b b] b) ([c c] c) ([d e] d e)}"},
      {"x", false, "{([b b] b) ([c c] c) ([d e] d e)}"},
      {"c", true, "{([b b] b) ([d e] d e)}"},  // emptied: no limits, pruned
      {"e", true, "{([b b] b) ([d d] d)}"},
      {"b", true, "{([d d] d)}"},
      {"d", true, "{()}"},  // the last kid stays
      {"d", false, "{()}"},
  };
  // Each step runs on the tree left by the step before. Deleting a leaf's lowest or highest key
  // narrows its Limits, and a leaf emptied while others remain is dropped from the root's Kids.
  // The last remaining kid is kept, empty and without Limits, so a second delete of d reports
  // false.
  for (const auto& S : Steps) {
    EXPECT_EQ(Tree.DeleteKey(S.Name), S.Deleted) << S.Name;
    EXPECT_EQ(Dump(Root), S.Tree) << S.Name;
  }
}

TEST_F(NameTreeTest, PruningRunsFromTheLastKidAndKeepsOne) {
  // The two empty leaves come first and have no Limits, because Leaf adds none for an empty list.
  TPDFDictionary* Root = Node({Leaf({}), Leaf({}), Leaf({"x"}), Leaf({"y"})});
  TPDFNameTree Tree(&Doc.S, Root);
  ASSERT_TRUE(Tree.DeleteKey("y"));
  EXPECT_EQ(Dump(Root), "{([x x] x)}");  // the other empty kids went with it
  ASSERT_TRUE(Tree.DeleteKey("x"));
  EXPECT_EQ(Dump(Root), "{()}");
}

TEST_F(NameTreeTest, LimitsKeepTheKeysBytes) {
  // The explicit lengths keep the NUL byte inside each four-byte key.
  const std::string A("\xFE\xFF\x00" "A", 4), B("\xFE\xFF\x00" "B", 4), C("\xFE\xFF\x00" "C", 4);
  TPDFDictionary* L = Leaf({A, B, C});
  TPDFNameTree Tree(&Doc.S, Node({L}));
  ASSERT_TRUE(Tree.DeleteKey(A));
  const auto* Limits = dynamic_cast<const TPDFArray*>(L->FindValueByKeyName("Limits", false));
  ASSERT_NE(Limits, nullptr);
  // After A is deleted, the lower limit is B's four bytes exactly, NUL included.
  EXPECT_EQ(HexOf(Text(Limits->GetItem(0))), "FE FF 00 42");
  EXPECT_EQ(HexOf(Text(Limits->GetItem(1))), "FE FF 00 43");
  Tree.AddKey(A, NewValue());
  // Re-adding A lowers the limit again in the same Limits array that was fetched before.
  EXPECT_EQ(HexOf(Text(Limits->GetItem(0))), "FE FF 00 41");
}

TEST_F(NameTreeTest, ATreeWithoutLeavesTakesNothing) {
  // A root with an empty Kids array has no leaf to put a key in, so AddKey adds nothing and the
  // tree holds no keys.
  TPDFDictionary* Root = Node({});
  TPDFNameTree Tree(&Doc.S, Root);
  Tree.AddKey("a", NewValue());
  EXPECT_EQ(Dump(Root), "{}");
  EXPECT_FALSE(Tree.DeleteKey("a"));
  EXPECT_EQ(Tree.KeyCount(), 0);
  // A tree over no root at all ignores edits and finds nothing.
  TPDFNameTree None(&Doc.S, nullptr);
  None.AddKey("a", NewValue());
  EXPECT_FALSE(None.HasKey("a"));
}

}  // namespace
}  // namespace quorvane
