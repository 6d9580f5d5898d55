// The installed font families, as the platform's font-family enumeration gives
// them. On Windows that is GDI's enumeration on the screen's device context; on
// other systems fontconfig, loaded when first needed, so that the library runs
// (and finds no fonts) where fontconfig is not installed.
#pragma once

#include <functional>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// Windows character-set numbers (the lfCharSet values of a font description)
// that the enumeration understands on every platform.
constexpr Integer kAnsiCharset = 0;
constexpr Integer kDefaultCharset = 1;  // every character set
constexpr Integer kSymbolCharset = 2;

// Most UTF-16 units of one face name: the face-name field of the platform's
// font description holds 32 with its terminator. Longer names (fontconfig has
// no such field) are cut to it, so that every platform reports the same form.
constexpr size_t kFaceNameMaxLength = 31;

// Calls Callback with the family name of each font of character set Charset,
// in the platform's order (a family may come several times, one after the
// other), converted to the ANSI code page. Families that the platform cannot
// list (no fontconfig, an unknown character set) are simply not reported.
void EnumerateFontFamilies(Integer Charset, const std::function<void(std::string_view FaceName)>& Callback);

}  // namespace quorvane
