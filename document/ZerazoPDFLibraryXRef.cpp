#include "document/ZerazoPDFLibraryXRef.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

constexpr auto npos = std::string_view::npos;

// Window sizes of the start search.
constexpr Int64 kTailSize = 10;
constexpr Int64 kEndWindow = 1024;
constexpr Int64 kEOFOverlap = 4;
constexpr Int64 kStartXRefOverlap = 8;
// Window sizes of one section.
constexpr Int64 kStartBack = 10;
constexpr Int64 kStartWindow = 40;
constexpr int kStartRetries = 10;
constexpr Int64 kRetryStep = 2048;
constexpr Int64 kHeaderWindow = 30;
constexpr Int64 kEntrySize = 20;
constexpr Int64 kEntryChars = 18;
constexpr int kTrailerTries = 5;
constexpr Int64 kTrailerStep = 2048;
constexpr Int64 kTrailerSearchChunk = 65536;
constexpr Int64 kStreamWindowStep = 20480;
constexpr Int64 kOwnNumberBack = 20;
// Start positions beyond this are far outside any stream; holding them here
// keeps every position sum of this unit inside 64 bits.
constexpr Int64 kPositionLimit = Int64(1) << 62;

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }

inline bool IsLineBreak(char C) { return C == '\r' || C == '\n' || C == '\0'; }

// The decimal value of a table field of Width bytes at P: a plain run of
// digits directly, any other text through the integer syntax of
// ParseIntDef or ParseInt64Def, default 0. The fixed width lets the digit
// loop unroll; runs of 10 and 5 digits fit their types.
template <typename T, size_t Width>
T ParseField(const char* P) {
  uint64_t Value = 0;
  unsigned Bad = 0;
  for (size_t I = 0; I < Width; ++I) {
    const unsigned Digit = static_cast<unsigned>(static_cast<unsigned char>(P[I])) - '0';
    Bad |= Digit > 9 ? 1u : 0u;
    Value = Value * 10 + Digit;
  }
  if (Bad == 0) return static_cast<T>(Value);
  if constexpr (sizeof(T) == 4)
    return ParseIntDef(std::string_view(P, Width), 0);
  else
    return ParseInt64Def(std::string_view(P, Width), 0);
}

// A number item or value, else 0.
Integer NumberOf(const TPDFObject* Obj) {
  const auto* Number = dynamic_cast<const TPDFNumeric*>(Obj);
  return Number != nullptr ? Number->AsInteger() : 0;
}

const TPDFNumeric* NumericValue(const TPDFDictionary* Dict, std::string_view Key) {
  return dynamic_cast<const TPDFNumeric*>(Dict->FindValueByKeyName(Key, false));
}

// The first occurrence of a token in a window that grows at its end: each
// update searches only what was added since the last one.
struct TTokenScan {
  std::string_view Token;
  bool Armed = false;
  size_t From = 0;
  size_t At = npos;

  void Arm(size_t Start) {
    Armed = true;
    From = Start;
  }
  bool Found() const { return At != npos; }
  void Update(std::string_view Window) {
    if (!Armed || At != npos || Window.size() < From + Token.size()) return;
    At = Window.find(Token, From);
    if (At == npos) From = Window.size() - Token.size() + 1;
  }
};

// A big-endian field of Width bytes: up to 4 bytes an unsigned 32-bit value,
// 5 to 8 bytes a 64-bit value; any other width reads nothing and gives 0.
inline uint64_t ReadField(const unsigned char*& Cursor, Integer Width) {
  if (Width < 1 || Width > 8) return 0;
  uint64_t Value = 0;
  for (Integer I = 0; I < Width; ++I) Value = (Value << 8) | *Cursor++;
  return Value;
}

inline Int64 UsedWidth(Integer Width) { return Width >= 1 && Width <= 8 ? Width : 0; }

}  // namespace

TPDFXRefReader::TPDFXRefReader(TStream& Stream, const TXRefLimits& Limits)
    : FStream(&Stream), FLimits(Limits) {}

