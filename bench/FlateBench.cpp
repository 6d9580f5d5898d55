// Inflating throughput in bytes of output per second, against one call of
// zlib's own uncompress as the floor of what the library can reach.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "objects/ZerazoPDFLibraryFlate.h"

namespace quorvane {
namespace {

// 8 MiB of content-stream-like text: compresses about 5 to 1.
const std::string& Plain() {
  static const std::string s = [] {
    std::string t;
    uint32_t x = 7;
    while (t.size() < (size_t{8} << 20)) {
      x = x * 1103515245u + 12345u;
      t += std::to_string((x >> 16) % 600) + " " + std::to_string((x >> 8) % 800) + " Td (Text " +
           std::to_string(x % 1000) + ") Tj\n";
    }
    return t;
  }();
  return s;
}

const std::string& Packed() {
  static const std::string s = DeflateString(Plain());
  return s;
}

void BM_InflateString(benchmark::State& State) {
  Packed();  // made before the timing starts
  for (auto _ : State) benchmark::DoNotOptimize(InflateString(Packed()));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Plain().size()));
  State.counters["ratio"] = static_cast<double>(Plain().size()) / static_cast<double>(Packed().size());
}

void BM_ZlibUncompress(benchmark::State& State) {
  Packed();
  std::string out(Plain().size(), '\0');
  for (auto _ : State) {
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(Packed().data()),
               static_cast<uLong>(Packed().size()));
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Plain().size()));
}

void BM_DeflateString(benchmark::State& State) {
  Plain();
  for (auto _ : State) benchmark::DoNotOptimize(DeflateString(Plain()));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Plain().size()));
}

BENCHMARK(BM_InflateString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateString)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
