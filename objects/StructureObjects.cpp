// The nine kinds of PDF object: accessors, editing and the object-text writer.
#include <algorithm>
#include <cmath>
#include <new>

#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A line feed goes into an array's text once its current line passes this.
constexpr size_t kArrayLineLength = 80;

// True only when something was written after Start and the last byte is a line feed. The array
// writer uses this so that an item whose text already ends a line, such as a dictionary ending in
// ">>\n", is not followed by a space.
bool EndsWithLineFeed(const AnsiString& S, size_t Start) {
  return S.size() > Start && S.back() == '\n';
}

// Bytes a name writes as they are: 0x21..0x7E except the PDF delimiters and #.
bool IsPlainNameByte(unsigned char C) {
  // Bytes outside the printable range are always escaped. For example, a space (0x20) is written
  // as "#20".
  if (C < 0x21 || C > 0x7E) return false;
  switch (C) {
    case '/': case '(': case ')': case '#': case '%':
    case '[': case ']': case '{': case '}': case '<': case '>':
      return false;
    default:
      return true;
  }
}

// The escape letter of a byte a literal string writes with a backslash, or 0.
char LiteralEscape(unsigned char C) {
  // The string writer calls this twice, once to count escapes and once to write them, so both
  // passes see the same answer for each byte.
  switch (C) {
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case '(': return '(';
    case ')': return ')';
    case '\\': return '\\';
    default: return 0;
  }
}

// A checked downcast by the SpyType tag rather than by RTTI. It gives nullptr for a null object
// and for any other kind.
template <class T>
T* As(TPDFObject* Obj, char Spy) {
  return Obj != nullptr && Obj->SpyType == Spy ? static_cast<T*>(Obj) : nullptr;
}

// A reference is replaced by what it stands for; anything else stays.
TPDFObject* FollowOnce(TPDFObject* Obj) {
  // Only one level is followed, so a reference that resolves to another reference returns that
  // second reference. Obj() may also give nullptr.
  if (auto* Ref = As<TPDFIndRef>(Obj, TPDFObject::kSpyIndRef)) return Ref->Obj();
  return Obj;
}

// Index of the first item whose Output text is Text, or -1.
Integer IndexOfOutput(const TPDFArray& A, std::string_view Text) {
  AnsiString ItemText;
  const Integer N = A.Count();
  for (Integer I = 0; I < N; ++I) {
    ItemText.clear();
    // A null item compares as empty text.
    if (A.Items[I] != nullptr) A.Items[I]->AppendOutput(ItemText);
    if (ItemText == Text) return I;
  }
  return -1;
}