void TPDFXRefReader::Bind() {
  if (auto* View = dynamic_cast<TStringViewStream*>(FStream)) {
    FData = View->Data();
    FDirect = true;
  } else if (auto* Memory = dynamic_cast<TMemoryStream*>(FStream)) {
    FData = Memory->DataString();
    FDirect = true;
  } else {
    FData = std::string_view();
    FDirect = false;
  }
  FSize = FDirect ? static_cast<Int64>(FData.size()) : FStream->Size();
  if (FBudget < 0) FBudget = FLimits.ReadBudgetBase + FLimits.ReadBudgetPerByte * FSize;
}

std::string_view TPDFXRefReader::ReadAt(Int64 Pos, Int64 Count) {
  return ReadAtCharged(Pos, Count, Count);
}

std::string_view TPDFXRefReader::ReadAtCharged(Int64 Pos, Int64 Count, Int64 Charged) {
  Int64 At;
  if (__builtin_add_overflow(Pos, FOffset, &At)) At = Pos > 0 ? FSize : 0;
  if (At < 0) At = 0;
  if (At >= FSize || Count <= 0 || FExhausted) return {};
  if (Count > FSize - At) Count = FSize - At;
  if (Charged > Count) Charged = Count;
  const Int64 Cost = kXRefReadCharge + (Charged > 0 ? Charged : 0);
  if (Cost > FBudget) {
    FExhausted = true;
    FBudget = 0;
    return {};
  }
  FBudget -= Cost;
  if (FDirect) {
    FStream->SetPosition(At + Count);
    return FData.substr(static_cast<size_t>(At), static_cast<size_t>(Count));
  }
  FStream->SetPosition(At);
  FBuffer.resize(static_cast<size_t>(Count));
  const Int64 Got = FStream->Read(FBuffer.data(), Count);
  FBuffer.resize(static_cast<size_t>(Got > 0 ? Got : 0));
  return FBuffer;
}

bool TPDFXRefReader::FindLastBefore(std::string_view Token, Int64 End, Int64 Overlap, Int64& At) {
  // Windows of 1024 bytes taken backwards from End, consecutive windows
  // overlapping by Overlap bytes; the last Token of the first window that
  // holds one.
  Int64 W = End;
  for (;;) {
    W = W - kEndWindow < 0 ? 0 : W - kEndWindow;
    const std::string_view Window = ReadAt(W, kEndWindow);
    const size_t Found = Window.rfind(Token);
    if (Found != npos) {
      At = W + static_cast<Int64>(Found);
      return true;
    }
    if (W <= 0) return false;
    W += Overlap;
  }
}

Int64 TPDFXRefReader::FindXRefPos() {
  Bind();
  const Int64 Size = FSize;
  Int64 End = 0;  // the end of the region searched for "startxref"

  const std::string_view Tail = ReadAt(Size - kTailSize, kTailSize);
  const size_t Mark = Tail.find("%%E");
  if (Mark != npos && Tail.substr(Mark, 5) != "%%EOF") {
    // The marker is cut off at the end of the file: go back to its start.
    Int64 P = Size - 2;
    while (P >= 0 && ReadAt(P, 3) != "%%E") --P;
    if (P < 0) return 0;
    End = P - 1;
  } else if (!FindLastBefore("%%EOF", Size, kEOFOverlap, End)) {
    return 0;
  }
  Int64 Keyword = 0;
  if (!FindLastBefore("startxref", End, kStartXRefOverlap, Keyword)) return 0;

  // The text between the keyword and the marker, split into lines at CR, LF
  // and NUL; the last non-empty line gives the number.
  const Int64 Count = End - Keyword - 9;
  const std::string_view Text = Count > 0 ? ReadAt(Keyword + 9, Count) : std::string_view();
  size_t LineEnd = Text.size();
  while (LineEnd > 0 && IsLineBreak(Text[LineEnd - 1])) --LineEnd;
  size_t LineStart = LineEnd;
  while (LineStart > 0 && !IsLineBreak(Text[LineStart - 1])) --LineStart;
  AnsiString Line = TrimString(Text.substr(LineStart, LineEnd - LineStart));
  const size_t Comment = Line.find('%');
  if (Comment != AnsiString::npos) Line = TrimString(std::string_view(Line).substr(0, Comment));
  return ParseInt64Def(Line, 0);
}

