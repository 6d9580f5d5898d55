// The in-memory PDF objects, the structure that owns them, the object parser
// and the stream filter chain; and three helpers of the editing features that
// work on a structure's objects without owning any: the name tree, the
// rectangle over a four-number array and the page-tree balancer.
//
// Ownership: a TPDFStructure owns every object it registers and is the only
// one that frees them (RemoveObject for one, Clear and the destructor for
// all). Arrays, dictionaries and streams hold plain pointers to their
// children; one object may sit in several containers, and the common key
// names are shared by many dictionaries. Objects are made only through the
// structure's New... factories (and its parser, which uses them).
//
// Lookups never raise: absent keys, indexes out of range and unresolvable
// references give nullptr, an empty text or the caller's default. Callers test
// the kind of what they get (dynamic_cast, or the one-byte SpyType tag).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Base.h"

namespace quorvane {

class TPDFObject;
class TPDFStructure;
class TPDFIndRef;
class TPDFName;
class TPDFDictionary;
class TRividADAStringList;  // objects/ExtraLists.h

// A growable byte buffer.
using TQPLByteArray = std::vector<uint8_t>;

// The form TPDFString::Output writes.
enum TPDFStringMode { smLiteral = 0, smHex = 1 };

// Resolves a reference met in a stream's /Filter; nullptr when it stands for
// nothing. An unassigned event means TPDFIndRef::Obj resolves it.
using TPDFFindObjectEvent = std::function<TPDFObject*(TPDFIndRef*)>;

// Stores in Obj the body of indirect object ObjNum GenNum, or leaves nullptr.
using TIndObjLookupEvent =
    std::function<void(TObject* Sender, Integer ObjNum, Integer GenNum, TPDFObject*& Obj)>;
// Registers Obj as a new indirect object and returns the numbers it assigned.
using TNewIndObjEvent =
    std::function<void(TObject* Sender, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj)>;

// ---------------------------------------------------------------------------
// Objects

class TPDFObject : public TObject {
  friend class TPDFStructure;

public:
  // Kind tags of SpyType.
  static constexpr char kSpyNone = '\0';
  static constexpr char kSpyNull = '0';
  static constexpr char kSpyBoolean = 'B';
  static constexpr char kSpyNumeric = 'n';
  static constexpr char kSpyString = 's';
  static constexpr char kSpyName = 'N';
  static constexpr char kSpyArray = 'A';
  static constexpr char kSpyDictionary = 'D';
  static constexpr char kSpyStream = 'S';
  static constexpr char kSpyIndRef = 'I';

  // The object was modified since it was read. Containers also ask their
  // children (an array its items, a dictionary its values).
  virtual bool HasChanged() const;
  // The object as PDF object text; parses back into an equal object.
  AnsiString Output() const;
  // Appends the Output text to Dest.
  virtual void AppendOutput(AnsiString& Dest) const = 0;
  // Asks the owner to remove this object (containers first their children).
  // Held objects stay registered; see TPDFStructure::RemoveObject.
  virtual void Purge();
  // Adds Offset to the object number of every reference in this object.
  virtual void ShiftIndRef(Integer Offset);
  // AObject is a direct child (array item, dictionary key or value, or a
  // child of a stream's dictionary).
  virtual bool HasChild(const TPDFObject* AObject) const;

  TPDFStructure* Owner() const { return FOwner; }
  bool IsIndirect() const { return FIsIndirect; }
  Integer IndObjNum() const { return FIndObjNum; }
  Integer IndGenNum() const { return FIndGenNum; }

  // Marks the object as the body of indirect object ObjNum GenNum.
  void Own(Integer ObjNum, Integer GenNum);
  void SetChanged(bool HasChanged) { FChanged = HasChanged; }

protected:
  explicit TPDFObject(TPDFStructure* AOwner) : FOwner(AOwner) {}

