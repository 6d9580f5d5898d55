// The engine object: its blank default document, loads by path with their
// error codes, the information keys with the date normalisation, and the
// object handles.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "document/ZerazoPDFLibrary1115.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"
#include "tests/PdfBuilder.h"
#include "tests/TempNames.h"

namespace quorvane {
namespace {

using testing::TPdfBuilder;

// Reads a file under the test data folder in binary mode. No check is made that it opened: a file
// that cannot be read comes back as an empty string and is then used as file content.
std::string ReadData(const std::string& Name) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

WideString Wide(const std::string& Utf8) { return UTF8ToWide(Utf8); }
std::string Utf8(const WideString& Text) { return EncodeUTF8(Text); }

// A file of the temporary folder holding Bytes, removed with the object.
class TTempFile {
public:
  // The path is kept in UTF-8 so that std::ofstream and std::remove can take it. Path() converts
  // it back to a WideString for the engine.
  explicit TTempFile(const std::string& Bytes, const std::string& Suffix = ".pdf") {
    FPath = Utf8(testing::UniqueTempPath(u"quorvane-engine-", Wide(Suffix)));
    std::ofstream(FPath, std::ios::binary) << Bytes;
  }
  // A failed remove is ignored, so a file already gone is no error.
  ~TTempFile() { std::remove(FPath.c_str()); }
  WideString Path() const { return Wide(FPath); }

private:
  std::string FPath;
};

// Builds a one-page file whose Info dictionary is object 4. The catalog's /Version /2.0 differs
// from the header on purpose: EveryInformationKey expects key 0 to give "1.6", which shows the
// version comes from the header and not from the catalog.
std::string WithInfo(const std::string& InfoEntries, const std::string& Header = "%PDF-1.6\n") {
  TPdfBuilder b(Header);
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Version /2.0 >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  b.Object(4, "<< " + InfoEntries + " >>");
  return b.Finish("/Root 1 0 R /Info 4 0 R");
}

TEST(Engine, TheBlankDefaultDocument) {
  TZerazoPDFLibrary1115 engine;
  EXPECT_EQ(engine.DocumentCount(), 1);
  EXPECT_EQ(engine.LastErrorCode(), 0);
  EXPECT_EQ(engine.GetInformation(0), u"1.4");
  // Keys 5 and 6 both give the blank document's producer text, and key 2 gives an empty text.
  const WideString producer = Wide(std::string(kBlankDocumentProducer));
  EXPECT_EQ(engine.GetInformation(6), producer);
  EXPECT_EQ(engine.GetInformation(5), producer);
  // A normalised date is "D:" plus 14 digits plus a zone such as "+02'00'": 2 + 14 + 7 = 23
  // characters.
  const std::string created = Utf8(engine.GetInformation(7));
  EXPECT_EQ(created.size(), 23u);
  EXPECT_TRUE(created.starts_with("D:20")) << created;
  EXPECT_EQ(engine.LastErrorCode(), 0);
  EXPECT_EQ(engine.GetInformation(2), u"");
  // Handles: the blank document is the first object given one.
  TPDFDocument* blank = engine.SelectedDocument();
  // Both handle values resolve to the blank document. 0x50000000 and 0x58000001, the next handle
  // not yet given out, resolve to nothing.
  EXPECT_EQ(engine.GetDocumentFromID(0x58000000), blank);
  EXPECT_EQ(engine.GetDocumentFromID(0x78000000), blank);
  EXPECT_EQ(engine.GetObjectFromID(0x50000000), nullptr);
  EXPECT_EQ(engine.GetObjectFromID(0x58000001), nullptr);
  EXPECT_EQ(engine.GetObjectID(blank), 0x58000000);
  EXPECT_EQ(engine.GetObjectID(nullptr), 0);
  // An unknown handle gives 0 and leaves the selection where it was.
  EXPECT_EQ(engine.SelectDocument(0x58000007), 0);
  EXPECT_EQ(engine.SelectedDocument(), blank);
  // The blank document: one page with its content set up, objects 1 to 5.
  EXPECT_EQ(blank->PageCount(), 1);
  // The trailer's Size of 6 counts entries 0 to 5: the free entry and the five objects.
  EXPECT_EQ(blank->Trailer()->IntValue("Size", 0), 6);
}

TEST(Engine, LoadErrorCodes) {
  TTempFile notPdf("just some text\n");
  TTempFile encrypted(ReadData("encrypted/r3-128-user.pdf"));
  TTempFile plain(WithInfo("/Title (t)"));
  struct TCase {
    const char* Name;
    WideString Path;
    Integer Result;
    Integer Code;
  } cases[] = {
      {"a missing file", u"/nonexistent/quorvane/x.pdf", 0, 401},
      {"not a PDF", notPdf.Path(), 0, 401},
      {"a password the empty one does not match", encrypted.Path(), 0, 404},
      {"a directory", GetWideTempPath(), 0, 401},
      {"a plain file", plain.Path(), 1, 0},
  };
  // Each case gets its own engine, so every case starts from the blank document alone.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZerazoPDFLibrary1115 engine;
    TPDFDocument* blank = engine.SelectedDocument();
    EXPECT_EQ(engine.LoadFromFile(c.Path, u""), c.Result);
    EXPECT_EQ(engine.LastErrorCode(), c.Code);
    // Reading LastErrorCode a second time gives 0, so reading the code also clears it.
    EXPECT_EQ(engine.LastErrorCode(), 0);
    if (c.Result == 1) {
      EXPECT_NE(engine.SelectedDocument(), blank);
      EXPECT_EQ(engine.SelectedDocument()->SourceFileName, c.Path);
      // The loaded document is the second object given a handle, so it gets the next number after
      // the blank document's.
      EXPECT_EQ(engine.GetObjectID(engine.SelectedDocument()), 0x58000001);
      EXPECT_EQ(engine.DocumentCount(), 2);
    } else {
      // A failed load neither adds a document nor changes the selection.
      EXPECT_EQ(engine.SelectedDocument(), blank);
      EXPECT_EQ(engine.DocumentCount(), 1);
    }
  }
}

TEST(Engine, LoadFromStream) {
  TMemoryStream stream(WithInfo("/Title (t)"));
  TZerazoPDFLibrary1115 engine;
  EXPECT_EQ(engine.LoadFromStream(stream, u""), 1);
  EXPECT_EQ(Utf8(engine.GetInformation(2)), "t");
}

TEST(Engine, EveryInformationKey) {
  TTempFile file(WithInfo("/Author (The Author) /Title (The Title) /Subject (The Subject) /Keywords (a, b) "
                          "/Creator (The Creator) /Producer (The Producer) /CreationDate (D:20230615123045+02'00') "
                          "/ModDate (20231231)"));
  TZerazoPDFLibrary1115 engine;
  ASSERT_EQ(engine.LoadFromFile(file.Path(), u""), 1);
  const char* expected[] = {"1.6",         "The Author",   "The Title",    "The Subject",
                            "a, b",        "The Creator",  "The Producer", "D:20230615123045+02'00'",
                            "D:20231231000000-00'00'"};
  // Key 8 is ModDate. The stored "20231231" has no "D:", and it is padded with a midnight time and
  // the zone "-00'00'".
  for (Integer key = 0; key <= 8; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Utf8(engine.GetInformation(key)), expected[key]);
    EXPECT_EQ(engine.LastErrorCode(), 0);
  }
  // Keys outside 0 to 8 give an empty text without setting an error code.
  for (Integer key : {9, -1, 1000}) {
    EXPECT_EQ(engine.GetInformation(key), u"");
    EXPECT_EQ(engine.LastErrorCode(), 0);
  }
}

