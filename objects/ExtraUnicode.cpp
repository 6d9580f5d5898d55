#include "objects/ExtraUnicode.h"

namespace quorvane {

WideString UnwrapWideString(const WideString& S) { return S; }

}  // namespace quorvane