bool TPDFXRefReader::ReadXRef(Int64 Start) {
  if (FDepth == 0) Bind();
  if (Start > kPositionLimit) Start = kPositionLimit;
  if (Start < -kPositionLimit) Start = -kPositionLimit;

  const auto Met = FSections.find(Start);
  if (Met != FSections.end()) return Met->second == ssRead;
  FSections.emplace(Start, ssReading);

  bool Ok = false;
  if (FDepth >= FLimits.MaxChainDepth) {
    if (FOnXRefRead) FOnXRefRead(Start);
  } else {
    ++FDepth;
    try {
      Ok = ReadSection(Start);
    } catch (...) {
      --FDepth;
      throw;
    }
    --FDepth;
  }
  if (FExhausted) Ok = false;
  FSections[Start] = Ok ? ssRead : ssFailed;
  if (!Ok && FOnXRefRead) FOnXRefRead(-Start);
  return Ok;
}

bool TPDFXRefReader::ReadSection(Int64 Start) {
  if (FOnXRefRead) FOnXRefRead(Start);

  // The window starts up to 10 bytes before Start, so that a start pointing
  // a few bytes into the keyword still finds it.
  const Int64 Back = Start < kStartBack ? -Start : -kStartBack;
  Int64 WindowPos = Start + Back;
  std::string_view Window = ReadAt(WindowPos, kStartWindow);
  size_t TXRef = Window.find("txref");
  size_t XRef = Window.find("xref");
  size_t Obj = Window.find(" obj");
  // A start that points into a run of NUL and LF bytes: look again after it.
  for (int I = 1; I <= kStartRetries && TXRef == npos && XRef == npos && Obj == npos; ++I) {
    const std::string_view Run = ReadAt(Start, I * kRetryStep);
    Int64 J = 1;
    while (J < static_cast<Int64>(Run.size()) && (Run[J - 1] == '\0' || Run[J - 1] == '\n')) ++J;
    WindowPos = Start + J + Back;
    Window = ReadAt(WindowPos, kStartWindow);
    TXRef = Window.find("txref");
    XRef = Window.find("xref");
    Obj = Window.find(" obj");
  }
  // The "xref" of "startxref" names no section.
  if (TXRef != npos && XRef == TXRef + 1) XRef = npos;

  // Stream positions just after the token (4 bytes from its start).
  if (XRef == npos && Obj != npos) return ReadXRefStream(WindowPos + static_cast<Int64>(Obj) + 4);
  if (XRef != npos && (Obj == npos || XRef < Obj))
    return ReadXRefTable(WindowPos + static_cast<Int64>(XRef) + 4);
  return false;
}

bool TPDFXRefReader::ReportEntry(Integer O, Int64 N, Integer G, char T) {
  if (FEntries >= FLimits.MaxEntries) {
    FExhausted = true;
    return false;
  }
  ++FEntries;
  if (FOnXRefItem) FOnXRefItem(O, N, G, T);
  return true;
}

bool TPDFXRefReader::ReadXRefTable(Int64 Pos) {
  // The helpers hold the windows and the parse; this frame stays small, as
  // it is on the stack once per section of a chain.
  bool Failed = false;
  const Int64 End = ReadSubsections(Pos, Failed);
  if (Failed) return false;
  const Int64 P = FindTrailerFrom(End);
  for (int K = 1; K <= kTrailerTries; ++K) {
    const TTrailerLinks Links = ReadTrailer(P, K);
    if (!Links.Parsed) continue;
    if (Links.HasXRefStm) {
      FHybrid = true;
      ReadXRef(Links.XRefStm);
    }
    if (!Links.HasPrev) return true;
    if (Links.Prev == FLastStartPos) continue;
    FLastStartPos = Links.Prev;
    if (ReadXRef(Links.Prev)) return true;
  }
  return false;
}

