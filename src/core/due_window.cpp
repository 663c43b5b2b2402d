#include "due_window.h"

#include <stdexcept>
#include <string>

namespace tovanel::core {

TDueWindow DueWindow(int shortest, int longest, TDateTime bred, std::optional<TDateTime> until, TDateTime today,
                     const TBirth &birth) {
    TDueWindow window;
    DueWindow(window, shortest, longest, bred, until, today, birth);
    return window;
}

void ThrowBadDueWindow(int shortest, int longest, bool untilBeforeBred) {
    if (shortest < 0 || longest < shortest)
        throw std::invalid_argument("DueWindow: a gestation of " + std::to_string(shortest) + " to " +
                                    std::to_string(longest) + " days");
    if (untilBeforeBred)
        throw std::invalid_argument("DueWindow: the last breeding day lies before the first");
    throw std::invalid_argument("DueWindow: the birth lies before the breeding");
}

std::optional<TDueStatus> DueStatusNamed(std::string_view name) {
    for (int s = 0; s < kDueStatusCount; ++s)
        if (name == DueStatusName(static_cast<TDueStatus>(s)))
            return static_cast<TDueStatus>(s);
    return std::nullopt;
}

} // namespace tovanel::core
