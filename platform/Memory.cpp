/*
 * Passes large-page advice to madvise for the whole pages inside a large buffer; builds without
 * MADV_HUGEPAGE do nothing.
 */
#include "platform/Memory.h"

#include <cstdint>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quorvane {

void AdviseLargeBuffer(void* Data, size_t Size) {
#if defined(MADV_HUGEPAGE)
  if (Size < kLargeBufferSize) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Begin rounds up and end rounds down, so only pages that lie wholly inside the buffer are
  // advised: with 4096-byte pages, an address of 0x1010 starts at 0x2000.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(Data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Size;
#endif
}

}  // namespace quorvane
