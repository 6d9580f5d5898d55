// Throughput of the transcoders and the text-string decoder on 4 MB inputs.
#include <chrono>
#include <cstdio>
#include <string>

#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryUnicode.h"

using namespace quorvane;

template <class F>
void Measure(const char* Name, size_t Bytes, F&& Run) {
  constexpr int kRounds = 20;
  // The untimed first run keeps one-time costs out of the timing.
  Run();  // warm-up
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < kRounds; ++I) Run();
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  // Bytes is counted per round, e.g. 4,194,304 bytes over 20 rounds in 0.1 s prints about 839
  // MB/s.
  std::printf("%-36s %8.0f MB/s\n", Name, Bytes * double(kRounds) / Seconds / 1e6);
}

int main() {
  // N is 4,194,304; the UTF-16 strings get N / 2 units, so Latin and Mixed each count N bytes.
  const size_t N = 4 << 20;
  WideString Latin, Mixed;
  for (size_t I = 0; I < N / 2; ++I) {
    // Latin has U+00E9 at every 11th unit and cycles 'a' to 'z' elsewhere; Mixed cycles U+4E2D,
    // U+00E9 and 'x'.
    Latin.push_back(static_cast<char16_t>(I % 11 == 0 ? 0x00E9 : 'a' + I % 26));
    Mixed.push_back(static_cast<char16_t>(I % 3 == 0 ? 0x4E2D : I % 3 == 1 ? 0x00E9 : 'x'));
  }
  AnsiString LatinUTF8, MixedUTF8;
  TranscodeUTF16ToUTF8(Latin, LatinUTF8, 1, 0, 0, 3);
  TranscodeUTF16ToUTF8(Mixed, MixedUTF8, 1, 0, 0, 3);
  AnsiString BigEndian = EncodeTextString(Mixed, true);
  AnsiString DocBytes(N, '\0');
  // I * 7 cut to a char runs through all 256 byte values.
  for (size_t I = 0; I < N; ++I) DocBytes[I] = static_cast<char>(I * 7);

  WideString W;
  AnsiString A;
  // Each run adds its output size to the volatile Sink, so no call can be dropped; the process
  // exits with 1 only when all outputs were empty.
  volatile size_t Sink = 0;
  Measure("UTF-8 -> UTF-16, mostly ASCII", LatinUTF8.size(),
          [&] { TranscodeUTF8ToUTF16(LatinUTF8, W, 0, 1, 1, 3); Sink = Sink + W.size(); });
  Measure("UTF-8 -> UTF-16, CJK/Latin mix", MixedUTF8.size(),
          [&] { TranscodeUTF8ToUTF16(MixedUTF8, W, 0, 1, 1, 3); Sink = Sink + W.size(); });
  Measure("UTF-16 -> UTF-8, mostly ASCII", Latin.size() * 2,
          [&] { TranscodeUTF16ToUTF8(Latin, A, 1, 0, 1, 3); Sink = Sink + A.size(); });
  Measure("UTF-16 -> UTF-8, CJK/Latin mix", Mixed.size() * 2,
          [&] { TranscodeUTF16ToUTF8(Mixed, A, 1, 0, 1, 3); Sink = Sink + A.size(); });
  Measure("UTF-16 -> UTF-16 swapped", Mixed.size() * 2,
          [&] { TranscodeUTF16(Mixed, W, 1, 2, 2, 3); Sink = Sink + W.size(); });
  Measure("DecodeTextString FE FF", BigEndian.size(),
          [&] { Sink = Sink + DecodeTextString(BigEndian).size(); });
  Measure("DecodeTextString PDFDocEncoding", DocBytes.size(),
          [&] { Sink = Sink + DecodeTextString(DocBytes).size(); });
  Measure("EncodeTextString (UTF-16BE)", Mixed.size() * 2,
          [&] { Sink = Sink + EncodeTextString(Mixed, false).size(); });
  return Sink == 0;
}
