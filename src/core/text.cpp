#include "text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace tovanel::core {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code points that show nothing (Unicode 14's White_Space less the line ends, and
// Default_Ignorable_Code_Point), in order, each range a blank or not.
struct TInvisibleRange {
    char32_t First, Last;
    bool Blank;
};
constexpr TInvisibleRange kInvisible[] = {
    {0x0009, 0x0009, true},  {0x0020, 0x0020, true},    {0x00A0, 0x00A0, true},    {0x00AD, 0x00AD, false},
    {0x034F, 0x034F, false}, {0x061C, 0x061C, false},   {0x115F, 0x1160, false},   {0x1680, 0x1680, true},
    {0x17B4, 0x17B5, false}, {0x180B, 0x180D, false},   {0x180E, 0x180E, true},    {0x180F, 0x180F, false},
    {0x2000, 0x200B, true},  {0x200C, 0x200F, false},   {0x2028, 0x2029, true},    {0x202A, 0x202E, false},
    {0x202F, 0x202F, true},  {0x205F, 0x2060, true},    {0x2061, 0x206F, false},   {0x3000, 0x3000, true},
    {0x3164, 0x3164, false}, {0xFE00, 0xFE0F, false},   {0xFEFF, 0xFEFF, true},    {0xFFA0, 0xFFA0, false},
    {0xFFF0, 0xFFF8, false}, {0x1BCA0, 0x1BCA3, false}, {0x1D173, 0x1D17A, false}, {0xE0000, 0xE0FFF, false},
};
constexpr bool RangesInOrder() {
    for (std::size_t i = 0; i < std::size(kInvisible); ++i)
        if (kInvisible[i].First > kInvisible[i].Last || (i > 0 && kInvisible[i - 1].Last >= kInvisible[i].First))
            return false;
    return true;
}
static_assert(RangesInOrder(), "the search takes the ranges in order, apart");

struct TCharacter {
    std::size_t Length = 0; // 0: no well-formed UTF-8 sequence starts there
    char32_t Code = 0;
};

TCharacter CharacterAt(std::string_view text, std::size_t at) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0)
        return {};
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
        code = code << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return {length, code};
}

// The range of the character, or none.
const TInvisibleRange *Invisible(char32_t code) {
    const auto *range = std::lower_bound(std::begin(kInvisible), std::end(kInvisible), code,
                                         [](const TInvisibleRange &r, char32_t c) { return r.Last < c; });
    return range != std::end(kInvisible) && range->First <= code ? range : nullptr;
}

} // namespace

std::size_t BlankLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || c == '\t')
        return 1;
    if (static_cast<unsigned char>(c) < 0x80)
        return 0;
    const TCharacter character = CharacterAt(text, at);
    const TInvisibleRange *range = Invisible(character.Code);
    return range && range->Blank ? character.Length : 0;
}

std::string CollapseBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = BlankLength(text, at)) {
            blank = true;
            at += length;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += text[at++];
    }
    return out;
}

std::string FirstInvisible(std::string_view text) {
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const TCharacter character = CharacterAt(text, at);
        if (character.Length == 0) {
            ++at;
            previous = 0;
            continue;
        }
        // The joiners are part of the writing of Persian, the Indic scripts and emoji, between
        // two of their characters; beside a Latin letter or at an edge they are only a slip.
        const bool joiner = character.Code == 0x200C || character.Code == 0x200D;
        const char32_t next = at + character.Length < text.size() ? CharacterAt(text, at + character.Length).Code : 0;
        if (joiner && previous >= 0x80 && next >= 0x80 && !Invisible(previous) && !Invisible(next)) {
            previous = character.Code;
            at += character.Length;
            continue;
        }
        previous = character.Code;
        if (const TInvisibleRange *range = Invisible(character.Code); range && !range->Blank) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.Code));
            return code;
        }
        at += character.Length;
    }
    return {};
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::size_t EditDistanceIgnoringAsciiCase(std::string_view a, std::string_view b) {
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && AsciiLower(a[i - 1]) == AsciiLower(b[j - 2]) &&
                AsciiLower(a[i - 2]) == AsciiLower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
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

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool control = byte < 0x20 || byte == 0x7F ||
                             (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
        if (length > 0 && !control) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        for (const std::size_t end = at + std::max<std::size_t>(length, 1); at < end; ++at) {
            const auto escaped = static_cast<unsigned char>(text[at]);
            out += "\\x";
            out += "0123456789ABCDEF"[escaped >> 4];
            out += "0123456789ABCDEF"[escaped & 15];
        }
    }
    return out;
}

void AppendDigits(std::string &out, std::int64_t value, int width) {
    char digits[24];
    out.append(digits, WriteDigits(digits, value, width));
}

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length != 2) { // ASCII, a longer sequence or a byte that starts none
            const std::size_t n = std::max<std::size_t>(length, 1);
            if (n == 1)
                out += AsciiLower(text[at]);
            else
                out.append(text.substr(at, n));
            at += n;
            continue;
        }
        std::uint32_t c =
            (static_cast<unsigned char>(text[at]) & 0x1Fu) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu);
        if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
            c += 0x20; // À..Þ, А..Я
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50; // Ѐ..Џ
        if (c == 0x451)
            c = 0x435; // ё
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
        at += 2;
    }
    return out;
}

} // namespace tovanel::core
