// TPDFNameTree: reading and editing a PDF name tree in place.
#include <unordered_set>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

// A key's bytes; a key that is not a string counts as empty.
std::string_view KeyText(const TPDFObject* Item) {
  const auto* S = dynamic_cast<const TPDFString*>(Item);
  return S != nullptr ? std::string_view(S->AsString()) : std::string_view();
}

TPDFArray* ArrayEntry(const TPDFDictionary* Dict, std::string_view Key) {
  return dynamic_cast<TPDFArray*>(Dict->FindValueByKeyName(Key, true));
}

TPDFArray* TwoItemLimits(const TPDFDictionary* Dict) {
  TPDFArray* Limits = ArrayEntry(Dict, "Limits");
  return Limits != nullptr && Limits->Count() == 2 ? Limits : nullptr;
}

// Item Index of Limits becomes Name: in place when it is a string, else a new
// literal string.
void SetLimit(TPDFStructure* Structure, TPDFArray* Limits, Integer Index, std::string_view Name) {
  if (auto* S = dynamic_cast<TPDFString*>(Limits->GetItem(Index)))
    S->SetTo(AnsiString(Name));
  else
    Limits->Replace(Index, Structure->NewString(AnsiString(Name), smLiteral));
}

}  // namespace

TPDFNameTree::TPDFNameTree(TPDFStructure* Parent, TPDFDictionary* Root) : FRoot(Root), FStructure(Parent) {
  if (FRoot == nullptr) return;
  if (FRoot->Count() == 0) FRoot->Add("Names", FStructure->NewArray());
  FSingleNode = FRoot->FindValueByKeyName("Names", false) != nullptr;
  CollectLeaves();
}

void TPDFNameTree::CollectLeaves() {
  Arrays.clear();
  Dicts.clear();
  FLeafPaths.clear();
  FNodes.clear();
  // Each dictionary is visited once: a cycle in /Kids ends at the node met
  // again, and a kid that several nodes share gives one leaf, not one per path.
  std::unordered_set<const TPDFDictionary*> Visited;
  std::vector<Integer> Path;
  const auto Visit = [&](const auto& Self, TPDFDictionary* Node, Integer Depth) -> void {
    if (!Visited.insert(Node).second) return;
    if (TPDFArray* Kids = ArrayEntry(Node, "Kids")) {
      if (Depth >= kPDFTreeMaxDepth) return;
      const bool Inner = Node != FRoot;
      if (Inner) {
        FNodes.push_back(Node);
        Path.push_back(static_cast<Integer>(FNodes.size()) - 1);
      }
      for (Integer I = 0; I < Kids->Count(); ++I) {
        const auto* Ref = dynamic_cast<const TPDFIndRef*>(Kids->GetItem(I));
        if (Ref == nullptr) continue;
        if (auto* Kid = dynamic_cast<TPDFDictionary*>(Ref->Obj())) Self(Self, Kid, Depth + 1);
      }
      if (Inner) Path.pop_back();
    } else if (TPDFArray* Names = ArrayEntry(Node, "Names")) {
      Arrays.push_back(Names);
      Dicts.push_back(Node);
      FLeafPaths.push_back(Path);
    }
  };
  Visit(Visit, FRoot, 0);
}

TPDFNameTree::TPairPosition TPDFNameTree::FindKeyPosition(std::string_view Name) const {
  TPairPosition Found;
  for (size_t L = 0; L < Arrays.size(); ++L) {
    const TPDFArray* A = Arrays[L];
    for (Integer K = 0; K + 1 < A->Count(); K += 2) {
      const auto* Key = dynamic_cast<const TPDFString*>(A->GetItem(K));
      if (Key != nullptr && Key->AsString() == Name && dynamic_cast<const TPDFIndRef*>(A->GetItem(K + 1)))
        Found = {static_cast<Integer>(L), K};  // the last match wins
    }
  }
  return Found;
}

TPDFIndRef* TPDFNameTree::FindKey(std::string_view Name) const {
  const TPairPosition P = FindKeyPosition(Name);
  return P.Leaf < 0 ? nullptr : static_cast<TPDFIndRef*>(Arrays[P.Leaf]->GetItem(P.Item + 1));
}

bool TPDFNameTree::HasKey(std::string_view Name) const {
  for (const TPDFArray* A : Arrays)
    for (Integer K = 0; K + 1 < A->Count(); K += 2)
      if (KeyText(A->GetItem(K)) == Name) return true;
  return false;
}

Integer TPDFNameTree::KeyCount() const {
  Integer Count = 0;
  for (const TPDFArray* A : Arrays)
    for (Integer K = 0; K + 1 < A->Count(); K += 2)
      if (dynamic_cast<const TPDFString*>(A->GetItem(K))) ++Count;
  return Count;
}

AnsiString TPDFNameTree::KeyName(Integer Index) const {
  if (Index < 1) return {};
  Integer Count = 0;
  for (const TPDFArray* A : Arrays)
    for (Integer K = 0; K + 1 < A->Count(); K += 2)
      if (const auto* Key = dynamic_cast<const TPDFString*>(A->GetItem(K)))
        if (++Count == Index) return Key->AsString();
  return {};
}

