// Indirect objects: finding an object's header at its recorded offset (or a
// few bytes off it), parsing the object in place from the file image or from
// its slice of a decoded object stream, and cutting out stream data.
#include <algorithm>
#include <cmath>

#include "document/DocumentScan.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryDigest.h"

namespace quorvane {

namespace {

using TScanKind = TImageScanner::TScanKind;
constexpr size_t npos = std::string_view::npos;

// The header of an object may stand up to this many bytes before or after
// its recorded offset; the starts are tried in order.
constexpr Int64 kNearbyStartsBefore = 6;
constexpr Int64 kNearbyStartsAfter = 5;
// What each of those starts costs the read budget: its two numbers may each
// be looked for over a short scan (TImageScanner::kShortScan). A sound file
// holds its headers where its table says, so only damage pays it; a table
// that lists a million objects where none stands would otherwise make every
// read of every object repeat the twelve tries.
constexpr Int64 kNearbyStartCharge = 2 * static_cast<Int64>(TImageScanner::kShortScan);
// Blanks allowed between a stream's data and "endstream" when /Length is
// right.
constexpr int kMaxBlanksBeforeEndstream = 50;
// A stream needs at least this many bytes after its dictionary ("stream",
// a line end, "endstream").
constexpr Int64 kMinStreamRest = 13;
// Items of an object stream's index parsed between two clean-ups of the
// scratch structure.
constexpr size_t kIndexItemsPerBatch = 4096;
// Digit runs up to this length are read directly; longer ones (hostile)
// through the scanner, so that no run is read twice.
constexpr Int64 kDirectRunLength = 64;

inline bool IsHeaderWhite(unsigned char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
inline bool IsHeaderDigit(unsigned char C) { return (C >= '0' && C <= '9') || C == '.'; }
// The blanks of the stream-data steps: NUL, TAB, FF and space.
inline bool IsBlank(unsigned char C) { return C == 0 || C == 9 || C == 12 || C == 32; }

// Rounds half to even, held to a range no offset arithmetic can leave.
Int64 RoundLength(double Value) {
  constexpr double kLimit = 4.0e15;
  if (std::isnan(Value)) return 0;
  Value = std::clamp(Value, -kLimit, kLimit);
  return static_cast<Int64>(std::nearbyint(Value));
}

// A text searched with 1-based positions: the file image through the
// document's scanner, or a small text directly.
class TSearchText {
public:
  TSearchText(std::string_view Text, TImageScanner* Scanner) : FText(Text), FScanner(Scanner) {}

  Int64 Size() const { return static_cast<Int64>(FText.size()); }
  // The byte at 1-based Pos; -1 outside the text.
  int At(Int64 Pos) const {
    return Pos >= 1 && Pos <= Size() ? static_cast<unsigned char>(FText[static_cast<size_t>(Pos - 1)]) : -1;
  }
  bool HasAt(Int64 Pos, std::string_view Token) const {
    return Pos >= 1 && Pos <= Size() && FText.substr(static_cast<size_t>(Pos - 1)).starts_with(Token);
  }
  // The 1-based position of the first match at or after From, 0 for none.
  Int64 Find(TScanKind Kind, Int64 From) const {
    if (From < 1) From = 1;
    if (From > Size()) return 0;
    const size_t from = static_cast<size_t>(From - 1);
    const size_t at = FScanner ? FScanner->Find(Kind, from) : TImageScanner::Search(FText, Kind, from, FText.size());
    return at == npos ? 0 : static_cast<Int64>(at) + 1;
  }
  std::string_view Text() const { return FText; }

private:
  std::string_view FText;
  TImageScanner* FScanner;
};

// ---------------------------------------------------------------------------
// Header tokens read in place: "12 0 obj". Digits are "0123456789."; white
// space is NUL, TAB, LF, FF, CR and blank.

// The value of the digit run [From, To) as ParseIntDef (default 0) reads it.
Integer RunValue(const TSearchText& Image, Int64 From, Int64 To) {
  if (To - From <= kDirectRunLength)
    return ParseIntDef(Image.Text().substr(static_cast<size_t>(From - 1), static_cast<size_t>(To - From)), 0);
  // A long run: a dot anywhere fails the integer syntax; leading zeros add
  // nothing; more than ten significant digits overflow. Both failures give
  // the default.
  const Int64 dot = Image.Find(TImageScanner::skDot, From);
  if (dot != 0 && dot < To) return 0;
  const Int64 significant = Image.Find(TImageScanner::skNonZero, From);
  if (significant == 0 || significant >= To) return 0;
  if (To - significant > 10) return 0;
  return ParseIntDef(
      Image.Text().substr(static_cast<size_t>(significant - 1), static_cast<size_t>(To - significant)), 0);
}

// ReadNumberAt: skips what is not a digit while P is before the last byte,
// reads the run of digits there and leaves P after it. A run that reaches
// the last byte gives no number (value 0).
Integer ReadNumberAt(const TSearchText& Image, Int64& P) {
  const Int64 n = Image.Size();
  if (P < n && !IsHeaderDigit(static_cast<unsigned char>(Image.At(P)))) {
    const Int64 digit = Image.Find(TImageScanner::skDigit, P);
    P = digit == 0 ? n : std::min(digit, n);
  }
  if (P > n || P < 1 || !IsHeaderDigit(static_cast<unsigned char>(Image.At(P)))) return 0;
  const Int64 after = Image.Find(TImageScanner::skNonDigit, P);
  if (after == 0) {
    P = n + 1;
    return 0;
  }
  const Integer value = RunValue(Image, P, after);
  P = after;
  return value;
}

// ReadKeywordAt, as far as the header test needs it: whether the keyword at
// P is "obj" (alone, or glued to "(", "<<", "[" or "/"). P then ends on the
// first byte of the object's body.
bool ReadObjKeywordAt(const TSearchText& Image, Int64& P) {
  const Int64 n = Image.Size();
  if (n < 2 || P >= n || P < 1) return false;
  if (IsHeaderWhite(static_cast<unsigned char>(Image.At(P)))) {
    const Int64 body = Image.Find(TImageScanner::skNonWhite, P);
    P = body == 0 ? n : std::min(body, n);
    if (P >= n) return false;
  }
  if (!Image.HasAt(P, "obj")) return false;
  const int next = Image.At(P + 3);
  const bool glued = next == '(' || next == '[' || next == '/' || Image.HasAt(P + 3, "<<");
  if (!glued && next >= 0 && !IsHeaderWhite(static_cast<unsigned char>(next))) return false;
  P += 3;
  const Int64 body = Image.Find(TImageScanner::skNonWhite, P);
  P = body == 0 ? n + 1 : body;
  return true;
}

// ---------------------------------------------------------------------------
// Header tokens read off the front of a text, which loses what is read.

bool IsTextDigit(char C) { return IsHeaderDigit(static_cast<unsigned char>(C)); }
bool IsTextWhite(char C) { return IsHeaderWhite(static_cast<unsigned char>(C)); }

// ReadNumber: drops leading bytes that are not digits (always keeping one)
// and never takes the text's last byte into the number.
Integer ReadNumber(std::string_view& Text) {
  while (Text.size() > 1 && !IsTextDigit(Text.front())) Text.remove_prefix(1);
  size_t run = 0;
  while (run + 1 < Text.size() && IsTextDigit(Text[run])) ++run;
  const Integer value = ParseIntDef(Text.substr(0, run), 0);
  Text.remove_prefix(run);
  return value;
}

// ReadKeyword: nothing for a text of one byte or less; drops leading white
// space (keeping one byte), takes "obj" before "(", "<<", "[" or "/",
// otherwise everything before the first white space (nothing when there is
// none), and drops the white space after it.
AnsiString ReadKeyword(std::string_view& Text) {
  if (Text.size() <= 1) return AnsiString();
  while (Text.size() > 1 && IsTextWhite(Text.front())) Text.remove_prefix(1);
  AnsiString keyword;
  if (Text.starts_with("obj(") || Text.starts_with("obj<<") || Text.starts_with("obj[") ||
      Text.starts_with("obj/")) {
    keyword = "obj";
    Text.remove_prefix(3);
  } else {
    size_t end = 0;
    while (end < Text.size() && !IsTextWhite(Text[end])) ++end;
    if (end == Text.size()) return AnsiString();
    keyword = AnsiString(Text.substr(0, end));
    Text.remove_prefix(end);
  }
  while (!Text.empty() && IsTextWhite(Text.front())) Text.remove_prefix(1);
  return keyword;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stream data

namespace {

// The value of a /Length entry: a number, or a reference resolved through
// the document's object list; nothing for anything else.
bool StreamLength(TPDFDocument& Doc, TPDFDictionary* Dict, Int64& Length) {
  TPDFObject* v = Dict->FindValueByKeyName("Length", false);
  if (v && v->SpyType == TPDFObject::kSpyIndRef) {
    const TPDFIndRef* ref = static_cast<TPDFIndRef*>(v);
    TPDFIndObj* target = Doc.FindObj(ref->ObjNum, ref->GenNum);
    v = target ? target->Obj() : nullptr;
  }
  if (!v || v->SpyType != TPDFObject::kSpyNumeric) return false;
  Length = RoundLength(static_cast<TPDFNumeric*>(v)->AsDouble());
  return true;
}

// Steps shared by both finders: from P, just after the dictionary, the
// "stream" keyword before any "endobj" and the line end after it. P ends on
// the first data byte. The last byte of the text is never examined.
bool FindDataStart(const TSearchText& Text, Int64& P) {
  const Int64 n = Text.Size();
  if (n - P + 1 < kMinStreamRest) return false;
  // The first "stream" counts unless an "endobj" comes before it.
  const Int64 keyword = Text.Find(TImageScanner::skStreamOrEndObj, P);
  if (keyword == 0 || !Text.HasAt(keyword, "stream")) return false;
  P = keyword + 6;
  while (P < n && IsBlank(static_cast<unsigned char>(Text.At(P)))) ++P;
  if (P < n && Text.At(P) == '\r') {
    ++P;
    if (P < n && Text.At(P) == '\n') ++P;
  } else if (P < n && Text.At(P) == '\n') {
    ++P;
  } else {
    return false;
  }
  return true;
}

// What both finders do first: the data start P after the keyword and its
// line end, and the /Length L.
bool FindDataStartAndLength(TPDFDocument& Doc, const TSearchText& Text, TPDFDictionary* Dict, Int64 After,
                            Int64& P, Int64& L) {
  P = After;
  return FindDataStart(Text, P) && StreamLength(Doc, Dict, L);
}

// The stream data of a dictionary that ends just before After (mode 2):
// true with its 1-based Start and Length.
bool FindStreamData(TPDFDocument& Doc, const TSearchText& Text, TPDFDictionary* Dict, Int64 After,
                    Int64& Start, Int64& Length) {
  Length = 0;
  Int64 p, l;
  if (!FindDataStartAndLength(Doc, Text, Dict, After, p, l)) return false;
  const Int64 n = Text.Size();

  Int64 e = p + l;
  if (e < n && Text.At(e) == '\n') ++e;
  if (e < n && Text.At(e) == '\r') {
    ++e;
    if (e < n && Text.At(e) == '\n') ++e;
  }
  for (int k = 0; k < kMaxBlanksBeforeEndstream && e >= 1 && e < n && IsBlank(static_cast<unsigned char>(Text.At(e)));
       ++k)
    ++e;
  if (Text.HasAt(e, "endstream")) {
    Start = p;
    Length = l;
    return true;
  }

  // /Length is wrong: the data runs to the first "endstream", less the blanks
  // and the line end before it.
  Start = p;
  const Int64 q = Text.Find(TImageScanner::skEndStream, p);
  const Int64 stop = Text.Find(TImageScanner::skEndObj, p);
  if (q == 0 || (stop != 0 && stop < q)) return false;
  e = q - 1;
  while (e > p && IsBlank(static_cast<unsigned char>(Text.At(e)))) --e;
  if (e >= p && Text.At(e) == '\n') --e;
  if (e >= p && Text.At(e) == '\r') {
    --e;
    if (e >= p && Text.At(e) == '\n') --e;
  }
  Length = e - p + 1;
  return true;
}

// The older finder (modes 0 and 1, and mode 3 on a text): the data always
// counts as found once the keyword and /Length are there.
bool FindStreamDataOld(TPDFDocument& Doc, const TSearchText& Text, TPDFDictionary* Dict, Int64 After,
                       Int64& Start, Int64& Length) {
  Length = 0;
  Int64 p, l;
  if (!FindDataStartAndLength(Doc, Text, Dict, After, p, l)) return false;
  const Int64 n = Text.Size();
  const std::string_view text = Text.Text();

  Int64 e = p + l;
  if (e > n) {
    Int64 found = 0;
    for (Int64 k = n - 1; k >= 1 && k >= n - 20; --k)
      if (Text.HasAt(k, "endstream")) {
        found = k;
        break;
      }
    e = found != 0 ? found : n - 21;
  }
  if (Text.At(e) >= 0 && IsBlank(static_cast<unsigned char>(Text.At(e)))) ++e;
  if (Text.At(e) == 'n') --e;
  if (Text.At(e) == '\r') ++e;
  if (Text.At(e) == '\n') ++e;

  Int64 f = 0;
  if (e >= 1 && e <= n) {
    const size_t at = text.find("endstream", static_cast<size_t>(e - 1));
    if (at != npos) f = static_cast<Int64>(at) + 2 - e;
  }
  if (f == 0)
    for (int k = 0; k < 21; ++k) {
      --e;
      if (Text.HasAt(e, "endstream")) {
        f = 1;
        break;
      }
    }
  Start = p;
  if (f == 1) {
    Length = l;
  } else if (f > 1) {
    Length = l + f - 1;
  } else {
    Int64 q = 0;
    if (e >= p && p >= 1 && p <= n) {
      const std::string_view window = text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(e - p + 1));
      const size_t at = window.find("endstream");
      if (at != npos) q = static_cast<Int64>(at) + 1;
    }
    Length = q - 1;
  }
  return true;
}

// A slice of Text from 1-based Start, Length bytes, clipped.
AnsiString CopyData(std::string_view Text, Int64 Start, Int64 Length) {
  if (Length <= 0) return AnsiString();
  if (Start < 1) Start = 1;
  const Int64 size = static_cast<Int64>(Text.size());
  if (Start > size) return AnsiString();
  return AnsiString(Text.substr(static_cast<size_t>(Start - 1), static_cast<size_t>(std::min(Length, size - Start + 1))));
}

}  // namespace

// ---------------------------------------------------------------------------
// TPDFIndObj

TPDFIndObj::TPDFIndObj(TPDFDocument* AParent) : FParent(AParent) {}

TPDFIndObj::~TPDFIndObj() = default;

TPDFObject* TPDFIndObj::GetObj() {
  if (!FDecoded) {
    if (FParent->FReadDepth >= kMaxNestedObjectReads) return nullptr;
    ++FParent->FReadDepth;
    try {
      DecodeObject();
    } catch (...) {
      --FParent->FReadDepth;
      throw;
    }
    --FParent->FReadDepth;
  }
  if (FObj && !FDecrypted) Decrypt();
  return FObj;
}

void TPDFIndObj::Decrypt() {
  if (!FObj || FDecrypted || !FParent->CanDecrypt()) return;
  FDecrypted = true;
  AnsiString key = FParent->GetObjectKey(FObjNum, FGenNum);
  if (!key.empty()) FParent->DecryptObjectTree(key, FObj);
  SecureZeroBytes(key.data(), key.size());
}

void TPDFIndObj::DecodeObject() {
  if (FDecodeMode == 2 || FDecodeMode == 3)
    DecodeLocated();
  else
    DecodeFromText();
}

void TPDFIndObj::DecodeLocated() {
  FDecoded = true;
  TPDFDocument& doc = *FParent;
  TPDFStructure& structure = *doc.FStructure;

  // The source: the re-serialised text, the object's slice of its object
  // stream, or the file image in place.
  AnsiString recoded;
  std::string_view slice;
  bool listed = false;
  enum { kImage, kSlice, kRecoded } source = kImage;
  Int64 p;
  if (FRecoded) {
    recoded = Source();
    p = 1;
    if (!recoded.empty()) source = kRecoded;
  } else {
    p = doc.GetObjectPosition(this);
    if (p == 0) {
      if (FCompact) {
        listed = doc.GetCompressedSlice(this, slice);
        source = kSlice;
      }
      p = 1;
    }
  }

  if (FObj) structure.RemoveObject(FObj);
  FObj = nullptr;
  if (FCompact) FDecrypted = true;

  Integer n = 0, g = 0;
  bool found = false;
  TPDFObject* result = nullptr;
  AnsiString data;
  bool hasData = false;
  // Stream data of a dictionary that ends just before After in Text.
  auto findData = [&](const TSearchText& Text, Int64 After, bool OlderFinder) {
    if (result->SpyType != TPDFObject::kSpyDictionary) return;
    TPDFDictionary* dict = static_cast<TPDFDictionary*>(result);
    Int64 start = 0, length = 0;
    hasData = OlderFinder ? FindStreamDataOld(doc, Text, dict, After, start, length)
                          : FindStreamData(doc, Text, dict, After, start, length);
    if (!hasData) return;
    // The copy is charged to the budget; past it the stream keeps the bytes
    // that are left, as if the data were cut there.
    length = std::min(length, std::max<Int64>(doc.FBudget.Objects, 0));
    data = CopyData(Text.Text(), start, length);
    doc.FBudget.Objects -= static_cast<Int64>(data.size());
  };

  if (source == kSlice) {
    // The object's text is "n g obj", a CR and its slice (or, unlisted,
    // "null" and "endobj"); its header gives back this object's numbers,
    // except that the digit reader skips a minus sign.
    n = FObjNum >= 0 ? FObjNum : FObjNum == INT32_MIN ? 0 : -FObjNum;
    g = FGenNum;
    found = FObjNum >= 0 && FGenNum >= 0;
    if (found && !listed) {
      result = structure.NewNull();
    } else if (found) {
      int32_t consumed = 0;
      result = structure.DecodeViewWithLength(slice, consumed, 1);
      if (slice.find("stream") != npos) findData(TSearchText(slice, nullptr), 1 + consumed, FDecodeMode != 2);
    }
  } else if (source == kRecoded) {
    std::string_view text = recoded;
    n = ReadNumber(text);
    g = ReadNumber(text);
    found = n == FObjNum && g == FGenNum && ReadKeyword(text) == "obj";
    if (found) {
      int32_t consumed = 0;
      result = structure.DecodeViewWithLength(text, consumed, 1);
      if (text.find("stream") != npos) findData(TSearchText(text, nullptr), 1 + consumed, FDecodeMode != 2);
    }
  } else {
    const TSearchText image(doc.FSource, &doc.Scanner());
    auto tryAt = [&](Int64 Start) {
      Int64 q = Start;
      n = ReadNumberAt(image, q);
      g = ReadNumberAt(image, q);
      if (n != FObjNum || g != FGenNum || !ReadObjKeywordAt(image, q)) return false;
      p = q;
      return true;
    };
    found = tryAt(p);
    if (!found) {
      const Int64 at = doc.GetObjectPosition(this);
      Int64 last = 0;
      for (Int64 s = at - kNearbyStartsBefore; s <= at + kNearbyStartsAfter && !found; ++s) {
        const Int64 start = std::max<Int64>(s, 1);
        if (start == last) continue;  // the same start reads the same tokens
        last = start;
        doc.FBudget.Objects -= kNearbyStartCharge;
        found = tryAt(start);
      }
    }
    if (found) {
      int32_t consumed = 0;
      result = structure.DecodeWithLength(doc.FSource, consumed, static_cast<int32_t>(std::min<Int64>(p, INT32_MAX)));
      FLength = consumed;
      // Mode 3 never gives an object read in place its stream data.
      if (FDecodeMode == 2) findData(image, p + consumed, false);
    }
  }

  if (!found) {
    result = structure.NewNull();
    FDecodeError = true;
  } else if (hasData) {
    const double length = static_cast<double>(data.size());
    TPDFStream* stream = structure.NewStream(std::move(data), false);
    stream->Dictionary()->Assign(static_cast<TPDFDictionary*>(result));
    stream->Dictionary()->Add("Length", structure.NewNumeric(length));
    result = stream;
  }
  FObj = result;
  FObj->Own(n, g);
}

// Modes 0 and 1: the object's text, with the older stream finder.
void TPDFIndObj::DecodeFromText() {
  FDecoded = true;
  TPDFDocument& doc = *FParent;
  TPDFStructure& structure = *doc.FStructure;
  AnsiString source = Source();
  if (FObj) structure.RemoveObject(FObj);
  FObj = nullptr;
  if (FCompact) FDecrypted = true;

  std::string_view text = source;
  Integer n = ReadNumber(text);
  Integer g = ReadNumber(text);
  AnsiString keyword = ReadKeyword(text);
  if (n != FObjNum && !FRecoded) {
    // A recorded offset one byte too far cuts the first digit off.
    const AnsiString digits = IntToString(FObjNum);
    if (n == ParseIntDef(std::string_view(digits).substr(std::min<size_t>(1, digits.size())), 0) &&
        g == FGenNum && keyword == "obj") {
      --FPosition;
      source = Source();
      text = source;
      n = ReadNumber(text);
      g = ReadNumber(text);
      keyword = ReadKeyword(text);
      if (n != FObjNum || g != FGenNum || keyword != "obj") {
        ++FPosition;
        n = 0;
        g = 0;
      }
    }
  }

  TPDFObject* result;
  if (n == FObjNum && g == FGenNum && keyword == "obj") {
    int32_t consumed = 0;
    result = structure.DecodeViewWithLength(text, consumed, 1);
    Int64 start = 0, length = 0;
    if (result->SpyType == TPDFObject::kSpyDictionary && text.find("stream") != npos &&
        FindStreamDataOld(doc, TSearchText(text, nullptr), static_cast<TPDFDictionary*>(result), 1 + consumed,
                          start, length)) {
      AnsiString data = CopyData(text, start, length);
      const double size = static_cast<double>(data.size());
      TPDFStream* stream = structure.NewStream(std::move(data), false);
      stream->Dictionary()->Assign(static_cast<TPDFDictionary*>(result));
      stream->Dictionary()->Add("Length", structure.NewNumeric(size));
      result = stream;
    }
  } else {
    result = structure.NewNull();
    FDecodeError = true;
  }
  FObj = result;
  FObj->Own(n, g);
}

AnsiString TPDFIndObj::Output() {
  if (!FDecoded) DecodeObject();
  AnsiString text = IntToString(FObjNum) + " " + IntToString(FGenNum) + " obj\n";
  const AnsiString body = FObj ? FObj->Output() : AnsiString("null");
  text += body;
  if (body.empty() || body.back() != '\n') text += '\n';
  text += "endobj\n";
  return text;
}

AnsiString TPDFIndObj::Source() {
  if (FRecoded) return FSpooled ? FParent->GetData(FObjNum) : FNewSource ? *FNewSource : AnsiString();
  return FParent->GetObjectSource(this);
}

void TPDFIndObj::Recode() {
  if (!FDecoded) DecodeObject();
  FDecoded = false;
  FRecoded = true;
  AnsiString text;
  try {
    text = IntToString(FObjNum) + " " + IntToString(FGenNum) + " obj\n" + (FObj ? FObj->Output() : AnsiString("null"));
  } catch (...) {
    text = FObj ? FObj->Output() : AnsiString("null");
  }
  if (!FObj || FObj->SpyType != TPDFObject::kSpyDictionary) text += '\n';
  text += "endobj\n";
  FNewSource = std::make_unique<AnsiString>(std::move(text));
  if (FObj) FObj->Purge();
  FObj = nullptr;
  if (FNewSource->size() > 1024 && !FParent->FTempFileName.empty()) {
    FParent->StoreData(FObjNum, *FNewSource);
    FNewSource.reset();
    FSpooled = true;
  }
}

void TPDFIndObj::Encrypt() {
  if (!FDecrypted) return;
  if (FObj) {
    AnsiString key = FParent->GetObjectKey(FObjNum, FGenNum);
    FParent->EncryptObjectTree(key, FObj);
    SecureZeroBytes(key.data(), key.size());
  }
  FDecrypted = false;
}

bool TPDFIndObj::HasChanged() const { return FObj && FObj->HasChanged(); }

// ---------------------------------------------------------------------------
// The document's side

Int64 TPDFDocument::GetObjectPosition(const TPDFIndObj* IndObj) const {
  if (IndObj->FCompact || IndObj->FPosition <= 0) return 0;
  return IndObj->FPosition;
}

TPDFObjectStream* TPDFDocument::ObjectStreamOf(TPDFIndObj* IndObj) {
  TPDFIndObj* holder = FindObj(IndObj->FObjStrNum, 0);
  if (!holder) return nullptr;
  TPDFObject* obj = holder->Obj();
  if (!obj || obj->SpyType != TPDFObject::kSpyStream) return nullptr;
  TPDFStream* stream = static_cast<TPDFStream*>(obj);
  if (!stream->Dictionary() || stream->Dictionary()->DictType() != "ObjStm") return nullptr;
  if (auto* cached = dynamic_cast<TPDFObjectStream*>(stream->LinkedObject())) return cached;

  if (Encrypted() == peEncrypted) holder->Decrypt();
  TPDFDictionary* dict = stream->Dictionary();
  auto number = [dict](std::string_view Key) {
    TPDFObject* v = dict->FindValueByKeyName(Key, false);
    return v && v->SpyType == TPDFObject::kSpyNumeric ? static_cast<TPDFNumeric*>(v)->AsInteger() : 0;
  };
  auto entry = std::make_unique<TPDFObjectStream>();
  entry->First = number("First");
  entry->N = number("N");
  entry->DecodedStream = stream->GetDecodedStream();

  // The index needs 2 x N items, each at least one byte of the /First bytes
  // of the data; an index that cannot hold them is not parsed.
  const Int64 needed = Int64{entry->N} * 2;
  if (entry->First > 0 && entry->N > 0 && entry->N <= kMaxObjectStreamObjects && needed <= Int64{entry->First} + 4) {
    const AnsiString text = "[ " + CopySubString(entry->DecodedStream, 1, entry->First) + " ]";
    TPDFStructure scratch;
    size_t batch = 0;
    std::vector<TPDFObjectStream::TIndexItem>& index = entry->Index;
    scratch.DecodeArrayItems(text, 2, [&](TPDFObject* Item) {
      // The index is kept with the object stream: charged to the budget,
      // and not read on past it.
      if (FBudget.ObjectsSpent()) return false;
      FBudget.Objects -= static_cast<Int64>(sizeof(TPDFObjectStream::TIndexItem));
      TPDFObjectStream::TIndexItem item;
      if (Item->SpyType == TPDFObject::kSpyNumeric) {
        item.Numeric = true;
        item.Value = static_cast<TPDFNumeric*>(Item)->AsInteger();
      }
      index.push_back(item);
      if (++batch == kIndexItemsPerBatch) {
        scratch.Clear();
        batch = 0;
      }
      return static_cast<Int64>(index.size()) < needed;
    });
  }
  TPDFObjectStream* result = entry.get();
  stream->SetLinkedObject(result);
  FObjectStreams.push_back(std::move(entry));
  return result;
}

bool TPDFDocument::GetCompressedSlice(TPDFIndObj* IndObj, std::string_view& Slice) {
  TPDFObjectStream* os = ObjectStreamOf(IndObj);
  if (!os) return false;
  const Int64 i = IndObj->FObjStrIndex;
  const Int64 n = os->N;
  const std::vector<TPDFObjectStream::TIndexItem>& index = os->Index;
  if (os->First <= 0 || n <= 0 || i < 0 || i >= n || static_cast<Int64>(index.size()) < 2 * n) return false;
  const TPDFObjectStream::TIndexItem& number = index[static_cast<size_t>(2 * i)];
  const TPDFObjectStream::TIndexItem& offset = index[static_cast<size_t>(2 * i + 1)];
  if (!number.Numeric || number.Value != IndObj->FObjNum || !offset.Numeric) return false;
  const Int64 size = static_cast<Int64>(os->DecodedStream.size());
  Int64 end = size;
  if (i < n - 1) {
    const TPDFObjectStream::TIndexItem& next = index[static_cast<size_t>(2 * i + 3)];
    if (next.Numeric) end = next.Value;
  }
  const Int64 off = offset.Value;
  Int64 start = Int64{os->First} + off + 1;
  const Int64 count = end - off;
  Slice = {};
  if (count <= 0) return true;
  if (start < 1) start = 1;
  if (start > size) return true;
  Slice = std::string_view(os->DecodedStream).substr(static_cast<size_t>(start - 1),
                                                     static_cast<size_t>(std::min(count, size - start + 1)));
  return true;
}

AnsiString TPDFDocument::GetObjectSource(TPDFIndObj* IndObj) {
  if (IndObj->FCompact) {
    const AnsiString header = IntToString(IndObj->FObjNum) + " " + IntToString(IndObj->FGenNum) + " obj\r";
    std::string_view slice;
    if (!GetCompressedSlice(IndObj, slice)) return header + "null\rendobj";
    return header + AnsiString(slice);
  }
  if (IndObj->FPosition > 0) return CopyData(FSource, Int64{IndObj->FPosition} + 1, IndObj->FLength);
  return AnsiString();
}

}  // namespace quorvane
