// Number and date formatting of the platform: the general floating-point text,
// pattern formatting of numbers and dates, text to floating point, the
// conversion error messages and locale upper-casing of UTF-16 text.
//
// The forms without explicit separators read the process-wide settings of
// platform/Locale.h (FormatSettings) and the locale's thousands separator.
#pragma once

#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// The locale's thousands separator: a single byte, "," where the locale has
// none or only a multi-byte one ("." when "," is the decimal separator).
char ThousandSeparator();

// The general format with 15 significant digits: fixed notation while the
// decimal exponent of the rounded value lies in -5 < e < 15 (0.0001, 1E-5,
// 123456789012345, 1E15), scientific notation outside it ("1.5E-6",
// "-2.5E20": no "+" and no leading zeros in the exponent); trailing zeros
// dropped, "0" for both zeros, "NAN", "INF" and "-INF" for the special values.
AnsiString FloatToText(double Value, char DecimalSeparator);
AnsiString FloatToText(double Value);

// Pattern formatting of a number. Up to three sections separated by ";"
// (positive; negative; zero). In a section: "0" a digit that is always written,
// "#" a digit written only when significant, the first "." the decimal point,
// "," anywhere thousands grouping, "E+", "E-", "e+", "e-" followed by "0"s
// scientific notation, text in '...' or "..." written as it stands, any other
// byte written as it stands. The value is taken at 15 significant digits and
// rounded half away from zero. An empty pattern gives FloatToText.
AnsiString FormatFloatPattern(std::string_view Format, double Value, char DecimalSeparator,
                              char ThousandsSeparator);
AnsiString FormatFloatPattern(std::string_view Format, double Value);

// Text to floating point: blanks around, an optional sign, digits with at most
// one decimal separator (at least one digit), an optional exponent "E" or "e"
// with sign and digits. Raises EConvertError "'<S>' is not a valid floating
// point value" for anything else and for a value beyond the double range.
double TextToFloat(std::string_view S, char DecimalSeparator);
double TextToFloat(std::string_view S);

// Date-time pattern formatting: y/yy (two-digit year), yyy/yyyy (four
// digits), m/mm (month, or minute right after an hour), mmm/mmmm (English month
// names), d/dd, ddd/dddd (English day names), h/hh, n/nn, s/ss, z/zzz,
// am/pm and a/p (12-hour clock), '/' and ':' as they stand, quoted text
// literally. Raises EConvertError for a value that is not a finite date
// between the years 1 and 9999.
AnsiString FormatDateTimePattern(std::string_view Format, TDateTime Value);

// The conversion error of an integer text: "'<S>' is not a valid integer value".
[[noreturn]] void RaiseInvalidInteger(std::string_view S);

// Upper-cases UTF-16 text unit by unit with the user locale's case mapping
// (surrogates unchanged, so the length is kept).
WideString WideUpperCase(std::u16string_view S);

}  // namespace quorvane
