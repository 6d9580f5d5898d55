// The input of the throughput benchmarks: 1 MiB of pseudo-random bytes, made
// once and the same in every run.
#pragma once

#include <random>
#include <string>

namespace quorvane::bench {

inline const std::string& RandomMiB() {
  static const std::string data = [] {
    std::string s(size_t(1) << 20, '\0');
    std::mt19937 rng(1);
    for (char& c : s) c = char(rng());
    return s;
  }();
  return data;
}

}  // namespace quorvane::bench
