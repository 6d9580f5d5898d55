#include "objects/ZerazoPDFLibraryUnicode.h"

#include <string>

namespace quorvane {

namespace {

constexpr uint32_t kLimitUTF16 = 0x10FFFF;
constexpr uint32_t kLimitUCS2 = 0xFFFF;

inline char16_t Swap16(char16_t U) {
  return static_cast<char16_t>(static_cast<uint16_t>((U >> 8) | (U << 8)));
}

inline bool IsValidCodePoint(uint32_t V, uint32_t Limit) {
  return V != UnicodeReplacementChar && V <= Limit && (V < 0xD800 || V > 0xDFFF) &&
         (V & 0xFFFE) != 0xFFFE && (V < 0xFDD0 || V > 0xFDEF);
}

// Output buffer written through a raw pointer. Every Put first makes room for
// the longest single character (four code units or bytes), so the per-character
// cost is one comparison; the buffer grows geometrically.
template <class CharT>
class TOutput {
public:
  explicit TOutput(size_t Initial) {
    FBuf.resize(Initial < 8 ? 8 : Initial);
    FData = FBuf.data();
  }

  size_t Length() const { return FLen; }

  void Raw(CharT C) {
    Room();
    FData[FLen++] = C;
  }

  // Keeps only the first Len characters (the mark written under bmWrite).
  void Truncate(size_t Len) { FLen = Len; }

  void Finish(std::basic_string<CharT>& Dest) {
    FBuf.resize(FLen);
    Dest.swap(FBuf);
  }

  void Room() {
    if (FLen + 4 > FBuf.size()) {
      FBuf.resize(FBuf.size() * 2);
      FData = FBuf.data();
    }
  }

  CharT* FData = nullptr;
  size_t FLen = 0;

private:
  std::basic_string<CharT> FBuf;
};

class TUTF16Writer {
public:
  TUTF16Writer(size_t Initial, uint8_t TargetForm)
      : Out(Initial), Swap(TargetForm == ufUTF16Swapped || TargetForm == ufUCS2Swapped) {}

  void Mark() { Out.Raw(Unit(static_cast<char16_t>(UnicodeByteOrderMark))); }

  void Put(uint32_t V) {
    Out.Room();
    if (V <= 0xFFFF) {
      Out.FData[Out.FLen++] = Unit(static_cast<char16_t>(V));
    } else {
      Out.FData[Out.FLen++] = Unit(static_cast<char16_t>(0xD800 | (((V >> 10) - 0x40) & 0x3FF)));
      Out.FData[Out.FLen++] = Unit(static_cast<char16_t>(0xDC00 | (V & 0x3FF)));
    }
  }

  TOutput<char16_t> Out;

private:
  char16_t Unit(char16_t U) const { return Swap ? Swap16(U) : U; }
  bool Swap;
};

class TUTF8Writer {
public:
  explicit TUTF8Writer(size_t Initial) : Out(Initial) {}

  void Mark() {
    Out.Raw('\xEF');
    Out.Raw('\xBB');
    Out.Raw('\xBF');
  }

  void Put(uint32_t V) {
    Out.Room();
    char* P = Out.FData + Out.FLen;
    if (V < 0x80) {
      P[0] = static_cast<char>(V);
      Out.FLen += 1;
    } else if (V < 0x800) {
      P[0] = static_cast<char>(0xC0 | (V >> 6));
      P[1] = static_cast<char>(0x80 | (V & 0x3F));
      Out.FLen += 2;
    } else if (V < 0x10000) {
      P[0] = static_cast<char>(0xE0 | (V >> 12));
      P[1] = static_cast<char>(0x80 | ((V >> 6) & 0x3F));
      P[2] = static_cast<char>(0x80 | (V & 0x3F));
      Out.FLen += 3;
    } else {
      P[0] = static_cast<char>(0xF0 | ((V >> 18) & 0x07));
      P[1] = static_cast<char>(0x80 | ((V >> 12) & 0x3F));
      P[2] = static_cast<char>(0x80 | ((V >> 6) & 0x3F));
      P[3] = static_cast<char>(0x80 | (V & 0x3F));
      Out.FLen += 4;
    }
  }

