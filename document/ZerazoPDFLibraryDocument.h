// One PDF file held in memory with every object read from it.
//
// The load keeps the whole file as one byte string, FSource; the
// cross-reference import turns its cross-reference data into one TPDFIndObj
// per object (in file-offset order) and an index sorted by object number.
// Objects are parsed in place from FSource the first time they are asked for,
// and decrypted once as soon as the document can decrypt. Reading can add
// objects in memory (a catalog, an Info dictionary, page content); nothing is
// ever written back to the file.
//
// Positions inside byte strings (FSource, object texts) count from 1 and 0
// means "not found"; positions in streams count from 0, so a cross-reference
// offset used as an index into FSource designates the byte just before the
// object. Keyword tests are exact byte comparisons. Positions and lengths are
// 32-bit, so a file must be smaller than 2 GiB.
//
// The document's operations are spread over several files, one per concern:
// DocumentCore.cpp (construction, reset, catalog and page-tree root),
// DocumentIndex.cpp (cross-reference import, object list and index),
// DocumentIndObj.cpp (indirect objects and object streams),
// DocumentSecurity.cpp (the standard security handler),
// DocumentDecrypt.cpp (object keys and decryption), DocumentLoad.cpp (the
// load), DocumentInfo.cpp (the Info dictionary, the blank document) and
// DocumentPages.cpp (the page tree's handlers and the kit's lookups).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "objects/ExtraLists.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "platform/Base.h"
#include "platform/Kit.h"

