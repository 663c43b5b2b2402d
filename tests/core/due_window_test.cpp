#include "core/due_window.h"
#include "core/gestation_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tovanel::core {
namespace {

TDateTime Day(int y, int m, int d) { return *DayNumber(y, m, d); }

TEST(DueWindow, EarliestFromTheFirstDayLatestFromTheLast) {
    InitAnimals();
    const TDateTime bred = Day(2005, 1, 15);
    struct Row {
        const char *name;
        int position;
        std::optional<TDateTime> until;
        TDateTime today;
        TDueWindow expected;
    } rows[] = {
        {"upcoming", 9, {}, Day(2005, 3, 3), {Day(2005, 3, 15), Day(2005, 3, 24), 12, 21, TDueStatus::Upcoming}},
        {"first day is due", 9, {}, Day(2005, 3, 15), {Day(2005, 3, 15), Day(2005, 3, 24), 0, 9, TDueStatus::Due}},
        {"last day is due", 9, {}, Day(2005, 3, 24), {Day(2005, 3, 15), Day(2005, 3, 24), -9, 0, TDueStatus::Due}},
        {"past", 9, {}, Day(2005, 3, 25), {Day(2005, 3, 15), Day(2005, 3, 24), -10, -1, TDueStatus::Past}},
        {"pasture",
         47,
         Day(2005, 2, 4),
         Day(2005, 1, 15),
         {Day(2005, 6, 12), Day(2005, 7, 2), 148, 168, TDueStatus::Upcoming}},
        {"until the same day", 47, bred, bred, {Day(2005, 6, 12), Day(2005, 6, 12), 148, 148, TDueStatus::Upcoming}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DueWindow(row.position, bred, row.until, row.today), row.expected);
    }
    const TDateTime last = Day(9999, 12, 31); // the window may end after the calendar's years
    EXPECT_EQ(DueWindow(15, last, {}, last).Latest, last + 650);
}

TEST(DueWindow, RejectsWhatCallersMustCheck) {
    InitAnimals();
    EXPECT_THROW(DueWindow(55, Day(2005, 1, 15), {}, 0), std::out_of_range);
    EXPECT_THROW(DueWindow(0, Day(2005, 1, 15), Day(2005, 1, 14), 0), std::invalid_argument);
    EXPECT_STREQ(DueStatusName(TDueStatus::Upcoming), "upcoming");
    EXPECT_STREQ(DueStatusName(TDueStatus::Due), "due");
    EXPECT_STREQ(DueStatusName(TDueStatus::Past), "past");
}

} // namespace
} // namespace tovanel::core
