// The cross-reference import, the object list and the index by number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "objects/ExtraLists.h"
#include "objects/ExtraStrings.h"
#include "tests/DocumentTestSupport.h"
#include "tests/PdfBuilder.h"

namespace quorvane {
namespace {

using testing::ObjText;
using testing::TPdfBuilder;
using testing::TTestDocument;

// A base file: catalog, an empty page tree, Info and one more object.
struct TBase {
  // This builder is still used after Finish: the update test appends more objects and a second
  // table to it, so every offset counts from the start of the base image.
  TPdfBuilder Builder;
  std::string Image;
  // Offset of the base table, read with Here() just before Finish writes it; an incremental
  // update's /Prev must carry this value.
  Int64 XRef = 0;
  explicit TBase(const std::string& InfoBody = "<< /Title (old) >>") {
    Builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    Builder.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    Builder.Object(3, InfoBody);
    Builder.Object(4, "(four)");
    XRef = Builder.Here();
    Image = Builder.Finish("/Root 1 0 R /Info 3 0 R");
  }
};

// Object 3 is replaced, so the newer section wins. Object 4 is marked free in the update yet still
// reads "(four)" from the base. Of the two entries for object 5, the test expects the one in the
// first subsection, so the second copy is never read.
TEST(XRefImport, NewestSectionDecidesAndFreeEntriesHideNothing) {
  TBase base;
  TPdfBuilder& b = base.Builder;
  const Int64 newInfo = b.Object(3, "<< /Title (new) >>");
  // Object 4 is free in the update; object 5 is listed twice in it.
  const Int64 first5 = b.Object(5, "(first five)");
  // Taken before the raw write so that the second subsection's entry points at the second copy of
  // object 5.
  const Int64 second5 = b.Here();
  b.Raw("5 0 obj\n(second five)\nendobj\n");
  // Subsection "3 3" covers objects 3, 4 and 5; the trailing "5 1" subsection lists object 5
  // again.
  const std::string table = "xref\n3 3\n" + TPdfBuilder::Entry(newInfo, 0, 'n') + TPdfBuilder::Entry(0, 1, 'f') +
                            TPdfBuilder::Entry(first5, 0, 'n') + "5 1\n" + TPdfBuilder::Entry(second5, 0, 'n');
  const std::string image =
      b.FinishWith(table, "<< /Size 6 /Root 1 0 R /Info 3 0 R /Prev " + std::to_string(base.XRef) + " >>");

  TTestDocument doc;
  ASSERT_TRUE(doc.Import(image));
  EXPECT_FALSE(doc.Repaired());
  EXPECT_EQ(ObjText(doc, 3), "<< /Title (new) >>");
  EXPECT_EQ(ObjText(doc, 4), "(four)");
  EXPECT_EQ(ObjText(doc, 5), "(first five)");
  EXPECT_EQ(doc.MaxObjNum(), 5);
  // The newest trailer counts, without the keys of the cross-reference data.
  EXPECT_EQ(testing::Compact(doc.Trailer()->Output()), "<< /Size 6 /Root 1 0 R /Info 3 0 R >>");
  // Table positions, newest first: the update's table, located by its own text, then the base
  // table reached through /Prev.
  EXPECT_EQ(doc.XRefPosList, (std::vector<Int64>{static_cast<Int64>(image.rfind("xref\n3 3")), base.XRef}));
}

// Object 2 is recorded first and points at "1 0 obj": a writer's numbering
// one too high is lowered when the table has one entry fewer than /Size.
TEST(XRefImport, NumberingFixUp) {
  // Object1 is the expected text of object 1, empty when FindObj finds no object 1.
  struct TCase {
    const char* Name;
    int Size;
    bool FirstIsObjectOne;
    const char* Object1;
  } cases[] = {
      {"fixed", 4, true, "<< /Type /Catalog /Pages 2 0 R >>"},
      {"Size does not match", 5, true, ""},
      {"first entry points elsewhere", 4, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfBuilder b;
    const Int64 o1 = b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const Int64 o2 = b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    const Int64 o3 = b.Object(3, "(three)");
    const Int64 first = c.FirstIsObjectOne ? o1 : o2;
    // The subsection claims numbers 2 to 4, while /Size 4 implies 0 to 3. The numbers are expected
    // to drop to 1, 2 and 3 only when /Size is 4 and the first entry sits at "1 0 obj". With /Size
    // 5, or with the first entry at object 2, nothing is renumbered and there is no object 1.
    const std::string table = "xref\n2 3\n" + TPdfBuilder::Entry(first, 0, 'n') + TPdfBuilder::Entry(o2, 0, 'n') +
                              TPdfBuilder::Entry(o3, 0, 'n');
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.FinishWith(table, "<< /Size " + std::to_string(c.Size) + " /Root 1 0 R >>")));
    EXPECT_EQ(ObjText(doc, 1), c.Object1);
    if (c.FirstIsObjectOne && c.Size == 4) {
      EXPECT_EQ(ObjText(doc, 3), "(three)");
    } else {
      // Object 2 at the offset of "1 0 obj" (or of itself) and so on.
      EXPECT_EQ(doc.FindObj(1, 0), nullptr);
    }
  }
}

// More than five entries, all in use at offset 0, make the table unusable.
TEST(XRefImport, ZeroOffsetRule) {
  // Five and six zero-offset entries lie on either side of the more-than-five limit; each table
  // starts at object 1, and /Size is one more than its entry count.
  for (int zeros : {5, 6}) {
    SCOPED_TRACE(zeros);
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    std::string table = "xref\n1 " + std::to_string(zeros) + "\n";
    for (int i = 0; i < zeros; ++i) table += TPdfBuilder::Entry(0, 0, 'n');
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.FinishWith(table, "<< /Size " + std::to_string(zeros + 1) + " /Root 1 0 R >>")));
    EXPECT_EQ(doc.Repaired(), zeros == 6);
    TPDFIndObj* catalog = doc.FindObj(1, 0);
    ASSERT_NE(catalog, nullptr);
    if (zeros == 5) {
      // Five zero entries keep the table, so object 1 is read at offset 0, where no "1 0 obj"
      // begins; it decodes as null with a decode error recorded.
      EXPECT_EQ(ObjText(doc, 1), "null");
      EXPECT_TRUE(catalog->DecodeError());
    } else {
      // Six zero entries make the table unusable, and the repair scan finds the catalog's real
      // text.
      EXPECT_EQ(ObjText(doc, 1), "<< /Type /Catalog /Pages 2 0 R >>");
    }
  }
  // One entry with an offset keeps the table.
  TPdfBuilder b;
  const Int64 o1 = b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Seven entries, six of them at offset 0: one real offset keeps the table even though more than
  // five offsets are zero.
  std::string table = "xref\n1 7\n" + TPdfBuilder::Entry(o1, 0, 'n');
  for (int i = 0; i < 6; ++i) table += TPdfBuilder::Entry(0, 0, 'n');
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.FinishWith(table, "<< /Size 8 /Root 1 0 R >>")));
  EXPECT_FALSE(doc.Repaired());
}

