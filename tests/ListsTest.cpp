/*
 * Tests the library's string, integer, number and pair lists: sorted insertion under case and
 * duplicate rules, binary-search positions, text splitting and joining, name=value access,
 * capacity growth, out-of-range handling, sort order and saving to streams and files. The helpers
 * in the anonymous namespace turn small integers into object pointers, so a test can see where
 * each key's object ended up after a sort. An adversarial comparator builds an input that drives
 * QuickSortRange to its worst case, and the depth-limit test compares comparison counts with and
 * without the limit. Each test builds its own lists and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "objects/ExtraFiles.h"
#include "objects/ExtraLists.h"
#include "tests/TempNames.h"

using namespace quorvane;

namespace {

// The list's objects here are small integers standing in for references.
TObject* Tag(intptr_t n) { return reinterpret_cast<TObject*>(n); }
// Inverts Tag so a list's objects can be compared as integers; these tests only compare the
// pointers and never dereference them.
intptr_t TagOf(const TObject* o) { return reinterpret_cast<intptr_t>(o); }

// An empty list and a list holding one empty string both join to "", so the tests that need to
// tell them apart also check Count.
std::string Joined(const TRividADAStringList& l) {
  std::string s;
  for (Integer i = 0; i < l.Count(); ++i) s += (i ? "," : "") + l.Get(i);
  return s;
}

void AddAll(TRividADAStringList& l, std::initializer_list<const char*> items) {
  for (const char* s : items) l.Add(s);
}

// The objects in list order, which shows where each key's object travelled during a sort.
std::vector<intptr_t> Tags(const TRividADAStringList& l) {
  std::vector<intptr_t> v;
  for (Integer i = 0; i < l.Count(); ++i) v.push_back(TagOf(l.Objects(i)));
  return v;
}

}  // namespace

TEST(StringList, SortedAddHonoursCaseAndDuplicates) {
  struct Case {
    bool caseSensitive;
    TDuplicates dup;
    const char* second;
    Integer index, count;
    const char* items;
  } cases[] = {
      {false, dupIgnore, "ABC", 0, 1, "abc"},
      {true, dupIgnore, "ABC", -1, 2, nullptr},    // where depends on the locale
      {false, dupAccept, "ABC", 0, 2, "ABC,abc"},  // before the first equal entry
      {false, dupError, "ABC", 0, 2, "ABC,abc"},   // raises nothing, inserts on the equal entry
      {false, dupIgnore, "abd", 1, 2, "abc,abd"},
  };
  for (const auto& c : cases) {
    // The case-sensitive subclass decides whether "ABC" and "abc" count as equal keys.
    std::unique_ptr<TRividADAStringList> l(c.caseSensitive ? new TRividADACaseSensitiveStringList
                                                           : new TRividADAStringList);
    l->SetSorted(true);
    l->SetDuplicates(c.dup);
    EXPECT_EQ(l->Add("abc"), 0);
    const Integer index = l->Add(c.second);
    // An index of -1 in the table means the position is not checked, because case-sensitive order
    // is locale dependent.
    if (c.index >= 0) {
      EXPECT_EQ(index, c.index) << c.second;
    }
    EXPECT_EQ(l->Count(), c.count);
    if (c.items) {
      EXPECT_EQ(Joined(*l), c.items);
    }
    // When the second Add was dropped (index 0, count 1), the returned index points at the kept
    // "abc"; otherwise it points at the string just added.
    EXPECT_EQ(l->Get(index), c.index == 0 && c.count == 1 ? "abc" : c.second);
  }
}

TEST(StringList, FindPositions) {
  TRividADAStringList l;
  Integer index = -7;
  // On an empty list Find fails and still sets index to 0, its insertion point.
  EXPECT_FALSE(l.Find("x", index));
  EXPECT_EQ(index, 0);

  // The items are appended with InsertObject at Count so that they are already ascending, which
  // the binary-search positions checked below rely on.
  for (const char* s : {"10", "20", "20", "20", "30"}) l.InsertObject(l.Count(), s, nullptr);
  struct Case {
    TDuplicates dup;
    const char* key;
    bool found;
    Integer index;
  } cases[] = {
      {dupIgnore, "05", false, 0}, {dupIgnore, "10", true, 0}, {dupIgnore, "25", false, 4},
      {dupIgnore, "35", false, 5}, {dupIgnore, "20", true, 2},  // an equal entry, here the middle one
      {dupAccept, "20", true, 1},  // the first equal one
      {dupAccept, "30", true, 4},  {dupAccept, "15", false, 1},
  };
  // For a missing key, index is its insertion point, e.g. "25" gives 4, just before "30". With
  // dupIgnore a hit on "20" stops at the first equal entry the search meets (2); with dupAccept it
  // moves to the first equal one (1).
  for (const auto& c : cases) {
    l.SetDuplicates(c.dup);
    EXPECT_EQ(l.Find(c.key, index), c.found) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
}

TEST(StringList, TextSplitsAndJoins) {
  struct Case {
    std::string text;
    const char* items;
    Integer count;
  } cases[] = {
      {"a\r\n\r\nb", "a,b", 2},
      {"\r\n", "", 0},
      {"", "", 1},  // one empty item
      {"\n\n\n", "", 0},
      {"one", "one", 1},
      {std::string("x\0y\rz\n", 6), "x,y,z", 3},
      {"\r\nlast", "last", 1},
      {"a\rb\r", "a,b", 2},
  };
  for (const auto& c : cases) {
    TRividADAStringList l;
    l.Add("old");
    // SetText replaces the earlier "old" item. CR, LF and NUL each end a line and blank lines are
    // dropped, yet empty text still yields one empty item.
    l.SetText(c.text);
    EXPECT_EQ(l.Count(), c.count) << c.text;
    EXPECT_EQ(Joined(l), c.items) << c.text;
  }
  TRividADAStringList l;
  AddAll(l, {"a", "b"});
  // Text ends every item with CRLF, the last one included.
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
  TRividADAStringList sorted;
  sorted.SetSorted(true);
  sorted.SetText("c\nA\nb\na");
  EXPECT_EQ(Joined(sorted), "A,b,c");  // "a" equals "A" ignoring case and is dropped
}

TEST(StringList, NamesAndValues) {
  TRividADAStringList l;
  AddAll(l, {"kk=1", "k=1", "K=2", "novalue"});
  // A name is the whole part before "=", so "k" skips "kk=1"; "novalue" has no "=" and so no name.
  // Matching ignores case, and "k=1" at 1 wins over "K=2" because it comes first.
  EXPECT_EQ(l.IndexOfName("k"), 1);
  EXPECT_EQ(l.IndexOfName("kk"), 0);
  EXPECT_EQ(l.IndexOfName("novalue"), -1);
  EXPECT_EQ(l.GetValue("k"), "1");
  EXPECT_EQ(l.GetValue("missing"), "");
  l.SetValue("new", "v");
  EXPECT_EQ(l.Get(4), "new=v");
  l.SetValue("k", "3");
  EXPECT_EQ(l.Get(1), "k=3");
  // Setting an empty value deletes the entry. For an absent name it changes nothing, as the count
  // check after it shows.
  l.SetValue("k", "");
  EXPECT_EQ(Joined(l), "kk=1,K=2,novalue,new=v");
  l.SetValue("absent", "");
  EXPECT_EQ(l.Count(), 4);

  TRividADACaseSensitiveStringList cs;
  AddAll(cs, {"K=2", "k=1"});
  // The case-sensitive list skips "K=2" and finds "k=1".
  EXPECT_EQ(cs.GetValue("k"), "1");
}

TEST(StringList, OutOfRangeAndCapacity) {
  TRividADAStringList l;
  std::vector<Integer> capacities;
  for (int i = 0; i < 80; ++i) {
    l.AddObject(std::to_string(i), Tag(i));
    if (capacities.empty() || capacities.back() != l.Capacity()) capacities.push_back(l.Capacity());
  }
  // Capacity is recorded each time it changes. The steps fit adding 4 while at most 8, 16 while at
  // most 64, then a quarter (76 + 19 = 95).
  EXPECT_EQ(capacities, (std::vector<Integer>{4, 8, 12, 28, 44, 60, 76, 95}));

  // Out-of-range indexes are ignored by Delete, Put, PutObject and Insert, and Get or GetObject
  // return an empty string or null instead of raising. Insert at 81 lies past Count, which is 80.
  l.Delete(l.Count());
  l.Delete(-1);
  l.Put(-1, "x");
  l.Put(80, "x");
  l.PutObject(80, Tag(1));
  l.Insert(81, "x");
  l.Insert(-1, "x");
  EXPECT_EQ(l.Count(), 80);
  EXPECT_EQ(l.GetObject(80), nullptr);
  EXPECT_EQ(l.GetObject(-1), nullptr);
  EXPECT_EQ(l.Get(80), "");
  EXPECT_EQ(l.Get(79), "79");

  l.Delete(0);
  EXPECT_EQ(l.Count(), 79);
  // Deleting an item does not shrink the capacity.
  EXPECT_EQ(l.Capacity(), 95);
  EXPECT_EQ(l.Get(0), "1");
  EXPECT_EQ(TagOf(l.GetObject(0)), 1);
  EXPECT_EQ(l.IndexOfObject(Tag(50)), 49);
  EXPECT_EQ(l.IndexOfObject(Tag(0)), -1);

  l.SetCapacity(10);  // never below Count
  // The request for 10 is raised to Count (79), and every item survives.
  EXPECT_EQ(l.Capacity(), 79);
  EXPECT_EQ(l.Get(78), "79");
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  // Clearing a non-empty list releases its storage.
  EXPECT_EQ(l.Capacity(), 0);
  l.SetCapacity(20);
  l.Clear();  // an empty list keeps its capacity
  EXPECT_EQ(l.Capacity(), 20);
}

TEST(StringList, InsertIndexOfAndAddStrings) {
  TRividADAStringList l;
  l.SetSorted(true);
  AddAll(l, {"b", "d"});
  l.Insert(0, "z");  // written where told, also in a sorted list
  EXPECT_EQ(Joined(l), "z,b,d");
  l.SetSorted(false);
  EXPECT_EQ(l.IndexOf("D"), 2);
  EXPECT_EQ(l.IndexOf("q"), -1);

  TRividADACaseSensitiveStringList cs;
  AddAll(cs, {"Abc", "abc", ""});
  EXPECT_EQ(cs.IndexOf("abc"), 1);
  EXPECT_EQ(cs.IndexOf(""), 2);
  EXPECT_EQ(cs.IndexOf("ABC"), -1);

  TRividADAStringList target;
  target.SetSorted(true);
  target.AddObject("c", Tag(9));
  // Each string is inserted into the sorted target at its place. "abc" is dropped as equal to
  // "Abc" ignoring case, and "" sorts first.
  target.AddStrings(cs);
  EXPECT_EQ(Joined(target), ",Abc,c");  // sorted, "abc" equal to "Abc" ignoring case
  target.SetSorted(false);
  // Adding the list to itself copies only the three items present when the call began, each with
  // its object: Tag 9 still follows the second "c".
  target.AddStrings(target);
  EXPECT_EQ(Joined(target), ",Abc,c,,Abc,c");
  EXPECT_EQ(TagOf(target.Objects(5)), 9);
}

TEST(StringList, SortOrder) {
  struct Case {
    std::vector<std::string> keys;
    std::string sorted;
    std::vector<intptr_t> objects;  // the objects added 1, 2, 3 ... in their sorted places
  } cases[] = {
      {{"0000000100", "0000000017", "0000000002"}, "0000000002,0000000017,0000000100", {3, 2, 1}},
      // Equal keys: the order the quick sort leaves, worked out by hand.
      {{"2", "1", "2", "1", "2"}, "1,1,2,2,2", {4, 2, 5, 1, 3}},
      {{"7", "7", "7", "7"}, "7,7,7,7", {3, 4, 1, 2}},
      {{"9", "10", "100"}, "10,100,9", {2, 3, 1}},  // digit keys of several lengths: bytewise
      {{"b", "C", "a"}, "a,b,C", {3, 1, 2}},
      {{"b", "B", "a"}, "a,B,b", {3, 2, 1}},
      {{"x"}, "x", {1}},
  };
  for (const auto& c : cases) {
    TRividADAStringList l;
    for (size_t i = 0; i < c.keys.size(); ++i) l.AddObject(c.keys[i], Tag(static_cast<intptr_t>(i + 1)));
    l.Sort();
    EXPECT_EQ(Joined(l), c.sorted);
    EXPECT_EQ(Tags(l), c.objects) << c.sorted;
  }
}

TEST(StringList, LargeSortsAreOrdered) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } cases[] = {{"descending", {}}, {"all equal", {}}, {"organ pipe", {}}, {"pseudo-random", {}}};
  const int n = 20000;
  uint32_t x = 1;
  for (int i = 0; i < n; ++i) {
    char key[16];
    snprintf(key, sizeof key, "%010d", n - i);
    cases[0].keys.push_back(key);
    cases[1].keys.push_back("0000000042");
    snprintf(key, sizeof key, "%010d", i < n / 2 ? i : n - i);
    cases[2].keys.push_back(key);
    // A linear congruential step gives the same pseudo-random keys on every run; uint32 arithmetic
    // wraps modulo 2^32.
    x = x * 1664525u + 1013904223u;
    snprintf(key, sizeof key, "%010u", x % 100000u);
    cases[3].keys.push_back(key);
  }
  for (auto& c : cases) {
    TRividADAStringList l;
    for (const auto& k : c.keys) l.Add(k);
    l.Sort();
    // std::sort of the same keys gives the reference order the list must match item by item.
    std::sort(c.keys.begin(), c.keys.end());
    ASSERT_EQ(l.Count(), n);
    bool same = true;
    for (int i = 0; i < n && same; ++i) same = l.Get(i) == c.keys[static_cast<size_t>(i)];
    EXPECT_TRUE(same) << c.name;
  }
}

namespace {

// McIlroy's adversary: values are fixed only when a comparison needs them, always
// so that the pivot is the smallest one left. The values it ends with are an
// input that drives the sort it watched to its worst case.
struct TAdversary {
  // Every value starts as gas (n), which compares above every solid value 0..n-1 fixed later.
  explicit TAdversary(int n) : val(static_cast<size_t>(n), n), gas(n) {}
  int operator()(int x, int y) {
    ++comparisons;
    // When both sides are still gas, the current candidate is frozen if it takes part, otherwise y
    // is. It gets the next smallest value, so the pivot the sort is probing ends up the smallest
    // one left.
    if (val[x] == gas && val[y] == gas) val[x == candidate ? x : y] = solid++;
    // Whichever side is still gas becomes the candidate for the next freeze.
    if (val[x] == gas)
      candidate = x;
    else if (val[y] == gas)
      candidate = y;
    return val[x] < val[y] ? -1 : val[x] > val[y];
  }
  std::vector<int> val;
  int gas, solid = 0, candidate = 0;
  int64_t comparisons = 0;
};

struct TCounting {
  int operator()(int x, int y) {
    ++comparisons;
    return x < y ? -1 : x > y;
  }
  int64_t comparisons = 0;
};

// The adversary's input for the sort with the given depth limit, and the
// comparisons that sort then makes on it.
std::pair<std::vector<int>, int64_t> Killer(int n, int depth) {
  TAdversary adversary(n);
  std::vector<int> items(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = i;
  // The first run sorts index positions and only records the values the adversary fixes while
  // answering.
  QuickSortRange(items, 0, n - 1, depth, adversary);
  // Elements never forced to a value get the remaining distinct values, so the input is a
  // permutation of 0..n-1.
  for (auto& v : adversary.val)
    if (v == adversary.gas) v = adversary.solid++;
  // Copied before the second run, which sorts val in place.
  std::vector<int> input = adversary.val;
  TCounting counting;
  // An ordinary comparator on the fixed values gives the answers the adversary gave, so the sort
  // repeats the same run and the count is its real cost.
  QuickSortRange(adversary.val, 0, n - 1, depth, counting);
  EXPECT_TRUE(std::is_sorted(adversary.val.begin(), adversary.val.end()));
  return {input, counting.comparisons};
}

}  // namespace

TEST(StringList, DepthLimitKeepsAHostileOrderFromGoingQuadratic) {
  const int n = 4000;
  // A depth limit of 2^30 is never reached, which leaves the quick sort unguarded.
  const auto unguarded = Killer(n, 1 << 30);
  const auto guarded = Killer(n, QuickSortDepthLimit(n));
  // For n = 4000 the bounds are 2,000,000 comparisons without the limit and 800,000 with it.
  EXPECT_GT(unguarded.second, int64_t{n} * n / 8);  // quadratic without the limit
  EXPECT_LT(guarded.second, int64_t{n} * 200);      // n log n with it

  // The same hostile order as ten-digit keys in the string list.
  TRividADAStringList l;
  for (int v : unguarded.first) {
    char key[16];
    // Zero padding to ten digits makes the bytewise key order equal numeric order.
    snprintf(key, sizeof key, "%010d", v);
    l.AddObject(key, Tag(v));
  }
  l.Sort();
  bool ordered = true;
  // The values are 0..n-1 and each one is its own tag, so after sorting the object at index i must
  // be Tag(i).
  for (Integer i = 0; i < n; ++i) ordered = ordered && TagOf(l.Objects(i)) == i;
  EXPECT_TRUE(ordered);
}

TEST(StringList, SortedSwitch) {
  TRividADAStringList l;
  AddAll(l, {"c", "a", "b"});
  l.SetSorted(true);
  EXPECT_EQ(Joined(l), "a,b,c");
  l.Put(0, "z");
  // Turning on sorting again does not re-sort the order that Put broke.
  l.SetSorted(true);  // the present value: nothing happens
  EXPECT_EQ(Joined(l), "z,b,c");
  l.SetSorted(false);
  EXPECT_EQ(Joined(l), "z,b,c");
  // With sorting off, Add appends at the end.
  EXPECT_EQ(l.Add("a"), 3);
}

TEST(StringList, SaveToStreamAndFile) {
  TRividADAStringList l;
  AddAll(l, {"a", "", "b"});
  TMemoryStream m;
  l.SaveToStream(m);
  // The stream receives Text, with CRLF after every item including the empty one.
  EXPECT_EQ(m.DataString(), "a\r\n\r\nb\r\n");

  const WideString dir = GetWideTempPath();
  const WideString path = quorvane::testing::UniqueTempPath(u"qv-lists-save-", u".txt");
  l.SaveToFile(path);
  {
    auto s = OpenWideFileStream(path, kFileModeReadShareRead);
    std::string back(static_cast<size_t>(s->Size()), '\0');
    s->ReadBuffer(back.data(), static_cast<int64_t>(back.size()));
    EXPECT_EQ(back, "a\r\n\r\nb\r\n");
  }
  EXPECT_TRUE(WideDeleteFile(path));
  // A missing folder makes SaveToFile raise EFCreateError, and a stream that cannot be written
  // makes SaveToStream raise EWriteError.
  EXPECT_THROW(l.SaveToFile(dir + u"no-such-folder-qv/x.txt"), EFCreateError);
  TStringViewStream readOnly("");
  EXPECT_THROW(l.SaveToStream(readOnly), EWriteError);
}

TEST(IntegerList, OperationsAndSorts) {
  TRividADAIntegerList l;
  for (Integer v : {5, INT_MIN, 7, INT_MAX, -1, 5}) l.Add(v);
  EXPECT_EQ(l.IndexOf(5), 0);
  EXPECT_TRUE(l.Find(-1));
  EXPECT_FALSE(l.Find(6));
  // Unlike the string list, the integer list raises EListError for bad indexes. Insert at Count
  // (6) is allowed and appends.
  EXPECT_THROW(l.Get(6), EListError);
  EXPECT_THROW(l.Put(-1, 0), EListError);
  EXPECT_THROW(l.Insert(7, 0), EListError);
  l.Insert(6, 0);
  l.SortList();
  // INT_MIN and INT_MAX check that the extremes come out in order both ways.
  const std::vector<Integer> up = {INT_MIN, -1, 0, 5, 5, 7, INT_MAX};
  for (Integer i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Get(i), up[static_cast<size_t>(i)]);
  l.SortListReverse();
  for (Integer i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Items(i), up[up.size() - 1 - static_cast<size_t>(i)]);
}

TEST(IntegerList2, MembershipAndGrowth) {
  TRividADAIntegerList2 l;
  for (Integer i = 0; i < 2500; ++i) l.Add(i * 3);
  l.Add(-5);
  l.Add(0x7FFF0001);
  EXPECT_EQ(l.Count(), 2502);
  struct Case {
    Integer value;
    bool contained;
  } cases[] = {{0, true}, {3, true}, {4, false}, {7497, true}, {7500, false}, {-5, true},
               {-4, false}, {0x7FFF0001, true}, {0x7FFF0000, false}, {0x12340000, false}};
  for (const auto& c : cases) EXPECT_EQ(l.Contains(c.value), c.contained) << c.value;
  EXPECT_EQ(l.GetValue(1), 3);
  EXPECT_EQ(l.GetValue(2500), -5);
  // GetValue returns 0 for an index outside the list.
  EXPECT_EQ(l.GetValue(2502), 0);
  EXPECT_EQ(l.GetValue(-1), 0);
}

TEST(SortedNumberList, NextNumber) {
  TQPLSortedNumberList l;
  // On an empty list GetNextNum returns 0.
  EXPECT_EQ(l.GetNextNum(3), 0);  // empty
  for (Integer v : {5, 3, 1, 3}) l.Add(v);
  l.Sort();
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.GetNumAt(0), 1);
  EXPECT_EQ(l.GetNumAt(4), 0);
  struct Case {
    Integer value, next;
  } cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 5}, {4, 5}, {5, 5}, {9, 5}, {-100, 1}};
  // Duplicates are kept (count 4). GetNextNum returns the smallest number greater than the value,
  // or the largest one (5) when none is greater.
  for (const auto& c : cases) EXPECT_EQ(l.GetNextNum(c.value), c.next) << c.value;

  TQPLSortedInt64List big;
  for (int i = 2000; i > 0; --i) big.Add(int64_t{i} << 33);
  big.Sort();
  // The keys lie above 32 bits, which checks 64-bit comparisons.
  EXPECT_EQ(big.GetNextNum(int64_t{5} << 33), int64_t{6} << 33);
  EXPECT_EQ(big.GetNextNum((int64_t{5} << 33) + 1), int64_t{6} << 33);
  EXPECT_EQ(big.GetNextNum(int64_t{1} << 62), int64_t{2000} << 33);
}

TEST(PairLists, SortKeepsValuesWithKeysAndFindsTheFirst) {
  TQPLIntegerPairList p;
  for (auto [k, v] : {std::pair{5, 10}, {5, 20}, {1, 30}, {5, 40}}) p.Add(k, v);
  p.Sort();
  // GetValue returns the value of the first matching key in sorted order. The Shell sort does not
  // keep equal keys in the order they were added.
  EXPECT_EQ(p.GetValue(5), 20);  // the Shell sort's gap 2 moved the first 5 behind the second
  EXPECT_EQ(p.GetValue(1), 30);
  EXPECT_EQ(p.GetValue(4), 0);

  TQPLInt64PairList q;
  for (int i = 1500; i > 0; --i) q.Add(int64_t{i} * 1000000007, i);
  q.Sort();
  EXPECT_EQ(q.Count(), 1500);
  EXPECT_EQ(q.GetValue(int64_t{777} * 1000000007), 777);
  EXPECT_EQ(q.GetValue(778), 0);

  TQPLWordPairList w;
  w.Add(7, 1);
  w.Add(3, 2);
  w.Add(7, 3);
  w.Add(0xFFFF, 4);
  w.Sort();
  EXPECT_EQ(w.GetValue(7), 1);
  // Found tells whether the last GetValue matched, which separates a missing key from a stored 0.
  EXPECT_TRUE(w.Found());
  EXPECT_EQ(w.GetValue(0xFFFF), 4);  // unsigned keys: the largest sorts last
  EXPECT_EQ(w.GetValue(4), 0);
  EXPECT_FALSE(w.Found());
}

TEST(SortedUniqueIntegerList, AddContainsClear) {
  TQPLSortedUniqueIntegerList s;
  EXPECT_TRUE(s.AddUnique(5));
  EXPECT_FALSE(s.AddUnique(5));
  EXPECT_FALSE(s.Contains(6));
  EXPECT_TRUE(s.Contains(5));
  EXPECT_EQ(s.BlockIndexLength(), 1u);
  EXPECT_TRUE(s.AddUnique(-1));
  // The lengths 1 and 65536 fit a block index keyed by the upper 16 bits taken unsigned: 5 falls
  // in block 0 and -1 in block 65535.
  EXPECT_EQ(s.BlockIndexLength(), 65536u);
  EXPECT_TRUE(s.Contains(-1));
  EXPECT_FALSE(s.Contains(-2));
  EXPECT_FALSE(s.Contains(65535));
  // 65536 starts block 1; 65535 and 65537 stay absent.
  EXPECT_TRUE(s.AddUnique(65536));
  EXPECT_FALSE(s.Contains(65537));
  // After Clear, nothing is contained and 5 can be added again.
  s.Clear();
  EXPECT_FALSE(s.Contains(5));
  EXPECT_TRUE(s.AddUnique(5));
}
