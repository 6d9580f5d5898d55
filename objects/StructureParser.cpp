// The object parser: PDF object text to a tree of registered objects, read in
// place from the caller's text (usually the whole file image).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "objects/ExtraStrings.h"
#include "objects/StructureParserDetail.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

// Byte classes of the object syntax (ISO 32000-1, 7.2.2).
enum : uint8_t { ccRegular = 0, ccWhite = 1, ccDelim = 2 };

struct TCharClasses {
  uint8_t Class[256] = {};
  constexpr TCharClasses() {
    for (unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) Class[c] = ccWhite;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) Class[c] = ccDelim;
  }
};
constexpr TCharClasses kCharClasses;

inline bool IsWhite(uint8_t c) { return kCharClasses.Class[c] == ccWhite; }
inline bool IsRegular(uint8_t c) { return kCharClasses.Class[c] == ccRegular; }
inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsOctal(uint8_t c) { return c >= '0' && c <= '7'; }

// Value of a hexadecimal digit, -1 for any other byte.
inline int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The low 32 bits of a number truncated towards zero. A value outside the
// signed 64-bit range (or NaN) has no integer part to take and gives 0.
inline int32_t TruncLow32(double Value) {
  if (!(Value >= -9223372036854775808.0 && Value < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(Value))));
}

// Dictionaries with more entries than this find repeated keys through a hash
// index instead of a scan of the entry list, so a hostile dictionary of a
// million keys parses in linear time. Real dictionaries stay far below it.
constexpr size_t kLinearKeySearchLimit = 32;

// Resolves the escapes of a literal string's content into Out. ContentStream
// selects the content-stream reading of DecodeString: line ends are kept, and
// a backslash without an escape meaning (or at the very end) is dropped.
void ResolveStringEscapes(std::string_view In, AnsiString& Out, bool ContentStream) {
  Out.clear();
  Out.reserve(In.size());
  const size_t L = In.size();
  size_t k = 0;
  while (k < L) {
    const uint8_t c = static_cast<uint8_t>(In[k]);
    if (c == '\\') {
      if (k + 1 >= L) {
        if (!ContentStream) Out.push_back('\\');
        break;
      }
      const uint8_t b = static_cast<uint8_t>(In[k + 1]);
      if (IsOctal(b)) {
        unsigned v = b - '0';
        size_t j = k + 2;
        for (int digits = 1; digits < 3 && j < L && IsOctal(static_cast<uint8_t>(In[j])); ++digits, ++j)
          v = v * 8 + (static_cast<uint8_t>(In[j]) - '0');
        Out.push_back(static_cast<char>(v & 0xFF));
        k = j;
        continue;
      }
      k += 2;
      switch (b) {
        case 'n': Out.push_back('\n'); break;
        case 'r': Out.push_back('\r'); break;
        case 't': Out.push_back('\t'); break;
        case 'b': Out.push_back('\b'); break;
        case 'f': Out.push_back('\f'); break;
        case '(': case ')': case '\\': Out.push_back(static_cast<char>(b)); break;
        case '\n': break;
        case '\r':
          if (k < L && In[k] == '\n') ++k;
          break;
        default:
          if (!ContentStream) Out.push_back('\\');
          Out.push_back(static_cast<char>(b));
          break;
      }
    } else if (c == '\r' && !ContentStream) {
      Out.push_back('\n');
      ++k;
      if (k < L && In[k] == '\n') ++k;
    } else {
      Out.push_back(static_cast<char>(c));
      ++k;
    }
  }
}

// The parse state of one DecodeWithLength call. Positions are 1-based as in
// the callers' arithmetic: byte p of the text is Text[p - 1], N is its length.
class TObjectReader {
public:
  TObjectReader(TPDFStructure& Owner, std::string_view Source, int64_t StartPos)
      : FOwner(Owner),
        FBudget(Owner.Budget()),
        FText(reinterpret_cast<const uint8_t*>(Source.data())),
        N(static_cast<int64_t>(Source.size())),
        P(StartPos),
        FStart(StartPos) {}

