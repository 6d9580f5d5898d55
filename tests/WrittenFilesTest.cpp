// Files of one document rewritten by an independent writer (qpdf): every
// object resolves, and the document reads back the same from each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ExtraStrings.h"
#include "tests/DocumentTestSupport.h"

namespace quorvane {
namespace {

using testing::Compact;
using testing::TTestDocument;

std::string ReadFile(const std::string& Name) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tree below Obj with references followed, keys sorted and stream data
// decoded: the same text for the same content, whatever the object numbers,
// the filters or the order of the file. A reference back to an object on
// the current path reads "^".
std::string Dump(TPDFObject* Obj, std::vector<TPDFObject*>& Path) {
  if (!Obj) return "nil";
  switch (Obj->SpyType) {
    case TPDFObject::kSpyIndRef: {
      TPDFObject* target = static_cast<TPDFIndRef*>(Obj)->Obj();
      if (std::find(Path.begin(), Path.end(), target) != Path.end()) return "^";
      Path.push_back(target);
      std::string text = Dump(target, Path);
      Path.pop_back();
      return text;
    }
    case TPDFObject::kSpyArray: {
      std::string text = "[";
      for (TPDFObject* item : static_cast<TPDFArray*>(Obj)->Items)
        if (item) text += " " + Dump(item, Path);
      return text + " ]";
    }
    case TPDFObject::kSpyStream:
    case TPDFObject::kSpyDictionary: {
      const bool stream = Obj->SpyType == TPDFObject::kSpyStream;
      TPDFDictionary* dict = stream ? static_cast<TPDFStream*>(Obj)->Dictionary() : static_cast<TPDFDictionary*>(Obj);
      std::vector<std::pair<std::string, std::string>> entries;
      for (const TPDFEntry& e : dict->Entries) {
        const std::string& key = e.Key->Name();
        if (stream && (key == "Length" || key == "Filter" || key == "DecodeParms")) continue;
        entries.emplace_back(key, Dump(e.Value, Path));
      }
      std::sort(entries.begin(), entries.end());
      std::string text = "<<";
      for (const auto& [key, value] : entries) text += " /" + key + " " + value;
      text += " >>";
      if (stream) text += " stream[" + static_cast<TPDFStream*>(Obj)->GetDecodedStream() + "]";
      return text;
    }
    default:
      return Compact(Obj->Output());
  }
}

std::string DumpEntry(TPDFDocument& Doc, const char* Key) {
  std::vector<TPDFObject*> path;
  return Dump(Doc.Trailer()->FindValueByKeyName(Key, false), path);
}

TEST(WrittenFiles, EveryObjectResolvesAndTheContentIsTheSame) {
  TTestDocument base;
  ASSERT_EQ(base.LoadFromString(ReadFile("qpdf/base.pdf"), u""), lrOkay);
  const std::string root = DumpEntry(base, "Root");
  const std::string info = DumpEntry(base, "Info");
  EXPECT_NE(root.find("stream[BT /F1 12 Tf 72 760 Td (Page two, compressed) Tj ET\n]"), std::string::npos);
  EXPECT_NE(info.find("/Author (A. Writer)"), std::string::npos);

  for (const char* name : {"qpdf/objstm.pdf", "qpdf/qdf.pdf", "qpdf/linear.pdf", "qpdf/linear-objstm.pdf"}) {
    SCOPED_TRACE(name);
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFile(name), u""), lrOkay);
    EXPECT_FALSE(doc.Repaired());
    const Integer objects = doc.ObjCount();
    for (Integer i = 0; i < objects; ++i) {
      TPDFIndObj* o = doc.IndObjList()[i];
      SCOPED_TRACE(o->ObjNum());
      EXPECT_NE(o->Obj(), nullptr);
      EXPECT_FALSE(o->DecodeError());
    }
    EXPECT_EQ(DumpEntry(doc, "Root"), root);
    EXPECT_EQ(DumpEntry(doc, "Info"), info);
  }
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// Damage seen in real files. The table reader takes some of it as a table
// that was read; what the document then holds follows from the import's
// rules (the zero-offset rule, the rebuild, the nearby starts), not from
// guessing what the writer meant.
TEST(DamagedFiles, WhatTheImportRulesMakeOfThem) {
  const std::string base = ReadFile("qpdf/base.pdf");
  const size_t table = base.find("xref\n");
  const size_t trailer = base.find("trailer");
  const std::string head = base.substr(0, table), entries = base.substr(table, trailer - table),
                    tail = base.substr(trailer);
  auto replaceAll = [](std::string Text, const std::string& From, const std::string& To) {
    for (size_t at = 0; (at = Text.find(From, at)) != std::string::npos; at += To.size()) Text.replace(at, From.size(), To);
    return Text;
  };
  const std::string objstm = ReadFile("qpdf/objstm.pdf");
  const size_t xrefDict = objstm.rfind("/Type /XRef");

  struct TCase {
    const char* Name;
    std::string Image;
    TQPLLoadResult Result;
    bool Repaired;
    std::string Title;
  } cases[] = {
      // The reader steps 20 bytes an entry: the last entry (Info) is lost.
      {"entries of 21 bytes", head + replaceAll(entries, " n\r\n", " n \r\n") + tail, lrOkay, false, ""},
      // The entries after the junk are taken one line late: Info's offset
      // names another object, so Info reads as null.
      {"a junk line between entries",
       head + replaceAll(entries, "00000 n\r\n0000000270", "00000 n\r\njunk line\r\n0000000270") + tail, lrOkay, false,
       ""},
      // The field is read through the integer syntax, which gives 0 here: the
      // second page reads as null, the rest as written.
      {"a field like 000x000063", head + replaceAll(entries, "0000000270 00000 n", "000x000270 00000 n") + tail, lrOkay,
       false, "Quarterly \xF0\x9F\x93\x84"},
      // Undecodable entries: the stream counts as read, with no entries, and
      // nothing can be found.
      {"a cross-reference stream under an unknown filter",
       objstm.substr(0, objstm.find("/FlateDecode", xrefDict)) + "/FooBrDecode" +
           objstm.substr(objstm.find("/FlateDecode", xrefDict) + 12),
       lrError, false, ""},
      // The older section cannot be read: the scan rebuilds the table, and of
      // the two copies of Info the index keeps the first.
      {"/Prev into blanks", "", lrOkay, true, "Quarterly \xF0\x9F\x93\x84"},
  };
  {
    std::string update = base + std::string(600, ' ');
    const size_t info = update.size();
    update += "11 0 obj\n<< /Title (updated) >>\nendobj\n";
    const size_t xref = update.size();
    char text[200];
    std::snprintf(text, sizeof text,
                  "xref\n11 1\n%010zu 00000 n\r\ntrailer\n<< /Size 12 /Root 1 0 R /Info 11 0 R /Prev %zu >>\n"
                  "startxref\n%zu\n%%%%EOF\n",
                  info, info - 300, xref);
    cases[4].Image = update + text;
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocument doc;
    ASSERT_EQ(doc.LoadFromString(c.Image, u""), c.Result);
    if (c.Result != lrOkay) continue;
    EXPECT_EQ(doc.Repaired(), c.Repaired);
    EXPECT_EQ(EncodeUTF8(doc.GetInfo("Title")), c.Title);
  }
}

}  // namespace
}  // namespace quorvane