namespace quorvane {

class TPDFDocument;
class TPDFPageTree;
class TImageScanner;  // DocumentScan.h

// Objects whose reading asks for another object that is still being read
// (a stream whose /Length, or an object stream whose own stream, is read
// through a further indirect object, and so on) nest one read inside another
// on the stack. Real files nest two or three deep; a chain deeper than this
// is cut: the innermost read finds nothing, as for a missing object, and the
// object it would have read stays unread for a later access.
inline constexpr Integer kMaxNestedObjectReads = 32;

// The read budget of one load (TPDFReadBudget, ZerazoPDFLibraryStructure.h):
// for each account a fixed part and a multiple of the file size, so that a
// load costs time and memory in proportion to the file whatever it holds.
// Past the budget the load reads on as if the rest were unreadable; only
// hostile files get there.
//
// Objects. Parsed objects take 10 to 15 times the bytes of their text (the
// 9 bytes "/Count 1 " make a name and a number, some 190 bytes of budget),
// and a load may have to parse every object of a file: a page-tree root of
// the wrong /Type, or an encrypted file without /ID. Each object listed by
// the cross-reference data adds kXRefEntryCharge. Twelve times the file size
// covers a file made of nothing but small dictionaries and their table; the
// fixed part serves small files. A 10 MB file gets 128 MB.
inline constexpr int64_t kObjectBudgetBase = int64_t{8} << 20;
inline constexpr int64_t kObjectBudgetPerByte = 12;
// Decoded. The load decodes cross-reference and object streams, which
// expand three to six times, a page's drawing layer, and Info values given
// as streams. The fixed part is the chain bound (kMaxFilterChainOutputSize):
// a chain may take half of what is left, so one content stream of 32 MiB
// decodes in the smallest file; four times the file size covers the object
// streams a load reaches. A 10 MB file gets 104 MB.
inline constexpr int64_t kDecodeBudgetBase = int64_t{64} << 20;
inline constexpr int64_t kDecodeBudgetPerByte = 4;
// What one object listed by the cross-reference data costs the Objects
// account: its entry (32 bytes), its indirect object (72), its slot in the
// object list and in the index (16), and its sort key while the list is
// built (8). Entries past the budget are not kept.
inline constexpr int64_t kXRefEntryCharge = 128;
// The cross-reference reader reports at most this many entries for each one
// the budget can keep (TXRefLimits::MaxEntries), and fails there as at its
// own limit. Updates repeat the entries of older sections and tables list
// free entries; a file that lists four times more than it can keep gains
// nothing from the rest, and widths of 0 would let a few bytes list 2^31.
inline constexpr int64_t kXRefEntriesPerKept = 4;
// An Info entry given as a stream is decoded to at most this many bytes.
// Document information is a line of text: ISO 32000-1 (Annex C) lets a
// string hold 32,767 bytes, and 1 MiB is 32 times that. Only a stream that
// expands to more reaches the bound; its UTF-16 text and the caller's copy
// would cost five times its size again.
inline constexpr size_t kMaxInfoStreamSize = size_t{1} << 20;

// The read budget of a load of SourceSize bytes.
TPDFReadBudget ReadBudgetFor(int64_t SourceSize);

// Raised where a document cannot go on: the load turns it into lrError.
class EPDFError : public Exception {
public:
  using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Small value types

// A set of enumeration values (each below 32).
template <class E>
class TFlagSet {
public:
  constexpr TFlagSet() = default;
  constexpr void Include(E Value) { FBits |= Bit(Value); }
  constexpr void Exclude(E Value) { FBits &= ~Bit(Value); }
  constexpr bool Contains(E Value) const { return (FBits & Bit(Value)) != 0; }
  constexpr void Clear() { FBits = 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool operator==(const TFlagSet&) const = default;

private:
  static constexpr uint32_t Bit(E Value) { return uint32_t{1} << static_cast<unsigned>(Value); }
  uint32_t FBits = 0;
};

enum TQPLLoadResult { lrOkay = 0, lrWrongPassword = 1, lrError = 2 };

enum TPDFEncrypted { peDecrypted = 0, peEncrypted = 1, peUnknownEncryption = 2 };
enum TPDFEncryptionAlgorithm { eaRC4 = 0, eaAES128 = 1, eaAES256 = 2 };
enum TPDFEncryptionStrength {
  esStd = 0,
  es128Bit = 1,
  esAES128Bit = 2,
  esAES256Bit = 3,
  es48Bit = 4,
  esVariable = 5,
  esAES256BitAcroX = 6,
};
enum TPDFPermission { ppCanPrint = 0, ppCanCopy = 1, ppCanChange = 2, ppCanAddNotes = 3 };
using TPDFPermissions = TFlagSet<TPDFPermission>;
enum TPDFExtraPermission { ppCanFillFields = 0, ppCanCopyAccess = 1, ppCanAssemble = 2, ppCanPrintFull = 3 };
using TPDFExtraPermissions = TFlagSet<TPDFExtraPermission>;

// The /Encrypt record.
struct TPDFEncryption {
  bool DictionaryPresent = false;  // the trailer has /Encrypt, of any kind
  bool Extracted = false;          // read from the trailer since the last reset or Decrypt
  Integer Length = 0;              // key length in bits as read
  Integer R = 0;                   // revision
  Integer V = 0;                   // version; 0: no standard handler recognised
  AnsiString O, U, OE, UE, Perms;  // raw bytes
  Cardinal P = 0;
  TPDFEncryptionAlgorithm Algorithm = eaRC4;
  Integer DictionaryObjNum = 0;  // the /Encrypt object's number when referred to, else 0
  bool EncryptMetadata = true;
};

// One cross-reference entry.
struct TPDFXRefEntry {
  Integer ObjNum = 0;
  Integer GenNum = 0;   // 0 for objects in object streams
  Int64 ObjPos = 0;     // offset in the file; 0 for objects in object streams
  bool InUse = false;   // set for every entry the document keeps
  Integer ObjStrNum = 0;    // the object stream holding the object, else 0
  Integer ObjStrIndex = 0;  // its index in that object stream, else 0
  bool Compact = false;     // the object lies in an object stream
};

// ---------------------------------------------------------------------------
// Indirect objects

// One indirect object of the file: where it lies (in the file image, or in an
// object stream at an index) and, once asked for, its parsed object.
//
// Decode modes: 2 is the reading road; 3 is 2 except that an object read in
// place never gets stream data; 0 and 1 read from the object's text with the
// older stream finder.
class TPDFIndObj : public TObject {
  friend class TPDFDocument;

public:
  explicit TPDFIndObj(TPDFDocument* AParent);
  ~TPDFIndObj() override;