  // The fields are laid out so that the one-byte ones share the word after
  // the numbers: a file may make millions of objects.
  TPDFStructure* FOwner;
  Integer FIndObjNum = 0;
  Integer FIndGenNum = 0;

public:
  char SpyType = kSpyNone;

protected:
  bool FIsIndirect = false;
  bool FChanged = false;

private:
  bool FRegistered = false;  // set when the owner registers the object
};

class TPDFNull : public TPDFObject {
  friend class TPDFStructure;

public:
  void AppendOutput(AnsiString& Dest) const override;

protected:
  explicit TPDFNull(TPDFStructure* AOwner);
};

class TPDFBoolean : public TPDFObject {
  friend class TPDFStructure;

public:
  bool AsBoolean() const { return FValue; }
  // Leaves the changed flag as it is.
  void SetTo(bool Value) { FValue = Value; }
  void AppendOutput(AnsiString& Dest) const override;

protected:
  explicit TPDFBoolean(TPDFStructure* AOwner);
  bool FValue = false;
};

class TPDFNumeric : public TPDFObject {
  friend class TPDFStructure;

public:
  double AsDouble() const { return FValue; }
  // Rounded to the nearest 64-bit integer (halves to even), low 32 bits; 0 for
  // NaN, infinities and values outside the 64-bit range.
  Integer AsInteger() const;
  void SetTo(double Value);
  // FormatPDFNumber with the owner's PDFPrecNum decimals.
  void AppendOutput(AnsiString& Dest) const override;

protected:
  explicit TPDFNumeric(TPDFStructure* AOwner);
  double FValue = 0.0;
};

class TPDFString : public TPDFObject {
  friend class TPDFStructure;

public:
  // The raw bytes, escapes resolved.
  const AnsiString& AsString() const { return FValue; }
  // The bytes read as a PDF text string.
  WideString AsTextString() const;
  // Keeps StringMode.
  void SetTo(AnsiString Value);
  // Stores the PDF text-string encoding of Value; StringMode := smLiteral.
  void SetToTextString(const WideString& Value);
  void AppendOutput(AnsiString& Dest) const override;

  TPDFStringMode StringMode = smLiteral;

protected:
  explicit TPDFString(TPDFStructure* AOwner);
  AnsiString FValue;
};

class TPDFName : public TPDFObject {
  friend class TPDFStructure;

public:
  // The name without the slash, # escapes resolved.
  const AnsiString& Name() const { return FValue; }
  // Changes the text in place; every dictionary that holds this key object
  // sees the new text.
  void SetTo(AnsiString Value);
  // Made by NewCommonName (shared, never freed singly).
  bool Common() const { return FCommon; }
  void AppendOutput(AnsiString& Dest) const override;

protected:
  explicit TPDFName(TPDFStructure* AOwner);
  AnsiString FValue;
  bool FCommon = false;
};

class TPDFIndRef : public TPDFObject {
  friend class TPDFStructure;

public:
  // The object this reference stands for, through the owner's OnIndObjLookup
  // (one level: a result that is itself a reference is not followed);
  // nullptr without a handler or when the handler finds nothing.
  TPDFObject* Obj() const;
  // Copies ObjNum and GenNum; nullptr does nothing.
  void CopyRef(const TPDFIndRef* Source);
  // Adds Offset to ObjNum; the changed flag is left as it is.
  void ShiftIndRef(Integer Offset) override;
  // "ObjNum GenNum R".
  void AppendOutput(AnsiString& Dest) const override;

  Integer GenNum = 0;
  Integer ObjNum = 0;

protected:
  explicit TPDFIndRef(TPDFStructure* AOwner);
};

// Indexes count from 0; operations with an index out of range do nothing.
class TPDFArray : public TPDFObject {
  friend class TPDFStructure;

public:
  Integer Count() const { return static_cast<Integer>(Items.size()) - Reserved; }
  Integer GetCount() const { return Count(); }
  // nullptr outside 0..Count-1; a reference is not followed.
  TPDFObject* GetItem(Integer Index) const;
  TPDFObject* Item(Integer Index) const { return GetItem(Index); }

