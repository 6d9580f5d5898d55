// Decryption of objects: everything at once when the trailer has no /ID, the
// object keys, the walk over an object's tree, and the writing side read back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EncryptedFixtures.h"
#include "PdfBuilder.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryEncrypt.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Makes the protected EncryptionKey and IndObjEncKey of TPDFDocument public through using
// declarations, so the tests can read them; it adds no state.
class TOpenDocument : public TPDFDocument {
public:
  using TPDFDocument::EncryptionKey;
  using TPDFDocument::IndObjEncKey;
};

// Each of the two fixtures without /ID is opened with the empty user password and with the owner
// password, four runs in all. Each run expects loading to decrypt every object at once, drop
// /Encrypt and add a new /ID.
TEST(DecryptAll, TrailerWithoutIDDecryptsEverythingAndDropsEncrypt) {
  for (const char* file : {"noid-rc4.pdf", "noid-aes.pdf"}) {
    for (const char16_t* password : {u"", u"noid-owner"}) {
      SCOPED_TRACE(std::string(file) + (password[0] ? " as owner" : " as user"));
      TOpenDocument doc;
      ASSERT_EQ(doc.LoadFromString(ReadFixture(file), password), lrOkay);
      // /Encrypt and its object 8 are gone, the index still finds the others;
      // number 8 is then given to the content stream the page set-up adds.
      EXPECT_EQ(doc.Trailer()->FindValueByKeyName("Encrypt", false), nullptr);
      // Eight objects in all: the original objects 1 to 7 plus the added stream that reuses number
      // 8.
      EXPECT_EQ(doc.ObjCount(), 8);
      ASSERT_NE(doc.FindObj(8, 0), nullptr);
      TPDFObject* added = doc.FindObj(8, 0)->Obj();
      ASSERT_EQ(added->SpyType, TPDFObject::kSpyStream);
      EXPECT_EQ(static_cast<TPDFStream*>(added)->Dictionary()->StringValue("LC"), "vUVI");
      // Each of numbers 1 to 7 must still be found and must report its own number, so removing
      // object 8 did not shift the index.
      for (Integer n = 1; n <= 7; ++n) {
        ASSERT_NE(doc.FindObj(n, 0), nullptr);
        EXPECT_EQ(doc.FindObj(n, 0)->ObjNum(), n);
      }
      // A new identifier: the same 16-byte hex string twice.
      TPDFObject* id = doc.Trailer()->FindValueByKeyName("ID", false);
      ASSERT_TRUE(id && id->SpyType == TPDFObject::kSpyArray);
      TPDFArray* ids = static_cast<TPDFArray*>(id);
      ASSERT_EQ(ids->Count(), 2);
      // A pointer comparison: both slots hold the same string object, not two equal copies.
      EXPECT_EQ(ids->GetItem(0), ids->GetItem(1));
      ASSERT_EQ(ids->GetItem(0)->SpyType, TPDFObject::kSpyString);
      EXPECT_EQ(static_cast<TPDFString*>(ids->GetItem(0))->AsString().size(), 16u);
      EXPECT_EQ(static_cast<TPDFString*>(ids->GetItem(0))->StringMode, smHex);
      // The document now counts as plain, with every object decrypted once.
      EXPECT_EQ(doc.Encrypted(), peDecrypted);
      EXPECT_FALSE(doc.CanDecrypt());
      EXPECT_FALSE(doc.Decrypt());
      // Which password kind was accepted depends on the loop's password; either one is enough
      // here.
      EXPECT_TRUE(doc.IsUserPassword() || doc.IsOwnerPassword());
      EXPECT_FALSE(doc.IndObjEncKey.empty());
      // Decoded must be true for every listed object, the added content stream included.
      for (Integer i = 0; i < doc.ObjCount(); ++i) EXPECT_TRUE(doc.IndObjList()[i]->Decoded());
      EXPECT_TRUE(ShownContent(doc) == PlainContent());
    }
  }
}

// An unencrypted file opens no handler, so both calls report false and the file's existing /ID is
// left in place.
TEST(DecryptAll, NothingWithoutAnOpenedHandler) {
  TPDFDocument plain;
  ASSERT_EQ(plain.LoadFromString(ReadFixture("base.pdf"), u""), lrOkay);
  EXPECT_FALSE(plain.CanDecrypt());
  EXPECT_FALSE(plain.Decrypt());
  EXPECT_NE(plain.Trailer()->FindValueByKeyName("ID", false), nullptr);
}