// The repair scanner's copies of one object, in file order; the index's
// Shell sort decides which FindObj returns.
TEST(XRefImport, RebuildKeepsEveryCopyAndTheIndexSortPicksOne) {
  struct TCase {
    std::vector<int> Order;  // object numbers in file order; 3 appears twice
    const char* Found;
  } cases[] = {
      // The first gap pass moves the first copy behind the second.
      {{3, 3, 7, 1, 8, 9}, "(copy 2)"},
      {{3, 1, 3, 2}, "(copy 1)"},
  };
  for (const TCase& c : cases) {
    std::string image = "%PDF-1.4\n";
    int copy = 0;
    for (int n : c.Order) {
      std::string body = n == 1 ? "<< /Type /Catalog /Pages 2 0 R >>"
                         : n == 3 ? "(copy " + std::to_string(++copy) + ")"
                                  : "(" + std::to_string(n) + ")";
      image += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    }
    // startxref points far past the end of the image, so the import must rebuild; the lone free
    // entry yields no object, and this trailer dictionary is the one expected afterwards.
    image += "xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 10 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n";
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(image));
    EXPECT_TRUE(doc.Repaired());
    // Every scanned copy stays in the list: the second 3 adds an object rather than replacing the
    // first.
    EXPECT_EQ(doc.ObjCount(), static_cast<Integer>(c.Order.size()));
    // For {3, 3, 7, 1, 8, 9}, gap 3 moves 1 to the front and copy 1 to slot 3; gap 1 then leaves
    // copy 2 ahead of copy 1, since equal numbers never pass each other. For {3, 1, 3, 2}, gap 2
    // moves nothing and gap 1 gives 1, 2, copy 1, copy 2. The expected text is the copy sorted
    // first.
    EXPECT_EQ(ObjText(doc, 3), c.Found);
    EXPECT_EQ(testing::Compact(doc.Trailer()->Output()), "<< /Size 10 /Root 1 0 R >>");
  }
}