  Integer ObjNum() const { return FObjNum; }
  Integer GenNum() const { return FGenNum; }
  bool Decoded() const { return FDecoded; }
  bool Decrypted() const { return FDecrypted; }
  bool Recoded() const { return FRecoded; }
  bool Compact() const { return FCompact; }
  bool DecodeError() const { return FDecodeError; }
  Integer Position() const { return FPosition; }
  Integer Length() const { return FLength; }
  Integer ObjStrNum() const { return FObjStrNum; }
  Integer ObjStrIndex() const { return FObjStrIndex; }
  Integer DecodeMode() const { return FDecodeMode; }
  void SetDecodeMode(Integer Value) { FDecodeMode = Value; }
  TPDFDocument* Parent() const { return FParent; }

  // The object: parsed on the first access, then decrypted once as soon as
  // the document can decrypt. nullptr only after a parse that raised.
  TPDFObject* Obj() { return GetObj(); }
  TPDFObject* GetObj();
  // Decrypts a parsed object once, when the document can decrypt.
  void Decrypt();
  // "n g obj", the object's text and "endobj", each line ended by LF; parses
  // first when needed, without decrypting.
  AnsiString Output();
  // The object's text: after Recode the re-serialised text, otherwise what
  // the document's GetObjectSource gives.
  AnsiString Source();
  // Re-serialises the object; the next access parses the new text.
  void Recode();
  // Encrypts a decrypted object's tree again (the kit's saving features).
  void Encrypt();
  bool HasChanged() const;

private:
  void DecodeObject();
  void DecodeLocated();
  void DecodeFromText();

  // Laid out to pack: a file can have millions of these.
  TPDFDocument* FParent;
  TPDFObject* FObj = nullptr;  // belongs to the document's structure
  // The re-serialised text after Recode; most objects never have one.
  std::unique_ptr<AnsiString> FNewSource;
  Integer FObjNum = 0;
  Integer FGenNum = 0;
  Integer FPosition = 0;       // offset in the file (0-based, low 32 bits)
  Integer FLength = 0;         // distance to the next known offset; after an in-place parse, the bytes parsed
  Integer FObjStrNum = 0;
  Integer FObjStrIndex = 0;
  Integer FDecodeMode = 2;
  bool FDecoded = false;
  bool FDecrypted = false;
  bool FRecoded = false;
  bool FSpooled = false;
  bool FCompact = false;
  bool FDecodeError = false;
};

// Object streams holding more objects than this are not read: ISO 32000
// allows 8,388,607 objects in a whole file, real writers put a few hundred
// in one stream, and the index of a larger one would cost memory in
// proportion to a hostile /N.
inline constexpr Integer kMaxObjectStreamObjects = 1 << 20;

// A decoded object stream: its data and the items of the index before its
// objects ("[ " and its first /First bytes and " ]" parsed as an array), as
// far as the lookups need them: at most 2 x N items, each kept as whether it
// is a number and its value.
class TPDFObjectStream : public TObject {
public:
  struct TIndexItem {
    Integer Value = 0;  // AsInteger of a number
    bool Numeric = false;
  };
  AnsiString DecodedStream;
  std::vector<TIndexItem> Index;
  Integer First = 0;
  Integer N = 0;
};

// The document's owning list of indirect objects. The objects are allocated
// in blocks, since a file can hold millions of them; deleting one from the
// list frees it.
class TPDFIndObjList {
public:
  TPDFIndObjList() = default;
  TPDFIndObjList(const TPDFIndObjList&) = delete;
  TPDFIndObjList& operator=(const TPDFIndObjList&) = delete;
  ~TPDFIndObjList();

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TPDFIndObj* Items(Integer Index) const { return FItems[static_cast<size_t>(Index)]; }
  TPDFIndObj* operator[](Integer Index) const { return Items(Index); }
  // A new object of AParent, appended.
  TPDFIndObj* AddNew(TPDFDocument* AParent);
  // Room for Count more objects without a new block.
  void Reserve(Integer Count);
  // Frees the object and takes it out of the list.
  void Delete(Integer Index);
  Integer IndexOf(const TPDFIndObj* Item) const;
  // Frees every object.
  void Clear();

private:
  TPDFIndObj* Allocate();
  void NewBlock(size_t Size);
  std::vector<TPDFIndObj*> FItems;
  std::vector<std::unique_ptr<unsigned char[]>> FBlocks;
  size_t FBlockUsed = 0;   // objects placed in the last block
  size_t FBlockSize = 0;   // objects the last block holds
};

// ---------------------------------------------------------------------------
// The document

class TPDFDocument : public TObject {
  friend class TPDFIndObj;

public:
  TPDFDocument();
  ~TPDFDocument() override;

