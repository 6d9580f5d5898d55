/*
 * Converts doubles to text and back, formats numbers and date-times by user patterns, and
 * upper-cases UTF-16 text. Every number path goes through TDecimal: ToDecimal keeps up to 15
 * significant digits, and RoundDecimal cuts them. FloatToText then lays the digits out in fixed or
 * exponent form. FormatFloatPattern picks a section with SplitSections, turns it into TPattern
 * items with ParsePattern, and ApplyPattern walks those items in order to write digits,
 * separators, literals and the exponent. The default decimal separator comes from FormatSettings.
 * The thousands separator and the POSIX locales are looked up once and cached in function statics.
 */
#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Clock.h"
#include "platform/Locale.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#endif

namespace quorvane {

namespace {

// The decimal digits of a value: Digits holds the significant digits without
// trailing zeros ("" for zero) and the value is d1.d2d3... x 10^Exponent.
struct TDecimal {
  std::string Digits;
  // The power of ten of the first digit; it stays 0 when Digits is empty.
  int Exponent = 0;
  // Set from the sign bit, so -0.0 is Negative even though Digits is empty.
  bool Negative = false;
};

// The general format and the pattern formatting both work from 15 significant
// digits, which hides the binary noise of values such as 0.1 + 0.2.
constexpr int kSignificantDigits = 15;

// to_chars in scientific form with 14 fraction digits gives, for 123.45, "1.23450000000000e+02".
// The digits are collected without the point and the trailing zeros are dropped: Digits "12345",
// Exponent 2.
TDecimal ToDecimal(double Value) {
  TDecimal d;
  d.Negative = std::signbit(Value);
  // Zero keeps empty Digits and Exponent 0; only the sign is recorded.
  if (Value == 0) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific,
                               kSignificantDigits - 1);
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits.push_back(*p);
  // The scientific form always writes a sign after 'e'. A '+' is skipped because from_chars does
  // not take a leading plus, while a '-' is kept.
  if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.Exponent);
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Rounds D half away from zero to its first Keep significant digits (Keep may
// be 0 or negative: then the value rounds to 0 or to one unit of the first
// kept place).
void RoundDecimal(TDecimal& D, int Keep) {
  // Keep at or beyond the number of digits drops nothing.
  if (Keep >= static_cast<int>(D.Digits.size())) return;
  if (Keep < 0) {
    D.Digits.clear();
    D.Exponent = 0;
    return;
  }
  // Only the first dropped digit decides, which rounds the magnitude half away from zero. With
  // Keep 0, "7" at Exponent -3 (0.007) rounds up: the carry adds '1' and Exponent becomes -2,
  // giving 0.01.
  const bool up = D.Digits[static_cast<size_t>(Keep)] >= '5';
  D.Digits.resize(static_cast<size_t>(Keep));
  if (up) {
    // The carry runs left over nines. Keeping 3 of "1996" gives "200", stripped to "2" with the
    // same exponent. Keeping 2 of "999" carries out of the first digit.
    int i = Keep - 1;
    for (; i >= 0; --i) {
      if (D.Digits[static_cast<size_t>(i)] == '9') {
        D.Digits[static_cast<size_t>(i)] = '0';
      } else {
        ++D.Digits[static_cast<size_t>(i)];
        break;
      }
    }
    // "99" became "00", so a leading '1' and a higher exponent give "100", stripped to "1": 999
    // becomes 1000.
    if (i < 0) {  // carried out of the first digit
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Exponent;
    }
  }
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  // Digits can only be empty here when everything rounded away, so a zero again has Exponent 0.
  if (D.Digits.empty()) D.Exponent = 0;
}

// Writes no plus sign and no padding, for example "1E20" or "1E-5".
void AppendExponent(std::string& Out, long long E) {
  if (E < 0) Out.push_back('-');
  Out += std::to_string(E < 0 ? -E : E);
}

#ifndef _WIN32
// Built once from the user's environment and never freed. It is null when newlocale fails, so
// callers test it.
locale_t NumericLocale() {
  static locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  return loc;
}

// The user's case mapping; "C" maps ASCII only, so fall back to the UTF-8 C
// locale, which maps every letter.
locale_t CaseLocale() {
  // The check runs once. If a probe code point above ASCII does not upper-case under the user's
  // locale, that locale is freed and the C.UTF-8 locale is used. The result may be null.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (l && towupper_l(0xE9, l) == 0xC9) return l;
    if (l) freelocale(l);
    l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}
#endif

}  // namespace

// Cached on first call. Only a separator of exactly one byte is taken. Otherwise the fallback is
// the opposite of the decimal separator: '.' when the decimal separator is ',', else ','.
char ThousandSeparator() {
  static const char sep = [] {
    char s = 0;
#ifdef _WIN32
    char buf[8] = {0};
    // buf[0] set and buf[1] zero means the locale gave a single character.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, sizeof buf) > 0 && buf[0] && !buf[1])
      s = buf[0];
#else
    if (locale_t l = NumericLocale()) {
      const char* t = nl_langinfo_l(THOUSEP, l);
      if (t && t[0] && !t[1]) s = t[0];
    }
#endif
    if (s == 0) s = FormatSettings().DecimalSeparator == ',' ? '.' : ',';
    return s;
  }();
  return sep;
}

// ---------------------------------------------------------------------------
// General format

AnsiString FloatToText(double Value, char DecimalSeparator) {
  // NaN and the infinities get fixed words, and the separator is not used for them.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  const TDecimal d = ToDecimal(Value);
  // Zero, including -0.0, prints as "0" without a sign.
  if (d.Digits.empty()) return "0";
  std::string out;
  if (d.Negative) out.push_back('-');
  const int n = static_cast<int>(d.Digits.size());
  const int e = d.Exponent;
  // Fixed form is used for exponents -4 to 14. So 0.0001 prints "0.0001", but 0.00001 prints
  // "1E-5" and 1e15 prints "1E15".
  if (e > -5 && e < kSignificantDigits) {
    if (e >= 0) {
      const int intDigits = e + 1;
      out.append(d.Digits, 0, static_cast<size_t>(std::min(n, intDigits)));
      // Integer places beyond the digits are zeros: 1.5e10 has Digits "15" and 11 integer places,
      // so "15" is followed by nine zeros.
      if (n < intDigits) out.append(static_cast<size_t>(intDigits - n), '0');
      if (n > intDigits) {
        out.push_back(DecimalSeparator);
        out.append(d.Digits, static_cast<size_t>(intDigits));
      }
    } else {
      out.push_back('0');
      out.push_back(DecimalSeparator);
      // Zeros between the point and the first digit: Exponent -3 gives "0.00" and then the digits.
      out.append(static_cast<size_t>(-e - 1), '0');
      out += d.Digits;
    }
  } else {
    out.push_back(d.Digits[0]);
    if (n > 1) {
      out.push_back(DecimalSeparator);
      out.append(d.Digits, 1);
    }
    out.push_back('E');
    AppendExponent(out, e);
  }
  return out;
}

AnsiString FloatToText(double Value) { return FloatToText(Value, FormatSettings().DecimalSeparator); }

// ---------------------------------------------------------------------------
// Number patterns

namespace {

// One element of a parsed pattern section, read by ApplyPattern in order.
struct TPatternItem {
  enum Kind { Digit, Point, Literal, Exponent };
  explicit TPatternItem(Kind AKind) : K(AKind) {}
  Kind K;
  char C = 0;          // '0' or '#' for a digit, the 'E'/'e' of an exponent
  // Tells ApplyPattern whether the placeholder takes an integer digit or a fraction digit.
  bool Integer = false;  // a digit before the decimal point
  std::string Text;    // a literal
  bool ForcePlus = false;
  // The count of '0's after "E+"/"E-", up to 4; the exponent is padded to this width.
  int ExpDigits = 0;
};

struct TPattern {
  std::vector<TPatternItem> Items;
  // For "#,##0.0#": IntPlaceholders 4, MinInt 1 (from the first integer '0' to the point), MaxFrac
  // 2, MinFrac 1 (up to the last fraction '0').
  int IntPlaceholders = 0, MinInt = 0, MaxFrac = 0, MinFrac = 0;
  bool Grouping = false, Scientific = false;
};

// Splits at ";" outside quotes; at most three sections count.
std::vector<std::string_view> SplitSections(std::string_view F) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  // A ';' inside single or double quotes does not split.
  for (size_t i = 0; i < F.size(); ++i) {
    const char c = F[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(F.substr(start, i - start));
      start = i + 1;
      // After two splits the rest of the string becomes the third section.
      if (out.size() == 2) break;
    }
  }
  out.push_back(F.substr(start));
  // "a;b;c;d" yields "a", "b", "c": text after the third section's own ';' is ignored.
  if (out.size() == 3) {  // a third section runs to its own ";" at most
    std::string_view z = out[2];
    quote = 0;
    for (size_t i = 0; i < z.size(); ++i) {
      if (quote) { if (z[i] == quote) quote = 0; }
      else if (z[i] == '\'' || z[i] == '"') quote = z[i];
      else if (z[i] == ';') { out[2] = z.substr(0, i); break; }
    }
  }
  // Holds at least one view; a section may be empty, as in "0;;".
  return out;
}

TPattern ParsePattern(std::string_view S) {
  TPattern p;
  bool afterPoint = false;
  int firstZero = -1, fracIndex = 0;
  auto literal = [&](char c) {
    if (p.Items.empty() || p.Items.back().K != TPatternItem::Literal) p.Items.emplace_back(TPatternItem::Literal);
    p.Items.back().Text.push_back(c);
  };
  for (size_t i = 0; i < S.size(); ++i) {
    const char c = S[i];
    // Quoted text is copied as literal; a quote with no closing one runs to the end.
    if (c == '\'' || c == '"') {
      const size_t end = S.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? S.size() : end;
      for (size_t k = i + 1; k < stop; ++k) literal(S[k]);
      // i lands on the closing quote, which the loop increment then skips.
      i = stop;
    } else if (c == '0' || c == '#') {
      TPatternItem it(TPatternItem::Digit);
      it.C = c;
      it.Integer = !afterPoint;
      if (!afterPoint) {
        // firstZero is the index of the first '0' among the integer placeholders. ',' is not
        // counted, so "#,##0" has IntPlaceholders 4 and firstZero 3.
        if (c == '0' && firstZero < 0) firstZero = p.IntPlaceholders;
        ++p.IntPlaceholders;
      } else {
        ++fracIndex;
        if (c == '0') p.MinFrac = fracIndex;
        p.MaxFrac = fracIndex;
      }
      p.Items.push_back(it);
    } else if (c == '.' && !afterPoint && !p.Scientific) {
      afterPoint = true;
      p.Items.emplace_back(TPatternItem::Point);
    } else if (c == ',') {
      // A ',' anywhere turns grouping on but adds no item, so its position does not matter.
      p.Grouping = true;
    } else if ((c == 'E' || c == 'e') && !p.Scientific && i + 1 < S.size() &&
               (S[i + 1] == '+' || S[i + 1] == '-')) {
      // 'E' only starts an exponent when a sign follows; only the first one counts, and later ones
      // are literals.
      TPatternItem it(TPatternItem::Exponent);
      it.C = c;
      it.ForcePlus = S[i + 1] == '+';
      size_t k = i + 2;
      while (k < S.size() && S[k] == '0') ++k;
      it.ExpDigits = static_cast<int>(k - (i + 2));
      if (it.ExpDigits > 4) it.ExpDigits = 4;
      p.Scientific = true;
      p.Items.push_back(it);
      // i lands on the last counted '0', or on the sign when there is none, so the loop goes on
      // after the exponent.
      i = k - 1;
    } else {
      literal(c);
    }
  }
  p.MinInt = firstZero < 0 ? 0 : p.IntPlaceholders - firstZero;
  return p;
}

// Tells whether the section writes a number at all. A section of literals only gets no minus sign.
bool HasPlaceholders(const TPattern& P) {
  for (const auto& it : P.Items)
    if (it.K == TPatternItem::Digit) return true;
  return false;
}

// Formats the magnitude of Value by P; Zero tells whether it rounded to zero.
std::string ApplyPattern(const TPattern& P, double Value, char DecimalSeparator, char ThousandsSeparator,
                         bool& Zero) {
  TDecimal d = ToDecimal(Value);
  long long sciExponent = 0;
  std::string intDigits, fracDigits;
  if (P.Scientific) {
    // Scientific form keeps as many leading digits as there are integer placeholders, at least 1.
    // For 12345 with "0.00E+00", the value rounds to "123" at Exponent 4, and the output is
    // "1.23E+04".
    const int lead = std::max(P.IntPlaceholders, 1);
    RoundDecimal(d, lead + P.MaxFrac);
    if (!d.Digits.empty()) sciExponent = static_cast<long long>(d.Exponent) - (lead - 1);
    // The zeros appended make both substrings long enough even when the value rounded to zero.
    const std::string digits = d.Digits + std::string(static_cast<size_t>(lead + P.MaxFrac), '0');
    intDigits = digits.substr(0, static_cast<size_t>(lead));
    fracDigits = digits.substr(static_cast<size_t>(lead), static_cast<size_t>(P.MaxFrac));
    // Leading zeros of the integer part obey the placeholders like a fixed number.
    size_t z = 0;
    // Only zero can start with '0' here. "##0.0E+0" for zero keeps max(MinInt, 1) = 1 integer
    // zero.
    while (z < intDigits.size() && intDigits[z] == '0' &&
           static_cast<int>(intDigits.size() - z) > std::max(P.MinInt, 1))
      ++z;
    intDigits.erase(0, z);
  } else {
    // Keeps digits through the MaxFrac-th place after the point. 2.345 with "0.00" keeps 3 digits,
    // giving 2.35. 0.004 keeps 0 digits and becomes zero. 0.005 becomes 0.01.
    RoundDecimal(d, d.Exponent + P.MaxFrac + 1);
    const int n = static_cast<int>(d.Digits.size());
    // Values below 1 give no integer digits here; MinInt padding below adds the zeros the pattern
    // asks for.
    if (!d.Digits.empty() && d.Exponent >= 0) {
      for (int i = 0; i <= d.Exponent; ++i) intDigits.push_back(i < n ? d.Digits[static_cast<size_t>(i)] : '0');
    }
    // Fraction place j is digit Exponent+j, with zeros outside Digits. 0.05 with "0.000" gives
    // "050".
    for (int j = 1; j <= P.MaxFrac; ++j) {
      const long long i = static_cast<long long>(d.Exponent) + j;
      fracDigits.push_back(!d.Digits.empty() && i >= 0 && i < n ? d.Digits[static_cast<size_t>(i)] : '0');
    }
    // With "#.##", 0.5 keeps an empty integer part and prints ".5".
    if (static_cast<int>(intDigits.size()) < P.MinInt)
      intDigits.insert(0, static_cast<size_t>(P.MinInt) - intDigits.size(), '0');
  }
  // Read after rounding, so 0.004 with "0.00" counts as zero.
  Zero = d.Digits.empty();
  while (static_cast<int>(fracDigits.size()) > P.MinFrac && fracDigits.back() == '0') fracDigits.pop_back();

  std::string out;
  const int L = static_cast<int>(intDigits.size());
  // A separator follows digit j when the digits left after it are a positive multiple of three.
  // For 1234567 that is after j 0 and 3: "1,234,567".
  auto emitInt = [&](int j) {
    out.push_back(intDigits[static_cast<size_t>(j)]);
    if (P.Grouping && j != L - 1 && (L - 1 - j) % 3 == 0) out.push_back(ThousandsSeparator);
  };
  int intSeen = 0, fracSeen = 0;
  bool intWritten = false;
  for (const auto& it : P.Items) {
    switch (it.K) {
      case TPatternItem::Digit:
        if (it.Integer) {
          if (intSeen == 0) {
            // Integer digits beyond the placeholders all go out at the first one, so "0" prints
            // 12345 whole.
            for (int j = 0; j < L - P.IntPlaceholders; ++j) emitInt(j);
            intWritten = true;
          }
          // Placeholders align with the digits from the right; a negative j (a '#' with no digit
          // left) writes nothing.
          const int j = L - (P.IntPlaceholders - intSeen);
          if (j >= 0) emitInt(j);
          ++intSeen;
        } else {
          // Fraction digits trimmed away leave their placeholders empty.
          if (fracSeen < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[static_cast<size_t>(fracSeen)]);
          ++fracSeen;
        }
        break;
      case TPatternItem::Point:
        // A point with no integer placeholder before it writes the whole integer part there.
        if (!intWritten) {
          for (int j = 0; j < L; ++j) emitInt(j);
          intWritten = true;
        }
        // The separator only appears when fraction digits remain: "0.##" prints 3 as "3".
        if (!fracDigits.empty()) out.push_back(DecimalSeparator);
        break;
      case TPatternItem::Literal:
        out += it.Text;
        break;
      case TPatternItem::Exponent: {
        out.push_back(it.C);
        if (sciExponent < 0) out.push_back('-');
        else if (it.ForcePlus) out.push_back('+');
        std::string e = std::to_string(sciExponent < 0 ? -sciExponent : sciExponent);
        if (static_cast<int>(e.size()) < it.ExpDigits) e.insert(0, static_cast<size_t>(it.ExpDigits) - e.size(), '0');
        out += e;
        break;
      }
    }
  }
  return out;
}

}  // namespace