__attribute__((noinline)) Int64 TPDFXRefReader::ReadSubsections(Int64 P, bool& Failed) {
  for (;;) {
    // Subsection header: first object number and count.
    const std::string_view Header = ReadAt(P, kHeaderWindow);
    if (Header.empty() || Header.substr(0, 3).find('%') != npos ||
        Header.find("trailer") != npos)
      break;
    const size_t Length = Header.size();
    size_t I = 0;
    while (I < Length && !IsDigit(Header[I])) ++I;
    const size_t FirstAt = I;
    while (I < Length && IsDigit(Header[I])) ++I;
    const std::string_view FirstText = Header.substr(FirstAt, I - FirstAt);
    if (I < Length) ++I;
    while (I < Length && !IsDigit(Header[I])) ++I;
    if (I >= Length) {
      P += static_cast<Int64>(I);
      break;
    }
    const size_t CountAt = I;
    while (I < Length && IsDigit(Header[I])) ++I;
    const std::string_view CountText = Header.substr(CountAt, I - CountAt);
    if (I < Length) ++I;
    while (I < Length && !IsDigit(Header[I])) ++I;
    Integer First = ParseIntDef(FirstText, -1);
    const Integer Count = ParseIntDef(CountText, 0);
    P += static_cast<Int64>(I);
    if (First < 0 || Count <= 0) break;

    // Entries: 10 digits of offset, 5 of generation, the type byte; then
    // blanks and line ends up to the next entry.
    const std::string_view Entries = ReadAt(P, Int64(Count) * kEntrySize);
    const size_t Size = Entries.size();
    size_t C = 0;
    // Tables that announce 1 but begin with the head of the free list.
    if (First == 1 && Size >= static_cast<size_t>(kEntryChars) &&
        ParseField<Int64, 10>(Entries.data()) == 0 &&
        ParseField<Integer, 5>(Entries.data() + 11) == 65535)
      First = 0;
    const Int64 Last = Int64(First) + Count - 1;
    for (Int64 N = First; N <= Last; ++N) {
      if (C + kEntryChars > Size) break;
      const Int64 Offset = ParseField<Int64, 10>(Entries.data() + C);
      const Integer Generation = ParseField<Integer, 5>(Entries.data() + C + 11);
      const char Type = Entries[C + 17];
      bool Reported;
      try {
        Reported = ReportEntry(static_cast<Integer>(static_cast<uint32_t>(N)), Offset, Generation,
                               Type);
      } catch (...) {
        Failed = true;
        return P;
      }
      if (!Reported) break;
      C += kEntryChars;
      while (C < Size && (Entries[C] == ' ' || Entries[C] == '\n' || Entries[C] == '\r')) ++C;
    }
    P += static_cast<Int64>(C);
  }
  return P;
}

__attribute__((noinline)) TPDFXRefReader::TTrailerLinks TPDFXRefReader::ReadTrailer(Int64 P, int K) {
  TTrailerLinks Links;
  const std::string_view Bytes = ReadAt(P, K * kTrailerStep);
  const size_t At = Bytes.find("trailer");
  if (At == npos) return Links;
  const std::string_view Rest = Bytes.substr(At + 7);
  if (Rest.find("<<") == npos || Rest.find(">>") == npos) return Links;
  TPDFStructure Structure;
  const auto* Dict = dynamic_cast<const TPDFDictionary*>(Structure.Decode(AnsiString(Rest)));
  if (Dict == nullptr) return Links;
  Links.Parsed = true;
  if (FOnXRefTrailer) FOnXRefTrailer(Dict->Output());
  if (const TPDFNumeric* Value = NumericValue(Dict, "XRefStm")) {
    Links.HasXRefStm = true;
    Links.XRefStm = Value->AsInteger();
  }
  if (const TPDFNumeric* Value = NumericValue(Dict, "Prev")) {
    Links.HasPrev = true;
    Links.Prev = Value->AsInteger();
  }
  return Links;
}

Int64 TPDFXRefReader::FindTrailerFrom(Int64 Pos) {
  for (;;) {
    const std::string_view Chunk = ReadAt(Pos, kTrailerSearchChunk);
    const size_t At = Chunk.find("trailer");
    if (At != npos) return Pos + static_cast<Int64>(At);
    if (Chunk.size() < static_cast<size_t>(kTrailerSearchChunk)) return Pos + static_cast<Int64>(Chunk.size());
    Pos += kTrailerSearchChunk - 6;
  }
}

