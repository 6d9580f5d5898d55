// Indirect objects: headers near their recorded offsets, objects parsed in
// place, stream data, objects in object streams, and bounds on hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocumentScan.h"
#include "objects/ExtraStrings.h"
#include "tests/DocumentTestSupport.h"
#include "tests/PdfBuilder.h"

namespace quorvane {
namespace {

using testing::Compact;
using testing::ObjText;
using testing::TPdfBuilder;
using testing::TTestDocument;
using Row = TPdfBuilder::TXRefRow;

const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kPages = "<< /Type /Pages /Kids [] /Count 0 >>";

// A file whose object 12 is written as Text after Gap, and whose table
// records it at its true offset plus Delta.
std::string WithObject12(const std::string& Gap, const std::string& Text, Int64 Delta) {
  TPdfBuilder b;
  b.Object(1, kCatalog);
  b.Object(2, kPages);
  b.Raw(Gap);
  b.Mark(12, b.Here() + Delta);
  b.Raw(Text);
  return b.Finish("/Root 1 0 R");
}

struct TRead {
  std::string Text;
  bool DecodeError;
};

TRead Read12(const std::string& Image) {
  TTestDocument doc;
  EXPECT_TRUE(doc.Import(Image));
  TPDFIndObj* o = doc.FindObj(12, 0);
  if (!o) return {"missing", false};
  TPDFObject* obj = o->Obj();
  return {obj ? Compact(obj->Output()) : "nil", o->DecodeError()};
}

TEST(IndObjHeader, NearbyStarts) {
  const std::string header = "12 0 obj\n(twelve)\nendobj\n";
  struct TCase {
    const char* Name;
    std::string Gap;
    Int64 Delta;
    bool Found;
  } cases[] = {
      {"at the line end before it", "", 0, true},
      {"into the number", "", 1, true},
      {"past the number", "", 3, true},
      {"seven bytes on", "", 7, true},
      {"eight bytes on", "", 8, false},
      {"one byte before", "", -1, true},
      {"far before, no digit in between", std::string(300, ' '), -250, true},
      {"far before, a digit in between", std::string(100, ' ') + "7" + std::string(100, ' '), -150, false},
      {"a digit just before, a nearby start after it", "5 ", -4, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRead r = Read12(WithObject12(c.Gap, header, c.Delta));
    EXPECT_EQ(r.Text, c.Found ? "(twelve)" : "null");
    EXPECT_EQ(r.DecodeError, !c.Found);
  }
}

TEST(IndObjHeader, KeywordForms) {
  struct TCase {
    std::string Text;
    std::string Expected;
  } cases[] = {
      {"12 0 obj<< /A 1 >>\nendobj\n", "<< /A 1 >>"},
      {"12 0 obj[1 2]\nendobj\n", "[ 1 2 ]"},
      {"12 0 obj(s)\nendobj\n", "(s)"},
      {"12 0 obj/Name\nendobj\n", "/Name"},
      {"12 0 obj\t\r\n  (s)\nendobj\n", "(s)"},
      {"12\r0\robj 7\nendobj\n", "7"},
      {"12 0 objx (s)\nendobj\n", "null"},
      {"12 0 obj<3F> (s)\nendobj\n", "null"},
      {"12 0 ob (s)\nendobj\n", "null"},
      {"12 1 obj (wrong generation)\nendobj\n", "null"},
      {"13 0 obj (another number)\nendobj\n", "null"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TRead r = Read12(WithObject12("", c.Text, 0));
    EXPECT_EQ(r.Text, c.Expected);
    EXPECT_EQ(r.DecodeError, c.Expected == "null");
  }
}

TEST(IndObjHeader, OffsetsOutsideTheDataModel) {
  for (Int64 offset : {Int64{0}, (Int64{1} << 31) + 20}) {
    SCOPED_TRACE(offset);
    TPdfBuilder b;
    b.Object(1, kCatalog);
    b.Object(2, kPages);
    b.Object(12, "(twelve)");
    const TRead r = Read12(b.Finish("/Root 1 0 R", {{12, offset}}));
    EXPECT_EQ(r.Text, "null");
    EXPECT_TRUE(r.DecodeError);
  }
}

// ---------------------------------------------------------------------------
// Stream data

struct TStreamCase {
  const char* Name;
  std::string Object;       // object 12's text, header included
  std::string Data;         // expected data; "-" for the dictionary alone
  std::string Extra = "";   // more objects, e.g. a /Length object
};

TEST(IndObjStream, DataBetweenStreamAndEndstream) {
  const TStreamCase cases[] = {
      {"right /Length", "12 0 obj\n<< /Length 5 >>\nstream\nhello\nendstream\nendobj\n", "hello"},
      {"right /Length, CR LF and blanks before endstream",
       "12 0 obj\n<< /Length 5 >>\nstream\r\nhello\r\n   endstream\nendobj\n", "hello"},
      {"CR alone after the keyword", "12 0 obj\n<< /Length 5 >>\nstream\rhello\nendstream\nendobj\n", "hello"},
      {"blanks after the keyword", "12 0 obj\n<< /Length 5 >>\nstream  \nhello\nendstream\nendobj\n", "hello"},
      // Blanks are stepped over before the line end, so a blank before it stays.
      {"/Length too small", "12 0 obj\n<< /Length 2 >>\nstream\nhello world \r\nendstream\nendobj\n", "hello world "},
      {"/Length too small, blanks after the line end",
       "12 0 obj\n<< /Length 2 >>\nstream\nhello\r\n  endstream\nendobj\n", "hello"},
      {"/Length too large", "12 0 obj\n<< /Length 99 >>\nstream\nhello\n\nendstream\nendobj\n", "hello\n"},
      {"/Length rounds half to even", "12 0 obj\n<< /Length 4.5 >>\nstream\nhell\nendstream\nendobj\n", "hell"},
      {"/Length through a reference", "12 0 obj\n<< /Length 13 0 R >>\nstream\nhello\nendstream\nendobj\n",
       "hello", "13 0 obj\n5\nendobj\n"},
      {"/Length naming an unknown object", "12 0 obj\n<< /Length 99 0 R >>\nstream\nhello\nendstream\nendobj\n",
       "-"},
      {"/Length referring to its own object",
       "12 0 obj\n<< /Length 12 0 R >>\nstream\nhello\nendstream\nendobj\n", "-"},
      {"no /Length", "12 0 obj\n<< /A 1 >>\nstream\nhello\nendstream\nendobj\n", "-"},
      {"/Length a name", "12 0 obj\n<< /Length /Five >>\nstream\nhello\nendstream\nendobj\n", "-"},
      {"junk after the keyword", "12 0 obj\n<< /Length 5 >>\nstream x\nhello\nendstream\nendobj\n", "-"},
      {"no endstream and a wrong /Length", "12 0 obj\n<< /Length 50 >>\nstream\nhello\nendobj\n", "-"},
      {"endobj before a later object's stream",
       "12 0 obj\n<< /Length 5 >>\nendobj\n14 0 obj\n<< /Length 5 >>\nstream\nhello\nendstream\nendobj\n", "-"},
  };
  for (const TStreamCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfBuilder b;
    b.Object(1, kCatalog);
    b.Object(2, kPages);
    b.Mark(12, b.Here());
    b.Raw(c.Object);
    if (!c.Extra.empty()) {
      b.Mark(13, b.Here());
      b.Raw(c.Extra);
    }
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
    TPDFObject* obj = doc.FindObj(12, 0)->Obj();
    ASSERT_NE(obj, nullptr);
    if (c.Data == "-") {
      EXPECT_EQ(obj->SpyType, TPDFObject::kSpyDictionary);
      continue;
    }
    ASSERT_EQ(obj->SpyType, TPDFObject::kSpyStream);
    TPDFStream* stream = static_cast<TPDFStream*>(obj);
    EXPECT_EQ(stream->Stream(), c.Data);
    // /Length is now a direct number equal to the data length.
    TPDFObject* length = stream->Dictionary()->FindValueByKeyName("Length", false);
    ASSERT_NE(length, nullptr);
    ASSERT_EQ(length->SpyType, TPDFObject::kSpyNumeric);
    EXPECT_EQ(static_cast<TPDFNumeric*>(length)->AsInteger(), static_cast<Integer>(c.Data.size()));
    EXPECT_TRUE(obj->IsIndirect());
    EXPECT_EQ(obj->IndObjNum(), 12);
  }
}

TEST(IndObjStream, ModeThreeReadsNoStreamDataInPlace) {
  TPdfBuilder b;
  b.Object(1, kCatalog);
  b.Object(2, kPages);
  b.Stream(12, "", "hello");
  TTestDocument doc;
  doc.SetDecodeMode(3);
  ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
  EXPECT_EQ(ObjText(doc, 12), "<< /Length 5 >>");
}

// ---------------------------------------------------------------------------
// Object streams

// An object stream 20 holding Objects (number, text) with the index given,
// or the right one when Index is empty; rows for the cross-reference stream
// are added for each object.
struct TObjStm {
  std::string Index;
  std::string Data;
  std::string Entries;
};

TObjStm MakeObjStm(const std::vector<std::pair<int, std::string>>& Objects, const std::string& Index = "",
                   const std::string& ExtraEntries = "") {
  std::string index, body;
  for (const auto& [num, text] : Objects) {
    index += std::to_string(num) + " " + std::to_string(body.size()) + " ";
    body += text + " ";
  }
  if (!Index.empty()) index = Index;
  TObjStm s;
  s.Index = index;
  s.Data = index + body;
  s.Entries = "/Type /ObjStm /N " + std::to_string(Objects.size()) + " /First " + std::to_string(index.size()) + " " +
              ExtraEntries;
  return s;
}

// A file with a cross-reference stream: catalog and pages in place, object
// stream 20 in place with Entries and Data, and objects Compressed listed
// at their index in stream Holder.
std::string WithObjectStream(const std::string& Entries, const std::string& Data,
                             const std::vector<std::pair<int, int>>& Compressed, int Holder = 20,
                             const std::vector<std::pair<int, std::string>>& MoreInPlace = {}) {
  TPdfBuilder b;
  std::vector<Row> rows;
  rows.push_back({1, 1, b.Object(1, kCatalog), 0});
  rows.push_back({2, 1, b.Object(2, kPages), 0});
  rows.push_back({20, 1, b.Stream(20, Entries, Data), 0});
  for (const auto& [num, text] : MoreInPlace) rows.push_back({num, 1, b.Object(num, text), 0});
  int index = 0;
  for (const auto& [num, slot] : Compressed) {
    rows.push_back({num, 2, Holder, slot});
    ++index;
  }
  return b.FinishXRefStream(99, rows, "/Root 1 0 R");
}

TEST(ObjectStreams, ObjectsAreCutFromTheDecodedStream) {
  const TObjStm s = MakeObjStm({{10, "<< /A 1 >>"}, {11, "(eleven)"}, {12, "[1 2 3]"}});
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(WithObjectStream(s.Entries, s.Data, {{10, 0}, {11, 1}, {12, 2}})));
  EXPECT_EQ(ObjText(doc, 11), "(eleven)");
  EXPECT_EQ(doc.FObjectStreams.size(), 1u);
  EXPECT_EQ(ObjText(doc, 10), "<< /A 1 >>");
  EXPECT_EQ(ObjText(doc, 12), "[ 1 2 3 ]");
  // The second and third reads used the cached data and index.
  EXPECT_EQ(doc.FObjectStreams.size(), 1u);
  TPDFIndObj* o = doc.FindObj(11, 0);
  EXPECT_TRUE(o->Compact());
  EXPECT_TRUE(o->Decrypted());
  EXPECT_FALSE(o->DecodeError());
  EXPECT_EQ(o->Obj()->IndObjNum(), 11);
  // The text the object has for the kit's writer.
  EXPECT_EQ(o->Source(), "11 0 obj\r(eleven) ");
  EXPECT_EQ(doc.GetObjectSource(doc.FindObj(12, 0)), "12 0 obj\r[1 2 3] ");
}

TEST(ObjectStreams, FlateCompressedObjectStream) {
  const TObjStm s = MakeObjStm({{10, "(ten)"}, {11, "(eleven)"}});
  TPDFStructure scratch;
  TPDFStream* packed = scratch.NewStream(s.Data, true);  // deflated, with /Filter /FlateDecode
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(WithObjectStream(s.Entries + " /Filter /FlateDecode", packed->Stream(), {{10, 0}, {11, 1}})));
  EXPECT_EQ(ObjText(doc, 10), "(ten)");
  EXPECT_EQ(ObjText(doc, 11), "(eleven)");
}

TEST(ObjectStreams, IndexProblemsGiveANullWithoutDecodeError) {
  const std::vector<std::pair<int, std::string>> objects = {{10, "(ten)"}, {11, "(eleven)"}};
  struct TCase {
    const char* Name;
    std::string Index;   // replaces the right index when not empty
    std::string Extra;   // entries after /N and /First (a later key wins)
    std::string Ten, Eleven;
  } cases[] = {
      {"the right index", "", "", "(ten)", "(eleven)"},
      {"another number at the index", "10 0 12 6 ", "", "(ten)", "null"},
      {"offsets running backwards", "10 6 11 0 ", "", "null", "(ten)"},
      // Object 10 then runs to the end of the data; the parser reads its first object.
      {"an offset past the data", "10 0 11 900 ", "", "(ten)", "null"},
      // Object 10 ends before it starts; object 11 starts at the data's first byte.
      {"a negative offset", "10 0 11 -40 ", "", "null", "10"},
      {"an index item that is not a number", "10 0 11 /x ", "", "(ten)", "null"},
      {"/N huge", "", "/N 2147483647", "null", "null"},
      {"/N negative", "", "/N -1", "null", "null"},
      {"/N too large for the index", "", "/N 3", "null", "null"},
      {"/First negative", "", "/First -5", "null", "null"},
      {"/First past the data", "", "/First 5000", "null", "null"},
      {"/N above the bound", "", "/N " + std::to_string(kMaxObjectStreamObjects + 1), "null", "null"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TObjStm s = MakeObjStm(objects, c.Index, c.Extra);
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(WithObjectStream(s.Entries, s.Data, {{10, 0}, {11, 1}})));
    EXPECT_EQ(ObjText(doc, 10), c.Ten);
    EXPECT_EQ(ObjText(doc, 11), c.Eleven);
    EXPECT_FALSE(doc.FindObj(10, 0)->DecodeError());
    EXPECT_FALSE(doc.FindObj(11, 0)->DecodeError());
  }
}

TEST(ObjectStreams, MissingOrWrongHolder) {
  const TObjStm s = MakeObjStm({{10, "(ten)"}});
  struct TCase {
    const char* Name;
    std::string Entries;
    int Holder;
  } cases[] = {
      {"holder missing", s.Entries, 77},
      {"holder not an object stream", "/Type /XObject /N 1 /First 5", 20},
      {"holder is a dictionary", "", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(WithObjectStream(c.Entries, s.Data, {{10, 0}}, c.Holder)));
    EXPECT_EQ(ObjText(doc, 10), "null");
    EXPECT_FALSE(doc.FindObj(10, 0)->DecodeError());
    EXPECT_EQ(doc.GetObjectSource(doc.FindObj(10, 0)), "10 0 obj\rnull\rendobj");
  }
}

// Object streams that hold themselves or each other end by themselves: an
// object being read counts as read.
TEST(ObjectStreams, StreamsHoldingThemselvesOrEachOther) {
  TPdfBuilder b;
  std::vector<Row> rows;
  rows.push_back({1, 1, b.Object(1, kCatalog), 0});
  rows.push_back({2, 1, b.Object(2, kPages), 0});
  rows.push_back({10, 2, 20, 0});  // in 20
  rows.push_back({20, 2, 20, 1});  // 20 in itself
  rows.push_back({11, 2, 30, 0});  // in 30
  rows.push_back({30, 2, 31, 0});  // 30 in 31
  rows.push_back({31, 2, 30, 1});  // 31 in 30
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.FinishXRefStream(99, rows, "/Root 1 0 R")));
  for (int n : {10, 20, 11, 30, 31}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ObjText(doc, n), "null");
  }
}