AnsiString FormatFloatPattern(std::string_view Format, double Value, char DecimalSeparator,
                              char ThousandsSeparator) {
  // An empty format or a non-finite value falls back to the general form.
  if (Format.empty() || !std::isfinite(Value)) return FloatToText(Value, DecimalSeparator);
  const std::vector<std::string_view> sections = SplitSections(Format);
  const bool negative = Value < 0;
  size_t which = 0;
  // A negative value uses a non-empty second section as written, without a minus sign. Otherwise
  // the first section gets a '-' added.
  if (negative && sections.size() > 1 && !sections[1].empty()) which = 1;
  bool zero = false;
  TPattern p = ParsePattern(sections[which]);
  std::string body = ApplyPattern(p, std::fabs(Value), DecimalSeparator, ThousandsSeparator, zero);
  // The zero section is chosen by the rounded result of the section used first, so -0.001 with
  // "0.00;;'nil'" prints "nil".
  if (zero && sections.size() > 2 && !sections[2].empty()) {
    p = ParsePattern(sections[2]);
    return ApplyPattern(p, 0.0, DecimalSeparator, ThousandsSeparator, zero);
  }
  // The first section writes the sign itself; a value rounded to zero has none.
  if (negative && which == 0 && !zero && HasPlaceholders(p)) body.insert(0, 1, '-');
  return body;
}

