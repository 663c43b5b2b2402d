// The due window of one breeding: the one computation behind every writer of
// the command-line companion (text, CSV, calendar, chart); no writer computes dates.
#pragma once

#include "calendar.h"

#include <cstdint>
#include <optional>

namespace tovanel::core {

// Where today lies against the window: before it, inside it (ends included), after it.
enum class TDueStatus { Upcoming, Due, Past };

struct TDueWindow {
    TDateTime Earliest = 0;
    TDateTime Latest = 0;
    std::int64_t DaysToEarliest = 0; // negative once the day has passed
    std::int64_t DaysToLatest = 0;
    TDueStatus Status = TDueStatus::Upcoming;
    friend bool operator==(const TDueWindow &, const TDueWindow &) = default;
};

// The window of an animal of table position 0..AnimalCount - 1 bred on bred, or, for pasture
// breeding, running with the male from bred to until: earliest = bred + MinDays,
// latest = (until or bred) + MaxDays, days counted from today. std::out_of_range
// for another position, std::invalid_argument when until is before bred.
// Example: DueWindow(9 /* Cat */, DayNumber(2005, 1, 15), nullopt, DayNumber(2005, 3, 3))
//          == {DayNumber(2005, 3, 15), DayNumber(2005, 3, 24), 12, 21, Upcoming}.
TDueWindow DueWindow(int position, TDateTime bred, std::optional<TDateTime> until, TDateTime today);

// "upcoming", "due" or "past". Example: DueStatusName(TDueStatus::Due) == "due".
const char *DueStatusName(TDueStatus status);

} // namespace tovanel::core
