// The read budget of a load: what a document keeps past it, at the bound of
// each of its charges (cross-reference entries, copied stream data, object
// stream indexes, blank pages, content streams) and the Info value bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "document/DocumentScan.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "tests/DeflatedZeros.h"
#include "tests/DocumentTestSupport.h"
#include "tests/PdfBuilder.h"

namespace quorvane {
namespace {

using testing::TPdfBuilder;
using testing::TTestDocument;

// Objects 1 to 5, small dictionaries, in a classic table.
std::string FiveObjects(bool DamagedTable) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  for (int n = 3; n <= 5; ++n) b.Object(n, "<< /N " + std::to_string(n) + " >>");
  std::string file = b.Finish("/Root 1 0 R");
  if (DamagedTable) file.replace(file.rfind("xref"), 4, "junk");
  return file;
}

TEST(ReadBudget, EntriesPastItAreNotKept) {
  // The table is read in order; an entry is kept while something is left.
  // The reader reports kXRefEntriesPerKept entries for each the budget can
  // keep: with nothing left it fails at once, and the repair scan keeps
  // nothing either.
  const struct {
    bool Damaged;
    int64_t Objects;
    Integer Kept;
    bool Repaired;
  } cases[] = {
      {false, 3 * kXRefEntryCharge, 3, false},
      {false, 2 * kXRefEntryCharge + 1, 3, false},
      {false, 0, 0, true},
      // The repair scan keeps the headers the budget holds whole, in file order.
      {true, 3 * kXRefEntryCharge, 3, true},
      {true, 3 * kXRefEntryCharge - 1, 2, true},
  };
  for (const auto& c : cases) {
    TTestDocument doc;
    doc.FBudget.Objects = c.Objects;
    doc.Import(FiveObjects(c.Damaged));
    EXPECT_EQ(doc.Repaired(), c.Repaired) << c.Objects;
    EXPECT_EQ(doc.ObjCount(), c.Kept) << c.Objects;
    for (Integer n = 1; n <= 5; ++n) EXPECT_EQ(doc.FindObj(n, 0) != nullptr, n <= c.Kept) << c.Objects << " " << n;
  }
}

TEST(ReadBudget, TheReaderStopsAtFourEntriesForEachItCanKeep) {
  // A table of five entries (and the free one of object 0) with room for one
  // kept: four are reported, the section fails there and the repair scan
  // takes over, with nothing left: the entry the read kept was charged.
  TTestDocument doc;
  doc.FBudget.Objects = kXRefEntryCharge;
  doc.Import(FiveObjects(false));
  EXPECT_TRUE(doc.Repaired());
  EXPECT_EQ(doc.ObjCount(), 0);
  // With room for two, eight may be reported: the table is read whole.
  TTestDocument two;
  two.FBudget.Objects = 2 * kXRefEntryCharge;
  two.Import(FiveObjects(false));
  EXPECT_FALSE(two.Repaired());
  EXPECT_EQ(two.ObjCount(), 2);
}

// What reading object Num costs the Objects account of a document with an
// unbounded budget.
int64_t CostOfReading(const std::string& File, Integer Num) {
  TTestDocument doc;
  doc.Import(File);
  const int64_t before = doc.FBudget.Objects;
  doc.FindObj(Num, 0)->Obj();
  return before - doc.FBudget.Objects;
}

TEST(ReadBudget, HeadersLookedForAroundTheirOffsetAreCharged) {
  // Object 3 recorded at its offset costs its parse only; 3 bytes after it,
  // the starts from 6 bytes before the recorded offset are tried up to the
  // header's: the three in the digits before the header read other numbers,
  // the fourth skips the line end. Far off, all twelve are tried, and a null
  // object stands for the object.
  auto file = [](Int64 Shift, Int64& At) {
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog >>");
    b.Raw("123456789012\n");
    At = b.Object(3, "<< /A 1 >>");
    b.Raw(std::string(40, ' '));
    return b.Finish("/Root 1 0 R", {{3, At + Shift}});
  };
  Int64 at = 0;
  const int64_t parse = CostOfReading(file(0, at), 3);
  const int64_t start = 2 * static_cast<int64_t>(TImageScanner::kShortScan);
  EXPECT_EQ(CostOfReading(file(3, at), 3), parse + 4 * start);
  EXPECT_EQ(CostOfReading(file(30, at), 3), 12 * start + kObjectCharge);
}

TEST(ReadBudget, StreamDataPastItIsCut) {
  const std::string data(100, 'd');
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog >>");
  b.Stream(2, "/Kind /Test", data);
  const std::string file = b.Finish("/Root 1 0 R");
  // The dictionary is parsed, the data copied, then the stream is made: its
  // dictionary, the /Length its data set, and the /Length of the reader.
  const int64_t parse = CostOfReading(file, 2) - 100 - 4 * kObjectCharge;
  for (int64_t left : {40, 100, 1}) {
    TTestDocument doc;
    doc.Import(file);
    doc.FBudget.Objects = parse + left;
    const auto* stream = dynamic_cast<TPDFStream*>(doc.FindObj(2, 0)->Obj());
    ASSERT_NE(stream, nullptr) << left;
    EXPECT_EQ(stream->Stream(), data.substr(0, static_cast<size_t>(left)));
    EXPECT_EQ(stream->Dictionary()->IntValue("Length", -1), left);
  }
}

TEST(ReadBudget, AnObjectStreamIndexPastItIsNotRead) {
  // 1000 objects in one stream: its index has 2000 numbers, 16,000 bytes of
  // budget. Object 10 is the first.
  std::string index, body;
  for (int n = 0; n < 1000; ++n) {
    index += std::to_string(10 + n) + " " + std::to_string(body.size()) + " ";
    body += "<< /N " + std::to_string(n) + " >>\n";
  }
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog >>");
  b.Stream(2, "/Type /ObjStm /N 1000 /First " + std::to_string(index.size()) + " /Filter /FlateDecode",
           DeflateString(index + body));
  const std::string file = b.FinishXRefStream(
      3, {{1, 1, b.Offset(1), 0}, {2, 1, b.Offset(2), 0}, {10, 2, 2, 0}}, "/Root 1 0 R");
  // Without the index's charge, the budget runs out while the index is read.
  const int64_t whole = CostOfReading(file, 10);
  for (const auto& [budget, expected] : {std::pair<int64_t, std::string>{whole, "<< /N 0 >>"},
                                         {whole - 2000 * 8, "null"}}) {
    TTestDocument doc;
    doc.Import(file);
    doc.FBudget.Objects = budget;
    EXPECT_EQ(testing::ObjText(doc, 10), expected) << budget;
  }
}

TEST(ReadBudget, ALoadGetsTheBudgetOfItsSizeAndReadsWhatItPaysFor) {
  // A title array of a million numbers in a 2 MB file: the load itself
  // leaves most of 8 MiB + 12 x 2 MB, and reading the Info dictionary then
  // makes objects while anything is left: the dictionary, its key, the
  // array and as many numbers as the rest pays for.
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  std::string numbers;
  for (int i = 0; i < 1000000; ++i) numbers += "0 ";
  b.Object(3, "<< /Title [" + numbers + "] >>");
  const std::string file = b.Finish("/Root 1 0 R /Info 3 0 R");
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  const int64_t full = ReadBudgetFor(static_cast<int64_t>(file.size())).Objects;
  EXPECT_EQ(full, kObjectBudgetBase + kObjectBudgetPerByte * static_cast<int64_t>(file.size()));
  const int64_t left = doc.Budget().Objects;
  EXPECT_GT(left, full - 4096);
  const auto* info = dynamic_cast<TPDFDictionary*>(doc.FindObj(3, 0)->Obj());
  ASSERT_NE(info, nullptr);
  const auto* title = dynamic_cast<TPDFArray*>(info->FindValueByKeyName("Title", false));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Count(), (left + kObjectCharge - 1) / kObjectCharge - 3);
  EXPECT_LT(title->Count(), 1000000);
  EXPECT_EQ(doc.GetInfo("Title"), u"");
}

