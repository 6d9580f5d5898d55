// Decoding throughput of the stream decoders, in bytes of decoded output per
// second, on 4 MiB of image-like and text-like data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "objects/ZerazoPDFLibraryAscii85.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryLZW.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {
namespace {

// Every benchmark below starts from this many raw bytes: 4 << 20 is 4,194,304, which is 4 MiB.
constexpr size_t kSize = size_t{4} << 20;

// Smooth, slightly noisy samples: compressible like a scanned image or text.
std::string Sample(size_t Size) {
  // The seed is fixed, so every run and every benchmark gets the same bytes.
  std::string s(Size, '\0');
  uint32_t seed = 1;
  for (size_t i = 0; i < Size; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Each byte is a slowly rising base, (i / 7) % 64, held for 7 bytes and wrapping every 448
    // bytes, plus noise from 0 to 7 taken from the seed's high bits; values stay within 0 to 70,
    // so no byte is negative as a char.
    s[i] = static_cast<char>(((i / 7) % 64) + ((seed >> 16) & 7));
  }
  return s;
}

// PNG rows (Sub filter) of 1000 RGB pixels.
std::string PngRows(const std::string& Raw, size_t RowLen) {
  std::string out;
  // Only whole rows are kept: with RowLen 3000, 4,194,304 bytes give 1,398 rows, the last 304
  // bytes are dropped, and the output is 1,398 × 3,001 bytes.
  for (size_t r = 0; r + RowLen <= Raw.size(); r += RowLen) {
    out.push_back(1);
    // Each byte is stored minus the byte three earlier in the same row, one RGB pixel to the left,
    // wrapping modulo 256 on the char cast; the first three bytes of a row are kept as they are.
    for (size_t j = 0; j < RowLen; ++j)
      out.push_back(static_cast<char>(Raw[r + j] - (j >= 3 ? Raw[r + j - 3] : 0)));
  }
  return out;
}

// A plain LZW encoder for PDF data (9 to 12 bits, early change, clear when full).
std::string LZWEncode(const std::string& Data) {
  std::string out;
  uint64_t acc = 0;
  int bits = 0, width = 9;
  // put appends Code at the current width, most significant bit first: acc holds the pending bits,
  // bits counts them, whole bytes are written out and the mask keeps the fewer than 8 bits left,
  // so acc never holds more than 19 bits.
  auto put = [&](uint32_t Code) {
    acc = (acc << width) | Code;
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(acc >> bits));
    }
    acc &= (uint64_t{1} << bits) - 1;
  };
  std::unordered_map<uint32_t, uint32_t> dict;
  uint32_t next = 258;
  // Codes 256 and 257 are reserved, so new entries start at 258.
  put(256);
  int32_t prefix = -1;
  for (unsigned char c : Data) {
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    // The key is the prefix code in the upper bits and the next byte in the low 8, so prefix plus
    // byte maps to the code of the longer string.
    const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | c;
    auto it = dict.find(key);
    if (it != dict.end()) {
      prefix = static_cast<int32_t>(it->second);
      continue;
    }
    // On a miss the prefix is written, the longer string gets code next and matching restarts from
    // the byte c.
    put(static_cast<uint32_t>(prefix));
    dict.emplace(key, next++);
    // The decoder assigns each entry one code later than the encoder and, with
    // early change, widens after entry 2^width - 2: the code after next is wider.
    if (next == (1u << width) && width < 12) ++width;
    // The clear code here is still written 12 bits wide, since width reached 12 when next hit
    // 2048; then the table, next code and width return to their start.
    if (next == 4094) {
      put(256);
      dict.clear();
      next = 258;
      width = 9;
    }
    prefix = c;
  }
  // Empty input writes only the clear code and the end code 257.
  if (prefix >= 0) put(static_cast<uint32_t>(prefix));
  put(257);
  // The last partial byte is padded with zero bits on the right.
  if (bits > 0) out.push_back(static_cast<char>(acc << (8 - bits)));
  return out;
}

