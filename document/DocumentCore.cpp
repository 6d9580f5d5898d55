// Construction, reset and destruction of a document; the catalog and the
// page-tree root.
#include <cstdio>

#include "document/DocumentScan.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ExtraFiles.h"

namespace quorvane {

// InitDocument has to run first: ResetDocument clears FStructure and the lists that InitDocument
// creates.
TPDFDocument::TPDFDocument() {
  InitDocument();
  ResetDocument();
  BreakString = "\r\n";
  SourceFileName.clear();
  SourceFileSize = 0;
  FLastImageFontList = new TObjectList(false);
  FDecodeMode = 2;
  FIncludedFonts = new TObjectList(false);
  TextExtractOptions = TTextExtractOptions();
}

void TPDFDocument::InitDocument() {
  FMainFS = nullptr;
  FillSet = false;
  IndexCount = 0;
  FChanged = false;
  FPassword.clear();
  FSource.clear();
  FLastDataPos = 0;
  FUserModDate = false;

  FStructure = new TPDFStructure;
  // The structure charges the document's own FBudget, which PagesDict and the object readers also
  // check.
  FStructure->SetBudget(&FBudget);
  // Both callbacks capture this, so the structure must not outlive the document; the destructor
  // deletes it.
  FStructure->SetOnIndObjLookup([this](TObject* Sender, Integer ObjNum, Integer GenNum, TPDFObject*& Obj) {
    IndObjLookup(Sender, ObjNum, GenNum, Obj);
  });
  FStructure->SetOnNewIndObj([this](TObject* Sender, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj) {
    NewIndObj(Sender, ObjNum, GenNum, Obj);
  });

  FImages = new TObjectList(true);
  FImageLists = new TObjectList(true);
  FTextLists = new TObjectList(true);
  FFonts = new TObjectList(true);
  CapturedPages = new TObjectList(true);
  XRefObjLoaded = new TQPLSortedUniqueIntegerList;

  FormSearched = false;
  FAcroForm.reset();
  FHasDefaultHTMLFonts = false;
  FScale = 1.0;
  FOrigin = 0;
  FCompressImages = 0;
  FCompressFonts = 0;
  FUseExistingFonts = 0;
  FJavaScriptMode = 0;
  FUseUnsafeLayers = false;
  FTempFileName.clear();

  XRefTable.clear();
  IndexCount = 0;
  HTMLFont = THTMLFont();
  FLastDataPos = 0;
  FRepaired = false;
  XMP.reset();
}

void TPDFDocument::ResetDocument() {
  FShaders.clear();
  FTilingPatterns.clear();

  FStructure->Clear();
  // A new trailer is made after each clear, so FTrailer is never null; RootDict reads it without a
  // check.
  FTrailer = FStructure->NewDictionary();

  FIndObjList.Clear();
  FSource.clear();
  // The scanner searches FSource, so it is dropped with the image and Scanner() builds a new one
  // on demand.
  FScanner.reset();

  // A null dictionary still gives a page-tree object, so PageCount can use FPageTree without a
  // check.
  ReplacePageTree(nullptr);

  FImages->Clear();
  FImageLists->Clear();
  FTextLists->Clear();
  FFonts->Clear();

  // The passwords and keys of the file that was held go with it.
  WipeSecrets();
  FIsUserPassword = false;
  FIsOwnerPassword = false;
  FPDFAModePossible = true;
  FHeaderComments.clear();

  FEncryption.Length = 0;
  FEncryption.R = 0;
  FEncryption.V = 0;
  FEncryption.P = 0;
  FEncryption.O.clear();
  FEncryption.U.clear();
  FEncryption.Extracted = false;
  FEncryption.DictionaryPresent = false;
  FEncryption.DictionaryObjNum = 0;
}

void TPDFDocument::ReplacePageTree(TPDFDictionary* APages) {
  // The old tree is deleted before the new one is made, and the new one shares the document's
  // image, text and font lists.
  delete FPageTree;
  FPageTree = nullptr;
  FPageTree = new TPDFPageTree(APages, FImages, FImageLists, FTextLists, FIncludedFonts);
  FPageTree->SetOnFindPage([this](TPDFIndRef* PageRef) { return FindPage(PageRef); });
}

TPDFDocument::~TPDFDocument() {
  FShaders.clear();
  FTilingPatterns.clear();
  FTables.clear();
  FObjectStreams.clear();
  // The page tree refers to objects of the structure and to the lists, so
  // it goes first.
  delete FPageTree;
  FPageTree = nullptr;
  delete FStructure;
  FStructure = nullptr;
  FIndObjList.Clear();
  delete FImages;
  delete FImageLists;
  delete FTextLists;
  delete FFonts;
  delete CapturedPages;
  delete XRefObjLoaded;
  FAcroForm.reset();
  XMP.reset();
  // The temporary file is removed only when a name is set and the file still exists.
  if (!FTempFileName.empty() && WideFileExists(FTempFileName)) WideDeleteFile(FTempFileName);
  delete FLastImageFontList;
  delete FIncludedFonts;
  WipeSecrets();
}

void TPDFDocument::SetVersion(const AnsiString& Value) {
  FVersion = Value;
  FChanged = true;
}

void TPDFDocument::SetOldFormat() { FStructure->OldFormat = true; }

Integer TPDFDocument::PageCount() const { return FPageTree->PageCount(); }

TPDFDictionary* TPDFDocument::RootDict() {
  // The result is never null: if /Root is missing, or is not a dictionary after following one
  // reference, a new dictionary is added as an indirect object and /Root is pointed at it.
  TPDFObject* v = FTrailer->FindValueByKeyName("Root", false);
  if (v && v->SpyType == TPDFObject::kSpyIndRef) v = static_cast<TPDFIndRef*>(v)->Obj();
  if (v && v->SpyType == TPDFObject::kSpyDictionary) return static_cast<TPDFDictionary*>(v);
  TPDFDictionary* root = FStructure->NewDictionary();
  TPDFIndObj* added = AddIndObj(root, true);
  FTrailer->Add("Root", FStructure->NewIndirectRef(added->ObjNum(), added->GenNum()));
  return root;
}

namespace {

bool IsPagesDictionary(TPDFObject* Obj) {
  if (!Obj || Obj->SpyType != TPDFObject::kSpyDictionary) return false;
  TPDFObject* type = static_cast<TPDFDictionary*>(Obj)->FindValueByKeyName("Type", false);
  return type && type->SpyType == TPDFObject::kSpyName && static_cast<TPDFName*>(type)->Name() == "Pages";
}

}  // namespace

TPDFDictionary* TPDFDocument::PagesDict() {
  TPDFObject* p = RootDict()->FindValueByKeyName("Pages", false);
  if (p && p->SpyType == TPDFObject::kSpyIndRef) p = static_cast<TPDFIndRef*>(p)->Obj();
  // A missing /Pages, or one that is not a dictionary after following one reference, gives null.
  if (!p || p->SpyType != TPDFObject::kSpyDictionary) return nullptr;
  TPDFDictionary* pages = static_cast<TPDFDictionary*>(p);
  TPDFObject* type = pages->FindValueByKeyName("Type", false);
  // A name's output form is "/" and its text, so comparing the text is the
  // same test.
  if (type && type->SpyType == TPDFObject::kSpyName && static_cast<TPDFName*>(type)->Name() != "Pages") {
    TPDFDictionary* found = nullptr;
    // Once the read budget is spent nothing more can be read.
    for (Integer i = 0; i < FIndObjList.Count() && !FBudget.ObjectsSpent(); ++i) {
      TPDFObject* obj = FIndObjList[i]->Obj();
      // Each match overwrites found, so the last Pages dictionary in list order wins; with no
      // match, the /Pages entry is still returned.
      if (IsPagesDictionary(obj)) found = static_cast<TPDFDictionary*>(obj);
    }
    if (found) return found;
  }
  return pages;
}

TImageScanner& TPDFDocument::Scanner() {
  if (!FScanner) FScanner = std::make_unique<TImageScanner>(FSource);
  return *FScanner;
}

// The kit's spool of re-serialised objects needs a temporary file, which
// the reading road never sets; without one nothing is spooled or found.
AnsiString TPDFDocument::GetData(Integer) { return AnsiString(); }
void TPDFDocument::StoreData(Integer, const AnsiString&) {}

}  // namespace quorvane
