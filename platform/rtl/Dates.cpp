#include <sys/time.h>

#include <cmath>
#include <ctime>

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

namespace {

constexpr int64_t DateDelta = 693594;  // days from 1 January 0001 to 30 December 1899
constexpr int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The date part as a day number and the time part in milliseconds; the fraction of a date before
// the epoch counts forward from its day, as the class library keeps it.
void Split(TDateTime dt, int64_t& days, int64_t& msecs) {
    days = static_cast<int64_t>(std::trunc(dt));
    msecs = static_cast<int64_t>(std::llround(std::fabs(dt - std::trunc(dt)) * MSecsPerDay));
    if (msecs >= static_cast<int64_t>(MSecsPerDay)) msecs = static_cast<int64_t>(MSecsPerDay) - 1;
}

TDateTime FromTm(const struct tm& tm, int msec) {
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, msec);
}

const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Pad(int v, size_t width) {
    std::string s = std::to_string(v);
    while (s.size() < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    int64_t days = day;
    for (int m = 1; m < month; ++m) days += DaysInAMonth(year, m);
    int64_t y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    result = static_cast<double>(days - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int64_t serial, msecs;
    Split(dt, serial, msecs);
    int64_t t = serial + DateDelta - 1;  // days since 1 January 0001, 0-based
    if (t < 0) {
        year = month = day = 0;
        return;
    }
    int64_t y = 1;
    const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
    y += (t / d400) * 400;
    t %= d400;
    int64_t c = t / d100;
    if (c == 4) c = 3;  // the last day of a 400-year cycle
    y += c * 100;
    t -= c * d100;
    y += (t / d4) * 4;
    t %= d4;
    int64_t k = t / 365;
    if (k == 4) k = 3;  // the last day of a leap year
    y += k;
    t -= k * 365;
    year = static_cast<int>(y);
    int m = 1;
    while (t >= DaysInAMonth(year, m)) t -= DaysInAMonth(year, m++);
    month = m;
    day = static_cast<int>(t) + 1;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError("Invalid argument to time encode");
    return (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay;
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int64_t days, ms;
    Split(dt, days, ms);
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    sec = static_cast<int>(ms % 60);
    ms /= 60;
    min = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

int DayOfWeek(TDateTime dt) {
    // 30 December 1899 was a Saturday.
    int64_t d = static_cast<int64_t>(std::trunc(dt));
    int64_t w = ((d + 6) % 7 + 7) % 7;  // 0 = Sunday
    return static_cast<int>(w) + 1;
}

TDateTime Now() {
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm tm {};
    time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    return FromTm(tm, static_cast<int>(tv.tv_usec / 1000));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
    TDateTime n = Now();
    return n - std::trunc(n);
}

std::string FormatDateTime(const std::string& fmt, TDateTime dt) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    const std::string f = fmt == "c" ? std::string("yyyy-mm-dd hh:nn:ss") : fmt;
    // Whether "am/pm" or "a/p" appears decides the hour clock.
    const std::string lf = LowerCase(f);
    const bool twelve = lf.find("am/pm") != std::string::npos || lf.find("a/p") != std::string::npos;
    std::string out;
    size_t i = 0;
    bool lastWasHour = false;
    auto run = [&](char c) {
        size_t k = i;
        while (k < f.size() && (f[k] | 0x20) == c) ++k;
        size_t len = k - i;
        i = k;
        return len;
    };
    while (i < f.size()) {
        char c = f[i];
        char lc = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            size_t end = f.find(c, i + 1);
            if (end == std::string::npos) end = f.size();
            out += f.substr(i + 1, end - i - 1);
            i = end < f.size() ? end + 1 : end;
            continue;
        }
        // The marker is copied from the format itself, so "AM/PM" gives "PM" and "a/p" gives "p".
        if (lc == 'a' && LowerCase(f.substr(i, 5)) == "am/pm") {
            out += f.substr(h < 12 ? i : i + 3, 2);
            i += 5;
            continue;
        }
        if (lc == 'a' && LowerCase(f.substr(i, 3)) == "a/p") {
            out += f[h < 12 ? i : i + 2];
            i += 3;
            continue;
        }
        switch (lc) {
            case 'y': {
                size_t n = run('y');
                out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
                lastWasHour = false;
                break;
            }
            case 'm': {
                size_t n = run('m');
                if (lastWasHour && n <= 2) {
                    out += Pad(mi, n);  // "m" right after an hour means minutes
                } else if (n == 1 || n == 2) {
                    out += Pad(mo, n);
                } else if (n == 3) {
                    out += ShortMonthNames[mo - 1];
                } else {
                    out += LongMonthNames[mo - 1];
                }
                lastWasHour = false;
                break;
            }
            case 'd': {
                size_t n = run('d');
                if (n <= 2)
                    out += Pad(d, n);
                else if (n == 3)
                    out += ShortDayNames[DayOfWeek(dt) - 1];
                else
                    out += LongDayNames[DayOfWeek(dt) - 1];
                lastWasHour = false;
                break;
            }
            case 'h': {
                size_t n = run('h');
                int hh = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
                out += Pad(hh, n >= 2 ? 2 : 1);
                lastWasHour = true;
                break;
            }
            case 'n':
                out += Pad(mi, run('n') >= 2 ? 2 : 1);
                lastWasHour = false;
                break;
            case 's':
                out += Pad(s, run('s') >= 2 ? 2 : 1);
                lastWasHour = false;
                break;
            case 'z':
                out += Pad(ms, run('z') >= 3 ? 3 : 1);
                lastWasHour = false;
                break;
            default:
                out += c;
                ++i;
                if (c != ':' && c != ' ') lastWasHour = false;
        }
    }
    return out;
}

int64_t DateTimeToUnix(TDateTime dt) { return static_cast<int64_t>(std::llround((dt - UnixDateDelta) * 86400.0)); }

TDateTime UnixToDateTime(int64_t seconds) { return UnixDateDelta + static_cast<double>(seconds) / 86400.0; }

TDateTime IncDay(TDateTime dt, int days) { return dt + days; }
TDateTime IncHour(TDateTime dt, int64_t hours) { return dt + static_cast<double>(hours) / 24.0; }
TDateTime IncMinute(TDateTime dt, int64_t minutes) { return dt + static_cast<double>(minutes) / 1440.0; }
TDateTime IncSecond(TDateTime dt, int64_t seconds) { return dt + static_cast<double>(seconds) / 86400.0; }

int64_t DaysBetween(TDateTime a, TDateTime b) {
    // A half-millisecond margin keeps 1.9999999 days from rounding down to 1.
    double span = std::fabs(a - b) + 0.5 / MSecsPerDay;
    return static_cast<int64_t>(std::trunc(span));
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
TDateTime TimeOf(TDateTime dt) { return dt - std::trunc(dt); }
