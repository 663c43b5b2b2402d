#include "date_input.h"

#include "core/calendar.h"

#include <charconv>

namespace tovanel::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool LooksIso(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(t[i]))
            return false;
    return true;
}

void AppendPadded(std::string &out, std::int64_t value, int width) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad)
        out.push_back('0');
    out.append(digits, end);
}

} // namespace

TDateInput ReadDate(std::string_view text, const core::TDateSettings &settings, const core::TClock &today) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return {std::nullopt, "empty"};
    if (LooksIso(text)) {
        if (const auto day =
                core::DayNumber(Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2))))
            return {*day, {}};
        return {std::nullopt, "'" + std::string(text) + "' is not a valid date"};
    }
    try {
        return {core::DateFromText(text, settings, today), {}};
    } catch (const core::EConvertError &error) {
        return {std::nullopt, error.Message()};
    }
}

void AppendIsoDate(std::string &out, core::TDateTime date) {
    const core::TCivilDate civil = core::CivilDate(static_cast<std::int64_t>(date));
    if (civil.Year > 9999) {
        AppendPadded(out, civil.Year, 4);
    } else {
        const int y = static_cast<int>(civil.Year);
        const char digits[4] = {static_cast<char>('0' + y / 1000), static_cast<char>('0' + y / 100 % 10),
                                static_cast<char>('0' + y / 10 % 10), static_cast<char>('0' + y % 10)};
        out.append(digits, 4);
    }
    const char rest[6] = {'-', static_cast<char>('0' + civil.Month / 10), static_cast<char>('0' + civil.Month % 10),
                          '-', static_cast<char>('0' + civil.Day / 10),   static_cast<char>('0' + civil.Day % 10)};
    out.append(rest, 6);
}

std::string IsoDate(core::TDateTime date) {
    std::string out;
    AppendIsoDate(out, date);
    return out;
}

} // namespace tovanel::cli
