// The cross-reference import: the reader's entries, trailers and section
// positions become the object table, rebuilt by the repair scanner when it is
// unusable; then the object list in file-offset order and the index by
// object number.
#include <algorithm>
#include <iterator>
#include <new>

#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryRebuild.h"
#include "document/ZerazoPDFLibraryXRef.h"
#include "objects/ExtraStrings.h"
#include "platform/Memory.h"

namespace quorvane {

namespace {

// Objects of the object list's first block; later blocks double up to the
// largest. Small files, and the engine's blank document, stay small.
constexpr size_t kIndObjFirstBlock = 16;
constexpr size_t kIndObjMaxBlock = 4096;

// More than this many entries, all of them in use at offset 0, make a
// table that was read unusable.
constexpr Integer kMaxZeroOffsetEntries = 5;

}  // namespace

// ---------------------------------------------------------------------------
// The object list

TPDFIndObjList::~TPDFIndObjList() { Clear(); }

void TPDFIndObjList::Reserve(Integer Count) {
  const size_t count = static_cast<size_t>(std::max(Count, 0));
  FItems.reserve(FItems.size() + count);
  if (count > FBlockSize - FBlockUsed) NewBlock(std::max(count, kIndObjFirstBlock));
}

void TPDFIndObjList::NewBlock(size_t Size) {
  FBlocks.emplace_back(new unsigned char[Size * sizeof(TPDFIndObj)]);
  // The list of a large file is one block, filled at once.
  AdviseLargeBuffer(FBlocks.back().get(), Size * sizeof(TPDFIndObj));
  FBlockSize = Size;
  FBlockUsed = 0;
}

TPDFIndObj* TPDFIndObjList::Allocate() {
  if (FBlockUsed == FBlockSize) NewBlock(std::clamp(2 * FBlockSize, kIndObjFirstBlock, kIndObjMaxBlock));
  void* place = FBlocks.back().get() + FBlockUsed * sizeof(TPDFIndObj);
  ++FBlockUsed;
  return static_cast<TPDFIndObj*>(place);
}

TPDFIndObj* TPDFIndObjList::AddNew(TPDFDocument* AParent) {
  // Room first, so that nothing can fail once the object is made; the room
  // doubles, as objects can be added one at a time by the million.
  if (FItems.size() == FItems.capacity()) FItems.reserve(std::max<size_t>(2 * FItems.capacity(), 16));
  TPDFIndObj* obj = new (Allocate()) TPDFIndObj(AParent);
  FItems.push_back(obj);
  return obj;
}

void TPDFIndObjList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds");
  TPDFIndObj* obj = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  // The memory stays in its block until the list is cleared.
  obj->~TPDFIndObj();
}

