// The standard security handler against files encrypted by qpdf: which
// password opens each as user or owner, and what the opened document shows;
// the revision 6 hash against vectors of an independent implementation; the
// /Encrypt dictionaries the handler refuses; permissions and /Perms.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EncryptedFixtures.h"
#include "PdfBuilder.h"
#include "TextHex.h"
#include "document/ZerazoPDFLibrary1115.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryEncrypt.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Reaches the handler's state.
class TOpenDocument : public TPDFDocument {
public:
  using TPDFDocument::BeginPasswordTest;
  using TPDFDocument::CalculateStandardKeys;
  using TPDFDocument::FEncryption;
  using TPDFDocument::PermKey;
  using TPDFDocument::EncryptionKey;
  using TPDFDocument::FOwnerPassword;
  using TPDFDocument::FUserPassword;
  using TPDFDocument::IndObjEncKey;
  using TPDFDocument::OwnerKey;
  using TPDFDocument::UserKey;
  using TPDFDocument::WipeSecrets;
};

// ---------------------------------------------------------------------------
// Files of an independent writer

struct TOpenCase {
  const char* File;
  // Given to LoadFromString as UTF-16; the non-ASCII rows check that a file opens with the very
  // characters it was written with.
  const char16_t* Password;
  // On lrWrongPassword both flags are expected false and Password() empty.
  TQPLLoadResult Result;
  // An owner password opens as owner only. Both flags are true only for the revision 3 file
  // written without an owner password; its revision 6 counterpart opens as user only.
  bool User, Owner;
  bool UserBlank;  // the empty password is the user password
};

// Files named -empty open with the empty password as user and with their owner password as owner;
// the -user files refuse the empty password. Every row with another password is refused.
const TOpenCase kOpenCases[] = {
    // RC4 40-bit, revision 2
    {"r2-40-empty.pdf", u"", lrOkay, true, false, true},
    {"r2-40-empty.pdf", u"owner40", lrOkay, false, true, true},
    {"r2-40-empty.pdf", u"nope", lrWrongPassword, false, false, false},
    {"r2-40-user.pdf", u"", lrWrongPassword, false, false, false},
    {"r2-40-user.pdf", u"user40", lrOkay, true, false, false},
    {"r2-40-user.pdf", u"owner40", lrOkay, false, true, false},
    // RC4 128-bit, revision 3
    {"r3-128-empty.pdf", u"", lrOkay, true, false, true},
    {"r3-128-empty.pdf", u"owner128", lrOkay, false, true, true},
    {"r3-128-user.pdf", u"", lrWrongPassword, false, false, false},
    {"r3-128-user.pdf", u"user128", lrOkay, true, false, false},
    {"r3-128-user.pdf", u"owner128", lrOkay, false, true, false},
    {"r3-128-user.pdf", u"user12", lrWrongPassword, false, false, false},
    // No owner password: the user password stands in for it.
    {"r3-128-emptyowner.pdf", u"", lrWrongPassword, false, false, false},
    {"r3-128-emptyowner.pdf", u"user128", lrOkay, true, true, false},
    {"r3-128-latin.pdf", u"Gr\u00fc\u00dfe", lrOkay, true, false, false},
    {"r3-128-latin.pdf", u"\u00d6wner", lrOkay, false, true, false},
    {"r3-128-pdfdoc.pdf", u"\u0141ukasz", lrOkay, true, false, false},
    {"r3-128-pdfdoc.pdf", u"owner128", lrOkay, false, true, false},
    // Revision 4: RC4 and AES-128 crypt filters
    {"r4-rc4-empty.pdf", u"", lrOkay, true, false, true},
    {"r4-rc4-empty.pdf", u"owner4", lrOkay, false, true, true},
    {"r4-aes-empty.pdf", u"", lrOkay, true, false, true},
    {"r4-aes-empty.pdf", u"owneraes", lrOkay, false, true, true},
    {"r4-aes-user.pdf", u"", lrWrongPassword, false, false, false},
    {"r4-aes-user.pdf", u"useraes", lrOkay, true, false, false},
    {"r4-aes-user.pdf", u"owneraes", lrOkay, false, true, false},
    {"r4-aes-cleartext.pdf", u"", lrOkay, true, false, true},
    {"r4-aes-objstm.pdf", u"", lrOkay, true, false, true},
    // AES-256, revisions 5 and 6: the empty password counts only as user.
    {"r5-empty.pdf", u"", lrOkay, true, false, true},
    {"r5-empty.pdf", u"owner5", lrOkay, false, true, true},
    {"r5-user.pdf", u"", lrWrongPassword, false, false, false},
    {"r5-user.pdf", u"user5", lrOkay, true, false, false},
    {"r5-user.pdf", u"owner5", lrOkay, false, true, false},
    {"r6-empty.pdf", u"", lrOkay, true, false, true},
    {"r6-empty.pdf", u"owner6", lrOkay, false, true, true},
    {"r6-user.pdf", u"", lrWrongPassword, false, false, false},
    {"r6-user.pdf", u"user6", lrOkay, true, false, false},
    {"r6-user.pdf", u"owner6", lrOkay, false, true, false},
    {"r6-user.pdf", u"owner", lrWrongPassword, false, false, false},
    {"r6-emptyowner.pdf", u"", lrWrongPassword, false, false, false},
    {"r6-emptyowner.pdf", u"user6", lrOkay, true, false, false},
    {"r6-unicode.pdf", u"p\u00e4ssw\u00f6rd\u20ac", lrOkay, true, false, false},
    {"r6-unicode.pdf", u"\u00f3wn\u0119r", lrOkay, false, true, false},
    {"r6-cleartext.pdf", u"", lrOkay, true, false, true},
    {"r6-objstm.pdf", u"", lrOkay, true, false, true},
};

