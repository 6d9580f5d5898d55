// A hook into the exports for the library's tests, built only into the test
// variant of the library (QuorvaneProbe). It runs in every call that gets past
// the path checks, after the attributes are set and the engine is made, and
// can hold the call there, make it raise, or give it a value in place of the
// load, so that tests can watch the attributes during a call, order calls that
// overlap, and see values travel without a real load.
#pragma once

#include "library/Quorvane.h"

enum {
  kProbeGoOn = 0,              // load as usual
  kProbeRaiseOutOfMemory = 1,  // raise std::bad_alloc
  kProbeRaiseError = 2,        // raise the engine's Exception
  kProbeValue = 3,             // *Value is the value read (copied at once)
};

typedef int (*QuorvaneProbeHook)(void* Context, const QuorvaneChar* CheckPath, const QuorvaneChar** Value);

extern "C" QUORVANE_API void QuorvaneSetProbe(QuorvaneProbeHook Hook, void* Context);

// Runs the installed hook; kProbeGoOn when there is none.
int RunQuorvaneProbe(const QuorvaneChar* CheckPath, const QuorvaneChar** Value);
