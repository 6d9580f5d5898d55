// Clock and time-zone services of the platform.
#pragma once

#include <cstdint>

#include "platform/Base.h"

namespace quorvane {

// Calendar time broken into fields, as the platform's system time record.
struct TSystemTime {
  uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
  uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};

// The zone record the date routines read: offsets in minutes, UTC = local + bias.
struct TTimeZoneInfo {
  int32_t Bias = 0;
  int32_t StandardBias = 0;
  int32_t DaylightBias = 0;
};

enum TTimeZoneId : uint32_t {
  tziUnknown = 0,      // the zone has no daylight-saving rules
  tziStandard = 1,
  tziDaylight = 2,
  tziInvalid = 0xFFFFFFFFu,
};

// The current local time as days since 30 December 1899.
TDateTime NowLocal();
// The current time in UTC and in local time as broken-down records.
TSystemTime SystemTimeUTC();
TSystemTime SystemTimeLocal();
// Converts a local broken-down time to UTC; false when the platform cannot.
bool LocalToUTC(const TSystemTime& Local, TSystemTime& UTC);
TTimeZoneId GetTimeZoneInfo(TTimeZoneInfo& Info);

TDateTime EncodeDateTime(const TSystemTime& T);
TSystemTime DecodeDateTime(TDateTime Value);
// Milliseconds since the Unix epoch of a UTC broken-down time.
int64_t SystemTimeToUnixMs(const TSystemTime& T);
// Milliseconds since the Unix epoch, now.
int64_t UnixMsNow();

}  // namespace quorvane
