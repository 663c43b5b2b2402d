// Text as XML holds it, for the files the companion writes as XML (the chart).
#pragma once

#include <string>
#include <string_view>

namespace tovanel::outputs {

// Appends text as XML character data or an attribute value: &, <, >, " and '
// as references; line breaks (NEL, U+2028 and U+2029 too) and tabs as spaces;
// what XML cannot hold or should not (other control characters, C1's too, U+FFFE,
// U+FFFF, bytes that are not UTF-8) as U+FFFD, as the PDF chart draws them.
// Example: AppendXmlText(out, "Nell \"<3\" & Co") appends "Nell &quot;&lt;3&quot; &amp; Co".
void AppendXmlText(std::string &out, std::string_view text);

} // namespace tovanel::outputs
