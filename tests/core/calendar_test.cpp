#include "core/calendar.h"
#include "core/date_text.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace tovanel::core {
namespace {

using testing::Day;
using testing::FixedClock;

TEST(Calendar, AnchorDays) {
    EXPECT_EQ(Day(1, 1, 1), 1);
    EXPECT_EQ(Day(1900, 1, 1), 693596);
    EXPECT_EQ(Day(9999, 12, 31), 3652059);
}

TEST(Calendar, LeapYearRule) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
}

TEST(Calendar, NoDayNumberOutsideTheCalendar) {
    struct Case {
        std::int64_t y;
        int m, d;
    };
    for (Case c : {Case{0, 12, 31}, Case{10000, 1, 1}, Case{2005, 2, 30}, Case{1900, 2, 29}, Case{2005, 13, 1},
                   Case{2000, 0, 1}, Case{2000, 1, 0}, Case{2024, 4, 31},
                   // the years looked up in a table, and those around them
                   Case{2023, 2, 29}, Case{2024, 2, 30}, Case{2099, 12, 32}, Case{2100, 2, 29}, Case{1899, 2, 29},
                   Case{1900, 1, -1}, Case{2001, 1, 1000}, Case{INT64_MAX, 1, 1}, Case{INT64_MIN, 1, 1}})
        EXPECT_FALSE(DayNumber(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Calendar, DatesAfterYear9999) {
    EXPECT_EQ(CivilDate(3652060), (TCivilDate{10000, 1, 1}));
    EXPECT_EQ(CivilDate(3652059 + 650), (TCivilDate{10001, 10, 11}));
    // 400 years later the calendar repeats exactly.
    EXPECT_EQ(CivilDate(3652059 + 146097), (TCivilDate{10399, 12, 31}));
}

// Every day of the years 1 to 9999, against the standard library's calendar.
TEST(Calendar, EveryDayOfYears1To9999) {
    using namespace std::chrono;
    const TDateSettings settings;
    const TClock clock = FixedClock(2024, 3, 5);
    const sys_days epochOfDay1 = sys_days(year{1} / January / 1) - days{1};
    std::int32_t expected = 1;
    for (year_month_day ymd = year{1} / January / 1; ymd.year() <= year{9999};
         ymd = year_month_day(sys_days(ymd) + days{1}), ++expected) {
        const std::int64_t y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const auto day = DayNumber(y, m, d);
        ASSERT_TRUE(day) << y << "-" << m << "-" << d;
        ASSERT_EQ(*day, expected) << y << "-" << m << "-" << d;
        ASSERT_EQ((sys_days(ymd) - epochOfDay1).count(), *day);
        ASSERT_EQ(CivilDate(*day), (TCivilDate{y, m, d}));
        if (y >= 100) {
            ASSERT_EQ(DateFromText(DateToText(*day, settings), settings, clock), *day) << DateToText(*day, settings);
        }
    }
    EXPECT_EQ(expected - 1, 3652059);
}

} // namespace
} // namespace tovanel::core