void AppendDictionaryText(AnsiString& Dest, const std::vector<TPDFEntry>& Entries,
                          bool OldFormat) {
  const size_t N = Entries.size();
  // With one entry in the new format the dictionary stays on one line, "<< /Type /Page >>\n". With
  // none it is "<< >>\n". Several entries give "<<\n/A 1\n/B 2\n>>\n".
  const bool MultiLine = N > 1 || OldFormat;
  Dest += MultiLine ? "<<\n" : "<< ";
  for (const TPDFEntry& E : Entries) {
    // This is the rollback point if writing the entry throws.
    const size_t EntryStart = Dest.size();
    try {
      if (E.Key != nullptr) E.Key->AppendOutput(Dest);
      Dest += ' ';
      if (E.Value != nullptr) E.Value->AppendOutput(Dest);
      // A value whose text already ends a line, such as a nested dictionary, gets no second line
      // feed.
      if (MultiLine && Dest.back() != '\n') Dest += '\n';
    } catch (const std::bad_alloc&) {
      throw;  // out of memory is no damaged entry; let the caller fail
    } catch (...) {
      // The entry is left out; the comment is skipped when the text is read again.
      Dest.resize(EntryStart);
      Dest += "% bug \n";
    }
  }
  if (N == 1 && !OldFormat) Dest += ' ';
  Dest += ">>\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// TPDFObject

bool TPDFObject::HasChanged() const { return FChanged; }

AnsiString TPDFObject::Output() const {
  AnsiString Result;
  AppendOutput(Result);
  return Result;
}

// The owner removes this object. Container overrides first release their children and then call
// this.
void TPDFObject::Purge() { FOwner->RemoveObject(this); }

// Only references and containers override this; scalars hold no object numbers.
void TPDFObject::ShiftIndRef(Integer) {}

bool TPDFObject::HasChild(const TPDFObject*) const { return false; }

void TPDFObject::Own(Integer ObjNum, Integer GenNum) {
  FIndObjNum = ObjNum;
  FIndGenNum = GenNum;
  FIsIndirect = true;
}

// ---------------------------------------------------------------------------
// Scalars

TPDFNull::TPDFNull(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyNull; }

void TPDFNull::AppendOutput(AnsiString& Dest) const { Dest += "null"; }

TPDFBoolean::TPDFBoolean(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyBoolean; }

void TPDFBoolean::AppendOutput(AnsiString& Dest) const { Dest += FValue ? "true" : "false"; }

TPDFNumeric::TPDFNumeric(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyNumeric; }

// Halves round to even, so 2.5 gives 2 and 3.5 gives 4. NaN and values outside the 64-bit range
// give 0.
Integer TPDFNumeric::AsInteger() const {
  // nearbyint rounds halves to even in the default rounding mode.
  const double R = std::nearbyint(FValue);
  // [-2^63, 2^63) is what converts to a 64-bit integer.
  if (!(R >= -9223372036854775808.0 && R < 9223372036854775808.0)) return 0;
  // Only the low 32 bits of the rounded value are kept. For example, 4294967297.0 (2^32 + 1) gives
  // 1.
  return static_cast<Integer>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(R))));
}

void TPDFNumeric::SetTo(double Value) {
  FValue = Value;
  FChanged = true;
}

void TPDFNumeric::AppendOutput(AnsiString& Dest) const {
  // The number of decimals comes from the owner's PDFPrecNum, so every number of one structure is
  // written alike.
  Dest += FormatPDFNumber(FValue, FOwner->PDFPrecNum);
}

TPDFString::TPDFString(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyString; }

WideString TPDFString::AsTextString() const { return DecodeTextString(FValue); }

void TPDFString::SetTo(AnsiString Value) {
  FValue = std::move(Value);
  FChanged = true;
}

void TPDFString::SetToTextString(const WideString& Value) {
  // Encoded text may hold any byte value, and the literal writer escapes what it must.
  FValue = EncodeTextString(Value, false);
  StringMode = smLiteral;
  FChanged = true;
}

void TPDFString::AppendOutput(AnsiString& Dest) const {
  if (StringMode == smHex) {
    const size_t Start = Dest.size();
    // The size is exact: two digits per byte plus the angle brackets. For example, the bytes 0x41
    // 0x42 give "<4142>".
    Dest.resize(Start + 2 + 2 * FValue.size());
    char* P = Dest.data() + Start;
    *P++ = '<';
    for (unsigned char C : FValue) {
      *P++ = kHexDigits[C >> 4];
      *P++ = kHexDigits[C & 15];
    }
    *P = '>';
    return;
  }
  size_t Escaped = 0;
  for (unsigned char C : FValue) Escaped += LiteralEscape(C) != 0;
  const size_t Start = Dest.size();
  // The escapes are counted first so that one resize fits the output exactly. For example, a(b
  // needs 2 + 3 + 1 bytes and is written as "(a\(b)".
  Dest.resize(Start + 2 + FValue.size() + Escaped);
  char* P = Dest.data() + Start;
  *P++ = '(';
  for (unsigned char C : FValue) {
    if (const char E = LiteralEscape(C)) {
      *P++ = '\\';
      *P++ = E;
    } else {
      *P++ = static_cast<char>(C);
    }
  }
  *P = ')';
}

TPDFName::TPDFName(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyName; }

