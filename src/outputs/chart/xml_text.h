// Text as XML holds it, for the files the companion writes as XML (the chart).
#pragma once

#include <string>
#include <string_view>

namespace tovanel::outputs {

// Appends text as XML character data or an attribute value: &, <, >, " and '
// as references; line breaks and tabs as spaces; what XML cannot hold (other
// control characters, U+FFFE, U+FFFF, bytes that are not UTF-8) as U+FFFD.
// Example: AppendXmlText(out, "Nell \"<3\" & Co") appends "Nell &quot;&lt;3&quot; &amp; Co".
void AppendXmlText(std::string &out, std::string_view text);

} // namespace tovanel::outputs