TEST(ObjectStreams, AnObjectStreamInsideAnother) {
  const TObjStm inner = MakeObjStm({{10, "(ten)"}});
  // Stream 21 is held by stream 20; object 10 is held by stream 21.
  const std::string innerText = "<< " + inner.Entries + " /Length " + std::to_string(inner.Data.size()) +
                                " >>\nstream\n" + inner.Data + "\nendstream";
  const TObjStm outer = MakeObjStm({{21, innerText}});
  TPdfBuilder b;
  std::vector<Row> rows;
  rows.push_back({1, 1, b.Object(1, kCatalog), 0});
  rows.push_back({2, 1, b.Object(2, kPages), 0});
  rows.push_back({20, 1, b.Stream(20, outer.Entries, outer.Data), 0});
  rows.push_back({21, 2, 20, 0});
  rows.push_back({10, 2, 21, 0});
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.FinishXRefStream(99, rows, "/Root 1 0 R")));
  EXPECT_EQ(ObjText(doc, 10), "(ten)");
  EXPECT_EQ(doc.FObjectStreams.size(), 2u);
}

// ---------------------------------------------------------------------------
// Reads nested one inside another

// Streams 1..Count, each with its /Length in the next one: reading the first
// reads them all, one inside another.
std::string LengthChain(int Count) {
  TPdfBuilder b;
  b.Object(100, kCatalog);
  b.Object(101, kPages);
  for (int n = 1; n <= Count; ++n)
    b.Object(n, "<< /Length " + std::to_string(n + 1) + " 0 R >>\nstream\nxy\nendstream");
  return b.Finish("/Root 100 0 R");
}