  void Add(TPDFObject* Value);
  // 0 <= Index <= Count.
  void Insert(Integer Index, TPDFObject* Value);
  // Asks the owner to remove the old item, then stores Obj.
  void Replace(Integer Index, TPDFObject* Obj);
  void ReplaceNoKill(Integer Index, TPDFObject* Obj);
  // Asks the owner to remove the item and closes the gap (one more spare slot).
  void Delete(Integer Index);
  // Deletes the first item that is Obj, or with ByOutput whose Output text
  // equals that of Obj.
  void DeleteObj(const TPDFObject* Obj, bool ByOutput);
  void Move(Integer Index, Integer NewPos);
  // Asks the owner to remove every item and empties the array.
  void Clear();
  // Makes room for Count items without reallocating (spare slots).
  void ReserveItems(Integer Count);
  bool HasMatchingChild(std::string_view Test) const;
  // Index of the first item whose Output text equals that of AObject, or -1.
  Integer ItemIndexMatch(const TPDFObject* AObject) const;
  bool AllItemsNumeric() const;

  bool HasChanged() const override;
  void AppendOutput(AnsiString& Dest) const override;
  void Purge() override;
  void ShiftIndRef(Integer Offset) override;
  bool HasChild(const TPDFObject* AObject) const override;

  // Number of spare (nullptr) slots at the end of Items.
  Integer Reserved = 0;
  std::vector<TPDFObject*> Items;

protected:
  explicit TPDFArray(TPDFStructure* AOwner);
};

struct TPDFEntry {
  TPDFName* Key = nullptr;
  TPDFObject* Value = nullptr;
};

// Keys are unique by their text and compared byte for byte; entries keep
// their insertion order.
class TPDFDictionary : public TPDFObject {
  friend class TPDFStructure;

public:
  Integer Count() const { return static_cast<Integer>(Entries.size()); }
  Integer GetCount() const { return Count(); }
  // Key and Value nullptr for an index out of range.
  TPDFEntry GetEntry(Integer Index) const;
  TPDFEntry Entry(Integer Index) const { return GetEntry(Index); }

  // Index of the entry with this key text, or -1.
  Integer FindIndexByKeyName(std::string_view Key) const;
  // The value under Key or nullptr; with FollowRef a reference value is
  // replaced by its Obj (which may be nullptr).
  TPDFObject* FindValueByKeyName(std::string_view Key, bool FollowRef) const;
  // Puts Value under the key object NewCommonName(KeyName). An existing key
  // keeps its place and gets the new key and value objects. The dictionary
  // itself as Value is refused (the changed flag is set all the same).
  void Add(std::string_view KeyName, TPDFObject* Value);
  // The step behind Add and the parser: overwrites the entry with Key's text
  // in place, or appends. Sets the changed flag.
  void PutEntry(TPDFName* Key, TPDFObject* Value);
  // Takes the entry out without asking the owner to remove anything.
  void DeleteEntryByKeyName(std::string_view Key);
  // Purges a dictionary or array value, hands a non-common key to the owner's
  // RemoveObject and takes the entry out.
  void PurgeKey(std::string_view Key);
  // Asks the owner to remove every key and value and empties the dictionary.
  void Clear();
  // Empties the entry list only (the changed flag is not set).
  void RemoveKeys();
  // Replaces the text of the key object in place (shared keys included).
  void RenameKey(std::string_view OldName, std::string_view NewName);
  // The name stored under "Type" (not followed); empty otherwise.
  AnsiString DictType() const;
  // AsInteger of the numeric under Key (a reference followed once), else
  // Default.
  Integer IntValue(std::string_view Key, Integer Default) const;
  // Under Key (a reference followed once): a name's text, a string's bytes,
  // an array's Output text; empty for anything else.
  AnsiString StringValue(std::string_view Key) const;
  // Same owner: the entries become those of Dict (the same objects). Other
  // owner: a copy through the parser. Sets the changed flag in every case.
  void Assign(const TPDFDictionary* Dict);
  // Appends the entries of Dict whose keys are not yet present (a copy
  // through the parser for another owner).
  void AddDict(const TPDFDictionary* Dict);

