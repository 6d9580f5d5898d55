#include "objects/ZerazoPDFLibraryLZW.h"

#include <algorithm>
#include <cstring>

#include "platform/Memory.h"

namespace quorvane {

namespace {

// Bytes kept readable after every string, so that short strings are copied as
// one fixed-size block.
constexpr size_t kSlack = 16;

// The one-byte strings of the codes below the clear code: code c is byte c mod 256.
struct TRoots {
  char Bytes[256 + kSlack];
  constexpr TRoots() : Bytes() {
    for (int i = 0; i < 256; ++i) Bytes[i] = static_cast<char>(i);
  }
};
constexpr TRoots kRoots;

// TIFF predictor 2, bytewise: each byte gets the one Colors before it in its row
// added; a shorter remainder after the last whole row is left as it is.
void UndoTiffPredictor(AnsiString& Data, const TPDFLZWParms& Parms) {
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

}  // namespace

class TPDFLZWDecompressor::TRun {
public:
  TRun(TPDFLZWDecompressor& Owner, std::string_view Input)
      : FDict(Owner.FDictionary),
        FEarlyChange(Owner.FEarlyChange),
        FMsbFirst(Owner.FFillOrder == foTop),
        FInitialCodeSize(std::clamp<Cardinal>(Owner.FInitialCodeSize, 1, kLZWMaxCodeSize)),
        FIn(reinterpret_cast<const uint8_t*>(Input.data())),
        FInLen(Input.size()),
        FMaxOutput(Owner.FMaxOutput),
        FMaxCopied(std::min(kMaxLZWCopiedSize, Owner.FMaxOutput)),
        // The input is read as if three zero bytes followed it. Most significant
        // bit first, the reader stops once fewer than three of the extended bytes
        // remain; least significant bit first, once none remains.
        FEndPos(Input.size() + (FMsbFirst ? 1 : 2)) {
    ResetCodeSize();
    FClearCode = 1u << (FInitialCodeSize - 1);
    FEOICode = FClearCode + 1;
    FNextCode = FClearCode + 2;
    for (uint32_t c = 0; c < FNextCode; ++c) FDict[c] = TEntry{c & 0xFF, 1, srcRoot};
    // The entries above are assigned before valid data use them. They start
    // empty on every call, as on a new decompressor, so that no result depends
    // on the input decoded before.
    for (uint32_t c = FNextCode; c < kLZWDictionarySize; ++c) FDict[c] = TEntry{};
    // Room for a typical expansion at once; it doubles when that is not enough.
    FCap = std::min(FMaxOutput, std::max<size_t>(4096, Input.size() * 3));
    GrowLargeString(FOutput, FCap + kSlack);
    FOut = FOutput.data();
  }

  AnsiString Run();

private:
  void ResetCodeSize() {
    FCodeSize = FInitialCodeSize;
    FBitMask = (1u << FCodeSize) - 1;
    FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
  }

  uint32_t ReadCode() {
    if (FPos >= FEndPos) return FEOICode;
    uint32_t b0, b1, b2;
    if (FPos + 2 < FInLen) {
      b0 = FIn[FPos];
      b1 = FIn[FPos + 1];
      b2 = FIn[FPos + 2];
    } else {
      // Codes formed from the zero extension are ordinary codes.
      b0 = FPos < FInLen ? FIn[FPos] : 0;
      b1 = FPos + 1 < FInLen ? FIn[FPos + 1] : 0;
      b2 = FPos + 2 < FInLen ? FIn[FPos + 2] : 0;
    }
    uint32_t code;
    if (FMsbFirst)
      code = (((b0 << 16) | (b1 << 8) | b2) >> (24 - (FBitPos + FCodeSize))) & FBitMask;
    else
      code = ((b0 | (b1 << 8) | (b2 << 16)) >> FBitPos) & FBitMask;
    FBitPos += FCodeSize;
    FPos += FBitPos >> 3;
    FBitPos &= 7;
    return code;
  }

  const char* Data(const TEntry& E) const {
    switch (E.Src) {
      case srcOutput: return FOut + E.Off;
      case srcCopy: return FCopies.data() + E.Off;
      default: return kRoots.Bytes + E.Off;
    }
  }

  // Room for Count more bytes, and the slack after them.
  void Reserve(size_t Count) {
    if (Count <= FCap - FLen) return;
    // Doubling keeps appending linear; the result is cut to its length at the end.
    FCap = std::max(FLen + Count, std::min(FMaxOutput, FCap * 2));
    GrowLargeString(FOutput, FCap + kSlack);
    FOut = FOutput.data();
  }