  int64_t Position() const { return P; }

  // Charges the bytes read since the start, and those scanned in vain for
  // the end of a string, to the budget.
  void ChargeRead() {
    if (FBudget) FBudget->Objects -= (P - FStart) + FScannedInVain;
    FStart = P;
    FScannedInVain = 0;
  }

  // The items of an array whose opening bracket lies just before P, each
  // handed to Sink as ReadArray would store it, until one cannot be read or
  // Sink declines more. Nothing of an item is kept once Sink has it.
  void ReadArrayItems(const std::function<bool(TPDFObject*)>& Sink) {
    if (!EnterContainer()) return;
    for (;;) {
      SkipWhitespace();
      TPDFObject* item = ReadObject();
      if (!item || !Sink(item)) break;
    }
    --FDepth;
  }

  // Skips whitespace and comments; the last byte of the text is never skipped.
  void SkipWhitespace() {
    for (;;) {
      const int64_t start = P;
      while (P < N && IsWhite(At(P))) ++P;
      while (P < N && At(P) == '%')
        while (P < N && At(P) != '\n' && At(P) != '\r') ++P;
      if (P == start) return;
    }
  }

  // One object at P, or nullptr without moving P.
  TPDFObject* ReadObject() {
    if (P > N || P < 1 || FNestingStop || (FBudget && FBudget->ObjectsSpent())) return nullptr;
    const int64_t rest = N - P;  // bytes after P
    switch (At(P)) {
      case '<':
        if (rest >= 3 && At(P + 1) == '<') return ReadDictionary();
        return rest >= 1 ? ReadHexString() : nullptr;
      case '[':
        return rest >= 1 ? ReadArray() : nullptr;
      case 't':
        if (IsKeyword("true", 4)) return Unchanged(FOwner.NewBoolean(true));
        return nullptr;
      case 'f':
        if (IsKeyword("false", 5)) return Unchanged(FOwner.NewBoolean(false));
        return nullptr;
      case 'n':
        if (IsKeyword("null", 4)) return Unchanged(FOwner.NewNull());
        return nullptr;
      case '-': case '.':
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        return ReadNumberOrReference();
      case '(':
        return rest >= 1 ? ReadLiteralString() : nullptr;
      case '/':
        return rest >= 1 ? ReadName() : nullptr;
      default:
        return nullptr;
    }
  }

private:
  uint8_t At(int64_t Pos) const { return FText[Pos - 1]; }
  const char* Ptr(int64_t Pos) const { return reinterpret_cast<const char*>(FText + Pos - 1); }

  template <class T>
  static T* Unchanged(T* Obj) {
    Obj->SetChanged(false);
    return Obj;
  }

  // The keyword Word (of Len bytes) at P, ending the text or followed by
  // whitespace or a delimiter; P moves past it when it matches.
  bool IsKeyword(const char* Word, int64_t Len) {
    if (N - P < Len - 1 || std::memcmp(Ptr(P), Word, Len) != 0) return false;
    if (N - P != Len - 1 && IsRegular(At(P + Len))) return false;
    P += Len;
    return true;
  }

  // Opens one more nesting level, or refuses it at the bound: from then on
  // nothing more is read, so every open container ends at the refused bracket.
  bool EnterContainer() {
    if (FDepth >= kMaxObjectNesting) {
      FNestingStop = true;
      return false;
    }
    ++FDepth;
    return true;
  }

  // Children are gathered on a stack shared by all nesting levels and stored
  // in their container once, at its exact size, when it ends: a container
  // allocates its list once, whatever its length, and no size hint is needed.
  TPDFObject* ReadDictionary() {
    if (!EnterContainer()) return nullptr;
    P += 2;
    TPDFDictionary* dict = FOwner.NewDictionary();
    const size_t base = FEntries.size();
    std::unordered_map<std::string_view, size_t> index;  // filled only for large dictionaries
    for (;;) {
      SkipWhitespace();
      TPDFObject* key = ReadObject();
      SkipWhitespace();
      TPDFObject* value = ReadObject();
      TPDFName* name = key && key->SpyType == TPDFObject::kSpyName ? static_cast<TPDFName*>(key) : nullptr;
      if (!name || !value) break;
      PutEntry(base, index, name, value);
    }
    dict->Entries.assign(FEntries.begin() + static_cast<std::ptrdiff_t>(base), FEntries.end());
    FEntries.resize(base);
    dict->SetChanged(false);
    if (P < N && At(P) == '>' && At(P + 1) == '>') P += 2;
    --FDepth;
    return dict;
  }

