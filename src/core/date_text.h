// Today's date and the reading and writing of date texts.
#pragma once

#include "calendar.h"
#include "date_settings.h"
#include "exception.h"

#include <functional>
#include <string>
#include <string_view>

namespace tovanel::core {

// Today's calendar date as the system reports it. Injectable, so that tests fix "today".
using TClock = std::function<TCivilDate()>;

// The local calendar date of the machine. Example: on 5 March 2024, {2024, 3, 5}.
TCivilDate SystemToday();

// Today as a whole day number; EConvertError "Invalid argument to date encode"
// when the clock reports a date outside the years 1..9999 or one that does not exist.
// Example: CurrentDate(clock of 5 March 2024) == 738950.
TDateTime CurrentDate(const TClock &clock);

// The date a text denotes: two or three numbers of at most four significant
// digits, split by the separator, blanks (spaces only) around any part, in the
// settings' order; with three numbers a year of 99 or less has 1900 added, with
// two numbers the year is the clock's. EConvertError "'<text>' is not a valid date" otherwise.
// Example: DateFromText(" 1 / 2 / 3 ", {'/', MonthDayYear}, clock) == DayNumber(1903, 1, 2).
TDateTime DateFromText(std::string_view text, const TDateSettings &settings, const TClock &clock);

// The text of a whole day number of 1 or more in the settings' order: two-digit
// month and day, a year of at least four digits, the separator between.
// A value below 1 is a caller's fault: std::domain_error.
// Example: DateToText(738950, {'.', MonthDayYear}) == "03.05.2024".
std::string DateToText(TDateTime date, const TDateSettings &settings);

} // namespace tovanel::core
