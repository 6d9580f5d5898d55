/*
 * Checks the byte-string, UTF-16, number-parsing, number-formatting, encoding, date and
 * constant-table helpers from objects/ExtraStrings.h with GoogleTest. Most tests are table-driven:
 * an array of small Case structs is looped through EXPECT_EQ, and the streamed inputs name the
 * failing row. ReplaceByLoop is a plain reference model, and one test compares ReplaceString
 * against it over every short text on a two-letter alphabet. The tests share no state. The date
 * tests read the live clock, and the last test reads the seed exposed by platform/Random.h.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <regex>
#include <string>

#include "objects/ExtraStrings.h"
#include "platform/Random.h"

namespace quorvane {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------
// Byte strings

TEST(ExtraStrings, FindAndCopy) {
  // Positions are 1-based and 0 means not found. The pattern comes first and the text second, and
  // an empty pattern gives 0 here.
  EXPECT_EQ(FindSubString("", "abc"), 0);
  EXPECT_EQ(FindSubString("abc", "abc"), 1);
  EXPECT_EQ(FindSubString("c", "abc"), 3);
  EXPECT_EQ(FindSubString("cd", "abc"), 0);
  // Only the first match counts. In "1 0 obj" the 'o' is the fifth byte.
  EXPECT_EQ(FindSubString("obj", "1 0 obj 2 0 obj"), 5);
  // The s suffix keeps the embedded NUL, so lengths come from std::string and not from the C
  // terminator. That puts the "\0b" match at byte 2.
  EXPECT_EQ(FindSubString("\0b"s, "a\0b"s), 2);

  // Index is 1-based. Zero or negative indexes start at the first byte. A count past the end is
  // cut at the end. A start past the end or a negative count gives an empty result. INT_MAX as a
  // count still yields "bc", so Index plus Count does not wrap.
  struct Case { const char* S; Integer Index, Count; const char* Expected; };
  const Case cases[] = {
      {"abcdef", 0, 2, "ab"},  {"abcdef", -5, 2, "ab"}, {"abcdef", 1, 0, ""},   {"abc", 3, 10, "c"},
      {"abc", 4, 1, ""},       {"abc", 2, -1, ""},      {"abc", 2, INT_MAX, "bc"}, {"abc", INT_MAX, 1, ""},
      {"", 1, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopySubString(c.S, c.Index, c.Count), c.Expected) << c.S << " " << c.Index << " " << c.Count;
    // The view form must give the same bytes as the copying form for every row.
    EXPECT_EQ(SubStringView(c.S, c.Index, c.Count), c.Expected);
  }
}

TEST(ExtraStrings, TrimCaseAndAffixes) {
  EXPECT_EQ(TrimString("\x01\t\n \x20"s), "");
  // The leading NUL is trimmed like any other byte from 0 to 32, which the s literal makes
  // visible.
  EXPECT_EQ(TrimString("\0 a b \r\n"s), "a b");
  EXPECT_EQ(TrimString("\x80x\xA0"), "\x80x\xA0");  // only bytes 0 to 32 are blanks
  // Only ASCII letters change case; the high byte and '{' pass through.
  EXPECT_EQ(UpperCaseString("aZ9\xE9{"), "AZ9\xE9{");
  EXPECT_EQ(LowerCaseString("Az9\xC9@"), "az9\xC9@");

  // An empty affix matches at both ends. An affix longer than the text matches at neither. The
  // comparison is case-sensitive.
  struct Case { const char* S; const char* Affix; bool Starts, Ends; };
  const Case cases[] = {
      {"%PDF-1.4", "%PDF-", true, false}, {"abc", "", true, true},  {"ab", "abc", false, false},
      {"abcab", "ab", true, true},         {"abc", "ABC", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringStartsWith(c.S, c.Affix), c.Starts) << c.S << " " << c.Affix;
    EXPECT_EQ(StringEndsWith(c.S, c.Affix), c.Ends) << c.S << " " << c.Affix;
  }
}

TEST(ExtraStrings, ReplaceString) {
  // The first row traced: "    " with "  " to " " replaces at 0, giving three spaces. The next
  // search starts at byte 1 and finds "  " there, giving two spaces. A search from byte 2 then
  // fails.
  struct Case { const char* S; const char* Old; const char* New; const char* Expected; };
  const Case cases[] = {
      {"    ", "  ", " ", "  "},      // the search resumes one byte after the insertion
      {"aab", "a", "", "ab"},
      {"abc", "", "x", "abc"},        // an empty pattern changes nothing
      {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
      {"xyz", "q", "r", "xyz"},
      {"abab", "ab", "cd", "cdcd"},
      {"abb", "ab", "xa", "xxa"},     // a match may start inside the inserted text
      {"a", "a", "ba", "ba"},         // a match wholly inside it is left: no endless growth
      {"aaa", "a", "aa", "aaaaaa"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceString(c.S, c.Old, c.New), c.Expected) << c.S << " / " << c.Old << " / " << c.New;
}

// The replacement as a literal loop: delete, insert, search again one byte
// after the insertion point.
std::string ReplaceByLoop(std::string S, const std::string& Old, const std::string& New) {
  // This model replaces in place and searches again from p + 1, so a match may overlap the
  // inserted text from its second byte on.
  size_t p = S.find(Old);
  while (p != std::string::npos) {
    S.replace(p, Old.size(), New);
    // With an empty New, p + 1 skips the byte that slid into position p. That is why "aab" minus
    // "a" leaves "ab".
    p = S.find(Old, p + 1);
  }
  return S;
}

TEST(ExtraStrings, ReplaceStringAgreesWithTheLiteralLoop) {
  // Every text of up to 7 bytes over "ab", for patterns whose new text does not
  // hold the old one beyond its first byte.
  const char* olds[] = {"a", "ab", "ba", "aa", "aba", "bb"};
  const char* news[] = {"", "b", "x", "ab", "ba", "bab", "xa", "aab"};
  // Each pattern is copied into a std::string so that find and replace work on real lengths.
  for (const std::string o : olds)
    for (const std::string n : news) {
      // Pairs whose new text contains the old text at offset 1 or later are skipped. The loop
      // would find that copy after every insertion and never stop, for example "a" to "ba".
      if (n.find(o, 1) != std::string::npos) continue;
      for (int len = 0; len <= 7; ++len)
        for (int bits = 0; bits < (1 << len); ++bits) {
          std::string s;
          for (int k = 0; k < len; ++k) s.push_back(bits >> k & 1 ? 'b' : 'a');
          // ASSERT stops at the first disagreement rather than reporting hundreds of rows.
          ASSERT_EQ(ReplaceString(s, o, n), ReplaceByLoop(s, o, n)) << s << " / " << o << " / " << n;
        }
    }
}

TEST(ExtraStrings, Tokens) {
  // N is 1-based, and 0 or a number past the last token gives empty. A separator in the first byte
  // stays in the first token, so ",a,b" yields ",a" then "b". A NUL byte ends the scan, so nothing
  // after it is found.
  struct Case { std::string S; Byte N; const char* Expected; };
  const Case cases[] = {
      {"a,b,c", 1, "a"}, {"a,b,c", 3, "c"},   {"a,b,c", 4, ""},    {",a,b", 1, ",a"}, {",a,b", 2, "b"},
      {"a,,b", 2, ""},   {"a,,b", 3, "b"},    {"a,b,", 3, ""},     {",", 1, ","},     {"", 1, ""},
      {"abc", 1, "abc"}, {"a,b\0,c"s, 2, "b"}, {"a,b\0,c"s, 3, ""}, {"a,b", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetToken(c.S, ',', c.N), c.Expected) << c.S << " " << int(c.N);
    // The wide text is built by widening each byte to one code unit, so the same rows must hold
    // for GetWideToken.
    const WideString w(c.S.begin(), c.S.end());
    const std::string e = c.Expected;
    EXPECT_EQ(GetWideToken(w, u',', c.N), WideString(e.begin(), e.end()));
  }
  // An empty text counts as one token.
  EXPECT_EQ(CountTokens("", ','), 1);
  EXPECT_EQ(CountTokens(",a,b", ','), 3);  // one more than GetToken finds
  EXPECT_EQ(CountWideTokens(u"a;b;c", u';'), 3);
}

// ---------------------------------------------------------------------------
// UTF-16 text

TEST(ExtraStrings, WideHelpers) {
  // Only U+0020 is trimmed. The trailing tab and the no-break spaces in the next row stay.
  EXPECT_EQ(TrimWideSpaces(u"  a b\t "), u"a b\t");
  EXPECT_EQ(TrimWideSpaces(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");
  EXPECT_EQ(TrimWideSpaces(u"   "), u"");
  // Unlike FindSubString, an empty pattern here gives the text length plus one: 3 + 1 = 4.
  EXPECT_EQ(FindWideSubString(u"", u"abc"), 4);
  EXPECT_EQ(FindWideSubString(u"bc", u"abc"), 2);
  EXPECT_EQ(FindWideSubString(u"x", u"abc"), 0);

  struct Case { Integer Index; const char16_t* Expected; };
  // Index is 1-based. 0 inserts at the front, and any index past the end, 4 or 99, appends.
  const Case inserts[] = {{1, u"XYabc"}, {2, u"aXYbc"}, {4, u"abcXY"}, {99, u"abcXY"}, {0, u"XYabc"}};
  for (const auto& c : inserts) {
    WideString s = u"abc";
    InsertWideString(u"XY", s, c.Index);
    EXPECT_EQ(s, c.Expected) << c.Index;
  }
}

TEST(ExtraStrings, WideStringReplace) {
  struct Case { const char16_t* S; const char16_t* Old; const char16_t* New; Byte Flags; const char16_t* Expected; };
  // Without wrReplaceAll only the first match is replaced. Without wrIgnoreCase the search is
  // case-sensitive. So the plain row changes the lowercase x at 4, while the ignore-case row
  // changes the X at 2. The accented row shows that ignore-case also folds letters outside ASCII.
  const Case cases[] = {
      {u"aXbxc", u"x", u"-", 0, u"aXb-c"},
      {u"aXbxc", u"x", u"-", wrIgnoreCase, u"a-bxc"},
      {u"aXbxc", u"x", u"-", wrReplaceAll, u"aXb-c"},
      {u"aXbxc", u"x", u"-", wrReplaceAll | wrIgnoreCase, u"a-b-c"},
      {u"caf\u00E9 CAF\u00C9", u"caf\u00C9", u"tea", wrReplaceAll | wrIgnoreCase, u"tea tea"},
      {u"aaa", u"a", u"aa", wrReplaceAll, u"aaaaaa"},  // inserted text is not searched again
      {u"abc", u"", u"x", wrReplaceAll, u"abc"},
      {u"abc", u"z", u"x", wrReplaceAll, u"abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WideStringReplace(c.S, c.Old, c.New, c.Flags), c.Expected) << int(c.Flags);
}

// ---------------------------------------------------------------------------
// Numbers from text

TEST(ExtraStrings, ParseIntDef) {
  // D is a default that no valid row produces, so any row that falls back shows as -99.
  constexpr Integer D = -99;
  struct Case { const char* S; Integer Expected; };
  // Leading spaces are allowed, but trailing spaces, tabs and inner spaces are not. Hex is
  // accepted after $, x, X, 0x or 0X, with an optional sign before the prefix. Eight hex digits
  // wrap to a negative 32-bit value, so $FFFFFFFF is -1. Leading zeros do not count toward
  // overflow, so $000000001 is 1. Any decimal or hex value beyond 32 bits gives D.
  const Case cases[] = {
      {"42", 42},          {"   42", 42},          {"42 ", D},           {"", D},
      {"4.0", D},          {"$1F", 31},            {"x1f", 31},          {"X1F", 31},
      {"0x1F", 31},        {"0X1f", 31},           {"2147483647", INT_MAX}, {"2147483648", D},
      {"-2147483648", INT_MIN}, {"-2147483649", D}, {"+7", 7},            {"-", D},
      {"+", D},            {"$", D},               {"0x", D},            {"0", 0},
      {"007", 7},          {"$FFFFFFFF", -1},      {"$100000000", D},    {"$000000001", 1},
      {"-$1", -1},         {"-$80000000", INT_MIN}, {"+$7FFFFFFF", INT_MAX}, {" -5", -5},
      {"- 5", D},          {"--5", D},             {"+-5", D},           {"1a", D},
      {"\t5", D},          {"$-5", D},             {"0x$5", D},          {"$G", D},
      {"99999999999999999999", D},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntDef(c.S, D), c.Expected) << "'" << c.S << "'";
}

TEST(ExtraStrings, ParseInt64Def) {
  // The 64-bit form keeps the same prefixes and signs. Sixteen hex digits wrap to -1, and a
  // seventeenth significant digit overflows to D.
  constexpr Int64 D = -99;
  struct Case { const char* S; Int64 Expected; };
  const Case cases[] = {
      {"9223372036854775807", INT64_MAX},  {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", D},          {"-9223372036854775809", D},
      {"2147483648", 2147483648LL},        {"$FFFFFFFF", 4294967295LL},
      {"$FFFFFFFFFFFFFFFF", -1},           {"$10000000000000000", D},
      {"-$8000000000000000", INT64_MIN},   {"  0x7fffffffffffffff", INT64_MAX},
      {"12 ", D},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt64Def(c.S, D), c.Expected) << "'" << c.S << "'";
}

TEST(ExtraStrings, StringToIntRaisesOnBadText) {
  // A sign before the $ prefix applies to the hex value: -$10 is -16.
  EXPECT_EQ(StringToInt(" -$10"), -16);
  for (const char* bad : {"x", "", "1 ", "2147483648"}) {
    try {
      // StringToInt must throw for each bad text. Reaching the next line is a failure.
      StringToInt(bad);
      ADD_FAILURE() << "no error for '" << bad << "'";
    } catch (const EConvertError& e) {
      // The message quotes the input exactly as given, including the empty text.
      EXPECT_EQ(e.Message(), "'"s + bad + "' is not a valid integer value");
    }
  }
}

TEST(ExtraStrings, ScanDecimal) {
  // Next is the 1-based position of the first byte not consumed. In " -12.50x" the space and sign
  // are read, digits run to byte 7, and 'x' at byte 8 is returned. An empty text returns 1. '+' is
  // not accepted, nothing is consumed, and 1 is returned. 'e' or 'E' ends the number.
  struct Case { const char* S; double Value; Integer Next; };
  const Case cases[] = {
      {" -12.50x", -12.5, 8}, {".5", 0.5, 3},  {"5.", 5, 3},     {"-", 0, 2},     {"", 0, 1},
      {"--3", -3, 4},         {"+3", 0, 1},    {"3e2", 3, 2},    {"1E5", 1, 2},   {"  ", 0, 3},
      {"- 5", 0, 2},          {"12", 12, 3},   {"0.125", 0.125, 6}, {"1.2.3", 1.2, 4}, {"-.25]", -0.25, 5},
  };
  for (const auto& c : cases) {
    // v starts at 99 so the rows show that ScanDecimal writes 0 even when it reads no digits.
    double v = 99;
    EXPECT_EQ(ScanDecimal(c.S, v), c.Next) << c.S;
    EXPECT_EQ(v, c.Value) << c.S;
    // StringToDecimal must agree with the scanned value on every row.
    EXPECT_EQ(StringToDecimal(c.S), c.Value) << c.S;
  }
}

TEST(ExtraStrings, ScanDecimalLongDigitRuns) {
  // A fraction longer than any double holds stays finite (never NaN).
  const std::string longFraction = "0." + std::string(400, '1');
  double v = 0;
  // 2 bytes of "0." plus 400 digits are consumed, so the next position is 403.
  EXPECT_EQ(ScanDecimal(longFraction, v), 403);
  // 0.111... with 400 ones is 1/9 within double rounding.
  EXPECT_NEAR(v, 1.0 / 9, 1e-15);
  EXPECT_EQ(StringToDecimal("5." + std::string(500, '0')), 5.0);
  // An integer part beyond the double range is infinity, as the digits say.
  EXPECT_EQ(StringToDecimal("1" + std::string(400, '0')), HUGE_VAL);
  EXPECT_EQ(StringToDecimal("-1" + std::string(400, '0') + ".5"), -HUGE_VAL);
}

TEST(ExtraStrings, ParseExponentNumber) {
  struct Case { const char* S; double Expected; };
  // Expected values are compared exactly, so each single-precision product is written as its
  // double value.
  const Case cases[] = {
      {"5", 0},                        // no "E"
      {"5e2", 0},                      // only the upper-case letter counts
      {"5E0", 5},
      {"1.5E-3", 0.001500000071246177},  // 10^-3 in single precision
      {"2E-1", 0.20000000298023224},
      {"-2.5E2", -250},
      {"1E10", 1e10},
      {"1E11", 99999997952.0},         // 10^11 is not exact in single precision
      {"1E+", 1},                      // not an integer: exponent 0
      {"1E2.5", 1},
      {"0E99", 0},                     // zero stays zero, never 0 x infinity
      {"1E39", HUGE_VAL},
      {"1E-50", 0},
      {"3E4294967298", 300},           // the low 32 bits of the exponent: 2
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExponentNumber(c.S), c.Expected) << c.S;
}

TEST(ExtraStrings, IsNumericString) {
  struct Case { const char* S; bool Expected; };
  // Per these rows, the text is blank-trimmed and then may hold only digits, one '.', and '-'
  // signs before any digit. Empty text, "-" or "." alone passes. "+1", a minus after a digit, a
  // second '.', a letter or an inner blank fails.
  const Case cases[] = {
      {"", true},   {"-", true},     {".", true},    {"--5", true},  {"1.5", true},  {" 12 ", true},
      {"-1.5", true}, {"\x01" "5\r\n", true}, {"1-2", false}, {"1.2.3", false}, {"1a", false}, {"+1", false},
      {"1.-", false}, {"1 2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumericString(c.S), c.Expected) << "'" << c.S << "'";
}

TEST(ExtraStrings, ParseNumberRanges) {
  // The bits map, in order, to the five bool arguments of ParseNumberRanges. The first three make
  // the whole result empty when an out-of-range number, a bad character or a duplicate appears.
  // Keep retains duplicates, and Sort orders the result.
  enum : unsigned { OutOfRange = 1, BadChar = 2, Duplicate = 4, Keep = 8, Sort = 16 };
  struct Case { const char* Text; Integer Min, Max; unsigned Flags; TRividADAPageList Expected; };
  // Without flags, ranges are clipped to Min..Max ("0-2" gives 1, 2 and "5-1" in 2..3 gives 3, 2).
  // Descending ranges count down. Duplicates keep their first position. Spaces are dropped ("1 2"
  // is 12). Malformed or overflowing parts are skipped.
  const Case cases[] = {
      {"1-3,7,10-8", 1, 100, 0, {1, 2, 3, 7, 10, 9, 8}},
      {"1-3,7,10-8", 1, 100, Sort, {1, 2, 3, 7, 8, 9, 10}},
      {"5-3", 1, 10, 0, {5, 4, 3}},
      {"0-2", 1, 10, 0, {1, 2}},
      {"0-2", 1, 10, OutOfRange, {}},
      {"2,12", 1, 10, OutOfRange, {}},
      {"5-1", 2, 3, 0, {3, 2}},
      {"3,3", 1, 10, 0, {3}},
      {"3,3", 1, 10, Keep, {3, 3}},
      {"3,3", 1, 10, Duplicate | Keep, {}},
      {"2-4,3-5", 1, 10, 0, {2, 3, 4, 5}},
      {"2-4,3-5", 1, 10, Keep, {2, 3, 4, 3, 4, 5}},
      {"a", 1, 10, 0, {}},          // nothing left after filtering
      {"", 1, 10, 0, {}},
      {"1 2", 1, 100, 0, {12}},
      {"1 2", 1, 100, BadChar, {}},
      {"-5,2", 1, 10, 0, {2}},      // an empty side skips the part
      {"1-2-3,4", 1, 10, 0, {4}},
      {",,2,", 1, 10, 0, {2}},
      {"99999999999,2", 1, 10, 0, {2}},
      {"1-2147483647", 1, 3, 0, {1, 2, 3}},
      {"2147483647-2147483645", 0, INT_MAX, 0, {2147483647, 2147483646, 2147483645}},
      {"7,5-7", 0, INT_MAX, 0, {7, 5, 6}},  // a window too wide for a bitmap
      {"7,5-7", 0, INT_MAX, Keep, {7, 5, 6, 7}},
      {"7,5-7", 0, INT_MAX, Duplicate, {}},
  };
  for (const auto& c : cases) {
    // The list starts with 42 to prove the call replaces its contents rather than appending.
    TRividADAPageList list = {42};
    ParseNumberRanges(list, c.Text, c.Min, c.Max, c.Flags & OutOfRange, c.Flags & BadChar,
                      c.Flags & Duplicate, c.Flags & Keep, c.Flags & Sort);
    EXPECT_EQ(list, c.Expected) << c.Text << " flags " << c.Flags;
  }
}

// ---------------------------------------------------------------------------
// Numbers to text

TEST(ExtraStrings, IntegerText) {
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
  struct Case { Integer Value, Digits; const char* Expected; };
  // Digits is a minimum width padded with zeros. Negatives print as 32-bit two's complement, so -1
  // is eight F's even with width 2, and INT_MIN at width 10 is "0080000000".
  const Case cases[] = {{255, 4, "00FF"}, {-1, 2, "FFFFFFFF"}, {0, 0, "0"}, {0xABC, 1, "ABC"}, {INT_MIN, 10, "0080000000"}};
  for (const auto& c : cases) EXPECT_EQ(IntToHexString(c.Value, c.Digits), c.Expected);
}

TEST(ExtraStrings, FormatPDFNumber) {
  struct Case { double Value; Integer Decimals; const char* Expected; };
  // Trailing zeros and a bare point are dropped. Values that round to zero print "0" with no sign.
  // Negative decimals act as 0. At zero decimals, 0.5, 1.5, 2.5 and -2.5 round to the even
  // neighbour. NaN prints "0", and huge values stop at the Int64 limits.
  const Case cases[] = {
      {1.5, 4, "1.5"},          {0.05, 4, "0.05"},       {-0.05, 4, "-0.05"},    {3, 4, "3"},
      {0.00004, 4, "0"},        {-0.00004, 4, "0"},      {123.45678, 4, "123.4568"},
      {0.5, 0, "0"},            {1.5, 0, "2"},           {2.5, 0, "2"},          {-2.5, 0, "-2"},
      {-1.5, 0, "-2"},          {1234.5, -1, "1234"},    {0.25, 1, "0.2"},       {0.35, 1, "0.4"},
      {-7.25, 1, "-7.2"},       {0.1, 10, "0.1"},        {-0.001, 3, "-0.001"},  {10, 2, "10"},
      {1, 11, "0.99999997952"},  // 10^11 in single precision
      {0.0, 3, "0"},            {-0.0, 0, "0"},          {100, 0, "100"},
      {NAN, 2, "0"},            {1e300, 0, "9223372036854775807"}, {-1e300, 0, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPDFNumber(c.Value, c.Decimals), c.Expected) << c.Value << " " << c.Decimals;
  // Decimals beyond what single precision can scale are held at that bound.
  EXPECT_EQ(FormatPDFNumber(1, 1000), FormatPDFNumber(1, 38));
  // Even INT_MAX decimals give a bounded length.
  EXPECT_LE(FormatPDFNumber(1, INT_MAX).size(), 41u);
}

TEST(ExtraStrings, Padding) {
  struct Zero { Int64 Value; Integer Width; const char* Expected; };
  // Width is a minimum, and wider values are not cut. A negative value yields Width zeros, so -1
  // at width 0 is empty.
  const Zero zeros[] = {{42, 10, "0000000042"}, {-5, 3, "000"}, {12345, 3, "12345"}, {0, 1, "0"}, {7, 0, "7"}, {-1, 0, ""}};
  for (const auto& c : zeros) EXPECT_EQ(FormatZeroPadded(c.Value, c.Width), c.Expected) << c.Value;

  struct Padded { double Value; Integer Width, Decimals; const char* Expected; };
  // The sign counts inside the width and zeros go after it. Decimals are trimmed as in
  // FormatPDFNumber, so -1.5 at width 6 is "-001.5". NaN pads like 0.
  const Padded padded[] = {
      {-1.5, 6, 2, "-001.5"}, {1.5, 6, 2, "0001.5"}, {123.456, 2, 2, "123.46"},
      {-3, 1, 0, "-3"},       {0, 3, 0, "000"},      {NAN, 3, 0, "000"},
  };
  for (const auto& c : padded) EXPECT_EQ(FormatPaddedNumber(c.Value, c.Width, c.Decimals), c.Expected) << c.Value;
}

TEST(ExtraStrings, SameDoubleAndSingleNaN) {
  // These pairs bracket a relative tolerance between 1e-13 and 1e-11, with an absolute floor at
  // which 1e-12 still matches zero.
  EXPECT_TRUE(SameDouble(1.0, 1.0 + 1e-13));
  EXPECT_FALSE(SameDouble(1.0, 1.0 + 1e-11));
  EXPECT_TRUE(SameDouble(0.0, 1e-12));       // the absolute floor
  EXPECT_FALSE(SameDouble(0.0, 2e-12));
  EXPECT_TRUE(SameDouble(1e20, 1e20 + 1e7));  // relative to the smaller magnitude
  EXPECT_TRUE(IsSingleNaN(std::nanf("")));
  // Infinity is not a NaN.
  EXPECT_FALSE(IsSingleNaN(HUGE_VALF));
  EXPECT_FALSE(IsSingleNaN(1.0f));
}

TEST(ExtraStrings, UInt128Mod) {
  using V = std::array<uint8_t, 16>;
  // All sixteen bytes set is 2^128 - 1. V{1} is 1, so byte 0 is the least significant.
  V all{};
  all.fill(0xFF);
  struct Case { V Value; Cardinal Divisor; Cardinal Expected; };
  const Case cases[] = {
      {V{1}, 3, 1},
      {V{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 3, 1},  // 2^120
      {all, 3, 0},
      {all, 7, 3},
      {all, 0xFFFFFFFF, 0},
      {V{0, 0, 0, 0, 0, 0, 0, 0, 1}, 1000000007, 582344008},  // 2^64
      {V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0xFFFFFFFB, 815003521},
      {V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0x80000001, 598257076},
      {V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(UInt128Mod(c.Value, c.Divisor), c.Expected) << c.Divisor;
  // A zero divisor throws instead of returning a remainder.
  EXPECT_THROW(UInt128Mod(V{1}, 0), EDivByZero);
}

// ---------------------------------------------------------------------------
// Text conversion and comparison

TEST(ExtraStrings, ByteWidening) {
  // Each byte becomes the code unit of the same value.
  EXPECT_EQ(WidenBytes("a\x80\xFF"), u"a\u0080\u00FF");
  EXPECT_EQ(NarrowToBytes(u"a\u0141\u00FF"), "aA\xFF");
  // A character with no single-byte form becomes '?'.
  EXPECT_EQ(WideToAnsiString(u"\u20AC\u4E00"), "\x80?");
  EXPECT_EQ(BoolToTF(true), "T");
  EXPECT_EQ(BoolToTF(false), "F");
  // Only the exact text "T" is true; case and longer words do not count.
  EXPECT_TRUE(TFToBool("T"));
  EXPECT_FALSE(TFToBool("t"));
  EXPECT_FALSE(TFToBool("TRUE"));
}

TEST(ExtraStrings, UTF8) {
  struct Case { const char* S; const char16_t* Replaced; const char16_t* Skipped; bool Valid; };
  // A leading byte-order mark is dropped. An invalid byte becomes U+FFFD in the first decoder and
  // vanishes in the second. A four-byte sequence becomes a surrogate pair. Empty text is valid.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "A\xC3\xA9", u"A\u00E9", u"A\u00E9", true},
      {"a\xFF" "b", u"a\uFFFDb", u"ab", false},
      {"\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600", true},
      {"", u"", u"", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8ToWide(c.S), c.Replaced) << c.S;
    EXPECT_EQ(UTF8ToWideSkipInvalid(c.S), c.Skipped) << c.S;
    EXPECT_EQ(IsValidUTF8(c.S), c.Valid) << c.S;
  }
}

TEST(ExtraStrings, DecodeUTF16OrUTF8) {
  struct Case { std::string S; const char16_t* Expected; };
  // A leading FE FF selects big-endian UTF-16; otherwise the bytes are read as UTF-8. A lone high
  // surrogate becomes U+FFFD. A stray FE without its pair is invalid UTF-8 and also becomes
  // U+FFFD.
  const Case cases[] = {
      {"\xFE\xFF\x00" "A\x00" "B"s, u"AB"},
      {"\xFE\xFF\x00" "AB"s, u"A\u4200"},  // an odd last byte is a high byte
      {"\xFE\xFF\xD8\x3D\xDE\x00", u"\U0001F600"},
      {"\xFE\xFF\xD8\x00", u"\uFFFD"},
      {"\xFE\xFF", u""},
      {"\xC3\xA9", u"\u00E9"},
      {"\xFE", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUTF16OrUTF8(c.S), c.Expected);
}

TEST(ExtraStrings, EncodeUTF8) {
  // The byte-order mark U+FEFF is not encoded.
  EXPECT_EQ(EncodeUTF8(u"\uFEFF\u00E9"), "\xC3\xA9");
  EXPECT_EQ(EncodeUTF8(u"\uE703\uF800abcde"), "abc");  // a length-prefixed text is unwrapped
  // An unpaired surrogate is encoded as the replacement character.
  EXPECT_EQ(EncodeUTF8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUTF8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(ExtraStrings, DecodeXMPPacketText) {
  // le and be serialise UTF-16 units into little- and big-endian byte pairs to build the packet
  // inputs.
  auto le = [](std::u16string_view s) {
    std::string b;
    for (char16_t u : s) b += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return b;
  };
  auto be = [](std::u16string_view s) {
    std::string b;
    for (char16_t u : s) b += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return b;
  };
  struct Case { std::string S; const char16_t* Expected; };
  // The UTF-8 row keeps the text before the packet marker. In the UTF-16 rows the byte-order mark
  // is dropped. Text without a packet marker decodes to empty.
  const Case cases[] = {
      {"x <?xpacket \xC3\xA9", u"x <?xpacket \u00E9"},
      {le(u"<?xpacket \u00E9") + "\x01", u"<?xpacket \u00E9"},  // odd last byte dropped
      {be(u"\uFEFF<?xpacket \u4E00"), u"<?xpacket \u4E00"},
      {"no packet here", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeXMPPacketText(c.S), c.Expected);
}

TEST(ExtraStrings, CompareText) {
  struct Case { const char* A; const char* B; Integer Sensitive; Integer Insensitive; };
  // Results are -1, 0 or 1 rather than raw differences. Zero-padded numbers order numerically
  // because they compare byte by byte.
  const Case cases[] = {
      {"a", "b", -1, -1},  {"b", "a", 1, 1},  {"abc", "abc", 0, 0},
      {"0000000042", "0000000100", -1, -1},   {"", "a", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareTextCaseSensitive(c.A, c.B), c.Sensitive) << c.A << " " << c.B;
    EXPECT_EQ(CompareTextIgnoreCase(c.A, c.B), c.Insensitive) << c.A << " " << c.B;
  }
  EXPECT_EQ(CompareTextIgnoreCase("ABC", "abc"), 0);
  EXPECT_NE(CompareTextCaseSensitive("ABC", "abc"), 0);
}

// ---------------------------------------------------------------------------
// Dates and identifiers

TEST(ExtraStrings, ZoneOffset) {
  struct Case { TTimeZoneId Id; TTimeZoneInfo Info; Integer Expected; };
  // The result is the negated Bias plus an extra field. Daylight adds the third field, so -(480 +
  // -60) = -420. Standard in the -60 row uses only Bias, -(-60) = 60. Unknown negates Bias alone,
  // and Invalid gives 0.
  const Case cases[] = {
      {tziUnknown, {-330, 0, 0}, 330},    {tziStandard, {480, 0, -60}, -480},
      {tziDaylight, {480, 0, -60}, -420}, {tziStandard, {-60, 0, -60}, 60},
      {tziInvalid, {100, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoneOffsetMinutes(c.Id, c.Info), c.Expected) << c.Info.Bias;

  struct Zone { Integer Offset; const char* Expected; };
  // Zero prints "Z". Other offsets print a sign, two hour digits and two minute digits, each
  // followed by an apostrophe, so -30 is "-00'30'".
  const Zone zones[] = {{0, "Z"}, {330, "+05'30'"}, {-480, "-08'00'"}, {-30, "-00'30'"}, {60, "+01'00'"}, {1439, "+23'59'"}};
  for (const auto& z : zones) EXPECT_EQ(FormatPDFZone(z.Offset), z.Expected) << z.Offset;
}

TEST(ExtraStrings, FormatPDFDate) {
  TSystemTime t;
  // A leap day near midnight makes forward offsets cross into the next month.
  t.wYear = 2024; t.wMonth = 2; t.wDay = 29; t.wHour = 23; t.wMinute = 30; t.wSecond = 5;
  const TDateTime dt = EncodeDateTime(t);
  struct Case { bool ToLocal; Integer Offset; const char* Expected; };
  const Case cases[] = {
      {false, 60, "D:20240229233005+01'00'"},
      {true, 60, "D:20240301003005+01'00'"},   // UTC to local crosses the day
      {true, 0, "D:20240229233005Z"},
      {true, -480, "D:20240229153005-08'00'"},
      {true, 330, "D:20240301050005+05'30'"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPDFDateAtOffset(dt, c.ToLocal, c.Offset), c.Expected) << c.Offset;
  EXPECT_EQ(FormatDateTimeString("yyyymmdd", dt), "20240229");
  EXPECT_EQ(FormatDateTimeString("hhmmss", dt), "233005");

  // The live clock is only checked against the shape: "D:", 14 digits, then Z or a signed hh'mm'
  // zone.
  EXPECT_TRUE(std::regex_match(FormatPDFDateNow(), std::regex(R"(D:\d{14}(Z|[+-]\d\d'\d\d'))"))) << FormatPDFDateNow();
  // Only the first 16 characters are compared because the zone suffix depends on the machine.
  EXPECT_EQ(FormatPDFDate(dt, false).substr(0, 16), "D:20240229233005");
}

TEST(ExtraStrings, MillisecondsSince) {
  const int64_t before = UnixMsNow();
  TSystemTime t = SystemTimeUTC();
  t.wYear = static_cast<uint16_t>(t.wYear - 1);  // about a year ago
  // A year is far beyond INT_MAX milliseconds, about 24.8 days, so the result is held at INT_MAX.
  const Integer far = MillisecondsSince(t, true);
  EXPECT_EQ(far, INT_MAX);  // held at the Integer range

  TSystemTime future = SystemTimeUTC();
  future.wYear = static_cast<uint16_t>(future.wYear + 1);
  // A time in the future holds at INT_MIN instead of a large negative count.
  EXPECT_EQ(MillisecondsSince(future, true), INT_MIN);

  const Integer recent = MillisecondsSince(SystemTimeUTC(), true);
  EXPECT_GE(recent, 0);
  // The elapsed time since before, plus a second of slack, bounds a reading just taken.
  EXPECT_LE(recent, UnixMsNow() - before + 1000);
  // The false flag pairs a local-time reading with local interpretation, and the same bounds must
  // hold.
  const Integer local = MillisecondsSince(SystemTimeLocal(), false);
  EXPECT_GE(local, 0);
  EXPECT_LE(local, UnixMsNow() - before + 1000);
}

TEST(ExtraStrings, NewUniqueID) {
  const AnsiString a = NewUniqueID(), b = NewUniqueID();
  // Eight lowercase hex digits are expected, and two successive calls must differ.
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{8}"))) << a;
  EXPECT_NE(a, b);
}

TEST(ExtraStrings, ConstantTables) {
  // Rows check each group's edges: A0 to A10 sit at 7 to 17, B at 18 to 28, ISOB at 29 to 39, C0
  // to C7 at 40 to 47, and DL last at 48. Sizes are in millimetres, so LETTER's 215.9 is 8.5 ×
  // 25.4.
  EXPECT_EQ(PaperSizeNames.size(), 49u);
  struct Case { int Index; const char* Name; double Width, Height; };
  const Case cases[] = {
      {0, "LETTER", 215.9, 279.4}, {4, "LEDGER", 431.8, 279.4}, {6, "FOLIO", 210, 330},
      {11, "A4", 210, 297},        {17, "A10", 26, 37},         {18, "B0", 1030, 1456},
      {28, "B10", 32, 45},         {29, "ISOB0", 1000, 1414},   {39, "ISOB10", 31, 44},
      {40, "C0", 917, 1297},       {47, "C7", 81, 114},         {48, "DL", 110, 220},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaperSizeNames[c.Index], c.Name);
    EXPECT_EQ(PaperSizeWidth(c.Index), c.Width) << c.Name;
    EXPECT_EQ(PaperSizeHeight(c.Index), c.Height) << c.Name;
  }
  // The set holds the ten digits, '.' and '-', and no '+' or blanks.
  EXPECT_EQ(kNumericChars, "0123456789.-");
}

TEST(ExtraStrings, RandomGeneratorIsSeededAtLoad) {
  // Seeded from the clock before main: the millisecond count is not 0.
  EXPECT_NE(RandomSeed(), 0u);
}

}  // namespace
}  // namespace quorvane
