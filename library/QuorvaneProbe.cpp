/*
 * Keeps one process-wide test hook and its context behind a mutex, so QuorvaneSetProbe always
 * replaces the pair together and RunQuorvaneProbe reads a matching pair.
 */
#include "library/QuorvaneProbe.h"

#include <mutex>

namespace {

std::mutex GProbeLock;
QuorvaneProbeHook GHook = nullptr;
void* GContext = nullptr;

}  // namespace

extern "C" QUORVANE_API void QuorvaneSetProbe(QuorvaneProbeHook Hook, void* Context) {
  std::lock_guard<std::mutex> Lock(GProbeLock);
  GHook = Hook;
  GContext = Context;
}

int RunQuorvaneProbe(const QuorvaneChar* CheckPath, const QuorvaneChar** Value) {
  QuorvaneProbeHook Hook;
  void* Context;
  {
    std::lock_guard<std::mutex> Lock(GProbeLock);
    Hook = GHook;
    Context = GContext;
  }
  // The hook runs after the lock is released.
  return Hook ? Hook(Context, CheckPath, Value) : kProbeGoOn;
}
