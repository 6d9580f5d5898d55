// The engine object: the single entry to the document reader. It owns every
// document it holds (a blank default document first, then each loaded one),
// keeps one selected, answers information requests on it and reports failures
// as error codes read once through LastErrorCode.
//
// Error codes: 0 none; 401 the file could not be loaded; 404 it is encrypted
// and the password opens it neither as user nor as owner, or its encryption
// is not one the standard security handler accepts; 999 a date entry is
// missing or cannot be brought to the 23-character PDF date form.
//
// Information keys of GetInformation: 0 the header version, 1 Author, 2 Title,
// 3 Subject, 4 Keywords, 5 Creator, 6 Producer, 7 CreationDate, 8 ModDate.
//
// An engine is created, used and freed by one thread; creating it initialises
// COM on that thread and freeing it releases COM again.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/ExtraLists.h"
#include "platform/Base.h"
#include "platform/Kit.h"

namespace quorvane {

class TPDFDocument;

// Handles of the objects the engine hands out by number.
inline constexpr Integer kObjectHandleBase = 0x58000000;
inline constexpr Integer kObjectHandleIndexMask = 0x07FFFFFF;

inline constexpr Integer kErrorNone = 0;
inline constexpr Integer kErrorLoadFailed = 401;
inline constexpr Integer kErrorWrongPassword = 404;
inline constexpr Integer kErrorBadDate = 999;

// The producer text of the blank default document.
inline constexpr std::string_view kBlankDocumentProducer = "Quorvane PDF engine";

class TRividADA : public TObject {
public:
  // Builds the engine with its blank default document selected. When anything
  // raises, what was built is freed and the exception passes.
  TRividADA();
  ~TRividADA() override;

  // 1 on success (the new document is selected), 0 on failure with the code
  // in LastErrorCode. Nothing raises out of LoadFromFile.
  Integer LoadFromFile(const WideString& FileName, const WideString& Password);
  // As LoadFromFile from a stream; an exception of the load frees the new
  // document and passes.
  Integer LoadFromStream(TStream& InStream, const WideString& Password);
  // Returns the last error code and resets it to 0.
  Integer LastErrorCode();
  // One value of the selected document; exceptions pass.
  WideString GetInformation(Integer Key);
  // 1 when the handle names a held document, which becomes the selected one.
  Integer SelectDocument(Integer DocumentID);
  // Selects a page of the selected document (the kit's page features).
  Integer SelectPage(Integer PageNumber);

  Integer GetObjectID(TObject* Item);
  // The blank document's handle makes it when it is still to be made.
  TObject* GetObjectFromID(Integer ID);
  TPDFDocument* GetDocumentFromID(Integer ID);

  TPDFDocument* SelectedDocument();
  Integer DocumentCount() const;

private:
  void Build();
  void Release() noexcept;
  // The blank default document, made on first use.
  TPDFDocument* Blank();

  TObjectList* FDocs = nullptr;
  // nullptr while the blank document is selected and not yet made.
  TPDFDocument* FSelDoc = nullptr;
  // The blank document takes handle 0x58000000 and the first place in
  // FDocs when it is made; until then FIntCasts holds nullptr there. The
  // library's road never reads it, so a load that succeeds never makes it.
  bool FBlankPending = false;
  TDateTime FBlankTime = 0;
  TPDFImage* FSelImage = nullptr;
  TPDFFont* FSelFont = nullptr;
  Integer FLastErrorCode = 0;
  WideString FTempPath;
  TObjectList* FIntCasts = nullptr;
  Integer FDefaultDecodeMode = 2;
  bool FNeedCoUninit = false;

  // The kit's lists and settings for its other features.
  TObjectList* FAnalysisInfo = nullptr;
  TObjectList* FStringLists = nullptr;
  TObjectList* FImageLists = nullptr;
  TObjectList* FSignProcessList = nullptr;
  TObjectList* FTextBlockLists = nullptr;
  TObjectList* FOpenFiles = nullptr;
  TRividADAStringList* FFileLists = nullptr;
  TRividADAStringList* FPrintTitles = nullptr;
  TRividADAStringList* FCustomPrinters = nullptr;
  TRividADAStringList* FNoEmbedFontList = nullptr;
  TGDIPlusSettings FGDIPlusSettings;
  Integer FJPEGQuality = 75;
  TObject* FPrinter = nullptr;
  TObject* FMetafile = nullptr;
  TObject* FMetafileCanvas = nullptr;
};

// The engine class the library instantiates; it adds nothing.
class TZerazoPDFLibrary1115 : public TRividADA {};

}  // namespace quorvane