  bool HasChanged() const override;
  void AppendOutput(AnsiString& Dest) const override;
  void Purge() override;
  void ShiftIndRef(Integer Offset) override;
  bool HasChild(const TPDFObject* AObject) const override;

  std::vector<TPDFEntry> Entries;

protected:
  explicit TPDFDictionary(TPDFStructure* AOwner);

private:
  void AddEntriesOf(const TPDFDictionary* Dict);
};

class TPDFStream : public TPDFObject {
  friend class TPDFStructure;

public:
  // The stream's dictionary. nullptr only after the dictionary itself was
  // freed by the owner (RemoveObject or Purge) while the stream stays
  // registered; such a stream writes and decodes as one with an empty
  // dictionary.
  TPDFDictionary* Dictionary() const { return FDictionary; }
  // The stored (still encoded) bytes.
  const AnsiString& Stream() const { return FStream; }
  // Stores the bytes as they are and sets /Length to their count.
  void SetStream(AnsiString Value);
  // Neither owned nor freed by the stream.
  TObject* LinkedObject() const { return FLinkedObject; }
  void SetLinkedObject(TObject* Value) { FLinkedObject = Value; }

  // Stores NewStream, deflated with /Filter /FlateDecode when Compress, else
  // as it is without /Filter; /DecodeParms is left alone.
  void SetTo(AnsiString NewStream, bool Compress);
  void SetToTextString(const WideString& NewStream, bool Compress);
  // Reads all of Stream from its start; see SetTo for Deflate.
  void ReadFromStream(TStream& Stream, bool Deflate);
  // Asks the owner to remove the old dictionary and takes NewDictionary.
  void SetDict(TPDFDictionary* NewDictionary);

  // The stored bytes run through the filters named by /Filter with their
  // /DecodeParms. References in /Filter resolve through Lookup when it is
  // assigned, else through TPDFIndRef::Obj. The filters produce at most the
  // chain bound (StructureFilters.h) together, and at most half of what the
  // owner's budget has left; each filter at most MaxOutput bytes.
  AnsiString GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup);
  AnsiString GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup, size_t MaxOutput);
  AnsiString GetDecodedStream();
  // The decoded bytes read as a PDF text string.
  WideString GetDecodedTextStream();

  void AppendOutput(AnsiString& Dest) const override;
  void Purge() override;
  void ShiftIndRef(Integer Offset) override;
  bool HasChild(const TPDFObject* AObject) const override;

protected:
  // A new empty dictionary from the owner's NewDictionary.
  explicit TPDFStream(TPDFStructure* AOwner);
  // StreamDict and Content as they are; /Length is not touched.
  TPDFStream(TPDFStructure* AOwner, AnsiString Content, TPDFDictionary* StreamDict);

  TPDFDictionary* FDictionary = nullptr;
  AnsiString FStream;
  TObject* FLinkedObject = nullptr;
};

// ---------------------------------------------------------------------------
// The structure

// The 31 key names that dictionaries share, each in square brackets.
inline constexpr std::string_view CommonNames =
    "[MediaBox][Length][CropBox][Type][Subtype][Name][Pages][Page][Parent][Font][Contents]"
    "[BaseFont][PDF][Text][ImageB][ImageC][ImageI][Resources][ProcSet][ExtGState][Type1]"
    "[TrueType][WinAnsiEncoding][Filter][FlateDecode][Annot][URI][Goto][XYZ][vUVI][RividADA]";