// Each row gets a fresh document. A successful load must keep the given password, report
// peEncrypted and CanDecrypt, and show the same title and page text as PlainContent.
TEST(SecurityFixtures, PasswordsOpenAsUserOrOwnerAndShowThePlainContent) {
  ASSERT_FALSE(PlainContent().Page.empty());
  EXPECT_EQ(PlainContent().Title, u"Quarterly report (draft)");
  for (const TOpenCase& c : kOpenCases) {
    // The trace gives the password's length in UTF-16 units, not its characters.
    SCOPED_TRACE(std::string(c.File) + " with " + std::to_string(std::u16string(c.Password).size()) + " units");
    const AnsiString image = ReadFixture(c.File);
    ASSERT_FALSE(image.empty());
    TPDFDocument doc;
    EXPECT_EQ(doc.LoadFromString(image, c.Password), c.Result);
    EXPECT_EQ(doc.IsUserPassword(), c.User);
    EXPECT_EQ(doc.IsOwnerPassword(), c.Owner);
    // UserPasswordBlank and the content are checked only after a successful load.
    if (c.Result != lrOkay) {
      EXPECT_TRUE(doc.Password().empty());
      continue;
    }
    EXPECT_EQ(doc.UserPasswordBlank(), c.UserBlank);
    EXPECT_EQ(doc.Password(), c.Password);
    EXPECT_EQ(doc.Encrypted(), peEncrypted);
    EXPECT_TRUE(doc.CanDecrypt());
    EXPECT_TRUE(ShownContent(doc) == PlainContent());
  }
}

// Loads each fixture with the empty password and compares the parsed /Encrypt record with the
// values the file was written with, one row per revision and crypt method.
TEST(SecurityFixtures, RecordOfEachRevision) {
  struct TCase {
    const char* File;
    Integer V, R, Length;
    TPDFEncryptionAlgorithm Algorithm;
    TPDFEncryptionStrength Strength;
    bool EncryptMetadata;
  };
  const TCase cases[] = {
      {"r2-40-empty.pdf", 1, 2, 40, eaRC4, esStd, true},
      {"r3-128-empty.pdf", 2, 3, 128, eaRC4, es128Bit, true},
      {"r4-rc4-empty.pdf", 4, 4, 128, eaRC4, es128Bit, true},
      {"r4-aes-empty.pdf", 4, 4, 128, eaAES128, esAES128Bit, true},
      {"r4-aes-cleartext.pdf", 4, 4, 128, eaAES128, esAES128Bit, false},
      {"r5-empty.pdf", 5, 5, 256, eaAES256, esAES256Bit, true},
      {"r6-empty.pdf", 5, 6, 256, eaAES256, esAES256BitAcroX, true},
      {"r6-cleartext.pdf", 5, 6, 256, eaAES256, esAES256BitAcroX, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TOpenDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFixture(c.File), u""), lrOkay);
    const TPDFEncryption& e = doc.Encryption();
    EXPECT_EQ(e.V, c.V);
    EXPECT_EQ(e.R, c.R);
    EXPECT_EQ(e.Length, c.Length);
    // EncryptionStrength equals /Length in bits in every row, from 40 to 256.
    EXPECT_EQ(doc.EncryptionStrength(), c.Length);
    EXPECT_EQ(e.Algorithm, c.Algorithm);
    EXPECT_EQ(doc.EncryptionStrengthKind(), c.Strength);
    EXPECT_EQ(e.EncryptMetadata, c.EncryptMetadata);
    // Every fixture carries /P -4, which the record and PermissionsKey hold as unsigned
    // 0xFFFFFFFC.
    EXPECT_EQ(e.P, 0xFFFFFFFCu);
    EXPECT_EQ(doc.PermissionsKey(), 0xFFFFFFFCu);
    EXPECT_NE(e.DictionaryObjNum, 0);
    // The key size in bytes is 32 for AES-256, 5 for 40-bit RC4 and 16 for the 128-bit rows. For
    // example, r2-40-empty.pdf gives 5 and r4-aes-empty.pdf gives 16; both key fields must have
    // it.
    const size_t keyBytes = c.Algorithm == eaAES256 ? 32 : c.Length == 40 ? 5 : 16;
    EXPECT_EQ(doc.IndObjEncKey.size(), keyBytes);
    EXPECT_EQ(doc.EncryptionKey.size(), keyBytes);
  }
}

