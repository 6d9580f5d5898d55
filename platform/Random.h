// The process-wide pseudo-random generator (a 32-bit linear congruential one),
// seeded from the clock at library load.
#pragma once

#include <cstdint>

namespace quorvane {

void RandomizeFromClock();
// A value in 0 .. Range - 1 (0 for a Range of 0).
uint32_t RandomBelow(uint32_t Range);
uint32_t& RandomSeed();

}  // namespace quorvane
