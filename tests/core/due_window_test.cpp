#include "core/due_window.h"
#include "core/gestation_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tovanel::core {
namespace {

TDateTime Day(int y, int m, int d) { return *DayNumber(y, m, d); }

TDueWindow Window(TDateTime earliest, TDateTime latest, std::int64_t toEarliest, std::int64_t toLatest,
                  TDueStatus status, std::optional<TDateTime> born = {}, std::int64_t bornAfter = 0) {
    return {earliest, latest, toEarliest, toLatest, status, born, bornAfter};
}

TEST(DueWindow, EarliestFromTheFirstDayLatestFromTheLast) {
    InitAnimals();
    const TDateTime bred = Day(2005, 1, 15);
    const TBirth none{true, std::nullopt};
    const auto born = [](TDateTime day) { return TBirth{true, day}; };
    const TDateTime e = Day(2005, 3, 15), l = Day(2005, 3, 24); // a cat's window
    struct Row {
        const char *name;
        int position; // of the gestation table
        std::optional<TDateTime> until;
        TDateTime today;
        TBirth birth;
        TDueWindow expected;
    } rows[] = {
        {"upcoming", 9, {}, Day(2005, 3, 3), {}, Window(e, l, 12, 21, TDueStatus::Upcoming)},
        {"first day is due", 9, {}, e, {}, Window(e, l, 0, 9, TDueStatus::Due)},
        {"last day is due", 9, {}, l, {}, Window(e, l, -9, 0, TDueStatus::Due)},
        {"past", 9, {}, l + 1, {}, Window(e, l, -10, -1, TDueStatus::Past)},
        {"pasture",
         47,
         Day(2005, 2, 4),
         bred,
         {},
         Window(Day(2005, 6, 12), Day(2005, 7, 2), 148, 168, TDueStatus::Upcoming)},
        {"until the same day",
         47,
         bred,
         bred,
         {},
         Window(Day(2005, 6, 12), Day(2005, 6, 12), 148, 148, TDueStatus::Upcoming)},
        // Where births are recorded.
        {"no birth, upcoming", 9, {}, Day(2005, 3, 3), none, Window(e, l, 12, 21, TDueStatus::Upcoming)},
        {"no birth on the last day", 9, {}, l, none, Window(e, l, -9, 0, TDueStatus::Due)},
        {"no birth the day after: overdue", 9, {}, l + 1, none, Window(e, l, -10, -1, TDueStatus::Overdue)},
        {"born early", 9, {}, l + 4, born(e - 2), Window(e, l, -13, -4, TDueStatus::Born, e - 2, -2)},
        {"born on the first day", 9, {}, e, born(e), Window(e, l, 0, 9, TDueStatus::Born, e, 0)},
        {"born on the last day", 9, {}, l, born(l), Window(e, l, -9, 0, TDueStatus::Born, l, 0)},
        {"born late", 9, {}, l + 10, born(l + 3), Window(e, l, -19, -10, TDueStatus::Born, l + 3, 3)},
        {"born on the breeding day", 9, {}, bred, born(bred), Window(e, l, 59, 68, TDueStatus::Born, bred, -59)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TAnimal &animal = Animals[static_cast<std::size_t>(row.position)];
        EXPECT_EQ(DueWindow(animal.MinDays, animal.MaxDays, bred, row.until, row.today, row.birth), row.expected);
    }
    const TDateTime last = Day(9999, 12, 31); // the window may end after the calendar's years
    EXPECT_EQ(DueWindow(650, 650, last, {}, last).Latest, last + 650);
}

TEST(DueWindow, RejectsWhatCallersMustCheck) {
    EXPECT_THROW(DueWindow(60, 59, Day(2005, 1, 15), {}, 0), std::invalid_argument);
    EXPECT_THROW(DueWindow(-1, 59, Day(2005, 1, 15), {}, 0), std::invalid_argument);
    EXPECT_THROW(DueWindow(59, 68, Day(2005, 1, 15), Day(2005, 1, 14), 0), std::invalid_argument);
    EXPECT_THROW(DueWindow(59, 68, Day(2005, 1, 15), {}, 0, {true, Day(2005, 1, 14)}), std::invalid_argument);
    for (const char *name : {"upcoming", "due", "past", "born", "overdue"})
        EXPECT_STREQ(DueStatusName(*DueStatusNamed(name)), name);
    EXPECT_FALSE(DueStatusNamed("Due"));
}

} // namespace
} // namespace tovanel::core
