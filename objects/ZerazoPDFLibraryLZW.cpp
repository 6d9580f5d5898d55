#include "objects/ZerazoPDFLibraryLZW.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

// The one-byte strings of the codes below the clear code: code c is byte c mod 256.
struct TRoots {
  char Bytes[256];
  constexpr TRoots() : Bytes() {
    for (int i = 0; i < 256; ++i) Bytes[i] = static_cast<char>(i);
  }
};
constexpr TRoots kRoots;

}  // namespace

const char* TPDFLZWDecompressor::EntryData(const TEntry& E) const {
  switch (E.Src) {
    case srcOutput: return FOutput.data() + E.Off;
    case srcCopy: return FCopies.data() + E.Off;
    default: return kRoots.Bytes + E.Off;
  }
}

void TPDFLZWDecompressor::ResetCodeSize() {
  FCodeSize = std::clamp<Cardinal>(FInitialCodeSize, 1, kLZWMaxCodeSize);
  FBitMask = (1u << FCodeSize) - 1;
  FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
}

void TPDFLZWDecompressor::Reset(std::string_view Input) {
  FInput = Input;
  FInputLen = Input.size() + 3;
  FInputPos = 0;
  FBitPos = 0;
  FOutput.assign(std::min<size_t>(4096, kMaxLZWOutputSize), '\0');
  FOutputLen = 0;
  FCopies.clear();
  ResetCodeSize();
  FClearCode = 1u << (FCodeSize - 1);
  FEOICode = FClearCode + 1;
  FNextCode = FClearCode + 2;
  for (uint32_t c = 0; c < FNextCode; ++c) FDictionary[c] = TEntry{c & 0xFF, 1, srcRoot};
  // The entries above are assigned before valid data use them. They start empty
  // on every call, as on a new decompressor, so that no result depends on the
  // input decoded before.
  for (uint32_t c = FNextCode; c < kLZWDictionarySize; ++c) FDictionary[c] = TEntry{};
}

uint32_t TPDFLZWDecompressor::ReadCode() {
  const size_t n = FInput.size();
  // The input is read as if three zero bytes followed it; codes formed from them
  // are ordinary codes.
  if (FFillOrder == foTop) {
    if (FInputPos + 1 >= FInputLen - 1) return FEOICode;
  } else if (FInputPos + 1 >= FInputLen) {
    return FEOICode;
  }
  const auto* in = reinterpret_cast<const uint8_t*>(FInput.data());
  uint32_t b0, b1, b2;
  if (FInputPos + 2 < n) {
    b0 = in[FInputPos];
    b1 = in[FInputPos + 1];
    b2 = in[FInputPos + 2];
  } else {
    b0 = FInputPos < n ? in[FInputPos] : 0;
    b1 = FInputPos + 1 < n ? in[FInputPos + 1] : 0;
    b2 = FInputPos + 2 < n ? in[FInputPos + 2] : 0;
  }
  uint32_t code;
  if (FFillOrder == foTop)
    code = (((b0 << 16) | (b1 << 8) | b2) >> (24 - (FBitPos + FCodeSize))) & FBitMask;
  else
    code = ((b0 | (b1 << 8) | (b2 << 16)) >> FBitPos) & FBitMask;
  FBitPos += FCodeSize;
  FInputPos += FBitPos >> 3;
  FBitPos &= 7;
  return code;
}

bool TPDFLZWDecompressor::Append(const TEntry& E, int ExtraCount, char Extra) {
  size_t want = size_t{E.Len} + ExtraCount;
  bool whole = true;
  if (want > kMaxLZWOutputSize - FOutputLen) {
    want = kMaxLZWOutputSize - FOutputLen;
    whole = false;
  }
  if (FOutputLen + want > FOutput.size()) {
    // Doubling keeps appending linear; the result is cut to its length at the end.
    const size_t grown = std::max(FOutputLen + want, std::min(kMaxLZWOutputSize, FOutput.size() * 2));
    FOutput.resize(grown);
  }
  // After any growth: the entry may point into the output itself. Its bytes lie
  // before FOutputLen, so the regions never overlap.
  const size_t fromEntry = std::min<size_t>(E.Len, want);
  if (fromEntry > 0) std::memcpy(FOutput.data() + FOutputLen, EntryData(E), fromEntry);
  if (want > fromEntry) FOutput[FOutputLen + fromEntry] = Extra;
  FOutputLen += want;
  return whole;
}

