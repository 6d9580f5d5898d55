/*
 * Unit tests for the platform formatting routines: float to text with a chosen decimal separator,
 * pattern-driven float formatting, strict text-to-float parsing, date/time pattern formatting, the
 * integer conversion error message and wide upper-casing. Each test runs a table of cases through
 * one function and streams the input into the failure message, so a failing row can be identified.
 * The parsing and range tests expect EConvertError, and some also check its message text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/Format.h"

namespace quorvane {
namespace {

using namespace std::string_literals;

TEST(Format, FloatToText) {
  struct Case { double Value; const char* Expected; };
  // Fixed notation covers exponents from -4 through 14, and every other value switches to E form.
  // Values are cut to 15 significant digits before that choice is made, so 999999999999999.9
  // becomes 1E15.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},                       // 15 significant digits hide the binary noise
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {123456789012345.6, "123456789012346"},
      {999999999999999, "999999999999999"},     // the largest exponent in fixed notation
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},              // rounding reaches the next power
      {-2.5e20, "-2.5E20"},
      {1e100, "1E100"},
      {0.0001, "0.0001"},                       // the smallest exponent in fixed notation
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-6, "1.5E-6"},
      {5e-324, "4.94065645841247E-324"},
      {NAN, "NAN"},
      {HUGE_VAL, "INF"},
      {-HUGE_VAL, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.Value, '.'), c.Expected) << c.Expected;
  // The separator argument replaces the point in both fixed and exponent forms.
  EXPECT_EQ(FloatToText(-1.25, ','), "-1,25");
  EXPECT_EQ(FloatToText(1.5e-6, ','), "1,5E-6");
}

TEST(Format, FormatFloatPattern) {
  struct Case { const char* Format; double Value; const char* Expected; };
  // In these patterns, 0 is a required digit and # an optional one. A comma adds grouping, E+ and
  // E- add an exponent, ';' separates the positive, negative and zero sections, and quotes enclose
  // literal text.
  const Case cases[] = {
      {"00", 5, "05"},
      {"00", 123, "123"},
      {"00", 2.5, "03"},                 // halves away from zero
      {"00", 59.4, "59"},
      {"0", 0.5, "1"},
      {"0", -3.4, "-3"},
      {"0", -0.4, "0"},                  // rounded to zero: no sign
      {"0.00", 1.005, "1.01"},           // decided on 15 significant digits
      {"0.00", 1, "1.00"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5.1"},
      {"0.0#", 5.125, "5.13"},
      {"#.00", 0.5, ".50"},
      {"#", 0, ""},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"#,##0", -1000, "-1,000"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0E-0", 0.00015, "1.5E-4"},
      {"0.0E+0", 0, "0.0E+0"},
      {"0;(0)", -5, "(5)"},
      {"0;(0)", 5, "5"},
      {"0.0;-0.0;\"zero\"", 0.01, "zero"},
      {"'x'0\"#\"", 7, "x7#"},
      {"0-0", 123, "12-3"},
      {"", 1.5, "1.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloatPattern(c.Format, c.Value, '.', ','), c.Expected) << c.Format << " " << c.Value;
  // The separators are swapped here, with ',' as the decimal mark and '.' for grouping. 1234.25
  // rounds half away from zero to 1234.3.
  EXPECT_EQ(FormatFloatPattern("#,##0.0", 1234.25, ',', '.'), "1.234,3");
}

TEST(Format, TextToFloat) {
  struct Case { const char* S; double Expected; };
  const Case cases[] = {
      {"1.5", 1.5},   {" -2.5e3 ", -2500}, {".5", 0.5},  {"5.", 5},       {"+1E-2", 0.01},
      {"0", 0},       {"1e-400", 0},       {"007", 7},   {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.S, '.'), c.Expected) << c.S;
  EXPECT_EQ(TextToFloat("1,5", ','), 1.5);

  // Every string in this list must throw. Surrounding blanks are accepted, as with " -2.5e3 ", but
  // a leading tab is not. An exponent that overflows fails, while one that underflows reads as
  // zero.
  const char* bad[] = {"", "abc", "1.2.3", "1e", "-", ".", "1 2", "1e400", "0x10", "1,5", "\t1"};
  for (const char* s : bad) {
    try {
      TextToFloat(s, '.');
      // This line runs only when no exception was thrown. ADD_FAILURE records the failure and lets
      // the loop continue.
      ADD_FAILURE() << "no error for '" << s << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'"s + s + "' is not a valid floating point value");
    }
  }
  // With ',' as the separator, a point is rejected.
  EXPECT_THROW(TextToFloat("1.5", ','), EConvertError);
}

TEST(Format, FormatDateTimePattern) {
  TSystemTime t;
  // February 29, 2024 is a leap day, and the "ddd" case expects it to print as Thursday.
  t.wYear = 2024; t.wMonth = 2; t.wDay = 29; t.wHour = 13; t.wMinute = 5; t.wSecond = 9; t.wMilliseconds = 123;
  const TDateTime dt = EncodeDateTime(t);
  struct Case { const char* Format; const char* Expected; };
  const Case cases[] = {
      {"yyyymmdd", "20240229"},
      {"hhmmss", "130509"},             // "mm" after an hour is the minute
      {"hh:mm", "13:05"},
      {"yy-m-d", "24-2-29"},
      {"mm/dd/yyyy", "02/29/2024"},
      {"h:nn am/pm", "1:05 pm"},
      {"h:nn AM/PM", "1:05 PM"},
      {"h a/p", "1 p"},
      {"dd mmm yyyy", "29 Feb 2024"},
      {"dddd, mmmm d", "Thursday, February 29"},
      {"ddd", "Thu"},
      {"s.zzz", "9.123"},
      {"'hh'hh", "hh13"},
      {"\"mm\"mm", "mm02"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTimePattern(c.Format, dt), c.Expected) << c.Format;

  TSystemTime midnight;
  midnight.wYear = 1899; midnight.wMonth = 12; midnight.wDay = 30; midnight.wMinute = 30;
  // Hour 0 prints as 12 with the 'a' marker on the 12-hour clock.
  EXPECT_EQ(FormatDateTimePattern("h:nn a/p yyyy", EncodeDateTime(midnight)), "12:30 a 1899");

  // NaN, infinities, huge values and values just past the accepted range all throw.
  for (double v : {double(NAN), HUGE_VAL, 1e300, -1e300, 2958466.0, -693594.0})
    EXPECT_THROW(FormatDateTimePattern("yyyy", v), EConvertError) << v;
  // The two accepted ends are 2958465.5, which formats as 9999-12-31, and -693593.0, which formats
  // as 0001-01-01.
  EXPECT_EQ(FormatDateTimePattern("yyyymmdd", 2958465.5), "99991231");
  EXPECT_EQ(FormatDateTimePattern("yyyymmdd", -693593.0), "00010101");
}

TEST(Format, IntegerErrorAndUpperCase) {
  try {
    RaiseInvalidInteger("x");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
  }
  // Non-ASCII letters such as é and α are upper-cased too, and digits stay unchanged.
  EXPECT_EQ(WideUpperCase(u"abc\u00E9\u03B1z1"), u"ABC\u00C9\u0391Z1");
  // A lone high surrogate passes through unchanged while the letters around it are still
  // upper-cased.
  EXPECT_EQ(WideUpperCase(u"a\xD800" u"b"), u"A\xD800" u"B");
}

}  // namespace
}  // namespace quorvane