// Value enclosed in "[" and "]" occurs in CommonNames.
bool IsCommonName(std::string_view Value);

// What the structures that share it may still make while they read a file
// that nobody vouches for, in two accounts of bytes. The parser's nesting
// bound and the decoders' output bounds hold per object and per stream; a
// file can ask for either again and again, and the budget bounds the sum, so
// that reading costs time and memory in proportion to the file.
//   Objects: memory in many small blocks. Every object registered costs
//     kObjectCharge, every byte the parser reads (or scans for the end of a
//     string) one; a document adds its own records (stream data cut out of
//     its file image, cross-reference entries, object-stream indexes). Once
//     it is spent the parser reads nothing more, as at text it cannot read.
//   Decoded: the bytes the stream filters produce, in large blocks. A
//     chain may take at most half of what is left, so that no stream leaves
//     nothing to the streams read after it.
// Either account may go below zero by the last charge.
struct TPDFReadBudget {
  static constexpr int64_t kUnbounded = INT64_MAX;
  int64_t Objects = kUnbounded;
  int64_t Decoded = kUnbounded;
  bool ObjectsSpent() const { return Objects <= 0; }
};

// What one registered object costs the Objects account: a name or a string
// is a block of 72 bytes (80 with the allocator's header), a number or a
// reference one of 40 (48); each takes a registry slot of 8 bytes and a
// place in its container (a dictionary entry is 16). 96 is their mean in
// dictionary text, and more than a number in an array costs.
inline constexpr int64_t kObjectCharge = 96;

class TPDFStructure : public TObject {
  friend class TPDFArray;
  friend class TPDFDictionary;
  friend class TPDFStream;
  friend class TPDFName;

public:
  // Spare slots the registry restores when it grows, and the level below
  // which it grows.
  static constexpr Integer kRegistryGrowth = 1000;
  static constexpr Integer kRegistryLowWater = 100;

  TPDFStructure();
  // Frees every registered object.
  ~TPDFStructure() override;

  // Frees every registered object, empties the registry and resets
  // PDFPrecision, PDFPrecNum and OldFormat; the handlers and the budget stay.
  void Clear();
  // Registers Obj at the end of the registry and charges kObjectCharge to
  // the budget; no checks (each object once, never nullptr).
  void AddObject(TPDFObject* Obj);
  // Frees Obj and takes it out of the registry, keeping the order of the
  // others, unless Obj is not registered here, is a common name, or is held
  // by a registered object (HasChild). Never raises.
  void RemoveObject(TPDFObject* Obj);
  void ReserveObjects(Integer Count);
  // Registration order, from 0; nullptr outside 0..ObjectCount-1.
  TPDFObject* GetObject(Integer Index) const;
  Integer ObjectCount() const { return static_cast<Integer>(Objects.size()) - Reserved; }
  Integer GetObjectCount() const { return ObjectCount(); }
  // The first registered name (registration order) with this text, or nullptr.
  TPDFName* FindName(std::string_view Name);

  // Every registered reference gets Offset added to ObjNum, and with ZeroGen
  // GenNum 0; changed flags are not touched.
  void ShiftIndRef(Integer Offset, bool ZeroGen);
  // Every registered reference gets ObjNum := (index of its Output text in
  // AddedObjects) + Offset, or 0 when absent, and GenNum 0.
  void ReplaceIndRef(TRividADAStringList* AddedObjects, Integer Offset);

  const TIndObjLookupEvent& OnIndObjLookup() const { return FOnIndObjLookup; }
  void SetOnIndObjLookup(TIndObjLookupEvent Value) { FOnIndObjLookup = std::move(Value); }
  const TNewIndObjEvent& OnNewIndObj() const { return FOnNewIndObj; }
  void SetOnNewIndObj(TNewIndObjEvent Value) { FOnNewIndObj = std::move(Value); }