TEST(NestedReads, AChainLongerThanTheBoundIsCut) {
  const int count = kMaxNestedObjectReads + 5;
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(LengthChain(count)));
  ASSERT_NE(doc.FindObj(1, 0)->Obj(), nullptr);
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(doc.FindObj(n, 0)->Decoded(), n <= kMaxNestedObjectReads);
  }
  // What was cut stays readable on its own.
  EXPECT_NE(doc.FindObj(kMaxNestedObjectReads + 1, 0)->Obj(), nullptr);
}

TEST(NestedReads, AChainAtTheBoundIsReadWhole) {
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(LengthChain(kMaxNestedObjectReads)));
  doc.FindObj(1, 0)->Obj();
  for (int n = 1; n <= kMaxNestedObjectReads; ++n) EXPECT_TRUE(doc.FindObj(n, 0)->Decoded());
}

TEST(NestedReads, LengthsReferringToEachOther) {
  TPdfBuilder b;
  b.Object(1, kCatalog);
  b.Object(2, kPages);
  b.Object(5, "<< /Length 6 0 R >>\nstream\nab\nendstream");
  b.Object(6, "<< /Length 5 0 R >>\nstream\ncd\nendstream");
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
  EXPECT_EQ(ObjText(doc, 5), "<< /Length 6 0 R >>");
  EXPECT_EQ(ObjText(doc, 6), "<< /Length 5 0 R >>");
}

