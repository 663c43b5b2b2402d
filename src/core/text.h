// Small text helpers the core and the companion share: blanks, ASCII case,
// UTF-8, digits, messages. Bytes in, bytes out; no locale is consulted. Those that reading
// and writing a herd call for every field are inline, as a million rows call them millions of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tovanel::core {

// ---- Blanks and case ----

// The text without the spaces and tabs around it. Example: TrimBlanks(" \tCat ") == "Cat".
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A-Z as a-z; every other byte as it is. Example: AsciiLower('Q') == 'q', AsciiLower('\xC4') == '\xC4'.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal when A-Z and a-z count as the same. Example: EqualsIgnoringAsciiCase("INTL", "intl") == true.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The edits (insert, delete, replace a byte, swap two adjacent ones) that make
// one text the other, A-Z as a-z (optimal string alignment).
// Example: EditDistanceIgnoringAsciiCase("Holstien", "holstein") == 1.
std::size_t EditDistanceIgnoringAsciiCase(std::string_view a, std::string_view b);

// ---- UTF-8 ----

// The length of the well-formed UTF-8 sequence that starts at text[at] (1 for
// ASCII), or 0 when none does: no overlong form, no surrogate, nothing above U+10FFFF.
// Example: Utf8SequenceLength("\xC3\xA4", 0) == 2; Utf8SequenceLength("\xC0\xBC", 0) == 0.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(at);
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 would start an overlong form of ASCII, 0xF5 and above a code point past U+10FFFF.
    const std::size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || text.size() - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) // not a continuation byte
            return 0;
    // The second byte's range that the first leaves open to overlong forms, surrogates and past U+10FFFF.
    if ((c == 0xE0 && byte(at + 1) < 0xA0) || (c == 0xED && byte(at + 1) >= 0xA0) ||
        (c == 0xF0 && byte(at + 1) < 0x90) || (c == 0xF4 && byte(at + 1) >= 0x90))
        return 0;
    return length;
}

// True when the whole text is well-formed UTF-8. Example: IsUtf8("B\xC3\xA4r") == true, IsUtf8("\x80") == false.
inline bool IsUtf8(std::string_view text) {
    std::size_t at = 0;
    // Plain ASCII, eight bytes at a time, is the common case.
    for (std::uint64_t word; text.size() - at >= 8; at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// The count of code points in UTF-8 text. Example: Utf8Length("B\xC3\xA4r") == 3.
std::size_t Utf8Length(std::string_view text);

// The first count code points of UTF-8 text. Example: Utf8Prefix("B\xC3\xA4r", 2) == "B\xC3\xA4".
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

// ---- Characters that show nothing ----

// The length of the blank that starts at text[at], 0 when none does: a space or
// a tab, a Unicode space separator (U+00A0 no-break space, U+2000..U+200A,
// U+202F, U+205F, U+3000, U+1680), U+2028 and U+2029, or one of no width that
// web pages and word processors leave between words (U+200B zero-width space,
// U+2060 word joiner, U+FEFF byte order mark, U+180E). Example: BlankLength("a\u00A0", 1) == 2.
std::size_t BlankLength(std::string_view text, std::size_t at);

// The text in lower case for comparing words of the catalogs' languages: ASCII,
// Latin-1's letters and Cyrillic's (ё as е, as Russian is often written); other
// scripts have no case, and bytes that are not UTF-8 stay as they are.
// Example: FoldCase("Färse") == "färse", FoldCase("ТЁЛКА") == "телка".
std::string FoldCase(std::string_view text);

// The text without blanks (BlankLength) around it, each run of them inside as one space.
// Example: CollapseBlanks("\u00A0Boer\u200B\tGoat ") == "Boer Goat".
std::string CollapseBlanks(std::string_view text);

// The first character of the text that shows nothing and is no blank, as
// "U+00AD"; empty when there is none. These are Unicode's default-ignorable code
// points (Unicode 14) other than the blanks: the soft hyphen, the joiners, direction marks,
// variation selectors, Hangul fillers, tags; but the joiners between two characters beyond
// ASCII, which Persian, the Indic scripts and emoji are written with.
// Example: FirstInvisible("She\u00ADep") == "U+00AD"; FirstInvisible("\u0645\u06CC\u200C\u0634") == "".
std::string FirstInvisible(std::string_view text);

// ---- Messages ----

// Text from outside as a message shows it on a terminal: each byte of a control
// character (C0, DEL, and C1 as UTF-8 writes it) and each byte outside well-formed
// UTF-8 as \xHH, so that the text can neither send the terminal a command nor
// start a line of its own. Example: EscapeControls("a\nb\x1B\xC3\xA4") == "a\\x0Ab\\x1B\xC3\xA4".
std::string EscapeControls(std::string_view text);

// ---- Digits ----

// Writes a value of 0 to 99 in two digits and answers the end. Example: WriteTwoDigits(out, 7) writes "07".
inline char *WriteTwoDigits(char *out, std::uint32_t value) {
    static constexpr struct TPairs { // "000102...99"
        char of[200];
        constexpr TPairs() : of() {
            for (int i = 0; i < 100; ++i)
                of[2 * i] = static_cast<char>('0' + i / 10), of[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    } kPairs;
    std::memcpy(out, kPairs.of + 2 * value, 2);
    return out + 2;
}

// Writes a value of 0 or more in decimal, with leading zeros to at least width
// digits (width at most 20), and answers the end. Example: WriteDigits(out, 7, 2) writes "07".
inline char *WriteDigits(char *out, std::int64_t value, int width) {
    static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    auto rest = static_cast<std::uint64_t>(value);
    int digits = width;
    if (!(width > 0 && width < 10 && rest < kPowers[width])) { // as many digits as the width: the common case
        int count = 1;
        for (std::uint64_t bound = 10; count < 20 && rest >= bound; bound *= 10)
            ++count;
        digits = count > width ? count : width;
    }
    if (digits < 10) {
        auto small = static_cast<std::uint32_t>(rest);
        char *digit = out + digits;
        for (; digit - out >= 2; small /= 100)
            WriteTwoDigits(digit -= 2, small % 100);
        if (digit > out)
            *--digit = static_cast<char>('0' + small);
        return out + digits;
    }
    char *const end = out + digits;
    for (char *digit = end; digit > out; rest /= 10)
        *--digit = static_cast<char>('0' + rest % 10); // 0 once the value's digits are written
    return end;
}
// The same, appended. Example: AppendDigits(out, 10001, 4) appends "10001".
void AppendDigits(std::string &out, std::int64_t value, int width);

} // namespace tovanel::core
