// The structure: registry of objects, factories, removal and the shared key names.
#include <algorithm>

#include "objects/ExtraLists.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

// One registered number per value, in order (registered before their array).
template <class T>
std::vector<TPDFObject*> NewNumerics(TPDFStructure& S, std::span<const T> Values) {
  // Each value becomes a double whatever T is, so an Integer array and a double array hold the
  // same kind of numeric item.
  std::vector<TPDFObject*> Result;
  Result.reserve(Values.size());
  for (T V : Values) Result.push_back(S.NewNumeric(static_cast<double>(V)));
  return Result;
}

}  // namespace

// Every occurrence of Value is tried, not just the first. For a list "[Types][Type]" and Value
// "Type", the first hit is inside "Types" and is rejected because "s" follows; the second hit
// passes.
bool IsCommonName(std::string_view Value) {
  // "[" Value "]" occurs in the list: Value framed by the two brackets.
  for (size_t P = CommonNames.find(Value); P != std::string_view::npos;
       P = CommonNames.find(Value, P + 1)) {
    if (P > 0 && CommonNames[P - 1] == '[' && P + Value.size() < CommonNames.size() &&
        CommonNames[P + Value.size()] == ']')
      return true;
  }
  return false;
}

// The new structure starts in the same state Clear leaves: four-decimal precision, OldFormat set
// and an empty registry.
TPDFStructure::TPDFStructure() { Clear(); }

TPDFStructure::~TPDFStructure() {
  const Integer N = ObjectCount();
  for (Integer I = 0; I < N; ++I) {
    try {
      delete Objects[I];
    } catch (...) {
      // One object failing to go must not keep the others alive.
    }
  }
}

// Swapping with an empty vector releases the storage as well as the objects, so Reserved goes to
// zero with it. The name index is dropped because its keys view the freed names.
void TPDFStructure::FreeAll() noexcept {
  const Integer N = ObjectCount();
  for (Integer I = 0; I < N; ++I) delete Objects[I];
  std::vector<TPDFObject*>().swap(Objects);
  Reserved = 0;
  DropNameIndex();
}

// PDFPrecision and PDFPrecNum describe the same four decimals and are set together.
void TPDFStructure::Clear() {
  PDFPrecision = "0.0000";
  PDFPrecNum = 4;
  OldFormat = true;
  FreeAll();
}

// Objects ends in Reserved null slots that AddObject fills. This only grows that tail, to exactly
// Count: with Reserved 3, Count 10 adds 7 slots, while Count 2 changes nothing.
void TPDFStructure::ReserveObjects(Integer Count) {
  if (Reserved >= Count) return;
  Objects.resize(Objects.size() + static_cast<size_t>(Count - Reserved), nullptr);
  Reserved = Count;
}

// Each add fills the first spare slot, just past the registered objects, and uses up one spare.
// The tail is topped up once fewer than kRegistryLowWater spares remain.
void TPDFStructure::AddObject(TPDFObject* Obj) {
  if (Reserved < kRegistryLowWater) ReserveObjects(kRegistryGrowth);
  if (FBudget) FBudget->Objects -= kObjectCharge;
  Objects[static_cast<size_t>(ObjectCount())] = Obj;
  --Reserved;
  Obj->FRegistered = true;
}

TPDFObject* TPDFStructure::GetObject(Integer Index) const {
  if (Index < 0 || Index >= ObjectCount()) return nullptr;
  return Objects[static_cast<size_t>(Index)];
}

bool TPDFStructure::IsHeld(const TPDFObject* Obj, Integer Index) const {
  // Every registered object is asked; the order does not change the answer.
  // Containers are mostly registered shortly before their children, so the
  // search goes backwards from the object first.
  for (Integer I = Index; I >= 0; --I)
    if (Objects[I]->HasChild(Obj)) return true;
  const Integer N = ObjectCount();
  for (Integer I = Index + 1; I < N; ++I)
    if (Objects[I]->HasChild(Obj)) return true;
  return false;
}

// The search runs from the newest object back and compares pointers only. A pointer not registered
// here, a name marked common or an object still held by a registered object stays; only otherwise
// is it freed and unregistered.
void TPDFStructure::RemoveObject(TPDFObject* Obj) {
  if (Obj == nullptr) return;
  // Only pointers are compared until Obj is known to be registered here.
  Integer Index = ObjectCount() - 1;
  while (Index >= 0 && Objects[Index] != Obj) --Index;
  if (Index < 0) return;
  if (Obj->SpyType == TPDFObject::kSpyName && static_cast<TPDFName*>(Obj)->FCommon) return;
  if (IsHeld(Obj, Index)) return;
  FreeAt(Index);
}