// No table and no trailer keyword: the rebuild runs and finds no trailer, so the import returns
// false and leaves no trailer dictionary.
TEST(XRefImport, NoTrailerAfterRebuildFails) {
  TTestDocument doc;
  EXPECT_FALSE(doc.Import("%PDF-1.4\n1 0 obj\n(x)\nendobj\n"));
  EXPECT_TRUE(doc.Repaired());
  EXPECT_EQ(doc.Trailer(), nullptr);
}

// ---------------------------------------------------------------------------
// Object list

TPDFXRefEntry InUse(Integer Num, Int64 Pos, Integer Gen = 0) {
  TPDFXRefEntry e;
  e.ObjNum = Num;
  e.GenNum = Gen;
  e.ObjPos = Pos;
  e.InUse = true;
  return e;
}

// A compressed entry: in use at offset 0, located by its object stream number and index.
TPDFXRefEntry Compressed(Integer Num, Integer Stream, Integer Index) {
  TPDFXRefEntry e = InUse(Num, 0);
  e.Compact = true;
  e.ObjStrNum = Stream;
  e.ObjStrIndex = Index;
  return e;
}

// One list object as the tests compare it; Pos and Len are 32-bit, so wrapped values show up as
// such.
struct TListed {
  Integer Num, Gen, Pos, Len;
  bool operator==(const TListed&) const = default;
};

// Lets gtest print a mismatching entry as {num gen @pos +len}.
std::ostream& operator<<(std::ostream& Out, const TListed& L) {
  return Out << "{" << L.Num << " " << L.Gen << " @" << L.Pos << " +" << L.Len << "}";
}

// Reads FIndObjList in the order BuildObjectList left it.
std::vector<TListed> Listed(TTestDocument& Doc) {
  std::vector<TListed> result;
  for (Integer i = 0; i < Doc.ObjCount(); ++i) {
    TPDFIndObj* o = Doc.FIndObjList[i];
    result.push_back({o->ObjNum(), o->GenNum(), o->Position(), o->Length()});
  }
  return result;
}

// Runs only BuildObjectList on a hand-made table: FSource is FileLen blanks, so the file length is
// FileLen, and the section positions take part as keys just as they would after an import.
std::vector<TListed> BuildList(std::vector<TPDFXRefEntry> Table, std::vector<Int64> Sections, size_t FileLen) {
  TTestDocument doc;
  doc.FSource.assign(FileLen, ' ');
  doc.XRefTable = std::move(Table);
  doc.XRefPosList = std::move(Sections);
  doc.BuildObjectList();
  return Listed(doc);
}

