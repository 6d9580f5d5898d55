// Throughput of the object parser over large generated object texts.
#include <benchmark/benchmark.h>

#include <string>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace {

using quorvane::AnsiString;
using quorvane::TPDFStructure;

// One array of about Size bytes holding a mix of what object bodies contain:
// dictionaries with names, numbers, references, nested arrays and both string
// forms, and loose strings, numbers and references between them.
AnsiString MixedArray(size_t Size) {
  AnsiString text = "[\n";
  text.reserve(Size + 256);
  for (int i = 0; text.size() < Size; ++i) {
    const std::string n = std::to_string(i);
    text += "<</Type /Annot /Subtype /Link /Rect [12.5 " + n + " 612 792.25] /P " + n +
            " 0 R\n/Border [0 0 1] /T (Note \\(" + n + "\\) caf\\351) /ID <4F2A" + n +
            "9C> /F 4 /Open true /A <</S /URI /URI (http://example.org/" + n + ")>>>>\n";
    text += "(a plain string " + n + ") -" + n + ".0625 " + n + " 0 R /Name#20" + n + " null\n";
  }
  text += "]";
  return text;
}

// The kids array of a large page tree: references only.
AnsiString ReferenceArray(size_t Size) {
  AnsiString text = "[";
  text.reserve(Size + 32);
  for (int i = 1; text.size() < Size; ++i) text += std::to_string(i) + " 0 R ";
  text += "]";
  return text;
}

// One dictionary with many distinct keys.
AnsiString WideDictionary(size_t Size) {
  AnsiString text = "<<";
  text.reserve(Size + 32);
  for (int i = 0; text.size() < Size; ++i) text += "/Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
  text += ">>";
  return text;
}

void Parse(benchmark::State& State, const AnsiString& Text) {
  for (auto _ : State) {
    State.PauseTiming();
    auto* s = new TPDFStructure;
    State.ResumeTiming();
    int32_t length = 0;
    benchmark::DoNotOptimize(s->DecodeWithLength(Text, length, 1));
    State.PauseTiming();
    if (length != static_cast<int32_t>(Text.size())) State.SkipWithError("the parse stopped early");
    delete s;
    State.ResumeTiming();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

void BM_ParseMixedArray(benchmark::State& State) {
  static const AnsiString text = MixedArray(20u << 20);
  Parse(State, text);
}
BENCHMARK(BM_ParseMixedArray)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseReferenceArray(benchmark::State& State) {
  static const AnsiString text = ReferenceArray(20u << 20);
  Parse(State, text);
}
BENCHMARK(BM_ParseReferenceArray)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseWideDictionary(benchmark::State& State) {
  static const AnsiString text = WideDictionary(20u << 20);
  Parse(State, text);
}
BENCHMARK(BM_ParseWideDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
