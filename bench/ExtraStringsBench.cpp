// Throughput of the byte-string and number helpers on file-image sized input.
#include <benchmark/benchmark.h>

#include <string>

#include "objects/ExtraStrings.h"

namespace {

using namespace quorvane;

// A file image of about Size bytes whose only "startxref" is at the end; its
// streams put many "s" bytes in the way of the search.
AnsiString Image(size_t Size) {
  // Objects are appended until the size reaches Size, so the image can pass Size by most of one
  // object before the trailer lines are added.
  AnsiString s;
  s.reserve(Size + 64);
  for (int i = 0; s.size() < Size; ++i) s += std::to_string(i) + " 0 obj\n<</Length 12>>\nstream\nxxxxxxxxxxxx\nendstream\nendobj\n";
  // This is the only startxref, so the search must scan the whole image before finding it.
  s += "startxref\n123\n%%EOF";
  return s;
}

void BM_FindSubString(benchmark::State& state) {
  const AnsiString image = Image(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindSubString("startxref", image));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_FindSubString)->Arg(1 << 20)->Arg(16 << 20);

void BM_ReplaceString(benchmark::State& state) {
  const AnsiString image = Image(static_cast<size_t>(state.range(0)));
  // Each object holds six newlines, so the output grows by six bytes per object; bytes processed
  // counts the input size.
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceString(image, "\n", "\r\n"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ReplaceString)->Arg(1 << 20);

void BM_StringToDecimal(benchmark::State& state) {
  // The index cycles through six inputs covering zero, integers, a negative and fractions.
  const char* numbers[] = {"0", "612", "-12.5", "792.25", "0.0625", "123456"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(StringToDecimal(numbers[i++ % 6]));
}
BENCHMARK(BM_StringToDecimal);

void BM_ParseIntDef(benchmark::State& state) {
  // The inputs include 2147483647, the largest 32-bit signed value, and "x", which is not a
  // number, with -1 passed as the default.
  const char* numbers[] = {"0", "612", "-12", "65535", "2147483647", "x"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseIntDef(numbers[i++ % 6], -1));
}
BENCHMARK(BM_ParseIntDef);

void BM_FormatPDFNumber(benchmark::State& state) {
  double v = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatPDFNumber(v, 4));
    // v grows by 1.37 each time, so the formatted values change digits and fraction from call to
    // call.
    v += 1.37;
  }
}
BENCHMARK(BM_FormatPDFNumber);

void BM_FormatZeroPadded(benchmark::State& state) {
  int64_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatZeroPadded(v++, 10));
}
BENCHMARK(BM_FormatZeroPadded);

void BM_ParseNumberRanges(benchmark::State& state) {
  // The list is created once outside the loop and passed to every call.
  TRividADAPageList list;
  for (auto _ : state) {
    // The two ranges overlap from 50000 to 100000, within bounds 1 to 200000.
    ParseNumberRanges(list, "1-100000,50000-150000", 1, 200000, false, false, false, false, true);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_ParseNumberRanges);

}  // namespace

BENCHMARK_MAIN();
