#include "core/text.h"

#include <gtest/gtest.h>

#include <set>

namespace tovanel::core {
namespace {

using namespace std::string_literals;

TEST(Text, BlanksAndCase) {
    EXPECT_EQ(TrimBlanks(" \t Holstein Cattle\t "), "Holstein Cattle");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks("\nCat\r"), "\nCat\r"); // only spaces and tabs are blanks
    EXPECT_TRUE(EqualsIgnoringAsciiCase("sShortDate", "SSHORTDATE"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("intl", "intl "));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\xA4", "\xC3\x84")); // ä and Ä: ASCII only
    EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));               // the bytes beside A and Z stay apart
    EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));
}

// Blanks of every kind, as text pasted from a web page or a word processor has
// them, are blanks; other characters that show nothing are found and named.
TEST(Text, CharactersThatShowNothing) {
    const struct {
        std::string text, collapsed, invisible;
    } cases[] = {
        {" \tHolstein  Cattle\t", "Holstein Cattle", ""},
        {"Sheep\u00A0", "Sheep", ""},                    // no-break space
        {"\uFEFFSheep", "Sheep", ""},                    // a byte order mark inside the text
        {"Boer\u200BGoat", "Boer Goat", ""},             // zero-width space
        {"Boer\u3000\u2009\u202FGoat", "Boer Goat", ""}, // ideographic, thin, narrow no-break
        {"\u1680\u2000\u200A\u205F\u2060\u180E\u2028\u2029", "", ""},
        {"She\u00ADep", "She\u00ADep", "U+00AD"},                     // soft hyphen
        {"Sheep\u200D", "Sheep\u200D", "U+200D"},                     // zero-width joiner
        {"\u0645\u06CC\u200C\u0634", "\u0645\u06CC\u200C\u0634", ""}, // Persian's non-joiner, between letters
        {"Sh\u200Ceep", "Sh\u200Ceep", "U+200C"},                     // the same beside Latin letters
        {"\u0645\u200C", "\u0645\u200C", "U+200C"},                   // or at the end
        {"\u200ESheep", "\u200ESheep", "U+200E"},                     // left-to-right mark
        {"Sheep\uFE0F", "Sheep\uFE0F", "U+FE0F"},                     // variation selector
        {"Sheep\U000E0041", "Sheep\U000E0041", "U+E0041"},            // tag
        {"B\u00E4r\u00A1\u2010", "B\u00E4r\u00A1\u2010", ""},         // beside the ranges: letters, a hyphen that shows
        {"\nCat\r\x85\xC2", "\nCat\r\x85\xC2", ""},                   // line ends and bytes outside UTF-8 stay
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CollapseBlanks(c.text), c.collapsed);
        EXPECT_EQ(FirstInvisible(c.text), c.invisible);
    }
    EXPECT_EQ(BlankLength("a\u3000", 1), 3u);
    EXPECT_EQ(BlankLength("a\u00AD", 1), 0u);
}

// The CSV reader refuses, and the XML writer replaces, what this calls no sequence.
TEST(Text, Utf8Sequences) {
    const struct {
        const char *name;
        std::string text;
        std::size_t length; // of the sequence at the start
    } cases[] = {
        {"ASCII", "a", 1},
        {"NUL is ASCII", "\0"s, 1},
        {"two bytes", "\xC3\xA4", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x90\x91", 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4},
        {"U+FFFF is well-formed", "\xEF\xBF\xBF", 3},
        {"lone continuation byte", "\x80", 0},
        {"overlong two bytes", "\xC0\xBC", 0},
        {"overlong C1", "\xC1\xBF", 0},
        {"overlong three bytes", "\xE0\x9F\xBF", 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"continuation missing",
         "\xC3"
         "a",
         0},
    };
    std::set<std::string> names;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(names.insert(c.name).second) << "duplicate row name";
        EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length);
        // Also past the eight-byte ASCII run that IsUtf8 skips word by word.
        EXPECT_EQ(IsUtf8(c.text), c.length == c.text.size());
        EXPECT_EQ(IsUtf8("12345678" + c.text + "x"), c.length == c.text.size());
    }
    EXPECT_EQ(Utf8SequenceLength("a\xC3\xA4", 1), 2u);
    EXPECT_EQ(Utf8Length("B\xC3\xA4rbel \xF0\x9F\x90\x91"), 8u);
    EXPECT_EQ(Utf8Prefix("B\xC3\xA4rbel", 2), "B\xC3\xA4");
    EXPECT_EQ(Utf8Prefix("B\xC3\xA4r", 9), "B\xC3\xA4r");
}

// What a message may echo of a file or an argument: nothing a terminal takes as a command.
TEST(Text, ControlsEscaped) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Bessie", "Bessie"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"}, // a line of its own, forged
        {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},      // clear the screen; DEL
        {"\0"s, "\\x00"},
        {"\xC2\x9Bm", "\\xC2\\x9Bm"},                                             // C1 CSI as UTF-8
        {"\xC2\xA0\xC3\xA4\xF0\x9F\x90\x91", "\xC2\xA0\xC3\xA4\xF0\x9F\x90\x91"}, // no-break space, ä, a sheep
        {"\x9Bm \xC3", "\\x9Bm \\xC3"},                                           // not UTF-8: C1 to an 8-bit terminal
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}

TEST(Text, ZeroPaddedDigits) {
    const struct {
        std::int64_t value;
        int width;
        const char *text;
    } cases[] = {
        {0, 2, "00"},      {7, 2, "07"},        {12, 2, "12"}, {5, 4, "0005"},
        {2005, 4, "2005"}, {10001, 4, "10001"}, {0, 0, "0"},   {9223372036854775807, 20, "09223372036854775807"}};
    for (const auto &c : cases) {
        std::string out = "x";
        AppendDigits(out, c.value, c.width);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value << " in " << c.width;
    }
}

} // namespace
} // namespace tovanel::core
