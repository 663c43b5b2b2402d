/*
 * Turns a typed date into a day and a day back into YYYY-MM-DD, and words the error when a text
 * cannot be read. Parts cuts the text into numbers without giving them a meaning, DayOf reads
 * those numbers under one order, and ReadAnyDate asks DayOf again with the other orders to learn
 * whether a date is ambiguous or which --date-order would read it. kOrders ties each order to its
 * option name and printed form. Nothing is kept here between calls: what earlier dates showed
 * gathers in the caller's TOrderSign.
 */
#include "herd/date_input.h"

#include "lang/message.h"

#include "herd/fix_words.h"

#include "core/calendar.h"
#include "core/text.h"

#include <array>
#include <cstring>
#include <optional>

namespace tovanel::herd {

namespace {

using core::TPatternOrder;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit count is kept beside the value because it decides the meaning: "25" is a year near
// today, "0025" is the year 25, and three or more digits in front make a year-first date.
struct TNumber {
    int Value = 0;
    int Digits = 0;
};

// The numbers of a date text and the separator between them.
struct TDateParts {
    std::array<TNumber, 3> Numbers;
    int Count = 0;
    char Separator = 0;
};

// H:MM or H:MM:SS, hours 0 to 23.
bool IsTimeOfDay(std::string_view t) {
    const auto two = [&t](std::size_t at, int below) {
        return t.size() >= at + 2 && IsDigit(t[at]) && IsDigit(t[at + 1]) &&
               (t[at] - '0') * 10 + (t[at + 1] - '0') < below;
    };
    const std::size_t colon = t.find(':');
    // Without a colon, find gives npos, which is above 2, so an empty text is refused here before
    // t[0] is read.
    if (colon == 0 || colon > 2 || !IsDigit(t[0]) || (colon == 2 && !IsDigit(t[1])))
        return false;
    const int hours = colon == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0');
    if (hours > 23 || !two(colon + 1, 60))
        return false;
    // One past the minutes: 4 for "9:30", 5 for "14:30:05", where ":05" must then be exactly what
    // is left.
    const std::size_t end = colon + 3;
    return t.size() == end || (t.size() == end + 3 && t[end] == ':' && two(end + 1, 60));
}

// Two or three numbers of one to four digits, split twice by the same character
// (blanks around it allowed), and then nothing or a time of day after "T" or blanks.
std::optional<TDateParts> Parts(std::string_view text) {
    std::size_t at = 0;
    const auto blanks = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    const auto number = [&](TNumber &n) {
        blanks();
        const std::size_t start = at;
        // Stops after a fifth digit, enough for the check below to refuse the number, so a long
        // run of digits cannot overflow Value.
        for (; at < text.size() && IsDigit(text[at]) && at - start < 5; ++at)
            n.Value = n.Value * 10 + (text[at] - '0');
        n.Digits = static_cast<int>(at - start);
        return n.Digits >= 1 && n.Digits <= 4;
    };
    TDateParts parts;
    if (!number(parts.Numbers[0]))
        return std::nullopt;
    blanks();
    // A digit here means that only blanks stood between two numbers ("12 5"), or that the first
    // had too many digits; blanks alone do not separate.
    if (at == text.size() || IsDigit(text[at]))
        return std::nullopt;
    // Any other character is accepted for now; DayOf decides whether it may separate a date.
    parts.Separator = text[at++];
    if (!number(parts.Numbers[1]))
        return std::nullopt;
    parts.Count = 2;
    // Remembered before the blanks are skipped: in "9/28 14:30" no third number follows, and the
    // blank must still be in rest to introduce the time.
    std::size_t end = at;
    blanks();
    if (at < text.size() && text[at] == parts.Separator) {
        ++at;
        if (!number(parts.Numbers[2]))
            return std::nullopt;
        parts.Count = 3;
        end = at;
    }
    const std::string_view rest = text.substr(end);
    if (core::TrimBlanks(rest).empty())
        return parts;
    if (rest.front() == 'T' || rest.front() == ' ')
        if (IsTimeOfDay(core::TrimBlanks(rest.substr(1))))
            return parts;
    return std::nullopt;
}

// The year with these last two digits nearest the given one; of two 50 years away, the earlier.
std::int64_t NearestYear(int lastTwo, std::int64_t near) {
    // Starts in the century of near and moves by at most one. With near 2026, 25 stays 2025, while
    // 80 gives 2080, 54 years ahead, and becomes 1980. The comparisons differ (>= and >) so that a
    // distance of exactly 50 goes to the earlier year: 76 gives 1976.
    std::int64_t year = near - near % 100 + lastTwo;
    if (year - near >= 50)
        year -= 100;
    else if (near - year > 50)
        year += 100;
    // Near the year 1 the step back can leave the calendar; the next century's year is taken then.
    return year < 1 ? year + 100 : year;
}

// The day of the parts read in order; nothing when they are not a date that way.
// anySeparator: "/", "." and "-" as well as the settings' separator.
std::optional<core::TDateTime> DayOf(const TDateParts &parts, TPatternOrder order, char separator, bool anySeparator,
                                     const core::TClock &today) {
    const char s = parts.Separator;
    const bool common = s == '/' || s == '.' || s == '-';
    const auto &n = parts.Numbers;
    // No day or month has three digits: such a year first is always year, month, day.
    if (n[0].Digits >= 3) {
        // A year in front needs all three numbers, and the common separators are accepted even
        // when no order was given.
        if (parts.Count != 3 || !(common || s == separator))
            return std::nullopt;
        order = TPatternOrder::YearMonthDay;
    } else if (s != separator && !(anySeparator && common)) {
        return std::nullopt;
    }
    const bool yearFirst = order == TPatternOrder::YearMonthDay;
    // A year-first date of three numbers has its month at index 1; with two numbers there is no
    // year to skip, so month and day begin at 0 in each order.
    const int first = parts.Count == 3 && yearFirst ? 1 : 0; // where month and day begin
    const int month = order == TPatternOrder::DayMonthYear ? n[first + 1].Value : n[first].Value;
    const int day = order == TPatternOrder::DayMonthYear ? n[first].Value : n[first + 1].Value;
    // Today only when it is needed: a herd's dates mostly have four-digit years.
    std::int64_t year = 0;
    if (parts.Count == 3) {
        const TNumber &y = yearFirst ? n[0] : n[2];
        // Only one or two digits are completed from today; "2025" or "0025" is taken as written.
        year = y.Digits <= 2 ? NearestYear(y.Value, today().Year) : y.Value;
    } else {
        year = today().Year;
    }
    // DayNumber is what refuses a month 13 or a 30 February, so the values need no range check
    // before it.
    if (const auto dayNumber = core::DayNumber(year, month, day))
        return core::TDateTime(*dayNumber);
    return std::nullopt;
}

std::string NotADate(std::string_view text) { return lang::Format(lang::Tr("'%s' is not a valid date"), text); }

struct TOrderName {
    TPatternOrder Order;
    const char *Option;
    char Fields[3];
};
constexpr TOrderName kOrders[] = {{TPatternOrder::DayMonthYear, "dmy", {'D', 'M', 'Y'}},
                                  {TPatternOrder::MonthDayYear, "mdy", {'M', 'D', 'Y'}},
                                  {TPatternOrder::YearMonthDay, "ymd", {'Y', 'M', 'D'}}};

// "'3.15.2025' is not a day-first date (DD.MM.YYYY under LC_TIME=de_DE.UTF-8)"
std::string NotInOrder(TPatternOrder order, std::string_view text, const std::string &form, const std::string &source) {
    // Each order has a whole sentence to translate; the three take the same arguments in the same
    // order: text, form, source.
    const char *pattern = order == TPatternOrder::DayMonthYear ? lang::Tr("'%s' is not a day-first date (%s under %s)")
                          : order == TPatternOrder::MonthDayYear
                              ? lang::Tr("'%s' is not a month-first date (%s under %s)")
                              : lang::Tr("'%s' is not a year-first date (%s under %s)");
    return lang::Format(pattern, text, form, source);
}

// "; if the file is month-first, run with --date-order mdy"; "; if it is ..." without a subject.
std::string IfInOrder(TPatternOrder order, const std::string &subject, const std::string &fix) {
    if (subject.empty())
        return lang::Format(order == TPatternOrder::DayMonthYear   ? lang::Tr("; if it is day-first, %s")
                            : order == TPatternOrder::MonthDayYear ? lang::Tr("; if it is month-first, %s")
                                                                   : lang::Tr("; if it is year-first, %s"),
                            fix);
    return lang::Format(order == TPatternOrder::DayMonthYear   ? lang::Tr("; if %s is day-first, %s")
                        : order == TPatternOrder::MonthDayYear ? lang::Tr("; if %s is month-first, %s")
                                                               : lang::Tr("; if %s is year-first, %s"),
                        subject, fix);
}

const TOrderName &NameOf(TPatternOrder order) {
    for (const TOrderName &o : kOrders)
        if (o.Order == order)
            return o;
    // Reached only by a value outside the table; month-first is also TDateInput's default.
    return kOrders[1];
}

// "MM/DD/YYYY"
std::string Form(const TOrderName &order, char separator) {
    std::string form;
    for (const char field : order.Fields) {
        if (!form.empty())
            form += separator;
        form.append(field == 'Y' ? 4 : 2, field);
    }
    return form;
}

} // namespace

TResult<core::TDateTime> ReadAnyDate(std::string_view text, const TDateInput &input, const core::TClock &today,
                                     TOrderSign *sign) {
    text = core::TrimBlanks(text);
    if (text.empty())
        return TError{TErrorKind::Data, lang::TrC("cell", "empty")};
    const std::optional<TDateParts> parts = Parts(text);
    if (!parts)
        return TError{TErrorKind::Data, NotADate(text)};
    if (const auto day = DayOf(*parts, input.Order, input.Separator, input.OrderGiven, today)) {
        // A year in front reads the same under each order, and a given order leaves no question,
        // so neither touches the sign.
        if (sign && !input.OrderGiven && parts->Numbers[0].Digits < 3) {
            // 12/01/2005 read month-first is 1 December, but day-first 12 January: otherDay.
            // 05/05/2005 gives sameDay only. 12/20/2005 fits no other order, so both stay false.
            // The sign's flags are set and never cleared here, so one TOrderSign can collect over
            // many dates.
            bool otherDay = false, sameDay = false;
            for (const TOrderName &other : kOrders)
                if (other.Order != input.Order)
                    if (const auto read = DayOf(*parts, other.Order, input.Separator, true, today))
                        (*read == *day ? sameDay : otherDay) = true;
            if (otherDay)
                sign->Open = true;
            else if (!sameDay)
                sign->Shown = true;
        }
        return *day;
    }
    // Three orders less the input's own leave at most two that can read the text, hence one fix
    // and one otherFix. The others are tried with the common separators allowed, as --date-order
    // would allow them.
    std::string fixes, fix, otherFix;
    for (const TOrderName &other : kOrders)
        if (other.Order != input.Order && DayOf(*parts, other.Order, input.Separator, true, today)) {
            (fixes.empty() ? fix : otherFix) = other.Option;
            // Only the first suggestion names the input; a second says "it". Month-first,
            // "13/02/03" offers dmy (13 February 2003) and then ymd (3 February 2013). An empty
            // fixes marks the first one, so fix is chosen before this appends.
            fixes += IfInOrder(other.Order, fixes.empty() ? input.Dates : std::string(),
                               FixWords().RunWith(FixWords().DateOrder(other.Option)));
        }
    if (fixes.empty())
        return TError{TErrorKind::Data, NotADate(text)};
    const TOrderName &order = NameOf(input.Order);
    TError error{TErrorKind::Data, NotInOrder(order.Order, text, Form(order, input.Separator), input.Source) + fixes};
    // Another order reads this text, so the order chosen for the whole input is in doubt, not just
    // this one cell.
    error.WholeFile = true;
    error.Fix = std::move(fix);
    error.OtherFix = std::move(otherFix);
    return error;
}

std::string_view DateOrderOption(TPatternOrder order) { return NameOf(order).Option; }

std::optional<TPatternOrder> DateOrderNamed(std::string_view name) {
    for (const TOrderName &o : kOrders)
        if (name == o.Option)
            return o.Order;
    return std::nullopt;
}

// Writes no terminating NUL; the returned end is the only mark of the length. Both branches must
// give the same form, and the second lets the year grow past four digits.
char *WriteIsoDate(char *out, core::TDateTime date) {
    const core::TCivilDate civil = core::CivilDate(static_cast<std::int64_t>(date));
    if (civil.Year <= 9999) { // a herd's dates: two digits at a time
        const auto year = static_cast<std::uint32_t>(civil.Year);
        char *end = core::WriteTwoDigits(core::WriteTwoDigits(out, year / 100), year % 100);
        *end++ = '-';
        end = core::WriteTwoDigits(end, static_cast<std::uint32_t>(civil.Month));
        *end++ = '-';
        return core::WriteTwoDigits(end, static_cast<std::uint32_t>(civil.Day));
    }
    char *end = core::WriteDigits(out, civil.Year, 4);
    *end++ = '-';
    end = core::WriteDigits(end, civil.Month, 2);
    *end++ = '-';
    return core::WriteDigits(end, civil.Day, 2);
}

void AppendIsoDate(std::string &out, core::TDateTime date) {
    char text[kIsoDateBytes];
    // Appends the range from text to the returned end, as text is not NUL-terminated.
    out.append(text, WriteIsoDate(text, date));
}

std::string IsoDate(core::TDateTime date) {
    std::string out;
    AppendIsoDate(out, date);
    return out;
}

// Without an order the settings' order and source stay. The separator is the settings' in both
// cases, so messages still print the form with it.
TDateInput Dates(const TDateInput &settings, const std::optional<core::TPatternOrder> &order, std::string dates) {
    TDateInput input = settings;
    input.Dates = std::move(dates);
    if (order) {
        input.Order = *order;
        input.OrderGiven = true;
        input.Source = FixWords().DateOrder(DateOrderOption(*order));
    }
    return input;
}

TResult<core::TDateTime> Today(const std::optional<std::string> &text, const TDateInput &dates,
                               const core::TClock &clock) {
    if (!text) {
        // The core reports a clock outside its years by EConvertError; here it becomes a value.
        try {
            return core::CurrentDate(clock);
        } catch (const core::EConvertError &error) {
            return TError{TErrorKind::Failure, error.Message(), "today's date"};
        }
    }
    // A copy, so that messages speak of "the date" while the caller's input keeps its own wording.
    // No sign is passed: --today says nothing of the file's order.
    TDateInput input = dates;
    input.Dates = lang::Tr("the date");
    TResult<core::TDateTime> today = ReadDate(*text, input, clock);
    if (!today)
        today.Errors().front().Column = "--today";
    return today;
}

} // namespace tovanel::herd
