// The agenda: the tasks of a herd by their own dates, from the windows and the checks the run computes.
#include "core/gestation_table.h"
#include "herd/agenda.h"
#include "herd/herd_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovanel::herd {
namespace {

core::TDateTime Day(int year, int month, int day) { return *core::DayNumber(year, month, day); }

// Today is Friday 2026-02-20; every check asked, the move 14 days before the earliest birth.
const core::TClock kToday = [] { return core::TCivilDate{2026, 2, 20}; };
constexpr const char *kHerd = "id,name,species,bred,bred_until,lambed\n"
                              "E506,Bärbel,Sheep,2025-09-20,,2026-02-14\n" // born: nothing to do
                              "UK123,Molly,Holstein Cattle,2025-07-18,,\n" // dry-off soon, birth far away
                              "E505,Lotte,Sheep,2026-02-08,,\n"            // heat watch and check ahead
                              "E503,Ilse,Sheep,2025-10-20,,\n"             // the move before the window
                              "E502,Nora,Sheep,2025-09-20,2025-09-26,\n"   // open today until tomorrow
                              "E501,Greta,Sheep,2025-09-10,,\n"            // overdue since 02/05
                              "E504,Anna,Sheep,2025-09-25,,\n";            // due today alone

THerdOptions AllChecks() {
    THerdOptions options;
    options.Events = {"heat", "check", "dryoff", "move"};
    options.MoveBefore = 14;
    return options;
}

// The agenda of kHerd as lines "date task animal tag species: details".
std::vector<std::string> AgendaOf(const THerdOptions &options) {
    core::InitAnimals();
    const TResult<THerdPlan> plan = PlanHerd(options, {}, kToday);
    EXPECT_TRUE(plan.Ok());
    TAgenda agenda(plan->Today, plan->Within, {});
    std::FILE *messages = std::fopen("/dev/null", "w");
    const TResult<THerdCounts> counts =
        RunHerd(THerdInput::Bytes("herd.csv", kHerd), *plan, TSpeciesTable(), {&agenda}, false, messages);
    std::fclose(messages);
    EXPECT_TRUE(counts.Ok());
    std::vector<std::string> lines;
    for (const TAgendaEntry &e : agenda.Entries())
        lines.push_back(IsoDate(e.Task.Date) + " " + TaskId(e.Task.Kind) + " " + e.Animal + " " + e.Tag + " " +
                        e.Species + ": " + e.Details);
    return lines;
}

TEST(Agenda, EveryTaskKindByDateOverdueFirst) {
    const std::vector<std::string> all = {
        "2026-02-20 overdue Greta E501 Sheep: overdue by 15 days, due 02/05/2026",
        "2026-02-20 due_now Nora E502 Sheep: day 6 of 7, until 02/21/2026",
        "2026-02-20 due_now Anna E504 Sheep: due 02/20/2026",
        "2026-02-21 due_now Nora E502 Sheep: day 7 of 7, until 02/21/2026",
        "2026-02-22 dry_off Molly UK123 Holstein Cattle: due from 04/23/2026",
        "2026-02-22 heat_from Lotte E505 Sheep: watch until 02/28/2026",
        "2026-02-28 heat_to Lotte E505 Sheep: watched since 02/22/2026",
        "2026-03-03 move_to_pen Ilse E503 Sheep: due from 03/17/2026",
        "2026-03-15 pregnancy_check Lotte E505 Sheep: bred 02/08/2026, due from 07/06/2026",
        "2026-03-17 due_from Ilse E503 Sheep: due 03/17/2026",
        "2026-04-09 move_to_pen Molly UK123 Holstein Cattle: due from 04/23/2026",
        "2026-04-23 due_from Molly UK123 Holstein Cattle: due 04/23/2026",
        "2026-06-22 move_to_pen Lotte E505 Sheep: due from 07/06/2026",
        "2026-07-06 due_from Lotte E505 Sheep: due 07/06/2026",
    };
    EXPECT_EQ(AgendaOf(AllChecks()), all);

    // --within keeps the tasks of today .. today + 7, whatever the rows' windows.
    THerdOptions week = AllChecks();
    week.Within = 7;
    EXPECT_EQ(AgendaOf(week), std::vector<std::string>(all.begin(), all.begin() + 6));
    // Without checks asked, the windows alone.
    THerdOptions windows;
    windows.Within = 30;
    EXPECT_EQ(AgendaOf(windows), (std::vector<std::string>{all[0], all[1], all[2], all[3], all[9]}));
}

// What --within keeps of the rows: those with a task in the days, by the task's own date.
TEST(Agenda, RowsWithATaskWithinTheDays) {
    core::InitAnimals();
    const TSpeciesTable table;
    const core::TDateTime bred = Day(2005, 1, 15), e = Day(2005, 3, 15), l = Day(2005, 3, 24); // a cat's window
    core::TCheckRequest check;                                                                 // on day 25
    check.Check = true;
    const struct {
        const char *name;
        core::TDateTime today;
        std::int64_t days;
        std::optional<std::string_view> born; // none: births not recorded
        core::TCheckRequest checks;
        bool kept;
    } rows[] = {
        {"the earliest day is the last of the range", e - 30, 30, {}, {}, true},
        {"the earliest day is the day after it", e - 31, 30, {}, {}, false},
        {"opens tomorrow, none ahead", e - 1, 0, {}, {}, false},
        {"opens today", e, 0, {}, {}, true},
        {"due now, on the last day", l, 0, {}, {}, true},
        {"past, births not recorded", l + 1, 30, {}, {}, false},
        {"overdue, however long", l + 100, 0, "", {}, true},
        {"born", e, 30, "2005-03-15", {}, false},
        {"a check in two days, the birth weeks away", bred + 23, 2, {}, check, true},
        {"the check is a day too far", bred + 22, 2, {}, check, false},
        {"a check past, the window within", e - 5, 5, {}, check, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TBreedingReader reader(table, {}, row.today, row.checks);
        const TResult<TBreeding> &b =
            reader.Read({"", "cat", "2005-01-15", "", row.born}, {"species", "bred", "until", "born"}, false);
        ASSERT_TRUE(b.Ok());
        EXPECT_EQ(HasTaskWithin(*b, row.today, row.days), row.kept);
    }
}

TEST(Agenda, DayHeadings) {
    const core::TDateTime friday = Day(2026, 2, 20);
    EXPECT_EQ(DayHeading(friday, friday, {}), "Today, Friday 02/20/2026");
    EXPECT_EQ(DayHeading(friday + 1, friday, {}), "Tomorrow, Saturday 02/21/2026");
    EXPECT_EQ(DayHeading(friday + 2, friday, {'.', core::TDateOrder::DayMonthYear}), "Sunday 22.02.2026");
    EXPECT_EQ(DayHeading(Day(1, 1, 1), friday, {}), "Monday 01/01/0001");
}

} // namespace
} // namespace tovanel::herd