void TPDFName::SetTo(AnsiString Value) {
  // The owner is told before the text changes, while the old name can still be seen.
  FOwner->NameChanging();
  FValue = std::move(Value);
  FChanged = true;
}

// For example, a name with the value "A B" is written as "/A#20B".
void TPDFName::AppendOutput(AnsiString& Dest) const {
  Dest += '/';
  for (unsigned char C : FValue) {
    if (IsPlainNameByte(C)) {
      Dest += static_cast<char>(C);
    } else {
      Dest += '#';
      Dest += kHexDigits[C >> 4];
      Dest += kHexDigits[C & 15];
    }
  }
}

TPDFIndRef::TPDFIndRef(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyIndRef; }

// The object comes from the owner's lookup event. The result is nullptr when no handler is set or
// the handler leaves it unset.
TPDFObject* TPDFIndRef::Obj() const {
  TPDFObject* Result = nullptr;
  if (const TIndObjLookupEvent& Lookup = FOwner->OnIndObjLookup())
    Lookup(const_cast<TPDFIndRef*>(this), ObjNum, GenNum, Result);
  return Result;
}

// Only the numbers are copied; this reference keeps its own owner. A null Source changes nothing.
void TPDFIndRef::CopyRef(const TPDFIndRef* Source) {
  if (Source == nullptr) return;
  ObjNum = Source->ObjNum;
  GenNum = Source->GenNum;
  FChanged = true;
}

void TPDFIndRef::ShiftIndRef(Integer Offset) {
  // The offset is added in unsigned 32-bit arithmetic, so the sum wraps instead of overflowing.
  // GenNum stays as it is, and the containers that call this set their own changed flag.
  ObjNum = static_cast<Integer>(static_cast<uint32_t>(ObjNum) + static_cast<uint32_t>(Offset));
}

void TPDFIndRef::AppendOutput(AnsiString& Dest) const {
  // For example, object 12, generation 0 is written as "12 0 R".
  Dest += std::to_string(ObjNum);
  Dest += ' ';
  Dest += std::to_string(GenNum);
  Dest += " R";
}

// ---------------------------------------------------------------------------
// TPDFArray

TPDFArray::TPDFArray(TPDFStructure* AOwner) : TPDFObject(AOwner) { SpyType = kSpyArray; }

TPDFObject* TPDFArray::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items[Index];
}

void TPDFArray::Add(TPDFObject* Value) {
  // Reserved counts null slots kept at the tail of Items. Add fills the first of them, at Count(),
  // before it grows the vector.
  if (Reserved > 0) {
    Items[Count()] = Value;
    --Reserved;
  } else {
    Items.push_back(Value);
  }
  FChanged = true;
}

void TPDFArray::Insert(Integer Index, TPDFObject* Value) {
  const Integer N = Count();
  // Index may equal the count, which appends. For example, inserting x at 1 into [a b c] gives [a
  // x b c].
  if (Index < 0 || Index > N) return;
  if (Reserved > 0)
    --Reserved;
  else
    Items.push_back(nullptr);
  std::move_backward(Items.begin() + Index, Items.begin() + N, Items.begin() + N + 1);
  Items[Index] = Value;
  FChanged = true;
}

void TPDFArray::Replace(Integer Index, TPDFObject* Obj) {
  if (Index < 0 || Index >= Count()) return;
  // Replace asks the owner to remove the old item as a child of this array. ReplaceNoKill below
  // only overwrites the pointer.
  FOwner->RemoveChild(Items[Index], this);
  Items[Index] = Obj;
  FChanged = true;
}

void TPDFArray::ReplaceNoKill(Integer Index, TPDFObject* Obj) {
  if (Index < 0 || Index >= Count()) return;
  Items[Index] = Obj;
  FChanged = true;
}