TEST(ReadBudget, ReadingEveryObjectEndsWithIt) {
  // A page-tree root of another type makes the load read every object in
  // search of one of type /Pages; past the budget nothing is read, so the
  // search ends there.
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Other /Kids [] /Count 0 >>");
  for (int n = 3; n < 1000; ++n) b.Object(n, "<< /A 1 /B [2 3] >>");
  const std::string file = b.Finish("/Root 1 0 R");
  auto decoded = [](TTestDocument& Doc) {
    int count = 0;
    for (Integer n = 3; n < 1000; ++n) count += Doc.FindObj(n, 0)->Decoded();
    return count;
  };
  TTestDocument whole;
  whole.FSource = file;
  ASSERT_EQ(whole.ParseSource(u""), lrOkay);
  EXPECT_EQ(decoded(whole), 997);
  const int64_t cost = TPDFReadBudget::kUnbounded - whole.FBudget.Objects;
  TTestDocument half;
  half.FSource = file;
  half.FBudget.Objects = cost / 2;
  ASSERT_EQ(half.ParseSource(u""), lrOkay);
  EXPECT_GT(decoded(half), 997 / 4);
  EXPECT_LT(decoded(half), 997 * 3 / 4);
  EXPECT_FALSE(half.FindObj(999, 0)->Decoded());
}