  // The budget that the parser, the registry and the filter chain charge;
  // nullptr (the default) charges nothing. Not owned; Clear keeps it.
  TPDFReadBudget* Budget() const { return FBudget; }
  void SetBudget(TPDFReadBudget* Value) { FBudget = Value; }

  // Factories: each object is made with this structure as owner, filled and
  // registered last.
  TPDFNull* NewNull();
  TPDFBoolean* NewBoolean(bool Value);
  TPDFNumeric* NewNumeric(double Value);
  TPDFString* NewString(AnsiString Value, TPDFStringMode Mode);
  TPDFString* NewTextString(const WideString& Value);
  // A fresh name, never shared.
  TPDFName* NewName(AnsiString Value);
  // The key-name factory: a common text gives the first registered name with
  // that text (made anew when there is none); any other text a fresh name.
  // The result is flagged common in every case.
  TPDFName* NewCommonName(std::string_view Value);
  TPDFArray* NewArray();
  TPDFArray* NewArray(std::span<TPDFObject* const> Value);
  TPDFArray* NewArray(std::initializer_list<TPDFObject*> Value);
  TPDFArray* NewIntArray(std::span<const Integer> Value);
  TPDFArray* NewIntArray(std::initializer_list<Integer> Value);
  TPDFArray* NewDoubleArray(std::span<const double> Value);
  TPDFArray* NewDoubleArray(std::initializer_list<double> Value);
  TPDFDictionary* NewDictionary();
  TPDFStream* NewStream(AnsiString Value, bool Compress);
  TPDFStream* NewStream(const TQPLByteArray& Value, bool Compress);
  TPDFStream* NewTextStream(const WideString& Value, bool Compress);
  // StreamDict and the bytes as they are; /Length is not set.
  TPDFStream* NewStreamWithDict(AnsiString Value, TPDFDictionary* StreamDict);
  TPDFIndRef* NewIndirectRef(Integer ObjNum, Integer GenNum);

  // The parser. Reads one object of Source at the 1-based StartPos (at least
  // 1); ObjectLength receives the bytes consumed from StartPos on (leading
  // whitespace and comments included). Never raises, never returns nullptr
  // (a new null object when nothing could be read). Once the Objects account
  // of the budget is spent no further object is read: open containers end
  // there, as at a byte that begins no object.
  TPDFObject* DecodeWithLength(const AnsiString& Source, int32_t& ObjectLength, int32_t StartPos);
  TPDFObject* Decode(const AnsiString& Source);
  // DecodeWithLength over bytes that stay where they are.
  TPDFObject* DecodeViewWithLength(std::string_view Source, int32_t& ObjectLength, int32_t StartPos);
  // The items of an array whose opening bracket lies just before StartPos,
  // each registered and handed to Sink as soon as it is read, until an item
  // cannot be read or Sink returns false. The reader keeps nothing of an
  // item once Sink has it, so Sink may Clear the structure meanwhile.
  void DecodeArrayItems(std::string_view Source, int32_t StartPos, const std::function<bool(TPDFObject*)>& Sink);
  // The bytes of one literal string given with its parentheses.
  static AnsiString DecodeString(const AnsiString& Source);
  // Object text re-laid out one element per line.
  static AnsiString KillWhitespace(const AnsiString& OrigS);
  // DecodeASCIIHex of Source.
  static AnsiString DecodeHex(const AnsiString& Source);