void TPDFArray::Delete(Integer Index) {
  const Integer N = Count();
  if (Index < 0 || Index >= N) return;
  FOwner->RemoveChild(Items[Index], this);
  // The items after Index shift left one place. The freed last slot becomes a reserved one for a
  // later Add, so deleting index 0 of [a b c] leaves [b c] with one spare slot.
  std::move(Items.begin() + Index + 1, Items.begin() + N, Items.begin() + Index);
  Items[N - 1] = nullptr;
  ++Reserved;
  FChanged = true;
}

// With ByOutput, the first item whose written text equals Obj's text is deleted; otherwise the
// first item that is Obj itself. At most one item is ever removed.
void TPDFArray::DeleteObj(const TPDFObject* Obj, bool ByOutput) {
  if (Obj == nullptr) return;
  if (ByOutput) {
    const Integer I = ItemIndexMatch(Obj);
    if (I >= 0) Delete(I);
    return;
  }
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I) {
    if (Items[I] == Obj) {
      Delete(I);
      return;
    }
  }
}

void TPDFArray::Move(Integer Index, Integer NewPos) {
  const Integer N = Count();
  if (Index < 0 || Index >= N || NewPos < 0 || NewPos >= N) return;
  auto First = Items.begin();
  // Both cases rotate the item into place. For example, [a b c d] with Move(0, 2) becomes [b c a
  // d], and with Move(3, 1) it becomes [a d b c]. Equal positions change only the flag.
  if (Index < NewPos)
    std::rotate(First + Index, First + Index + 1, First + NewPos + 1);
  else if (NewPos < Index)
    std::rotate(First + NewPos, First + Index, First + Index + 1);
  FChanged = true;
}

void TPDFArray::Clear() {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I) FOwner->RemoveChild(Items[I], this);
  Items.clear();
  // Reserved slots are dropped along with the items.
  Reserved = 0;
  FChanged = true;
}

void TPDFArray::ReserveItems(Integer ACount) {
  // The array grows only by the shortfall. With 2 reserved and a request for 5, three null slots
  // are added; a request at or below the current reserve does nothing.
  if (Reserved >= ACount) return;
  Items.resize(Items.size() + static_cast<size_t>(ACount - Reserved), nullptr);
  Reserved = ACount;
}

bool TPDFArray::HasMatchingChild(std::string_view Test) const {
  return IndexOfOutput(*this, Test) >= 0;
}

Integer TPDFArray::ItemIndexMatch(const TPDFObject* AObject) const {
  return AObject != nullptr ? IndexOfOutput(*this, AObject->Output()) : -1;
}

// An empty array counts as all numeric, and a null item fails the test.
bool TPDFArray::AllItemsNumeric() const {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I)
    if (Items[I] == nullptr || Items[I]->SpyType != kSpyNumeric) return false;
  return true;
}

// The check recurses into the items, so a change anywhere below shows at the top.
bool TPDFArray::HasChanged() const {
  if (FChanged) return true;
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I)
    if (Items[I] != nullptr && Items[I]->HasChanged()) return true;
  return false;
}

void TPDFArray::AppendOutput(AnsiString& Dest) const {
  const size_t Start = Dest.size();
  Dest += "[ ";
  // The offset is relative to Start so that text already in Dest before this array does not count
  // toward the line length.
  size_t LineMark = 0;  // relative to Start
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I) {
    if (Items[I] != nullptr) Items[I]->AppendOutput(Dest);
    if (!EndsWithLineFeed(Dest, Start)) Dest += ' ';
    // The wrap is checked after each item, so a line may pass 80 bytes by up to one item. Short
    // arrays stay on one line, as in "[ 0 0 612 792 ]".
    if (Dest.size() - Start - LineMark > kArrayLineLength) {
      Dest += '\n';
      LineMark = Dest.size() - Start;
    }
  }
  Dest += ']';
}

void TPDFArray::Purge() {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I) FOwner->RemoveChild(Items[I], this);
  FChanged = true;
  TPDFObject::Purge();
}