Int64 TPDFXRefReader::OwnObjectNumber(Int64 Pos) {
  // The text before the dictionary: "12 0 obj" and the byte after it.
  AnsiString Text(ReadAt(Pos - kOwnNumberBack, kOwnNumberBack + 1));
  auto StripUntil = [&Text](auto Done) {
    do {
      if (Text.empty()) return;
      Text.pop_back();
    } while (!Text.empty() && !Done());
  };
  StripUntil([&Text] { return StringEndsWith(Text, "obj"); });
  StripUntil([&Text] { return Text.back() == '0'; });
  StripUntil([&Text] { return Text.back() == ' '; });
  StripUntil([&Text] { return Text.back() != ' '; });
  size_t DigitsAt = Text.size();
  while (DigitsAt > 0 && IsDigit(Text[DigitsAt - 1])) --DigitsAt;
  return ParseIntDef(std::string_view(Text).substr(DigitsAt), 0);
}

bool TPDFXRefReader::ReadXRefStream(Int64 Pos) {
  FHasXRefStream = true;
  Int64 PrevPos = 0;
  if (!ReadStreamSection(Pos, PrevPos)) return false;
  // A /Prev of 0 or below ends the chain.
  return PrevPos > 0 ? ReadXRef(PrevPos) : true;
}

