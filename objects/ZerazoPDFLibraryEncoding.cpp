#include "objects/ZerazoPDFLibraryEncoding.h"

#include "objects/ExtraUnicode.h"
#include "objects/ZerazoPDFLibraryUnicode.h"

namespace quorvane {

namespace {

TPDFDocEncodingTable GPDFDocToUnicode{};  // all zero until built
TTableFiller GZapfDingbatsFiller = nullptr;

struct TPDFDocRun {
  uint8_t First;
  char16_t Values[16];
  uint8_t Count;
};

// Where PDFDocEncoding differs from Latin-1. Byte 16 hex maps to U+0017 (as
// byte 17 does), so no byte gives U+0016.
constexpr TPDFDocRun kPDFDocRuns[] = {
    {0x16, {0x0017}, 1},
    {0x18, {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC}, 8},
    {0x7F, {0xFFFD}, 1},
    {0x80,
     {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
      0x2030, 0x201E, 0x201C, 0x201D, 0x2018},
     16},
    {0x90,
     {0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
      0x0142, 0x0153, 0x0161, 0x017E},
     15},
    {0x9F, {0xFFFD}, 1},
    {0xA0, {0x20AC}, 1},
    {0xAD, {0xFFFD}, 1},
};

// Builds the table the first time it is asked for, so that code running in
// another file's static initialisation still finds it filled.
const TPDFDocEncodingTable& Table() {
  static const bool Built = (BuildPDFDocEncodingTable(), true);
  (void)Built;
  return GPDFDocToUnicode;
}

// Builds the table when the library is loaded. It lives in the same object file
// as every routine that reads the table, so a linker that keeps any of them
// keeps this too.
struct TPDFDocTableInit {
  TPDFDocTableInit() { Table(); }
} GPDFDocTableInit;

}  // namespace

const TPDFDocEncodingTable& PDFDocToUnicode() { return Table(); }

void BuildPDFDocEncodingTable() {
  for (size_t I = 0; I < GPDFDocToUnicode.size(); ++I)
    GPDFDocToUnicode[I] = static_cast<char16_t>(I);
  for (const TPDFDocRun& Run : kPDFDocRuns)
    for (uint8_t K = 0; K < Run.Count; ++K) GPDFDocToUnicode[Run.First + K] = Run.Values[K];

  // The ZapfDingbats-to-Unicode table of the font constants unit is written
  // here as well; that unit installs its filler before it calls this routine.
  if (GZapfDingbatsFiller) GZapfDingbatsFiller();
}

TTableFiller SetZapfDingbatsTableFiller(TTableFiller Filler) {
  const TTableFiller Previous = GZapfDingbatsFiller;
  GZapfDingbatsFiller = Filler;
  return Previous;
}

WideString DecodeTextString(const AnsiString& S) {
  const size_t N = S.size();
  const auto* B = reinterpret_cast<const uint8_t*>(S.data());
  WideString Result;
  if (N >= 2 && B[0] == 0xFE && B[1] == 0xFF) {
    // UTF-16BE, the mark included. The units are put in memory as the bytes
    // stand (byte-swapped form); an odd last byte is the high byte of a unit
    // whose low byte is 0.
    WideString Units((N + 1) / 2, u'\0');
    for (size_t I = 0; I < N / 2; ++I)
      Units[I] = static_cast<char16_t>(B[2 * I] | (B[2 * I + 1] << 8));
    if (N % 2 != 0) Units.back() = static_cast<char16_t>(B[N - 1]);
    TranscodeUTF16(Units, Result, ufUTF16Swapped, ufUTF16, bmDropLeading, emReplace);
  } else if (N >= 2 && B[0] == 0xFF && B[1] == 0xFE) {
    // UTF-16LE copied as it stands; an odd last byte is dropped.
    Result.resize((N - 2) / 2);
    for (size_t I = 0; I < Result.size(); ++I)
      Result[I] = static_cast<char16_t>(B[2 + 2 * I] | (B[3 + 2 * I] << 8));
  } else if (N >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) {
    // UTF-8 after its byte-order mark (ISO 32000-2); invalid sequences give
    // U+FFFD.
    TranscodeUTF8ToUTF16(S.substr(3), Result, ufUTF8, ufUTF16, bmConvert, emReplace);
  } else {
    const TPDFDocEncodingTable& T = Table();
    Result.resize(N);
    for (size_t I = 0; I < N; ++I) Result[I] = T[B[I]];
  }
  return Result;
}

AnsiString EncodeTextString(const WideString& Value, bool ForceUnicode) {
  const WideString Text = UnwrapWideString(Value);
  AnsiString Result;
  if (Text.empty()) return Result;
  if (!ForceUnicode) {
    Result.resize(Text.size());
    size_t I = 0;
    for (; I < Text.size(); ++I) {
      const int32_t Code = FindPDFDocCode(Text[I]);
      if (Code < 0) break;
      Result[I] = static_cast<char>(Code);
    }
    if (I == Text.size()) return Result;
  }
  // UTF-16BE with a leading mark: the byte-swapped units, written low byte
  // first, are the big-endian bytes.
  WideString Units;
  TranscodeUTF16(Text, Units, ufUTF16, ufUTF16Swapped, bmWrite, emReplace);
  Result.resize(Units.size() * 2);
  for (size_t I = 0; I < Units.size(); ++I) {
    Result[2 * I] = static_cast<char>(Units[I] & 0xFF);
    Result[2 * I + 1] = static_cast<char>(Units[I] >> 8);
  }
  return Result;
}

WideString WidenASCIIString(const AnsiString& S) {
  WideString Result(S.size(), u'\0');
  for (size_t I = 0; I < S.size(); ++I) {
    const auto B = static_cast<uint8_t>(S[I]);
    Result[I] = B < 127 ? static_cast<char16_t>(B) : static_cast<char16_t>(UnicodeReplacementChar);
  }
  return Result;
}

int32_t FindPDFDocCode(char16_t C) {
  const TPDFDocEncodingTable& T = Table();
  if (T[C & 0xFF] == C) return C & 0xFF;
  for (size_t I = 0; I < T.size(); ++I)
    if (T[I] == C) return static_cast<int32_t>(I);
  return -1;
}

AnsiString EncodePDFDocString(const WideString& Value) {
  AnsiString Result(Value.size(), '\0');
  for (size_t I = 0; I < Value.size(); ++I) {
    const int32_t Code = FindPDFDocCode(Value[I]);
    Result[I] = Code < 0 ? '?' : static_cast<char>(Code);
  }
  return Result;
}

AnsiString NarrowLatin1String(const WideString& Value) {
  AnsiString Result;
  Result.reserve(Value.size());
  for (char16_t U : Value)
    if (U < 256) Result.push_back(static_cast<char>(U));
  return Result;
}

}  // namespace quorvane
