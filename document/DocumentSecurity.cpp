// The standard security handler of ISO 32000 (revisions 2 to 6): the
// trailer's /Encrypt read into FEncryption, the password tests as user and as
// owner, the file key, a new /ID, and the writing side's keys and /Encrypt
// dictionary.
//
// Revisions 2 to 4 use MD5 and RC4 (ISO 32000-1 algorithms 2 to 7); 5 and 6
// use SHA-2 and AES-256 (ISO 32000-2 algorithms 2.A and 2.B). Positions U[a..b]
// in comments count from 1, as the standard prints them.
//
// Passwords, keys and every intermediate value derived from a password are
// secrets: they are never logged or shown, and their buffers are zero-filled
// before they are released or reused (SetSecret, TSecret, WipeString). The
// values of the /Encrypt dictionary itself (O, U, OE, UE, Perms) are public.
#include <algorithm>
#include <array>
#include <cstring>

#include "document/ZerazoPDFLibraryAES.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryEncrypt.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryDigest.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Random.h"

namespace quorvane {

namespace {

// The 32-byte padding string of ISO 32000-1 algorithm 2, step a.
constexpr std::array<uint8_t, 32> kPasswordPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// Added to the key input when the metadata is not encrypted (algorithm 2, step f).
constexpr std::array<uint8_t, 4> kUnencryptedMetadataMark = {0xFF, 0xFF, 0xFF, 0xFF};
// The marker of a decrypted /Perms, at its tenth byte (ISO 32000-2).
constexpr std::string_view kPermsMarker = "adb";
constexpr Integer kPermsMarkerPosition = 10;

// Revisions 5 and 6 hash at most this many password bytes (ISO 32000-2).
constexpr size_t kMaxAES256PasswordBytes = 127;
// U and O of revisions 5 and 6: a 32-byte hash, an 8-byte validation salt and
// an 8-byte key salt. Shorter values carry no salt, and the tests refuse them.
constexpr size_t kAES256HashBytes = 32;
constexpr size_t kAES256SaltBytes = 8;
constexpr size_t kAES256KeyValueBytes = kAES256HashBytes + 2 * kAES256SaltBytes;  // 48
// UE and OE hold the 32-byte file key, /Perms one 16-byte block.
constexpr size_t kAES256FileKeyBytes = 32;
constexpr size_t kPermsBytes = 16;
// The revision 6 hash repeats password + K + UK 64 times each round; K is at
// most a SHA-512 digest and UK the 48 bytes of U, so a round works on at most
// 64 x (127 + 64 + 48) = 15,296 bytes.
constexpr size_t kVer6Repeats = 64;
constexpr size_t kVer6MaxUKBytes = kAES256KeyValueBytes;
constexpr size_t kVer6MaxRoundBytes = kVer6Repeats * (kMaxAES256PasswordBytes + 64 + kVer6MaxUKBytes);
constexpr Integer kVer6MinRounds = 64;
// Key lengths of revisions 2 to 4 stay within one MD5 digest.
constexpr size_t kMaxStandardKeyBytes = 16;
constexpr std::array<char, kAESBlockSize> kZeroIV = {};

// ---------------------------------------------------------------------------
// Secrets

// Zero-fills the whole buffer of S, not only its current length, and empties it.
void WipeString(AnsiString& S) {
  S.resize(S.capacity());
  SecureZeroBytes(S.data(), S.size());
  S.clear();
}

void WipeWideString(WideString& S) {
  S.resize(S.capacity());
  SecureZeroBytes(S.data(), S.size() * sizeof(char16_t));
  S.clear();
}

void WipeBytes(TQPLByteArray& B) {
  B.resize(B.capacity());
  SecureZeroBytes(B.data(), B.size());
  B.clear();
}

// Field := Value; the old buffer of Field and whatever Value leaves behind are
// wiped (a plain assignment would release the old buffer as it is).
void SetSecret(AnsiString& Field, AnsiString&& Value) {
  WipeString(Field);
  Field.swap(Value);
  WipeString(Value);
}

void SetSecret(AnsiString& Field, std::string_view Value) {
  WipeString(Field);
  Field.assign(Value);
}

// A byte string that is wiped when it goes out of scope, also when an
// exception passes.
struct TSecret {
  AnsiString S;
  TSecret() = default;
  explicit TSecret(AnsiString&& Value) : S(std::move(Value)) {}
  TSecret(const TSecret&) = delete;
  TSecret& operator=(const TSecret&) = delete;
  ~TSecret() { WipeString(S); }
};

struct TSecretBytes {
  TQPLByteArray B;
  TSecretBytes() = default;
  TSecretBytes(const TSecretBytes&) = delete;
  TSecretBytes& operator=(const TSecretBytes&) = delete;
  ~TSecretBytes() { WipeBytes(B); }
};

// A fixed buffer (digest, key, padded password) wiped at the end of its scope.
template <size_t N>
struct TSecretBlock {
  std::array<uint8_t, N> V{};
  TSecretBlock() = default;
  TSecretBlock(const TSecretBlock&) = delete;
  TSecretBlock& operator=(const TSecretBlock&) = delete;
  ~TSecretBlock() { SecureZeroBytes(V.data(), V.size()); }
  std::string_view View(size_t Count) const {
    return std::string_view(reinterpret_cast<const char*>(V.data()), std::min(Count, N));
  }
};

std::string_view ViewOf(const TMD5Digest& D, size_t Count) {
  return std::string_view(reinterpret_cast<const char*>(D.data()), std::min(Count, D.size()));
}


// Appends S to a byte array whose capacity was reserved by the caller.
void Append(TQPLByteArray& B, std::string_view S) { B.insert(B.end(), S.begin(), S.end()); }

// Grows B's capacity to at least Count without leaving a copy of its
// contents in released memory.
void ReserveWiped(TQPLByteArray& B, size_t Count) {
  if (B.capacity() >= Count) return;
  TQPLByteArray grown;
  grown.reserve(Count);
  grown.assign(B.begin(), B.end());
  WipeBytes(B);
  B.swap(grown);
}

// ---------------------------------------------------------------------------
// Password bytes

// Revisions 5 and 6: the UTF-8 form, a lone surrogate as U+FFFD (as
// EncodeUTF8 writes it). Written into one reserved buffer so that no partial
// copy of the password is left in released memory.
AnsiString UTF8PasswordBytes(std::u16string_view P) {
  AnsiString out;
  out.reserve(P.size() * 3 + 1);
  for (size_t i = 0; i < P.size(); ++i) {
    uint32_t c = P[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < P.size() && P[i + 1] >= 0xDC00 && P[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (P[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Revisions 2 to 4: each character through the system's ANSI code page; a
// character the code page does not hold (its conversion does not read back
// as that character: "?" or a best-fit look-alike) takes its PDFDocEncoding
// byte, the encoding ISO 32000-1 gives these passwords, when it has one, and
// else what the code page made of it.
AnsiString AnsiPasswordBytes(std::u16string_view P) {
  AnsiString out;
  out.reserve(P.size() * 2 + 1);
  for (size_t i = 0; i < P.size(); ++i) {
    const bool pair = P[i] >= 0xD800 && P[i] <= 0xDBFF && i + 1 < P.size() && P[i + 1] >= 0xDC00 &&
                      P[i + 1] <= 0xDFFF;
    const std::u16string_view one = P.substr(i, pair ? 2 : 1);
    TSecret ansi(WideToAnsiString(one));
    if (!pair && AnsiToWide(ansi.S) != one) {
      const int32_t code = FindPDFDocCode(P[i]);
      if (code >= 0) ansi.S.assign(1, static_cast<char>(code));
    }
    out += ansi.S;
    if (pair) ++i;
  }
  return out;
}

// X cut to 32 bytes, the padding appended, the whole cut to 32 bytes.
void PadPassword(std::string_view X, std::array<uint8_t, 32>& Out) {
  const size_t n = std::min(X.size(), Out.size());
  std::memcpy(Out.data(), X.data(), n);
  std::memcpy(Out.data() + n, kPasswordPadding.data(), Out.size() - n);
}

// Key with every byte XORed with I, in Buffer.
std::string_view XorKey(std::string_view Key, uint8_t I, TSecretBlock<kMaxStandardKeyBytes>& Buffer) {
  const size_t n = std::min(Key.size(), kMaxStandardKeyBytes);
  for (size_t j = 0; j < n; ++j) Buffer.V[j] = static_cast<uint8_t>(static_cast<uint8_t>(Key[j]) ^ I);
  return Buffer.View(n);
}

// The raw bytes of a direct string entry, else empty.
AnsiString StringEntry(const TPDFDictionary* D, std::string_view Key) {
  const TPDFObject* v = D->FindValueByKeyName(Key, false);
  return v && v->SpyType == TPDFObject::kSpyString ? static_cast<const TPDFString*>(v)->AsString() : AnsiString();
}

const TPDFNumeric* NumberEntry(const TPDFDictionary* D, std::string_view Key) {
  const TPDFObject* v = D->FindValueByKeyName(Key, false);
  return v && v->SpyType == TPDFObject::kSpyNumeric ? static_cast<const TPDFNumeric*>(v) : nullptr;
}

bool NameEntryIs(const TPDFDictionary* D, std::string_view Key, std::string_view Name) {
  const TPDFObject* v = D->FindValueByKeyName(Key, false);
  return v && v->SpyType == TPDFObject::kSpyName && static_cast<const TPDFName*>(v)->Name() == Name;
}

const TPDFDictionary* DictionaryEntry(const TPDFDictionary* D, std::string_view Key) {
  const TPDFObject* v = D->FindValueByKeyName(Key, false);
  return v && v->SpyType == TPDFObject::kSpyDictionary ? static_cast<const TPDFDictionary*>(v) : nullptr;
}

// The crypt filter of /V 4 and /V 5: /StrF and /StmF both /StdCF and /CF
// /StdCF a dictionary, all given directly; nullptr otherwise.
const TPDFDictionary* StandardCryptFilter(const TPDFDictionary* D) {
  if (!NameEntryIs(D, "StrF", "StdCF") || !NameEntryIs(D, "StmF", "StdCF")) return nullptr;
  const TPDFDictionary* cf = DictionaryEntry(D, "CF");
  return cf ? DictionaryEntry(cf, "StdCF") : nullptr;
}

// A crypt filter's /Length (bytes) in bits, or Default.
Integer CryptFilterBits(const TPDFDictionary* CF, Integer Default) {
  const TPDFNumeric* n = NumberEntry(CF, "Length");
  return n ? static_cast<Integer>(static_cast<uint32_t>(n->AsInteger()) * 8u) : Default;
}

bool IsAES256Strength(TPDFEncryptionStrength S) { return S == esAES256Bit || S == esAES256BitAcroX; }

// The bits of ISO 32000's table of user access permissions.
struct TPermissionBit {
  uint32_t Bit;
  bool Extra;
  int Member;
};
constexpr TPermissionBit kPermissionBits[] = {
    {4, false, ppCanPrint},         {8, false, ppCanChange},       {16, false, ppCanCopy},
    {32, false, ppCanAddNotes},     {256, true, ppCanFillFields},  {512, true, ppCanCopyAccess},
    {1024, true, ppCanAssemble},    {2048, true, ppCanPrintFull},
};
// Bits 7, 8 and 13 to 32 are reserved and written as 1; revision 2 has no
// extra permissions, so its bits 9 to 12 are reserved too.
constexpr uint32_t kReservedPermissionBits = 0xFFFFF0C0u;
constexpr uint32_t kReservedPermissionBitsR2 = 0xFFFFFFC0u;

}  // namespace

// ---------------------------------------------------------------------------
// Reading /Encrypt

void TPDFDocument::ExtractEncryption() {
  ++FSecurityStamp;
  TPDFEncryption& e = FEncryption;
  e.Length = 0;
  e.R = 0;
  e.V = 0;
  e.O.clear();
  e.U.clear();
  e.OE.clear();
  e.UE.clear();
  e.Perms.clear();
  e.P = 0;
  e.Extracted = true;
  e.DictionaryPresent = false;
  e.DictionaryObjNum = 0;
  e.EncryptMetadata = true;

  TPDFObject* v = FTrailer ? FTrailer->FindValueByKeyName("Encrypt", false) : nullptr;
  e.DictionaryPresent = v != nullptr;
  if (v && v->SpyType == TPDFObject::kSpyIndRef) {
    // Read while the record says "not recognised", so the object is not
    // decrypted on the way.
    e.DictionaryObjNum = static_cast<TPDFIndRef*>(v)->ObjNum;
    v = static_cast<TPDFIndRef*>(v)->Obj();
  }
  if (!v || v->SpyType != TPDFObject::kSpyDictionary) return;
  const TPDFDictionary* d = static_cast<TPDFDictionary*>(v);

  const TPDFObject* filter = d->FindValueByKeyName("Filter", false);
  const bool standard =
      filter && filter->SpyType == TPDFObject::kSpyName && static_cast<const TPDFName*>(filter)->Name() == "Standard";
  const TPDFNumeric* vNum = NumberEntry(d, "V");
  const TPDFNumeric* rNum = NumberEntry(d, "R");
  const TPDFNumeric* lengthNum = NumberEntry(d, "Length");
  const TPDFNumeric* pNum = NumberEntry(d, "P");
  const Integer V = vNum ? vNum->AsInteger() : 0;
  const Integer R = rNum ? rNum->AsInteger() : 0;
  const Integer length = lengthNum ? lengthNum->AsInteger() : 40;
  // A negative /P and its unsigned form with the same 32 bits are the same
  // value: both round to the nearest integer and keep the low 32 bits.
  const Cardinal P = pNum ? static_cast<Cardinal>(pNum->AsInteger()) : 0;

  auto store = [&] {
    e.R = R;
    e.V = V;
    e.O = StringEntry(d, "O");
    e.U = StringEntry(d, "U");
    e.P = P;
  };
  auto readEncryptMetadata = [&] {
    const TPDFObject* m = d->FindValueByKeyName("EncryptMetadata", false);
    if (m && m->SpyType == TPDFObject::kSpyBoolean) e.EncryptMetadata = static_cast<const TPDFBoolean*>(m)->AsBoolean();
  };

  if (standard) {
    if ((V == 1 || V == 2) && (R == 2 || R == 3)) {
      store();
      e.Length = 40;
      if (V == 2 || R == 3) e.Length = length;
    } else if (V == 4 && R == 4) {
      readEncryptMetadata();
      if (const TPDFDictionary* cf = StandardCryptFilter(d)) {
        if (NameEntryIs(cf, "CFM", "AESV2")) {
          store();
          e.Length = CryptFilterBits(cf, 128);
          e.Algorithm = eaAES128;
          FEncryptionStrength = esAES128Bit;
        } else if (NameEntryIs(cf, "CFM", "V2")) {
          store();
          e.Length = CryptFilterBits(cf, 40);
        }
      }
    } else if (V == 5 && (R == 5 || R == 6)) {
      readEncryptMetadata();
      const TPDFDictionary* cf = StandardCryptFilter(d);
      if (cf && NameEntryIs(cf, "CFM", "AESV3")) {
        store();
        e.OE = StringEntry(d, "OE");
        e.UE = StringEntry(d, "UE");
        e.Perms = StringEntry(d, "Perms");
        e.Length = CryptFilterBits(cf, 128);
        e.Algorithm = eaAES256;
        FEncryptionStrength = R == 5 ? esAES256Bit : esAES256BitAcroX;
      }
    }
  }
  DecodePermissionKey(P);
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

void TPDFDocument::DecodePermissionKey(Cardinal P) {
  ++FSecurityStamp;
  PermKey = P;
  MalformedPermKey = (P >> 16) == 0;
  FPermissions.Clear();
  FExtraPermissions.Clear();
  for (const TPermissionBit& b : kPermissionBits) {
    if ((P & b.Bit) == 0) continue;
    if (b.Extra)
      FExtraPermissions.Include(static_cast<TPDFExtraPermission>(b.Member));
    else
      FPermissions.Include(static_cast<TPDFPermission>(b.Member));
  }
}

// ---------------------------------------------------------------------------
// Password tests

void TPDFDocument::TryPassword(const WideString& Password) {
  // The tests are deterministic: with the same password, the same record,
  // permission key and identifier, and no test run in between, they give
  // what the last run gave, so its results stand.
  const TPDFObject* id = FTrailer ? FTrailer->FindValueByKeyName("ID", false) : nullptr;
  auto id0 = [id]() -> std::string_view {
    const TPDFObject* first = id && id->SpyType == TPDFObject::kSpyArray ? static_cast<const TPDFArray*>(id)->GetItem(0)
                                                                        : nullptr;
    return first && first->SpyType == TPDFObject::kSpyString ? std::string_view(static_cast<const TPDFString*>(first)->AsString())
                                                             : std::string_view();
  };
  if (FTried && FTriedStamp == FSecurityStamp && FEncryption.Extracted && FTriedTrailer == FTrailer &&
      FTriedID == id && FTriedID0 == id0() && FTriedPassword == Password)
    return;

  FIsUserPassword = false;
  FIsOwnerPassword = false;
  if (CheckUserPassword(Password)) {
    FIsUserPassword = true;
    WipeWideString(FPassword);
    FPassword = Password;
    SetSecret(IndObjEncKey, std::string_view(EncryptionKey));
  }
  // The owner test runs also where its answer cannot count (the empty
  // password of AES-256): a match still sets the file key from /OE.
  if (CheckOwnerPassword(Password) && (!IsAES256Strength(FEncryptionStrength) || !Password.empty())) {
    FIsOwnerPassword = true;
    WipeWideString(FPassword);
    FPassword = Password;
    SetSecret(IndObjEncKey, std::string_view(EncryptionKey));
  }
  if (!FIsUserPassword && !FIsOwnerPassword) {
    WipeWideString(FPassword);
    WipeString(IndObjEncKey);
  }

  FTried = true;
  FTriedStamp = FSecurityStamp;
  WipeWideString(FTriedPassword);
  FTriedPassword = Password;
  FTriedTrailer = FTrailer;
  FTriedID = FTrailer ? FTrailer->FindValueByKeyName("ID", false) : nullptr;
  const TPDFObject* first = FTriedID && FTriedID->SpyType == TPDFObject::kSpyArray
                                ? static_cast<const TPDFArray*>(FTriedID)->GetItem(0)
                                : nullptr;
  FTriedID0 = first && first->SpyType == TPDFObject::kSpyString ? static_cast<const TPDFString*>(first)->AsString()
                                                                : AnsiString();
}

TPDFEncrypted TPDFDocument::BeginPasswordTest(const WideString& Password, AnsiString& Bytes) {
  ++FSecurityStamp;
  const TPDFEncrypted state = Encrypted();
  Bytes = FEncryption.Algorithm == eaAES256 ? UTF8PasswordBytes(Password) : AnsiPasswordBytes(Password);
  if (state == peDecrypted) return state;
  const Integer length = FEncryption.Length;
  if (length == 40)
    FEncryptionStrength = esStd;
  else if (length > 40 && length < 128)
    FEncryptionStrength = esVariable;
  else
    FEncryptionStrength = es128Bit;
  if (FEncryption.Algorithm == eaAES128)
    FEncryptionStrength = esAES128Bit;
  else if (FEncryption.Algorithm == eaAES256)
    FEncryptionStrength = FEncryption.R == 6 ? esAES256BitAcroX : esAES256Bit;
  return state;
}

bool TPDFDocument::CheckUserPassword(const WideString& Password) {
  TSecret bytes;
  if (BeginPasswordTest(Password, bytes.S) == peDecrypted) return bytes.S.empty();
  if (FEncryption.Algorithm == eaAES256) return CheckAES256Password(bytes.S, false);
  // ISO 32000-1 algorithm 6.
  SetSecret(FUserPassword, std::move(bytes.S));
  WipeString(FOwnerPassword);
  SetSecret(OwnerKey, std::string_view(FEncryption.O));
  WipeString(UserKey);
  CalculateStandardKeys();
  return StandardUserKeyMatches();
}

bool TPDFDocument::CheckOwnerPassword(const WideString& Password) {
  TSecret bytes;
  if (BeginPasswordTest(Password, bytes.S) == peDecrypted) return bytes.S.empty();
  if (FEncryption.Algorithm == eaAES256) return CheckAES256Password(bytes.S, true);
  // ISO 32000-1 algorithm 7: the owner key of algorithm 3 ...
  SetSecret(FOwnerPassword, std::string_view(bytes.S));
  SetSecret(FUserPassword, std::move(bytes.S));
  WipeString(OwnerKey);
  SetSecret(UserKey, std::string_view(FEncryption.U));
  if (UserKey.empty()) {
    CalculateStandardKeys();
  } else {
    // With a U, CalculateStandardKeys leaves the owner key of algorithm 3
    // in EncryptionKey, and everything else it writes is overwritten below
    // before it is read: only that key is made (the identifier is read all
    // the same, since reading it may replace it).
    WipeString(EncryptionKey);
    KeyIdentifier();
    SetSecret(EncryptionKey, StandardOwnerKey());
  }
  // ... decrypts O to the user password ...
  const std::string_view key = EncryptionKey;
  if (FEncryption.R == 2) {
    SetSecret(FUserPassword, RC4Crypt(key, FEncryption.O));
  } else if (FEncryption.R == 3 || FEncryption.R == 4) {
    TSecretBlock<kMaxStandardKeyBytes> xored;
    SetSecret(FUserPassword, std::string_view(FEncryption.O));
    for (int i = 19; i >= 0; --i) SetSecret(FUserPassword, RC4Crypt(XorKey(key, uint8_t(i), xored), FUserPassword));
  }
  // ... which then goes through the user test.
  SetSecret(OwnerKey, std::string_view(FEncryption.O));
  WipeString(UserKey);
  CalculateStandardKeys();
  return StandardUserKeyMatches();
}

Integer TPDFDocument::StandardKeyBytes() const {
  switch (FEncryptionStrength) {
    case esStd:
    case es48Bit:
      return 5;
    case esVariable:
      return std::clamp<Integer>(FEncryption.Length / 8, 5, 15);
    default:
      return 16;
  }
}

bool TPDFDocument::StandardUserKeyMatches() const {
  const AnsiString& U = FEncryption.U;
  if (FEncryption.Length == 40 && FEncryption.R < 3) return UserKey == U;
  return U.size() >= 16 && UserKey.size() >= 16 && std::memcmp(UserKey.data(), U.data(), 16) == 0;
}

void TPDFDocument::CalculateStandardKeys() {
  if (IsAES256Strength(FEncryptionStrength)) {
    // Only the writing side gets here with these strengths.
    FEncryption.Algorithm = eaAES256;
    CalculateAES256Keys();
    return;
  }
  WipeString(EncryptionKey);
  const size_t n = static_cast<size_t>(StandardKeyBytes());
  const bool extended = FEncryptionStrength != esStd || FEncryption.R >= 3;

  const std::string_view id0 = KeyIdentifier();

  TSecretBlock<32> padded;
  TSecretBlock<kMaxStandardKeyBytes> xored;
  TMD5Digest d{};
  TMD5Context md5;
  bool keySet = false;

  // ISO 32000-1 algorithm 3: the owner key, then O.
  if (OwnerKey.empty()) {
    TSecret k(StandardOwnerKey());
    if (!UserKey.empty()) {
      SetSecret(EncryptionKey, std::string_view(k.S));
      keySet = true;
    } else {
      SetSecret(UserKey, std::string_view(FUserPassword));
    }
    PadPassword(UserKey, padded.V);
    SetSecret(UserKey, padded.View(32));
    SetSecret(OwnerKey, RC4Crypt(k.S, UserKey));
    if (extended)
      for (int i = 1; i <= 19; ++i) SetSecret(OwnerKey, RC4Crypt(XorKey(k.S, uint8_t(i), xored), OwnerKey));
  }

  // Algorithm 2: the file key.
  const Cardinal p = MalformedPermKey ? (PermKey & 0xFFFFu) : PermKey;
  const uint8_t pBytes[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
  PadPassword(FUserPassword, padded.V);
  MD5Init(md5);
  MD5Update(md5, padded.V.data(), 32);
  MD5Update(md5, OwnerKey.data(), static_cast<uint32_t>(OwnerKey.size()));
  MD5Update(md5, pBytes, 4);
  MD5Update(md5, id0.data(), static_cast<uint32_t>(id0.size()));
  if (!FEncryption.EncryptMetadata) MD5Update(md5, kUnencryptedMetadataMark.data(), 4);
  MD5Final(md5, d);
  if (extended)
    for (int i = 0; i < 50; ++i) d = CalculateMD5(ViewOf(d, n));
  TSecret k(AnsiString(ViewOf(d, n)));
  if (!keySet) SetSecret(EncryptionKey, std::string_view(k.S));

  // Algorithms 4 and 5: U.
  if (extended) {
    MD5Init(md5);
    MD5Update(md5, kPasswordPadding.data(), 32);
    MD5Update(md5, id0.data(), static_cast<uint32_t>(id0.size()));
    MD5Final(md5, d);
    SetSecret(UserKey, RC4Crypt(k.S, ViewOf(d, 16)));
    for (int i = 1; i <= 19; ++i) SetSecret(UserKey, RC4Crypt(XorKey(k.S, uint8_t(i), xored), UserKey));
    UserKey.append(16, '\0');
  } else {
    SetSecret(UserKey, RC4Crypt(k.S, std::string_view(reinterpret_cast<const char*>(kPasswordPadding.data()), 32)));
  }
  SecureZeroBytes(d.data(), d.size());
}

std::string_view TPDFDocument::KeyIdentifier() {
  // An empty array or a first element that is not a string counts as no
  // identifier.
  if (!FTrailer || !FTrailer->FindValueByKeyName("ID", false)) return {};
  const TPDFObject* first = GetID()->GetItem(0);
  return first && first->SpyType == TPDFObject::kSpyString ? std::string_view(static_cast<const TPDFString*>(first)->AsString())
                                                           : std::string_view();
}

AnsiString TPDFDocument::StandardOwnerKey() {
  const size_t n = static_cast<size_t>(StandardKeyBytes());
  const bool extended = FEncryptionStrength != esStd || FEncryption.R >= 3;
  TSecretBlock<32> padded;
  PadPassword(FOwnerPassword.empty() ? FUserPassword : FOwnerPassword, padded.V);
  TMD5Digest d = CalculateMD5(padded.View(32));
  if (extended)
    for (int i = 0; i < 50; ++i) d = CalculateMD5(ViewOf(d, d.size()));
  AnsiString k(ViewOf(d, n));
  SecureZeroBytes(d.data(), d.size());
  return k;
}

// ---------------------------------------------------------------------------
// Revisions 5 and 6

AnsiString TPDFDocument::AES256PasswordHash(TQPLByteArray& Input, const AnsiString& PasswordBytes,
                                            const AnsiString& UK) {
  if (FEncryption.R != 6) {
    TSHA256Digest h = CalculateSHA256(Input);
    AnsiString r(reinterpret_cast<const char*>(h.data()), h.size());
    SecureZeroBytes(h.data(), h.size());
    return r;
  }
  const Integer t = static_cast<Integer>(std::min(PasswordBytes.size(), kMaxAES256PasswordBytes));
  return CalculateVer6Hash(Input, PasswordBytes, t, UK);
}

bool TPDFDocument::CheckAES256Password(const AnsiString& PasswordBytes, bool Owner) {
  // The user test hashes the password with the salts of U and compares with
  // U; the owner test hashes it with the salts of O and the 48 bytes of U,
  // and compares with O. The matching key salt then decrypts UE or OE.
  const AnsiString& U = FEncryption.U;
  const AnsiString& value = Owner ? FEncryption.O : U;
  if (value.size() < kAES256KeyValueBytes || U.size() < kAES256KeyValueBytes) return false;
  const std::string_view pw = std::string_view(PasswordBytes).substr(0, kMaxAES256PasswordBytes);
  const std::string_view salts = std::string_view(value).substr(kAES256HashBytes, 2 * kAES256SaltBytes);
  const AnsiString uk = Owner ? U.substr(0, kAES256KeyValueBytes) : AnsiString();
  TSecretBytes input;
  input.B.reserve(kVer6MaxRoundBytes);
  auto hash = [&](std::string_view Salt) {
    input.B.clear();
    Append(input.B, pw);
    Append(input.B, Salt);
    Append(input.B, uk);
    return AES256PasswordHash(input.B, PasswordBytes, uk);
  };
  {
    TSecret h(hash(salts.substr(0, kAES256SaltBytes)));
    if (h.S.size() != kAES256HashBytes || std::memcmp(h.S.data(), value.data(), kAES256HashBytes) != 0) return false;
  }
  TSecret h2(hash(salts.substr(kAES256SaltBytes)));
  // UE and OE hold the file key in their first 32 bytes; without them there
  // is no key.
  const std::string_view wrapped =
      std::string_view(Owner ? FEncryption.OE : FEncryption.UE).substr(0, kAES256FileKeyBytes);
  SetSecret(EncryptionKey, wrapped.size() == kAES256FileKeyBytes
                               ? AESDecryptCBCString(h2.S, std::string_view(kZeroIV.data(), kZeroIV.size()), wrapped)
                               : AnsiString());
  CheckPerms();
  return true;
}

void TPDFDocument::CheckPerms() {
  // The first block of /Perms; the AES layer refuses an empty or short key.
  const std::string_view perms = std::string_view(FEncryption.Perms).substr(0, kPermsBytes);
  if (perms.size() != kPermsBytes) return;
  TSecret p(AESDecryptCBCString(EncryptionKey, std::string_view(kZeroIV.data(), kZeroIV.size()), perms));
  if (p.S.empty() || FindSubString(kPermsMarker, p.S) != kPermsMarkerPosition) return;
  const auto* b = reinterpret_cast<const uint8_t*>(p.S.data());
  const Cardinal value = Cardinal{b[0]} | Cardinal{b[1]} << 8 | Cardinal{b[2]} << 16 | Cardinal{b[3]} << 24;
  if (value != FEncryption.P) FEncryption.P = value;
}

AnsiString TPDFDocument::CalculateVer6Hash(TQPLByteArray& SHAInput, const AnsiString& PasswordA, Integer TruncLength,
                                          const AnsiString& UK) {
  // ISO 32000-2 algorithm 2.B. The password is at most 127 bytes and UK the
  // 48 bytes of U, which bounds a round's data (kVer6MaxRoundBytes).
  const size_t t = std::min({static_cast<size_t>(std::max<Integer>(TruncLength, 0)), PasswordA.size(),
                             kMaxAES256PasswordBytes});
  const size_t ukLen = std::min(UK.size(), kVer6MaxUKBytes);
  TSecretBlock<64> k;  // K: up to a SHA-512 digest
  size_t kLen = 32;
  {
    TSHA256Digest h = CalculateSHA256(SHAInput);
    std::memcpy(k.V.data(), h.data(), h.size());
    SecureZeroBytes(h.data(), h.size());
  }
  // K1 and E (which lives in SHAInput) keep their buffers across rounds.
  TSecretBytes k1;
  k1.B.reserve(kVer6MaxRoundBytes);
  ReserveWiped(SHAInput, kVer6MaxRoundBytes);
  for (Integer r = 0;; ++r) {
    const size_t unit = t + kLen + ukLen;
    const size_t total = unit * kVer6Repeats;
    k1.B.resize(total);
    uint8_t* p = k1.B.data();
    std::memcpy(p, PasswordA.data(), t);
    std::memcpy(p + t, k.V.data(), kLen);
    if (ukLen > 0) std::memcpy(p + t + kLen, UK.data(), ukLen);
    for (size_t have = unit; have < total; have *= 2) std::memcpy(p + have, p, have);
    SHAInput.resize(total);
    // AES-128-CBC, key K[1..16], IV K[17..32]; the data is whole blocks.
    AESCBCEncryptBuffer(p, total, k.V.data(), 16, k.V.data() + 16, SHAInput.data());
    const std::span<const uint8_t, 16> head(SHAInput.data(), 16);
    switch (UInt128Mod(head, 3)) {
      case 0: {
        TSHA256Digest h = CalculateSHA256(SHAInput);
        std::memcpy(k.V.data(), h.data(), kLen = h.size());
        SecureZeroBytes(h.data(), h.size());
        break;
      }
      case 1: {
        TSHA384Digest h = CalculateSHA384(SHAInput);
        std::memcpy(k.V.data(), h.data(), kLen = h.size());
        SecureZeroBytes(h.data(), h.size());
        break;
      }
      default: {
        TSHA512Digest h = CalculateSHA512(SHAInput);
        std::memcpy(k.V.data(), h.data(), kLen = h.size());
        SecureZeroBytes(h.data(), h.size());
        break;
      }
    }
    // At least 64 rounds; then until E's last byte is at most r - 32 + 1,
    // which ends by round 287 at the latest.
    if (r >= kVer6MinRounds - 1 && Integer{SHAInput.back()} <= r - 31) break;
  }
  return AnsiString(k.View(32));
}

// ---------------------------------------------------------------------------
// Identifier

TPDFArray* TPDFDocument::GetID() {
  TPDFObject* id = FTrailer->FindValueByKeyName("ID", false);
  if (id && id->SpyType == TPDFObject::kSpyArray) return static_cast<TPDFArray*>(id);
  ++FSecurityStamp;
  FTrailer->PurgeKey("ID");
  const AnsiString s = ConvertMD5ToString(CalculateMD5(FloatToString(NowLocal())));
  TPDFString* str = FStructure->NewString(s, smHex);
  TPDFArray* array = FStructure->NewArray({str, str});
  FTrailer->Add("ID", array);
  return array;
}

// ---------------------------------------------------------------------------
// Writing side

void TPDFDocument::CalculateAES256Keys() {
  // ISO 32000-2 algorithms 8 to 10. The file key and the salts are secrets
  // and come from the system's cryptographic source.
  TSecretBlock<kAES256FileKeyBytes + 4 * kAES256SaltBytes + 4> random;
  if (!SystemRandomBytes(random.V.data(), random.V.size())) throw Exception("No random source for a new file key");
  const std::string_view all = random.View(random.V.size());
  const std::string_view key = all.substr(0, kAES256FileKeyBytes);
  const std::string_view userSalts = all.substr(kAES256FileKeyBytes, 2 * kAES256SaltBytes);
  const std::string_view ownerSalts = all.substr(kAES256FileKeyBytes + 2 * kAES256SaltBytes, 2 * kAES256SaltBytes);
  const std::string_view permsTail = all.substr(kAES256FileKeyBytes + 4 * kAES256SaltBytes, 4);
  FEncryption.R = FEncryptionStrength == esAES256BitAcroX ? 6 : 5;
  const std::string_view iv(kZeroIV.data(), kZeroIV.size());

  // The owner password, or the user's when there is none (as algorithm 3
  // does for the older revisions).
  const AnsiString& ownerPassword = FOwnerPassword.empty() ? FUserPassword : FOwnerPassword;
  const std::string_view userPw = std::string_view(FUserPassword).substr(0, kMaxAES256PasswordBytes);
  const std::string_view ownerPw = std::string_view(ownerPassword).substr(0, kMaxAES256PasswordBytes);
  TSecretBytes input;
  input.B.reserve(kVer6MaxRoundBytes);
  auto hash = [&](std::string_view Pw, std::string_view Salt, const AnsiString& UK) {
    input.B.clear();
    Append(input.B, Pw);
    Append(input.B, Salt);
    Append(input.B, UK);
    TSecret pw{AnsiString(Pw)};
    return AES256PasswordHash(input.B, pw.S, UK);
  };

  AnsiString u;
  {
    TSecret h(hash(userPw, userSalts.substr(0, kAES256SaltBytes), AnsiString()));
    u = h.S + AnsiString(userSalts);
  }
  {
    TSecret h(hash(userPw, userSalts.substr(kAES256SaltBytes), AnsiString()));
    SetSecret(UserEncKey, AESEncryptCBCString(h.S, iv, key));
  }
  AnsiString o;
  {
    TSecret h(hash(ownerPw, ownerSalts.substr(0, kAES256SaltBytes), u));
    o = h.S + AnsiString(ownerSalts);
  }
  {
    TSecret h(hash(ownerPw, ownerSalts.substr(kAES256SaltBytes), u));
    SetSecret(OwnerEncKey, AESEncryptCBCString(h.S, iv, key));
  }
  // Algorithm 10: P, four bytes FF, "T" or "F", "adb" and four random bytes.
  TSecretBlock<kPermsBytes> perms;
  for (int i = 0; i < 4; ++i) perms.V[i] = static_cast<uint8_t>(PermKey >> (8 * i));
  for (int i = 4; i < 8; ++i) perms.V[i] = 0xFF;
  perms.V[8] = FEncryption.EncryptMetadata ? 'T' : 'F';
  std::memcpy(perms.V.data() + 9, kPermsMarker.data(), kPermsMarker.size());
  std::memcpy(perms.V.data() + 12, permsTail.data(), 4);
  SetSecret(PermsKey, AESEncryptCBCString(key, iv, perms.View(kPermsBytes)));
  SetSecret(OwnerKey, std::move(o));
  SetSecret(UserKey, std::move(u));
  SetSecret(EncryptionKey, key);
}

TPDFDictionary* TPDFDocument::NewEncryptDictionary() {
  const TPDFEncryption& e = FEncryption;
  TPDFDictionary* d = FStructure->NewDictionary();
  d->Add("Filter", FStructure->NewName("Standard"));
  d->Add("V", FStructure->NewNumeric(e.V));
  d->Add("R", FStructure->NewNumeric(e.R));
  d->Add("Length", FStructure->NewNumeric(e.Length));
  d->Add("P", FStructure->NewNumeric(static_cast<double>(static_cast<Integer>(e.P))));
  d->Add("O", FStructure->NewString(e.O, smHex));
  d->Add("U", FStructure->NewString(e.U, smHex));
  if (e.V >= 4) {
    TPDFDictionary* stdcf = FStructure->NewDictionary();
    const bool aes256 = e.Algorithm == eaAES256;
    stdcf->Add("CFM", FStructure->NewName(aes256 ? "AESV3" : e.Algorithm == eaAES128 ? "AESV2" : "V2"));
    stdcf->Add("Length", FStructure->NewNumeric(aes256 ? 32 : 16));
    stdcf->Add("AuthEvent", FStructure->NewName("DocOpen"));
    TPDFDictionary* cf = FStructure->NewDictionary();
    cf->Add("StdCF", stdcf);
    d->Add("CF", cf);
    d->Add("StmF", FStructure->NewName("StdCF"));
    d->Add("StrF", FStructure->NewName("StdCF"));
    if (!e.EncryptMetadata) d->Add("EncryptMetadata", FStructure->NewBoolean(false));
  }
  if (e.V == 5) {
    d->Add("OE", FStructure->NewString(e.OE, smHex));
    d->Add("UE", FStructure->NewString(e.UE, smHex));
    d->Add("Perms", FStructure->NewString(e.Perms, smHex));
  }
  return d;
}

void TPDFDocument::Encrypt(const WideString& Owner, const WideString& User, TPDFEncryptionStrength Strength,
                           TPDFPermissions Perm, TPDFExtraPermissions ExtraPerm) {
  // Objects still stored encrypted are read with the old keys first: from
  // here on every object in memory counts as plain.
  if (CanDecrypt()) DecodeAllObjects(false);
  // Revisions 2 to 4 tie the key to the identifier: make sure there is one.
  GetID();

  TPDFEncryption& e = FEncryption;
  e.EncryptMetadata = true;
  FEncryptionStrength = Strength;
  switch (Strength) {
    case esStd:
      e.V = 1, e.R = 2, e.Length = 40, e.Algorithm = eaRC4;
      break;
    case es48Bit:  // a 5-byte key with the 50 rounds of revision 3
      e.V = 2, e.R = 3, e.Length = 40, e.Algorithm = eaRC4;
      break;
    case esVariable:
      // The record's length when it is one of the variable ones.
      if (e.Length > 40 && e.Length < 128) {
        e.Length -= e.Length % 8;
      } else {
        e.Length = 128;
        FEncryptionStrength = es128Bit;
      }
      e.V = 2, e.R = 3, e.Algorithm = eaRC4;
      break;
    case esAES128Bit:
      e.V = 4, e.R = 4, e.Length = 128, e.Algorithm = eaAES128;
      break;
    case esAES256Bit:
    case esAES256BitAcroX:
      e.V = 5, e.R = Strength == esAES256BitAcroX ? 6 : 5, e.Length = 256, e.Algorithm = eaAES256;
      break;
    default:  // es128Bit
      e.V = 2, e.R = 3, e.Length = 128, e.Algorithm = eaRC4;
      break;
  }

  uint32_t p = e.R == 2 ? kReservedPermissionBitsR2 : kReservedPermissionBits;
  for (const TPermissionBit& b : kPermissionBits) {
    const bool on = b.Extra ? ExtraPerm.Contains(static_cast<TPDFExtraPermission>(b.Member))
                            : Perm.Contains(static_cast<TPDFPermission>(b.Member));
    if (on && (!b.Extra || e.R >= 3)) p |= b.Bit;
  }
  DecodePermissionKey(p);
  FPermissions = Perm;
  FExtraPermissions = ExtraPerm;

  const bool utf8 = e.Algorithm == eaAES256;
  SetSecret(FOwnerPassword, utf8 ? UTF8PasswordBytes(Owner) : AnsiPasswordBytes(Owner));
  SetSecret(FUserPassword, utf8 ? UTF8PasswordBytes(User) : AnsiPasswordBytes(User));
  WipeString(OwnerKey);
  WipeString(UserKey);
  WipeString(OwnerEncKey);
  WipeString(UserEncKey);
  WipeString(PermsKey);
  CalculateStandardKeys();
  SetSecret(IndObjEncKey, std::string_view(EncryptionKey));

  e.O = OwnerKey;
  e.U = UserKey;
  e.OE = OwnerEncKey;
  e.UE = UserEncKey;
  e.Perms = PermsKey;
  e.P = PermKey;
  e.DictionaryPresent = true;
  e.Extracted = true;
  e.DictionaryObjNum = 0;

  for (Integer i = 0; i < FIndObjList.Count(); ++i) FIndObjList[i]->FDecrypted = true;
  FTrailer->DeleteEntryByKeyName("Encrypt");
  FTrailer->Add("Encrypt", NewEncryptDictionary());

  // The writer knows both passwords.
  FIsUserPassword = true;
  FIsOwnerPassword = true;
  WipeWideString(FPassword);
  FPassword = Owner.empty() ? User : Owner;
}

void TPDFDocument::WipeSecrets() {
  ++FSecurityStamp;
  FTried = false;
  WipeWideString(FTriedPassword);
  WipeWideString(FPassword);
  WipeString(FUserPassword);
  WipeString(FOwnerPassword);
  WipeString(EncryptionKey);
  WipeString(IndObjEncKey);
  WipeString(OwnerKey);
  WipeString(UserKey);
  WipeString(OwnerEncKey);
  WipeString(UserEncKey);
  WipeString(PermsKey);
}

}  // namespace quorvane