  // The registry: the objects in registration order, then Reserved spare
  // (nullptr) slots. Read it; change it only through the operations above.
  Integer Reserved = 0;
  std::vector<TPDFObject*> Objects;
  // Dictionary text layout: every dictionary on several lines.
  bool OldFormat = true;
  // The number precision as a format text, for the writing features.
  AnsiString PDFPrecision = "0.0000";
  // Decimals TPDFNumeric::Output writes.
  Integer PDFPrecNum = 4;

private:
  // Requests of a container for one of its own children: when the container
  // is registered here the child is held, so nothing can be freed.
  void RemoveChild(TPDFObject* Obj, const TPDFObject* Holder);
  // Frees the registered object at Index and closes the gap.
  void FreeAt(Integer Index);
  // Some registered object holds Obj (registered at Index).
  bool IsHeld(const TPDFObject* Obj, Integer Index) const;
  void FreeAll() noexcept;
  void DropNameIndex();
  // Called before a registered name's text changes.
  void NameChanging() { DropNameIndex(); }

  TIndObjLookupEvent FOnIndObjLookup;
  TNewIndObjEvent FOnNewIndObj;
  TPDFReadBudget* FBudget = nullptr;

  // First registered name per text, covering registry slots
  // 0..FNameIndexed-1; extended on demand by FindName. The keys view the
  // names' own text, so a rename or the removal of an indexed name drops it.
  std::unordered_map<std::string_view, TPDFName*> FNameIndex;
  Integer FNameIndexed = 0;
};

// ---------------------------------------------------------------------------
// Helpers of the editing features

// Walks over /Kids and /Parent follow whatever the file holds; each visits a
// dictionary once (so a cycle or a shared kid ends there) and goes at most this
// many levels deep. A balanced tree of fan-out 2 needs 31 levels for 2^31
// nodes, more than a file can number; anything deeper is damaged or hostile.
constexpr Integer kPDFTreeMaxDepth = 64;

// A PDF name tree: a root dictionary with "Kids", or a single node with
// "Names"; each leaf's "Names" holds key/value pairs (a last unpaired item is
// ignored) and, below the root, "Limits" [first last]. Keys are compared as
// raw bytes in byte order. The leaves are collected at construction, in tree
// order, and not refreshed later; the tree owns none of the objects.
class TPDFNameTree : public TObject {
public:
  // A root without entries gets an empty "Names" array.
  TPDFNameTree(TPDFStructure* Parent, TPDFDictionary* Root);

  // Inserts the pair before the first leaf whose upper limit is above Name (in
  // key order there), else appends it to the last leaf; keeps the "Limits" of
  // that leaf and of the nodes above it. An equal key is not looked for: adding
  // a key twice stores two pairs. Nothing happens in a tree without leaves.
  void AddKey(std::string_view Name, TPDFIndRef* Value);
  // Any pair has this key, whatever its value (a key that is not a string
  // counts as empty).
  bool HasKey(std::string_view Name) const;
  // The value of the last pair with this string key and a reference value.
  TPDFIndRef* FindKey(std::string_view Name) const;
  // Removes the pair FindKey would find; false when there is none.
  bool DeleteKey(std::string_view Name);
  // Pairs with a string key.
  Integer KeyCount() const;
  // The Index-th string key (from 1) in tree order; empty outside 1..KeyCount.
  AnsiString KeyName(Integer Index) const;

  TPDFDictionary* Root() const { return FRoot; }
  bool SingleNode() const { return FSingleNode; }

private:
  struct TPairPosition {
    Integer Leaf = -1;  // -1: not found
    Integer Item = 0;   // index of the key item
  };
  void CollectLeaves();
  TPairPosition FindKeyPosition(std::string_view Name) const;
  // Takes Name into the "Limits" of the nodes above leaf Leaf.
  void WidenAncestorLimits(Integer Leaf, std::string_view Name);
  void PruneEmptyKids();

  TPDFDictionary* FRoot;
  TPDFStructure* FStructure;
  bool FSingleNode = false;

public:
  // The "Names" array of every leaf in tree order, and the leaf dictionaries.
  std::vector<TPDFArray*> Arrays;
  std::vector<TPDFDictionary*> Dicts;

private:
  // For each leaf, the nodes between the root and it (root excluded, nearest
  // last), as indexes into FNodes.
  std::vector<std::vector<Integer>> FLeafPaths;
  std::vector<TPDFDictionary*> FNodes;
};

