#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

TEST(Dates, SerialsCountFromTheEpoch) {
    struct Case {
        int y, m, d;
        double serial;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},  {1900, 1, 1, 2},      {1900, 3, 1, 61},
        {1970, 1, 1, 25569},   {2000, 2, 29, 36585}, {2000, 3, 1, 36586}, {2026, 12, 24, 46380},
        {1899, 12, 29, -1},    {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(Dates, DecodeRoundTripsOverLeapYearBoundaries) {
    for (int y : {1600, 1700, 1900, 1999, 2000, 2001, 2024, 2100, 2400}) {
        for (int m = 1; m <= 12; ++m) {
            for (int d : {1, DaysInAMonth(y, m)}) {
                // Before the epoch the fraction counts away from zero: -1.75 is 29 Dec 1899, 18:00.
                TDateTime dt = EncodeDate(y, m, d);
                dt = dt >= 0 ? dt + 0.75 : dt - 0.75;
                int yy, mm, dd;
                DecodeDate(dt, yy, mm, dd);
                EXPECT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
            }
        }
    }
}

TEST(Dates, InvalidDatesAndTimesRaise) {
    const int dates[][3] = {{2001, 2, 29}, {2000, 13, 1}, {2000, 0, 1}, {2000, 4, 31}, {0, 1, 1}, {10000, 1, 1}};
    for (const auto& d : dates) {
        try {
            EncodeDate(d[0], d[1], d[2]);
            ADD_FAILURE() << d[0] << "-" << d[1] << "-" << d[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(Dates, TimeOfDay) {
    TDateTime t = EncodeDate(2026, 12, 24) + EncodeTime(13, 45, 30, 250);
    int h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // Just before midnight does not round up to hour 24.
    DecodeTime(std::nextafter(1.0, 0.0), h, m, s, ms);
    EXPECT_EQ(h, 23);
}

TEST(Dates, UnixTime) {
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(2001, 9, 9) + EncodeTime(1, 46, 40, 0)), 1000000000);
    EXPECT_DOUBLE_EQ(UnixToDateTime(86400), 25570.0);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1766534400)), 1766534400);
}

TEST(Dates, NowIsLocalTime) {
    time_t t = std::time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    TDateTime expected = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
    EXPECT_LT(std::fabs(Now() - expected), 5.0 / 86400);
    EXPECT_EQ(Date(), std::trunc(Now()));
}

TEST(Dates, ArithmeticAndWholeDays) {
    TDateTime d = EncodeDate(2000, 2, 28);
    EXPECT_EQ(IncDay(d), EncodeDate(2000, 2, 29));
    EXPECT_EQ(IncDay(d, -28), EncodeDate(2000, 1, 31));
    EXPECT_DOUBLE_EQ(IncHour(d, 36), d + 1.5);
    EXPECT_EQ(DaysBetween(d, d + 6.999), 6);
    EXPECT_EQ(DaysBetween(d + 7, d), 7);
    EXPECT_EQ(DaysBetween(d, d + 2 - 1e-12), 2);  // floating error does not lose a day
    EXPECT_EQ(DateOf(d + 0.3), d);
    EXPECT_DOUBLE_EQ(TimeOf(d + 0.25), 0.25);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 24)), 5);  // a Thursday
    EXPECT_EQ(DayOfWeek(0), 7);
}

TEST(Dates, FormatDateTime) {
    TDateTime t = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 42);
    struct Case {
        const char* fmt;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2026-03-07 14:05:09"},
        {"c", "2026-03-07 14:05:09"},
        {"d/m/yy", "7/3/26"},
        {"dddd, mmmm d", "Saturday, March 7"},
        {"ddd mmm", "Sat Mar"},
        {"h:mm am/pm", "2:05 pm"},
        {"h:mm AM/PM", "2:05 PM"},
        {"h:mm Am/pM", "2:05 pM"},
        {"h:mm A/P", "2:05 P"},
        {"h:mm a/p", "2:05 p"},
        {"hh:mm:ss.zzz", "14:05:09.042"},
        {"'Day' d", "Day 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, t), c.text) << c.fmt;
    // Before noon the first half of the marker, in the format's own letter case.
    TDateTime morning = EncodeDate(2026, 3, 7) + EncodeTime(0, 30, 0, 0);
    EXPECT_EQ(FormatDateTime("hh:nn AM/PM", morning), "12:30 AM");
    EXPECT_EQ(FormatDateTime("h:nn A/P", morning), "12:30 A");
}
