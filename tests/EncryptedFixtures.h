// The encrypted fixtures of tests/data/encrypted (made by qpdf from base.pdf,
// see the README there) and what a document shows of them: the Info strings,
// the page's content stream, strings nested in the page dictionary and the
// metadata stream.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "document/ZerazoPDFLibraryDocument.h"
#include "platform/Base.h"

namespace quorvane::testing {

inline AnsiString ReadFixture(const std::string& Name) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/encrypted/" + Name, std::ios::binary);
  if (!in) return AnsiString();
  return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lower-case hex digits, for the <...> strings of built files.
inline std::string HexDigits(std::string_view S) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : S) {
    h += kDigits[c >> 4];
    h += kDigits[c & 15];
  }
  return h;
}

struct TShownContent {
  WideString Title, Author, Subject, Keywords, CreationDate;
  AnsiString Page;      // the decoded content stream
  AnsiString Notes;     // the strings of /PieceInfo /Notes, joined by "|"
  AnsiString Metadata;  // the decoded metadata stream
  bool operator==(const TShownContent&) const = default;
};

inline TPDFDictionary* DictAt(TPDFDictionary* D, std::string_view Key) {
  TPDFObject* v = D ? D->FindValueByKeyName(Key, true) : nullptr;
  return v && v->SpyType == TPDFObject::kSpyDictionary ? static_cast<TPDFDictionary*>(v) : nullptr;
}

inline TShownContent ShownContent(TPDFDocument& Doc) {
  TShownContent c;
  c.Title = Doc.GetInfo("Title");
  c.Author = Doc.GetInfo("Author");
  c.Subject = Doc.GetInfo("Subject");
  c.Keywords = Doc.GetInfo("Keywords");
  c.CreationDate = Doc.GetInfo("CreationDate");
  c.Metadata = Doc.GetMetadata();
  TPDFDictionary* pages = DictAt(Doc.RootDict(), "Pages");
  TPDFObject* kids = pages ? pages->FindValueByKeyName("Kids", true) : nullptr;
  if (!kids || kids->SpyType != TPDFObject::kSpyArray) return c;
  TPDFObject* first = static_cast<TPDFArray*>(kids)->GetItem(0);
  if (first && first->SpyType == TPDFObject::kSpyIndRef) first = static_cast<TPDFIndRef*>(first)->Obj();
  if (!first || first->SpyType != TPDFObject::kSpyDictionary) return c;
  TPDFDictionary* page = static_cast<TPDFDictionary*>(first);
  TPDFObject* contents = page->FindValueByKeyName("Contents", true);
  // The load's page set-up has made /Contents an array, the file's stream first.
  if (contents && contents->SpyType == TPDFObject::kSpyArray) {
    contents = static_cast<TPDFArray*>(contents)->GetItem(0);
    if (contents && contents->SpyType == TPDFObject::kSpyIndRef) contents = static_cast<TPDFIndRef*>(contents)->Obj();
  }
  if (contents && contents->SpyType == TPDFObject::kSpyStream)
    c.Page = static_cast<TPDFStream*>(contents)->GetDecodedStream();
  TPDFDictionary* piece = DictAt(page, "PieceInfo");
  TPDFObject* notes = piece ? piece->FindValueByKeyName("Notes", true) : nullptr;
  if (notes && notes->SpyType == TPDFObject::kSpyArray) {
    auto* a = static_cast<TPDFArray*>(notes);
    for (Integer i = 0; i < a->Count(); ++i) {
      TPDFObject* item = a->GetItem(i);
      if (i > 0) c.Notes += "|";
      if (item && item->SpyType == TPDFObject::kSpyString) c.Notes += static_cast<TPDFString*>(item)->AsString();
    }
  }
  return c;
}

// What base.pdf shows, read through the same loader.
inline const TShownContent& PlainContent() {
  static const TShownContent plain = [] {
    TPDFDocument doc;
    if (doc.LoadFromString(ReadFixture("base.pdf"), WideString()) != lrOkay) return TShownContent();
    return ShownContent(doc);
  }();
  return plain;
}

}  // namespace quorvane::testing
