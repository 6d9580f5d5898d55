// Object keys and the decryption of objects (ISO 32000-1 algorithm 1): each
// indirect object is decrypted once, the first time it is asked for after the
// password test has opened the document; when the trailer has no /ID the load
// decrypts everything at once and drops /Encrypt.
//
// Only the parsed objects change; the byte image of the file stays as read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "document/ZerazoPDFLibraryAES.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryEncrypt.h"
#include "objects/ZerazoPDFLibraryDigest.h"

namespace quorvane {

namespace {

// The salt of AES object keys (ISO 32000-1 algorithm 1, step b).
constexpr std::array<uint8_t, 4> kAESSalt = {0x73, 0x41, 0x6C, 0x54};  // "sAlT"
// An object key is at most one MD5 digest.
constexpr size_t kMaxObjectKeyBytes = 16;
// Room on the stack for the walk over one object's tree: a page or a font
// dictionary needs a few dozen entries, so only large trees reach the heap.
constexpr size_t kWalkArenaBytes = 4096;

// A stream the document's /EncryptMetadata false keeps in the clear (ISO
// 32000-1, 7.6.1: the metadata stream is then not encrypted).
bool IsClearMetadata(const TPDFStream* S) {
  const TPDFDictionary* d = S->Dictionary();
  if (!d) return false;
  const TPDFObject* type = d->FindValueByKeyName("Type", false);
  return type && type->SpyType == TPDFObject::kSpyName && static_cast<const TPDFName*>(type)->Name() == "Metadata";
}

// Only strings and what can hold them are walked.
bool MayHoldStrings(const TPDFObject* O) {
  switch (O->SpyType) {
    case TPDFObject::kSpyString:
    case TPDFObject::kSpyStream:
    case TPDFObject::kSpyDictionary:
    case TPDFObject::kSpyArray:
      return true;
    default:  // names, numbers, booleans, null; references are not followed
      return false;
  }
}

}  // namespace

AnsiString TPDFDocument::GetObjectKey(Integer ObjNum, Integer GenNum) {
  // The /Encrypt dictionary is never decrypted, whatever its generation.
  if (ObjNum == FEncryption.DictionaryObjNum) return AnsiString();
  if (FEncryption.Algorithm == eaAES256) return EncryptionKey;
  const uint32_t n = static_cast<uint32_t>(ObjNum);
  const uint32_t g = static_cast<uint32_t>(GenNum);
  const uint8_t numbers[5] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(g), uint8_t(g >> 8)};
  TMD5Context md5;
  MD5Init(md5);
  MD5Update(md5, IndObjEncKey.data(), static_cast<uint32_t>(IndObjEncKey.size()));
  MD5Update(md5, numbers, sizeof numbers);
  if (FEncryptionStrength == esAES128Bit) MD5Update(md5, kAESSalt.data(), kAESSalt.size());
  TMD5Digest d;
  MD5Final(md5, d);
  const size_t length = std::min(IndObjEncKey.size() + 5, kMaxObjectKeyBytes);
  AnsiString key(reinterpret_cast<const char*>(d.data()), length);
  SecureZeroBytes(d.data(), d.size());
  return key;
}