// A registered holder of this structure ends the request at once; a holder that is foreign or
// unregistered leaves the decision to RemoveObject.
void TPDFStructure::RemoveChild(TPDFObject* Obj, const TPDFObject* Holder) {
  // Holder holds Obj at the moment of the request; registered here, it keeps
  // Obj alive whatever else is true of it.
  if (Holder->FOwner == this && Holder->FRegistered) return;
  RemoveObject(Obj);
}

void TPDFStructure::FreeAt(Integer Index) {
  TPDFObject* Obj = Objects[Index];
  const Integer N = ObjectCount();
  if (Obj->SpyType == TPDFObject::kSpyDictionary) {
    // A stream does not hold its own dictionary, so it can be freed under it.
    for (Integer I = 0; I < N; ++I) {
      // Streams that use the freed dictionary get a null FDictionary instead of a dangling
      // pointer.
      TPDFObject* O = Objects[I];
      if (O->SpyType == TPDFObject::kSpyStream && static_cast<TPDFStream*>(O)->FDictionary == Obj)
        static_cast<TPDFStream*>(O)->FDictionary = nullptr;
    }
  }
  // FNameIndexed counts the leading objects already indexed. Freeing the very name an index entry
  // points to drops the whole index, which FindName rebuilds. Freeing anything else in that prefix
  // shortens it by one, as the shift below moves later objects down: with 10 indexed and slot 3
  // freed, 9 remain indexed.
  if (Index < FNameIndexed) {
    auto* Name = Obj->SpyType == TPDFObject::kSpyName ? static_cast<TPDFName*>(Obj) : nullptr;
    auto It = Name != nullptr ? FNameIndex.find(Name->FValue) : FNameIndex.end();
    if (It != FNameIndex.end() && It->second == Name)
      DropNameIndex();
    else
      --FNameIndexed;
  }
  // Later objects move down one place in order, and the freed slot joins the null tail as a spare.
  std::move(Objects.begin() + Index + 1, Objects.begin() + N, Objects.begin() + Index);
  Objects[static_cast<size_t>(N - 1)] = nullptr;
  ++Reserved;
  delete Obj;
}

void TPDFStructure::DropNameIndex() {
  FNameIndex.clear();
  FNameIndexed = 0;
}

// The index is built lazily: each call first adds the names registered since the last call.
// try_emplace keeps the earliest name with a given value, so a later duplicate is never returned.
TPDFName* TPDFStructure::FindName(std::string_view Name) {
  const Integer N = ObjectCount();
  for (; FNameIndexed < N; ++FNameIndexed) {
    TPDFObject* O = Objects[FNameIndexed];
    if (O->SpyType == TPDFObject::kSpyName) {
      auto* Found = static_cast<TPDFName*>(O);
      FNameIndex.try_emplace(std::string_view(Found->FValue), Found);
    }
  }
  auto It = FNameIndex.find(Name);
  return It != FNameIndex.end() ? It->second : nullptr;
}

// Every registered indirect reference is moved by Offset, and with ZeroGen its generation is also
// set to 0.
void TPDFStructure::ShiftIndRef(Integer Offset, bool ZeroGen) {
  const Integer N = ObjectCount();
  for (Integer I = 0; I < N; ++I) {
    if (Objects[I]->SpyType != TPDFObject::kSpyIndRef) continue;
    auto* Ref = static_cast<TPDFIndRef*>(Objects[I]);
    Ref->ShiftIndRef(Offset);
    if (ZeroGen) Ref->GenNum = 0;
  }
}

// Each reference is looked up by its own output text. Found at position 2 with Offset 5, it gets
// object number 7. The sum is formed unsigned, so it wraps instead of overflowing. Not found, or
// with no list, it gets 0. The generation is always 0.
void TPDFStructure::ReplaceIndRef(TRividADAStringList* AddedObjects, Integer Offset) {
  const Integer N = ObjectCount();
  AnsiString Text;
  for (Integer I = 0; I < N; ++I) {
    if (Objects[I]->SpyType != TPDFObject::kSpyIndRef) continue;
    auto* Ref = static_cast<TPDFIndRef*>(Objects[I]);
    Text.clear();
    Ref->AppendOutput(Text);
    const Integer Found = AddedObjects != nullptr ? AddedObjects->IndexOf(Text) : -1;
    Ref->ObjNum = Found >= 0
                      ? static_cast<Integer>(static_cast<uint32_t>(Found) + static_cast<uint32_t>(Offset))
                      : 0;
    Ref->GenNum = 0;
  }
}