  TOutput<char> Out;
};

// Reads code points from UTF-16 or UCS-2 units. An undecodable unit or pair
// gives the replacement character, which the validity test rejects; a lone
// surrogate is given as itself (rejected there too).
class TUTF16Reader {
public:
  TUTF16Reader(const char16_t* Units, size_t Count, uint8_t SourceForm)
      : P(Units), End(Units + Count),
        Swap(SourceForm == ufUTF16Swapped || SourceForm == ufUCS2Swapped),
        Pairs(SourceForm == ufUTF16 || SourceForm == ufUTF16Swapped) {}

  bool Next(uint32_t& V) {
    if (P == End) return false;
    const uint32_t U = Unit(*P++);
    if (U < 0xD800 || U > 0xDFFF || !Pairs) {
      V = U;
    } else if (U >= 0xDC00 || P == End) {
      V = U;  // low surrogate alone, or high surrogate as the last unit
    } else {
      const uint32_t L = Unit(*P++);  // consumed even when it is no low surrogate
      V = (L >= 0xDC00 && L <= 0xDFFF) ? ((U & 0x3FF) << 10) + (L & 0x3FF) + 0x10000
                                       : UnicodeReplacementChar;
    }
    return true;
  }

private:
  uint32_t Unit(char16_t U) const { return Swap ? Swap16(U) : U; }
  const char16_t* P;
  const char16_t* End;
  bool Swap;
  bool Pairs;
};

inline bool IsTrail(uint8_t B) { return B >= 0x80 && B <= 0xBF; }

// Reads code points from UTF-8 by the well-formed sequences of the Unicode
// standard; each bad sequence consumes the bytes its lead byte's rule says and
// gives the replacement character.
class TUTF8Reader {
public:
  TUTF8Reader(const char* Bytes, size_t Count, uint8_t ErrorMode)
      : P(reinterpret_cast<const uint8_t*>(Bytes)), End(P + Count),
        SkipMode(ErrorMode == emSkip) {}

