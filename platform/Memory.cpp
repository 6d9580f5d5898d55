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
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(Data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Size;
#endif
}

namespace {

// A copy of the first Keep bytes of S in a new block of Capacity bytes.
AnsiString MoveToAdvisedBlock(const AnsiString& S, size_t Keep, size_t Capacity) {
  AnsiString block;
  block.reserve(Capacity);
  AdviseLargeBuffer(block.data(), Capacity);
  block.append(S, 0, Keep);
  return block;
}

}  // namespace

void ReserveLargeString(AnsiString& S, size_t Capacity) {
  if (Capacity <= S.capacity()) return;
  if (Capacity < kLargeBufferSize) {
    S.reserve(Capacity);
    return;
  }
  AnsiString block = MoveToAdvisedBlock(S, S.size(), Capacity);
  S.swap(block);
}

void GrowLargeString(AnsiString& S, size_t Size) {
  ReserveLargeString(S, Size);
  S.resize(Size);
}

void FitLargeString(AnsiString& S) {
  const size_t n = S.size();
  if (S.capacity() - n <= n / 4) return;
  if (n < kLargeBufferSize) {
    S.shrink_to_fit();
    return;
  }
  AnsiString block = MoveToAdvisedBlock(S, n, n);
  S.swap(block);
}

}  // namespace quorvane
