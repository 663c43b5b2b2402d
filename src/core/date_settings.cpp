#include "date_settings.h"

#include "text.h"

namespace tovanel::core {

namespace {

constexpr char kDefaultSeparator = '/';
constexpr std::string_view kDefaultShortDate = "m/d/yy";
constexpr std::size_t kPatternSignificant = 15;

// A digit, a blank or "_" as separator would make written dates unreadable
// (blanks are skipped when reading, "_" is the empty position of the date field).
bool UsableSeparator(char c) { return c > ' ' && c <= '~' && !(c >= '0' && c <= '9') && c != '_'; }

} // namespace

TPatternOrder PatternOrder(std::string_view shortDatePattern) {
    for (char c : shortDatePattern.substr(0, kPatternSignificant)) {
        switch (AsciiLower(c)) {
        case 'y': return TPatternOrder::YearMonthDay;
        case 'm': return TPatternOrder::MonthDayYear;
        case 'd': return TPatternOrder::DayMonthYear;
        default: break;
        }
    }
    return TPatternOrder::MonthDayYear;
}

TDateSettings SettingsFromIntl(const TIntlValues &intl) {
    TDateSettings settings;
    if (intl.sDate && !intl.sDate->empty() && UsableSeparator(intl.sDate->front()))
        settings.Separator = intl.sDate->front();
    else
        settings.Separator = kDefaultSeparator;
    const std::string_view pattern = intl.sShortDate ? std::string_view(*intl.sShortDate) : kDefaultShortDate;
    // A year-first text cannot be written into the 2-2-4 date field, so only
    // a day-first pattern changes the order of the program's own texts.
    settings.Order =
        PatternOrder(pattern) == TPatternOrder::DayMonthYear ? TDateOrder::DayMonthYear : TDateOrder::MonthDayYear;
    return settings;
}

TIntlValues Overlay(TIntlValues base, const TIntlValues &over) {
    if (over.sDate)
        base.sDate = over.sDate;
    if (over.sShortDate)
        base.sShortDate = over.sShortDate;
    return base;
}

namespace {

// Appends to pattern what format names; the first literal character is the separator.
void ConvertCFormat(std::string_view format, std::string &pattern, std::optional<std::string> &separator) {
    auto literal = [&](char c) {
        if (!separator)
            separator = std::string(1, c);
        pattern += c;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal(format[i]);
            continue;
        }
        // Flags, a field width and the E or O modifier change no order.
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("-_0^#").find(format[j]) != std::string_view::npos)
            ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            ++j;
        if (j >= format.size())
            return;
        i = j;
        switch (format[j]) {
        case 'd': pattern += "dd"; break;
        case 'e': pattern += "d"; break;
        case 'm': pattern += "MM"; break;
        case 'b':
        case 'B':
        case 'h': pattern += "MMM"; break;
        case 'y': pattern += "yy"; break;
        case 'Y':
        case 'G': pattern += "yyyy"; break;
        case 'D': ConvertCFormat("%m/%d/%y", pattern, separator); break;
        case 'F': ConvertCFormat("%Y-%m-%d", pattern, separator); break;
        case '%': literal('%'); break;
        default: break; // weekday names and the like take no part
        }
    }
}

} // namespace

TIntlValues IntlFromCFormat(std::string_view format) {
    TIntlValues intl;
    std::string pattern;
    ConvertCFormat(format, pattern, intl.sDate);
    if (!pattern.empty())
        intl.sShortDate = pattern;
    return intl;
}

TIntlValues IntlFromIni(std::string_view iniText) {
    if (iniText.starts_with("\xEF\xBB\xBF"))
        iniText.remove_prefix(3);
    TIntlValues intl;
    bool inIntl = false;
    while (!iniText.empty()) {
        const std::size_t end = iniText.find('\n');
        std::string_view line = iniText.substr(0, end);
        iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos)
                inIntl = EqualsIgnoringAsciiCase(TrimBlanks(line.substr(1, close - 1)), "intl");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inIntl || equals == std::string_view::npos)
            continue;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::optional<std::string> *slot = EqualsIgnoringAsciiCase(key, "sDate")        ? &intl.sDate
                                           : EqualsIgnoringAsciiCase(key, "sShortDate") ? &intl.sShortDate
                                                                                        : nullptr;
        if (slot && !*slot)
            *slot = std::string(value);
    }
    return intl;
}

} // namespace tovanel::core