// The list by the literal steps: ten-digit text keys in the string list,
// its sort, the neighbour exchange.
std::vector<TListed> ReferenceList(std::vector<TPDFXRefEntry> Table, const std::vector<Int64>& Sections,
                                   Integer FileLen) {
  // Each key carries a tag in its object slot: -1 for a section position, or else the table index.
  TRividADAStringList keys;
  // Keeps the low 32 bits: 2^31 becomes INT32_MIN, -5 stays -5, and 2^32 + 40 becomes 40.
  auto low = [](Int64 V) { return static_cast<Integer>(static_cast<uint32_t>(V)); };
  // Storing index + 1 turns the section tag into a null pointer and keeps every table tag
  // non-null; entryOf undoes the shift.
  auto tag = [](Integer T) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(T) + 1); };
  auto entryOf = [](TObject* O) { return static_cast<Integer>(reinterpret_cast<intptr_t>(O)) - 1; };
  for (Int64 p : Sections) keys.AddObject(FormatZeroPadded(low(p), 10), tag(-1));
  // Entries that are not in use get no key, so they neither appear in the list nor end another
  // object.
  for (size_t t = 0; t < Table.size(); ++t)
    if (Table[t].InUse) keys.AddObject(FormatZeroPadded(low(Table[t].ObjPos), 10), tag(static_cast<Integer>(t)));
  keys.Sort();
  // A single pass: neighbours with equal keys swap their table entries, not the keys, when the
  // later entry has the smaller number. A tie of three can stay out of number order, as the
  // three-at-one-offset case expects (2, 1, 3).
  for (Integer i = 0; i + 1 < keys.Count(); ++i) {
    const Integer a = entryOf(keys.GetObject(i)), b = entryOf(keys.GetObject(i + 1));
    // The a >= 0 && b >= 0 test keeps section keys out of the exchange.
    if (keys.Get(i) == keys.Get(i + 1) && a >= 0 && b >= 0 && Table[b].ObjNum < Table[a].ObjNum)
      std::swap(Table[a], Table[b]);
  }
  std::vector<TListed> result;
  for (Integer i = 0; i < keys.Count(); ++i) {
    const Integer t = entryOf(keys.GetObject(i));
    if (t < 0) continue;
    const TPDFXRefEntry& e = Table[t];
    // The last key runs to the end of the file.
    Integer next = FileLen;
    if (i < keys.Count() - 1) {
      next = ParseIntDef(keys.Get(i + 1), FileLen);
      // A next key equal to this object's own position is skipped once. For 5 and 7 at 100 and 9
      // at 400, both objects of the pair end at 400 (length 300), and 9 ends at 900 (length 500).
      // A third equal key is not skipped, so the first of three at one offset gets length 0.
      if (next == e.ObjPos && i < keys.Count() - 2) next = ParseIntDef(keys.Get(i + 2), FileLen);
    }
    // Negative generations are filtered only here, after the keys were built, so such an entry
    // still ends the object before it.
    if (!e.InUse || e.GenNum < 0) continue;
    const Integer pos = low(e.ObjPos);
    // The unsigned 32-bit subtraction wraps as the list's Integer does: next 0 minus pos INT32_MIN
    // gives 2^31, which is stored as INT32_MIN.
    result.push_back({e.ObjNum, e.GenNum, pos, static_cast<Integer>(static_cast<uint32_t>(next) - static_cast<uint32_t>(pos))});
  }
  return result;
}

TEST(ObjectList, LengthsRunToTheNextKey) {
  // Expected is in list order. In the compressed case, four keys are 0 and one is 500. Each of 11
  // to 14 skips one equal key, so 13 and 11 reach another 0 (length 0), while 12 and 14 reach 500.
  struct TCase {
    const char* Name;
    std::vector<TPDFXRefEntry> Table;
    std::vector<Int64> Sections;
    std::vector<TListed> Expected;
  } cases[] = {
      {"a section position ends the object before it",
       {InUse(1, 100), InUse(2, 300)},
       {200},
       {{1, 0, 100, 100}, {2, 0, 300, 600}}},
      {"two at one offset: the smaller number first, both to the key after the pair",
       {InUse(7, 100), InUse(5, 100), InUse(9, 400)},
       {},
       {{5, 0, 100, 300}, {7, 0, 100, 300}, {9, 0, 400, 500}}},
      {"three at one offset: the sort and one exchange pass order them, the first gets length 0",
       {InUse(1, 100), InUse(2, 100), InUse(3, 100), InUse(4, 400)},
       {},
       {{2, 0, 100, 0}, {1, 0, 100, 300}, {3, 0, 100, 300}, {4, 0, 400, 500}}},
      {"compressed objects: all but the last two get length 0",
       {Compressed(11, 20, 0), Compressed(12, 20, 1), Compressed(13, 20, 2), Compressed(14, 20, 3), InUse(20, 500)},
       {},
       {{13, 0, 0, 0}, {11, 0, 0, 0}, {12, 0, 0, 500}, {14, 0, 0, 500}, {20, 0, 500, 400}}},
      {"offsets past 31 bits and negative ones key as zero",
       {InUse(1, Int64{1} << 31), InUse(2, -5), InUse(3, 50)},
       {},
       {{1, 0, INT32_MIN, INT32_MIN}, {2, 0, -5, 55}, {3, 0, 50, 850}}},
      {"a negative generation gets no object; object -1 does",
       {InUse(1, 100, -1), InUse(-1, 200)},
       {},
       {{-1, 0, 200, 700}}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The library and the step-by-step reference must both give the expected list.
    EXPECT_EQ(BuildList(c.Table, c.Sections, 900), c.Expected);
    EXPECT_EQ(ReferenceList(c.Table, c.Sections, 900), c.Expected);
  }
}

// Random tables are checked against the reference, so that ties, wrapping and the skip rule are
// tested in combination.
TEST(ObjectList, NumericKeysGiveTheStringListsOrder) {
  std::mt19937 random(20261215);
  // Repeated values force equal keys; -3, 2^31 + 5 and 2^32 + 40 cover negative and truncated low
  // parts.
  const Int64 positions[] = {0, 0, 0, 9, 17, 17, 17, 100, 100, 2500, -3, (Int64{1} << 31) + 5, 4294967296 + 40};
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<TPDFXRefEntry> table;
    const int n = static_cast<int>(random() % 60);
    for (int i = 0; i < n; ++i) {
      // Numbers range from -1 to 23, and about one entry in nine gets generation -1.
      TPDFXRefEntry e = InUse(static_cast<Integer>(random() % 25) - 1, positions[random() % std::size(positions)],
                              random() % 9 == 0 ? -1 : 0);
      e.InUse = random() % 8 != 0;
      // Only entries at offset 0 are marked compressed, as Compressed() makes them.
      e.Compact = e.ObjPos == 0 && random() % 2 == 0;
      table.push_back(e);
    }
    std::vector<Int64> sections;
    // Zero to three section positions, drawn from the same values so that they tie with entries
    // too.
    for (int i = static_cast<int>(random() % 4); i > 0; --i) sections.push_back(positions[random() % std::size(positions)]);
    SCOPED_TRACE(trial);
    ASSERT_EQ(BuildList(table, sections, 3000), ReferenceList(table, sections, 3000));
  }
}

