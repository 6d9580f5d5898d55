#include "objects/ExtraStrings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "objects/ExtraUnicode.h"
#include "objects/ZerazoPDFLibraryDigest.h"
#include "objects/ZerazoPDFLibraryUnicode.h"
#include "platform/Com.h"
#include "platform/Format.h"
#include "platform/Locale.h"
#include "platform/Random.h"

namespace quorvane {

// The transcoders' "machine order" is little-endian; byte-swapped UTF-16 is
// built here by exchanging the bytes of each unit.
static_assert(std::endian::native == std::endian::little, "the engine targets little-endian machines");

namespace {

// The process-wide pseudo-random generator is seeded once when the library loads.
struct TRandomSeeding {
  TRandomSeeding() { RandomizeFromClock(); }
} const kRandomSeeding;

constexpr size_t kNotFound = std::string_view::npos;

// A 1-based position as an Integer. A position beyond the Integer range (in a
// file image over 2 GiB) counts as "not found" rather than wrapping negative.
Integer ToPosition(size_t ZeroBased) {
  return ZeroBased < static_cast<size_t>(std::numeric_limits<Integer>::max()) ? static_cast<Integer>(ZeroBased + 1) : 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The integer syntax shared by ParseIntDef, ParseInt64Def and StringToInt:
// the result is the two's-complement bit pattern of Bits bits.
bool ParseIntegerText(std::string_view S, int Bits, uint64_t& Result) {
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  bool hex = false;
  if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= S.size()) return false;
  const uint64_t mask = Bits == 64 ? ~uint64_t{0} : (uint64_t{1} << Bits) - 1;
  uint64_t v = 0;
  if (hex) {
    for (; i < S.size(); ++i) {
      const int h = HexValue(S[i]);
      if (h < 0) return false;
      if (v > (mask >> 4)) return false;  // more than Bits bits
      v = (v << 4) | static_cast<uint64_t>(h);
    }
  } else {
    // The magnitude may reach 2^(Bits-1) for a negative value.
    const uint64_t limit = (uint64_t{1} << (Bits - 1)) - (negative ? 0 : 1);
    for (; i < S.size(); ++i) {
      if (!IsDigit(S[i])) return false;
      const uint64_t d = static_cast<uint64_t>(S[i] - '0');
      if (v > (limit - d) / 10) return false;
      v = v * 10 + d;
    }
  }
  if (negative) v = (~v + 1) & mask;
  Result = v;
  return true;
}

// 10 to the power E in single precision, widened: the scale of the exponent
// numbers and of FormatPDFNumber (exact up to 10^10).
double SinglePowerOfTen(int32_t E) { return static_cast<double>(static_cast<float>(std::pow(10.0, E))); }

// Round half to even to a 64-bit integer; NaN gives 0 and values beyond the
// range are held at its ends (a conversion out of range is undefined in C++).
int64_t RoundToInt64(double V) {
  if (std::isnan(V)) return 0;
  const double r = std::nearbyint(V);
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

template <class Char>
std::basic_string<Char> GetTokenOf(std::basic_string_view<Char> S, Char Separator, Byte N) {
  const size_t nul = S.find(Char(0));
  if (nul != kNotFound) S = S.substr(0, nul);
  if (S.empty() || N == 0) return {};
  size_t start = 0;
  size_t end = S.find(Separator, 1);  // a separator in the first position belongs to part 1
  for (Byte k = 1; k < N; ++k) {
    if (end == kNotFound) return {};
    start = end + 1;
    end = S.find(Separator, start);
  }
  return std::basic_string<Char>(S.substr(start, end == kNotFound ? kNotFound : end - start));
}

template <class Char>
Integer CountTokensOf(std::basic_string_view<Char> S, Char Separator) {
  return static_cast<Integer>(std::count(S.begin(), S.end(), Separator)) + 1;
}

// The transcoders take owned strings.
WideString Transcode8To16(std::string_view S, uint8_t ErrorMode, bool* Ok = nullptr) {
  WideString out;
  const bool ok = TranscodeUTF8ToUTF16(AnsiString(S), out, ufUTF8, ufUTF16, bmDropLeading, ErrorMode);
  if (Ok) *Ok = ok;
  return out;
}

// Big-endian UTF-16 bytes as byte-swapped units; an odd last byte is the high
// byte of a last unit whose low byte is 0.
WideString SwappedUnits(std::string_view S, size_t Bytes) {
  WideString units((Bytes + 1) / 2, u'\0');
  for (size_t k = 0; k < Bytes; ++k) {
    const auto b = static_cast<char16_t>(static_cast<unsigned char>(S[k]));
    units[k / 2] = static_cast<char16_t>(units[k / 2] | (k % 2 ? b << 8 : b));
  }
  return units;
}

WideString FromBigEndianUnits(const WideString& Units) {
  WideString out;
  TranscodeUTF16(Units, out, ufUTF16Swapped, ufUTF16, bmDropLeading, emReplace);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Byte strings

Integer FindSubString(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const size_t p = S.find(SubStr);
  return p == kNotFound ? 0 : ToPosition(p);
}

std::string_view SubStringView(std::string_view S, Integer Index, Integer Count) {
  if (Count < 0) return {};
  const size_t start = Index < 1 ? 0 : static_cast<size_t>(Index) - 1;
  if (start >= S.size()) return {};
  return S.substr(start, static_cast<size_t>(Count));
}

AnsiString CopySubString(std::string_view S, Integer Index, Integer Count) {
  return AnsiString(SubStringView(S, Index, Count));
}

AnsiString TrimString(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32) --e;
  return AnsiString(S.substr(b, e - b));
}

bool StringStartsWith(std::string_view S, std::string_view Prefix) { return S.starts_with(Prefix); }
bool StringEndsWith(std::string_view S, std::string_view Suffix) { return S.ends_with(Suffix); }

AnsiString UpperCaseString(std::string_view S) {
  AnsiString out(S);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

AnsiString LowerCaseString(std::string_view S) {
  AnsiString out(S);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// After each replacement the search resumes one byte after the start of the
// inserted text, so a match may begin inside the inserted text and run into
// the rest ("ab" -> "xa" turns "abb" into "xxa"). A match lying wholly inside
// the inserted text is never replaced: that keeps every pattern pair finite
// (each replacement consumes at least one byte of S, and a match inside
// the inserted text is looked for only where it crosses into the rest).
AnsiString ReplaceString(std::string_view S, std::string_view OldPattern, std::string_view NewPattern) {
  if (OldPattern.empty()) return AnsiString(S);
  size_t p = S.find(OldPattern);
  if (p == kNotFound) return AnsiString(S);
  const size_t m = OldPattern.size();
  AnsiString out;
  out.reserve(S.size());
  out.append(S.substr(0, p));
  size_t rest = p + m;           // next unread byte of S
  std::string_view tail = NewPattern;  // inserted text not yet final
  for (;;) {
    // The byte at the replacement position is final.
    if (!tail.empty()) {
      out.push_back(tail[0]);
      tail.remove_prefix(1);
    } else if (rest < S.size()) {
      out.push_back(S[rest++]);
    } else {
      break;
    }
    // A match starting in the inserted text must run into the rest.
    bool replaced = false;
    for (size_t k = 0; k < tail.size(); ++k) {
      const size_t inTail = tail.size() - k;
      if (inTail >= m) continue;
      const size_t need = m - inTail;
      if (rest + need <= S.size() && tail.substr(k) == OldPattern.substr(0, inTail) &&
          S.substr(rest, need) == OldPattern.substr(inTail)) {
        out.append(tail.substr(0, k));
        tail = NewPattern;
        rest += need;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    out.append(tail);
    tail = {};
    p = S.find(OldPattern, rest);
    if (p == kNotFound) break;
    out.append(S.substr(rest, p - rest));
    rest = p + m;
    tail = NewPattern;
  }
  if (rest < S.size()) out.append(S.substr(rest));
  return out;
}

Integer CountTokens(std::string_view S, char Separator) { return CountTokensOf(S, Separator); }

AnsiString GetToken(std::string_view S, char Separator, Byte N) { return GetTokenOf(S, Separator, N); }

// ---------------------------------------------------------------------------
// UTF-16 text

WideString TrimWideSpaces(std::u16string_view S) {
  const size_t b = S.find_first_not_of(u' ');
  if (b == kNotFound) return {};
  const size_t e = S.find_last_not_of(u' ');
  return WideString(S.substr(b, e - b + 1));
}

Integer FindWideSubString(std::u16string_view Sub, std::u16string_view S) {
  if (Sub.empty()) return ToPosition(S.size());
  const size_t p = S.find(Sub);
  return p == kNotFound ? 0 : ToPosition(p);
}

void InsertWideString(std::u16string_view Sub, WideString& S, Integer Index) {
  const size_t at = Index < 1 ? 0 : std::min(static_cast<size_t>(Index) - 1, S.size());
  S.insert(at, Sub);
}

WideString WideStringReplace(std::u16string_view S, std::u16string_view OldPattern,
                             std::u16string_view NewPattern, Byte Flags) {
  if (OldPattern.empty()) return WideString(S);
  const bool ignoreCase = (Flags & wrIgnoreCase) != 0;
  // Upper-casing keeps every unit in its place, so positions carry over.
  const WideString upperS = ignoreCase ? WideUpperCase(S) : WideString();
  const WideString upperOld = ignoreCase ? WideUpperCase(OldPattern) : WideString();
  const std::u16string_view hay = ignoreCase ? std::u16string_view(upperS) : S;
  const std::u16string_view needle = ignoreCase ? std::u16string_view(upperOld) : OldPattern;
  WideString out;
  size_t from = 0;
  for (;;) {
    const size_t p = hay.find(needle, from);
    if (p == kNotFound) break;
    out.append(S.substr(from, p - from));
    out.append(NewPattern);
    from = p + needle.size();
    if (!(Flags & wrReplaceAll)) break;
  }
  out.append(S.substr(from));
  return out;
}

Integer CountWideTokens(std::u16string_view S, char16_t Separator) { return CountTokensOf(S, Separator); }

WideString GetWideToken(std::u16string_view S, char16_t Separator, Byte N) {
  return GetTokenOf(S, Separator, N);
}

// ---------------------------------------------------------------------------
// Numbers from text

// Fraction digits beyond this many are consumed but not added: they cannot
// change a double, and stopping keeps 10^n finite, so a long run of digits
// after the point never turns the value into NaN (infinity / infinity).
constexpr size_t kMaxFractionDigits = 300;

namespace {

// 10^n in double precision; the table holds the powers a double represents
// exactly, which are what pow gives for them.
double PowerOfTen(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return n >= 0 && n <= 22 ? kExact[n] : std::pow(10.0, n);
}

}  // namespace

Integer ScanDecimal(std::string_view S, double& Value) {
  Value = 0;
  if (S.empty()) return 1;
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  while (i < S.size() && S[i] == '-') {
    negative = true;
    ++i;
  }
  while (i < S.size() && IsDigit(S[i])) {
    Value = Value * 10 + (S[i] - '0');
    ++i;
  }
  if (i < S.size() && S[i] == '.') {
    ++i;
    double f = 0;
    int n = 0;
    while (i < S.size() && IsDigit(S[i])) {
      if (static_cast<size_t>(n) < kMaxFractionDigits) {
        f = f * 10 + (S[i] - '0');
        ++n;
      }
      ++i;
    }
    Value = Value + f / PowerOfTen(n);
  }
  if (negative) Value = -Value;
  return ToPosition(i);
}

double StringToDecimal(std::string_view S) {
  double v;
  ScanDecimal(S, v);
  return v;
}

double ParseExponentNumber(std::string_view S) {
  const Integer p = FindSubString("E", S);
  if (p == 0) return 0;
  const double mantissa = StringToDecimal(S.substr(0, static_cast<size_t>(p) - 1));
  const auto exponent = static_cast<int32_t>(static_cast<uint32_t>(ParseInt64Def(S.substr(static_cast<size_t>(p)), 0)));
  // Zero stays zero: 0 x 10^39 would otherwise be 0 x infinity, a NaN.
  if (exponent == 0 || mantissa == 0) return mantissa;
  return mantissa * SinglePowerOfTen(exponent);
}

Integer ParseIntDef(std::string_view S, Integer Default) {
  uint64_t v;
  if (!ParseIntegerText(S, 32, v)) return Default;
  return static_cast<Integer>(static_cast<uint32_t>(v));
}

Int64 ParseInt64Def(std::string_view S, Int64 Default) {
  uint64_t v;
  if (!ParseIntegerText(S, 64, v)) return Default;
  return static_cast<Int64>(v);
}

Integer StringToInt(std::string_view S) {
  uint64_t v;
  if (!ParseIntegerText(S, 32, v)) RaiseInvalidInteger(S);
  return static_cast<Integer>(static_cast<uint32_t>(v));
}

double StringToFloat(std::string_view S) { return TextToFloat(S); }

bool IsNumericString(std::string_view S) {
  const AnsiString t = TrimString(S);
  const size_t minus = t.find('-');
  if (minus != kNotFound && minus > 0) return false;
  bool point = false;
  for (char c : t) {
    if (kNumericChars.find(c) == kNotFound) return false;
    if (c == '.') {
      if (point) return false;
      point = true;
    }
  }
  return true;
}

// The values met so far by ParseNumberRanges, all inside MinValue..MaxValue: a
// bitmap when the window is small enough, else a hash set.
class TSeenValues {
public:
  TSeenValues(Integer MinValue, Integer MaxValue) : FMin(MinValue) {
    const int64_t width = int64_t{MaxValue} - MinValue + 1;
    if (width > 0 && width <= kMaxBitmapValues) FBits.resize(static_cast<size_t>(width));
  }
  // True when Value was not there yet.
  bool Insert(Integer Value) {
    if (FBits.empty()) return FSet.insert(Value).second;
    const auto i = static_cast<size_t>(int64_t{Value} - FMin);
    if (FBits[i]) return false;
    FBits[i] = true;
    return true;
  }

private:
  // 2^26 values: an 8 MiB bitmap at most.
  static constexpr int64_t kMaxBitmapValues = int64_t{1} << 26;
  Integer FMin;
  std::vector<bool> FBits;
  std::unordered_set<Integer> FSet;
};

// Only values inside MinValue..MaxValue can change the result (outside ones
// are skipped or fail the call, and a range's extremes are its ends), so each
// range is walked over its intersection with the limits, and the duplicate
// test is a set lookup: the result is that of walking every value with a
// linear search, in time proportional to the values kept.
void ParseNumberRanges(TRividADAPageList& List, std::string_view Text, Integer MinValue,
                       Integer MaxValue, bool FailOutOfRange, bool FailOnBadChar,
                       bool FailOnDuplicate, bool KeepDuplicates, bool SortList) {
  List.clear();
  std::string filtered;
  filtered.reserve(Text.size());
  for (char c : Text) {
    if (IsDigit(c) || c == ',' || c == '-') filtered.push_back(c);
    else if (FailOnBadChar) return;
  }
  if (filtered.empty()) return;
  TSeenValues seen(MinValue, MaxValue);
  auto fail = [&] { List.clear(); };
  std::string_view rest = filtered;
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    Integer first, last;
    const size_t dash = part.find('-');
    if (dash == kNotFound) {
      first = last = ParseIntDef(part, -1);
    } else {
      first = ParseIntDef(part.substr(0, dash), -1);
      last = ParseIntDef(part.substr(dash + 1), -1);
    }
    if (first >= 0 && last >= 0) {
      const bool down = first > last;
      const Integer lo = down ? last : first, hi = down ? first : last;
      if (FailOutOfRange && (lo < MinValue || hi > MaxValue)) return fail();
      const int64_t from = std::max<int64_t>(lo, MinValue), to = std::min<int64_t>(hi, MaxValue);
      for (int64_t k = 0; from + k <= to; ++k) {
        const auto i = static_cast<Integer>(down ? to - k : from + k);
        const bool found = !seen.Insert(i);
        if (found && FailOnDuplicate) return fail();
        if (!found || KeepDuplicates) List.push_back(i);
      }
    }
    if (comma == kNotFound) break;
    rest.remove_prefix(comma + 1);
  }
  if (SortList) std::sort(List.begin(), List.end());
}

// ---------------------------------------------------------------------------
// Numbers to text

AnsiString IntToString(Integer Value) { return std::to_string(Value); }
AnsiString Int64ToString(Int64 Value) { return std::to_string(Value); }

AnsiString IntToHexString(Integer Value, Integer Digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto v = static_cast<uint32_t>(Value);
  std::string t;
  do {
    t.push_back(kHex[v & 15]);
    v >>= 4;
  } while (v);
  if (static_cast<Integer>(t.size()) < Digits) t.append(static_cast<size_t>(Digits) - t.size(), '0');
  std::reverse(t.begin(), t.end());
  return t;
}

AnsiString FloatToString(double Value) { return FloatToText(Value); }

AnsiString FormatFloatString(std::string_view Format, double Value) { return FormatFloatPattern(Format, Value); }

// 10^38 is the largest power of ten single precision holds; more decimals
// would scale every non-zero value to infinity and pad the text without end.
constexpr Integer kMaxPDFDecimals = 38;

AnsiString FormatPDFNumber(double Value, Integer Decimals) {
  if (Decimals <= 0) return Int64ToString(RoundToInt64(Value));
  if (Decimals > kMaxPDFDecimals) Decimals = kMaxPDFDecimals;
  const int64_t n = RoundToInt64(Value * SinglePowerOfTen(Decimals));
  if (n == 0) return "0";
  std::string t = Int64ToString(n);
  const auto len = static_cast<Integer>(t.size());
  if (t[0] == '-') {
    if (len <= Decimals + 1) t.insert(1, static_cast<size_t>(Decimals - len + 2), '0');
  } else if (len <= Decimals) {
    t.insert(0, static_cast<size_t>(Decimals - len + 1), '0');
  }
  t.insert(t.size() - static_cast<size_t>(Decimals), 1, '.');
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

AnsiString FormatZeroPadded(Int64 Value, Integer Width) {
  const size_t width = Width > 0 ? static_cast<size_t>(Width) : 0;
  if (Value < 0) return AnsiString(width, '0');
  std::string t = Int64ToString(Value);
  if (t.size() < width) t.insert(0, width - t.size(), '0');
  return t;
}

// A NaN takes the non-negative branch (FormatPDFNumber gives "0" for it);
// testing "Value >= 0" would send it down the negative branch without end.
AnsiString FormatPaddedNumber(double Value, Integer Width, Integer Decimals) {
  if (Value < 0) {
    std::string t = FormatPaddedNumber(-Value, Width > 0 ? Width - 1 : 0, Decimals);
    t.insert(t.begin(), '-');
    return t;
  }
  std::string t = FormatPDFNumber(Value, Decimals);
  if (Width > 0 && t.size() < static_cast<size_t>(Width)) t.insert(0, static_cast<size_t>(Width) - t.size(), '0');
  return t;
}

bool SameDouble(double A, double B) {
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
}

bool IsSingleNaN(float Value) {
  const auto bits = std::bit_cast<uint32_t>(Value);
  return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

// Unsigned 64-bit steps are exact for every 32-bit divisor: R < Divisor, so
// R * 2^32 + word < 2^64.
Cardinal UInt128Mod(std::span<const uint8_t, 16> Value, Cardinal Divisor) {
  if (Divisor == 0) throw EDivByZero();
  uint64_t r = 0;
  for (int w = 3; w >= 0; --w) {
    const uint8_t* b = Value.data() + w * 4;
    const uint64_t word = uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 | uint64_t{b[3]} << 24;
    r = ((r << 32) | word) % Divisor;
  }
  return static_cast<Cardinal>(r);
}

// ---------------------------------------------------------------------------
// Text conversion and comparison

WideString WidenBytes(std::string_view S) {
  WideString out(S.size(), u'\0');
  for (size_t i = 0; i < S.size(); ++i) out[i] = static_cast<unsigned char>(S[i]);
  return out;
}

AnsiString NarrowToBytes(std::u16string_view S) {
  AnsiString out(S.size(), '\0');
  for (size_t i = 0; i < S.size(); ++i) out[i] = static_cast<char>(S[i] & 0xFF);
  return out;
}

AnsiString WideToAnsiString(std::u16string_view S) { return WideToAnsi(S); }

WideString UTF8ToWide(std::string_view S) { return Transcode8To16(S, emReplace); }
WideString UTF8ToWideSkipInvalid(std::string_view S) { return Transcode8To16(S, emSkip); }

bool IsValidUTF8(std::string_view S) {
  bool ok = false;
  Transcode8To16(S, emStopAndClear, &ok);
  return ok;
}

WideString DecodeUTF16OrUTF8(std::string_view S) {
  if (S.size() >= 2 && static_cast<unsigned char>(S[0]) == 0xFE && static_cast<unsigned char>(S[1]) == 0xFF)
    return FromBigEndianUnits(SwappedUnits(S, S.size()));
  return UTF8ToWide(S);
}

AnsiString EncodeUTF8(std::u16string_view S) {
  AnsiString out;
  TranscodeUTF16ToUTF8(UnwrapWideString(WideString(S)), out, ufUTF16, ufUTF8, bmDropLeading, emReplace);
  return out;
}

WideString DecodeXMPPacketText(std::string_view S) {
  static constexpr std::string_view kPacket = "<?xpacket";
  static constexpr char kPacketLE[] = "<\0?\0x\0p\0a\0c\0k\0e\0t";
  static constexpr std::string_view kPacketUTF16LE(kPacketLE, sizeof kPacketLE - 1);  // 17 bytes
  if (FindSubString(kPacket, S) > 0) return UTF8ToWide(S);
  const Integer p = FindSubString(kPacketUTF16LE, S);
  if (p == 0) return {};
  const size_t even = S.size() & ~size_t{1};
  // Low byte first: the byte-swapped form of big-endian text.
  WideString units = SwappedUnits(S, even);
  if (p % 2 == 0) return FromBigEndianUnits(units);
  return units;
}

AnsiString BoolToTF(bool Value) { return Value ? "T" : "F"; }
bool TFToBool(std::string_view S) { return S == "T"; }

Integer CompareTextCaseSensitive(std::string_view S1, std::string_view S2) {
  return CompareStringLocale(S1, S2, false) - 2;
}

Integer CompareTextIgnoreCase(std::string_view S1, std::string_view S2) {
  return CompareStringLocale(S1, S2, true) - 2;
}

// ---------------------------------------------------------------------------
// Dates and identifiers

AnsiString FormatDateTimeString(std::string_view Format, TDateTime DateTime) {
  return FormatDateTimePattern(Format, DateTime);
}

Integer ZoneOffsetMinutes(TTimeZoneId Id, const TTimeZoneInfo& Info) {
  // 64-bit sums: the record comes from the platform and is not range-checked.
  int64_t o;
  switch (Id) {
    case tziUnknown: o = -int64_t{Info.Bias}; break;
    case tziStandard: o = -(int64_t{Info.Bias} + Info.StandardBias); break;
    case tziDaylight: o = -(int64_t{Info.Bias} + Info.DaylightBias); break;
    default: return 0;
  }
  return static_cast<Integer>(std::clamp<int64_t>(o, std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
}

Integer LocalZoneOffsetMinutes() {
  TTimeZoneInfo info;
  const TTimeZoneId id = GetTimeZoneInfo(info);
  return ZoneOffsetMinutes(id, info);
}

AnsiString FormatPDFZone(Integer OffsetMinutes) {
  if (OffsetMinutes == 0) return "Z";
  const int64_t a = OffsetMinutes < 0 ? -int64_t{OffsetMinutes} : OffsetMinutes;
  AnsiString out(1, OffsetMinutes > 0 ? '+' : '-');
  out += FormatZeroPadded(a / 60, 2);
  out += '\'';
  out += FormatZeroPadded(a % 60, 2);
  out += '\'';
  return out;
}

AnsiString FormatPDFDateAtOffset(TDateTime DateTime, bool ToLocal, Integer OffsetMinutes) {
  if (ToLocal && OffsetMinutes != 0) DateTime += OffsetMinutes / 1440.0;
  return "D:" + FormatDateTimeString("yyyymmdd", DateTime) + FormatDateTimeString("hhmmss", DateTime) +
         FormatPDFZone(OffsetMinutes);
}

AnsiString FormatPDFDate(TDateTime DateTime, bool ToLocal) {
  return FormatPDFDateAtOffset(DateTime, ToLocal, LocalZoneOffsetMinutes());
}

AnsiString FormatPDFDateNow() { return FormatPDFDate(NowLocal(), false); }

Integer MillisecondsSince(const TSystemTime& Time, bool IsUTC) {
  const int64_t now = UnixMsNow();
  TSystemTime utc = Time;
  if (!IsUTC && !LocalToUTC(Time, utc)) utc = Time;
  const int64_t d = now - SystemTimeToUnixMs(utc);
  return static_cast<Integer>(std::clamp<int64_t>(d, std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
}

AnsiString NewUniqueID() {
  TGUID guid{};
  CreateGUID(guid);
  AnsiString input(reinterpret_cast<const char*>(guid.data()), guid.size());
  input += FloatToString(NowLocal());
  return ConvertMD5ToHex(CalculateMD5(input)).substr(0, 8);
}

bool IsProgIDRegistered(std::u16string_view ProgID) { return ProgIDRegistered(ProgID); }

// ---------------------------------------------------------------------------
// Constant tables

const std::array<std::string_view, kPaperSizeCount> PaperSizeNames = {
    "LETTER", "LEGAL", "STATEMENT", "TABLOID", "LEDGER", "EXECUTIVE", "FOLIO",
    "A0",     "A1",    "A2",        "A3",      "A4",     "A5",        "A6",    "A7",    "A8",    "A9",    "A10",
    "B0",     "B1",    "B2",        "B3",      "B4",     "B5",        "B6",    "B7",    "B8",    "B9",    "B10",
    "ISOB0",  "ISOB1", "ISOB2",     "ISOB3",   "ISOB4",  "ISOB5",     "ISOB6", "ISOB7", "ISOB8", "ISOB9", "ISOB10",
    "C0",     "C1",    "C2",        "C3",      "C4",     "C5",        "C6",    "C7",
    "DL"};

const std::array<double, 2 * kPaperSizeCount> PaperSizeMillimetres = {
    // widths
    215.9, 215.9, 139.7, 279.4, 431.8, 190.5, 210,                   // US sizes and folio
    841, 594, 420, 297, 210, 148, 105, 74, 52, 37, 26,               // ISO 216 A
    1030, 728, 515, 364, 257, 182, 128, 91, 64, 45, 32,              // JIS B
    1000, 707, 500, 353, 250, 176, 125, 88, 62, 44, 31,              // ISO 216 B
    917, 648, 458, 324, 229, 162, 114, 81,                           // ISO 269 C
    110,                                                             // DL
    // heights
    279.4, 355.6, 215.9, 431.8, 279.4, 254, 330,
    1189, 841, 594, 420, 297, 210, 148, 105, 74, 52, 37,
    1456, 1030, 728, 515, 364, 257, 182, 128, 91, 64, 45,
    1414, 1000, 707, 500, 353, 250, 176, 125, 88, 62, 44,
    1297, 917, 648, 458, 324, 229, 162, 114,
    220};

}  // namespace quorvane