  // --- load (DocumentLoad.cpp)
  TQPLLoadResult LoadFromStream(TStream& InStream, const WideString& Password);
  // Opens the file with mode $20; the open error reaches the caller.
  TQPLLoadResult LoadFromFile(const WideString& FileName, const WideString& Password);
  TQPLLoadResult LoadFromString(const AnsiString& Source, const WideString& Password);

  // --- properties (DocumentCore.cpp)
  const AnsiString& Version() const { return FVersion; }
  void SetVersion(const AnsiString& Value);
  const AnsiString& Source() const { return FSource; }
  TPDFStructure* Structure() const { return FStructure; }
  TPDFDictionary* Trailer() const { return FTrailer; }
  TPDFPageTree* PageTree() const { return FPageTree; }
  Integer PageCount() const;
  Integer ObjCount() const { return FIndObjList.Count(); }
  Integer MaxObjNum() const { return FMaxObjNum; }
  bool Changed() const { return FChanged; }
  bool Linearized() const { return FLinearized; }
  bool NoPagesDict() const { return FNoPagesDict; }
  bool Repaired() const { return FRepaired; }
  // What the last load may still make (ReadBudgetFor less its charges).
  const TPDFReadBudget& Budget() const { return FBudget; }
  Integer DecodeMode() const { return FDecodeMode; }
  void SetDecodeMode(Integer Value) { FDecodeMode = Value; }
  bool IsUserPassword() const { return FIsUserPassword; }
  bool IsOwnerPassword() const { return FIsOwnerPassword; }
  const TPDFIndObjList& IndObjList() const { return FIndObjList; }
  // The catalog; a missing one is added, empty, in memory.
  TPDFDictionary* RootDict();
  // The page-tree root, nullptr when there is none.
  TPDFDictionary* PagesDict();
  // The structure's dictionary layout of the kit's writer.
  void SetOldFormat();

  // --- object index (DocumentIndex.cpp)
  // The indirect object with that number, nullptr when there is none; the
  // generation is not compared.
  TPDFIndObj* FindObj(Integer ObjNum, Integer GenNum) const;
  // Handlers of the structure's OnIndObjLookup and OnNewIndObj.
  void IndObjLookup(TObject* Sender, Integer ObjNum, Integer GenNum, TPDFObject*& Obj);
  void NewIndObj(TObject* Sender, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj);

  // --- indirect objects (DocumentIndObj.cpp)
  // The 1-based index into FSource designating the byte before the object; 0
  // for a compressed object or an offset that is 0 or negative.
  Int64 GetObjectPosition(const TPDFIndObj* IndObj) const;
  // The object's text, from its object stream or from the file image.
  AnsiString GetObjectSource(TPDFIndObj* IndObj);

  // --- Info dictionary and the blank document (DocumentInfo.cpp)
  // The trailer's Info dictionary; a missing one is added, empty, in memory.
  TPDFDictionary* InfoDict();
  AnsiString GetRawInfo(const AnsiString& Key);
  WideString GetInfo(const AnsiString& Key);
  void SetRawInfo(const AnsiString& Key, const AnsiString& Value, TPDFStringMode Mode);
  void SetInfo(const AnsiString& Key, const WideString& Value, TPDFStringMode Mode);
  // A blank one-page document of version "1.4"; always true.
  bool CreateBlank();
  TPDFIndRef* NewObjRef(TPDFObject* AObj);
  // The catalog's XMP metadata text, empty when there is none.
  AnsiString GetMetadata();
  TZerazoPDFLibraryXMP* XMPObject() const { return XMP.get(); }

