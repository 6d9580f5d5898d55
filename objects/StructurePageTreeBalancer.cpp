// TDPLTreeBalancer: a new balanced page tree over a list of pages.
#include <algorithm>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

// The page attributes a kid may inherit, in the order they are copied down.
constexpr std::string_view kInheritedKeys[] = {"Resources", "MediaBox", "CropBox", "Rotate"};

// Key in Dict (references followed), else in its "Parent" chain.
TPDFObject* FindInheritedValue(const TPDFDictionary* Dict, std::string_view Key) {
  // The visited list stops a Parent cycle, and the depth bound stops an overly long chain.
  std::vector<const TPDFDictionary*> Visited;
  for (Integer Depth = 0; Dict != nullptr && Depth <= kPDFTreeMaxDepth; ++Depth) {
    if (std::find(Visited.begin(), Visited.end(), Dict) != Visited.end()) return nullptr;
    Visited.push_back(Dict);
    if (TPDFObject* Value = Dict->FindValueByKeyName(Key, true)) return Value;
    // A Parent that is not a dictionary ends the walk with nullptr.
    Dict = dynamic_cast<const TPDFDictionary*>(Dict->FindValueByKeyName("Parent", true));
  }
  return nullptr;
}

// What the kid inherited from its old tree becomes its own (the same
// objects), before its "Parent" changes.
void CopyInheritedAttributes(TPDFDictionary* Kid) {
  for (std::string_view Key : kInheritedKeys) {
    // Keys the kid already owns are left alone.
    if (Kid->FindIndexByKeyName(Key) >= 0) continue;
    if (TPDFObject* Value = FindInheritedValue(Kid, Key)) Kid->Add(Key, Value);
  }
}

struct TLevelItem {
  TPDFIndRef* Ref;
  // Pages counts the pages below Ref: 1 for a page, the sum of its kids for a node.
  int64_t Pages;
};

}  // namespace

// The tree is built bottom-up, grouping NodeSize items per node each pass. For example, 5 pages
// with NodeSize 2 give nodes of 2, 2 and 1 pages, then 4 and 1, then a root of 5. A single page
// still gets one node; no non-null pages gives nullptr.
TPDFIndRef* TDPLTreeBalancer::Balance(std::span<TPDFIndRef* const> Pages, Integer NodeSize) {
  if (FStructure == nullptr || !FOnNewIndObj || !FOnIndObjLookup)
    throw Exception("Tree balancer: Structure, OnNewIndObj and OnIndObjLookup must be set");
  if (NodeSize < 2) throw Exception("Tree balancer: a node needs room for at least 2 kids");

  std::vector<TLevelItem> Level;
  Level.reserve(Pages.size());
  for (TPDFIndRef* Page : Pages)
    if (Page != nullptr) Level.push_back({Page, 1});
  const size_t Size = static_cast<size_t>(NodeSize);

  while (!Level.empty()) {
    std::vector<TLevelItem> Next;
    Next.reserve((Level.size() + Size - 1) / Size);
    for (size_t First = 0; First < Level.size(); First += Size) {
      TPDFDictionary* Node = FStructure->NewDictionary();
      Integer ObjNum = 0, GenNum = 0;
      // The handler must register Node and fill ObjNum and GenNum, which the parent reference
      // uses.
      FOnNewIndObj(this, ObjNum, GenNum, Node);
      TPDFIndRef* NodeRef = FStructure->NewIndirectRef(ObjNum, GenNum);
      TPDFArray* Kids = FStructure->NewArray();
      Node->Add("Kids", Kids);
      int64_t Count = 0;
      for (size_t I = First; I < std::min(Level.size(), First + Size); ++I) {
        TPDFIndRef* KidRef = Level[I].Ref;
        Count += Level[I].Pages;
        Kids->Add(KidRef);
        TPDFObject* Obj = nullptr;
        FOnIndObjLookup(this, KidRef->ObjNum, KidRef->GenNum, Obj);
        // A kid that does not resolve to a dictionary is still listed but is not changed.
        if (auto* Kid = dynamic_cast<TPDFDictionary*>(Obj)) {
          CopyInheritedAttributes(Kid);
          Kid->Add("Parent", NodeRef);
        }
      }
      Node->Add("Count", FStructure->NewNumeric(static_cast<double>(Count)));
      Node->Add("Type", FStructure->NewCommonName("Pages"));
      Next.push_back({NodeRef, Count});
    }
    Level = std::move(Next);
    // The loop stops once one node remains, which is the root.
    if (Level.size() <= 1) break;
  }
  return Level.empty() ? nullptr : Level.front().Ref;
}

}  // namespace quorvane
