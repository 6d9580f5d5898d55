/*
 * Keeps documents in FDocs and hands out numeric handles through FIntCasts, where a handle is
 * kObjectHandleBase plus the object's index there. Slot 0 is kept for a blank document that is
 * built only when first asked for. LoadFromFile checks the path and opens a stream, and
 * LoadFromStream builds a new document that is kept and selected only when its load succeeds.
 * GetInformation reads the selected document's Info entries and pads date entries out to full
 * length. Failures are written to FLastErrorCode, and LastErrorCode clears it when it is read.
 */
#include "document/ZerazoPDFLibrary1115.h"

#include "document/ZerazoPDFLibraryDocument.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "platform/Clock.h"
#include "platform/Com.h"

namespace quorvane {

namespace {

// Information keys 1 to 8 and their Info entries.
constexpr const char* kInfoKeys[] = {"Author", "Title", "Subject", "Keywords",
                                     "Creator", "Producer", "CreationDate", "ModDate"};
// Completes a date of 6 to 22 characters to the 23 of "D:YYYYMMDDHHmmSSOHH'mm'".
constexpr std::u16string_view kDateTemplate = u"0101000000-00'00'";
constexpr size_t kPDFDateLength = 23;

// Whether the existence test can decide anything the open cannot. On POSIX
// a path without wildcards is tested by a stat of the path, and opening it
// for reading fails exactly where that stat fails or finds a directory (a
// file of another kind opens and is then refused): the load's result is the
// same, so the open alone decides. Elsewhere, and for wildcards, the test
// runs.
bool ExistenceTestDecides(const WideString& FileName) {
#ifdef _WIN32
  (void)FileName;
  return true;
#else
  // With wildcards the stat-based test is not the same as the open, so the existence test must
  // decide.
  return FileName.find_first_of(u"*?") != WideString::npos;
#endif
}

}  // namespace

// If Build raises part way, Release frees what was set; members not yet built are still nullptr.
TRividADA::TRividADA() {
  try {
    Build();
  } catch (...) {
    Release();
    throw;
  }
}

void TRividADA::Build() {
  FLastErrorCode = kErrorNone;
  FIntCasts = new TObjectList(false);
  FAnalysisInfo = new TObjectList(true);
  FStringLists = new TObjectList(true);
  FImageLists = new TObjectList(true);
  FSignProcessList = new TObjectList(true);
  FTextBlockLists = new TObjectList(true);
  FOpenFiles = new TObjectList(false);
  FFileLists = new TRividADAStringList;
  FPrintTitles = new TRividADAStringList;
  FCustomPrinters = new TRividADAStringList;
  FNoEmbedFontList = new TRividADAStringList;
  FGDIPlusSettings = TGDIPlusSettings();
  FJPEGQuality = 75;
  FDefaultDecodeMode = 2;
  FTempPath = GetWideTempPath();

  // Before the blank document, whose XMP metadata the kit builds through COM.
  FNeedCoUninit = ComInitialize();

  FDocs = new TObjectList(true);

  // The blank document is made when it is first asked for; its handle and
  // its dates are fixed now.
  FBlankPending = true;
  FBlankTime = NowLocal();
  // Reserves index 0, so the blank document's handle is 0x58000000 before the document exists;
  // GetObjectID returns 0 for nullptr and never reuses this slot.
  FIntCasts->Add(nullptr);
}

TPDFDocument* TRividADA::Blank() {
  // Once built, the blank document sits in slot 0 of FIntCasts.
  if (!FBlankPending) return static_cast<TPDFDocument*>(FIntCasts->Items(0));
  auto blank = std::make_unique<TPDFDocument>();
  blank->SetDecodeMode(FDefaultDecodeMode);
  blank->CreateBlank();
  const WideString producer = WidenASCIIString(AnsiString(kBlankDocumentProducer));
  const WideString now = WidenASCIIString(FormatPDFDate(FBlankTime, false));
  blank->SetInfo("Producer", producer, smLiteral);
  blank->SetInfo("Creator", producer, smLiteral);
  blank->SetInfo("CreationDate", now, smLiteral);
  blank->SetInfo("ModDate", now, smLiteral);
  TPDFDocument* doc = blank.release();
  // Inserting at 0 keeps the blank document first in FDocs, even when loaded documents were added
  // earlier.
  FDocs->Insert(0, doc);
  FIntCasts->SetItem(0, doc);
  FBlankPending = false;
  // Only takes the selection when nothing is selected yet, so building the blank late never
  // replaces a loaded document's selection.
  if (!FSelDoc) {
    SelectDocument(kObjectHandleBase);
    SelectPage(1);
  }
  return doc;
}

TPDFDocument* TRividADA::SelectedDocument() { return FSelDoc ? FSelDoc : Blank(); }

TRividADA::~TRividADA() { Release(); }

void TRividADA::Release() noexcept {
  try {
    // A document's destructor may raise, and Release is noexcept, so the exception is swallowed
    // here.
    delete FDocs;
  } catch (...) {
  }
  FDocs = nullptr;
  FSelDoc = nullptr;
  delete FAnalysisInfo;
  delete FStringLists;
  delete FIntCasts;
  delete FImageLists;
  delete FSignProcessList;
  delete FTextBlockLists;
  if (FFileLists)
    for (Integer i = 0; i < FFileLists->Count(); ++i) delete FFileLists->GetObject(i);
  delete FFileLists;
  if (FOpenFiles)
    for (Integer i = 0; i < FOpenFiles->Count(); ++i) delete FOpenFiles->Items(i);
  delete FOpenFiles;
  delete FPrintTitles;
  delete FNoEmbedFontList;
  if (FCustomPrinters)
    for (Integer i = 0; i < FCustomPrinters->Count(); ++i) delete FCustomPrinters->GetObject(i);
  delete FCustomPrinters;
  delete FMetafileCanvas;
  delete FMetafile;
  delete FPrinter;
  FAnalysisInfo = FStringLists = FIntCasts = FImageLists = FSignProcessList = FTextBlockLists = FOpenFiles = nullptr;
  FFileLists = FPrintTitles = FNoEmbedFontList = FCustomPrinters = nullptr;
  FMetafileCanvas = FMetafile = FPrinter = nullptr;
  // COM is released only when this engine's initialisation asked for it.
  if (FNeedCoUninit) ComUninitialize();
  FNeedCoUninit = false;
}

Integer TRividADA::LoadFromFile(const WideString& FileName, const WideString& Password) {
  FLastErrorCode = kErrorNone;
  Integer result = 0;
  // If the existence test fails, result stays 0 and the code becomes 401 below.
  if (ExistenceTestDecides(FileName) ? WideFileExists(FileName) : true) {
    try {
      std::unique_ptr<TRividADAWideFileStream> stream = OpenWideFileStream(FileName, kFileModeReadShareRead);
      result = LoadFromStream(*stream, Password);
    } catch (...) {
      result = 0;
      FLastErrorCode = kErrorLoadFailed;
    }
  }
  // On success, LoadFromStream has already selected the new document. A 404 it set is kept,
  // because 401 is written only when no code is set.
  if (result == 1)
    SelectedDocument()->SourceFileName = FileName;
  else if (FLastErrorCode == kErrorNone)
    FLastErrorCode = kErrorLoadFailed;
  return result;
}

Integer TRividADA::LoadFromStream(TStream& InStream, const WideString& Password) {
  FLastErrorCode = kErrorNone;
  // The unique_ptr frees the document on a failed or raising load.
  auto doc = std::make_unique<TPDFDocument>();
  doc->SetDecodeMode(FDefaultDecodeMode);
  const TQPLLoadResult r = doc->LoadFromStream(InStream, Password);
  if (r == lrOkay) {
    TPDFDocument* held = doc.release();
    FDocs->Add(held);
    SelectDocument(GetObjectID(held));
    return 1;
  }
  FLastErrorCode = r == lrWrongPassword ? kErrorWrongPassword : kErrorLoadFailed;
  return 0;
}

// Read-once: a second call returns 0 unless something failed in between.
Integer TRividADA::LastErrorCode() {
  const Integer code = FLastErrorCode;
  FLastErrorCode = kErrorNone;
  return code;
}

WideString TRividADA::GetInformation(Integer Key) {
  FLastErrorCode = kErrorNone;
  WideString result;
  if (Key == 0) return WidenASCIIString(SelectedDocument()->Version());
  if (Key < 1 || Key > 8) return result;
  result = SelectedDocument()->GetInfo(kInfoKeys[Key - 1]);
  // Keys 1 to 6 are returned as stored; only 7 and 8 are dates.
  if (Key < 7) return result;

  // After the prefix, a 6-character entry gets the whole 17-character template, a 10-character one
  // gets the last 13, and a 22-character one gets the last 1, so each reaches 23. An empty entry
  // becomes "D:" (length 2), and anything over 23 gives 999.
  if (!StringStartsWith(WideToAnsiString(result), "D:")) result.insert(0, u"D:");
  const size_t n = result.size();
  if (n >= 6 && n <= 22) result += kDateTemplate.substr(n - 6);
  if (result.size() != kPDFDateLength) {
    result.clear();
    FLastErrorCode = kErrorBadDate;
  }
  return result;
}

Integer TRividADA::SelectDocument(Integer DocumentID) {
  TPDFDocument* d = GetDocumentFromID(DocumentID);
  // The handle must name an object that is a TPDFDocument and is held in FDocs.
  if (!d || FDocs->IndexOf(d) < 0) return 0;
  FSelDoc = d;
  // The selected image and font move to the new document's first ones, or to nullptr.
  FSelImage = d->ImageCount() != 0 ? d->Image(0) : nullptr;
  FSelFont = d->FontCount() != 0 ? d->GetFont(0) : nullptr;
  return 1;
}

// The kit's page selection: the selected document's page tree.
Integer TRividADA::SelectPage(Integer PageNumber) {
  TPDFDocument* doc = SelectedDocument();
  // Only the range is checked; 0 for page numbers outside 1 to PageCount.
  if (PageNumber < 1 || PageNumber > doc->PageCount()) return 0;
  return 1;
}

Integer TRividADA::GetObjectID(TObject* Item) {
  if (!Item) return 0;
  const Integer found = FIntCasts->IndexOf(Item);
  // An object already listed keeps its handle; a new one gets the next index.
  if (found >= 0) return kObjectHandleBase + found;
  return kObjectHandleBase + FIntCasts->Add(Item);
}

TObject* TRividADA::GetObjectFromID(Integer ID) {
  // All bits of 0x58000000 must be set; for example 0x58000003 gives index 3.
  if ((ID & kObjectHandleBase) != kObjectHandleBase) return nullptr;
  const Integer index = ID & kObjectHandleIndexMask;
  // Asking for handle 0x58000000 builds the pending blank document.
  if (index == 0 && FBlankPending) return Blank();
  return index < FIntCasts->Count() ? FIntCasts->Items(index) : nullptr;
}

TPDFDocument* TRividADA::GetDocumentFromID(Integer ID) { return dynamic_cast<TPDFDocument*>(GetObjectFromID(ID)); }

// The pending blank document counts as one even before it is built.
Integer TRividADA::DocumentCount() const { return (FDocs ? FDocs->Count() : 0) + (FBlankPending ? 1 : 0); }

}  // namespace quorvane