void TPDFArray::ShiftIndRef(Integer Offset) {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I)
    if (Items[I] != nullptr) Items[I]->ShiftIndRef(Offset);
  // An empty array keeps its flag.
  if (N > 0) FChanged = true;
}

// Only direct items are compared, by identity; nested containers are not searched.
bool TPDFArray::HasChild(const TPDFObject* AObject) const {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I)
    if (Items[I] == AObject) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TPDFDictionary

TPDFDictionary::TPDFDictionary(TPDFStructure* AOwner) : TPDFObject(AOwner) {
  SpyType = kSpyDictionary;
}

TPDFEntry TPDFDictionary::GetEntry(Integer Index) const {
  // An index out of range gives a default-constructed entry.
  if (Index < 0 || Index >= Count()) return {};
  return Entries[Index];
}

// The decoded name text is compared, not its written form, and the first match wins.
Integer TPDFDictionary::FindIndexByKeyName(std::string_view Key) const {
  const Integer N = Count();
  for (Integer I = 0; I < N; ++I) {
    const TPDFName* K = Entries[I].Key;
    if (K != nullptr && K->Name() == Key) return I;
  }
  return -1;
}

TPDFObject* TPDFDictionary::FindValueByKeyName(std::string_view Key, bool FollowRef) const {
  const Integer I = FindIndexByKeyName(Key);
  if (I < 0) return nullptr;
  TPDFObject* Value = Entries[I].Value;
  return FollowRef ? FollowOnce(Value) : Value;
}

// Adding the dictionary to itself only marks it changed. An existing key's entry is replaced in
// place and keeps its position.
void TPDFDictionary::Add(std::string_view KeyName, TPDFObject* Value) {
  if (Value == this) {
    FChanged = true;
    return;
  }
  PutEntry(FOwner->NewCommonName(KeyName), Value);
}

void TPDFDictionary::PutEntry(TPDFName* Key, TPDFObject* Value) {
  const Integer I = Key != nullptr ? FindIndexByKeyName(Key->Name()) : -1;
  if (I >= 0)
    Entries[I] = {Key, Value};
  else
    Entries.push_back({Key, Value});
  FChanged = true;
}

// This only drops the entry; the key and value are not handed to the owner. PurgeKey below also
// releases them.
void TPDFDictionary::DeleteEntryByKeyName(std::string_view Key) {
  const Integer I = FindIndexByKeyName(Key);
  if (I < 0) return;
  Entries.erase(Entries.begin() + I);
  FChanged = true;
}

void TPDFDictionary::PurgeKey(std::string_view Key) {
  const Integer I = FindIndexByKeyName(Key);
  if (I < 0) return;
  const TPDFEntry E = Entries[I];
  // Only container values are purged; a scalar value stays with the owner.
  if (E.Value != nullptr &&
      (E.Value->SpyType == kSpyDictionary || E.Value->SpyType == kSpyArray))
    E.Value->Purge();
  if (!IsCommonName(Key)) FOwner->RemoveChild(E.Key, this);
  Entries.erase(Entries.begin() + I);
  FChanged = true;
}

void TPDFDictionary::Clear() {
  for (const TPDFEntry& E : Entries) {
    FOwner->RemoveChild(E.Key, this);
    FOwner->RemoveChild(E.Value, this);
  }
  Entries.clear();
  FChanged = true;
}

// This empties the list without releasing any object and without marking the dictionary changed.
void TPDFDictionary::RemoveKeys() { Entries.clear(); }

void TPDFDictionary::RenameKey(std::string_view OldName, std::string_view NewName) {
  // The names may view the text of a key that is about to change.
  const AnsiString Old(OldName);
  const AnsiString New(NewName);
  for (const TPDFEntry& E : Entries) {
    if (E.Key != nullptr && E.Key->Name() == Old) {
      // Every matching key is renamed through SetTo, so NameChanging runs for each one.
      E.Key->SetTo(New);
      FChanged = true;
    }
  }
}

