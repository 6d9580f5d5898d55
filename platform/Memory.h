// Memory services of the platform.
#pragma once

#include <cstddef>

namespace quorvane {

// Buffers at least this large are worth the advice below.
inline constexpr size_t kLargeBufferSize = size_t{4} << 20;

// Tells the system that the untouched buffer [Data, Data + Size) will be
// filled whole soon, so that it may back it with large pages: a file image of
// 100 MB then costs some fifty page faults instead of 25,000. Advice only;
// nothing changes where the system has no such service.
void AdviseLargeBuffer(void* Data, size_t Size);

}  // namespace quorvane