  // Puts an entry of the dictionary whose entries start at Base: a repeated
  // key overwrites the earlier entry in place, the last value wins.
  void PutEntry(size_t Base, std::unordered_map<std::string_view, size_t>& Index, TPDFName* Key,
                TPDFObject* Value) {
    const std::string_view text = Key->Name();
    const size_t count = FEntries.size() - Base;
    if (count < kLinearKeySearchLimit) {
      for (size_t i = Base; i < FEntries.size(); ++i)
        if (FEntries[i].Key->Name() == text) {
          FEntries[i] = TPDFEntry{Key, Value};
          return;
        }
      FEntries.push_back(TPDFEntry{Key, Value});
      return;
    }
    if (Index.empty())
      for (size_t i = Base; i < FEntries.size(); ++i) Index.emplace(FEntries[i].Key->Name(), i);
    // The index keeps viewing the first key object's text, which stays alive and equal.
    auto [it, added] = Index.emplace(text, FEntries.size());
    if (added)
      FEntries.push_back(TPDFEntry{Key, Value});
    else
      FEntries[it->second] = TPDFEntry{Key, Value};
  }

  TPDFObject* ReadArray() {
    if (!EnterContainer()) return nullptr;
    P += 1;
    TPDFArray* array = FOwner.NewArray();
    const size_t base = FItems.size();
    for (;;) {
      SkipWhitespace();
      TPDFObject* item = ReadObject();
      if (!item) break;
      FItems.push_back(item);
    }
    array->Items.assign(FItems.begin() + static_cast<std::ptrdiff_t>(base), FItems.end());
    FItems.resize(base);
    array->SetChanged(false);
    if (P <= N && At(P) == ']') P += 1;
    --FDepth;
    return array;
  }

  TPDFObject* ReadNumberOrReference() {
    int64_t m = P + 1;
    bool dot = At(P) == '.';
    bool exponent = false;
    for (; m <= N; ++m) {
      const uint8_t c = At(m);
      if (IsDigit(c)) continue;
      if (c == '.' && !dot) {
        dot = true;
        continue;
      }
      if (c == 'E') {
        exponent = true;
        continue;
      }
      break;
    }
    if (exponent) {
      for (m = P + 1; m <= N; ++m) {
        const uint8_t c = At(m);
        if (!IsDigit(c) && c != '.' && c != '-' && c != 'E') break;
      }
    }
    const std::string_view text = Completed(std::string_view(Ptr(P), static_cast<size_t>(m - P)), FToken);
    const bool hasDot = text.find('.') != std::string_view::npos;
    double value;
    if (exponent)
      value = ParseExponentNumber(text);
    else if (!hasDot && text.size() < 9)
      value = ParseIntDef(text, 0);
    else
      value = StringToDecimal(text);
    // Digits beyond the range of a Double (or 0E999) give no usable value.
    if (!std::isfinite(value)) value = 0;

    P = m;
    if (!hasDot) {
      SkipWhitespace();
      if (P <= N && IsDigit(At(P))) {
        int64_t q = P + 1;
        bool dot2 = false;
        for (; q <= N; ++q) {
          const uint8_t c = At(q);
          if (IsDigit(c)) continue;
          if (c == '.' && !dot2) {
            dot2 = true;
            continue;
          }
          break;
        }
        const std::string_view gen = Completed(std::string_view(Ptr(P), static_cast<size_t>(q - P)), FToken2);
        const double genValue = dot2 ? StringToDecimal(gen) : ParseIntDef(gen, 0);
        P = q;
        SkipWhitespace();
        if (P <= N && At(P) == 'R') {
          P += 1;
          return Unchanged(FOwner.NewIndirectRef(TruncLow32(value), TruncLow32(genValue)));
        }
      }
      P = m;
    }
    return Unchanged(FOwner.NewNumeric(value));
  }

