// The proleptic Gregorian calendar and the program's day numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace tovanel::core {

// A date value: a count of days whose whole part is the day number, with
// 1 January of year 1 as day 1. The program only ever holds whole numbers.
using TDateTime = double;

// A calendar date as year, month (1..12) and day (1..31).
struct TCivilDate {
    std::int64_t Year = 1;
    int Month = 1;
    int Day = 1;
    friend bool operator==(const TCivilDate &, const TCivilDate &) = default;
};

// True when year is a leap year. Example: IsLeapYear(2000) == true, IsLeapYear(1900) == false.
// Without branches, as reading a herd's dates asks it of years in no order.
constexpr bool IsLeapYear(std::int64_t year) { return (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0)); }

// The lengths of the months of a common year.
inline constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Length of month (1..12) in year. Example: DaysInMonth(2024, 2) == 29.
constexpr int DaysInMonth(std::int64_t year, int month) {
    return kMonthLengths[month - 1] + ((month == 2) & IsLeapYear(year));
}

namespace detail {

// The day number of a date of the years 1..9999 known to exist.
constexpr std::int32_t DayNumberOf(std::uint32_t year, int month, int day) {
    // The days before each month in a common year.
    constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const auto dayOfYear = static_cast<std::uint32_t>(kBefore[month - 1] + ((month > 2) & IsLeapYear(year)) + day);
    const std::uint32_t y = year - 1; // 0..9998
    // At most 9998 * 365 + 2499 - 99 + 24 + 366 = 3652059: fits 32 bits.
    static_assert(std::numeric_limits<std::int32_t>::max() > 3652059);
    return static_cast<std::int32_t>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear);
}

// The day numbers of the first of each month of the years 1900 to 2099, and of 1 January 2100:
// most dates a herd holds, taken with one look and one comparison.
inline constexpr int kMonthStartsFrom = 1900, kMonthStartsYears = 200;
struct TMonthStarts {
    std::int32_t Day[kMonthStartsYears * 12 + 1];
};
inline constexpr TMonthStarts kMonthStarts = [] {
    TMonthStarts starts{};
    for (int i = 0; i <= kMonthStartsYears * 12; ++i)
        starts.Day[i] = DayNumberOf(static_cast<std::uint32_t>(kMonthStartsFrom + i / 12), i % 12 + 1, 1);
    return starts;
}();

} // namespace detail

// Day number of a calendar date of the years 1..9999, or nothing when the
// date does not exist or lies outside them.
// Example: DayNumber(1900, 1, 1) == 693596; DayNumber(2005, 2, 30) == std::nullopt.
// Always inline, for the herd's dates (bench/README.md, benchmark 15).
[[gnu::always_inline]] inline std::optional<std::int32_t> DayNumber(std::int64_t year, int month, int day) {
    if (month < 1 || month > 12)
        return std::nullopt;
    if (year >= detail::kMonthStartsFrom && year < detail::kMonthStartsFrom + detail::kMonthStartsYears) {
        const auto at =
            static_cast<std::size_t>(year - detail::kMonthStartsFrom) * 12 + static_cast<unsigned>(month - 1);
        const std::int32_t first = detail::kMonthStarts.Day[at];
        if (day < 1 || day > detail::kMonthStarts.Day[at + 1] - first)
            return std::nullopt;
        return first + day - 1;
    }
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return detail::DayNumberOf(static_cast<std::uint32_t>(year), month, day);
}

// Calendar date of a day number of 1 or more, with no upper limit.
// Example: CivilDate(3652059 + 650) == TCivilDate{10001, 10, 11}.
TCivilDate CivilDate(std::int64_t dayNumber);

} // namespace tovanel::core
