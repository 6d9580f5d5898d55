#include "platform/Random.h"

#include "platform/Clock.h"

namespace quorvane {

uint32_t& RandomSeed() {
  static uint32_t seed = 0;
  return seed;
}

void RandomizeFromClock() { RandomSeed() = static_cast<uint32_t>(UnixMsNow()); }

uint32_t RandomBelow(uint32_t Range) {
  uint32_t& seed = RandomSeed();
  seed = seed * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(seed) * Range) >> 32);
}

}  // namespace quorvane