AnsiString TPDFLZWDecompressor::Decompress(std::string_view Input) {
  return Decompress(Input, TPDFLZWParms{});
}

AnsiString TPDFLZWDecompressor::Decompress(std::string_view Input, const TPDFLZWParms& Parms) {
  Reset(Input);
  uint32_t code = ReadCode();
  if (code == FClearCode) code = ReadCode();
  if (code != FEOICode && Append(FDictionary[code], 0, 0)) {
    // The string of the previous code stands in the output at [prevOff, prevOff
    // + prevLen) as long as prevInOutput holds, and the current string follows it
    // there; so prev + first byte of current is a slice of the output.
    uint32_t prev = code;
    size_t prevOff = 0;
    size_t prevLen = FOutputLen;
    bool prevInOutput = true;
    for (;;) {
      code = ReadCode();
      if (code == FEOICode) break;
      if (code == FClearCode) {
        ResetCodeSize();
        // One below the first free code: the next entry lands on the end-of-data
        // code's place, which data never read.
        FNextCode = FClearCode + 1;
        continue;
      }
      const size_t curOff = FOutputLen;
      if (code < FNextCode) {
        const TEntry cur = FDictionary[code];
        if (!Append(cur, 0, 0)) break;
        if (cur.Len > 0) {
          if (prevInOutput) {
            FDictionary[FNextCode] = TEntry{static_cast<uint32_t>(prevOff), static_cast<uint32_t>(prevLen + 1), srcOutput};
          } else {
            // Only data that used a code before assigning it get here.
            const TEntry p = FDictionary[prev];
            if (size_t{p.Len} + 1 > kMaxLZWCopiedSize - FCopies.size()) break;
            if (FCopies.capacity() < FCopies.size() + p.Len + 1)
              FCopies.reserve(std::min(kMaxLZWCopiedSize, std::max(FCopies.size() + p.Len + 1, FCopies.capacity() * 2)));
            const size_t off = FCopies.size();
            FCopies.append(EntryData(p), p.Len);
            FCopies.push_back(FOutput[curOff]);
            FDictionary[FNextCode] = TEntry{static_cast<uint32_t>(off), p.Len + 1, srcCopy};
          }
        }
        prevInOutput = true;
      } else {
        // A code not yet assigned: the previous string and its own first byte.
        const TEntry p = FDictionary[prev];
        const bool whole = Append(p, p.Len > 0 ? 1 : 0, p.Len > 0 ? EntryData(p)[0] : 0);
        if (!whole) break;
        FDictionary[FNextCode] = TEntry{static_cast<uint32_t>(curOff), static_cast<uint32_t>(FOutputLen - curOff), srcOutput};
        prevInOutput = code == FNextCode;
      }
      if (FNextCode == FChangeCode && FCodeSize < kLZWMaxCodeSize) {
        ++FCodeSize;
        FBitMask = (1u << FCodeSize) - 1;
        FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
      }
      // A full dictionary keeps decoding: every further entry replaces the last.
      if (FNextCode < kLZWDictionarySize - 1) ++FNextCode;
      prev = code;
      prevOff = curOff;
      prevLen = FOutputLen - curOff;
    }
  }
  FOutput.resize(FOutputLen);
  AnsiString result = std::move(FOutput);
  FOutput = AnsiString();
  FCopies = AnsiString();
  FOutputLen = 0;
  FInput = {};
  UndoTiffPredictor(result, Parms);
  return result;
}

void TPDFLZWDecompressor::UndoTiffPredictor(AnsiString& Data, const TPDFLZWParms& Parms) const {
  if (Parms.Predictor != 2) return;
  if (Parms.Colors == 0 || Parms.Columns == 0) throw EDivByZero();
  // A negative Colors or Columns gives no row of positive width.
  if (Parms.Colors < 0 || Parms.Columns < 0) return;
  const size_t colors = static_cast<size_t>(Parms.Colors);
  const size_t rowLen = static_cast<size_t>(Parms.Columns) * colors;
  const size_t rows = Data.size() / static_cast<size_t>(Parms.Columns) / colors;
  auto* d = reinterpret_cast<uint8_t*>(Data.data());
  for (size_t r = 0; r < rows; ++r) {
    uint8_t* row = d + r * rowLen;
    for (size_t j = colors; j < rowLen; ++j) row[j] = static_cast<uint8_t>(row[j] + row[j - colors]);
  }
}

}  // namespace quorvane