  // Appends the entry's bytes, followed by Extra when WithExtra; false when the
  // output bound cut them.
  bool Append(const TEntry& E, bool WithExtra, char Extra) {
    size_t want = size_t{E.Len} + WithExtra;
    bool whole = true;
    if (want > FMaxOutput - FLen) {
      want = FMaxOutput - FLen;
      whole = false;
    }
    Reserve(want);
    // The entry may lie in the output itself, always before FLen. A short one
    // is loaded whole before it is stored, so an overlap of the fixed-size block
    // with the destination does no harm; what lies past the string is
    // overwritten later or cut off.
    const char* src = Data(E);
    char* dst = FOut + FLen;
    if (E.Len <= kSlack && E.Src != srcCopy) {
      char block[kSlack];
      std::memcpy(block, src, kSlack);
      std::memcpy(dst, block, kSlack);
    } else {
      std::memcpy(dst, src, std::min<size_t>(E.Len, want));
    }
    if (WithExtra && want > E.Len) dst[E.Len] = Extra;
    FLen += want;
    return whole;
  }

  // Entry FNextCode := the previous string, which does not stand in the output,
  // and Last. False when the copies reached their bound.
  bool AssignCopy(uint32_t Prev, char Last) {
    const TEntry p = FDict[Prev];
    if (size_t{p.Len} + 1 > FMaxCopied - FCopies.size()) return false;
    if (FCopies.capacity() < FCopies.size() + p.Len + 1)
      FCopies.reserve(std::min(FMaxCopied, std::max(FCopies.size() + p.Len + 1, FCopies.capacity() * 2)));
    const size_t off = FCopies.size();
    FCopies.append(Data(p), p.Len);
    FCopies.push_back(Last);
    FDict[FNextCode] = TEntry{static_cast<uint32_t>(off), p.Len + 1, srcCopy};
    return true;
  }

  TEntry* FDict;
  const bool FEarlyChange;
  const bool FMsbFirst;
  const Cardinal FInitialCodeSize;
  const uint8_t* FIn;
  const size_t FInLen;
  const size_t FMaxOutput;
  const size_t FMaxCopied;
  const size_t FEndPos;  // position from which the reader gives the end code
  size_t FPos = 0;       // byte holding the next code's first bit
  Cardinal FBitPos = 0;  // bits of that byte already consumed (0 to 7)
  Cardinal FCodeSize = 0;
  Cardinal FBitMask = 0;
  Cardinal FChangeCode = 0;  // when FNextCode reaches it, codes grow one bit
  Cardinal FClearCode = 0;
  Cardinal FEOICode = 0;
  Cardinal FNextCode = 0;
  AnsiString FOutput;  // FCap bytes of room and the slack
  char* FOut = nullptr;
  size_t FCap = 0;
  size_t FLen = 0;
  AnsiString FCopies;  // strings that do not stand in the output as they are
};

AnsiString TPDFLZWDecompressor::TRun::Run() {
  uint32_t code = ReadCode();
  if (code == FClearCode) code = ReadCode();
  if (code != FEOICode && Append(FDict[code], false, 0)) {
    // The string of the previous code stands in the output at [prevOff, prevOff
    // + prevLen) as long as prevInOutput holds, and the current string follows it
    // there; so prev + first byte of current is a slice of the output.
    uint32_t prev = code;
    size_t prevOff = 0;
    size_t prevLen = FLen;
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
      const size_t curOff = FLen;
      if (code < FNextCode) {
        const TEntry cur = FDict[code];
        if (!Append(cur, false, 0)) break;
        if (cur.Len > 0) {
          if (prevInOutput)
            FDict[FNextCode] = TEntry{static_cast<uint32_t>(prevOff), static_cast<uint32_t>(prevLen + 1), srcOutput};
          else if (!AssignCopy(prev, FOut[curOff]))  // only after a code used before its assignment
            break;
        }
        prevInOutput = true;
      } else {
        // A code not yet assigned: the previous string and its own first byte.
        const TEntry p = FDict[prev];
        if (!Append(p, p.Len > 0, p.Len > 0 ? Data(p)[0] : 0)) break;
        FDict[FNextCode] = TEntry{static_cast<uint32_t>(curOff), static_cast<uint32_t>(FLen - curOff), srcOutput};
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
      prevLen = FLen - curOff;
    }
  }
  FOutput.resize(FLen);
  if (FOutput.capacity() / 2 > FLen + 4096) FitLargeString(FOutput);
  return std::move(FOutput);
}

AnsiString TPDFLZWDecompressor::Decompress(std::string_view Input) {
  return Decompress(Input, TPDFLZWParms{});
}

AnsiString TPDFLZWDecompressor::Decompress(std::string_view Input, const TPDFLZWParms& Parms) {
  // The entries left in the dictionary point into the run's buffers; the next
  // run sets every one of them before reading any.
  AnsiString result = TRun(*this, Input).Run();
  UndoTiffPredictor(result, Parms);
  return result;
}

}  // namespace quorvane
