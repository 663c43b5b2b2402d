/*
 * Fills the placeholders of a message pattern with strings already made, by order or by position,
 * so that a translation can reorder them; a list is joined by applying one such pattern
 * repeatedly.
 */
#include "lang/message.h"

#include <charconv>

namespace tovanel::lang {

std::string FormatArgs(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string text;
    std::size_t next = 0; // the argument of the next conversion without a position
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t index = next;
        std::size_t position = 0;
        const auto [end, error] = std::from_chars(pattern.data() + j, pattern.data() + pattern.size(), position);
        if (error == std::errc() && end < pattern.data() + pattern.size() && *end == '$' && position > 0) {
            // Positions count from 1: "%2$s" takes args[1].
            index = position - 1;
            j = static_cast<std::size_t>(end - pattern.data()) + 1;
        }
        if (j < pattern.size() && (pattern[j] == 's' || pattern[j] == 'd') && index < args.size()) {
            text += args.begin()[index];
            // After "%2$s" a plain "%s" takes the third argument, not the first.
            next = index + 1;
            i = j;
        } else {
            // Only the '%' is copied and the scan goes on behind it, so "%s" without an argument
            // stays "%s".
            text += pattern[i];
        }
    }
    return text;
}

std::string JoinList(const std::vector<std::string> &items) {
    std::string list = items.empty() ? "" : items.front();
    // The list so far is the first argument each time: "a, b", then "a, b, c".
    for (std::size_t i = 1; i < items.size(); ++i)
        // TRANSLATORS: the items of a list, "'Ewe', 'Doe'"; Chinese writes "%s、%s".
        list = Format(Tr("%s, %s"), list, items[i]);
    return list;
}

} // namespace tovanel::lang