// The owner test makes only the owner key where the literal steps run the
// whole key computation and discard all but that key; and a repeated
// TryPassword is not run again. Both against the literal steps.
TEST(SecurityFixtures, OwnerTestAgreesWithTheLiteralStepsOnRandomInputs) {
  // A fixed seed makes the 200 random rounds the same on every run.
  std::mt19937 rng(20240607);
  auto bytes = [&](size_t n) {
    AnsiString b(n, '\0');
    for (char& c : b) c = static_cast<char>(rng());
    return b;
  };
  const Integer lengths[] = {40, 56, 128, 1024};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // R is drawn from 2 to 4 and the key length from 40, 56, 128 and 1024. U is 16 or 32 bytes,
    // and the password has 0 to 39 characters from '!' to 'z'.
    const Integer R = 2 + static_cast<Integer>(rng() % 3);
    const Integer length = lengths[rng() % 4];
    const AnsiString O = bytes(32), U = bytes(rng() % 2 ? 32 : 16), id = bytes(16);
    const Cardinal P = static_cast<Cardinal>(rng());
    std::string password;
    for (size_t i = rng() % 40; i > 0; --i) password.push_back(static_cast<char>('!' + rng() % 90));
    // Each char widens to one UTF-16 unit, so both forms hold the same characters.
    const WideString wide(password.begin(), password.end());
    TOpenDocument literal, cheap;
    // Both documents get the same hand-set record, as if an /Encrypt dictionary had been read. P
    // goes into PermKey, and the trailer /ID holds the random identifier twice.
    for (TOpenDocument* d : {&literal, &cheap}) {
      d->FEncryption.Extracted = true;
      d->FEncryption.DictionaryPresent = true;
      // V 4 goes with R 4, and V 2 with R 2 and 3.
      d->FEncryption.V = R == 4 ? 4 : 2;
      d->FEncryption.R = R;
      d->FEncryption.Length = length;
      d->FEncryption.O = O;
      d->FEncryption.U = U;
      d->PermKey = P;
      TPDFString* s = d->Structure()->NewString(id, smHex);
      d->Trailer()->Add("ID", d->Structure()->NewArray({s, s}));
    }
    // cheap runs the handler's own owner test, and literal repeats the computation step by step
    // below.
    const bool result = cheap.CheckOwnerPassword(wide);
    // ISO 32000-1 algorithm 7 step by step.
    AnsiString pw;
    // BeginPasswordTest gives the byte form of the password. Set as both passwords, with OwnerKey
    // empty and UserKey set to U, it makes CalculateStandardKeys leave in EncryptionKey the key
    // that decrypts O below.
    literal.BeginPasswordTest(wide, pw);
    literal.FOwnerPassword = pw;
    literal.FUserPassword = pw;
    literal.OwnerKey.clear();
    literal.UserKey = U;
    literal.CalculateStandardKeys();
    const AnsiString key = literal.EncryptionKey;
    // R 2 decrypts O with one RC4 pass. R 3 and 4 run 20 passes, each with the key XORed bytewise
    // with the pass number from 19 down to 0. The result is the candidate user password.
    if (R == 2) {
      literal.FUserPassword = RC4Crypt(key, O);
    } else {
      literal.FUserPassword = O;
      for (int i = 19; i >= 0; --i) {
        AnsiString k = key;
        for (char& c : k) c = static_cast<char>(c ^ i);
        literal.FUserPassword = RC4Crypt(k, literal.FUserPassword);
      }
    }
    // In the second computation O comes from the record and UserKey is cleared, so
    // CalculateStandardKeys makes a fresh UserKey from the recovered user password.
    literal.OwnerKey = O;
    literal.UserKey.clear();
    literal.CalculateStandardKeys();
    // 40-bit keys at R 2 compare all of U; every other combination compares its first 16 bytes.
    const bool literalResult = length == 40 && R < 3 ? literal.UserKey == U
                                                     : literal.UserKey.substr(0, 16) == U.substr(0, 16);
    EXPECT_EQ(result, literalResult);
    // Besides the verdict, cheap must end with every key and password field equal to literal's, so
    // callers see one state whichever path ran.
    EXPECT_EQ(cheap.EncryptionKey, literal.EncryptionKey);
    EXPECT_EQ(cheap.FUserPassword, literal.FUserPassword);
    EXPECT_EQ(cheap.FOwnerPassword, literal.FOwnerPassword);
    EXPECT_EQ(cheap.OwnerKey, literal.OwnerKey);
    EXPECT_EQ(cheap.UserKey, literal.UserKey);
  }
}

// Opens each file with its owner password and keeps the key. It then checks that reusing an
// earlier TryPassword result never survives a different test run in between.
TEST(SecurityFixtures, ARepeatedPasswordTestKeepsItsResults) {
  const std::pair<const char*, const char16_t*> cases[] = {{"r3-128-user.pdf", u"owner128"},
                                                           {"r6-user.pdf", u"owner6"}};
  for (const auto& [file, password] : cases) {
    SCOPED_TRACE(file);
    TOpenDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFixture(file), password), lrOkay);
    const AnsiString key = doc.IndObjEncKey;
    const WideString owner = doc.Password();
    // Another password, directly, then the same again: the tests run anew.
    EXPECT_FALSE(doc.CheckUserPassword(u"wrong"));
    // After the direct wrong check, the owner password must again give owner state and the same
    // key.
    doc.TryPassword(owner);
    EXPECT_TRUE(doc.IsOwnerPassword());
    EXPECT_EQ(doc.IndObjEncKey, key);
    // After an owner open, EncryptionKey and IndObjEncKey hold the same bytes in both revisions.
    EXPECT_EQ(doc.EncryptionKey, key);
    // A refused TryPassword clears the owner flag and empties the object key.
    doc.TryPassword(u"wrong");
    EXPECT_FALSE(doc.IsOwnerPassword());
    EXPECT_TRUE(doc.IndObjEncKey.empty());
    // The second of two identical calls may reuse the first's result, and must still report owner
    // with the same key.
    doc.TryPassword(owner);
    doc.TryPassword(owner);
    EXPECT_TRUE(doc.IsOwnerPassword());
    EXPECT_EQ(doc.IndObjEncKey, key);
  }
}

// ---------------------------------------------------------------------------
// The revision 6 hash