AnsiString TPDFDictionary::DictType() const {
  // References are not followed here. A missing or non-name Type gives empty text.
  if (auto* N = As<TPDFName>(FindValueByKeyName("Type", false), kSpyName)) return N->Name();
  return {};
}

// Default is returned only when the key is missing or its value, after one reference, is not a
// number. Otherwise AsInteger's rounding applies.
Integer TPDFDictionary::IntValue(std::string_view Key, Integer Default) const {
  if (auto* N = As<TPDFNumeric>(FindValueByKeyName(Key, true), kSpyNumeric))
    return N->AsInteger();
  return Default;
}

AnsiString TPDFDictionary::StringValue(std::string_view Key) const {
  TPDFObject* V = FindValueByKeyName(Key, true);
  if (V == nullptr) return {};
  switch (V->SpyType) {
    case kSpyName: return static_cast<TPDFName*>(V)->Name();
    case kSpyString: return static_cast<TPDFString*>(V)->AsString();
    // An array comes back in its written form, for example "[ 0 0 612 792 ]".
    case kSpyArray: return V->Output();
    default: return {};
  }
}

void TPDFDictionary::Assign(const TPDFDictionary* Dict) {
  FChanged = true;
  if (Dict == nullptr) return;
  // With the same owner the entry objects are shared. Otherwise the text is decoded again so that
  // the copies belong to this owner.
  if (Dict->FOwner == FOwner) {
    Entries = Dict->Entries;
    return;
  }
  if (auto* Copy = As<TPDFDictionary>(FOwner->Decode(Dict->Output()), kSpyDictionary))
    Entries = Copy->Entries;
}

void TPDFDictionary::AddDict(const TPDFDictionary* Dict) {
  if (Dict == nullptr) return;
  if (Dict->FOwner == FOwner) {
    AddEntriesOf(Dict);
    return;
  }
  if (auto* Copy = As<TPDFDictionary>(FOwner->Decode(Dict->Output()), kSpyDictionary))
    AddEntriesOf(Copy);
}

void TPDFDictionary::AddEntriesOf(const TPDFDictionary* Dict) {
  // Dict may be this dictionary: then every key is present already.
  const Integer N = Dict->Count();
  for (Integer I = 0; I < N; ++I) {
    const TPDFEntry E = Dict->Entries[I];
    // Keys already present keep their values, and entries with a null key are skipped.
    if (E.Key == nullptr || FindIndexByKeyName(E.Key->Name()) >= 0) continue;
    Entries.push_back(E);
    FChanged = true;
  }
}

bool TPDFDictionary::HasChanged() const {
  if (FChanged) return true;
  // Only values are checked, not keys.
  for (const TPDFEntry& E : Entries)
    if (E.Value != nullptr && E.Value->HasChanged()) return true;
  return false;
}

void TPDFDictionary::AppendOutput(AnsiString& Dest) const {
  AppendDictionaryText(Dest, Entries, FOwner->OldFormat);
}

void TPDFDictionary::Purge() {
  // A copy: a purged child may not change this list, but a copy costs little.
  const std::vector<TPDFEntry> Current = Entries;
  for (const TPDFEntry& E : Current) {
    if (E.Key != nullptr) E.Key->Purge();
    if (E.Value != nullptr) E.Value->Purge();
  }
  FChanged = true;
  TPDFObject::Purge();
}

void TPDFDictionary::ShiftIndRef(Integer Offset) {
  for (const TPDFEntry& E : Entries)
    if (E.Value != nullptr) E.Value->ShiftIndRef(Offset);
  FChanged = true;
}