  // The number text with ".5" read as "0.5" and "5." as "5.0"; the text
  // itself when it needs nothing (Scratch holds a completed copy).
  static std::string_view Completed(std::string_view Text, AnsiString& Scratch) {
    const bool lead = Text.front() == '.';
    const bool trail = Text.back() == '.';
    if (!lead && !trail) return Text;
    Scratch.clear();
    if (lead) Scratch.push_back('0');
    Scratch.append(Text);
    if (Scratch.back() == '.') Scratch.push_back('0');
    return Scratch;
  }

  TPDFObject* ReadLiteralString() {
    int64_t i = P;
    int64_t depth = 1;
    while (i < N && depth > 0) {
      ++i;
      switch (At(i)) {
        case '(': ++depth; break;
        case ')': --depth; break;
        case '\\': {
          if (i + 1 < N) {
            const uint8_t next = At(i + 1);
            if (next == '(' || next == ')' || next == '\\') ++i;
          }
          break;
        }
        default: break;
      }
    }
    if (depth > 0) {
      FScannedInVain += i - P;
      return nullptr;
    }
    ResolveStringEscapes(std::string_view(Ptr(P + 1), static_cast<size_t>(i - P - 1)), FToken, false);
    P = i + 1;
    return Unchanged(FOwner.NewString(FToken, smLiteral));
  }

  TPDFObject* ReadHexString() {
    const int64_t from = P + 1;
    const void* close = std::memchr(Ptr(from), '>', static_cast<size_t>(N - from + 1));
    const int64_t end = close ? from + (static_cast<const char*>(close) - Ptr(from)) : N + 1;
    AnsiString& bytes = FToken;
    bytes.clear();
    int high = -1;
    for (int64_t i = from; i < end; ++i) {
      const int v = HexValue(At(i));
      if (v < 0) continue;
      if (high < 0) {
        high = v;
      } else {
        bytes.push_back(static_cast<char>(high * 16 + v));
        high = -1;
      }
    }
    if (high >= 0) bytes.push_back(static_cast<char>(high * 16));
    P = std::min(end + 1, N + 1);
    return Unchanged(FOwner.NewString(bytes, smHex));
  }

  TPDFObject* ReadName() {
    const int64_t from = P + 1;
    int64_t q = from;
    while (q <= N && IsRegular(At(q))) ++q;
    AnsiString& name = FToken;
    name.clear();
    for (int64_t i = from; i < q; ++i) {
      const uint8_t c = At(i);
      int hi, lo;
      if (c == '#' && i + 2 < q && (hi = HexValue(At(i + 1))) >= 0 && (lo = HexValue(At(i + 2))) >= 0) {
        name.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
      } else {
        name.push_back(static_cast<char>(c));
      }
    }
    P = q;
    return Unchanged(FOwner.NewName(name));
  }

  TPDFStructure& FOwner;
  TPDFReadBudget* FBudget;
  const uint8_t* FText;
  const int64_t N;
  int64_t P;
  int64_t FStart;  // where the bytes not yet charged begin
  int64_t FScannedInVain = 0;
  int FDepth = 0;
  bool FNestingStop = false;
  // Children of the open containers, innermost last.
  std::vector<TPDFObject*> FItems;
  std::vector<TPDFEntry> FEntries;
  // Scratch for the token being read; reused so that reading allocates only
  // for the objects themselves.
  AnsiString FToken;
  AnsiString FToken2;
};

}  // namespace

TPDFObject* TPDFStructure::DecodeWithLength(const AnsiString& Source, int32_t& ObjectLength, int32_t StartPos) {
  return DecodeViewWithLength(Source, ObjectLength, StartPos);
}

