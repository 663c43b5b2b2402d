// Dates as the command line reads and writes them.
#pragma once

#include "core/calendar.h"
#include "core/date_settings.h"
#include "core/date_text.h"
#include "herd/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovanel::herd {

// How a run reads its dates: all of them in one order, never one guessed per date.
struct TDateInput {
    core::TPatternOrder Order = core::TPatternOrder::MonthDayYear;
    char Separator = '/';             // the settings' date separator
    bool OrderGiven = false;          // by --date-order: "/", "." and "-" split the numbers as well
    std::string Source = "LC_TIME=C"; // where Order came from, for messages: "--date-order dmy"
    std::string Dates = "the file";   // what a message calls the dates, as in "if the file is day-first"; its Tr
};

// What the dates read so far say of the order of an input that --date-order did not name:
// a date that another order reads as another day (12/01/2005) leaves it Open; one that only
// the input's order reads (12/20/2005) Shows it; one that every order reading it reads as
// the same day (05/05/2005), and a year-first date, say nothing.
struct TOrderSign {
    bool Open = false;
    bool Shown = false;
};

// The day of YYYY-MM-DD (or with "/" or "."), most herds' form, read at once: the same day
// as the general reading gives it, which says nothing of the order; 0 for any other text or
// a day that does not exist (a plain number, not an optional: bench/README.md, benchmark 15).
inline std::int32_t IsoDay(std::string_view text) {
    if (text.size() != 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '/' && text[4] != '.'))
        return 0;
    const auto digit = [text](std::size_t at) { return static_cast<unsigned char>(text[at]) - 48u; };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
    const unsigned m0 = digit(5), m1 = digit(6), d0 = digit(8), d1 = digit(9);
    if (y0 > 9 || y1 > 9 || y2 > 9 || y3 > 9 || m0 > 9 || m1 > 9 || d0 > 9 || d1 > 9)
        return 0;
    return core::DayNumber(y0 * 1000 + y1 * 100 + y2 * 10 + y3, static_cast<int>(m0 * 10 + m1),
                           static_cast<int>(d0 * 10 + d1))
        .value_or(0);
}

// ReadDate's reading of the texts IsoDay does not take.
TResult<core::TDateTime> ReadAnyDate(std::string_view text, const TDateInput &input, const core::TClock &today,
                                     TOrderSign *sign);

// The date a text denotes, blanks around it ignored:
// - a year of three or four digits first is year, month, day ("2025-09-01", "2025/9/1"), in any order;
// - else two or three numbers in the input's order, split by its separator; two are in today's year;
// - a year of one or two digits is the year with those last digits nearest today; of two such
//   years 50 years away, the earlier;
// - a time of day after the date ("T" or blanks, then H:MM or H:MM:SS) is that day.
// A text that is no date is a Data error; one that reads as a date in another order is an
// error of the whole input (WholeFile) that names the --date-order reading it.
// Examples, month-first under LC_TIME=C with today in 2026: "2025-09-28T14:30", "9/28/25"
// and "09/28/2025 00:00" give DayNumber(2025, 9, 28); "2005-02-30" the error
// "'2005-02-30' is not a valid date"; "20/05/2025" the WholeFile error "'20/05/2025' is not a
// month-first date (MM/DD/YYYY under LC_TIME=C); if the file is day-first, run with --date-order dmy".
// sign, when given, tells what a date read says of the input's order (see TOrderSign). Inline,
// so that a herd's common dates cost no call.
[[gnu::always_inline]] inline TResult<core::TDateTime> ReadDate(std::string_view text, const TDateInput &input,
                                                                const core::TClock &today, TOrderSign *sign = nullptr) {
    if (const std::int32_t day = IsoDay(text))
        return core::TDateTime(day);
    return ReadAnyDate(text, input, today, sign);
}

// How a run reads its dates: the settings' order, or --date-order's; dates: what messages call them.
// Example: Dates(settings, TPatternOrder::DayMonthYear, "the file").Source == "--date-order dmy".
TDateInput Dates(const TDateInput &settings, const std::optional<core::TPatternOrder> &order, std::string dates);

// "Today": text read like any date (two-number texts in the clock's year), its errors' column
// "--today", or the clock's date.
TResult<core::TDateTime> Today(const std::optional<std::string> &text, const TDateInput &dates,
                               const core::TClock &clock);

// The names --date-order gives the orders: "dmy", "mdy" and "ymd".
std::string_view DateOrderOption(core::TPatternOrder order);
std::optional<core::TPatternOrder> DateOrderNamed(std::string_view name);

// YYYY-MM-DD, with more digits after 9999. Example: IsoDate(DayNumber(2005, 1, 15)) == "2005-01-15".
std::string IsoDate(core::TDateTime date);
void AppendIsoDate(std::string &out, core::TDateTime date);
// The same written at out, which has room for kIsoDateBytes; answers the end.
inline constexpr std::size_t kIsoDateBytes = 26;
char *WriteIsoDate(char *out, core::TDateTime date);

} // namespace tovanel::herd