// ---------------------------------------------------------------------------
// Factories

TPDFNull* TPDFStructure::NewNull() {
  // Each factory builds and fills its object before AddObject, so the object enters the registry
  // after anything it was given.
  auto* R = new TPDFNull(this);
  AddObject(R);
  return R;
}

TPDFBoolean* TPDFStructure::NewBoolean(bool Value) {
  auto* R = new TPDFBoolean(this);
  R->SetTo(Value);
  AddObject(R);
  return R;
}

TPDFNumeric* TPDFStructure::NewNumeric(double Value) {
  auto* R = new TPDFNumeric(this);
  R->SetTo(Value);
  AddObject(R);
  return R;
}

TPDFString* TPDFStructure::NewString(AnsiString Value, TPDFStringMode Mode) {
  auto* R = new TPDFString(this);
  R->SetTo(std::move(Value));
  R->StringMode = Mode;
  AddObject(R);
  return R;
}

TPDFString* TPDFStructure::NewTextString(const WideString& Value) {
  auto* R = new TPDFString(this);
  R->SetToTextString(Value);
  AddObject(R);
  return R;
}

TPDFName* TPDFStructure::NewName(AnsiString Value) {
  // As TPDFName::SetTo, without dropping the name index: the name is not
  // registered yet.
  auto* R = new TPDFName(this);
  R->FValue = std::move(Value);
  R->FChanged = true;
  AddObject(R);
  return R;
}

TPDFName* TPDFStructure::NewCommonName(std::string_view Value) {
  // Only a name in the common list is shared with an existing name of the same value. Any name
  // returned, old or new, is marked common, so RemoveObject never frees it.
  TPDFName* R = IsCommonName(Value) ? FindName(Value) : nullptr;
  if (R == nullptr) R = NewName(AnsiString(Value));
  R->FCommon = true;
  return R;
}

TPDFArray* TPDFStructure::NewArray() {
  auto* R = new TPDFArray(this);
  AddObject(R);
  return R;
}

// The array is registered after its items, which therefore sit before it in the registry.
TPDFArray* TPDFStructure::NewArray(std::span<TPDFObject* const> Value) {
  auto* R = new TPDFArray(this);
  R->Items.reserve(Value.size());
  for (TPDFObject* O : Value) R->Add(O);
  AddObject(R);
  return R;
}

TPDFArray* TPDFStructure::NewArray(std::initializer_list<TPDFObject*> Value) {
  return NewArray(std::span<TPDFObject* const>(Value.begin(), Value.size()));
}

TPDFArray* TPDFStructure::NewIntArray(std::span<const Integer> Value) {
  return NewArray(NewNumerics(*this, Value));
}

TPDFArray* TPDFStructure::NewIntArray(std::initializer_list<Integer> Value) {
  return NewIntArray(std::span<const Integer>(Value.begin(), Value.size()));
}

TPDFArray* TPDFStructure::NewDoubleArray(std::span<const double> Value) {
  return NewArray(NewNumerics(*this, Value));
}

TPDFArray* TPDFStructure::NewDoubleArray(std::initializer_list<double> Value) {
  return NewDoubleArray(std::span<const double>(Value.begin(), Value.size()));
}

TPDFDictionary* TPDFStructure::NewDictionary() {
  auto* R = new TPDFDictionary(this);
  AddObject(R);
  return R;
}

TPDFStream* TPDFStructure::NewStream(AnsiString Value, bool Compress) {
  auto* R = new TPDFStream(this);
  R->SetTo(std::move(Value), Compress);
  AddObject(R);
  return R;
}

TPDFStream* TPDFStructure::NewStream(const TQPLByteArray& Value, bool Compress) {
  return NewStream(AnsiString(Value.begin(), Value.end()), Compress);
}

TPDFStream* TPDFStructure::NewTextStream(const WideString& Value, bool Compress) {
  auto* R = new TPDFStream(this);
  R->SetToTextString(Value, Compress);
  AddObject(R);
  return R;
}

TPDFStream* TPDFStructure::NewStreamWithDict(AnsiString Value, TPDFDictionary* StreamDict) {
  auto* R = new TPDFStream(this, std::move(Value), StreamDict);
  AddObject(R);
  return R;
}

TPDFIndRef* TPDFStructure::NewIndirectRef(Integer ObjNum, Integer GenNum) {
  auto* R = new TPDFIndRef(this);
  R->ObjNum = ObjNum;
  R->GenNum = GenNum;
  AddObject(R);
  return R;
}

}  // namespace quorvane