void TPDFDocument::CryptObjectTree(const AnsiString& Key, TPDFObject* Obj, bool Encrypting) {
  if (!Obj || Key.empty()) return;
  const bool rc4 = FEncryption.Algorithm == eaRC4;
  auto crypt = [&](std::string_view Data) {
    if (rc4) return RC4Crypt(Key, Data);
    return Encrypting ? AESEncryptWithRandomIV(Key, Data) : AESDecryptWithIV(Key, Data);
  };

  // Depth-first without recursion, so that no nesting depth can exhaust the
  // stack; every object is handled once, so that an object held twice (only
  // trees built in memory can share objects, the parser never does) is not
  // deciphered twice and a cycle ends.
  std::array<std::byte, kWalkArenaBytes> arena;
  std::pmr::monotonic_buffer_resource resource(arena.data(), arena.size());
  std::pmr::vector<TPDFObject*> pending(&resource);
  std::pmr::unordered_set<const TPDFObject*> seen(&resource);
  if (MayHoldStrings(Obj)) pending.push_back(Obj);
  while (!pending.empty()) {
    TPDFObject* o = pending.back();
    pending.pop_back();
    if (!seen.insert(o).second) continue;
    switch (o->SpyType) {
      case TPDFObject::kSpyString: {
        TPDFString* s = static_cast<TPDFString*>(o);
        s->SetTo(crypt(s->AsString()));
        break;
      }
      case TPDFObject::kSpyStream: {
        TPDFStream* s = static_cast<TPDFStream*>(o);
        if (FEncryption.EncryptMetadata || !IsClearMetadata(s)) s->SetStream(crypt(s->Stream()));
        if (s->Dictionary()) pending.push_back(s->Dictionary());
        break;
      }
      case TPDFObject::kSpyDictionary: {
        const std::vector<TPDFEntry>& entries = static_cast<TPDFDictionary*>(o)->Entries;
        for (size_t i = entries.size(); i-- > 0;)
          if (entries[i].Value && MayHoldStrings(entries[i].Value)) pending.push_back(entries[i].Value);
        break;
      }
      case TPDFObject::kSpyArray: {
        const std::vector<TPDFObject*>& items = static_cast<TPDFArray*>(o)->Items;
        for (size_t i = items.size(); i-- > 0;)
          if (items[i] && MayHoldStrings(items[i])) pending.push_back(items[i]);
        break;
      }
      default:
        break;
    }
  }
}

void TPDFDocument::DecryptObjectTree(const AnsiString& Key, TPDFObject* Obj) {
  if (!FIsUserPassword && !FIsOwnerPassword) return;
  CryptObjectTree(Key, Obj, false);
}

void TPDFDocument::EncryptObjectTree(const AnsiString& Key, TPDFObject* Obj) { CryptObjectTree(Key, Obj, true); }

bool TPDFDocument::CanDecrypt() { return Encrypted() == peEncrypted && (FIsUserPassword || FIsOwnerPassword); }

void TPDFDocument::DecodeAllObjects(bool Recode) {
  // Objects in object streams come out of their object stream, which is
  // decrypted as a whole like any other object. Once the read budget is
  // spent nothing more can be read: the rest stay unread.
  for (Integer i = 0; i < FIndObjList.Count() && !FBudget.ObjectsSpent(); ++i) {
    TPDFIndObj* o = FIndObjList[i];
    if (o->FCompact) continue;
    try {
      o->GetObj();
      if (Recode) o->Recode();
    } catch (...) {
      // An object that cannot be read stays as it is.
    }
  }
  for (Integer i = 0; i < FIndObjList.Count(); ++i) FIndObjList[i]->FDecrypted = false;
}

bool TPDFDocument::Decrypt() {
  if (!CanDecrypt()) return false;
  DecodeAllObjects(false);
  TPDFObject* entry = FTrailer->FindValueByKeyName("Encrypt", false);
  if (entry) {
    FTrailer->DeleteEntryByKeyName("Encrypt");
    if (entry->SpyType == TPDFObject::kSpyIndRef) {
      const TPDFIndRef* ref = static_cast<TPDFIndRef*>(entry);
      TPDFIndObj* o = FindObj(ref->ObjNum, ref->GenNum);
      FStructure->RemoveObject(entry);
      if (o) {
        const TPDFObject* body = o->GetObj();
        // The object stays in the structure; only its place in the list goes.
        if (body && body->SpyType == TPDFObject::kSpyDictionary) FIndObjList.Delete(FIndObjList.IndexOf(o));
      }
      BuildObjectIndex();
    }
  }
  FEncryption.Extracted = false;
  return true;
}

}  // namespace quorvane
