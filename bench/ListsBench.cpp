// Sorting the object index's ten-digit position keys in the string list, and
// the set of object numbers met by the cross-reference import.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "objects/ExtraLists.h"

namespace quorvane {
namespace {

// Keys of N objects: mostly ascending offsets, as a file written in order
// gives them, or shuffled, as an incremental update or object streams give them.
std::vector<std::string> Keys(int N, bool Shuffled) {
  std::vector<std::string> keys;
  uint32_t x = 12345;
  for (int i = 0; i < N; ++i) {
    x = x * 1664525u + 1013904223u;
    const uint32_t offset = Shuffled ? x % 400000000u : static_cast<uint32_t>(i) * 731u + (x % 500u);
    char key[16];
    std::snprintf(key, sizeof key, "%010u", offset);
    keys.emplace_back(key);
  }
  return keys;
}

// Times Sort alone: the list is filled and freed outside the timing.
void SortKeys(benchmark::State& State, const std::vector<std::string>& Keys) {
  for (auto _ : State) {
    State.PauseTiming();
    auto list = std::make_unique<TRividADAStringList>();
    for (size_t i = 0; i < Keys.size(); ++i) list->AddObject(Keys[i], reinterpret_cast<TObject*>(i));
    State.ResumeTiming();
    list->Sort();
    benchmark::DoNotOptimize(list->Get(0));
    State.PauseTiming();
    list.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Keys.size()));
}

void BM_SortTenDigitKeysShuffled(benchmark::State& State) {
  SortKeys(State, Keys(static_cast<int>(State.range(0)), true));
}

void BM_SortTenDigitKeysInOrder(benchmark::State& State) {
  SortKeys(State, Keys(static_cast<int>(State.range(0)), false));
}

// The same keys with one non-digit key, which takes every comparison through
// the locale collation.
void BM_SortKeysThroughCollation(benchmark::State& State) {
  auto keys = Keys(static_cast<int>(State.range(0)), true);
  keys.back() = "trailer";
  SortKeys(State, keys);
}

void BM_AddUnique(benchmark::State& State) {
  for (auto _ : State) {
    TQPLSortedUniqueIntegerList set;
    for (Integer i = 0; i < State.range(0); ++i) benchmark::DoNotOptimize(set.AddUnique(i));
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}

BENCHMARK(BM_SortTenDigitKeysShuffled)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTenDigitKeysInOrder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortKeysThroughCollation)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddUnique)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
