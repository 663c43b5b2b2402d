// The system date settings that take part in reading and writing date texts,
// and the pure functions that derive them from the sources start-up reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovanel::core {

// The order of day, month and year that a short date pattern names.
enum class TPatternOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order in which the program writes and reads its date texts; year-first
// (ISO 8601 with '-') only where a front end asks for it, never from a pattern.
enum class TDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The settings as the date rules use them.
struct TDateSettings {
    char Separator = '/';
    TDateOrder Order = TDateOrder::MonthDayYear;
    friend bool operator==(const TDateSettings &, const TDateSettings &) = default;
};

// The two keys of an [intl] settings section; either may be missing.
struct TIntlValues {
    std::optional<std::string> sDate;
    std::optional<std::string> sShortDate;
    friend bool operator==(const TIntlValues &, const TIntlValues &) = default;
};

// The order named by the first d, m or y (either case) in the first 15
// characters of a pattern; month, day, year when there is none.
// Example: PatternOrder("dd.MM.yyyy") == TPatternOrder::DayMonthYear.
TPatternOrder PatternOrder(std::string_view shortDatePattern);

// The settings for sDate and sShortDate: the separator is the first character
// of sDate ("/" when missing, empty, or not a printable ASCII character that
// can stand between digits); texts are day-first when the pattern is, month-first
// otherwise. Example: SettingsFromIntl({".", "yyyy-MM-dd"}) == {'.', MonthDayYear}.
TDateSettings SettingsFromIntl(const TIntlValues &intl);

// Each key of over that is present replaces the one of base.
// Example: Overlay({"/", "m/d/yy"}, {".", nullopt}) == {".", "m/d/yy"}.
TIntlValues Overlay(TIntlValues base, const TIntlValues &over);

// sDate and sShortDate for a C-library date format (LC_TIME's d_fmt): the first
// literal character is the separator; %d %e %m %y %Y become dd d MM yy yyyy;
// %D and %F count as %m/%d/%y and %Y-%m-%d.
// Example: IntlFromCFormat("%d.%m.%Y") == {".", "dd.MM.yyyy"}.
TIntlValues IntlFromCFormat(std::string_view format);

// sDate and sShortDate from the [intl] section of an INI text. Section and key
// names ignore case, values lose surrounding blanks and one pair of double
// quotes, the first occurrence of a key counts, malformed lines are ignored.
// Example: IntlFromIni("[intl]\nsDate=.\n") == {".", nullopt}.
TIntlValues IntlFromIni(std::string_view iniText);

} // namespace tovanel::core