enum TPDFDimension { pdLeft = 0, pdTop = 1, pdWidth = 2, pdHeight = 3, pdRight = 4, pdBottom = 5 };

// A four-number array read as a rectangle with ordered corners. The sides are
// the array's own number objects: writing one changes the array in place. When
// the corners were given the other way round, only the fields are swapped, so
// Left may then stand for item 2. A rejected array leaves IsRectangle false,
// every side reads 0 and writes do nothing.
class TPDFRectangle : public TObject {
public:
  // Accepts exactly four TPDFNumeric items (a reference is not followed).
  explicit TPDFRectangle(TPDFArray* AArray);

  bool IsRectangle() const { return FArray != nullptr; }
  double GetDimension(TPDFDimension Dimension) const;

  double Left() const { return Side(FLLX); }
  double Bottom() const { return Side(FLLY); }
  double Right() const { return Side(FURX); }
  double Top() const { return Side(FURY); }
  double Width() const { return Right() - Left(); }
  double Height() const { return Top() - Bottom(); }
  void SetLeft(double Value) { SetSide(FLLX, Value); }
  void SetBottom(double Value) { SetSide(FLLY, Value); }
  void SetRight(double Value) { SetSide(FURX, Value); }
  void SetTop(double Value) { SetSide(FURY, Value); }

private:
  static double Side(const TPDFNumeric* N) { return N != nullptr ? N->AsDouble() : 0.0; }
  static void SetSide(TPDFNumeric* N, double Value) {
    if (N != nullptr) N->SetTo(Value);
  }

  TPDFArray* FArray = nullptr;
  TPDFNumeric* FLLX = nullptr;
  TPDFNumeric* FLLY = nullptr;
  TPDFNumeric* FURX = nullptr;
  TPDFNumeric* FURY = nullptr;
};

// Builds a new balanced page tree over a list of page references: levels of
// "Pages" nodes of at most NodeSize kids each, every node registered through
// OnNewIndObj as it is made. Each kid that resolves to a dictionary gets its
// "Parent" set to its new node, after inheriting from its old ancestors the
// "Resources", "MediaBox", "CropBox" and "Rotate" it lacks. Owns nothing.
class TDPLTreeBalancer : public TObject {
public:
  // Kids per node the kit asks for.
  static constexpr Integer kDefaultNodeSize = 10;

  TDPLTreeBalancer() = default;

  // The new root's reference, or nullptr for an empty Pages. Raises Exception
  // when Structure or either event is not set, or NodeSize is below 2 (the
  // levels would never shrink).
  TPDFIndRef* Balance(std::span<TPDFIndRef* const> Pages, Integer NodeSize);

  const TNewIndObjEvent& OnNewIndObj() const { return FOnNewIndObj; }
  void SetOnNewIndObj(TNewIndObjEvent Value) { FOnNewIndObj = std::move(Value); }
  const TIndObjLookupEvent& OnIndObjLookup() const { return FOnIndObjLookup; }
  void SetOnIndObjLookup(TIndObjLookupEvent Value) { FOnIndObjLookup = std::move(Value); }
  TPDFStructure* Structure() const { return FStructure; }
  void SetStructure(TPDFStructure* Value) { FStructure = Value; }

private:
  TNewIndObjEvent FOnNewIndObj;
  TIndObjLookupEvent FOnIndObjLookup;
  TPDFStructure* FStructure = nullptr;
};

// ---------------------------------------------------------------------------
// Simple stream decoders

// Hexadecimal text framed by "<" and ">" to bytes; empty when the frame is
// missing. Letters G-Z pair to the byte 0; an odd digit count gets "0".
AnsiString DecodeASCIIHex(const AnsiString& Data);
// RunLengthDecode; never fails.
AnsiString DecodeRunLength(const AnsiString& Data);

}  // namespace quorvane