__attribute__((noinline)) bool TPDFXRefReader::ReadStreamSection(Int64 Pos, Int64& PrevPos) {
  // A structure of its own: it has no lookup handler, so references inside
  // the dictionary resolve to nothing.
  auto Structure = std::make_unique<TPDFStructure>();

  // The window grows until it holds the whole dictionary up to "stream":
  // "<<" and "stream" without "/Index", or "/Index", "[", "]" and "stream"
  // in that order with no "<<" after "/Index" being the first.
  TTokenScan Open{"<<"}, Keyword{"stream"}, Index{"/Index"}, Bracket{"["}, Close{"]"},
      IndexKeyword{"stream"};
  Open.Arm(0);
  Keyword.Arm(0);
  Index.Arm(0);
  Int64 Size = 0, Seen = 0;
  std::string_view Window;
  for (;;) {
    Size += kStreamWindowStep;
    if (Pos + Size > FSize) Size = FSize - Pos;
    Window = ReadAtCharged(Pos, Size, Size - Seen);
    Seen = static_cast<Int64>(Window.size()) > Seen ? static_cast<Int64>(Window.size()) : Seen;
    Open.Update(Window);
    Keyword.Update(Window);
    Index.Update(Window);
    if (Index.Found() && !Bracket.Armed) Bracket.Arm(Index.At + 6);
    Bracket.Update(Window);
    if (Bracket.Found() && !Close.Armed) Close.Arm(Bracket.At + 1);
    Close.Update(Window);
    if (Close.Found() && !IndexKeyword.Armed) IndexKeyword.Arm(Close.At + 1);
    IndexKeyword.Update(Window);
    const bool Complete =
        (Open.Found() && Keyword.Found() && !Index.Found()) ||
        (Index.Found() && IndexKeyword.Found() && (!Open.Found() || Open.At < Index.At));
    if (Complete || Pos + Size >= FSize) break;
  }

  Int64 DataPos = -1;
  TPDFDictionary* Dict;
  {
    const AnsiString Text(Window);
    Integer Consumed = 0;
    Dict = dynamic_cast<TPDFDictionary*>(Structure->DecodeWithLength(Text, Consumed, 1));
    if (Dict == nullptr || Dict->DictType() != "XRef" || NumericValue(Dict, "Size") == nullptr)
      return false;
    // The data begins after the first "stream" behind the parsed dictionary,
    // past NUL, TAB, FF and blanks and one line end.
    const size_t At = std::string_view(Text).find("stream", static_cast<size_t>(Consumed));
    if (At != npos) {
      size_t I = At + 6;
      while (I < Text.size() && (Text[I] == '\0' || Text[I] == '\t' || Text[I] == '\f' || Text[I] == ' '))
        ++I;
      if (I < Text.size() && Text[I] == '\r')
        DataPos = Pos + static_cast<Int64>(I + (I + 1 < Text.size() && Text[I + 1] == '\n' ? 2 : 1));
      else if (I < Text.size() && Text[I] == '\n')
        DataPos = Pos + static_cast<Int64>(I + 1);
    }
  }

  const Int64 Own = OwnObjectNumber(Pos);
  const TPDFNumeric* Prev = NumericValue(Dict, "Prev");
  PrevPos = Prev != nullptr ? Prev->AsInteger() : 0;

  const auto* Widths = dynamic_cast<const TPDFArray*>(Dict->FindValueByKeyName("W", false));
  const TPDFNumeric* Length = NumericValue(Dict, "Length");
  if (Widths != nullptr && Widths->Count() >= 3 && DataPos >= 0 && Length != nullptr) {
    const Integer W1 = NumberOf(Widths->GetItem(0));
    const Integer W2 = NumberOf(Widths->GetItem(1));
    const Integer W3 = NumberOf(Widths->GetItem(2));
    AnsiString Data(ReadAt(DataPos, Length->AsInteger()));
    if (!Data.empty()) {
      TPDFStream* Stream = Structure->NewStream(std::move(Data), false);
      Stream->SetDict(Dict);
      // What the filters produce is read as well: charged to the budget,
      // of which a chain takes at most half.
      TPDFReadBudget DecodeBudget;
      DecodeBudget.Decoded = FBudget;
      Structure->SetBudget(&DecodeBudget);
      const AnsiString Decoded = Stream->GetDecodedStream();
      Structure->SetBudget(nullptr);
      FBudget = std::max<Int64>(DecodeBudget.Decoded, 0);

      const auto* Index = dynamic_cast<const TPDFArray*>(Dict->FindValueByKeyName("Index", false));
      const Integer Pairs = Index != nullptr ? Index->Count() / 2 : 1;
      const Int64 EntryWidth = UsedWidth(W1) + UsedWidth(W2) + UsedWidth(W3);
      const auto* Cursor = reinterpret_cast<const unsigned char*>(Decoded.data());
      const auto* End = Cursor + Decoded.size();
      bool Stop = false;
      for (Integer Pair = 0; Pair < Pairs && !Stop; ++Pair) {
        const Integer First = Index != nullptr ? NumberOf(Index->GetItem(2 * Pair)) : 0;
        const Integer Count = Index != nullptr ? NumberOf(Index->GetItem(2 * Pair + 1))
                                               : NumericValue(Dict, "Size")->AsInteger();
        const Int64 Last = Int64(First) + Count - 1;
        for (Int64 N = First; N <= Last; ++N) {
          if (EntryWidth > End - Cursor) {
            Stop = true;
            break;
          }
          const uint64_t Type = W1 == 0 ? 1 : ReadField(Cursor, W1);
          const Int64 Field2 = static_cast<Int64>(ReadField(Cursor, W2));
          const Integer Field3 = static_cast<Integer>(static_cast<uint32_t>(ReadField(Cursor, W3)));
          const Integer O = static_cast<Integer>(static_cast<uint32_t>(N));
          bool Reported;
          if (Type == 0) {
            Reported = ReportEntry(O, Field2, Field3, 'f');
          } else if (Type == 1) {
            Int64 Offset = Field2;
            // An entry for this very stream at an offset equal to its own
            // number is a writer's slip unless the number stands there.
            if (Own > 0 && N == Own && Field2 == N) {
              const AnsiString Digits = Int64ToString(N);
              if (ReadAt(N, static_cast<Int64>(Digits.size())) != Digits) Offset = DataPos;
            }
            Reported = ReportEntry(O, Offset, Field3, 'n');
          } else if (Type == 2) {
            Reported = ReportEntry(O, Field2, Field3, 'c');
          } else {
            Reported = ReportEntry(O, 0, 0, ' ');
          }
          if (!Reported) {
            Stop = true;
            break;
          }
        }
      }
    }
  }

  if (FOnXRefTrailer) FOnXRefTrailer(Dict->Output());
  return true;
}

}  // namespace quorvane