AnsiString FormatFloatPattern(std::string_view Format, double Value) {
  return FormatFloatPattern(Format, Value, FormatSettings().DecimalSeparator, ThousandSeparator());
}

// ---------------------------------------------------------------------------
// Text to floating point

double TextToFloat(std::string_view S, char DecimalSeparator) {
  // Throws EConvertError quoting the whole input; the double return type only lets the returns use
  // it.
  auto fail = [&]() -> double {
    throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
  };
  // Only spaces are trimmed, not tabs.
  size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
  while (n > i && S[n - 1] == ' ') --n;
  std::string buf;  // the number in the "C" form for from_chars
  bool negative = false;
  if (i < n && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  size_t digits = 0;
  bool seenNonZero = false;
  // These count the place of the first non-zero digit: intDigits for integer digits from it, and
  // leadingFracZeros for zeros after the point before it.
  long long leadingFracZeros = 0, intDigits = 0;
  while (i < n && S[i] >= '0' && S[i] <= '9') {
    if (S[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
    buf.push_back(S[i++]);
    ++digits;
  }
  // Only the given separator is taken, and it is rewritten to '.' for from_chars.
  if (i < n && S[i] == DecimalSeparator) {
    ++i;
    buf.push_back('.');
    while (i < n && S[i] >= '0' && S[i] <= '9') {
      if (!seenNonZero) {
        if (S[i] == '0') ++leadingFracZeros;
        else seenNonZero = true;
      }
      buf.push_back(S[i++]);
      ++digits;
    }
  }
  // Needs a digit on at least one side of the point: ".5" and "5." pass, while "." and "-" fail.
  if (digits == 0) return fail();
  long long exponent = 0;
  if (i < n && (S[i] == 'E' || S[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (S[i] == '+' || S[i] == '-')) expNegative = S[i++] == '-';
    size_t expDigits = 0;
    while (i < n && S[i] >= '0' && S[i] <= '9') {
      // Stops growing at 10^8, so a long exponent cannot overflow yet is still read to its end.
      if (exponent < 100000000) exponent = exponent * 10 + (S[i] - '0');  // saturates far beyond the range
      ++i;
      ++expDigits;
    }
    // An 'e' with no digits after it, as in "1e", fails.
    if (expDigits == 0) return fail();
    if (expNegative) exponent = -exponent;
    buf.push_back('e');
    buf += std::to_string(exponent);
  }
  // Any other trailing character fails.
  if (i != n) return fail();
  double v = 0;
  const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the leading digit tells overflow from underflow.
    const long long magnitude = (intDigits > 0 ? intDigits - 1 : -(leadingFracZeros + 1)) + exponent;
    if (!seenNonZero || magnitude < 0) v = 0;  // underflow gives zero
    else return fail();
  } else if (r.ec != std::errc() || r.ptr != buf.data() + buf.size()) {
    return fail();
  }
  // An underflowed negative input becomes -0.0.
  return negative ? -v : v;
}

double TextToFloat(std::string_view S) { return TextToFloat(S, FormatSettings().DecimalSeparator); }

// ---------------------------------------------------------------------------
// Date-time patterns

namespace {

// The names are English regardless of the user's locale.
constexpr const char* kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The range of the platform's date form: 0001-01-01 to 9999-12-31.
constexpr double kFirstDateTime = -693593.0;
// FormatDateTimePattern accepts values strictly between kFirstDateTime - 1 and this end.
constexpr double kEndDateTime = 2958466.0;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Digits is a minimum width; longer numbers are not cut.
void AppendNumber(std::string& Out, unsigned Value, int Digits) {
  std::string t = std::to_string(Value);
  if (static_cast<int>(t.size()) < Digits) Out.append(static_cast<size_t>(Digits) - t.size(), '0');
  Out += t;
}

// At must not exceed S.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view S, size_t At, std::string_view What) {
  if (S.size() - At < What.size()) return false;
  for (size_t k = 0; k < What.size(); ++k)
    if (Upper(S[At + k]) != Upper(What[k])) return false;
  return true;
}

}  // namespace

AnsiString FormatDateTimePattern(std::string_view Format, TDateTime Value) {
  // The check is written negated so that NaN also throws.
  if (!(Value > kFirstDateTime - 1 && Value < kEndDateTime))
    throw EConvertError("Invalid argument to date encode");
  const TSystemTime t = DecodeDateTime(Value);
  std::string out;
  char lastToken = 0;
  size_t i = 0;
  while (i < Format.size()) {
    const char c = Format[i];
    char token = Upper(c);
    if (token >= 'A' && token <= 'Z') {
      // An 'm' after 'h' means minutes. lastToken only changes on letters, so in "h:mm" the ':'
      // keeps 'H', and the 'm's become 'N'.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    size_t count = 1;
    // Extends count over the same letter that follows, case ignored: "YYyy" is one run of 4.
    auto takeRun = [&]() {
      while (i + count < Format.size() && Upper(Format[i + count]) == Upper(c)) ++count;
    };
    switch (token) {
      case 'Y':
        takeRun();
        // One or two 'y' print the two-digit year; three or more print four digits.
        if (count <= 2) AppendNumber(out, t.wYear % 100u, 2);
        else AppendNumber(out, t.wYear, 4);
        break;
      case 'M':
      case 'N':
        takeRun();
        // Minutes are never named, so "nnn" prints two digits. A month run of three gives the
        // short name, and four or more give the long name.
        if (token == 'N' || count <= 2) {
          const unsigned v = token == 'N' ? t.wMinute : t.wMonth;
          AppendNumber(out, v, count >= 2 ? 2 : 1);
        } else if (t.wMonth >= 1 && t.wMonth <= 12) {
          out += (count == 3 ? kShortMonths : kLongMonths)[t.wMonth - 1];
        }
        break;
      case 'D':
        takeRun();
        // "d" and "dd" use the run length as width. Three letters print the short day name, and
        // four or more print the long one.
        if (count <= 2) AppendNumber(out, t.wDay, static_cast<int>(count));
        else out += (count == 3 ? kShortDays : kLongDays)[t.wDayOfWeek % 7];
        break;
      case 'H': {
        takeRun();
        bool twelve = false;
        char quote = 0;
        // Looks ahead, skipping quoted text, for an am/pm marker before the next 'h'. Example:
        // "h:nn am/pm" at 13:05 gives "1:05 pm".
        for (size_t k = i + count; k < Format.size(); ++k) {
          const char f = Format[k];
          if (quote) { if (f == quote) quote = 0; continue; }
          if (f == '\'' || f == '"') { quote = f; continue; }
          if (Upper(f) == 'H') break;
          if (Upper(f) == 'A') {
            twelve = StartsWithNoCase(Format, k, "am/pm") || StartsWithNoCase(Format, k, "a/p");
            break;
          }
        }
        unsigned h = t.wHour;
        if (twelve) { h %= 12; if (h == 0) h = 12; }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'S':
        takeRun();
        AppendNumber(out, t.wSecond, count >= 2 ? 2 : 1);
        break;
      case 'Z':
        takeRun();
        // "z" pads nothing, and any longer run pads to three digits.
        AppendNumber(out, t.wMilliseconds, count == 1 ? 1 : 3);
        break;
      case 'A':
        if (StartsWithNoCase(Format, i, "am/pm")) {
          const bool pm = t.wHour >= 12;
          // Copies the marker's letters from the format itself, so "AM/PM" writes "AM" or "PM" in
          // that case.
          const std::string_view part = Format.substr(i + (pm ? 3 : 0), 2);
          out += part;
          count = 5;
        } else if (StartsWithNoCase(Format, i, "a/p")) {
          out.push_back(Format[i + (t.wHour >= 12 ? 2 : 0)]);
          count = 3;
        } else {
          // An 'a' that starts no marker is copied as it stands.
          out.push_back(c);
        }
        break;
      case '\'':
      case '"': {
        const size_t end = Format.find(c, i + 1);
        const size_t stop = end == std::string_view::npos ? Format.size() : end;
        out.append(Format.substr(i + 1, stop - i - 1));
        // Count skips the text and both quotes; an unclosed quote runs to the end.
        count = (end == std::string_view::npos ? stop : stop + 1) - i;
        break;
      }
      default:
        // Other characters, unrecognised letters included, are copied one at a time.
        out.push_back(c);
        break;
    }
    i += count;
  }
  return out;
}

// ---------------------------------------------------------------------------

void RaiseInvalidInteger(std::string_view S) {
  throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
}

WideString WideUpperCase(std::u16string_view S) {
  WideString out(S);
#ifdef _WIN32
  // CharUpperBuffW takes a DWORD length, so the call is limited to that range.
  if (!out.empty() && out.size() <= 0x7FFFFFFF)
    CharUpperBuffW(reinterpret_cast<LPWSTR>(out.data()), static_cast<DWORD>(out.size()));
#else
  locale_t loc = CaseLocale();
  for (char16_t& u : out) {
    // Surrogate halves stay unchanged, so characters outside the BMP are not mapped.
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    // ASCII is mapped directly, so it works even without a case locale.
    if (u < 0x80) {
      if (u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 32);
      continue;
    }
    if (!loc) continue;
    const wint_t up = towupper_l(static_cast<wint_t>(u), loc);
    // A mapping that would leave the BMP or land in the surrogate range is ignored.
    if (up <= 0xFFFF && (up < 0xD800 || up > 0xDFFF)) u = static_cast<char16_t>(up);
  }
#endif
  return out;
}

}  // namespace quorvane
