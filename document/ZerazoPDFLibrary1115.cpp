#include "document/ZerazoPDFLibrary1115.h"

#include "objects/ExtraFiles.h"
#include "platform/Com.h"

namespace quorvane {

// The document reader is not wired in yet: every load fails with 401.

TRividADA::TRividADA() {
  FIntCasts = new TObjectList(false);
  FDocs = new TObjectList(true);
  FNeedCoUninit = ComInitialize();
}

TRividADA::~TRividADA() {
  delete FDocs;
  delete FIntCasts;
  if (FNeedCoUninit) ComUninitialize();
}

Integer TRividADA::LoadFromFile(const WideString& FileName, const WideString&) {
  FLastErrorCode = kErrorLoadFailed;
  return 0;
}

Integer TRividADA::LoadFromStream(TStream&, const WideString&) {
  FLastErrorCode = kErrorLoadFailed;
  return 0;
}

Integer TRividADA::LastErrorCode() {
  const Integer Code = FLastErrorCode;
  FLastErrorCode = 0;
  return Code;
}

WideString TRividADA::GetInformation(Integer) {
  FLastErrorCode = 0;
  return WideString();
}

Integer TRividADA::SelectDocument(Integer) { return 0; }
Integer TRividADA::SelectPage(Integer) { return 0; }
Integer TRividADA::GetObjectID(TObject*) { return 0; }
TObject* TRividADA::GetObjectFromID(Integer) const { return nullptr; }
TPDFDocument* TRividADA::GetDocumentFromID(Integer) const { return nullptr; }
Integer TRividADA::DocumentCount() const { return FDocs->Count(); }

}  // namespace quorvane
