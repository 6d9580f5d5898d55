/*
 * Keeps one shared seed for a 32-bit linear congruential generator, which RandomizeFromClock sets
 * from the clock in milliseconds. SystemRandomBytes fills buffers from BCryptGenRandom on Windows
 * or from getrandom elsewhere, looping until every byte is written.
 */
#include "platform/Random.h"

#include "platform/Clock.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

namespace quorvane {

uint32_t& RandomSeed() {
  static uint32_t seed = 0;
  return seed;
}

void RandomizeFromClock() { RandomSeed() = static_cast<uint32_t>(UnixMsNow()); }

uint32_t RandomBelow(uint32_t Range) {
  uint32_t& seed = RandomSeed();
  seed = seed * 134775813u + 1u;
  // The updated seed is multiplied by Range and only the high 32 bits are kept, scaling it into
  // 0..Range-1 without a modulo: a seed of 0x80000000 with a Range of 10 gives 5.
  return static_cast<uint32_t>((static_cast<uint64_t>(seed) * Range) >> 32);
}

bool SystemRandomBytes(void* Buffer, size_t Count) {
  auto* out = static_cast<unsigned char*>(Buffer);
#ifdef _WIN32
  while (Count > 0) {
    // BCryptGenRandom takes a ULONG count, so larger requests are filled in chunks of 0x10000000
    // bytes.
    const ULONG n = Count > 0x10000000 ? 0x10000000 : static_cast<ULONG>(Count);
    if (BCryptGenRandom(nullptr, out, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) return false;
    out += n;
    Count -= n;
  }
#else
  while (Count > 0) {
    const ssize_t n = getrandom(out, Count, 0);
    // A call interrupted before returning any bytes is retried; any other error, or a return of
    // zero bytes, fails the whole request.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    Count -= static_cast<size_t>(n);
  }
#endif
  return true;
}

}  // namespace quorvane
