// The due window of one breeding: the one computation behind every writer of
// the command-line companion (text, CSV, calendar, chart); no writer computes dates.
#pragma once

#include "calendar.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovanel::core {

// Where today lies against the window: before it, inside it (ends included), after it;
// where births are recorded, a birth that happened, or none when the window is past.
enum class TDueStatus { Upcoming, Due, Past, Born, Overdue };
inline constexpr int kDueStatusCount = 5;

// What a record of births says of one breeding: nothing (no record kept), no birth yet, or its day.
struct TBirth {
    bool Recorded = false;
    std::optional<TDateTime> Born;
};

struct TDueWindow {
    TDateTime Earliest = 0;
    TDateTime Latest = 0;
    std::int64_t DaysToEarliest = 0; // negative once the day has passed
    std::int64_t DaysToLatest = 0;
    TDueStatus Status = TDueStatus::Upcoming;
    std::optional<TDateTime> Born;
    std::int64_t BornAfterWindow = 0; // Born: negative days before the earliest, positive after the latest, else 0
    friend bool operator==(const TDueWindow &, const TDueWindow &) = default;
};

// The window of an animal whose gestation lasts shortest to longest days, bred on bred,
// or, for pasture breeding, running with the male from bred to until: earliest =
// bred + shortest, latest = (until or bred) + longest, days counted from today. With
// births recorded: Born when there is one, Overdue instead of Past when there is none.
// std::invalid_argument unless 0 <= shortest <= longest, and when until or the birth is before bred.
// Example: DueWindow(59, 68 /* a cat */, DayNumber(2005, 1, 15), nullopt, DayNumber(2005, 3, 3))
//          == {DayNumber(2005, 3, 15), DayNumber(2005, 3, 24), 12, 21, Upcoming}.
TDueWindow DueWindow(int shortest, int longest, TDateTime bred, std::optional<TDateTime> until, TDateTime today,
                     const TBirth &birth = {});
// The same, written into window, field by field, for a reader that fills its breedings in
// place; inline, its errors' texts apart (bench/README.md, benchmark 15).
[[noreturn]] void ThrowBadDueWindow(int shortest, int longest, bool untilBeforeBred);
inline void DueWindow(TDueWindow &window, int shortest, int longest, TDateTime bred,
                      const std::optional<TDateTime> &until, TDateTime today, const TBirth &birth) {
    if (shortest < 0 || longest < shortest || (until && *until < bred) || (birth.Born && *birth.Born < bred))
        ThrowBadDueWindow(shortest, longest, until && *until < bred);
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
        const TDateTime born = *birth.Born;
        window.Status = TDueStatus::Born;
        window.Born = born;
        window.BornAfterWindow = born < window.Earliest ? -static_cast<std::int64_t>(window.Earliest - born)
                                 : born > window.Latest ? static_cast<std::int64_t>(born - window.Latest)
                                                        : 0;
    } else if (birth.Recorded && window.Status == TDueStatus::Past) {
        window.Status = TDueStatus::Overdue;
    }
}

// "upcoming", "due", "past", "born" or "overdue". Example: DueStatusName(TDueStatus::Due) == "due".
constexpr const char *DueStatusName(TDueStatus status) {
    switch (status) {
    case TDueStatus::Upcoming: return "upcoming";
    case TDueStatus::Due: return "due";
    case TDueStatus::Past: return "past";
    case TDueStatus::Born: return "born";
    case TDueStatus::Overdue: return "overdue";
    }
    return "past";
}
// The status of that name, or none.
std::optional<TDueStatus> DueStatusNamed(std::string_view name);

} // namespace tovanel::core