// ---------------------------------------------------------------------------
// Hostile images stay linear: every object below points into one run that
// each header read would otherwise search again.

TEST(ImageScans, ManyObjectsIntoOneLongRun) {
  struct TCase {
    const char* Name;
    std::string Run;
  } cases[] = {
      {"blanks", std::string(1 << 20, ' ')},
      {"zeros", std::string(1 << 20, '0')},
      {"letters", std::string(1 << 20, 'a')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfBuilder b;
    b.Object(1, kCatalog);
    b.Object(2, kPages);
    const Int64 run = b.Here();
    b.Raw(c.Run + "\n");
    const int objects = 2000;
    std::string table = "xref\n0 3\n" + TPdfBuilder::Entry(0, 65535, 'f') + TPdfBuilder::Entry(b.Offset(1), 0, 'n') +
                        TPdfBuilder::Entry(b.Offset(2), 0, 'n') + "3 " + std::to_string(objects) + "\n";
    for (int i = 0; i < objects; ++i) table += TPdfBuilder::Entry(run + i * 7, 0, 'n');
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.FinishWith(table, "<< /Size " + std::to_string(objects + 3) + " /Root 1 0 R >>")));
    for (int n = 3; n < objects + 3; ++n) ASSERT_EQ(ObjText(doc, n), "null");
  }
}