Integer TPDFIndObjList::IndexOf(const TPDFIndObj* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TPDFIndObjList::Clear() {
  for (TPDFIndObj* obj : FItems) obj->~TPDFIndObj();
  FItems.clear();
  FBlocks.clear();
  FBlockUsed = 0;
  FBlockSize = 0;
}

// ---------------------------------------------------------------------------
// The reader's events

void TPDFDocument::XRefItem(Integer O, Int64 N, Integer G, char T) {
  if (O > FMaxObjNum) FMaxObjNum = O;
  if (T != 'n' && T != 'c') return;
  if (FBudget.ObjectsSpent() || !XRefObjLoaded->AddUnique(O)) return;
  FBudget.Objects -= kXRefEntryCharge;
  // The table grows as entries come (the reader's pass writes each slot
  // once, so a slot is never reused).
  TPDFXRefEntry& e = XRefTable.emplace_back();
  e.ObjNum = O;
  e.InUse = true;
  if (T == 'n') {
    // The object-stream fields of the slot are left as they were.
    e.ObjPos = N;
    e.GenNum = G;
    e.Compact = false;
  } else {
    e.ObjPos = 0;
    e.GenNum = 0;
    e.Compact = true;
    e.ObjStrNum = static_cast<Integer>(static_cast<uint32_t>(N));
    e.ObjStrIndex = G;
  }
  ++XRefTableIndex;
}

void TPDFDocument::XRefTrailer(const AnsiString& Trailer) {
  if (FTrailer) return;
  TPDFObject* parsed = FStructure->Decode(Trailer);
  if (parsed->SpyType != TPDFObject::kSpyDictionary) return;
  FTrailer = static_cast<TPDFDictionary*>(parsed);
  for (const char* key : {"Prev", "Type", "W", "Index", "Length", "Filter"}) FTrailer->PurgeKey(key);
}

void TPDFDocument::XRefRead(Int64 Pos) {
  if (Pos >= 0) {
    XRefPosList.push_back(Pos);
    return;
  }
  for (Int64& p : XRefPosList)
    if (p == -Pos) p = 0;
}

// ---------------------------------------------------------------------------
// The import

bool TPDFDocument::ImportXRef() {
  TStringViewStream stream(FSource);
  bool ok;
  {
    TXRefLimits limits;
    limits.MaxEntries = std::min(limits.MaxEntries,
                                 kXRefEntriesPerKept * (std::max<int64_t>(FBudget.Objects, 0) / kXRefEntryCharge));
    TPDFXRefReader reader(stream, limits);
    reader.SetOnXRefItem([this](Integer O, Int64 N, Integer G, char T) { XRefItem(O, N, G, T); });
    reader.SetOnXRefTrailer([this](const AnsiString& Text) { XRefTrailer(Text); });
    reader.SetOnXRefRead([this](Int64 Pos) { XRefRead(Pos); });

    FTrailer = nullptr;
    FXRefPos = -1;
    XRefTable.clear();
    XRefTableIndex = 0;

    const Integer start = static_cast<Integer>(static_cast<uint32_t>(reader.FindXRefPos()));
    ok = reader.ReadXRef(start);
    if (ok) FXRefPos = start;
    XRefTable.resize(static_cast<size_t>(XRefTableIndex));

    // Writers that number from 2 by mistake: the first entry is object 2
    // pointing at "1 0 obj", with one entry fewer than /Size.
    if (!XRefTable.empty() && XRefTable[0].ObjNum == 2 && FTrailer) {
      TPDFObject* size = FTrailer->FindValueByKeyName("Size", false);
      if (size && size->SpyType == TPDFObject::kSpyNumeric &&
          static_cast<Int64>(XRefTable.size()) == Int64{static_cast<TPDFNumeric*>(size)->AsInteger()} - 1) {
        const Int64 pos = XRefTable[0].ObjPos;
        if (pos >= 0 && pos <= static_cast<Int64>(FSource.size()) &&
            std::string_view(FSource).substr(static_cast<size_t>(pos), 7) == "1 0 obj")
          for (TPDFXRefEntry& e : XRefTable) --e.ObjNum;
      }
    }
    BuildObjectList();
  }

  Integer zero = 0;
  for (const TPDFXRefEntry& e : XRefTable)
    if (e.InUse && e.ObjPos == 0) ++zero;
  if (zero > kMaxZeroOffsetEntries && zero == static_cast<Integer>(XRefTable.size())) ok = false;

  if (!ok) {
    stream.SetPosition(0);
    TQPLRawAnalyser scanner;
    scanner.LoadFromStream(stream);
    // The hits the budget can keep, in file order.
    const Integer count = static_cast<Integer>(std::clamp<int64_t>(
        FBudget.Objects / kXRefEntryCharge, 0, std::max(scanner.ObjectCount(), 0)));
    FBudget.Objects -= int64_t{count} * kXRefEntryCharge;
    XRefTable.assign(static_cast<size_t>(std::max(count, 0)), TPDFXRefEntry());
    for (Integer i = 0; i < count; ++i) {
      TPDFXRefEntry& e = XRefTable[static_cast<size_t>(i)];
      e.ObjNum = scanner.GetObjNum(i);
      e.GenNum = scanner.GetGenNum(i);
      e.ObjPos = scanner.GetLocation(i);
      e.InUse = true;
    }
    TPDFObject* parsed = FStructure->Decode(scanner.Trailer());
    if (parsed->SpyType == TPDFObject::kSpyDictionary) FTrailer = static_cast<TPDFDictionary*>(parsed);
    FRepaired = true;
    BuildObjectList();
    ok = FTrailer != nullptr;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// The object list and the index

namespace {

// The ten-digit key of a position: its low 32 bits, a negative value giving
// ten zeros. Ten-digit keys sort as their numbers do, so the keys are kept
// as numbers.
inline Integer PositionKey(Int64 Pos) {
  const Integer low = static_cast<Integer>(static_cast<uint32_t>(Pos));
  return low < 0 ? 0 : low;
}

struct TObjectKey {
  Integer Key;
  Integer Entry;  // index into the table, -1 for a section position
};

// Keys = the Sections keys, then the entries' keys. When the entries' keys
// ascend strictly and the section keys are distinct from each other and from
// them, sorts Keys (the only order of distinct keys) and returns true;
// otherwise leaves Keys as they are and returns false.
bool MergeDistinctKeys(std::vector<TObjectKey>& Keys, size_t Sections) {
  const size_t n = Keys.size();
  for (size_t i = Sections + 1; i < n; ++i)
    if (Keys[i - 1].Key >= Keys[i].Key) return false;
  if (Sections == 0) return true;
  std::vector<TObjectKey> sections(Keys.begin(), Keys.begin() + static_cast<std::ptrdiff_t>(Sections));
  std::sort(sections.begin(), sections.end(), [](const TObjectKey& A, const TObjectKey& B) { return A.Key < B.Key; });
  for (size_t i = 1; i < Sections; ++i)
    if (sections[i - 1].Key == sections[i].Key) return false;
  const auto entries = Keys.begin() + static_cast<std::ptrdiff_t>(Sections);
  for (const TObjectKey& k : sections) {
    auto at = std::lower_bound(entries, Keys.end(), k, [](const TObjectKey& A, const TObjectKey& B) { return A.Key < B.Key; });
    if (at != Keys.end() && at->Key == k.Key) return false;
  }
  std::vector<TObjectKey> merged;
  merged.reserve(n);
  std::merge(sections.begin(), sections.end(), entries, Keys.end(), std::back_inserter(merged),
             [](const TObjectKey& A, const TObjectKey& B) { return A.Key < B.Key; });
  Keys.swap(merged);
  return true;
}

}  // namespace

void TPDFDocument::BuildObjectList() {
  std::vector<TObjectKey> keys;
  keys.reserve(XRefPosList.size() + XRefTable.size());
  for (Int64 pos : XRefPosList) keys.push_back({PositionKey(pos), -1});
  for (size_t t = 0; t < XRefTable.size(); ++t)
    if (XRefTable[t].InUse) keys.push_back({PositionKey(XRefTable[t].ObjPos), static_cast<Integer>(t)});

  // The string list's quick sort, step for step, on the numbers: the order
  // of equal keys is the one its steps leave. Where no two keys are equal
  // every sort gives the one order there is; the usual file (entries in
  // ascending offsets, the section positions apart from them) is then
  // merged in one pass.
  const Integer count = static_cast<Integer>(keys.size());
  if (!MergeDistinctKeys(keys, XRefPosList.size())) {
    auto compare = [](const TObjectKey& A, const TObjectKey& B) { return A.Key < B.Key ? -1 : A.Key > B.Key ? 1 : 0; };
    QuickSortRange(keys, 0, count - 1, QuickSortDepthLimit(static_cast<uint32_t>(count)), compare);
  }

  for (Integer i = 0; i + 1 < count; ++i) {
    const TObjectKey& a = keys[i];
    const TObjectKey& b = keys[i + 1];
    if (a.Key == b.Key && a.Entry >= 0 && b.Entry >= 0 &&
        XRefTable[static_cast<size_t>(b.Entry)].ObjNum < XRefTable[static_cast<size_t>(a.Entry)].ObjNum)
      std::swap(XRefTable[static_cast<size_t>(a.Entry)], XRefTable[static_cast<size_t>(b.Entry)]);
  }

  FIndObjList.Clear();
  FIndObjList.Reserve(count);
  const Integer fileLen = static_cast<Integer>(FSource.size());
  for (Integer i = 0; i < count; ++i) {
    if (keys[i].Entry < 0) continue;
    const TPDFXRefEntry& e = XRefTable[static_cast<size_t>(keys[i].Entry)];
    Integer next;
    if (i < count - 1) {
      next = keys[i + 1].Key;
      if (Int64{next} == e.ObjPos && i < count - 2) next = keys[i + 2].Key;
    } else {
      next = fileLen;
    }
    if (!e.InUse || e.GenNum < 0) continue;
    TPDFIndObj* obj = FIndObjList.AddNew(this);
    obj->FDecodeMode = FDecodeMode;
    obj->FPosition = static_cast<Integer>(static_cast<uint32_t>(e.ObjPos));
    obj->FLength = static_cast<Integer>(static_cast<uint32_t>(next) - static_cast<uint32_t>(obj->FPosition));
    obj->FObjNum = e.ObjNum;
    obj->FGenNum = e.GenNum;
    obj->FCompact = e.Compact;
    obj->FObjStrNum = e.ObjStrNum;
    obj->FObjStrIndex = e.ObjStrIndex;
  }
  BuildObjectIndex();
}

void TPDFDocument::BuildObjectIndex() {
  const Integer n = FIndObjList.Count();
  FIndObjIndex.resize(static_cast<size_t>(n));
  FIndObjKey.resize(static_cast<size_t>(n));
  bool ordered = true;
  for (Integer k = 0; k < n; ++k) {
    FIndObjIndex[k] = FIndObjList[k]->FObjNum;
    FIndObjKey[k] = k;
    if (k > 0 && FIndObjIndex[k - 1] > FIndObjIndex[k]) ordered = false;
  }
  // On numbers in ascending order the Shell sort moves nothing.
  if (!ordered) {
    // Shell sort with gaps n/2, then gap/2.2 rounded. It is not stable:
    // which of several objects with one number comes first is what these
    // steps make of it.
    Integer gap = n / 2;
    while (gap > 0) {
      for (Integer i = gap; i < n; ++i) {
        const Integer number = FIndObjIndex[i];
        const Integer key = FIndObjKey[i];
        Integer j = i;
        while (j >= gap && number < FIndObjIndex[j - gap]) {
          FIndObjIndex[j] = FIndObjIndex[j - gap];
          FIndObjKey[j] = FIndObjKey[j - gap];
          j -= gap;
        }
        FIndObjIndex[j] = number;
        FIndObjKey[j] = key;
      }
      // Round(gap / 2.2); no gap of this sequence lies halfway.
      gap = static_cast<Integer>((static_cast<Int64>(gap) * 10 + 11) / 22);
    }
  }
  FIndexMaxObjNum = 0;
  FIndexUnique = true;
  for (Integer k = 0; k < n; ++k) {
    if (k > 0 && FIndObjIndex[k - 1] == FIndObjIndex[k]) FIndexUnique = false;
    FIndexMaxObjNum = std::max(FIndexMaxObjNum, FIndObjIndex[k]);
  }
}

TPDFIndObj* TPDFDocument::FindObj(Integer ObjNum, Integer) const {
  size_t lo = 0;
  size_t hi = FIndObjIndex.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (FIndObjIndex[mid] < ObjNum)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < FIndObjIndex.size() && FIndObjIndex[lo] == ObjNum) return FIndObjList[FIndObjKey[lo]];
  return nullptr;
}

void TPDFDocument::IndObjLookup(TObject*, Integer ObjNum, Integer GenNum, TPDFObject*& Obj) {
  TPDFIndObj* o = FindObj(ObjNum, GenNum);
  Obj = o ? o->Obj() : nullptr;
}

void TPDFDocument::NewIndObj(TObject*, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj) {
  TPDFIndObj* o = AddIndObj(Obj, true);
  ObjNum = o->FObjNum;
  GenNum = o->FGenNum;
}

TPDFIndObj* TPDFDocument::AddIndObj(TPDFObject* Obj, bool RebuildIndex) {
  FBudget.Objects -= kXRefEntryCharge;
  TPDFObject* size = FTrailer->FindValueByKeyName("Size", false);
  if (!size || size->SpyType != TPDFObject::kSpyNumeric) {
    size = FStructure->NewNumeric(1);
    FTrailer->Add("Size", size);
  }
  const bool indexCurrent = FIndObjIndex.size() == static_cast<size_t>(FIndObjList.Count());
  Integer m = 0;
  if (indexCurrent)
    m = FIndexMaxObjNum;
  else
    for (Integer i = 0; i < FIndObjList.Count(); ++i) m = std::max(m, FIndObjList[i]->FObjNum);
  // Object numbers are 32-bit and wrap: after 2147483647 comes -2147483648,
  // which every later new object then shares, the highest staying 2147483647.
  const Integer number = static_cast<Integer>(static_cast<uint32_t>(m) + 1);

  TPDFIndObj* o = FIndObjList.AddNew(this);
  o->FDecodeMode = FDecodeMode;
  o->FObjNum = number;
  o->FGenNum = 0;
  o->FObj = Obj;
  o->FDecoded = true;
  o->FDecrypted = true;
  o->FPosition = 0;
  o->FLength = 0;
  Obj->Own(number, 0);
  if (RebuildIndex) {
    // With every number there once, the sorted order is the only one, and a
    // number above them all goes last: the index grows by one slot.
    if (indexCurrent && FIndexUnique && (FIndObjIndex.empty() || number > FIndObjIndex.back())) {
      FIndObjIndex.push_back(number);
      FIndObjKey.push_back(FIndObjList.Count() - 1);
      FIndexMaxObjNum = number;
    } else {
      BuildObjectIndex();
    }
  }
  FMaxObjNum = static_cast<Integer>(static_cast<uint32_t>(m) + 2);
  static_cast<TPDFNumeric*>(size)->SetTo(static_cast<double>(FMaxObjNum));
  return o;
}

}  // namespace quorvane