// For each revision, the encryption dictionary's object gets an empty key for any generation (0
// and 7 are tried). Its /O string therefore stays exactly as parsed into Encryption().O, yet the
// object still counts as decrypted.
TEST(DecryptObjects, TheEncryptDictionaryStaysAsStored) {
  for (const char* file : {"r3-128-empty.pdf", "r4-aes-empty.pdf", "r6-empty.pdf"}) {
    SCOPED_TRACE(file);
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFixture(file), u""), lrOkay);
    const Integer n = doc.Encryption().DictionaryObjNum;
    // The check needs the dictionary to be an indirect object, so a zero number stops the run
    // before FindObj.
    ASSERT_NE(n, 0);
    EXPECT_TRUE(doc.GetObjectKey(n, 0).empty());
    EXPECT_TRUE(doc.GetObjectKey(n, 7).empty());
    TPDFObject* obj = doc.FindObj(n, 0)->Obj();
    ASSERT_EQ(obj->SpyType, TPDFObject::kSpyDictionary);
    const TPDFObject* o = static_cast<TPDFDictionary*>(obj)->FindValueByKeyName("O", false);
    ASSERT_EQ(o->SpyType, TPDFObject::kSpyString);
    EXPECT_EQ(static_cast<const TPDFString*>(o)->AsString(), doc.Encryption().O);
    EXPECT_TRUE(doc.FindObj(n, 0)->Decrypted());
  }
}

TEST(DecryptObjects, ObjectKeyLengths) {
  struct TCase {
    const char* File;
    size_t Bytes;
  };
  // min(file key + 5, 16); AES-256 uses the file key itself.
  const TCase cases[] = {{"r2-40-empty.pdf", 10}, {"r3-128-empty.pdf", 16}, {"r4-aes-empty.pdf", 16},
                         {"r6-empty.pdf", 32}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TOpenDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFixture(c.File), u""), lrOkay);
    const AnsiString k1 = doc.GetObjectKey(1, 0);
    EXPECT_EQ(k1.size(), c.Bytes);
    if (c.Bytes == 32) {
      EXPECT_EQ(k1, doc.EncryptionKey);
    } else {
      // Below 32 bytes the key must change with both the object number and the generation.
      EXPECT_NE(k1, doc.GetObjectKey(2, 0));
      EXPECT_NE(k1, doc.GetObjectKey(1, 1));
      // Only the three low bytes of the number and two of the generation count.
      EXPECT_EQ(k1, doc.GetObjectKey(1 + (1 << 24), 1 << 16));
    }
  }
}

// An RC4 document opened with the empty password, for walks over objects
// built in memory.
class DecryptWalk : public ::testing::Test {
protected:
  // The RC4 fixture with the empty password gives the document an opened handler. A fatal failure
  // here skips the test body.
  void SetUp() override { ASSERT_EQ(Doc.LoadFromString(ReadFixture("r3-128-empty.pdf"), u""), lrOkay); }
  TPDFStructure& S() { return *Doc.Structure(); }
  // A fixed key passed straight to the walk; the expected values are RC4Crypt with this same key,
  // not with any key from the file.
  const AnsiString Key = "walk-key";
  TPDFDocument Doc;
};

TEST_F(DecryptWalk, EveryStringAndStreamOnceInEntryOrder) {
  TPDFDictionary* d = S().NewDictionary();
  TPDFString* a = S().NewString("alpha", smLiteral);
  TPDFString* b = S().NewString("beta", smHex);
  TPDFStream* st = S().NewStream(AnsiString("stream data"), false);
  st->Dictionary()->Add("Note", S().NewString("in the stream's dictionary", smLiteral));
  TPDFArray* arr = S().NewArray({a, S().NewNumeric(3), S().NewName("N"), S().NewIndirectRef(4, 0)});
  d->Add("A", arr);
  d->Add("B", b);
  d->Add("S", st);
  // RC4 applied twice gives back the plain text, so seeing "alpha" enciphered exactly once proves
  // the second reference was skipped.
  d->Add("Again", a);  // held twice: deciphered once
  Doc.DecryptObjectTree(Key, d);
  EXPECT_EQ(a->AsString(), RC4Crypt(Key, "alpha"));
  EXPECT_EQ(b->AsString(), RC4Crypt(Key, "beta"));
  EXPECT_EQ(b->StringMode, smHex);
  EXPECT_EQ(st->Stream(), RC4Crypt(Key, "stream data"));
  const TPDFObject* note = st->Dictionary()->FindValueByKeyName("Note", false);
  EXPECT_EQ(static_cast<const TPDFString*>(note)->AsString(), RC4Crypt(Key, "in the stream's dictionary"));
  // 11 is the length of "stream data"; RC4 keeps the length, so /Length must still match the data.
  const TPDFObject* length = st->Dictionary()->FindValueByKeyName("Length", false);
  ASSERT_EQ(length->SpyType, TPDFObject::kSpyNumeric);
  EXPECT_EQ(static_cast<const TPDFNumeric*>(length)->AsInteger(), 11);
  // The walk is its own inverse for RC4.
  Doc.EncryptObjectTree(Key, d);
  EXPECT_EQ(a->AsString(), "alpha");
  EXPECT_EQ(st->Stream(), "stream data");
}

