// Object keys and the decryption of objects. Not built yet: nothing decrypts.
#include "document/ZerazoPDFLibraryDocument.h"

namespace quorvane {

AnsiString TPDFDocument::GetObjectKey(Integer, Integer) { return AnsiString(); }
void TPDFDocument::DecryptObjectTree(const AnsiString&, TPDFObject*) {}
void TPDFDocument::EncryptObjectTree(const AnsiString&, TPDFObject*) {}
bool TPDFDocument::CanDecrypt() { return Encrypted() == peEncrypted && (FIsUserPassword || FIsOwnerPassword); }
void TPDFDocument::DecodeAllObjects(bool) {}
bool TPDFDocument::Decrypt() { return false; }

}  // namespace quorvane
