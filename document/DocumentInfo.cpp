// The document information dictionary, and the blank one-page document the
// engine starts with.
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryDigest.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "platform/Clock.h"

namespace quorvane {

// Reads and writes the document information dictionary and builds a fresh one-page document.
// InfoDict returns the trailer's /Info dictionary, or makes a new indirect dictionary and adds a
// reference to it under /Info, so GetRawInfo and SetRawInfo get a dictionary either way. GetInfo
// and SetInfo decode and encode text strings on top of these. SetInfo also copies the keys it
// knows into the XMP record, which it loads from the catalog's /Metadata stream on first use.
// CreateBlank resets the document, links catalog, pages, page, info and /ID together, and then
// builds the page tree over them.
TPDFDictionary* TPDFDocument::InfoDict() {
  TPDFObject* v = FTrailer->FindValueByKeyName("Info", true);
  if (v && v->SpyType == TPDFObject::kSpyDictionary) return static_cast<TPDFDictionary*>(v);
  TPDFDictionary* info = FStructure->NewDictionary();
  TPDFIndObj* added = AddIndObj(info, true);
  FTrailer->Add("Info", FStructure->NewIndirectRef(added->ObjNum(), added->GenNum()));
  return info;
}

AnsiString TPDFDocument::GetRawInfo(const AnsiString& Key) {
  TPDFObject* v = InfoDict()->FindValueByKeyName(Key, true);
  if (!v) return AnsiString();
  if (v->SpyType == TPDFObject::kSpyString) return static_cast<TPDFString*>(v)->AsString();
  if (v->SpyType == TPDFObject::kSpyStream) {
    // The stream is decoded with a size cap, and the result is still cut to kMaxInfoStreamSize in
    // case decoding returns more than that.
    AnsiString text = static_cast<TPDFStream*>(v)->GetDecodedStreamWithLookup(TPDFFindObjectEvent(), kMaxInfoStreamSize);
    if (text.size() > kMaxInfoStreamSize) text.resize(kMaxInfoStreamSize);
    return text;
  }
  // Numbers, names and any other type give an empty string, the same as a missing key.
  return AnsiString();
}

WideString TPDFDocument::GetInfo(const AnsiString& Key) { return DecodeTextString(GetRawInfo(Key)); }

void TPDFDocument::SetRawInfo(const AnsiString& Key, const AnsiString& Value, TPDFStringMode) {
  TPDFDictionary* info = InfoDict();
  TPDFObject* v = info->FindValueByKeyName(Key, true);
  if (v && v->SpyType == TPDFObject::kSpyString) {
    // An existing string entry is changed in place, so its object stays the same.
    static_cast<TPDFString*>(v)->SetTo(Value);
    return;
  }
  // A stream value is emptied before a new literal string is added under the same key.
  if (v && v->SpyType == TPDFObject::kSpyStream) static_cast<TPDFStream*>(v)->SetTo(AnsiString(), false);
  info->Add(Key, FStructure->NewString(Value, smLiteral));
}

void TPDFDocument::SetInfo(const AnsiString& Key, const WideString& Value, TPDFStringMode Mode) {
  // XMP is made on first use from the file's current metadata, so the record keeps the other
  // fields when one of them is overwritten below.
  if (!XMP) {
    XMP = std::make_unique<TZerazoPDFLibraryXMP>();
    XMP->LoadFromString(GetMetadata());
  }
  // dc:subject goes only to the XMP record and never to the info dictionary.
  if (Key != "dc:subject") SetRawInfo(Key, EncodeTextString(Value, false), Mode);
  struct TField {
    const char* Key;
    WideString TZerazoPDFLibraryXMP::*Field;
  };
  // Maps info keys to XMP members; a key not in this table changes only the info dictionary.
  static constexpr TField kFields[] = {
      {"Title", &TZerazoPDFLibraryXMP::Title},
      {"Author", &TZerazoPDFLibraryXMP::Author},
      {"Subject", &TZerazoPDFLibraryXMP::Subject},
      {"Keywords", &TZerazoPDFLibraryXMP::Keywords},
      {"Creator", &TZerazoPDFLibraryXMP::Creator},
      {"Producer", &TZerazoPDFLibraryXMP::Producer},
      {"CreationDate", &TZerazoPDFLibraryXMP::CreationDate},
      {"ModDate", &TZerazoPDFLibraryXMP::ModDate},
      {"dc:subject", &TZerazoPDFLibraryXMP::DCSubject},
  };
  for (const TField& field : kFields)
    if (Key == field.Key) (*XMP).*(field.Field) = Value;
}

AnsiString TPDFDocument::GetMetadata() {
  TPDFObject* root = FTrailer->FindValueByKeyName("Root", true);
  // A missing or mistyped /Root or /Metadata gives an empty string, and SetInfo then loads that
  // into a fresh XMP record.
  if (!root || root->SpyType != TPDFObject::kSpyDictionary) return AnsiString();
  TPDFObject* metadata = static_cast<TPDFDictionary*>(root)->FindValueByKeyName("Metadata", true);
  if (!metadata || metadata->SpyType != TPDFObject::kSpyStream) return AnsiString();
  return static_cast<TPDFStream*>(metadata)->GetDecodedStream();
}

// Each call adds AObj as an indirect object and makes a new reference object to it.
TPDFIndRef* TPDFDocument::NewObjRef(TPDFObject* AObj) {
  TPDFIndObj* added = AddIndObj(AObj, true);
  return FStructure->NewIndirectRef(added->ObjNum(), added->GenNum());
}

bool TPDFDocument::CreateBlank() {
  ResetDocument();
  FVersion = "1.4";
  TPDFStructure& s = *FStructure;
  TPDFDictionary* info = s.NewDictionary();
  TPDFDictionary* catalog = s.NewDictionary();
  TPDFDictionary* pages = s.NewDictionary();
  TPDFDictionary* page = s.NewDictionary();
  TPDFDictionary* resources = s.NewDictionary();

  // The pages reference is made first, so the page's /Parent and the catalog's /Pages share this
  // one reference object.
  TPDFIndRef* pagesRef = NewObjRef(pages);
  page->Add("Type", s.NewCommonName("Page"));
  page->Add("Parent", pagesRef);
  // 612 by 792 units, the US Letter size, for both boxes.
  page->Add("MediaBox", s.NewIntArray({0, 0, 612, 792}));
  page->Add("CropBox", s.NewIntArray({0, 0, 612, 792}));
  // The resources dictionary stays direct inside the page and is not added as an indirect object.
  page->Add("Resources", resources);
  resources->Add("ProcSet", s.NewArray({s.NewName("PDF"), s.NewName("Text"), s.NewName("ImageB"),
                                        s.NewName("ImageC"), s.NewName("ImageI")}));
  pages->Add("Type", s.NewCommonName("Pages"));
  pages->Add("Count", s.NewNumeric(1));
  pages->Add("Kids", s.NewArray({NewObjRef(page)}));
  catalog->Add("Type", s.NewCommonName("Catalog"));
  catalog->Add("Pages", pagesRef);

  // The identifier is the hex MD5 of the local time as text, and both /ID entries point to the
  // same string object.
  TPDFString* id = s.NewString(ConvertMD5ToString(CalculateMD5(FloatToString(NowLocal()))), smHex);
  TPDFArray* ids = s.NewArray({id, id});
  FTrailer->Add("Root", NewObjRef(catalog));
  // The info dictionary starts empty; InfoDict finds it later through this reference.
  FTrailer->Add("Info", NewObjRef(info));
  FTrailer->Add("ID", ids);

  // Any old page tree is deleted before a new one is built over the new /Pages dictionary, and
  // page 1 is then selected.
  delete FPageTree;
  FPageTree = nullptr;
  FPageTree = new TPDFPageTree(PagesDict(), FImages, FImageLists, FTextLists, FIncludedFonts);
  FPageTree->SetOnDecrypt([this](Integer ObjNum, Integer GenNum) { PageTreeDecrypt(ObjNum, GenNum); });
  FPageTree->SetOnFindPage([this](TPDFIndRef* PageRef) { return FindPage(PageRef); });
  FPageTree->SetPage(1);
  FPDFAMode = 0;
  return true;
}

}  // namespace quorvane