// ---------------------------------------------------------------------------
// The index

// The index by the literal steps, without the shortcut for ordered input.
void ReferenceIndex(std::vector<Integer>& Numbers, std::vector<Integer>& Keys) {
  const Integer n = static_cast<Integer>(Numbers.size());
  Keys.resize(Numbers.size());
  for (Integer k = 0; k < n; ++k) Keys[k] = k;
  // Gaps start at n/2 and shrink to round(gap / 2.2) until they reach 0: for n = 80 they are 40,
  // 18, 8, 4, 2 and 1; for n = 6 they are 3 and 1.
  for (Integer gap = n / 2; gap > 0; gap = static_cast<Integer>(std::nearbyint(gap / 2.2))) {
    for (Integer i = gap; i < n; ++i) {
      const Integer v = Numbers[i], key = Keys[i];
      Integer j = i;
      // The strict < stops a move at an equal number, so equal numbers keep their order within one
      // gap pass, though an earlier gap may already have swapped them.
      while (j >= gap && v < Numbers[j - gap]) {
        Numbers[j] = Numbers[j - gap];
        Keys[j] = Keys[j - gap];
        j -= gap;
      }
      Numbers[j] = v;
      Keys[j] = key;
    }
  }
}

TEST(ObjectIndex, ShellSortStepForStep) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    // Up to 79 entries. Every third trial draws from only six values to force duplicates, and some
    // trials pre-sort the numbers to reach the ordered-input shortcut.
    const int n = static_cast<int>(random() % 80);
    std::vector<Integer> numbers;
    for (int i = 0; i < n; ++i) numbers.push_back(static_cast<Integer>(random() % (trial % 3 == 0 ? 6 : 40)));
    if (trial % 4 == 1) std::sort(numbers.begin(), numbers.end());
    std::vector<TPDFXRefEntry> table;
    // Offsets grow with i, so the list order equals the table order and numbers is exactly the
    // list's sequence of object numbers.
    for (int i = 0; i < n; ++i) table.push_back(InUse(numbers[i], 10 * (i + 1)));
    TTestDocument doc;
    doc.FSource.assign(2000, ' ');
    doc.XRefTable = table;
    doc.BuildObjectList();
    std::vector<Integer> keys;
    ReferenceIndex(numbers, keys);
    SCOPED_TRACE(trial);
    // Both the sorted numbers and the key positions must match step for step.
    ASSERT_EQ(doc.FIndObjIndex, numbers);
    ASSERT_EQ(doc.FIndObjKey, keys);
  }
}

// FindObj matches on the object number alone: generation 0 or 7 finds object 4 of generation 3,
// and numbers absent from the table, below it or above it, find nothing.
TEST(ObjectIndex, FindObjIgnoresTheGeneration) {
  TTestDocument doc;
  doc.FSource.assign(100, ' ');
  doc.XRefTable = {InUse(4, 10, 3), InUse(2, 20), InUse(9, 30)};
  doc.BuildObjectList();
  ASSERT_NE(doc.FindObj(4, 0), nullptr);
  EXPECT_EQ(doc.FindObj(4, 0)->GenNum(), 3);
  EXPECT_EQ(doc.FindObj(4, 7), doc.FindObj(4, 3));
  EXPECT_EQ(doc.FindObj(3, 0), nullptr);
  EXPECT_EQ(doc.FindObj(10, 0), nullptr);
  EXPECT_EQ(doc.FindObj(-1, 0), nullptr);
}

