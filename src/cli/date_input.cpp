#include "date_input.h"

#include "core/calendar.h"
#include "core/text.h"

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

} // namespace

TResult<core::TDateTime> ReadDate(std::string_view text, const core::TDateSettings &settings,
                                  const core::TClock &today) {
    text = core::TrimBlanks(text);
    if (text.empty())
        return TError{TErrorKind::Data, "empty"};
    if (LooksIso(text)) {
        if (const auto day =
                core::DayNumber(Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2))))
            return core::TDateTime(*day);
        return TError{TErrorKind::Data, "'" + std::string(text) + "' is not a valid date"};
    }
    // The core's date rules report a text that is no date by EConvertError; here it becomes a value.
    try {
        return core::DateFromText(text, settings, today);
    } catch (const core::EConvertError &error) {
        return TError{TErrorKind::Data, error.Message()};
    }
}

void AppendIsoDate(std::string &out, core::TDateTime date) {
    const core::TCivilDate civil = core::CivilDate(static_cast<std::int64_t>(date));
    char text[32];
    char *end = core::WriteDigits(text, civil.Year, 4);
    *end++ = '-';
    end = core::WriteDigits(end, civil.Month, 2);
    *end++ = '-';
    end = core::WriteDigits(end, civil.Day, 2);
    out.append(text, end);
}

std::string IsoDate(core::TDateTime date) {
    std::string out;
    AppendIsoDate(out, date);
    return out;
}

} // namespace tovanel::cli