TEST(SecurityVer6Hash, VectorsOfAnIndependentImplementation) {
  // From tests/data/encrypted/r6hash.py; the last column is the number of
  // rounds it took.
  struct TVector {
    AnsiString Password, Salt, UK;
    const char* Hash;
    int Rounds;
  };
  // The bytes 0 to 47 serve as the third input of the last vector; the others pass none.
  AnsiString uk;
  for (int i = 0; i < 48; ++i) uk.push_back(static_cast<char>(i));
  // The 144-character text is cut to 127 characters.
  const AnsiString long127 = AnsiString(
      "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"
      "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz").substr(0, 127);
  const TVector vectors[] = {
      {"", Bytes("00 01 02 03 04 05 06 07"), "",
       "1403c04eb647d2e60452dfc4eb0a5e0cf322e8a83a759eabbd17d498a93ba041", 64},
      {"b", Bytes("00 01 02 03 04 05 06 07"), "",
       "de8d06c55f7b2d252d6b5fb0fc2743bbefae15e92291cfffc0287a7ce8376974", 75},
      {"pw263", "saltsalt", "", "b5ba9fce733545d2f2ed143c56612c3d75fd6b278f6b9c1a2e81bdab8d305ca6", 88},
      {long127, Bytes("08 07 06 05 04 03 02 01"), uk,
       "ad0e6286aeb7180957fea15745d69b8bf95db75f4de1ead602a77841614c7533", 67},
  };
  TPDFDocument doc;
  for (const TVector& v : vectors) {
    SCOPED_TRACE(v.Hash);
    // The input is password, salt and third input concatenated. Password and third input are also
    // passed on their own, with the full password length as TruncLength.
    TQPLByteArray input(v.Password.begin(), v.Password.end());
    input.insert(input.end(), v.Salt.begin(), v.Salt.end());
    input.insert(input.end(), v.UK.begin(), v.UK.end());
    const AnsiString h = doc.CalculateVer6Hash(input, v.Password, static_cast<Integer>(v.Password.size()), v.UK);
    // HexDigits turns the 32-byte hash into 64 lowercase digits, as in the vectors.
    EXPECT_EQ(HexDigits(h), v.Hash);
  }
}

// The file's /U begins with the 32-byte hash of the password and the 8 bytes at offsets 32 to 39,
// hashed with no third input.
TEST(SecurityVer6Hash, MatchesTheUserValueQpdfWrote) {
  TOpenDocument doc;
  ASSERT_EQ(doc.LoadFromString(ReadFixture("r6-user.pdf"), u"user6"), lrOkay);
  const AnsiString U = doc.Encryption().U;
  ASSERT_EQ(U.size(), 48u);
  const AnsiString pw = "user6";
  TQPLByteArray input(pw.begin(), pw.end());
  input.insert(input.end(), U.begin() + 32, U.begin() + 40);
  EXPECT_EQ(doc.CalculateVer6Hash(input, pw, 5, ""), U.substr(0, 32));
  // A longer password is hashed as far as TruncLength says.
  TQPLByteArray again(pw.begin(), pw.end());
  again.insert(again.end(), U.begin() + 32, U.begin() + 40);
  EXPECT_EQ(doc.CalculateVer6Hash(again, pw + "extra", 5, ""), U.substr(0, 32));
}

// ---------------------------------------------------------------------------
// Dictionaries the handler refuses

// The values of an /Encrypt dictionary and the trailer's first identifier,
// as qpdf wrote them.
struct TEncryptValues {
  std::string O, U, OE, UE, Perms, ID0;  // hex digits
};

// Finds the /Encrypt object as the one whose body holds "/Filter /Standard" and parses it with a
// scratch structure. Each string entry comes back as hex, and a missing or non-string entry gives
// "". ID0 is the first /ID element, left empty if there is no /ID or its first element is no
// string.
TEncryptValues ValuesOf(const char* File) {
  // Read from the file's bytes: a load may drop /Encrypt.
  const AnsiString image = ReadFixture(File);
  TPDFStructure s;
  int32_t length = 0;
  const size_t filter = image.find("/Filter /Standard");
  // Searches backward from the filter entry for the nearest " obj", the enclosing object's header.
  const size_t body = image.rfind(" obj", filter);
  EXPECT_NE(filter, AnsiString::npos) << File;
  TPDFObject* d = s.DecodeWithLength(image, length, static_cast<int32_t>(body + 5));
  EXPECT_EQ(d->SpyType, TPDFObject::kSpyDictionary) << File;
  auto hex = [d](const char* Key) {
    const TPDFObject* v = static_cast<TPDFDictionary*>(d)->FindValueByKeyName(Key, false);
    return v && v->SpyType == TPDFObject::kSpyString ? HexDigits(static_cast<const TPDFString*>(v)->AsString())
                                                      : std::string();
  };
  TEncryptValues v{hex("O"), hex("U"), hex("OE"), hex("UE"), hex("Perms"), ""};
  const size_t id = image.find("/ID [");
  if (id != AnsiString::npos) {
    TPDFObject* a = s.DecodeWithLength(image, length, static_cast<int32_t>(id + 5));
    TPDFObject* first = a->SpyType == TPDFObject::kSpyArray ? static_cast<TPDFArray*>(a)->GetItem(0) : nullptr;
    if (first && first->SpyType == TPDFObject::kSpyString) v.ID0 = HexDigits(static_cast<TPDFString*>(first)->AsString());
  }
  return v;
}

// "{O}" and the like replaced by the values.
std::string Fill(std::string Text, const TEncryptValues& V) {
  const std::pair<const char*, const std::string*> keys[] = {{"{O}", &V.O},   {"{U}", &V.U},
                                                             {"{OE}", &V.OE}, {"{UE}", &V.UE},
                                                             {"{Perms}", &V.Perms}, {"{ID}", &V.ID0}};
  for (const auto& [key, value] : keys)
    for (size_t p; (p = Text.find(key)) != std::string::npos;) Text.replace(p, std::strlen(key), *value);
  return Text;
}

