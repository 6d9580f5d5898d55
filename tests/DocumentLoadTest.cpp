// A new document, its catalog and page-tree root, and the load: header and
// version, the retry after leading data, the outcomes of a load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ExtraStrings.h"
#include "tests/DocumentTestSupport.h"
#include "tests/PdfBuilder.h"

namespace quorvane {
namespace {

using testing::Compact;
using testing::ObjText;
using testing::TPdfBuilder;
using testing::TTestDocument;

// A fresh document has an empty version and trailer, no objects, decode mode 2, and a page tree
// with no Pages dictionary; SetVersion alone marks it changed.
TEST(Document, ANewDocumentIsEmpty) {
  TTestDocument doc;
  EXPECT_EQ(doc.Version(), "");
  EXPECT_EQ(Compact(doc.Trailer()->Output()), "<< >>");
  EXPECT_EQ(doc.ObjCount(), 0);
  EXPECT_EQ(doc.DecodeMode(), 2);
  ASSERT_NE(doc.PageTree(), nullptr);
  EXPECT_EQ(doc.PageTree()->PagesDict(), nullptr);
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_FALSE(doc.Changed());
  doc.SetVersion("1.7");
  EXPECT_TRUE(doc.Changed());
}

// Three trailers without a usable catalog: no /Root, /Root to the absent object 9, and /Root to
// object 3, which holds 42. Each time, RootDict adds an empty dictionary as object 4, one past the
// highest, and repoints /Root at it. The next call returns the same dictionary, and the file text
// is left untouched.
TEST(Document, RootDictAddsAMissingCatalogInMemory) {
  for (const char* trailer : {"", "/Root 9 0 R", "/Root 3 0 R"}) {
    SCOPED_TRACE(trailer);
    TPdfBuilder b;
    b.Object(3, "42");
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.Finish(trailer)));
    // A copy of the loaded text, compared at the end to show that nothing was written into it.
    const std::string image = doc.FSource;
    TPDFDictionary* root = doc.RootDict();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(root->IndObjNum(), 4);
    EXPECT_EQ(Compact(doc.Trailer()->FindValueByKeyName("Root", false)->Output()), "4 0 R");
    EXPECT_EQ(doc.RootDict(), root);
    EXPECT_EQ(doc.PagesDict(), nullptr);
    EXPECT_EQ(doc.FSource, image);
  }
}

// The catalog's /Pages names a /Page, so a /Pages dictionary is searched for instead; object 4 is
// written after object 5 and is the one expected.
TEST(Document, PagesOfAnotherTypeGiveTheLastPagesDictionaryInFileOrder) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 3 0 R >>");
  b.Object(3, "<< /Type /Page /Tag (page) >>");
  b.Object(5, "<< /Type /Pages /Tag (five) /Kids [] /Count 0 >>");
  b.Object(4, "<< /Type /Pages /Tag (four) /Kids [] /Count 0 >>");
  b.Object(2, "<< /Type /Font /Tag (font) >>");
  TTestDocument doc;
  ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
  ASSERT_NE(doc.PagesDict(), nullptr);
  EXPECT_EQ(doc.PagesDict()->StringValue("Tag"), "four");
  // Every object was read on the way.
  for (Integer i = 0; i < doc.ObjCount(); ++i) EXPECT_TRUE(doc.IndObjList()[i]->Decoded());
}

// A /Pages target without /Type, or with /Type as a string rather than a name, is taken as it is,
// and object 3 is never decoded because no search runs.
TEST(Document, PagesWithoutTypeOrOfTypePagesIsTaken) {
  for (const char* pages : {"<< /Kids [] /Count 0 >>", "<< /Type (Pages) /Kids [] >>"}) {
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, pages);
    b.Object(3, "<< /Type /Pages /Count 5 >>");
    TTestDocument doc;
    ASSERT_TRUE(doc.Import(b.Finish("/Root 1 0 R")));
    EXPECT_EQ(doc.PagesDict()->IndObjNum(), 2);
    EXPECT_FALSE(doc.FindObj(3, 0)->Decoded());
  }
}

// ---------------------------------------------------------------------------
// The load

std::string Minimal(const std::string& Header = "%PDF-1.4\n", const std::string& Catalog = "<< /Type /Catalog /Pages 2 0 R >>",
                    const std::string& Trailer = "/Root 1 0 R") {
  TPdfBuilder b(Header);
  b.Object(1, Catalog);
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  b.Object(3, "<< /Title (minimal) >>");
  return b.Finish(Trailer + " /Info 3 0 R");
}

std::string ReadData(const std::string& Name) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/" + Name, std::ios::binary);
  // A file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Page 1's content stream is one the page set-up decodes (its last stream
