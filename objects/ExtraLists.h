// The list classes shared by the whole engine: the string list with its object
// references (sorted or not, compared by the user locale's collation), integer
// lists, sorted number lists, key/value pair lists and a set of 32-bit integers.
// No list is safe for concurrent use.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Base.h"

namespace quorvane {

enum TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// The string list's quick sort. Its steps decide the order of equal strings, so
// they are kept exactly: pivot the middle item (followed by index), scan from both
// ends, exchange, recurse. Two guards change nothing on sane input: the scans
// stop at the ends of the range (a comparison that finds an item below itself
// cannot run them off), and a range still being split after
// QuickSortDepthLimit(n) levels, which only inputs built to defeat the middle
// pivot reach (random input stays near 3 x log2(n)), is finished by a stable
// merge sort, so that no input makes the sort quadratic. The smaller side is
// sorted recursively and the larger one in the loop, which bounds the stack; the
// two sides are independent, so that order does not change the result.
constexpr int kQuickSortDepthFactor = 4;
constexpr int QuickSortDepthLimit(uint32_t Count) { return kQuickSortDepthFactor * std::bit_width(Count) + 16; }

// Sorts A[L..R] by Cmp, a three-way comparison of two elements.
template <class T, class TCompare>
void QuickSortRange(std::vector<T>& A, Integer L, Integer R, int Depth, TCompare& Cmp) {
  while (L < R) {
    if (Depth-- <= 0) {
      // Asked both ways, so that a failing collation (which says "less" for
      // everything) still gives the merge sort a strict order.
      std::stable_sort(A.begin() + L, A.begin() + R + 1,
                       [&](const T& X, const T& Y) { return Cmp(X, Y) < 0 && Cmp(Y, X) >= 0; });
      return;
    }
    Integer I = L, J = R, P = L + (R - L) / 2;
    do {
      while (I < R && Cmp(A[I], A[P]) < 0) ++I;
      while (J > L && Cmp(A[J], A[P]) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(A[I], A[J]);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      if (L < J) QuickSortRange(A, L, J, Depth, Cmp);
      L = I;
    } else {
      if (I < R) QuickSortRange(A, I, R, Depth, Cmp);
      R = J;
    }
  }
}

struct TRividADAStringItem {
  AnsiString FString;
  TObject* FObject = nullptr;  // a plain reference, never owned
};

// An ordered list of byte strings, each with an object reference. Items are
// 0-based. The list owns its strings and never the objects. Comparisons are
// CompareTextCaseSensitive for the case-sensitive list, else CompareTextIgnoreCase.
class TRividADAStringList : public TObject {
public:
  TRividADAStringList() = default;
  ~TRividADAStringList() override;

  Integer Add(AnsiString S);
  // Unsorted: appends. Sorted: with dupIgnore an equal entry's index is returned
  // and nothing is added; otherwise the item goes where Find puts it.
  Integer AddObject(AnsiString S, TObject* AObject);
  void AddStrings(const TRividADAStringList& Strings);
  // Index 0..Count, also in a sorted list; any other Index does nothing.
  void Insert(Integer Index, AnsiString S);
  void InsertObject(Integer Index, AnsiString S, TObject* AObject);
  // Out of range does nothing; Capacity is kept.
  void Delete(Integer Index);
  // Releases the items and sets Capacity to 0; an empty list keeps its Capacity.
  void Clear();

  // Requires 0 <= Index < Count; outside it gives an empty string.
  const AnsiString& Get(Integer Index) const;
  const AnsiString& Strings(Integer Index) const { return Get(Index); }
  void Put(Integer Index, AnsiString S);  // in range only; never re-sorts
  TObject* GetObject(Integer Index) const;  // nil out of range
  TObject* Objects(Integer Index) const { return GetObject(Index); }
  void PutObject(Integer Index, TObject* AObject);

  // Binary search, meaningful on a sorted list: true when found; Index is the
  // equal entry (after the last equal one with dupAccept) or the insert position.
  bool Find(std::string_view S, Integer& Index) const;
  Integer IndexOf(std::string_view S) const;
  Integer IndexOfObject(const TObject* AObject) const;
  // The first entry holding "=" whose text before it compares equal to Name.
  Integer IndexOfName(std::string_view Name) const;
  AnsiString GetValue(std::string_view Name) const;
  AnsiString Values(std::string_view Name) const { return GetValue(Name); }
  // Non-empty Value: the entry (found or added) becomes Name=Value; empty Value
  // deletes the entry found.
  void SetValue(std::string_view Name, std::string_view Value);

  // Quick sort of all items whatever Sorted says; not stable, the order of equal
  // strings is the one its exact steps leave.
  void Sort();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }

  Integer Count() const { return FCount; }
  Integer Capacity() const { return FCapacity; }
  // Values below Count are raised to Count.
  void SetCapacity(Integer Value);

  // Every string followed by CR LF.
  AnsiString Text() const;
  // Clear, then Add for every non-empty line (lines end at CR, LF or a zero
  // byte); an empty Value adds one empty string.
  void SetText(std::string_view Value);

  // Every string, then CR LF; a short write raises EWriteError.
  void SaveToStream(TStream& Stream) const;
  // Creates the file (mode $FF00); raises EFCreateError when it cannot.
  void SaveToFile(std::u16string_view FileName) const;

protected:
  Integer Compare(std::string_view S1, std::string_view S2) const;
  bool FCaseSensitive = false;

private:
  void Grow();
  void InsertItem(Integer Index, AnsiString S, TObject* AObject);
  void QuickSort(Integer L, Integer R);

  std::vector<TRividADAStringItem> FList;  // FCount items; room reserved for FCapacity
  Integer FCount = 0;
  Integer FCapacity = 0;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

class TRividADACaseSensitiveStringList : public TRividADAStringList {
public:
  TRividADACaseSensitiveStringList() { FCaseSensitive = true; }
};

// A list of Integer values; an index out of range raises EListError.
class TRividADAIntegerList : public TObject {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer Add(Integer Value);
  void Insert(Integer Index, Integer Item);
  Integer Get(Integer Index) const;
  Integer Items(Integer Index) const { return Get(Index); }
  void Put(Integer Index, Integer Value);
  void Delete(Integer Index);
  void Clear() { FItems.clear(); }
  Integer IndexOf(Integer Value) const;
  bool Find(Integer Value) const { return IndexOf(Value) >= 0; }  // linear search
  // Ascending, respectively descending, by the true order of the values (no
  // 32-bit wrap of their difference).
  void SortList();
  void SortListReverse();

private:
  std::vector<Integer> FItems;
};

// One flag per possible 32-bit value, kept in blocks of 65536 flags (by the
// upper 16 bits of the unsigned pattern) that exist only once a value of theirs
// was added.
class TQPLMembershipFlags {
public:
  // Sets the flag; true when it was not set before.
  bool Set(uint32_t Value);
  bool Test(uint32_t Value) const;
  void Clear() { FBlocks.clear(); }
  // Length of the block index: the highest touched block + 1.
  size_t BlockIndexLength() const { return FBlocks.size(); }

private:
  std::vector<std::unique_ptr<uint64_t[]>> FBlocks;
};

// An append-only integer list that answers membership in constant time.
class TRividADAIntegerList2 : public TObject {
public:
  TRividADAIntegerList2();
  void Add(Integer Value);
  bool Contains(Integer Value) const;
  Integer GetValue(Integer Index) const;  // 0 out of range
  Integer Count() const { return FValueCount; }

private:
  std::vector<Integer> FValues;  // its length is the capacity
  Integer FValueCount = 0;
  TQPLMembershipFlags FContains;
};

// Values appended, Shell-sorted on request, then searched by GetNextNum.
template <class T>
class TQPLSortedValues : public TObject {
public:
  void Add(T Value);
  void Sort();
  // The smallest stored value greater than Value, else the last value; 0 for an
  // empty list. Assumes a sorted list.
  T GetNextNum(T Value) const;

protected:
  explicit TQPLSortedValues(size_t Capacity) : FValues(Capacity) {}
  std::vector<T> FValues;  // its length is the capacity
  Integer FValueCount = 0;
};

class TQPLSortedNumberList : public TQPLSortedValues<Integer> {
public:
  TQPLSortedNumberList() : TQPLSortedValues(1024) {}
  Integer Count() const { return FValueCount; }
  Integer GetNumAt(Integer Index) const;  // 0 out of range
};

class TQPLSortedInt64List : public TQPLSortedValues<Int64> {
public:
  TQPLSortedInt64List() : TQPLSortedValues(1000) {}
};

// Key/value pairs appended, Shell-sorted by key on request, looked up by key.
template <class K, class V>
class TQPLPairList : public TObject {
public:
  TQPLPairList() : FKeys(1000), FValues(1000) {}
  void Add(K Key, V Value);
  void Sort();
  // The value of the first pair with Key in the sorted order; 0 when none.
  V GetValue(K Key) const;
  Integer Count() const { return FPairCount; }

protected:
  // Lower-bound search; the index of the first key not below Key.
  Integer LowerBound(K Key) const;
  std::vector<K> FKeys;
  std::vector<V> FValues;
  Integer FPairCount = 0;
};

class TQPLIntegerPairList : public TQPLPairList<Integer, Integer> {};
class TQPLInt64PairList : public TQPLPairList<Int64, Int64> {};

class TQPLWordPairList : public TQPLPairList<Word, Word> {
public:
  // Also sets Found.
  Word GetValue(Word Key);
  bool Found() const { return FFound; }

private:
  bool FFound = false;
};

// A set of 32-bit integers with constant-time membership.
class TQPLSortedUniqueIntegerList : public TObject {
public:
  void Clear() { FList.Clear(); }
  // True when New was not yet in the set.
  bool AddUnique(Integer New) { return FList.Set(static_cast<uint32_t>(New)); }
  bool Contains(Integer Number) const { return FList.Test(static_cast<uint32_t>(Number)); }
  size_t BlockIndexLength() const { return FList.BlockIndexLength(); }

private:
  TQPLMembershipFlags FList;
};

extern template class TQPLSortedValues<Integer>;
extern template class TQPLSortedValues<Int64>;
extern template class TQPLPairList<Integer, Integer>;
extern template class TQPLPairList<Int64, Int64>;
extern template class TQPLPairList<Word, Word>;

}  // namespace quorvane
