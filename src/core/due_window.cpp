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

void DueWindow(TDueWindow &window, int shortest, int longest, TDateTime bred, const std::optional<TDateTime> &until,
               TDateTime today, const TBirth &birth) {
    if (shortest < 0 || longest < shortest)
        throw std::invalid_argument("DueWindow: a gestation of " + std::to_string(shortest) + " to " +
                                    std::to_string(longest) + " days");
    if (until && *until < bred)
        throw std::invalid_argument("DueWindow: the last breeding day lies before the first");
    if (birth.Born && *birth.Born < bred)
        throw std::invalid_argument("DueWindow: the birth lies before the breeding");
    window.Earliest = bred + shortest;
    window.Latest = until.value_or(bred) + longest;
    // Day numbers are whole and below 2^32, so the differences are exact.
    window.DaysToEarliest = static_cast<std::int64_t>(window.Earliest - today);
    window.DaysToLatest = static_cast<std::int64_t>(window.Latest - today);
    window.Status = window.DaysToEarliest > 0  ? TDueStatus::Upcoming
                    : window.DaysToLatest >= 0 ? TDueStatus::Due
                                               : TDueStatus::Past;
    window.Born.reset();
    window.BornAfterWindow = 0;
    if (birth.Born) {
        const TDateTime born = *birth.Born; // copied whole, the optional would go through memory in pieces
        window.Status = TDueStatus::Born;
        window.Born = born;
        window.BornAfterWindow = born < window.Earliest ? -static_cast<std::int64_t>(window.Earliest - born)
                                 : born > window.Latest ? static_cast<std::int64_t>(born - window.Latest)
                                                        : 0;
    } else if (birth.Recorded && window.Status == TDueStatus::Past) {
        window.Status = TDueStatus::Overdue;
    }
}

std::optional<TDueStatus> DueStatusNamed(std::string_view name) {
    for (int s = 0; s < kDueStatusCount; ++s)
        if (name == DueStatusName(static_cast<TDueStatus>(s)))
            return static_cast<TDueStatus>(s);
    return std::nullopt;
}

bool DueWithin(const TDueWindow &window, std::int64_t days) {
    return window.Status == TDueStatus::Overdue ||
           (window.Status != TDueStatus::Born && window.DaysToEarliest <= days && window.DaysToLatest >= 0);
}

} // namespace tovanel::core
