/*
 * Implements collation, ANSI conversion and the decimal separator for both platforms. On Windows
 * each call goes to the system code page and CompareStringA. Elsewhere, bytes are read as
 * Windows-1252 through one shared table, and that table also serves the reverse mapping. Collation
 * opens the user's locale once and keeps it for the life of the process. The format settings are
 * read once, on first use, and are shared by every caller.
 */
#include "platform/Locale.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#endif

namespace quorvane {

namespace {

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int Bytewise(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  // Maps the three-way result onto CompareStringA's scale (1 less, 2 equal, 3 greater); for
  // equal-length digit keys, byte order is numeric order, so "0000000012" against "0000000009"
  // gives 3.
  return c < 0 ? 1 : (c == 0 ? 2 : 3);
}

#ifndef _WIN32
// Windows-1252 bytes 0x80 to 0x9F; the five undefined ones map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Cp1252ToUnit(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}

// The user's collation, opened once.
locale_t UserCollation() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // When the user's locale cannot be opened, the C locale is used instead; if even that fails,
    // the null handle makes every non-digit comparison return 0.
    if (!l) l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

std::wstring ToCollationText(std::string_view s, bool upper, locale_t loc) {
  std::wstring w;
  w.reserve(s.size());
  for (unsigned char c : s) {
    wchar_t u = static_cast<wchar_t>(Cp1252ToUnit(c));
    // Upper-casing both sides before collating stands in for NORM_IGNORECASE, using the case rules
    // of the same locale.
    if (upper) u = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(u), loc));
    w.push_back(u);
  }
  return w;
}
#endif

}  // namespace

int CompareStringLocale(std::string_view S1, std::string_view S2, bool IgnoreCase) {
  // Digit strings (the ten-digit keys of the object index) collate bytewise in
  // every locale; skipping the locale for them keeps large sorts fast.
  if (AllDigits(S1) && AllDigits(S2)) return Bytewise(S1, S2);
#ifdef _WIN32
  // CompareStringA takes int lengths, so longer inputs are reported as a failed call (0).
  if (S1.size() > 0x7FFFFFFF || S2.size() > 0x7FFFFFFF) return 0;
  return CompareStringA(LOCALE_USER_DEFAULT, IgnoreCase ? NORM_IGNORECASE : 0, S1.data(),
                        static_cast<int>(S1.size()), S2.data(), static_cast<int>(S2.size()));
#else
  locale_t loc = UserCollation();
  if (!loc) return 0;
  const std::wstring a = ToCollationText(S1, IgnoreCase, loc);
  const std::wstring b = ToCollationText(S2, IgnoreCase, loc);
  // wcscoll stops at a NUL: compare NUL-separated pieces one by one.
  size_t i = 0, j = 0;
  for (;;) {
    const size_t ei = a.find(L'\0', i), ej = b.find(L'\0', j);
    const std::wstring pa = a.substr(i, ei == std::wstring::npos ? std::wstring::npos : ei - i);
    const std::wstring pb = b.substr(j, ej == std::wstring::npos ? std::wstring::npos : ej - j);
    int c = wcscoll_l(pa.c_str(), pb.c_str(), loc);
    // A locale may collate two different strings as equal, for example by ignoring some
    // characters; falling back to code-unit order gives them a fixed order, so the result is 2
    // only for identical pieces.
    if (c == 0 && pa != pb) c = pa < pb ? -1 : 1;  // keep distinct strings distinct
    if (c != 0) return c < 0 ? 1 : 3;
    const bool endA = ei == std::wstring::npos, endB = ej == std::wstring::npos;
    // When the pieces are equal, the string with no further NUL is the shorter one: "ab\0c"
    // against "ab" compares "ab" with "ab" and then returns 3, because only the second string has
    // ended.
    if (endA || endB) return endA == endB ? 2 : (endA ? 1 : 3);
    i = ei + 1;
    j = ej + 1;
  }
#endif
}

#ifdef _WIN32
namespace {

void AppendSystemAnsi(AnsiString& Out, std::u16string_view S) {
  if (S.empty()) return;
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(S.data()),
                                    static_cast<int>(S.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  const size_t at = Out.size();
  Out.resize(at + static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(S.data()), static_cast<int>(S.size()),
                      Out.data() + at, n, nullptr, nullptr);
}

bool IsSurrogatePair(std::u16string_view S, size_t I) {
  return S[I] >= 0xD800 && S[I] <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF;
}

}  // namespace
#endif

AnsiString WideToAnsi(std::u16string_view S) {
  AnsiString out;
#ifdef _WIN32
  // A surrogate pair is one character. Code pages other than UTF-8 and GB 18030
  // hold none beyond the BMP, and some systems convert each half on its own:
  // give the pair one default character, as everywhere else.
  const UINT cp = GetACP();
  CPINFO info;
  // UTF-8 and code page 54936 can encode characters beyond the BMP, so the whole string is
  // converted in one call; it is also converted in one call when the code page details cannot be
  // read.
  if (cp == CP_UTF8 || cp == 54936 || !GetCPInfo(CP_ACP, &info)) {
    AppendSystemAnsi(out, S);
    return out;
  }
  const char* defaultChar = reinterpret_cast<const char*>(info.DefaultChar);
  // DefaultChar is a two-byte field; a nonzero second byte means the code page's default character
  // takes two bytes.
  const size_t defaultLen = info.DefaultChar[1] != 0 ? 2 : 1;
  size_t start = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    if (!IsSurrogatePair(S, i)) continue;
    AppendSystemAnsi(out, S.substr(start, i - start));
    out.append(defaultChar, defaultLen);
    // Skips the low surrogate: for a pair at positions 3 and 4, i becomes 4 and start becomes 5,
    // and the loop's own increment then resumes at 5.
    start = ++i + 1;
  }
  AppendSystemAnsi(out, S.substr(start));
#else
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char16_t u = S[i];
    char b = '?';
    // Unicode code points 0x00–0x7F and 0xA0–0xFF have the same values in Windows-1252; for any
    // other unit the table is searched, so U+20AC becomes byte 0x80 and the undefined U+0081
    // returns as byte 0x81, while anything not found becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      b = static_cast<char>(u);
    } else {
      for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == u) { b = static_cast<char>(0x80 + k); break; }
    }
    // A surrogate pair is one character and becomes one default character.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) ++i;
    out.push_back(b);
  }
#endif
  return out;
}

WideString AnsiToWide(std::string_view S) {
  WideString out;
#ifdef _WIN32
  if (S.empty()) return out;
  const int n = MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()),
                      reinterpret_cast<LPWSTR>(out.data()), n);
#else
  out.reserve(S.size());
  for (unsigned char c : S) out.push_back(Cp1252ToUnit(c));
#endif
  return out;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = [] {
    TFormatSettings s;
#ifdef _WIN32
    char buf[8] = {0};
    // Only the first byte of the locale's separator is kept; when the lookup fails or returns an
    // empty string, the default '.' stays.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 0 && buf[0]) s.DecimalSeparator = buf[0];
#else
    if (locale_t l = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
      const char* point = nl_langinfo_l(RADIXCHAR, l);
      // A radix character longer than one byte is ignored and '.' is kept.
      if (point && point[0] && !point[1]) s.DecimalSeparator = point[0];
      freelocale(l);
    }
#endif
    return s;
  }();
  return settings;
}

}  // namespace quorvane