// carries /LC /vUVI), and its predictor parameters are invalid, which
// raises.
std::string PageOneRaises() {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  b.Object(3, "<< /Title (minimal) >>");
  b.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
  b.Stream(5, "/LC /vUVI /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors -1 >>", "x");
  return b.Finish("/Root 1 0 R /Info 3 0 R");
}

// Each case gives the load result, the version kept (empty where the header yields none), and
// whether the load ended for lack of a Pages dictionary; NoPagesDict defaults to false.
TEST(DocumentLoad, Outcomes) {
  struct TCase {
    const char* Name;
    std::string Image;
    TQPLLoadResult Result;
    std::string Version;
    bool NoPagesDict = false;
  } cases[] = {
      {"plain", Minimal(), lrOkay, "1.4"},
      {"a two-digit minor version", Minimal("%PDF-1.10\n"), lrOkay, "1.10"},
      {"a letter after the header", Minimal("%PDF-X\n"), lrOkay, ""},
      {"no header", Minimal("%XYZ-1.4\n"), lrError, ""},
      {"two dots in the version", Minimal("%PDF-1.4.1\n"), lrError, ""},
      {"the PostScript header", Minimal("%!PS-Adobe-3.0 PDF-1.2\n"), lrOkay, "1.2"},
      {"the PostScript header without PDF-", Minimal("%!PS-Adobe-3.0 EPSF\n"), lrError, ""},
      {"leading data of 3000 bytes", std::string(3000, 'x') + "\n" + Minimal(), lrOkay, "1.4"},
      {"leading data of 500 bytes", std::string(500, 'x') + "\n" + Minimal(), lrOkay, "1.4"},
      {"no /Root", Minimal("%PDF-1.4\n", "<< /Type /Catalog /Pages 2 0 R >>", "/Size 4"), lrError, "1.4", true},
      {"no /Pages", Minimal("%PDF-1.4\n", "<< /Type /Catalog >>"), lrError, "1.4", true},
      {"an unknown encryption", Minimal("%PDF-1.4\n", "<< /Type /Catalog /Pages 2 0 R >>",
                                        "/Root 1 0 R /Encrypt << /Filter /Secret >>"),
       lrWrongPassword, "1.4", true},
      {"an empty file", "", lrError, ""},
      {"a wrong password", ReadData("encrypted/r3-128-user.pdf"), lrWrongPassword, "1.4", true},
      {"an exception inside page 1's set-up", PageOneRaises(), lrError, "1.4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocument doc;
    // Every case loads with an empty password, which the encrypted file is expected to reject.
    EXPECT_EQ(doc.LoadFromString(c.Image, u""), c.Result);
    EXPECT_EQ(doc.Version(), c.Version);
    EXPECT_EQ(doc.NoPagesDict(), c.NoPagesDict);
    // SourceFileSize is the full input size, leading data included, whatever the outcome.
    EXPECT_EQ(doc.SourceFileSize, c.Image.size());
    if (c.Result == lrOkay) {
      EXPECT_EQ(EncodeUTF8(doc.GetInfo("Title")), "minimal");
    } else {
      // A failed load leaves an empty document.
      EXPECT_EQ(doc.ObjCount(), 0);
      EXPECT_EQ(doc.Source(), "");
    }
  }
}

TEST(DocumentLoad, LeadingDataIsDroppedOnlyByTheRetry) {
  const std::string pdf = Minimal();
  {
    // 2999 bytes plus a newline put the header at byte 3000. The loaded source is the file alone,
    // yet SourceFileSize still counts the dropped bytes, and no repair is needed because the
    // offsets now match.
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(std::string(2999, 'x') + "\n" + pdf, u""), lrOkay);
    EXPECT_EQ(doc.Source(), pdf);
    EXPECT_EQ(doc.SourceFileSize, 3000 + pdf.size());
    EXPECT_FALSE(doc.Repaired());
  }
  {
    // The header is found in the first 1024 bytes; the offsets are off by
    // the leading data, and the nearby starts cannot reach so far.
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(std::string(499, 'x') + "\n" + pdf, u""), lrOkay);
    EXPECT_EQ(doc.Source().size(), 500 + pdf.size());
  }
}

// A whole file with neither "startxref" nor "%%EOF": appended to another
// file it stays out of that file's table, and loaded alone it is rebuilt.
std::string WithoutStartXRef() {
  TPdfBuilder b("%PDF-1.6\n");
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  b.Object(3, "<< /Title (appended) >>");
  // A trailer without startxref, so the import has no table position and must rebuild.
  b.Raw("trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\n");
  // Text() returns the image as written, without the table and trailer that Finish would add.
  return b.Text();
}

