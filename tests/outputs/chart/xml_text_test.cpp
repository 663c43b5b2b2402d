/*
 * Feeds a table of strings through AppendXmlText and compares the result byte for byte. Markup
 * characters come out as entities, line breaks and tabs as spaces, while other control characters
 * and malformed UTF-8 come out as U+FFFD, the bytes EF BF BD.
 */
#include "outputs/chart/xml_text.h"

#include <gtest/gtest.h>

#include <set>

namespace tovanel::outputs {
namespace {

using namespace std::string_literals;

// Every text in the chart goes through AppendXmlText: what XML cannot hold must
// not reach the file, or no parser reads it.
TEST(ChartText, XmlEscaping) {
    // Malformed input costs one U+FFFD per byte: the surrogate's three bytes give three. U+FFFE is
    // well formed though not allowed, so its three bytes give one.
    const struct {
        const char *name;
        // std::string keeps the NUL row whole. Literals are split before a b, which a hex escape
        // would take as another digit.
        std::string text, xml;
    } cases[] = {
        {"markup characters", "Nell \"<3\" & Co's", "Nell &quot;&lt;3&quot; &amp; Co&#39;s"},
        {"a closing tag", "</text><script>", "&lt;/text&gt;&lt;script&gt;"},
        {"line breaks and tabs as spaces", "two\nlines\r\n\tend", "two lines   end"},
        {"other control characters", "a\x01\x1f"s + "b", "a\xEF\xBF\xBD\xEF\xBF\xBD"s + "b"},
        {"Unicode's line breaks as spaces", "a\u0085b\u2028c\u2029d", "a b c d"},
        {"C1 controls", "a\u0080\u009Fb\u00A0", "a\xEF\xBF\xBD\xEF\xBF\xBD"s + "b\u00A0"},
        {"UTF-8 kept", "Bärbel Łukasz 🐑", "Bärbel Łukasz 🐑"},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a lone continuation byte", "a\x80", "a\xEF\xBF\xBD"},
        {"a cut sequence", "a\xC3", "a\xEF\xBF\xBD"},
        {"an overlong form", "\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"NUL", "a\0b"s, "a\xEF\xBF\xBD"s + "b"},
    };
    std::set<std::string> names;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(names.insert(c.name).second) << "duplicate row name";
        // Starting from "x" shows that the text is appended and what was there stays.
        std::string out = "x";
        AppendXmlText(out, c.text);
        EXPECT_EQ(out, "x" + c.xml);
    }
}

} // namespace
} // namespace tovanel::outputs