  // --- security handler (DocumentSecurity.cpp)
  TPDFEncrypted Encrypted();
  Integer EncryptionStrength();
  void TryPassword(const WideString& Password);
  bool CheckUserPassword(const WideString& Password);
  bool CheckOwnerPassword(const WideString& Password);
  // The revision 6 hash (ISO 32000-2); SHAInput is scratch space.
  AnsiString CalculateVer6Hash(TQPLByteArray& SHAInput, const AnsiString& PasswordA, Integer TruncLength,
                               const AnsiString& UK);
  // The trailer's /ID, a new one when it is not an array.
  TPDFArray* GetID();
  // The writing side (the kit's saving features).
  void Encrypt(const WideString& Owner, const WideString& User, TPDFEncryptionStrength Strength,
               TPDFPermissions Perm, TPDFExtraPermissions ExtraPerm);
  Cardinal PermissionsKey() const { return PermKey; }
  TPDFPermissions Permissions() const { return FPermissions; }
  TPDFExtraPermissions ExtraPermissions() const { return FExtraPermissions; }
  const TPDFEncryption& Encryption() const { return FEncryption; }
  TPDFEncryptionStrength EncryptionStrengthKind() const { return FEncryptionStrength; }
  const WideString& Password() const { return FPassword; }
  bool UserPasswordBlank() const { return FUserPasswordBlank; }
  bool OwnerPasswordBlank() const { return FOwnerPasswordBlank; }

  // --- decryption (DocumentDecrypt.cpp)
  AnsiString GetObjectKey(Integer ObjNum, Integer GenNum);
  void DecryptObjectTree(const AnsiString& Key, TPDFObject* Obj);
  // The inverse, for the kit's saving features.
  void EncryptObjectTree(const AnsiString& Key, TPDFObject* Obj);
  bool CanDecrypt();
  // Decrypts every object now and drops /Encrypt; false when the document
  // cannot decrypt.
  bool Decrypt();

  // --- page tree handlers and the kit's lookups (DocumentPages.cpp)
  void PageTreeDecrypt(Integer ObjNum, Integer GenNum);
  void PageTreeDeleteObj(Integer ObjNum, Integer GenNum);
  Integer FindPage(TPDFIndRef* PageRef);
  Integer ImageCount() const;
  TPDFImage* Image(Integer Index) const;
  Integer FontCount() const;
  TPDFFont* GetFont(Integer FontIndex) const;
  bool IsFont(const TPDFFont* Font) const;
  bool IsTextList(const TPDFTextList* TextList) const;

  // The kit's spool of re-serialised objects (its saving features): the
  // text stored for ObjNum, and storing one. Without a temporary file
  // nothing is spooled.
  AnsiString GetData(Integer ObjNum);
  void StoreData(Integer ObjNum, const AnsiString& Data);

  WideString SourceFileName;
  Cardinal SourceFileSize = 0;

protected:
  // --- construction and reset (DocumentCore.cpp)
  void InitDocument();
  void ResetDocument();
  // A new page tree on APages (nullptr: no root) with the document's lists
  // and OnFindPage; the previous one is freed.
  void ReplacePageTree(TPDFDictionary* APages);

  // --- load steps (DocumentLoad.cpp)
  // Refuses a source of Size bytes past kMaxSourceSize, sets the load's read
  // budget and empties the image, with room for Size bytes in large pages.
  void PrepareSource(Int64 Size);
  TQPLLoadResult LoadSource(const WideString& Password);
  TQPLLoadResult ParseSource(const WideString& Password);
  bool ReadHeader();
  void ProbeLinearized();

