// The process-wide pseudo-random generator (a 32-bit linear congruential one),
// seeded from the clock at library load, and the system's cryptographic
// random source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

void RandomizeFromClock();
// A value in 0 .. Range - 1 (0 for a Range of 0).
uint32_t RandomBelow(uint32_t Range);
uint32_t& RandomSeed();

// Count bytes from the system's cryptographic random source; false when it
// fails. For secrets such as a new file key: the generator above has 32 bits
// of state drawn from the clock, so its output can be guessed.
bool SystemRandomBytes(void* Buffer, size_t Count);

}  // namespace quorvane
