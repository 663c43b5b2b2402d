// The agenda: what a breeder has to do on which day, taken from the due window
// and the checks a breeding already has (TBreeding::Window, TBreeding::Checks);
// no date is computed here. Every front end shows the same tasks: the companion's
// table and CSV, the page's first screen.
//
// Types
//   TTaskKind     what to do, in the order a day lists it (overdue first)
//   TTask         one task: its day and kind
//   TAgendaEntry  a task with who it is for and its details, as the writers show it
//   TAgenda       a herd writer that collects the entries of every row, then sorts them
//
// Example:
//   a sheep overdue since 12/29, today 01/04:   {01/04, Overdue} "overdue by 6 days, due 12/20/2026 to 12/29/2026"
//   a cow due 10/21 .. 10/31 with a check asked: {.., PregnancyCheck}, then {10/21, DueFrom}
#pragma once

#include "core/calendar.h"
#include "core/date_settings.h"
#include "herd/breeding.h"
#include "herd/herd_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovanel::herd {

// Overdue: a birth is recorded for the herd, none for this row, and its window has passed;
// on today's date, as long as no birth is recorded. DueNow: each remaining day of a window
// open today. DueFrom: the first day of a window that opens after today.
enum class TTaskKind : std::uint8_t { Overdue, DueNow, DueFrom, MoveToPen, DryOff, PregnancyCheck, HeatFrom, HeatTo };
inline constexpr int kTaskKindCount = 8;

// The task as a script reads it, the agenda CSV's "task" column; the check kinds as the
// herd CSV's columns name them. Example: TaskId(TTaskKind::DueNow) == "due_now".
const char *TaskId(TTaskKind kind);
// The task in words. Example: TaskWords(TTaskKind::HeatFrom) == "heat watch from".
const char *TaskWords(TTaskKind kind);

struct TTask {
    core::TDateTime Date = 0;
    TTaskKind Kind = TTaskKind::DueFrom;
    friend bool operator==(const TTask &, const TTask &) = default;
};

// The breeding's tasks on today or later, by date, then kind: none for a birth recorded or
// a window past without a record of births; the checks only of the kinds the run asked for.
// Example: a window 03/15 .. 03/17 open on 03/16 gives {03/16, DueNow}, {03/17, DueNow}.
std::vector<TTask> BreedingTasks(const TBreeding &breeding, core::TDateTime today);

// Whether the breeding has a task on today .. today + days: what --within keeps, so that a
// check in two days keeps its row however far away the birth is. Without checks, the same
// rows as a window open on one of those days, or overdue.
bool HasTaskWithin(const TBreeding &breeding, core::TDateTime today, std::int64_t days);

// What the task is about, with the settings' dates.
// Example: {day 2 of 03/15 .. 03/24, DueNow} gives "day 2 of 10, until 03/24/2005".
std::string TaskDetails(const TTask &task, const TBreeding &breeding, const core::TDateSettings &settings);

// The heading of a day of the agenda: "Today, Monday 01/04/2027", "Tomorrow, Tuesday
// 01/05/2027", then the weekday and the date.
std::string DayHeading(core::TDateTime day, core::TDateTime today, const core::TDateSettings &settings);

struct TAgendaEntry {
    TTask Task;
    std::string Animal;  // as every output shows the animal (TBreeding::Animal); may be empty
    std::string Tag;     // the id column's text, where the herd has one
    std::string Species; // the species table's name
    std::string Details; // TaskDetails
};

// Collects the tasks of the rows it is handed, on today .. today + within (every task from
// today on without within), and at Finish sorts them by date, then kind, then the herd's
// order. It holds every entry until then, about 150 bytes each.
class TAgenda : public THerdWriter {
public:
    TAgenda(core::TDateTime today, std::optional<std::int64_t> within, const core::TDateSettings &settings);

    void Header(const THerdHeader &header) override;
    void Row(const THerdRow &row) override;
    void Finish() override;

    core::TDateTime Today() const { return today_; }
    // In order once Finish has run.
    const std::vector<TAgendaEntry> &Entries() const { return entries_; }

private:
    core::TDateTime today_;
    std::optional<std::int64_t> within_;
    core::TDateSettings settings_;
    int id_ = -1;
    std::vector<TAgendaEntry> entries_;
};

} // namespace tovanel::herd
