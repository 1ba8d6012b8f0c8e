#pragma once
// Date arithmetic and Unix time.
#include <cstdint>

#include "rtl/SysUtils.h"

// The date-time taken as it stands (no time zone) to seconds since 1 January 1970.
int64_t DateTimeToUnix(TDateTime dt);
TDateTime UnixToDateTime(int64_t seconds);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncHour(TDateTime dt, int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, int64_t minutes = 1);
TDateTime IncSecond(TDateTime dt, int64_t seconds = 1);
// Whole days between the two, always >= 0.
int64_t DaysBetween(TDateTime a, TDateTime b);
TDateTime DateOf(TDateTime dt);  // the date part
TDateTime TimeOf(TDateTime dt);  // the time part
