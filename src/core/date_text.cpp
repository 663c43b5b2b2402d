#include "date_text.h"

#include "text.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace tovanel::core {

namespace {

// Reads a date text left to right; every step answers whether it could be done.
class TDateReader {
public:
    TDateReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    // Digits are taken only while the value so far is below 1000, so a number
    // is at most 9999 and a longer digit run leaves digits unread.
    bool Number(int &value) {
        SkipBlanks();
        const std::size_t start = pos_;
        value = 0;
        while (pos_ < text_.size() && value < 1000 && text_[pos_] >= '0' && text_[pos_] <= '9')
            value = value * 10 + (text_[pos_++] - '0');
        return pos_ > start;
    }

    bool Separator() {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == separator_) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }

private:
    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
};

[[noreturn]] void NotADate(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid date");
}

} // namespace

TCivilDate SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday};
}

TDateTime CurrentDate(const TClock &clock) {
    const TCivilDate today = clock();
    const auto day = DayNumber(today.Year, today.Month, today.Day);
    if (!day)
        throw EConvertError("Invalid argument to date encode");
    return *day;
}

TDateTime DateFromText(std::string_view text, const TDateSettings &settings, const TClock &clock) {
    TDateReader reader(text, settings.Separator);
    int n1 = 0, n2 = 0, n3 = 0;
    if (!reader.Number(n1) || !reader.Separator() || !reader.Number(n2))
        NotADate(text);
    const bool dayFirst = settings.Order == TDateOrder::DayMonthYear;
    if (settings.Order == TDateOrder::YearMonthDay) {
        // A year-first date always has its year: 2026-03 is no day.
        int day = 0;
        if (!reader.Separator() || !reader.Number(day) || !reader.AtEnd())
            NotADate(text);
        if (const auto dayNumber = DayNumber(n1, n2, day))
            return *dayNumber;
        NotADate(text);
    }
    std::int64_t year = 0;
    if (reader.Separator()) {
        if (!reader.Number(n3))
            NotADate(text);
        year = n3 <= 99 ? n3 + 1900 : n3;
    } else {
        year = clock().Year;
    }
    const int month = dayFirst ? n2 : n1;
    const int day = dayFirst ? n1 : n2;
    const auto dayNumber = DayNumber(year, month, day);
    if (!reader.AtEnd() || !dayNumber)
        NotADate(text);
    return *dayNumber;
}

std::string DateToText(TDateTime date, const TDateSettings &settings) {
    if (!(date >= 1))
        throw std::domain_error("DateToText: day number below 1");
    const TCivilDate c = CivilDate(static_cast<std::int64_t>(std::floor(date)));
    const bool dayFirst = settings.Order == TDateOrder::DayMonthYear;
    char buffer[32];
    if (settings.Order == TDateOrder::YearMonthDay) {
        char *out = WriteDigits(buffer, c.Year, 4);
        *out++ = settings.Separator;
        out = WriteDigits(out, c.Month, 2);
        *out++ = settings.Separator;
        return std::string(buffer, WriteDigits(out, c.Day, 2));
    }
    char *out = WriteDigits(buffer, dayFirst ? c.Day : c.Month, 2);
    *out++ = settings.Separator;
    out = WriteDigits(out, dayFirst ? c.Month : c.Day, 2);
    *out++ = settings.Separator;
    out = WriteDigits(out, c.Year, 4);
    return std::string(buffer, out);
}

} // namespace tovanel::core