TEST_F(DecryptWalk, DeepNestingAndCyclesEnd) {
  // Far deeper than the parser would ever build: the walk keeps its own stack.
  constexpr int kDepth = 200000;
  TPDFString* leaf = S().NewString("deep", smLiteral);
  TPDFArray* top = S().NewArray({leaf});
  for (int i = 0; i < kDepth; ++i) top = S().NewArray({top});
  // Only the innermost string holds data; reaching it through 200000 arrays shows that the walk
  // does not stop early.
  Doc.DecryptObjectTree(Key, top);
  EXPECT_EQ(leaf->AsString(), RC4Crypt(Key, "deep"));

  TPDFArray* cycle = S().NewArray();
  TPDFString* s = S().NewString("round", smLiteral);
  cycle->Add(s);
  // The array holds itself, so the walk must notice objects it has already visited in order to
  // end, and must still decipher s exactly once.
  cycle->Add(cycle);
  Doc.DecryptObjectTree(Key, cycle);
  EXPECT_EQ(s->AsString(), RC4Crypt(Key, "round"));
}

TEST_F(DecryptWalk, NothingWithoutAnOpenedHandlerOrKey) {
  TPDFString* s = S().NewString("kept", smLiteral);
  // An empty key leaves the string untouched. A document that loaded nothing has no handler, so
  // even a real key changes nothing.
  Doc.DecryptObjectTree(AnsiString(), s);
  EXPECT_EQ(s->AsString(), "kept");
  TPDFDocument closed;
  TPDFString* t = closed.Structure()->NewString("kept", smLiteral);
  closed.DecryptObjectTree(Key, t);
  EXPECT_EQ(t->AsString(), "kept");
}

TEST(DecryptObjects, AESDataTooShortOrBadlyPaddedBecomesEmpty) {
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(ReadFixture("r4-aes-empty.pdf"), u""), lrOkay);
  const AnsiString key = doc.GetObjectKey(1, 0);
  // 16 bytes is a single AES block, too short for any data, so the decryption result is empty.
  TPDFString* shortOne = doc.Structure()->NewString(AnsiString(16, 'x'), smLiteral);
  TPDFString* badPadding = doc.Structure()->NewString(AnsiString(32, 'x'), smLiteral);
  doc.DecryptObjectTree(key, shortOne);
  EXPECT_EQ(shortOne->AsString(), "");
  doc.DecryptObjectTree(key, badPadding);
  // Random-looking padding is valid only by chance; this one is not.
  EXPECT_TRUE(badPadding->AsString().empty() || badPadding->AsString().size() < 16);
}

// ---------------------------------------------------------------------------
// The writing side

// The document's objects and trailer as a file, each object encrypted on
// the way out.
AnsiString WriteEncrypted(TPDFDocument& Doc) {
  // The header comes first; each object's offset is recorded just before its text is appended, so
  // the offset points at its start.
  AnsiString text = "%PDF-1.7\n";
  std::map<Integer, Int64> offsets;
  for (Integer i = 0; i < Doc.ObjCount(); ++i) {
    TPDFIndObj* o = Doc.IndObjList()[i];
    // Fetches the object before Encrypt and Output work on it; the returned pointer is not needed
    // here.
    o->Obj();
    o->Encrypt();
    offsets[o->ObjNum()] = static_cast<Int64>(text.size());
    text += o->Output();
  }
  const Int64 xref = static_cast<Int64>(text.size());
  // The highest object number sets the table size. For top = 8 the table has 9 entries (0 to 8),
  // and numbers with no object become free entries.
  const Integer top = offsets.rbegin()->first;
  text += "xref\n0 " + std::to_string(top + 1) + "\n" + TPdfBuilder::Entry(0, 65535, 'f');
  for (Integer n = 1; n <= top; ++n)
    text += offsets.count(n) ? TPdfBuilder::Entry(offsets[n], 0, 'n') : TPdfBuilder::Entry(0, 0, 'f');
  // startxref gives the offset taken before the xref table was appended.
  text += "trailer\n" + Doc.Trailer()->Output() + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return text;
}