TEST(ImageScans, RememberedRangesAnswerLaterSearches) {
  const std::string image = std::string(5000, ' ') + "stream" + std::string(5000, ' ');
  TImageScanner scanner(image);
  EXPECT_EQ(scanner.Find(TImageScanner::skStream, 0), 5000u);
  EXPECT_EQ(scanner.RememberedCount(), 1u);
  EXPECT_EQ(scanner.Find(TImageScanner::skStream, 100), 5000u);
  EXPECT_EQ(scanner.Find(TImageScanner::skStream, 4990), 5000u);
  EXPECT_EQ(scanner.Find(TImageScanner::skStream, 5001), TImageScanner::npos);
  EXPECT_EQ(scanner.Find(TImageScanner::skNonWhite, 3000), 5000u);
  EXPECT_EQ(scanner.Find(TImageScanner::skNonWhite, 5006), TImageScanner::npos);
  EXPECT_EQ(scanner.Find(TImageScanner::skDigit, 0), TImageScanner::npos);
  // A search that starts before a remembered range and runs into it takes
  // that range's answer.
  EXPECT_EQ(scanner.Find(TImageScanner::skStream, 50), 5000u);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// ---------------------------------------------------------------------------
// The older reading from the object's text (modes 0 and 1), and re-serialising

TEST(IndObjText, ModesZeroAndOneReadTheObjectsText) {
  struct TCase {
    const char* Name;
    std::string Object;
    Int64 Delta;
    std::string Expected;
  } cases[] = {
      {"a dictionary", "12 0 obj\n<< /A 1 >>\nendobj\n", 0, "<< /A 1 >>"},
      {"a stream with its /Length", "12 0 obj\n<< /Length 5 >>\nstream\nhello\nendstream\nendobj\n", 0,
       "<< /Length 5 >> stream hello endstream"},
      // The data grows by the distance from where /Length ends to the first
      // "endstream", the line end before it included.
      {"a stream whose /Length is short", "12 0 obj\n<< /Length 3 >>\nstream\nhello\nendstream\nendobj\n", 0,
       "<< /Length 6 >> stream hello endstream"},
      {"an offset at the line end before it", "12 0 obj\n(twelve)\nendobj\n", -1, "(twelve)"},
      // An offset one byte too far cuts the first digit: the text is read
      // again from one byte earlier.
      {"an offset one byte too far", "12 0 obj\n(twelve)\nendobj\n", 1, "(twelve)"},
      {"an offset two bytes too far", "12 0 obj\n(twelve)\nendobj\n", 2, "null"},
  };
  for (int mode : {0, 1}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " mode " + std::to_string(mode));
      TPdfBuilder b;
      b.Object(1, kCatalog);
      b.Object(2, kPages);
      b.Mark(12, b.Here() + c.Delta);
      b.Raw(c.Object);
      b.Object(13, "(after)");
      TTestDocument doc;
      doc.SetDecodeMode(mode);
      ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
      EXPECT_EQ(ObjText(doc, 12), c.Expected);
    }
  }
}

TEST(IndObjText, RecodeReadsTheNewText) {
  TPdfBuilder b;
  b.Object(1, kCatalog);
  b.Object(2, kPages);
  b.Object(12, "<< /A [1 2] /B (text) >>");
  b.Stream(13, "/K 5", "data");
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
  for (int n : {12, 13}) {
    SCOPED_TRACE(n);
    TPDFIndObj* o = doc.FindObj(n, 0);
    const std::string before = ObjText(doc, n);
    EXPECT_EQ(Compact(o->Output()), std::to_string(n) + " 0 obj " + before + " endobj");
    o->Recode();
    EXPECT_TRUE(o->Recoded());
    EXPECT_FALSE(o->Decoded());
    EXPECT_EQ(Compact(o->Source()), std::to_string(n) + " 0 obj " + before + " endobj");
    EXPECT_EQ(ObjText(doc, n), before);
    EXPECT_FALSE(o->DecodeError());
  }
}

}  // namespace
}  // namespace quorvane
