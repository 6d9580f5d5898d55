// Unwrapping of length-prefixed wide strings (part of the ZerazoPDFLibraryExtra
// string helpers).
#pragma once

#include "platform/Base.h"

namespace quorvane {

// When the first two units have the high bytes E7 and F8, their low bytes give
// a length L (second's low byte * 256 + first's); the result is the L units that
// follow them, L cut to what is there. Any other S is returned unchanged.
WideString UnwrapWideString(const WideString& S);

}  // namespace quorvane
