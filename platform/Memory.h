// Memory services of the platform.
#pragma once

#include <cstddef>

#include "platform/Base.h"

namespace quorvane {

// Buffers at least this large are worth the advice below.
inline constexpr size_t kLargeBufferSize = size_t{4} << 20;

// Tells the system that the untouched buffer [Data, Data + Size) will be
// filled whole soon, so that it may back it with large pages: a file image of
// 100 MB then costs some fifty page faults instead of 25,000. Advice only;
// nothing changes where the system has no such service.
void AdviseLargeBuffer(void* Data, size_t Size);

// Gives S room for Capacity bytes, keeping its text. A new block of
// kLargeBufferSize or more gets the advice above before it is touched:
// decoders grow their output this way.
void ReserveLargeString(AnsiString& S, size_t Capacity);
// ReserveLargeString, then S resized to Size bytes, the new ones NUL.
void GrowLargeString(AnsiString& S, size_t Size);
// Gives back the room S holds beyond a quarter more than its length, moving
// a large text into an advised block of its own.
void FitLargeString(AnsiString& S);

}  // namespace quorvane
