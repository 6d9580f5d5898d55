/*
 * Unwraps a wide string whose first two units carry a length prefix; any other string is returned
 * as it came.
 */
#include "objects/ExtraUnicode.h"

namespace quorvane {

WideString UnwrapWideString(const WideString& S) {
  if (S.size() < 2 || (S[0] >> 8) != 0xE7 || (S[1] >> 8) != 0xF8) return S;
  const size_t Length = static_cast<size_t>((S[1] & 0xFF) << 8 | (S[0] & 0xFF));
  // For example, units E703 F800 followed by two units give L = 3, which is cut to the 2 units
  // present.
  return S.substr(2, Length < S.size() - 2 ? Length : S.size() - 2);
}

}  // namespace quorvane