void TPDFStructure::DecodeArrayItems(std::string_view Source, int32_t StartPos,
                                     const std::function<bool(TPDFObject*)>& Sink) {
  if (Source.empty() || StartPos < 1) return;
  try {
    TObjectReader reader(*this, Source, StartPos);
    reader.ReadArrayItems(Sink);
    reader.ChargeRead();
  } catch (...) {
    // As for DecodeWithLength: what was read stays registered, unused.
  }
}

TPDFObject* TPDFStructure::DecodeViewWithLength(std::string_view Source, int32_t& ObjectLength, int32_t StartPos) {
  ObjectLength = 0;
  TPDFObject* result = nullptr;
  if (!Source.empty() && StartPos >= 1) {
    try {
      TObjectReader reader(*this, Source, StartPos);
      reader.SkipWhitespace();
      result = reader.ReadObject();
      ObjectLength = static_cast<int32_t>(reader.Position() - StartPos);
      reader.ChargeRead();
    } catch (...) {
      // Whatever was built stays registered, unused; the caller gets a null object.
      result = nullptr;
      ObjectLength = 0;
    }
  }
  return result ? result : NewNull();
}

TPDFObject* TPDFStructure::Decode(const AnsiString& Source) {
  int32_t length;
  return DecodeWithLength(Source, length, 1);
}

AnsiString TPDFStructure::DecodeString(const AnsiString& Source) {
  AnsiString result;
  if (Source.size() > 2)
    ResolveStringEscapes(std::string_view(Source).substr(1, Source.size() - 2), result, true);
  return result;
}

AnsiString TPDFStructure::KillWhitespace(const AnsiString& OrigS) {
  const std::string_view s(OrigS);
  const size_t L = s.size();
  AnsiString out;
  out.reserve(L + L / 8 + 1);
  size_t i = 0;
  int dictDepth = 0;
  int arrayDepth = 0;
  bool lineStart = true;  // only whitespace since the last line end of the input
  auto element = [&](size_t From, size_t To) {
    out.append(s.data() + From, To - From);
    out.push_back('\n');
    lineStart = false;
  };
  while (i < L) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (IsWhite(c)) {
      if (c == '\n' || c == '\r') lineStart = true;
      ++i;
      continue;
    }
    const size_t start = i;
    switch (c) {
      case '%': {
        while (i < L && s[i] != '\n' && s[i] != '\r') ++i;
        if (dictDepth > 0 && lineStart) continue;  // a comment line inside a dictionary
        element(start, i);
        continue;
      }
      case '(': {
        int depth = 1;
        ++i;
        while (i < L && depth > 0) {
          if (s[i] == '\\')
            ++i;
          else if (s[i] == '(')
            ++depth;
          else if (s[i] == ')')
            --depth;
          ++i;
        }
        i = std::min(i, L);
        element(start, i);
        continue;
      }
      case '<':
        if (i + 1 < L && s[i + 1] == '<') {
          ++dictDepth;
          i += 2;
        } else {
          const size_t close = s.find('>', i + 1);
          i = close == std::string_view::npos ? L : close + 1;
        }
        element(start, i);
        continue;
      case '>':
        if (i + 1 < L && s[i + 1] == '>') {
          if (dictDepth > 0) --dictDepth;
          i += 2;
        } else {
          ++i;
        }
        element(start, i);
        continue;
      case '[':
        ++arrayDepth;
        element(start, ++i);
        continue;
      case ']':
        if (arrayDepth > 0) --arrayDepth;
        element(start, ++i);
        continue;
      case ')': case '{': case '}':
        element(start, ++i);
        continue;
      default:
        break;
    }
    // A name or a run of regular bytes (number, keyword, operator).
    ++i;
    while (i < L && IsRegular(static_cast<uint8_t>(s[i]))) ++i;
    if (c != '/' && dictDepth == 0 && arrayDepth == 0 && s.substr(start, i - start) == "stream") {
      // Stream data follows: it is copied as it stands.
      out.append(s.data() + start, L - start);
      return out;
    }
    element(start, i);
  }
  return out;
}

}  // namespace quorvane
