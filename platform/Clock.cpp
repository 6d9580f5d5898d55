/*
 * Converts between broken-down calendar records, milliseconds since the Unix epoch and TDateTime
 * day counts, and reads the clock and time zone from the platform. Two civil-date routines do
 * every date conversion, and both work in days from 1970-01-01, which EncodeDateTime and
 * DecodeDateTime shift by the 25569 days between 1899-12-30 and that date. Windows copies its
 * SYSTEMTIME and zone record field by field. POSIX builds the same records from the C time
 * functions.
 */
#include "platform/Clock.h"

#include <cmath>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/time.h>
#endif

namespace quorvane {

namespace {

// Days from 0001-01-01 (proleptic Gregorian) to the civil date; the classic
// era-based algorithm, valid for every year the records can hold.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting March as month 0 puts the leap day at the end of the year. Tracing 1970-01-01: y
  // becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The three corrections remove the leap days counted so far within the 400-year era, so that
  // dividing by 365 yields the year of the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March, so values 10 and 11 are January and February of the following year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

constexpr int64_t kUnixEpochInDateTime = 25569;  // 1970-01-01 as days since 1899-12-30
constexpr double kMsPerDay = 86400000.0;

#ifndef _WIN32
TSystemTime FromTm(const std::tm& tm, int ms) {
  TSystemTime t;
  t.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
  t.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
  t.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  t.wDay = static_cast<uint16_t>(tm.tm_mday);
  t.wHour = static_cast<uint16_t>(tm.tm_hour);
  t.wMinute = static_cast<uint16_t>(tm.tm_min);
  // A leap second reported as 60 is held at 59, so the record never carries a second value of 60.
  t.wSecond = static_cast<uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  t.wMilliseconds = static_cast<uint16_t>(ms);
  return t;
}
#endif

}  // namespace

int64_t SystemTimeToUnixMs(const TSystemTime& T) {
  const int64_t days = DaysFromCivil(T.wYear, T.wMonth, T.wDay);
  // 1970-01-02 01:00:00.500 gives ((1*24+1)*60+0)*60000 + 0 + 500 = 90000500.
  return ((days * 24 + T.wHour) * 60 + T.wMinute) * 60000 + T.wSecond * 1000 + T.wMilliseconds;
}

TDateTime EncodeDateTime(const TSystemTime& T) {
  const int64_t days = DaysFromCivil(T.wYear, T.wMonth, T.wDay) + kUnixEpochInDateTime;
  const double frac = ((T.wHour * 60.0 + T.wMinute) * 60.0 + T.wSecond) * 1000.0 + T.wMilliseconds;
  // Before 1899-12-30 the fraction counts away from zero, as the platform's form has it.
  return days >= 0 ? days + frac / kMsPerDay : days - frac / kMsPerDay;
}

TSystemTime DecodeDateTime(TDateTime Value) {
  TSystemTime t;
  // A NaN or infinite value returns the all-zero record.
  if (!std::isfinite(Value)) return t;
  double whole = std::trunc(Value);
  // Truncation moves toward zero, so -1.25 splits into day -1 and a time-of-day fraction of 0.25.
  // This mirrors the sign rule in EncodeDateTime.
  double frac = std::fabs(Value - whole);
  int64_t ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
  // A fraction of 0.9999999999 rounds to 86400000 ms, so it becomes 00:00 of the next day, one day
  // further from zero.
  if (ms >= 86400000) {  // rounding reached the next day
    ms -= 86400000;
    whole += Value >= 0 ? 1 : -1;
  }
  int64_t y;
  unsigned m, d;
  const int64_t unixDays = static_cast<int64_t>(whole) - kUnixEpochInDateTime;
  CivilFromDays(unixDays, y, m, d);
  t.wYear = static_cast<uint16_t>(y);
  t.wMonth = static_cast<uint16_t>(m);
  t.wDay = static_cast<uint16_t>(d);
  // In C++ the remainder of a negative day count is itself negative, down to -6, and adding 11
  // keeps it positive. Day 0 gives 4 and day -1 gives 3, counting Sunday as 0.
  t.wDayOfWeek = static_cast<uint16_t>(((unixDays % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.wHour = static_cast<uint16_t>(ms / 3600000);
  t.wMinute = static_cast<uint16_t>(ms / 60000 % 60);
  t.wSecond = static_cast<uint16_t>(ms / 1000 % 60);
  t.wMilliseconds = static_cast<uint16_t>(ms % 1000);
  return t;
}

#ifdef _WIN32

static TSystemTime FromWin(const SYSTEMTIME& s) {
  TSystemTime t;
  t.wYear = s.wYear; t.wMonth = s.wMonth; t.wDayOfWeek = s.wDayOfWeek; t.wDay = s.wDay;
  t.wHour = s.wHour; t.wMinute = s.wMinute; t.wSecond = s.wSecond; t.wMilliseconds = s.wMilliseconds;
  return t;
}

static SYSTEMTIME ToWin(const TSystemTime& t) {
  SYSTEMTIME s;
  s.wYear = t.wYear; s.wMonth = t.wMonth; s.wDayOfWeek = t.wDayOfWeek; s.wDay = t.wDay;
  s.wHour = t.wHour; s.wMinute = t.wMinute; s.wSecond = t.wSecond; s.wMilliseconds = t.wMilliseconds;
  return s;
}

TSystemTime SystemTimeUTC() { SYSTEMTIME s; GetSystemTime(&s); return FromWin(s); }
TSystemTime SystemTimeLocal() { SYSTEMTIME s; GetLocalTime(&s); return FromWin(s); }

bool LocalToUTC(const TSystemTime& Local, TSystemTime& UTC) {
  SYSTEMTIME l = ToWin(Local), u;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &l, &u)) return false;
  UTC = FromWin(u);
  return true;
}

TTimeZoneId GetTimeZoneInfo(TTimeZoneInfo& Info) {
  TIME_ZONE_INFORMATION tz;
  const DWORD id = GetTimeZoneInformation(&tz);
  if (id == TIME_ZONE_ID_INVALID) return tziInvalid;
  Info.Bias = tz.Bias;
  Info.StandardBias = tz.StandardBias;
  Info.DaylightBias = tz.DaylightBias;
  return static_cast<TTimeZoneId>(id);
}

int64_t UnixMsNow() { return SystemTimeToUnixMs(SystemTimeUTC()); }

#else

int64_t UnixMsNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // Whole seconds plus the millisecond part of the nanoseconds, truncated.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TSystemTime SystemTimeUTC() {
  const int64_t ms = UnixMsNow();
  const time_t secs = static_cast<time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return FromTm(tm, static_cast<int>(ms % 1000));
}

TSystemTime SystemTimeLocal() {
  const int64_t ms = UnixMsNow();
  const time_t secs = static_cast<time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return FromTm(tm, static_cast<int>(ms % 1000));
}

// mktime takes the fields as local time, and a tm_isdst of -1 lets it decide whether daylight
// saving applies. The milliseconds are copied from Local because mktime works only in whole
// seconds.
bool LocalToUTC(const TSystemTime& Local, TSystemTime& UTC) {
  std::tm tm{};
  tm.tm_year = Local.wYear - 1900;
  tm.tm_mon = Local.wMonth - 1;
  tm.tm_mday = Local.wDay;
  tm.tm_hour = Local.wHour;
  tm.tm_min = Local.wMinute;
  tm.tm_sec = Local.wSecond;
  tm.tm_isdst = -1;
  const time_t secs = mktime(&tm);
  if (secs == static_cast<time_t>(-1)) return false;
  std::tm out{};
  if (!gmtime_r(&secs, &out)) return false;
  UTC = FromTm(out, Local.wMilliseconds);
  return true;
}

// POSIX has no zone record: the standard offset comes from `timezone`, the
// current one from tm_gmtoff, and a zone without daylight rules reports unknown.
TTimeZoneId GetTimeZoneInfo(TTimeZoneInfo& Info) {
  // tzset loads the zone that the `timezone` and `daylight` globals below describe.
  tzset();
  const time_t now = time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return tziInvalid;
  // tm_gmtoff counts seconds east of UTC, while the bias counts minutes to add to local time, so
  // the sign flips. One hour ahead of UTC gives -60.
  const int32_t currentBias = static_cast<int32_t>(-tm.tm_gmtoff / 60);
  Info = TTimeZoneInfo{};
  if (!daylight) {
    Info.Bias = currentBias;
    return tziUnknown;
  }
  // `timezone` is in seconds west of UTC, which already has the sign of the bias. For a zone one
  // hour ahead in summer time: Bias -60, current bias -120, DaylightBias -60.
  Info.Bias = static_cast<int32_t>(timezone / 60);
  if (tm.tm_isdst > 0) {
    Info.DaylightBias = currentBias - Info.Bias;
    return tziDaylight;
  }
  Info.StandardBias = currentBias - Info.Bias;
  // No daylight offset can be read while standard time is in force, so the daylight bias is set to
  // one hour ahead.
  Info.DaylightBias = -60;
  return tziStandard;
}

#endif

// The local clock is encoded as is, with no zone shift.
TDateTime NowLocal() { return EncodeDateTime(SystemTimeLocal()); }

}  // namespace quorvane