// The highest number is 41, so the new object gets 42 with generation 0, and MaxObjNum and /Size
// become 43; the dictionary is marked indirect under that number.
TEST(ObjectIndex, AddIndObjNumbersAfterTheHighest) {
  TTestDocument doc;
  doc.FSource.assign(100, ' ');
  doc.XRefTable = {InUse(41, 10), InUse(7, 20)};
  doc.BuildObjectList();
  TPDFDictionary* dict = doc.Structure()->NewDictionary();
  TPDFIndObj* added = doc.AddIndObj(dict, true);
  EXPECT_EQ(added->ObjNum(), 42);
  EXPECT_EQ(added->GenNum(), 0);
  EXPECT_EQ(doc.MaxObjNum(), 43);
  EXPECT_EQ(doc.Trailer()->IntValue("Size", 0), 43);
  EXPECT_TRUE(dict->IsIndirect());
  EXPECT_EQ(dict->IndObjNum(), 42);
  EXPECT_EQ(doc.FindObj(42, 0), added);
  EXPECT_EQ(added->Obj(), dict);
  // The appended index is the one a full rebuild gives.
  const std::vector<Integer> index = doc.FIndObjIndex, keys = doc.FIndObjKey;
  // A rebuild from the list must reproduce the index that AddIndObj extended, which shows that the
  // append kept it sorted.
  doc.BuildObjectIndex();
  EXPECT_EQ(doc.FIndObjIndex, index);
  EXPECT_EQ(doc.FIndObjKey, keys);
}

TEST(ObjectIndex, TheNumberAfterTheLastOneWraps) {
  TTestDocument doc;
  doc.FSource.assign(100, ' ');
  doc.XRefTable = {InUse(7, 5), InUse(INT32_MAX, 10)};
  doc.BuildObjectList();
  // The highest number stays 2147483647, so every new object gets the one
  // after it, and /Size and MaxObjNum the one after that.
  TPDFDictionary* first = doc.Structure()->NewDictionary();
  TPDFDictionary* second = doc.Structure()->NewDictionary();
  TPDFIndObj* a = doc.AddIndObj(first, true);
  TPDFIndObj* b = doc.AddIndObj(second, true);
  for (TPDFIndObj* o : {a, b}) {
    EXPECT_EQ(o->ObjNum(), INT32_MIN);
    EXPECT_EQ(o->GenNum(), 0);
  }
  EXPECT_EQ(first->IndObjNum(), INT32_MIN);
  EXPECT_EQ(b->Obj(), second);
  // Both additions are listed even though they share a number, giving four objects.
  EXPECT_EQ(doc.ObjCount(), 4);
  EXPECT_EQ(doc.MaxObjNum(), INT32_MIN + 1);
  EXPECT_EQ(doc.Trailer()->IntValue("Size", 0), INT32_MIN + 1);
  EXPECT_EQ(doc.FindObj(INT32_MAX, 0)->Position(), 10);
  EXPECT_EQ(doc.FindObj(7, 0)->Position(), 5);
  // List order is the two table entries and then the two additions; the index must equal a full
  // Shell sort of it.
  std::vector<Integer> numbers = {7, INT32_MAX, INT32_MIN, INT32_MIN}, keys;
  ReferenceIndex(numbers, keys);
  EXPECT_EQ(doc.FIndObjIndex, numbers);
  EXPECT_EQ(doc.FIndObjKey, keys);
}

// With a duplicate 3 in the index, the appended object numbered 10 goes through a fresh sort, and
// the result must equal a full Shell sort of the list order.
TEST(ObjectIndex, AddIndObjOnDuplicatesSortsAgain) {
  TTestDocument doc;
  doc.FSource.assign(200, ' ');
  doc.XRefTable = {InUse(3, 10), InUse(3, 20), InUse(7, 30), InUse(1, 40), InUse(8, 50), InUse(9, 60)};
  doc.BuildObjectList();
  doc.AddIndObj(doc.Structure()->NewNull(), true);
  std::vector<Integer> numbers = {3, 3, 7, 1, 8, 9, 10}, keys;
  ReferenceIndex(numbers, keys);
  EXPECT_EQ(doc.FIndObjIndex, numbers);
  EXPECT_EQ(doc.FIndObjKey, keys);
}

}  // namespace
}  // namespace quorvane