void TPDFNameTree::AddKey(std::string_view Name, TPDFIndRef* Value) {
  if (Arrays.empty()) return;
  for (size_t L = 0; L < Arrays.size(); ++L) {
    TPDFArray* A = Arrays[L];
    TPDFDictionary* D = Dicts[L];
    std::string_view Lo, Hi;
    if (FSingleNode) {
      if (A->Count() >= 2) {
        Lo = KeyText(A->GetItem(0));
        Hi = KeyText(A->GetItem(A->Count() - 2));
      }
    } else {
      TPDFArray* Limits = ArrayEntry(D, "Limits");
      if (Limits == nullptr) {
        Limits = FStructure->NewArray();
        D->Add("Limits", Limits);
      }
      if (Limits->Count() != 2) {
        // Missing or malformed limits are rebuilt from the leaf's own first and
        // last keys; an empty leaf gets the new key as both.
        const bool HasPairs = A->Count() >= 2;
        const AnsiString First(HasPairs ? KeyText(A->GetItem(0)) : Name);
        const AnsiString Last(HasPairs ? KeyText(A->GetItem(A->Count() - 2)) : Name);
        Limits->Clear();
        Limits->Add(FStructure->NewString(First, smLiteral));
        Limits->Add(FStructure->NewString(Last, smLiteral));
        if (!HasPairs) continue;
      }
      Lo = KeyText(Limits->GetItem(0));
      Hi = KeyText(Limits->GetItem(1));
    }
    if (Lo.empty() || Hi.empty() || !(Name < Hi)) continue;

    // After the last string key below Name (at the front when there is none).
    Integer P = -2;
    for (Integer K = 0; K + 1 < A->Count(); K += 2)
      if (const auto* Key = dynamic_cast<const TPDFString*>(A->GetItem(K)))
        if (std::string_view(Key->AsString()) < Name) P = K;
    A->Insert(P + 2, FStructure->NewString(AnsiString(Name), smLiteral));
    A->Insert(P + 3, Value);
    if (P == -2)
      if (TPDFArray* Limits = TwoItemLimits(D)) SetLimit(FStructure, Limits, 0, Name);
    WidenAncestorLimits(static_cast<Integer>(L), Name);
    return;
  }

  // No leaf's range reaches Name: it goes at the end of the last leaf.
  const Integer L = static_cast<Integer>(Arrays.size()) - 1;
  Arrays[L]->Add(FStructure->NewString(AnsiString(Name), smLiteral));
  Arrays[L]->Add(Value);
  if (TPDFArray* Limits = TwoItemLimits(Dicts[L]))
    Limits->Replace(1, FStructure->NewString(AnsiString(Name), smLiteral));
  WidenAncestorLimits(L, Name);
}

void TPDFNameTree::WidenAncestorLimits(Integer Leaf, std::string_view Name) {
  // A reader follows an inner node only when the key lies inside its limits.
  for (Integer N : FLeafPaths[Leaf]) {
    TPDFArray* Limits = TwoItemLimits(FNodes[N]);
    if (Limits == nullptr) continue;
    const auto* Lo = dynamic_cast<const TPDFString*>(Limits->GetItem(0));
    const auto* Hi = dynamic_cast<const TPDFString*>(Limits->GetItem(1));
    if (Lo != nullptr && Name < std::string_view(Lo->AsString())) SetLimit(FStructure, Limits, 0, Name);
    if (Hi != nullptr && std::string_view(Hi->AsString()) < Name) SetLimit(FStructure, Limits, 1, Name);
  }
}

bool TPDFNameTree::DeleteKey(std::string_view Name) {
  const TPairPosition P = FindKeyPosition(Name);
  if (P.Leaf < 0) return false;
  TPDFArray* A = Arrays[P.Leaf];
  TPDFDictionary* D = Dicts[P.Leaf];
  A->Delete(P.Item);
  A->Delete(P.Item);
  if (A->Count() == 0) {
    D->DeleteEntryByKeyName("Limits");
  } else if (TPDFArray* Limits = TwoItemLimits(D)) {
    // The keys' own bytes: a limit must compare like the key it stands for.
    const AnsiString First(KeyText(A->GetItem(0)));
    const AnsiString Last(KeyText(A->GetItem(A->Count() - 2)));
    Limits->Replace(0, FStructure->NewString(First, smLiteral));
    Limits->Replace(1, FStructure->NewString(Last, smLiteral));
  }
  PruneEmptyKids();
  return true;
}

void TPDFNameTree::PruneEmptyKids() {
  TPDFArray* Kids = ArrayEntry(FRoot, "Kids");
  if (Kids == nullptr) return;
  for (Integer I = Kids->Count() - 1; I >= 0 && Kids->Count() > 1; --I) {
    const auto* Ref = dynamic_cast<const TPDFIndRef*>(Kids->GetItem(I));
    const auto* Kid = Ref != nullptr ? dynamic_cast<const TPDFDictionary*>(Ref->Obj()) : nullptr;
    if (Kid == nullptr) continue;
    const TPDFArray* Names = ArrayEntry(Kid, "Names");
    if (Names != nullptr && Names->Count() == 0) Kids->Delete(I);
  }
}

}  // namespace quorvane
