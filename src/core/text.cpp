#include "text.h"

#include <algorithm>

namespace tovanel::core {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::size_t Utf8Length(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at)
        if (!IsContinuation(text[at]) && seen++ == count)
            break;
    return text.substr(0, at);
}

void AppendDigits(std::string &out, std::int64_t value, int width) {
    char digits[24];
    out.append(digits, WriteDigits(digits, value, width));
}

} // namespace tovanel::core
