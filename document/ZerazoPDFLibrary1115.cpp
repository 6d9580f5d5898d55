#include "document/ZerazoPDFLibrary1115.h"

#include "document/ZerazoPDFLibraryDocument.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "platform/Com.h"

namespace quorvane {

namespace {

// Information keys 1 to 8 and their Info entries.
constexpr const char* kInfoKeys[] = {"Author", "Title", "Subject", "Keywords",
                                     "Creator", "Producer", "CreationDate", "ModDate"};
// Completes a date of 6 to 22 characters to the 23 of "D:YYYYMMDDHHmmSSOHH'mm'".
constexpr std::u16string_view kDateTemplate = u"0101000000-00'00'";
constexpr size_t kPDFDateLength = 23;

}  // namespace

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

  auto blank = std::make_unique<TPDFDocument>();
  blank->SetDecodeMode(FDefaultDecodeMode);
  blank->CreateBlank();
  const WideString producer = WidenASCIIString(AnsiString(kBlankDocumentProducer));
  blank->SetInfo("Producer", producer, smLiteral);
  blank->SetInfo("Creator", producer, smLiteral);
  blank->SetInfo("CreationDate", WidenASCIIString(FormatPDFDateNow()), smLiteral);
  blank->SetInfo("ModDate", WidenASCIIString(FormatPDFDateNow()), smLiteral);
  TPDFDocument* doc = blank.release();
  FDocs->Add(doc);
  SelectDocument(GetObjectID(doc));
  SelectPage(1);
}

TRividADA::~TRividADA() { Release(); }

void TRividADA::Release() noexcept {
  try {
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
  if (FNeedCoUninit) ComUninitialize();
  FNeedCoUninit = false;
}

Integer TRividADA::LoadFromFile(const WideString& FileName, const WideString& Password) {
  FLastErrorCode = kErrorNone;
  Integer result = 0;
  if (WideFileExists(FileName)) {
    try {
      std::unique_ptr<TRividADAWideFileStream> stream = OpenWideFileStream(FileName, kFileModeReadShareRead);
      result = LoadFromStream(*stream, Password);
    } catch (...) {
      result = 0;
      FLastErrorCode = kErrorLoadFailed;
    }
  }
  if (result == 1)
    FSelDoc->SourceFileName = FileName;
  else if (FLastErrorCode == kErrorNone)
    FLastErrorCode = kErrorLoadFailed;
  return result;
}

Integer TRividADA::LoadFromStream(TStream& InStream, const WideString& Password) {
  FLastErrorCode = kErrorNone;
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

Integer TRividADA::LastErrorCode() {
  const Integer code = FLastErrorCode;
  FLastErrorCode = kErrorNone;
  return code;
}

WideString TRividADA::GetInformation(Integer Key) {
  FLastErrorCode = kErrorNone;
  WideString result;
  if (Key == 0) return WidenASCIIString(FSelDoc->Version());
  if (Key < 1 || Key > 8) return result;
  result = FSelDoc->GetInfo(kInfoKeys[Key - 1]);
  if (Key < 7) return result;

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
  if (!d || FDocs->IndexOf(d) < 0) return 0;
  FSelDoc = d;
  FSelImage = d->ImageCount() != 0 ? d->Image(0) : nullptr;
  FSelFont = d->FontCount() != 0 ? d->GetFont(0) : nullptr;
  return 1;
}

// The kit's page selection: the selected document's page tree.
Integer TRividADA::SelectPage(Integer PageNumber) {
  if (!FSelDoc || PageNumber < 1 || PageNumber > FSelDoc->PageCount()) return 0;
  return 1;
}

Integer TRividADA::GetObjectID(TObject* Item) {
  if (!Item) return 0;
  const Integer found = FIntCasts->IndexOf(Item);
  if (found >= 0) return kObjectHandleBase + found;
  return kObjectHandleBase + FIntCasts->Add(Item);
}

TObject* TRividADA::GetObjectFromID(Integer ID) const {
  if ((ID & kObjectHandleBase) != kObjectHandleBase) return nullptr;
  const Integer index = ID & kObjectHandleIndexMask;
  return index < FIntCasts->Count() ? FIntCasts->Items(index) : nullptr;
}

TPDFDocument* TRividADA::GetDocumentFromID(Integer ID) const {
  return dynamic_cast<TPDFDocument*>(GetObjectFromID(ID));
}

Integer TRividADA::DocumentCount() const { return FDocs ? FDocs->Count() : 0; }

}  // namespace quorvane