  // --- cross-reference import (DocumentIndex.cpp)
  bool ImportXRef();
  void XRefItem(Integer O, Int64 N, Integer G, char T);
  void XRefTrailer(const AnsiString& Trailer);
  void XRefRead(Int64 Pos);
  void BuildObjectList();
  void BuildObjectIndex();
  TPDFIndObj* AddIndObj(TPDFObject* Obj, bool RebuildIndex);

  // --- security steps (DocumentSecurity.cpp)
  void ExtractEncryption();
  void DecodePermissionKey(Cardinal P);
  void CalculateStandardKeys();
  void CalculateAES256Keys();
  // Zero-fills passwords and keys before their memory is released.
  void WipeSecrets();
  // The start both password tests share: reads /Encrypt, puts the password
  // bytes into Bytes and chooses FEncryptionStrength.
  TPDFEncrypted BeginPasswordTest(const WideString& Password, AnsiString& Bytes);
  // The key length in bytes of revisions 2 to 4 for FEncryptionStrength.
  Integer StandardKeyBytes() const;
  // The U value made by CalculateStandardKeys matches /U.
  bool StandardUserKeyMatches() const;
  // The revision 5 and 6 user or owner test on the password bytes.
  bool CheckAES256Password(const AnsiString& PasswordBytes, bool Owner);
  // SHA-256 of Input for revision 5, CalculateVer6Hash for revision 6.
  AnsiString AES256PasswordHash(TQPLByteArray& Input, const AnsiString& PasswordBytes, const AnsiString& UK);
  // The /Perms check after a revision 5 or 6 test matched.
  void CheckPerms();
  // The RC4 key of ISO 32000-1 algorithm 3 (steps a to d) from
  // FOwnerPassword, or FUserPassword when that is empty.
  AnsiString StandardOwnerKey();
  // The first identifier the key computation reads: replaces an /ID that is
  // not an array (GetID); empty without /ID.
  std::string_view KeyIdentifier();
  // The new /Encrypt dictionary of the writing side.
  TPDFDictionary* NewEncryptDictionary();

  // --- decryption steps (DocumentDecrypt.cpp)
  void DecodeAllObjects(bool Recode);
  // The walk of DecryptObjectTree and EncryptObjectTree.
  void CryptObjectTree(const AnsiString& Key, TPDFObject* Obj, bool Encrypting);

  // --- page tree (DocumentPages.cpp)
  void DecryptReferences(TPDFObject* Obj);

  // --- indirect objects (DocumentIndObj.cpp)
  // The decoded object stream that holds IndObj, made and cached on first
  // use; nullptr when FObjStrNum names no object stream.
  TPDFObjectStream* ObjectStreamOf(TPDFIndObj* IndObj);
  // IndObj's bytes in its decoded object stream: true with the slice when
  // the object stream lists IndObj at its index.
  bool GetCompressedSlice(TPDFIndObj* IndObj, std::string_view& Slice);
  TImageScanner& Scanner();

