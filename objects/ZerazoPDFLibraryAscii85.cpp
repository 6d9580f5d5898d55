#include "objects/ZerazoPDFLibraryAscii85.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quorvane {

namespace {

constexpr uint8_t kDropped = 0xFF;
constexpr uint8_t kZero = 0xFE;  // "z": five "!" digits in its place

// Digit value of each byte: "!" to "u" are 0 to 84, a "~" kept from an earlier
// "~>" is 93; everything else is dropped.
struct TDigits {
  uint8_t Value[256];
  constexpr TDigits() : Value() {
    for (int c = 0; c < 256; ++c) Value[c] = kDropped;
    for (int c = '!'; c <= 'u'; ++c) Value[c] = static_cast<uint8_t>(c - '!');
    Value[static_cast<uint8_t>('z')] = kZero;
    Value[static_cast<uint8_t>('~')] = '~' - '!';
  }
};
constexpr TDigits kDigits;

// Writes the four bytes of a group value, or zeros when it overflows 32 bits.
inline void PutGroup(char* Out, uint64_t Value) {
  const uint32_t v = Value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(Value);
  Out[0] = static_cast<char>(v >> 24);
  Out[1] = static_cast<char>(v >> 16);
  Out[2] = static_cast<char>(v >> 8);
  Out[3] = static_cast<char>(v);
}

// End of the digits: the "~" of the last "~>". Without one, the kept
// characters may still end in "~" and ">" with dropped bytes between them,
// which ends the data there too; a lone "~" as last kept character is a cut end
// marker and is dropped; otherwise the digits run to the end of the data.
size_t DigitsEnd(std::string_view Data) {
  const size_t marker = Data.rfind("~>");
  if (marker != std::string_view::npos) return marker;
  size_t i = Data.size();
  auto previousKept = [&]() -> bool {
    while (i > 0) {
      --i;
      if (kDigits.Value[static_cast<uint8_t>(Data[i])] != kDropped) return true;
    }
    return false;
  };
  if (!previousKept()) return Data.size();
  if (Data[i] == '~') return i;
  if (Data[i] == '>' && previousKept() && Data[i] == '~') return i;
  return Data.size();
}

}  // namespace

AnsiString DecodeASCII85(std::string_view Data, size_t MaxOutput) {
  const size_t end = DigitsEnd(Data);
  AnsiString result;
  result.reserve(std::min(end / 5 * 4 + 4, MaxOutput));
  uint64_t value = 0;
  int count = 0;
  auto push = [&](uint32_t digit) {
    value = value * 85 + digit;
    if (++count == 5) {
      char group[4];
      PutGroup(group, value);
      result.append(group, 4);
      value = 0;
      count = 0;
    }
  };
  for (size_t i = 0; i < end && result.size() < MaxOutput; ++i) {
    const uint8_t d = kDigits.Value[static_cast<uint8_t>(Data[i])];
    if (d < kZero) {
      push(d);
    } else if (d == kZero) {
      for (int k = 0; k < 5; ++k) push(0);
    }
  }
  if (count > 1) {
    // Padded with "u"; the first count - 1 bytes are kept.
    const int kept = count - 1;
    while (count != 0) push('u' - '!');
    result.resize(result.size() - 4 + kept);
  }
  if (result.size() > MaxOutput) result.resize(MaxOutput);
  return result;
}

void EncodeASCII85Stream(TStream& InStream, TStream& OutStream) {
  constexpr size_t kChunk = 0x10000;
  constexpr size_t kLineLimit = 70;  // a longer line is ended with CR LF
  InStream.SetPosition(0);
  AnsiString in(kChunk + 4, '\0');
  AnsiString out;   // lines not yet written out
  size_t line = 0;  // characters in the current line
  size_t held = 0;  // bytes of an unfinished block carried to the next read
  auto flush = [&] {
    OutStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
    out.clear();
  };
  auto encode = [&](const uint8_t* b, size_t n) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | (k < n ? b[k] : 0u);
    if (n == 4 && v == 0) {
      out.push_back('z');
      ++line;
    } else {
      char digits[5];
      for (int k = 4; k >= 0; --k) {
        digits[k] = static_cast<char>(v % 85 + '!');
        v /= 85;
      }
      out.append(digits, n + 1);
      line += n + 1;
    }
    if (line > kLineLimit) {
      out.append("\r\n");
      line = 0;
      if (out.size() >= kChunk) flush();
    }
  };
  for (;;) {
    const int64_t got = InStream.Read(in.data() + held, static_cast<int64_t>(kChunk));
    if (got <= 0) break;
    const size_t avail = held + static_cast<size_t>(got);
    const auto* b = reinterpret_cast<const uint8_t*>(in.data());
    size_t p = 0;
    for (; p + 4 <= avail; p += 4) encode(b + p, 4);
    held = avail - p;
    std::memmove(in.data(), in.data() + p, held);
  }
  if (held > 0) encode(reinterpret_cast<const uint8_t*>(in.data()), held);
  out.append("~>");
  flush();
}

AnsiString EncodeASCII85(std::string_view Data) {
  TStringViewStream in(Data);
  TMemoryStream out;
  EncodeASCII85Stream(in, out);
  return out.TakeData();
}

}  // namespace quorvane
