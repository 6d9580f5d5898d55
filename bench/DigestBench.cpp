// Throughput of the digests over 1 MiB buffers (bytes_per_second in the output).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RandomBuffer.h"
#include "objects/ZerazoPDFLibraryDigest.h"

using namespace quorvane;

namespace {

// All benchmarks here hash this same buffer, so their figures compare the digests on identical
// bytes.
const std::string& Buffer() { return bench::RandomMiB(); }

// Views the buffer as unsigned bytes without copying, for the SHA functions that take a span; MD5
// takes the string itself.
std::span<const uint8_t> Bytes() {
  return {reinterpret_cast<const uint8_t*>(Buffer().data()), Buffer().size()};
}

void BM_SHA256(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CalculateSHA256(Bytes()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_SHA384(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CalculateSHA384(Bytes()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_SHA512(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CalculateSHA512(Bytes()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_MD5(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CalculateMD5(Buffer()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

// The key derivation of the security handler hashes many short inputs.
void BM_MD5Short(benchmark::State& state) {
  // Only the first 32 bytes are hashed and 32 bytes are counted per call, so per-call cost
  // dominates the figure.
  const std::string_view m(Buffer().data(), 32);
  for (auto _ : state) benchmark::DoNotOptimize(CalculateMD5(m));
  state.SetBytesProcessed(int64_t(state.iterations()) * 32);
}

void BM_SHA256Short(benchmark::State& state) {
  // The same first 32 bytes as the MD5 case, so the two short benchmarks compare directly.
  const auto m = Bytes().first(32);
  for (auto _ : state) benchmark::DoNotOptimize(CalculateSHA256(m));
  state.SetBytesProcessed(int64_t(state.iterations()) * 32);
}

}  // namespace

BENCHMARK(BM_SHA256);
BENCHMARK(BM_SHA384);
BENCHMARK(BM_SHA512);
BENCHMARK(BM_MD5);
BENCHMARK(BM_MD5Short);
BENCHMARK(BM_SHA256Short);

BENCHMARK_MAIN();