// A structure whose references resolve to objects parsed beforehand, and
// whose new indirect objects are numbered from 100: a page tree over it
// charges only the objects the tree makes.
class PageTreeBudget : public ::testing::Test {
protected:
  PageTreeBudget() {
    S.SetOnIndObjLookup([this](TObject*, Integer ObjNum, Integer, TPDFObject*& Obj) {
      auto it = Objects.find(ObjNum);
      if (it != Objects.end()) Obj = it->second;
    });
    S.SetOnNewIndObj([this](TObject*, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj) {
      ObjNum = Next++;
      GenNum = 0;
      Obj->Own(ObjNum, 0);
      Objects[ObjNum] = Obj;
    });
    // Registered first, so that the drawing layer's /LC value is found.
    S.NewName("vUVI");
  }
  TPDFDictionary* Define(Integer ObjNum, const std::string& Text) {
    TPDFObject* obj = S.Decode(Text);
    obj->Own(ObjNum, 0);
    Objects[ObjNum] = obj;
    return dynamic_cast<TPDFDictionary*>(obj);
  }
  std::string KidsOf(TPDFDictionary* Pages) { return Pages->FindValueByKeyName("Kids", false)->Output(); }

  TPDFStructure S;
  TPDFReadBudget Budget;
  std::map<Integer, TPDFObject*> Objects;
  Integer Next = 100;
};

TEST_F(PageTreeBudget, BlankPagesEndWithIt) {
  // Two kids refer to nothing: the first gets a blank page while anything is
  // left, the second only if something is left after it.
  for (const auto& [left, kids] : {std::pair<int64_t, std::string>{1, "[ 100 0 R 9 0 R 5 0 R ]"},
                                   {0, "[ 9 0 R 9 0 R 5 0 R ]"}}) {
    TPDFDictionary* pages = Define(2, "<< /Type /Pages /Count 1 /Kids [9 0 R 9 0 R 5 0 R] >>");
    Define(5, "<< /Type /Page /Contents [] >>");
    Next = 100;
    Budget.Objects = left;
    S.SetBudget(&Budget);
    TPDFPageTree tree(pages, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tree.ThisPage(), Objects[5]) << left;
    EXPECT_EQ(testing::Compact(KidsOf(pages)), kids) << left;
    S.SetBudget(nullptr);
  }
}

