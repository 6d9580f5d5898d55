#include "library/LibraryInit.h"

#include "library/ResultTexts.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryFontConst.h"
#include "platform/Random.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace quorvane {

// The units fill their tables on first use as well, so that programs linking
// them without this library work; here the order is fixed and the work is done
// before the first call.
void StartLibrary() noexcept {
  // Text strings: the PDFDocEncoding-to-Unicode table (built once).
  PDFDocToUnicode();

  // The font constants: the ZapfDingbats half of the encoding tables and the
  // glyph-name lists, one inflated from resource 15902. A failure here cannot
  // stop the load of a shared object; the first use tries again and raises.
  try {
    FontConstInitialize();
  } catch (...) {
  }

  // The process-wide pseudo-random generator, seeded from the clock.
  RandomizeFromClock();

  // The exports' per-thread value texts.
  StartResultTexts();
}

void StopLibrary() noexcept {
  StopResultTexts();

  try {
    FontConstFinalize();
  } catch (...) {
  }
}

}  // namespace quorvane

#ifdef _WIN32

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, LPVOID Reserved) {
  switch (Reason) {
    case DLL_PROCESS_ATTACH:
      quorvane::StartLibrary();
      break;
    case DLL_THREAD_DETACH:
      quorvane::EndThreadResultText();
      break;
    case DLL_PROCESS_DETACH:
      // At process end (Reserved set) the other threads are gone already and
      // may have held a lock: the system takes the memory back.
      if (!Reserved) quorvane::StopLibrary();
      break;
    default:
      break;
  }
  return TRUE;
}

#else

namespace {

__attribute__((constructor)) void LoadQuorvane() { quorvane::StartLibrary(); }
__attribute__((destructor)) void UnloadQuorvane() { quorvane::StopLibrary(); }

}  // namespace

#endif