bool TPDFDictionary::HasChild(const TPDFObject* AObject) const {
  for (const TPDFEntry& E : Entries)
    if (E.Key == AObject || E.Value == AObject) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TPDFStream

TPDFStream::TPDFStream(TPDFStructure* AOwner) : TPDFObject(AOwner) {
  SpyType = kSpyStream;
  // Each stream made this way starts with an empty dictionary of its own.
  FDictionary = AOwner->NewDictionary();
}

TPDFStream::TPDFStream(TPDFStructure* AOwner, AnsiString Content, TPDFDictionary* StreamDict)
    : TPDFObject(AOwner) {
  SpyType = kSpyStream;
  // This takes StreamDict and Content as given; Length is not set until SetStream runs.
  FDictionary = StreamDict;
  FStream = std::move(Content);
}

void TPDFStream::SetStream(AnsiString Value) {
  FStream = std::move(Value);
  const double Length = static_cast<double>(FStream.size());
  if (FDictionary != nullptr) {
    // An existing numeric Length is updated in place. A Length of any other kind, for example a
    // reference, is replaced by a direct number through Add. 10 bytes give /Length 10.
    if (auto* L = As<TPDFNumeric>(FDictionary->FindValueByKeyName("Length", false), kSpyNumeric))
      L->SetTo(Length);
    else
      FDictionary->Add("Length", FOwner->NewNumeric(Length));
  }
  FChanged = true;
}

void TPDFStream::SetTo(AnsiString NewStream, bool Compress) {
  if (Compress) {
    // SetStream runs on the compressed bytes, so Length counts what is actually written.
    SetStream(DeflateString(NewStream));
    if (FDictionary != nullptr) {
      // Any earlier Filter is purged, so an array of filters is released before the single name
      // replaces it.
      FDictionary->PurgeKey("Filter");
      FDictionary->Add("Filter", FOwner->NewName("FlateDecode"));
    }
  } else {
    SetStream(std::move(NewStream));
    if (FDictionary != nullptr) FDictionary->PurgeKey("Filter");
  }
  FChanged = true;
}

void TPDFStream::SetToTextString(const WideString& NewStream, bool Compress) {
  SetTo(EncodeTextString(NewStream, false), Compress);
}

void TPDFStream::ReadFromStream(TStream& Stream, bool Deflate) {
  // The whole stream is read from position 0. A short read shrinks the data to the bytes actually
  // obtained.
  Stream.SetPosition(0);
  const int64_t Size = Stream.Size();
  AnsiString Data;
  if (Size > 0) {
    Data.resize(static_cast<size_t>(Size));
    const int64_t Got = Stream.Read(Data.data(), Size);
    Data.resize(static_cast<size_t>(std::max<int64_t>(Got, 0)));
  }
  // An empty source goes through SetStream alone: it is not compressed and any Filter stays.
  if (Size != 0)
    SetTo(std::move(Data), Deflate);
  else
    SetStream(std::move(Data));
  FChanged = true;
}

void TPDFStream::SetDict(TPDFDictionary* NewDictionary) {
  // Removing the dictionary the stream is about to keep would free it.
  if (NewDictionary != FDictionary) FOwner->RemoveObject(FDictionary);
  FDictionary = NewDictionary;
  FChanged = true;
}

// The dictionary text ends in a line feed, so "stream" starts its own line, as in "<< /Length 3
// >>\nstream\nabc\nendstream". With no dictionary, "<< >>\n" is written.
void TPDFStream::AppendOutput(AnsiString& Dest) const {
  if (FDictionary != nullptr)
    FDictionary->AppendOutput(Dest);
  else
    AppendDictionaryText(Dest, {}, FOwner->OldFormat);
  Dest += "stream\n";
  Dest += FStream;
  Dest += "\nendstream";
}

void TPDFStream::Purge() {
  // Freeing the dictionary clears FDictionary (the structure sees to it).
  if (FDictionary != nullptr) FDictionary->Purge();
  TPDFObject::Purge();
}

void TPDFStream::ShiftIndRef(Integer Offset) {
  if (FDictionary != nullptr) FDictionary->ShiftIndRef(Offset);
  FChanged = true;
}

bool TPDFStream::HasChild(const TPDFObject* AObject) const {
  // Only the dictionary's direct keys and values count.
  return FDictionary != nullptr && FDictionary->HasChild(AObject);
}

}  // namespace quorvane
