// The standard security handler.
//
// Not built yet: /Encrypt is recorded as present but never recognised, so an
// encrypted file opens with no password.
#include "document/ZerazoPDFLibraryDocument.h"

namespace quorvane {

void TPDFDocument::ExtractEncryption() {
  FEncryption.Extracted = true;
  FEncryption.V = 0;
  FEncryption.DictionaryPresent = FTrailer && FTrailer->FindValueByKeyName("Encrypt", false) != nullptr;
}

TPDFEncrypted TPDFDocument::Encrypted() {
  if (!FEncryption.Extracted) ExtractEncryption();
  if (!FEncryption.DictionaryPresent) return peDecrypted;
  return FEncryption.V != 0 ? peEncrypted : peUnknownEncryption;
}

Integer TPDFDocument::EncryptionStrength() {
  if (!FEncryption.Extracted) ExtractEncryption();
  return FEncryption.Length;
}

void TPDFDocument::DecodePermissionKey(Cardinal P) { PermKey = P; }

void TPDFDocument::TryPassword(const WideString& Password) {
  FIsUserPassword = CheckUserPassword(Password);
  FIsOwnerPassword = false;
}

bool TPDFDocument::CheckUserPassword(const WideString& Password) {
  return Encrypted() == peDecrypted && Password.empty();
}

bool TPDFDocument::CheckOwnerPassword(const WideString& Password) { return CheckUserPassword(Password); }

AnsiString TPDFDocument::CalculateVer6Hash(TQPLByteArray&, const AnsiString&, Integer, const AnsiString&) {
  return AnsiString();
}

void TPDFDocument::CalculateStandardKeys() {}
void TPDFDocument::CalculateAES256Keys() {}

TPDFArray* TPDFDocument::GetID() {
  TPDFObject* id = FTrailer->FindValueByKeyName("ID", false);
  return id && id->SpyType == TPDFObject::kSpyArray ? static_cast<TPDFArray*>(id) : nullptr;
}

void TPDFDocument::Encrypt(const WideString&, const WideString&, TPDFEncryptionStrength, TPDFPermissions,
                           TPDFExtraPermissions) {}

void TPDFDocument::WipeSecrets() {}

}  // namespace quorvane