  // Fields the reading road uses, in the order of the data model.
  TQPLSortedUniqueIntegerList* XRefObjLoaded = nullptr;
  std::vector<TPDFXRefEntry> XRefTable;
  Integer XRefTableIndex = 0;
  Integer FXRefPos = -1;
  std::vector<Int64> XRefPosList;
  std::vector<std::unique_ptr<TPDFObjectStream>> FObjectStreams;
  TObjectList* FIncludedFonts = nullptr;
  bool FChanged = false;
  AnsiString FVersion;
  AnsiString FSource;
  TPDFStructure* FStructure = nullptr;
  TPDFIndObjList FIndObjList;
  std::vector<Integer> FIndObjIndex;
  std::vector<Integer> FIndObjKey;
  TPDFDictionary* FTrailer = nullptr;
  TPDFPageTree* FPageTree = nullptr;
  TObjectList* FImages = nullptr;
  TObjectList* FImageLists = nullptr;
  TObjectList* FTextLists = nullptr;
  TObjectList* FFonts = nullptr;
  TPDFEncryption FEncryption;
  WideString FPassword;
  bool FIsUserPassword = false;
  bool FIsOwnerPassword = false;
  bool FLinearized = false;
  bool FNoPagesDict = false;
  Integer FMaxObjNum = 0;
  AnsiString FHeaderComments;
  // Security handler state.
  AnsiString IndObjEncKey;
  AnsiString EncryptionKey;
  Cardinal PermKey = 0;
  TPDFPermissions FPermissions;
  TPDFExtraPermissions FExtraPermissions;
  TPDFEncryptionStrength FEncryptionStrength = esStd;
  AnsiString OwnerKey;
  AnsiString UserKey;
  AnsiString OwnerEncKey;
  AnsiString UserEncKey;
  AnsiString PermsKey;
  AnsiString FOwnerPassword;
  bool FOwnerPasswordBlank = false;
  AnsiString FUserPassword;
  bool FUserPasswordBlank = false;
  bool MalformedPermKey = false;
  // The last TryPassword: a second one with the same password on the same
  // inputs (the load's, when the caller's password is the empty one) gives
  // the same results and is not run again. FSecurityStamp moves on with
  // every password test, extraction, permission decoding and wipe.
  uint32_t FSecurityStamp = 0;
  uint32_t FTriedStamp = 0;
  bool FTried = false;
  WideString FTriedPassword;
  const TPDFDictionary* FTriedTrailer = nullptr;
  const TPDFObject* FTriedID = nullptr;
  AnsiString FTriedID0;
  bool FPDFAModePossible = true;
  Integer FDecodeMode = 2;
  bool FRepaired = false;

  // The kit's state, initialised, cleared and freed only.
  Integer IndexCount = 0;
  THTMLFont HTMLFont;
  std::unique_ptr<TRividADAStringList> HTMLEquivalentTags;
  Int64 FLastDataPos = 0;
  std::unique_ptr<TRividADAStringList> FStyles;
  std::vector<std::unique_ptr<TPDFTable>> FTables;
  std::unique_ptr<TRividADAStringList> FNoEmbedFontList;
  std::unique_ptr<TZerazoPDFLibraryXMP> XMP;
  bool FUserModDate = false;
  TPDFEncryption FCachedEncryption;
  bool FHasDefaultHTMLFonts = false;
  double FScale = 1.0;
  Integer FOrigin = 0;
  Integer FCompressImages = 0;
  Integer FCompressFonts = 0;
  Integer FUseExistingFonts = 0;
  WideString FTempFileName;
  TStream* FMainFS = nullptr;
  Integer FJavaScriptMode = 0;
  bool FUseUnsafeLayers = false;
  bool FormSearched = false;
  std::unique_ptr<TPDFAcroForm> FAcroForm;
  std::unique_ptr<TRividADAStringList> FTransparencyList;
  std::unique_ptr<TRividADAStringList> FBlendModeList;
  std::unique_ptr<TRividADAStringList> FOverprintList;
  TObjectList* FLastImageFontList = nullptr;
  Integer FPDFAMode = 0;
  std::unique_ptr<TRividADAStringList> FSeparationColors;
  std::vector<std::unique_ptr<TPDFShader>> FShaders;
  std::vector<std::unique_ptr<TPDFTilingPattern>> FTilingPatterns;
  TObjectList* CapturedPages = nullptr;
  TNotifyEvent FOnProgress;
  bool FillSet = false;
  AnsiString BreakString;
  TImageGDIPlusSettings ImageGDIPlusSettings;
  std::unique_ptr<TRividADAStringList> XFAFormFields;
  TTextExtractOptions TextExtractOptions;

  // What the load may still make; the structure charges it too. Unbounded
  // until a load sets it.
  TPDFReadBudget FBudget;

private:
  // Scans of the file image that stay linear on hostile input.
  std::unique_ptr<TImageScanner> FScanner;
  // Object reads in progress, one inside another.
  Integer FReadDepth = 0;
  // What the last BuildObjectIndex found: the highest object number (0 at
  // least) and whether every number is there once. They let AddIndObj
  // append to a current index instead of sorting it again.
  Integer FIndexMaxObjNum = 0;
  bool FIndexUnique = true;
};

}  // namespace quorvane
