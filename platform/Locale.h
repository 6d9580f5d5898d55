// Locale services of the platform: string collation, the ANSI code page and the
// process-wide number format settings.
#pragma once

#include "platform/Base.h"

namespace quorvane {

// Collates two byte strings (read in the ANSI code page) by the user's locale,
// like CompareStringA: 1 less, 2 equal, 3 greater, 0 when the call fails.
int CompareStringLocale(std::string_view S1, std::string_view S2, bool IgnoreCase);

// The system's ANSI code page (Windows-1252 where the platform has none):
// characters it cannot represent become its default character "?".
AnsiString WideToAnsi(std::u16string_view S);
WideString AnsiToWide(std::string_view S);

// The process-wide format settings read by the number and date formatting.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
TFormatSettings& FormatSettings();

}  // namespace quorvane