// A file with a catalog and an empty page tree (no strings or streams, so
// it loads the same whatever the key), object 3 for a dictionary given by
// reference, object 9 for referred values.
std::string FileWith(const std::string& Encrypt, const std::string& TrailerEntries, const std::string& Obj9 = "2") {
  // Object 3 is written only when Encrypt is non-empty, and Obj9 defaults to the number 2.
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  if (!Encrypt.empty()) b.Object(3, Encrypt);
  b.Object(9, Obj9);
  return b.Finish("/Root 1 0 R " + TrailerEntries);
}

// Loads the image through the engine with the empty password and returns its last error code. It
// first checks that a return of 1 comes with code 0 and any other return with a nonzero code.
Integer EngineCode(const std::string& Image) {
  TZerazoPDFLibrary1115 engine;
  TMemoryStream stream(Image);
  const Integer ok = engine.LoadFromStream(stream, u"");
  const Integer code = engine.LastErrorCode();
  EXPECT_EQ(ok == 1, code == 0);
  return code;
}

// Each row fills templates for the /Encrypt dictionary, the trailer and object 9 with one
// fixture's real O, U, OE, UE, /Perms and identifier. It expects 0 when the engine opens the file
// with the empty password and 404 otherwise.
TEST(SecurityRefusals, EngineOutcomeOfEachEncryptDictionary) {
  const TEncryptValues rc4 = ValuesOf("r3-128-empty.pdf");
  const TEncryptValues v4 = ValuesOf("r4-rc4-empty.pdf");
  const TEncryptValues aes = ValuesOf("r4-aes-empty.pdf");
  const TEncryptValues r5 = ValuesOf("r5-empty.pdf");
  const TEncryptValues r6 = ValuesOf("r6-empty.pdf");
  const TEncryptValues noid = ValuesOf("noid-rc4.pdf");
  // Both /ID elements get the fixture's first identifier, which the revision 2 to 4 keys are made
  // from.
  const std::string id = "/ID [<{ID}> <{ID}>] ";
  const std::string byRef = "/Encrypt 3 0 R ";
  const std::string rc4Dict = "/Filter /Standard /O <{O}> /U <{U}> /P -4";
  const std::string stdcf = "/StmF /StdCF /StrF /StdCF";
  // Shared revision 5 and 6 body; each row adds its own /R and /CF.
  const std::string v5 = "/Filter /Standard /V 5 /O <{O}> /U <{U}> /OE <{OE}> /UE <{UE}> /Perms <{Perms}> /P -4 " +
                         stdcf;
  const std::string aesv3 = "/CF << /StdCF << /CFM /AESV3 /Length 32 >> >>";

  struct TCase {
    const char* What;
    const TEncryptValues* Values;
    std::string Encrypt;   // object 3
    std::string Trailer;   // trailer entries besides /Root
    std::string Obj9;
    Integer Code;
  };
  // Rows saying a value counts as something show that an entry given by reference, or left out,
  // takes a default, so the key differs and the file stays shut. The noid rows show that a file
  // written without /ID opens when /ID is absent, empty or starts with a non-string, but not with
  // another identifier.
  const std::vector<TCase> cases = {
      // revisions 2 and 3
      {"RC4 128 as written", &rc4, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>", id + byRef, "2", 0},
      {"/V 1 /R 3 reads /Length", &rc4, "<< " + rc4Dict + " /V 1 /R 3 /Length 128 >>", id + byRef, "2", 0},
      {"/Filter of another handler", &rc4, "<< /Filter /Other /O <{O}> /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>",
       id + byRef, "2", 404},
      {"no /Filter", &rc4, "<< /O <{O}> /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/Filter as a string", &rc4, "<< /Filter (Standard) /O <{O}> /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>",
       id + byRef, "2", 404},
      {"/V 3", &rc4, "<< " + rc4Dict + " /V 3 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/V 2 /R 4", &rc4, "<< " + rc4Dict + " /V 2 /R 4 /Length 128 >>", id + byRef, "2", 404},
      {"/V 4 /R 3", &rc4, "<< " + rc4Dict + " /V 4 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"no /V", &rc4, "<< " + rc4Dict + " /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/V by reference", &rc4, "<< " + rc4Dict + " /V 9 0 R /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/R as a string", &rc4, "<< " + rc4Dict + " /V 2 /R (3) /Length 128 >>", id + byRef, "2", 404},
      {"/Length by reference counts as 40", &rc4, "<< " + rc4Dict + " /V 2 /R 3 /Length 9 0 R >>", id + byRef,
       "128", 404},
      {"no /Length counts as 40", &rc4, "<< " + rc4Dict + " /V 2 /R 3 >>", id + byRef, "2", 404},
      {"/U by reference", &rc4, "<< /Filter /Standard /O <{O}> /U 9 0 R /P -4 /V 2 /R 3 /Length 128 >>",
       id + byRef, "<{U}>", 404},
      {"no /U", &rc4, "<< /Filter /Standard /O <{O}> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"empty /U", &rc4, "<< /Filter /Standard /O <{O}> /U <> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2",
       404},
      {"/U of 15 bytes", &rc4, "<< /Filter /Standard /O <{O}> /U <" + rc4.U.substr(0, 30) +
       "> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/U of 16 bytes is enough", &rc4, "<< /Filter /Standard /O <{O}> /U <" + rc4.U.substr(0, 32) +
       "> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 0},
      {"no /O", &rc4, "<< /Filter /Standard /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 404},
      {"/O as a number", &rc4, "<< /Filter /Standard /O 5 /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>", id + byRef,
       "2", 404},
      {"/P as its unsigned form", &rc4,
       "<< /Filter /Standard /O <{O}> /U <{U}> /P 4294967292 /V 2 /R 3 /Length 128 >>", id + byRef, "2", 0},
      {"/P by reference counts as 0", &rc4,
       "<< /Filter /Standard /O <{O}> /U <{U}> /P 9 0 R /V 2 /R 3 /Length 128 >>", id + byRef, "-4", 404},
      {"/ID by reference is replaced", &rc4, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>", "/ID 9 0 R " + byRef,
       "[<{ID}> <{ID}>]", 404},
      {"no /ID: the key needs the identifier", &rc4, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>", byRef, "2",
       404},
      {"made without /ID, read without", &noid, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>", byRef, "2", 0},
      {"empty /ID array counts as no identifier", &noid, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>",
       "/ID [] " + byRef, "2", 0},
      {"/ID whose first element is no string", &noid, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>",
       "/ID [5 (x)] " + byRef, "2", 0},
      {"/ID of another file", &noid, "<< " + rc4Dict + " /V 2 /R 3 /Length 128 >>", "/ID [(x) (x)] " + byRef, "2",
       404},
      // revision 4
      {"V4 RC4 as written", &v4, "<< " + rc4Dict + " /V 4 /R 4 /Length 128 " + stdcf +
       " /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>", id + byRef, "2", 0},
      {"V4 crypt filter /Length in bits", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf +
       " /CF << /StdCF << /CFM /V2 /Length 128 >> >> >>", id + byRef, "2", 0},
      {"V4 crypt filter without /Length: 40 bits", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf +
       " /CF << /StdCF << /CFM /V2 >> >> >>", id + byRef, "2", 404},
      {"/StrF /Identity", &v4, "<< " + rc4Dict + " /V 4 /R 4 /StmF /StdCF /StrF /Identity" +
       " /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>", id + byRef, "2", 404},
      {"/StmF /Identity", &v4, "<< " + rc4Dict + " /V 4 /R 4 /StmF /Identity /StrF /StdCF" +
       " /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>", id + byRef, "2", 404},
      {"no /StmF", &v4, "<< " + rc4Dict + " /V 4 /R 4 /StrF /StdCF /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>",
       id + byRef, "2", 404},
      {"/StrF as a string", &v4, "<< " + rc4Dict + " /V 4 /R 4 /StmF /StdCF /StrF (StdCF)" +
       " /CF << /StdCF << /CFM /V2 /Length 16 >> >> >>", id + byRef, "2", 404},
      {"/CFM /None", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf + " /CF << /StdCF << /CFM /None /Length 16 >> >> >>",
       id + byRef, "2", 404},
      {"no /CFM", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf + " /CF << /StdCF << /Length 16 >> >> >>", id + byRef,
       "2", 404},
      {"no /CF", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf + " >>", id + byRef, "2", 404},
      {"/CF by reference", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf + " /CF 9 0 R >>", id + byRef,
       "<< /StdCF << /CFM /V2 /Length 16 >> >>", 404},
      {"StdCF by reference", &v4, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf + " /CF << /StdCF 9 0 R >> >>",
       id + byRef, "<< /CFM /V2 /Length 16 >>", 404},
      {"crypt filter named otherwise", &v4, "<< " + rc4Dict + " /V 4 /R 4 /StmF /CF1 /StrF /CF1" +
       " /CF << /CF1 << /CFM /V2 /Length 16 >> >> >>", id + byRef, "2", 404},
      {"AES-128 as written", &aes, "<< " + rc4Dict + " /V 4 /R 4 /Length 128 " + stdcf +
       " /CF << /StdCF << /CFM /AESV2 /Length 16 >> >> >>", id + byRef, "2", 0},
      {"AES-128 with /CFM /AESV3", &aes, "<< " + rc4Dict + " /V 4 /R 4 " + stdcf +
       " /CF << /StdCF << /CFM /AESV3 /Length 16 >> >> >>", id + byRef, "2", 404},
      // revisions 5 and 6
      {"R5 as written", &r5, "<< " + v5 + " /R 5 /Length 256 " + aesv3 + " >>", byRef, "2", 0},
      {"R6 as written", &r6, "<< " + v5 + " /R 6 /Length 256 " + aesv3 + " >>", byRef, "2", 0},
      {"R6 values read as R5", &r6, "<< " + v5 + " /R 5 /Length 256 " + aesv3 + " >>", byRef, "2", 404},
      {"/V 5 /R 4", &r6, "<< " + v5 + " /R 4 " + aesv3 + " >>", byRef, "2", 404},
      {"/V 5 /R 7", &r6, "<< " + v5 + " /R 7 " + aesv3 + " >>", byRef, "2", 404},
      {"/V 5 with /CFM /AESV2", &r6, "<< " + v5 + " /R 6 /CF << /StdCF << /CFM /AESV2 /Length 32 >> >> >>", byRef,
       "2", 404},
      {"/V 5 without /CF", &r6, "<< " + v5 + " /R 6 >>", byRef, "2", 404},
      {"R6 /U by reference", &r6,
       "<< /Filter /Standard /V 5 /R 6 /O <{O}> /U 9 0 R /OE <{OE}> /UE <{UE}> /Perms <{Perms}> /P -4 " + stdcf +
       " " + aesv3 + " >>", byRef, "<{U}>", 404},
      {"R6 /U of 47 bytes has no key salt", &r6,
       "<< /Filter /Standard /V 5 /R 6 /O <{O}> /U <" + r6.U.substr(0, 94) + "> /OE <{OE}> /UE <{UE}> " + stdcf +
       " " + aesv3 + " >>", byRef, "2", 404},
      {"R6 /U padded to 127 bytes", &r6,
       "<< /Filter /Standard /V 5 /R 6 /O <{O}> /U <{U}" + std::string(2 * 79, '0') + "> /OE <{OE}> /UE <{UE}> " +
       stdcf + " " + aesv3 + " >>", byRef, "2", 0},
      {"R6 without /UE still opens", &r6, "<< /Filter /Standard /V 5 /R 6 /O <{O}> /U <{U}> /OE <{OE}> /P -4 " +
       stdcf + " " + aesv3 + " >>", byRef, "2", 0},
      {"R6 without /Perms still opens", &r6, "<< /Filter /Standard /V 5 /R 6 /O <{O}> /U <{U}> /UE <{UE}> /P -4 " +
       stdcf + " " + aesv3 + " >>", byRef, "2", 0},
      // the /Encrypt entry itself
      {"direct dictionary in the trailer", &rc4, "", id + "/Encrypt << " + rc4Dict + " /V 2 /R 3 /Length 128 >>",
       "2", 0},
      {"reference to nothing", &rc4, "", id + "/Encrypt 7 0 R", "2", 404},
      {"reference to a number", &rc4, "", id + "/Encrypt 9 0 R", "2", 404},
      {"a number: no test", &rc4, "", id + "/Encrypt 5", "2", 0},
      {"a name: no test", &rc4, "", id + "/Encrypt /Standard", "2", 0},
      {"an array: no test", &rc4, "", id + "/Encrypt [1 2]", "2", 0},
  };
  // /U needs at least 16 bytes at revision 3 and 48 at revision 6, where longer values still open.
  // /Encrypt as a number, name or array is skipped and the file opens, while a reference to
  // nothing or to a number is refused.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string image =
        FileWith(c.Encrypt.empty() ? "" : Fill(c.Encrypt, *c.Values), Fill(c.Trailer, *c.Values), Fill(c.Obj9, *c.Values));
    EXPECT_EQ(EngineCode(image), c.Code);
  }
}

// A number as /Encrypt loads as peUnknownEncryption. A reference to object 3, here the name
// /Standard, is refused with lrWrongPassword. No /Encrypt at all leaves peDecrypted.
TEST(SecurityRefusals, UnknownEncryptionTestsNothingAndDecryptsNothing) {
  struct TCase {
    const char* Trailer;
    TQPLLoadResult Result;
    TPDFEncrypted State;
  };
  const TCase cases[] = {
      {"/Encrypt 5", lrOkay, peUnknownEncryption},
      {"/Encrypt 3 0 R", lrWrongPassword, peUnknownEncryption},  // object 3 is a name
      {"", lrOkay, peDecrypted},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Trailer);
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    b.Object(3, "/Standard");
    b.Object(4, "<< /Title (plain) >>");
    TOpenDocument doc;
    ASSERT_EQ(doc.LoadFromString(b.Finish(std::string("/Root 1 0 R /Info 4 0 R ") + c.Trailer), u""), c.Result);
    if (c.Result != lrOkay) continue;
    EXPECT_EQ(doc.Encrypted(), c.State);
    // DictionaryPresent is set by any /Encrypt entry, even one that is no dictionary.
    EXPECT_EQ(doc.Encryption().DictionaryPresent, c.State != peDecrypted);
    EXPECT_FALSE(doc.CanDecrypt());
    // Neither state decrypts anything, so /Title comes through as written.
    EXPECT_EQ(doc.GetInfo("Title"), u"plain");
    // Without /Encrypt only the empty password passes the tests.
    EXPECT_EQ(doc.CheckUserPassword(u""), c.State == peDecrypted);
    EXPECT_EQ(doc.CheckOwnerPassword(u""), c.State == peDecrypted);
    // A non-empty password fails both tests in every state.
    EXPECT_FALSE(doc.CheckUserPassword(u"x"));
    EXPECT_FALSE(doc.CheckOwnerPassword(u"x"));
  }
}

// ---------------------------------------------------------------------------
// Permissions

TEST(SecurityPermissions, NegativePAndItsUnsignedFormDecodeAlike) {
  const TEncryptValues rc4 = ValuesOf("r3-128-empty.pdf");
  for (const char* p : {"-3904", "4294963392"}) {
    SCOPED_TRACE(p);
    TPDFDocument doc;
    const std::string image = FileWith(
        Fill(std::string("<< /Filter /Standard /O <{O}> /U <{U}> /V 2 /R 3 /Length 128 /P ") + p + " >>", rc4),
        Fill("/ID [<{ID}> <{ID}>] /Encrypt 3 0 R", rc4));
    // The key is made with P, so the file does not open; the record is read.
    EXPECT_EQ(doc.LoadFromString(image, u""), lrWrongPassword);
    EXPECT_EQ(doc.PermissionsKey(), 0xFFFFF0C0u);  // -3904
    // The load was refused, so both permission sets stay empty even though P was read.
    EXPECT_TRUE(doc.Permissions().Empty());
    EXPECT_TRUE(doc.ExtraPermissions().Empty());
  }
  struct TCase {
    Cardinal P;
    uint32_t Permissions, Extra;  // bits of the sets
  };
  // Each P is 0xFFFFF0C0 (-3904) plus one flag. The flags 4, 8, 0x10 and 0x20 map to the four
  // Permissions members, and 0x100 to 0x800 to the four ExtraPermissions members; -4 sets all
  // eight.
  const TCase cases[] = {
      {0xFFFFFFFCu, 0xF, 0xF},
      {0xFFFFF0C4u, 1u << ppCanPrint, 0},
      {0xFFFFF0C8u, 1u << ppCanChange, 0},
      {0xFFFFF0D0u, 1u << ppCanCopy, 0},
      {0xFFFFF0E0u, 1u << ppCanAddNotes, 0},
      {0xFFFFF1C0u, 0, 1u << ppCanFillFields},
      {0xFFFFF2C0u, 0, 1u << ppCanCopyAccess},
      {0xFFFFF4C0u, 0, 1u << ppCanAssemble},
      {0xFFFFF8C0u, 0, 1u << ppCanPrintFull},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.P);
    TPDFDocument doc;
    const std::string image =
        FileWith(Fill("<< /Filter /Standard /O <{O}> /U <{U}> /V 2 /R 3 /Length 128 /P " +
                      std::to_string(static_cast<int32_t>(c.P)) + " >>", rc4),
                 "/Encrypt 3 0 R");
    // The load result is ignored; only the decoded sets are checked.
    doc.LoadFromString(image, u"");
    EXPECT_EQ(doc.Permissions().Bits(), c.Permissions);
    EXPECT_EQ(doc.ExtraPermissions().Bits(), c.Extra);
  }
}

// /Perms is decrypted with the file key. When it carries the expected marker, its value replaces
// the record's P, while PermissionsKey keeps /P.
TEST(SecurityPermissions, DecryptedPermsReplacePButNotThePermissionKey) {
  const TEncryptValues r6 = ValuesOf("r6-empty.pdf");
  const TEncryptValues r5 = ValuesOf("r5-empty.pdf");
  const std::string dict = "<< /Filter /Standard /V 5 /R 6 /Length 256 /O <{O}> /U <{U}> /OE <{OE}> /UE <{UE}> "
                           "/StmF /StdCF /StrF /StdCF /CF << /StdCF << /CFM /AESV3 /Length 32 >> >> ";
  // RecordP is the P the record ends with, and Key is the expected PermissionsKey.
  struct TCase {
    const char* What;
    std::string Perms;
    const char* P;
    Cardinal RecordP, Key;
  };
  const TCase cases[] = {
      // qpdf's /Perms holds -4.
      {"/Perms follows", "<" + r6.Perms + ">", "-3904", 0xFFFFFFFCu, 0xFFFFF0C0u},
      {"the same value", "<" + r6.Perms + ">", "-4", 0xFFFFFFFCu, 0xFFFFFFFCu},
      {"another file's /Perms has no marker", "<" + r5.Perms + ">", "-3904", 0xFFFFF0C0u, 0xFFFFF0C0u},
      {"/Perms of 8 bytes", "<" + r6.Perms.substr(0, 16) + ">", "-3904", 0xFFFFF0C0u, 0xFFFFF0C0u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TPDFDocument doc;
    const std::string image =
        FileWith(Fill(dict + "/Perms " + c.Perms + " /P " + c.P + " >>", r6), "/ID [<00> <00>] /Encrypt 3 0 R");
    ASSERT_EQ(doc.LoadFromString(image, u""), lrOkay);
    EXPECT_EQ(doc.Encryption().P, c.RecordP);
    EXPECT_EQ(doc.PermissionsKey(), c.Key);
  }
}

// ---------------------------------------------------------------------------
// Secrets

TEST(SecuritySecrets, WipeEmptiesEveryPasswordAndKey) {
  // An owner open of a file with a non-empty user password fills every secret that WipeSecrets
  // must then empty.
  TOpenDocument doc;
  ASSERT_EQ(doc.LoadFromString(ReadFixture("r3-128-user.pdf"), u"owner128"), lrOkay);
  EXPECT_FALSE(doc.Password().empty());
  // A 128-bit RC4 key is 16 bytes.
  EXPECT_EQ(doc.IndObjEncKey.size(), 16u);
  EXPECT_FALSE(doc.FUserPassword.empty());  // the user password decrypted from O
  // WipeSecrets also clears the password that Password() reports.
  doc.WipeSecrets();
  EXPECT_TRUE(doc.Password().empty());
  EXPECT_TRUE(doc.IndObjEncKey.empty());
  EXPECT_TRUE(doc.EncryptionKey.empty());
  EXPECT_TRUE(doc.FUserPassword.empty());
  EXPECT_TRUE(doc.FOwnerPassword.empty());
  EXPECT_TRUE(doc.OwnerKey.empty());
  EXPECT_TRUE(doc.UserKey.empty());
}

TEST(SecuritySecrets, AFailedLoadKeepsNoKey) {
  // The password opens the file, but there is no page tree: the load fails
  // and resets the document.
  const TEncryptValues rc4 = ValuesOf("r3-128-empty.pdf");
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog >>");
  b.Object(3, Fill("<< /Filter /Standard /O <{O}> /U <{U}> /P -4 /V 2 /R 3 /Length 128 >>", rc4));
  TOpenDocument doc;
  EXPECT_EQ(doc.LoadFromString(b.Finish(Fill("/Root 1 0 R /ID [<{ID}> <{ID}>] /Encrypt 3 0 R", rc4)), u""), lrError);
  // The reset after the failure leaves the object key, file key and user key empty.
  EXPECT_TRUE(doc.IndObjEncKey.empty());
  EXPECT_TRUE(doc.EncryptionKey.empty());
  EXPECT_TRUE(doc.UserKey.empty());
}

}  // namespace