TEST_F(PageTreeBudget, ContentItemsPastItGetNoStream) {
  // The new drawing layer (its stream, dictionary, /Length, /LC key and
  // reference) comes first, then each item that is no stream gets an empty
  // one (four objects) while anything is left.
  const int64_t layer = 5 * kObjectCharge;
  struct Case {
    int64_t Left;
    std::string Contents;
    size_t Streams;
  } cases[] = {
      {layer + 1, "[ 101 0 R 2 3 6 0 R 100 0 R ]", 3},
      {layer, "[ 1 2 3 6 0 R 100 0 R ]", 2},
      {layer + 4 * kObjectCharge + 1, "[ 101 0 R 102 0 R 3 6 0 R 100 0 R ]", 4},
  };
  for (const Case& c : cases) {
    Objects.clear();
    Objects[6] = S.NewStream(AnsiString(), false);
    TPDFDictionary* page = Define(5, "<< /Type /Page /Contents [1 2 3 6 0 R] >>");
    TPDFDictionary* pages = Define(2, "<< /Type /Pages /Count 1 /Kids [5 0 R] >>");
    Next = 100;
    Budget.Objects = c.Left;
    S.SetBudget(&Budget);
    TPDFPageTree tree(pages, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(tree.ThisPage(), page);
    EXPECT_EQ(testing::Compact(page->FindValueByKeyName("Contents", false)->Output()), c.Contents) << c.Left;
    EXPECT_EQ(tree.PageContent().size(), c.Streams) << c.Left;
    EXPECT_EQ(tree.PageContent().back(), Objects[100]) << c.Left;
    S.SetBudget(nullptr);
  }
}

TEST(ReadBudget, ABombOfAFewHundredBytesEndsWithinIt) {
  // 256 MiB of zeros deflated twice is a few hundred bytes: as the page's
  // drawing layer (decoded at both set-ups of page 1) and as the Info
  // title. Each decoding takes half of what is left of the Decoded account.
  const std::string bomb = DeflateString(testing::DeflatedZeros(uint64_t{256} << 20));
  ASSERT_LT(bomb.size(), 1024u);
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Contents 4 0 R >>");
  b.Stream(4, "/LC /vUVI /Filter [/FlateDecode /FlateDecode]", bomb);
  b.Object(5, "<< /Title 6 0 R >>");
  b.Stream(6, "/Filter [/FlateDecode /FlateDecode]", bomb);
  const std::string file = b.Finish("/Root 1 0 R /Info 5 0 R");
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  const int64_t full = ReadBudgetFor(static_cast<int64_t>(file.size())).Decoded;
  // The second set-up's layer: half of what the first left; the first
  // filter's output (a quarter of a megabyte) counts as well.
  ASSERT_EQ(doc.PageTree()->PageContent().size(), 1u);
  const auto layer = static_cast<int64_t>(doc.PageTree()->Painter()->Source().size());
  EXPECT_GT(layer, full / 4 - (int64_t{1} << 20));
  EXPECT_LE(layer, full / 4);
  EXPECT_EQ(doc.GetInfo("Title").size(), kMaxInfoStreamSize);
  EXPECT_GT(doc.Budget().Decoded, 0);
  EXPECT_LT(doc.Budget().Decoded, full / 4);
}

// The catalog in object stream 100, which lies in object stream 101, and so
// on: Depth object streams, the outermost in the file.
std::string NestedObjectStreams(int Depth) {
  TPdfBuilder b;
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  std::vector<TPdfBuilder::TXRefRow> rows = {{2, 1, b.Offset(2), 0}, {1, 2, 100, 0}};
  std::string inner = "1 0 << /Type /Catalog /Pages 2 0 R >>";
  std::string entries = "/Type /ObjStm /N 1 /First 4";
  for (int d = 0; d < Depth; ++d) {
    const std::string data = DeflateString(inner);
    const std::string stream = "<< " + entries + " /Filter /FlateDecode /Length " + std::to_string(data.size()) +
                               " >>\nstream\n" + data + "\nendstream";
    if (d + 1 == Depth) {
      b.Object(100 + d, stream);
      rows.push_back({100 + d, 1, b.Offset(100 + d), 0});
      break;
    }
    const std::string index = std::to_string(100 + d) + " 0 ";
    inner = index + stream;
    entries = "/Type /ObjStm /N 1 /First " + std::to_string(index.size());
    rows.push_back({100 + d, 2, 101 + d, 0});
  }
  return b.FinishXRefStream(200, rows, "/Root 1 0 R");
}

TEST(ReadBudget, ObjectStreamsNestedDeeperThanReadsNestEndTheLoad) {
  // Reading the catalog reads every object stream around it, one inside
  // another: the catalog's read and one for each stream.
  for (const auto& [depth, result] : {std::pair<int, TQPLLoadResult>{kMaxNestedObjectReads - 1, lrOkay},
                                      {kMaxNestedObjectReads, lrError},
                                      {100, lrError}}) {
    TPDFDocument doc;
    EXPECT_EQ(doc.LoadFromString(NestedObjectStreams(depth), u""), result) << depth;
  }
}

TEST(InfoStreams, DecodeToTheBound) {
  // An Info value given as a stream, stored or deflated.
  const std::string big(kMaxInfoStreamSize + 1, 'A');
  struct Case {
    const char* Name;
    std::string Entries;
    std::string Data;
    size_t Length;
  } cases[] = {
      {"at the bound", "", big.substr(1), kMaxInfoStreamSize},
      {"one byte more", "", big, kMaxInfoStreamSize},
      {"deflated to a small part", "/Filter /FlateDecode", DeflateString(big + big + big), kMaxInfoStreamSize},
  };
  for (const Case& c : cases) {
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    b.Object(3, "<< /Title 4 0 R >>");
    b.Stream(4, c.Entries, c.Data);
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(b.Finish("/Root 1 0 R /Info 3 0 R"), u""), lrOkay) << c.Name;
    const WideString title = doc.GetInfo("Title");
    EXPECT_EQ(title.size(), c.Length) << c.Name;
    EXPECT_EQ(title.find_first_not_of(u'A'), WideString::npos) << c.Name;
  }
}

}  // namespace
}  // namespace quorvane
