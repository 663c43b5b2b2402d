/*
 * Goes over the text once, ASCII a byte at a time through a switch and the rest a whole UTF-8
 * sequence at a time, adding to what out already holds.
 */
#include "outputs/chart/xml_text.h"

#include "core/text.h"

namespace tovanel::outputs {

void AppendXmlText(std::string &out, std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, since where char is signed a byte from 0x80 up would be negative and pass for
        // ASCII below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            case '\t':
            case '\n':
            case '\r': out.push_back(' '); break;
            default:
                if (c < 0x20)
                    out.append(kReplacement);
                else
                    out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // A well-formed sequence is copied, but for line breaks, C1 controls, U+FFFE and
        // U+FFFF; a byte of any other, replaced.
        const std::size_t length = core::Utf8SequenceLength(text, i);
        // Only one byte is passed over, so that reading resumes at the very next: "\xFF" before
        // "a" gives one U+FFFD, then "a".
        if (length == 0) {
            out.append(kReplacement);
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        // NEL is C2 85, within the C1 range of the next branch, so it must be matched first to
        // become a space.
        if (sequence == "\u0085" || sequence == "\u2028" || sequence == "\u2029")
            out.push_back(' ');
        else if ((c == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0) || sequence == "\xEF\xBF\xBE" ||
                 sequence == "\xEF\xBF\xBF")
            out.append(kReplacement);
        else
            out.append(sequence);
        i += length;
    }
}

} // namespace tovanel::outputs