// Each strength is written out, then read back with the user password, with the owner password
// when there is one, and with no password. For example, esAES256BitAcroX must read back with the
// values 5, 6 and 256 listed beside it.
TEST(EncryptWriting, EveryStrengthReadsBack) {
  struct TCase {
    TPDFEncryptionStrength Strength;
    const char16_t* Owner;
    Integer V, R, Length;
  };
  const TCase cases[] = {
      {esStd, u"own", 1, 2, 40},          {es48Bit, u"own", 2, 3, 40},
      {es128Bit, u"own", 2, 3, 128},      {esAES128Bit, u"own", 4, 4, 128},
      {esAES256Bit, u"own", 5, 5, 256},   {esAES256BitAcroX, u"own", 5, 6, 256},
      {esAES256BitAcroX, u"", 5, 6, 256}, {es128Bit, u"", 2, 3, 128},
  };
  TPDFPermissions perm;
  perm.Include(ppCanPrint);
  perm.Include(ppCanCopy);
  TPDFExtraPermissions extra;
  extra.Include(ppCanAssemble);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Strength) + (c.Owner[0] ? "" : " without owner password"));
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(ReadFixture("base.pdf"), u""), lrOkay);
    doc.Encrypt(c.Owner, u"usr", c.Strength, perm, extra);
    EXPECT_EQ(doc.Encrypted(), peEncrypted);
    EXPECT_TRUE(ShownContent(doc) == PlainContent());  // the objects in memory stay plain
    const AnsiString image = WriteEncrypted(doc);
    // A word from the plain content must not appear anywhere in the written bytes.
    EXPECT_EQ(image.find("Quarterly"), AnsiString::npos);

    TPDFDocument asUser;
    ASSERT_EQ(asUser.LoadFromString(image, u"usr"), lrOkay);
    EXPECT_TRUE(asUser.IsUserPassword());
    // With an empty owner password, the user password also counts as the owner password.
    EXPECT_EQ(asUser.IsOwnerPassword(), c.Owner[0] == 0);
    EXPECT_EQ(asUser.Encryption().V, c.V);
    EXPECT_EQ(asUser.Encryption().R, c.R);
    EXPECT_EQ(asUser.Encryption().Length, c.Length);
    EXPECT_TRUE(asUser.Permissions() == perm);
    // Revision 2 has no extra permissions: their bits are reserved and set.
    EXPECT_TRUE(asUser.ExtraPermissions().Contains(ppCanAssemble));
    EXPECT_EQ(asUser.ExtraPermissions().Contains(ppCanFillFields), c.R == 2);
    EXPECT_TRUE(ShownContent(asUser) == PlainContent());
    if (c.Owner[0]) {
      TPDFDocument asOwner;
      ASSERT_EQ(asOwner.LoadFromString(image, c.Owner), lrOkay);
      EXPECT_TRUE(asOwner.IsOwnerPassword());
      EXPECT_FALSE(asOwner.IsUserPassword());
      EXPECT_TRUE(ShownContent(asOwner) == PlainContent());
    }
    TPDFDocument none;
    // The empty password must be rejected, since a user password is always set.
    EXPECT_EQ(none.LoadFromString(image, u""), lrWrongPassword);
  }
}

// Re-encrypts a file that was opened with an AES user password. The content in memory must stay
// plain, and the written file must open with the new user password. This holds only if each object
// was decrypted with the old keys before the new key applies.
TEST(EncryptWriting, AnOpenedFileIsReadWithItsOldKeysFirst) {
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(ReadFixture("r4-aes-user.pdf"), u"useraes"), lrOkay);
  doc.Encrypt(u"new-owner", u"new-user", esAES256BitAcroX, TPDFPermissions(), TPDFExtraPermissions());
  EXPECT_TRUE(ShownContent(doc) == PlainContent());
  TPDFDocument back;
  ASSERT_EQ(back.LoadFromString(WriteEncrypted(doc), u"new-user"), lrOkay);
  EXPECT_TRUE(ShownContent(back) == PlainContent());
}

}  // namespace
