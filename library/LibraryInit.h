// Start and stop of the library. Loading it runs the start-up work of the units
// once, in the order in which they build on each other; unloading releases what
// the library holds. The entry points (DllMain on Windows, ELF constructor and
// destructor elsewhere) call these two and nothing else.
#pragma once

namespace quorvane {

void StartLibrary() noexcept;
void StopLibrary() noexcept;

}  // namespace quorvane
