// Test helpers: LZW codes packed into bytes as an encoder writes them, and a
// fast check of long decoded outputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace quorvane::lzwcodes {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEOI = 257;

// Packs codes of given widths, most or least significant bit first.
class TBitWriter {
public:
  explicit TBitWriter(bool MsbFirst) : FMsb(MsbFirst) {}
  void Put(uint32_t Code, int Width) {
    if (FMsb) {
      FAcc = (FAcc << Width) | Code;
      FBits += Width;
      while (FBits >= 8) {
        FBits -= 8;
        FBytes.push_back(static_cast<char>(FAcc >> FBits));
      }
      FAcc &= (uint64_t{1} << FBits) - 1;
    } else {
      FAcc |= uint64_t{Code} << FBits;
      FBits += Width;
      while (FBits >= 8) {
        FBytes.push_back(static_cast<char>(FAcc & 0xFF));
        FAcc >>= 8;
        FBits -= 8;
      }
    }
  }
  std::string Finish() {
    if (FBits > 0) FBytes.push_back(static_cast<char>(FMsb ? FAcc << (8 - FBits) : FAcc));
    FBits = 0;
    FAcc = 0;
    return FBytes;
  }

private:
  bool FMsb;
  uint64_t FAcc = 0;
  int FBits = 0;
  std::string FBytes;
};

// Writes PDF LZW codes (9-bit start) with the code widths of ISO 32000-1: the
// j-th code after the start or a clear code is 10, 11 and 12 bits wide once
// entries 511, 1023 and 2047 (one earlier with early change) are assigned.
class TLZWWriter {
public:
  explicit TLZWWriter(bool EarlyChange, bool MsbFirst = true) : FEarly(EarlyChange), FBits(MsbFirst) {}
  int Width() const {
    const uint32_t e = FEarly ? 0 : 1;
    return 9 + (FIndex >= 254 + e) + (FIndex >= 766 + e) + (FIndex >= 1790 + e);
  }
  TLZWWriter& Code(uint32_t C) {
    FBits.Put(C, Width());
    ++FIndex;
    return *this;
  }
  TLZWWriter& Codes(std::initializer_list<uint32_t> Cs) {
    for (uint32_t c : Cs) Code(c);
    return *this;
  }
  TLZWWriter& Repeat(uint32_t C, int Count) {
    for (int i = 0; i < Count; ++i) Code(C);
    return *this;
  }
  TLZWWriter& Clear() {
    FBits.Put(kClear, Width());
    FIndex = 0;
    return *this;
  }
  std::string Finish(bool WithEOI = true) {
    if (WithEOI) FBits.Put(kEOI, Width());
    return FBits.Finish();
  }
  uint32_t Index() const { return FIndex; }

private:
  bool FEarly;
  TBitWriter FBits;
  uint32_t FIndex = 0;
};

// Each byte as its own code, with early change.
inline std::string LiteralCodes(const std::string& Bytes) {
  TLZWWriter w(true);
  for (unsigned char b : Bytes) w.Code(b);
  return w.Finish();
}

// Every byte of S from From on is C; memcmp keeps this fast in sanitizer builds.
inline bool AllBytesAre(const std::string& S, char C, size_t From = 0) {
  char block[4096];
  std::memset(block, C, sizeof block);
  for (size_t i = From; i < S.size(); i += sizeof block) {
    const size_t n = std::min(sizeof block, S.size() - i);
    if (std::memcmp(S.data() + i, block, n) != 0) return false;
  }
  return true;
}

}  // namespace quorvane::lzwcodes