TEST(DocumentLoad, TheRetryFromTheFirstHeaderAfterTheFirstByte) {
  const std::string tail = Minimal("%PDF-1.6\n");
  // A file that loads, holding a whole file in a stream.
  const std::string holder = [&] {
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    b.Object(3, "<< /Title (minimal) >>");
    b.Stream(4, "", tail);
    return b.Finish("/Root 1 0 R /Info 3 0 R");
  }();
  const std::string wrongPassword =
      Minimal("%PDF-1.4\n", "<< /Type /Catalog /Pages 2 0 R >>", "/Root 1 0 R /Encrypt << /Filter /Secret >>");
  struct TCase {
    const char* Name;
    std::string Image;
    TQPLLoadResult Result;
    std::string Version;  // of a loaded document
    std::string Source;   // of a loaded document
    std::string Title;
  } cases[] = {
      {"a failing header at byte 1, then a whole file", "%PDF-1.4.1\n" + tail, lrOkay, "1.6", tail, "minimal"},
      {"a loading file with \"%PDF-\" in a stream", holder, lrOkay, "1.4", holder, "minimal"},
      {"leading data, then the header", std::string(2000, 'x') + "\n" + tail, lrOkay, "1.6", tail, "minimal"},
      // The retry reads the first of the two, whose header fails too.
      {"two later headers", "%PDF-1.4.1\n%PDF-1.4.1\n" + tail, lrError, "", "", ""},
      {"a failing header, then a file to rebuild", "%PDF-1.4.1\n" + WithoutStartXRef(), lrOkay, "1.6",
       WithoutStartXRef(), "appended"},
      // The same file after these would load on a retry; there is none.
      {"a wrong password, then a file", wrongPassword + WithoutStartXRef(), lrWrongPassword, "", "", ""},
      {"an exception, then a file", PageOneRaises() + WithoutStartXRef(), lrError, "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(c.Image, u""), c.Result);
    EXPECT_EQ(doc.SourceFileSize, c.Image.size());
    EXPECT_EQ(doc.Source(), c.Source);
    // A failed load leaves an empty source, so only loaded cases go on to check version and title.
    if (c.Result != lrOkay) continue;
    EXPECT_EQ(doc.Version(), c.Version);
    EXPECT_EQ(EncodeUTF8(doc.GetInfo("Title")), c.Title);
  }
}

TEST(DocumentLoad, LoadFromStreamReadsTheWholeStream) {
  const std::string pdf = Minimal();
  TMemoryStream stream(pdf);
  // The position is moved before the load, yet the whole stream is read and the source equals the
  // full file.
  stream.SetPosition(17);
  TTestDocument doc;
  ASSERT_EQ(doc.LoadFromStream(stream, u""), lrOkay);
  EXPECT_EQ(doc.Source(), pdf);
  EXPECT_EQ(doc.SourceFileSize, pdf.size());
}

TEST(DocumentLoad, AMissingFileRaisesOutOfLoadFromFile) {
  TTestDocument doc;
  // A file that cannot be opened raises EFCreateError out of LoadFromFile instead of returning a
  // load result.
  EXPECT_THROW(doc.LoadFromFile(u"/nonexistent/quorvane/missing.pdf", u""), EFCreateError);
}

// Object 43 is written first. A /Linearized first dictionary marks the document linearized and is
// expected to read as an empty dictionary after the load, while any other first dictionary stays
// as written.
TEST(DocumentLoad, LinearizationProbe) {
  struct TCase {
    const char* Name;
    std::string First;  // the first object's dictionary
    bool Linearized;
  } cases[] = {
      {"a linearization dictionary", "<< /Linearized 1 /L 999 >>", true},
      {"another dictionary", "<< /Other 1 >>", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfBuilder b;
    b.Object(43, c.First);
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(b.Finish("/Root 1 0 R"), u""), lrOkay);
    EXPECT_EQ(doc.Linearized(), c.Linearized);
    EXPECT_EQ(ObjText(doc, 43), c.Linearized ? "<< >>" : "<< /Other 1 >>");
  }
}

TEST(DocumentLoad, AnImportWithoutATrailerEndsTheLoad) {
  // The table reads, but its trailer text is no dictionary.
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // Offset(n) gives where object n was written, so the table itself is valid and only the trailer
  // is wrong.
  std::string table = "xref\n0 3\n" + TPdfBuilder::Entry(0, 65535, 'f') + TPdfBuilder::Entry(b.Offset(1), 0, 'n') +
                      TPdfBuilder::Entry(b.Offset(2), 0, 'n');
  TTestDocument doc;
  // The trailer text is an array rather than a dictionary, so the import ends the load with
  // lrError.
  EXPECT_EQ(doc.LoadFromString(b.FinishWith(table, "[ /Size 3 /Root 1 0 R ]"), u""), lrError);
}

}  // namespace
}  // namespace quorvane