// The stored value is padded by position to 14 characters. For example, "abcd" gets the month and
// day "0101" and then "000000", and "d:20230615" is 10 characters and gets "0000". The zone
// defaults to "-00'00'". A lower-case "d:" is not taken as the prefix, so it becomes part of the
// digits. An absent entry, an empty one, one shorter than four characters or one with text after
// the zone gives an empty text and code 999.
TEST(Engine, DateNormalisation) {
  struct TCase {
    const char* Stored;  // nullptr: the entry is absent
    const char* Returned;
    Integer Code;
  } cases[] = {
      {"2023", "D:20230101000000-00'00'", 0},
      {"D:20230615", "D:20230615000000-00'00'", 0},
      {"D:20230615123045Z", "D:20230615123045Z00'00'", 0},
      {"D:20230615123045+02'00", "D:20230615123045+02'00'", 0},
      {"D:20230615123045+02'00'", "D:20230615123045+02'00'", 0},
      {"d:20230615", "D:d:202306150000-00'00'", 0},
      {"D:2023", "D:20230101000000-00'00'", 0},
      {"abcd", "D:abcd0101000000-00'00'", 0},
      {nullptr, "", 999},
      {"", "", 999},
      {"D:202", "", 999},
      {"D:20230615123045+02'00'x", "", 999},
      {"20230615123045+02'00'xy", "", 999},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "(absent)");
    // For the absent case a Title entry is written instead, so the Info dictionary still exists
    // and only CreationDate is missing.
    TTempFile file(WithInfo(c.Stored ? std::string("/CreationDate (") + c.Stored + ")" : "/Title (x)"));
    TZerazoPDFLibrary1115 engine;
    ASSERT_EQ(engine.LoadFromFile(file.Path(), u""), 1);
    EXPECT_EQ(Utf8(engine.GetInformation(7)), c.Returned);
    EXPECT_EQ(engine.LastErrorCode(), c.Code);
  }
}