  bool Next(uint32_t& V) {
    if (P == End) return false;
    const uint8_t B = *P;
    const size_t Follow = static_cast<size_t>(End - P) - 1;
    if (B < 0x80) {
      V = B;
      P += 1;
    } else if (B < 0xC2) {
      V = Bad(1);
    } else if (B < 0xE0) {
      if (Follow < 1) V = Bad(1);
      else if (!IsTrail(P[1])) V = Bad(2);
      else {
        V = ((B & 0x1Fu) << 6) | (P[1] & 0x3Fu);
        P += 2;
      }
    } else if (B < 0xF0) {
      const uint8_t Lo = B == 0xE0 ? 0xA0 : 0x80;
      const uint8_t Hi = B == 0xED ? 0x9F : 0xBF;
      if (Follow < 2) V = Bad(1);
      else if (P[1] < Lo || P[1] > Hi) {
        if (SkipMode) {
          // Skipping keeps the lead byte as the Latin-1 character of its value.
          V = B;
          P += 1;
        } else {
          V = Bad(2);
        }
      } else if (!IsTrail(P[2])) V = Bad(3);
      else {
        V = ((B & 0x0Fu) << 12) | ((P[1] & 0x3Fu) << 6) | (P[2] & 0x3Fu);
        P += 3;
      }
    } else if (B < 0xF5) {
      const uint8_t Lo = B == 0xF0 ? 0x90 : 0x80;
      const uint8_t Hi = B == 0xF4 ? 0x8F : 0xBF;
      if (Follow < 3) V = Bad(Follow < 2 ? 1 : 2);
      else if (P[1] < Lo || P[1] > Hi) V = Bad(2);
      else if (!IsTrail(P[2])) V = Bad(3);
      else if (!IsTrail(P[3])) V = Bad(4);
      else {
        V = ((B & 0x07u) << 18) | ((P[1] & 0x3Fu) << 12) | ((P[2] & 0x3Fu) << 6) |
            (P[3] & 0x3Fu);
        P += 4;
      }
    } else {
      V = Bad(1);
    }
    return true;
  }

private:
  uint32_t Bad(size_t Consumed) {
    P += Consumed;
    return UnicodeReplacementChar;
  }
  const uint8_t* P;
  const uint8_t* End;
  bool SkipMode;
};

// The loop shared by the three transcoders: test each decoded code point, apply
// the byte-order-mark mode to a valid U+FEFF and the error mode to an invalid one.
template <class Reader, class Writer>
bool Run(Reader& In, Writer& Out, bool FormsAccepted, uint32_t Limit, uint8_t BOMMode,
         uint8_t ErrorMode) {
  if (BOMMode == bmWrite) Out.Mark();
  const size_t MarkLen = Out.Out.Length();
  if (!FormsAccepted) return false;
  const bool DropLeading = BOMMode == bmDropLeading;
  uint32_t V;
  while (In.Next(V)) {
    if (IsValidCodePoint(V, Limit)) {
      if (V == UnicodeByteOrderMark && DropLeading && Out.Out.Length() == 0) continue;
      Out.Put(V);
      continue;
    }
    switch (ErrorMode) {
      case emStopAndClear:
        Out.Out.Truncate(MarkLen);
        return false;
      case emStop:
        return false;
      case emSkip:
        break;
      case emReplace:
        Out.Put(UnicodeReplacementChar);
        break;
      default:
        Out.Put(V);
        break;
    }
  }
  return true;
}

// Runs the loop and hands the output to Dest on every path.
template <class Reader, class Writer, class String>
bool Convert(Reader&& In, Writer&& Out, String& Dest, bool FormsAccepted, uint32_t Limit,
             uint8_t BOMMode, uint8_t ErrorMode) {
  const bool Result = Run(In, Out, FormsAccepted, Limit, BOMMode, ErrorMode);
  Out.Out.Finish(Dest);
  return Result;
}

inline bool IsUTF16Form(uint8_t Form) { return Form >= ufUTF16 && Form <= ufUCS2Swapped; }

inline uint32_t UTF16Limit(uint8_t TargetForm) {
  return TargetForm == ufUCS2 || TargetForm == ufUCS2Swapped ? kLimitUCS2 : kLimitUTF16;
}

}  // namespace

bool TranscodeUTF16(const WideString& Source, WideString& Dest, uint8_t SourceForm,
                    uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  // Never more units than source units, plus the mark.
  return Convert(TUTF16Reader(Source.data(), Source.size(), SourceForm),
                 TUTF16Writer(Source.size() + 8, TargetForm), Dest,
                 IsUTF16Form(SourceForm) && IsUTF16Form(TargetForm), UTF16Limit(TargetForm),
                 BOMMode, ErrorMode);
}

bool TranscodeUTF8ToUTF16(const AnsiString& Source, WideString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  // Never more units than source bytes, plus the mark.
  return Convert(TUTF8Reader(Source.data(), Source.size(), ErrorMode),
                 TUTF16Writer(Source.size() + 8, TargetForm), Dest,
                 SourceForm == ufUTF8 && IsUTF16Form(TargetForm), UTF16Limit(TargetForm),
                 BOMMode, ErrorMode);
}

bool TranscodeUTF16ToUTF8(const WideString& Source, AnsiString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  // Sized for mostly-ASCII text; the buffer doubles for anything denser.
  return Convert(TUTF16Reader(Source.data(), Source.size(), SourceForm),
                 TUTF8Writer(Source.size() + Source.size() / 8 + 16), Dest,
                 IsUTF16Form(SourceForm) && TargetForm == ufUTF8, kLimitUTF16, BOMMode,
                 ErrorMode);
}

}  // namespace quorvane
