/*
 * Implements the library's list types: a string list whose items each carry an object pointer and
 * may be kept sorted, an integer list that raises on bad indexes, a bit set over 32-bit values
 * allocated in 65536-value blocks, an integer list tracked by that bit set, and number and
 * key/value lists. The string list keeps FCount and FCapacity beside its vector, and in sorted
 * mode AddObject and IndexOf both rely on Find. The number and pair lists take values unordered
 * through Add; Sort orders them by a Shell sort, and their lookups use binary search, so Sort must
 * run before them.
 */
#include "objects/ExtraLists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>

#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"

namespace quorvane {

// ---------------------------------------------------------------------------
// String list

namespace {

bool IsLineBreak(char C) { return C == '\r' || C == '\n' || C == '\0'; }

// An empty string passes; Sort keeps empty keys off the numeric path through its length test.
bool IsDigitKey(std::string_view S) {
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

TRividADAStringList::~TRividADAStringList() = default;

Integer TRividADAStringList::Compare(std::string_view S1, std::string_view S2) const {
  return FCaseSensitive ? CompareTextCaseSensitive(S1, S2) : CompareTextIgnoreCase(S1, S2);
}

void TRividADAStringList::Grow() {
  // Capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95: steps of 4 up to 8, then 16 up to 64, then a
  // quarter.
  const Integer delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

void TRividADAStringList::SetCapacity(Integer Value) {
  Value = std::max(Value, FCount);
  if (Value == FCapacity) return;
  // When the vector already has room for Value, the items are moved into a fresh vector reserved
  // for Value and swapped in; this is the only way the capacity shrinks, as reserve never does.
  if (static_cast<size_t>(Value) > FList.capacity()) {
    FList.reserve(static_cast<size_t>(Value));
  } else {
    std::vector<TRividADAStringItem> block;
    block.reserve(static_cast<size_t>(Value));
    std::move(FList.begin(), FList.end(), std::back_inserter(block));
    FList.swap(block);
  }
  FCapacity = Value;
}

void TRividADAStringList::InsertItem(Integer Index, AnsiString S, TObject* AObject) {
  if (FCount == FCapacity) Grow();
  FList.insert(FList.begin() + Index, TRividADAStringItem{std::move(S), AObject});
  ++FCount;
}

Integer TRividADAStringList::Add(AnsiString S) { return AddObject(std::move(S), nullptr); }

Integer TRividADAStringList::AddObject(AnsiString S, TObject* AObject) {
  Integer index = FCount;
  // Unsorted, the item is appended at FCount. Sorted, Find gives the insert position; with
  // dupIgnore an equal item's index is returned and nothing is added, otherwise the item goes in
  // at that position.
  if (FSorted && Find(S, index) && FDuplicates == dupIgnore) return index;
  InsertItem(index, std::move(S), AObject);
  return index;
}

void TRividADAStringList::AddStrings(const TRividADAStringList& Strings) {
  // A list added to itself adds the items it had at the start.
  const Integer n = Strings.FCount;
  for (Integer i = 0; i < n; ++i) AddObject(Strings.FList[i].FString, Strings.FList[i].FObject);
}

void TRividADAStringList::Insert(Integer Index, AnsiString S) { InsertObject(Index, std::move(S), nullptr); }

void TRividADAStringList::InsertObject(Integer Index, AnsiString S, TObject* AObject) {
  // An index outside 0..FCount is ignored without raising, as are bad indexes in Delete, Put and
  // PutObject.
  if (Index >= 0 && Index <= FCount) InsertItem(Index, std::move(S), AObject);
}

void TRividADAStringList::Delete(Integer Index) {
  if (Index < 0 || Index >= FCount) return;
  FList.erase(FList.begin() + Index);
  --FCount;
}

void TRividADAStringList::Clear() {
  if (FCount == 0) return;
  // Swapping with an empty vector releases the storage, which clear() would keep; FCapacity
  // returns to 0 to match.
  std::vector<TRividADAStringItem>().swap(FList);
  FCount = 0;
  FCapacity = 0;
}

const AnsiString& TRividADAStringList::Get(Integer Index) const {
  static const AnsiString kEmpty;
  return Index >= 0 && Index < FCount ? FList[static_cast<size_t>(Index)].FString : kEmpty;
}

void TRividADAStringList::Put(Integer Index, AnsiString S) {
  if (Index >= 0 && Index < FCount) FList[static_cast<size_t>(Index)].FString = std::move(S);
}

TObject* TRividADAStringList::GetObject(Integer Index) const {
  return Index >= 0 && Index < FCount ? FList[static_cast<size_t>(Index)].FObject : nullptr;
}

void TRividADAStringList::PutObject(Integer Index, TObject* AObject) {
  if (Index >= 0 && Index < FCount) FList[static_cast<size_t>(Index)].FObject = AObject;
}

// Binary search that assumes the items are in Compare order. Without a match Index is where S
// belongs: items "a","c" and S "b" give 1.
bool TRividADAStringList::Find(std::string_view S, Integer& Index) const {
  Integer L = 0, H = FCount - 1;
  bool result = false;
  while (L <= H) {
    const Integer I = L + (H - L) / 2;
    const Integer C = Compare(FList[static_cast<size_t>(I)].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        result = true;
        if (FDuplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return result;
}

Integer TRividADAStringList::IndexOf(std::string_view S) const {
  if (FSorted) {
    Integer index;
    return Find(S, index) ? index : -1;
  }
  for (Integer i = 0; i < FCount; ++i) {
    const AnsiString& item = FList[static_cast<size_t>(i)].FString;
    // A case-sensitive entry that starts with another byte is another string.
    if (FCaseSensitive && !S.empty() && !item.empty() && item[0] != S[0]) continue;
    if (Compare(item, S) == 0) return i;
  }
  return -1;
}

Integer TRividADAStringList::IndexOfObject(const TObject* AObject) const {
  for (Integer i = 0; i < FCount; ++i)
    if (FList[static_cast<size_t>(i)].FObject == AObject) return i;
  return -1;
}

// Linear even when sorted, as the order is by whole item; an item without '=' never matches, and
// only the text before the first '=' is the name.
Integer TRividADAStringList::IndexOfName(std::string_view Name) const {
  for (Integer i = 0; i < FCount; ++i) {
    const std::string_view item = FList[static_cast<size_t>(i)].FString;
    const size_t eq = item.find('=');
    if (eq != std::string_view::npos && Compare(item.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

AnsiString TRividADAStringList::GetValue(std::string_view Name) const {
  const Integer i = IndexOfName(Name);
  if (i < 0) return {};
  const AnsiString& item = FList[static_cast<size_t>(i)].FString;
  // The value starts after Name's length plus one: "k=v" gives "v", "k=" gives empty.
  return Name.size() + 1 < item.size() ? item.substr(Name.size() + 1) : AnsiString();
}

void TRividADAStringList::SetValue(std::string_view Name, std::string_view Value) {
  Integer i = IndexOfName(Name);
  if (Value.empty()) {
    Delete(i);
    return;
  }
  if (i < 0) i = Add(AnsiString());
  AnsiString entry(Name);
  entry += '=';
  entry += Value;
  Put(i, std::move(entry));
}

namespace {

// A digit key of at most 19 digits as its number, with the item it came from.
struct TNumericKey {
  // The digits read as a number; 19 digits always fit in 64 bits.
  uint64_t Value;
  Integer Index;
};

}  // namespace

void TRividADAStringList::Sort() {
  if (FCount <= 1) return;
  const int depth = QuickSortDepthLimit(static_cast<uint32_t>(FCount));
  // Two digit strings collate bytewise in every locale, which is what both
  // comparisons give for them; a list of digit keys only (the object index) is
  // sorted with that comparison directly. When the keys also have one length,
  // bytewise order is the order of their numbers: the same steps then run on
  // numbers, and the items are put in the order they leave.
  const size_t keyLength = FList[0].FString.size();
  // The numeric path needs one length from 1 to 19: the empty key is excluded and the value cannot
  // overflow.
  bool digits = true, sameLength = keyLength > 0 && keyLength <= 19;
  for (const auto& item : FList) {
    digits = digits && IsDigitKey(item.FString);
    sameLength = sameLength && item.FString.size() == keyLength;
  }
  if (digits && sameLength) {
    std::vector<TNumericKey> keys(static_cast<size_t>(FCount));
    for (Integer i = 0; i < FCount; ++i) {
      uint64_t v = 0;
      // With one length, leading zeros keep the order: "007" is 7 and sorts below "010".
      for (char c : FList[static_cast<size_t>(i)].FString) v = v * 10 + static_cast<uint64_t>(c - '0');
      keys[static_cast<size_t>(i)] = {v, i};
    }
    auto numeric = [](const TNumericKey& X, const TNumericKey& Y) {
      return X.Value < Y.Value ? -1 : X.Value > Y.Value ? 1 : 0;
    };
    QuickSortRange(keys, 0, FCount - 1, depth, numeric);
    // Slot j takes the item keys[j] came from; the cycles of that permutation
    // are followed in place, each slot marked done by pointing at itself.
    for (Integer s0 = 0; s0 < FCount; ++s0) {
      if (keys[static_cast<size_t>(s0)].Index == s0) continue;
      TRividADAStringItem held = std::move(FList[static_cast<size_t>(s0)]);
      // Keys with Index 2, 0, 1: slot 0 sets item 0 aside and takes item 2, slot 2 takes item 1,
      // and slot 1 receives the held item 0.
      for (Integer j = s0;;) {
        const Integer from = keys[static_cast<size_t>(j)].Index;
        keys[static_cast<size_t>(j)].Index = j;
        if (from == s0) {
          FList[static_cast<size_t>(j)] = std::move(held);
          break;
        }
        FList[static_cast<size_t>(j)] = std::move(FList[static_cast<size_t>(from)]);
        j = from;
      }
    }
  } else if (digits) {
    auto bytewise = [](const TRividADAStringItem& X, const TRividADAStringItem& Y) {
      return X.FString.compare(Y.FString);
    };
    // Lengths differ here, so "10" sorts before "9".
    QuickSortRange(FList, 0, FCount - 1, depth, bytewise);
  } else {
    auto collate = [this](const TRividADAStringItem& X, const TRividADAStringItem& Y) {
      return Compare(X.FString, Y.FString);
    };
    QuickSortRange(FList, 0, FCount - 1, depth, collate);
  }
}

void TRividADAStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting first lets Find rely on the order from then on; turning sorting off keeps the current
  // order.
  if (Value) Sort();
  FSorted = Value;
}

AnsiString TRividADAStringList::Text() const {
  size_t size = 0;
  for (const auto& item : FList) size += item.FString.size() + 2;
  AnsiString text;
  text.reserve(size);
  for (const auto& item : FList) {
    text += item.FString;
    text += "\r\n";
  }
  return text;
}

void TRividADAStringList::SetText(std::string_view Value) {
  Clear();
  // An empty Value leaves one empty item, while "\r\n" leaves none: its only line is empty and j >
  // i drops it.
  if (Value.empty()) {
    Add(AnsiString());
    return;
  }
  const size_t n = Value.size();
  size_t i = 0;
  // Runs of line breaks are skipped, so blank lines vanish: "a\r\n\r\nb" gives "a" and "b".
  while (i < n) {
    while (i + 1 < n && IsLineBreak(Value[i])) ++i;
    size_t j = i;
    while (j < n && !IsLineBreak(Value[j])) ++j;
    if (j > i) Add(AnsiString(Value.substr(i, j - i)));
    i = j + 1;
  }
}

void TRividADAStringList::SaveToStream(TStream& Stream) const {
  for (const auto& item : FList) {
    Stream.WriteBuffer(item.FString.data(), static_cast<int64_t>(item.FString.size()));
    Stream.WriteBuffer("\r\n", 2);
  }
}

void TRividADAStringList::SaveToFile(std::u16string_view FileName) const {
  // kFileModeCreate creates or truncates the file; the stream closes when it goes out of scope,
  // and an EFCreateError from opening reaches the caller.
  auto stream = OpenWideFileStream(FileName, kFileModeCreate);
  SaveToStream(*stream);
}

// ---------------------------------------------------------------------------
// Integer list

namespace {

[[noreturn]] void RaiseListIndex(Integer Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

Integer TRividADAIntegerList::Add(Integer Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

void TRividADAIntegerList::Insert(Integer Index, Integer Item) {
  // Count itself is allowed and appends; unlike the string list, a bad index raises EListError.
  if (Index < 0 || Index > Count()) RaiseListIndex(Index);
  FItems.insert(FItems.begin() + Index, Item);
}

Integer TRividADAIntegerList::Get(Integer Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndex(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TRividADAIntegerList::Put(Integer Index, Integer Value) {
  if (Index < 0 || Index >= Count()) RaiseListIndex(Index);
  FItems[static_cast<size_t>(Index)] = Value;
}

void TRividADAIntegerList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

Integer TRividADAIntegerList::IndexOf(Integer Value) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Equal integers cannot be told apart, so any correct sort gives the result.
void TRividADAIntegerList::SortList() { std::sort(FItems.begin(), FItems.end()); }

void TRividADAIntegerList::SortListReverse() { std::sort(FItems.begin(), FItems.end(), std::greater<Integer>()); }

// ---------------------------------------------------------------------------
// Membership flags

namespace {

// 1024 words of 64 bits, one bit for each of the 65536 values a block covers.
constexpr size_t kWordsPerBlock = 65536 / 64;

}  // namespace

bool TQPLMembershipFlags::Set(uint32_t Value) {
  // 70000 lands in block 1 at offset 4464: word 69, bit 48.
  const uint32_t hi = Value >> 16, lo = Value & 0xFFFF;
  // Only the pointer vector grows to hi + 1; the blocks in between stay null until a value in them
  // is set.
  if (hi >= FBlocks.size()) FBlocks.resize(hi + 1);
  auto& block = FBlocks[hi];
  if (!block) block = std::make_unique<uint64_t[]>(kWordsPerBlock);  // zeroed: all absent
  uint64_t& word = block[lo >> 6];
  const uint64_t bit = uint64_t{1} << (lo & 63);
  const bool absent = !(word & bit);
  word |= bit;
  return absent;
}

bool TQPLMembershipFlags::Test(uint32_t Value) const {
  const uint32_t hi = Value >> 16, lo = Value & 0xFFFF;
  return hi < FBlocks.size() && FBlocks[hi] && (FBlocks[hi][lo >> 6] >> (lo & 63) & 1);
}

// ---------------------------------------------------------------------------
// Integer list with membership

TRividADAIntegerList2::TRividADAIntegerList2() : FValues(1000) {}

void TRividADAIntegerList2::Add(Integer Value) {
  // Starts at 1000 slots and doubles when full; FValueCount, not FValues.size(), counts the
  // values.
  if (static_cast<size_t>(FValueCount) == FValues.size()) FValues.resize(FValues.size() * 2);
  FValues[static_cast<size_t>(FValueCount++)] = Value;
  // A negative value is cast to uint32_t, so -1 is flagged as 4294967295 in block 65535; Contains
  // casts the same way.
  FContains.Set(static_cast<uint32_t>(Value));
}

bool TRividADAIntegerList2::Contains(Integer Value) const { return FContains.Test(static_cast<uint32_t>(Value)); }

Integer TRividADAIntegerList2::GetValue(Integer Index) const {
  return Index >= 0 && Index < FValueCount ? FValues[static_cast<size_t>(Index)] : 0;
}

// ---------------------------------------------------------------------------
// Sorted number lists and pair lists

namespace {

// The next Shell-sort gap: gap / 2.2 rounded to nearest, halves to even.
Integer NextGap(Integer Gap) { return static_cast<Integer>(std::nearbyint(Gap / 2.2)); }

// Shell sort of Keys[0..N) ascending. Carry repeats every move on whatever goes
// with the keys: Take holds item i, Move(j, k) moves item k to slot j, Put
// places the held item.
template <class K, class TCarry>
void ShellSort(std::vector<K>& Keys, Integer N, TCarry&& Carry) {
  // N = 20 gives gaps 10, 5, 2, 1. Every gap of 2 or more rounds to at least 1, so the last pass
  // always uses gap 1 and fully sorts.
  for (Integer gap = N / 2; gap > 0; gap = NextGap(gap)) {
    for (Integer i = gap; i < N; ++i) {
      const K v = Keys[static_cast<size_t>(i)];
      Carry.Take(i);
      Integer j = i;
      while (j >= gap && v < Keys[static_cast<size_t>(j - gap)]) {
        Keys[static_cast<size_t>(j)] = Keys[static_cast<size_t>(j - gap)];
        // Carry receives the same Take, Move and Put sequence as the keys, which keeps a pair
        // list's values beside their keys.
        Carry.Move(j, j - gap);
        j -= gap;
      }
      Keys[static_cast<size_t>(j)] = v;
      Carry.Put(j);
    }
  }
}

struct TNoCarry {
  void Take(Integer) {}
  void Move(Integer, Integer) {}
  void Put(Integer) {}
};

// Refers to the values vector in place; Held is the value set aside while its key is placed.
template <class V>
struct TValueCarry {
  std::vector<V>& Values;
  V Held{};
  void Take(Integer I) { Held = Values[static_cast<size_t>(I)]; }
  void Move(Integer To, Integer From) { Values[static_cast<size_t>(To)] = Values[static_cast<size_t>(From)]; }
  void Put(Integer I) { Values[static_cast<size_t>(I)] = Held; }
};

// The first index whose key is not below Key, or Count when all are smaller; the keys must be
// sorted.
template <class K>
Integer LowerBoundOf(const std::vector<K>& Keys, Integer Count, K Key) {
  Integer L = 0, H = Count;
  while (L < H) {
    const Integer M = L + (H - L) / 2;
    if (Keys[static_cast<size_t>(M)] < Key)
      L = M + 1;
    else
      H = M;
  }
  return L;
}

template <class T>
void Append(std::vector<T>& Storage, Integer& Count, T Value) {
  if (static_cast<size_t>(Count) == Storage.size()) Storage.resize(std::max<size_t>(Storage.size() * 2, 1));
  Storage[static_cast<size_t>(Count++)] = Value;
}

}  // namespace

template <class T>
void TQPLSortedValues<T>::Add(T Value) {
  // Values go in unordered; Sort must run before GetNextNum, which uses binary search.
  Append(FValues, FValueCount, Value);
}

template <class T>
void TQPLSortedValues<T>::Sort() {
  ShellSort(FValues, FValueCount, TNoCarry{});
}

template <class T>
T TQPLSortedValues<T>::GetNextNum(T Value) const {
  if (FValueCount == 0) return 0;
  // For 1, 3, 3, 5: Value 3 steps past the equal items to 5, Value 2 gives 3, and 5 or 9 give the
  // last value 5; an empty list gives 0.
  Integer L = LowerBoundOf(FValues, FValueCount, Value);
  const Integer last = FValueCount - 1;
  if (L >= last) return FValues[static_cast<size_t>(last)];
  if (FValues[static_cast<size_t>(L)] != Value) return FValues[static_cast<size_t>(L)];
  do ++L;
  while (FValues[static_cast<size_t>(L)] == Value && L != last);
  return FValues[static_cast<size_t>(L)];
}

Integer TQPLSortedNumberList::GetNumAt(Integer Index) const {
  return Index >= 0 && Index < FValueCount ? FValues[static_cast<size_t>(Index)] : 0;
}

template <class K, class V>
void TQPLPairList<K, V>::Add(K Key, V Value) {
  // Both arrays have the same length, so they grow together.
  Integer count = FPairCount;
  // The keys get a copy of the count so only the values call advances FPairCount; both calls write
  // slot count.
  Append(FKeys, count, Key);
  Append(FValues, FPairCount, Value);
}

template <class K, class V>
void TQPLPairList<K, V>::Sort() {
  ShellSort(FKeys, FPairCount, TValueCarry<V>{FValues});
}

template <class K, class V>
Integer TQPLPairList<K, V>::LowerBound(K Key) const {
  return LowerBoundOf(FKeys, FPairCount, Key);
}

template <class K, class V>
V TQPLPairList<K, V>::GetValue(K Key) const {
  const Integer L = LowerBound(Key);
  // A missing key and a stored 0 both give V{0}; TQPLWordPairList::GetValue records FFound to tell
  // them apart.
  return L < FPairCount && FKeys[static_cast<size_t>(L)] == Key ? FValues[static_cast<size_t>(L)] : V{0};
}

Word TQPLWordPairList::GetValue(Word Key) {
  const Integer L = LowerBound(Key);
  FFound = L < FPairCount && FKeys[static_cast<size_t>(L)] == Key;
  return FFound ? FValues[static_cast<size_t>(L)] : Word{0};
}

template class TQPLSortedValues<Integer>;
template class TQPLSortedValues<Int64>;
template class TQPLPairList<Integer, Integer>;
template class TQPLPairList<Int64, Int64>;
template class TQPLPairList<Word, Word>;

}  // namespace quorvane