// The title's bytes are read by their leading mark: FEFF as UTF-16BE, FFFE as UTF-16LE and EFBBBF
// as UTF-8, with other bytes taken as PDFDocEncoding. An indirect reference is followed to its
// string. A value that is no string gives an empty text.
TEST(Engine, TextStringForms) {
  struct TCase {
    const char* Name;
    std::string Stored;  // the Title entry's value as written
    std::string Title;   // UTF-8
  } cases[] = {
      {"UTF-16BE with a surrogate pair", "<FEFF00430061006600E9D83DDCC4>", "Caf\xC3\xA9\xF0\x9F\x93\x84"},
      {"UTF-16LE", "<FFFE43006100>", "Ca"},
      {"UTF-8 with its mark", "<EFBBBF436166C3A9>", "Caf\xC3\xA9"},
      {"PDFDocEncoding bytes", "<80418DE9A0>", "\xE2\x80\xA2" "A\xE2\x80\x9C\xC3\xA9\xE2\x82\xAC"},
      {"a literal with escapes", "(A\\(b\\) \\101\\n)", "A(b) A\n"},
      {"an indirect string", "5 0 R", "indirect"},
      {"a number", "42", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfBuilder b("%PDF-1.7\n");
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The page tree is empty and object 3 is not written, yet the load still succeeds.
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    b.Object(4, "<< /Title " + c.Stored + " >>");
    b.Object(5, "(indirect)");
    TTempFile file(b.Finish("/Root 1 0 R /Info 4 0 R"));
    TZerazoPDFLibrary1115 engine;
    ASSERT_EQ(engine.LoadFromFile(file.Path(), u""), 1);
    EXPECT_EQ(Utf8(engine.GetInformation(2)), c.Title);
  }
}

// The nine values of a file through the engine.
std::vector<std::string> NineValues(const std::string& Image) {
  TTempFile file(Image);
  TZerazoPDFLibrary1115 engine;
  std::vector<std::string> values;
  if (engine.LoadFromFile(file.Path(), u"") != 1) return {"load failed " + std::to_string(engine.LastErrorCode())};
  for (Integer key = 0; key <= 8; ++key) values.push_back(Utf8(engine.GetInformation(key)));
  return values;
}

// Files written by qpdf in each of its forms give the nine values of the
// file they were written from; the version is each file's own header.
TEST(Engine, WriterFormsGiveTheBaseValues) {
  struct TFamily {
    const char* Base;
    std::vector<const char*> Forms;
  } families[] = {
      {"qpdf/base.pdf", {"qpdf/objstm.pdf", "qpdf/qdf.pdf", "qpdf/linear.pdf", "qpdf/linear-objstm.pdf"}},
      {"encrypted/base.pdf",
       {"encrypted/r2-40-empty.pdf", "encrypted/r3-128-empty.pdf", "encrypted/r4-rc4-empty.pdf",
        "encrypted/r4-aes-empty.pdf", "encrypted/r4-aes-cleartext.pdf", "encrypted/r4-aes-objstm.pdf",
        "encrypted/r5-empty.pdf", "encrypted/r6-empty.pdf", "encrypted/r6-cleartext.pdf", "encrypted/r6-objstm.pdf",
        "encrypted/noid-rc4.pdf", "encrypted/noid-aes.pdf"}},
  };
  for (const TFamily& family : families) {
    // The base values are read once per family and then compared with each form written from that
    // base.
    std::vector<std::string> base = NineValues(ReadData(family.Base));
    ASSERT_EQ(base.size(), 9u) << base[0];
    EXPECT_NE(base[2], "");
    for (const char* form : family.Forms) {
      SCOPED_TRACE(form);
      const std::string image = ReadData(form);
      std::vector<std::string> values = NineValues(image);
      ASSERT_EQ(values.size(), 9u) << values[0];
      std::vector<std::string> expected = base;
      // Characters 5 to 7 of a header such as "%PDF-1.6" are "1.6". Key 0 follows each file's own
      // header, so only that value may differ from the base.
      expected[0] = image.substr(5, 3);  // the header version of this file
      EXPECT_EQ(values, expected);
    }
  }
}

}  // namespace
}  // namespace quorvane