// Bytes become two lowercase hex digits inside < and >, with a newline after every 32 input bytes
// that the decoder must skip; 4 MiB of input yields 8,519,682 characters, an in/out ratio of about
// 2.03.
std::string HexText(const std::string& Data) {
  static const char* digits = "0123456789abcdef";
  std::string out = "<";
  for (size_t i = 0; i < Data.size(); ++i) {
    out.push_back(digits[static_cast<unsigned char>(Data[i]) >> 4]);
    out.push_back(digits[Data[i] & 15]);
    if (i % 32 == 31) out.push_back('\n');
  }
  return out + ">";
}

// A run of 2 to 128 equal bytes becomes the byte 257 - run and the repeated byte; other bytes go
// out in literal blocks of 1 to 128 preceded by count - 1; 128 ends the data. For "aab" the output
// is 255, 'a', 0, 'b', 128.
std::string RunLengthEncode(const std::string& Data) {
  std::string out;
  size_t i = 0;
  while (i < Data.size()) {
    size_t run = 1;
    while (i + run < Data.size() && run < 128 && Data[i + run] == Data[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<char>(257 - run));
      out.push_back(Data[i]);
      i += run;
    } else {
      size_t lit = 1;
      while (i + lit < Data.size() && lit < 128 && Data[i + lit] != Data[i + lit - 1]) ++lit;
      out.push_back(static_cast<char>(lit - 1));
      out.append(Data, i, lit);
      i += lit;
    }
  }
  out.push_back(static_cast<char>(128));
  return out;
}

template <typename F>
void Run(benchmark::State& State, const std::string& Input, F Decode, const std::string* Expected = nullptr) {
  // When Expected is given, one decode is checked before timing; a mismatch marks the benchmark
  // skipped and no iterations run.
  if (Expected && Decode(Input) != *Expected) {
    State.SkipWithError("decoded data differ from the original");
    return;
  }
  size_t produced = 0;
  for (auto _ : State) {
    AnsiString out = Decode(Input);
    // produced keeps the size of the last output, so throughput is counted in decoded bytes.
    produced = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * produced));
  State.counters["in/out"] = static_cast<double>(Input.size()) / static_cast<double>(produced);
}

void BM_Inflate(benchmark::State& State) {
  // No expected output is passed, so the inflated data are timed but not checked.
  const std::string input = DeflateString(Sample(kSize));
  Run(State, input, [](const std::string& In) { return InflateString(In); });
}

void BM_InflatePngPredictor(benchmark::State& State) {
  // Rows of 3000 bytes match 1000 columns of 3 colours; no expected output is given, so the result
  // is not compared with the samples.
  const std::string input = DeflateString(PngRows(Sample(kSize), 3000));
  TPDFFlateParms p;
  p.Predictor = 12;
  p.Colors = 3;
  p.Columns = 1000;
  Run(State, input, [&](const std::string& In) { return UndoFlatePredictor(In, p); });
}

void BM_LZW(benchmark::State& State) {
  const std::string raw = Sample(kSize);
  const std::string input = LZWEncode(raw);
  Run(
      State, input,
      [](const std::string& In) {
        TPDFLZWDecompressor d;
        // Early change matches the encoder above, which widens one code before the table fills the
        // current width.
        d.SetEarlyChange(true);
        return d.Decompress(In);
      },
      &raw);
}

void BM_ASCII85(benchmark::State& State) {
  const std::string raw = Sample(kSize);
  const std::string input = EncodeASCII85(raw);
  Run(State, input, [](const std::string& In) { return DecodeASCII85(In); }, &raw);
}

void BM_ASCIIHex(benchmark::State& State) {
  const std::string raw = Sample(kSize);
  const std::string input = HexText(raw);
  Run(State, input, [](const std::string& In) { return DecodeASCIIHex(In); }, &raw);
}

void BM_RunLength(benchmark::State& State) {
  std::string raw = Sample(kSize);
  // Sample never produces 'w', so each 40-byte run encodes as two bytes; the last replacement
  // starts 24 bytes before the end, where replace erases only those 24 but writes 40, so raw ends
  // 16 bytes longer.
  for (size_t i = 0; i < raw.size(); i += 97) raw.replace(i, 40, 40, 'w');  // runs among literals
  const std::string input = RunLengthEncode(raw);
  Run(State, input, [](const std::string& In) { return DecodeRunLength(In); }, &raw);
}

BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflatePngPredictor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ASCII85)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ASCIIHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLength)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
