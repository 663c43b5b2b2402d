/*
 * Turns each breeding's due window and checks into dated tasks, and gathers those of a herd into
 * one sorted agenda. EachTask alone decides which tasks exist; BreedingTasks, HasTaskWithin and
 * TAgenda::Row pass it a callback that takes them in date order and can stop early. TAgenda needs
 * its calls in order: Header finds the column of the tag, Row adds the entries of one breeding,
 * and Finish sorts across breedings. TaskDetails words a task from the breeding it came from.
 */
#include "herd/agenda.h"

#include "core/date_text.h"
#include "core/text.h"
#include "herd/due_text.h"
#include "lang/message.h"

#include <algorithm>

namespace tovanel::herd {

namespace {

// TaskId indexes this by the kind's number, so the ids must stand in the order of TTaskKind.
constexpr const char *kKindIds[kTaskKindCount] = {"overdue", "due_now",         "due_from",  "move_to_pen",
                                                  "dry_off", "pregnancy_check", "heat_from", "heat_to"};

// Calls task(TTask) for each of the breeding's tasks on today or later, in date order, until it returns false.
template <class F>
void EachTask(const TBreeding &breeding, core::TDateTime today, F task) {
    const core::TDueWindow &w = breeding.Window;
    if (w.Status == core::TDueStatus::Born || w.Status == core::TDueStatus::Past)
        return;
    if (w.Status == core::TDueStatus::Overdue) {
        // An overdue birth is dated today, whatever day the window closed, and pushes out every
        // other task. With nothing to follow, the callback's answer is not needed.
        task(TTask{today, TTaskKind::Overdue});
        return;
    }
    // The checks all fall before the latest birth, most before the earliest: merged by date.
    const core::TBirthChecks &c = breeding.Checks;
    // Must keep the order of checkKinds, as the loop pairs the two by index.
    const std::optional<core::TDateTime> checks[] = {c.Move, c.DryOff, c.Check, c.HeatFrom, c.HeatTo};
    constexpr TTaskKind checkKinds[] = {TTaskKind::MoveToPen, TTaskKind::DryOff, TTaskKind::PregnancyCheck,
                                        TTaskKind::HeatFrom, TTaskKind::HeatTo};
    std::vector<TTask> tasks;
    // A check dated today still counts; earlier ones are dropped. Once a heat watch has begun,
    // only its end is left as a task.
    for (std::size_t k = 0; k < std::size(checks); ++k)
        if (checks[k] && *checks[k] >= today)
            tasks.push_back({*checks[k], checkKinds[k]});
    // A window that is open gives one task for each day left, today and the latest day included:
    // with today 102 and Latest 104, three. Otherwise a single task marks the day it opens.
    if (w.Status == core::TDueStatus::Due)
        for (core::TDateTime day = today; day <= w.Latest; ++day)
            tasks.push_back({day, TTaskKind::DueNow});
    else
        tasks.push_back({w.Earliest, TTaskKind::DueFrom});
    // Tasks of one day follow the order of TTaskKind, the same rule Finish uses for the whole
    // agenda.
    std::stable_sort(tasks.begin(), tasks.end(), [](const TTask &a, const TTask &b) {
        return a.Date != b.Date ? a.Date < b.Date : a.Kind < b.Kind;
    });
    for (const TTask &t : tasks)
        if (!task(t))
            return;
}

std::string WindowText(const core::TDueWindow &w, const core::TDateSettings &settings) {
    if (w.Latest == w.Earliest)
        return core::DateToText(w.Earliest, settings);
    return lang::Format(lang::Tr("%s to %s"), core::DateToText(w.Earliest, settings),
                        core::DateToText(w.Latest, settings));
}

} // namespace

const char *TaskId(TTaskKind kind) { return kKindIds[static_cast<int>(kind)]; }

const char *TaskWords(TTaskKind kind) {
    switch (kind) {
    case TTaskKind::Overdue: return lang::TrC("agenda task", "overdue");
    case TTaskKind::DueNow: return lang::TrC("agenda task", "due now");
    case TTaskKind::DueFrom: return lang::TrC("agenda task", "due from");
    case TTaskKind::MoveToPen: return lang::TrC("agenda task", "move to pen");
    case TTaskKind::DryOff: return lang::TrC("agenda task", "dry off");
    case TTaskKind::PregnancyCheck: return lang::TrC("agenda task", "pregnancy check");
    case TTaskKind::HeatFrom: return lang::TrC("agenda task", "heat watch from");
    case TTaskKind::HeatTo: return lang::TrC("agenda task", "heat watch to");
    }
    // Reached only by a value that is none of the kinds.
    return "";
}

std::vector<TTask> BreedingTasks(const TBreeding &breeding, core::TDateTime today) {
    std::vector<TTask> tasks;
    EachTask(breeding, today, [&](const TTask &t) {
        tasks.push_back(t);
        return true;
    });
    return tasks;
}

// Days counts from today and includes its last day: with a first task 7 days off, 7 is enough and
// 6 is not. A breeding without tasks leaves the answer false.
bool HasTaskWithin(const TBreeding &breeding, core::TDateTime today, std::int64_t days) {
    bool within = false;
    EachTask(breeding, today, [&](const TTask &t) {
        within = t.Date - today <= static_cast<double>(days);
        return false; // the first is the earliest
    });
    return within;
}

std::string TaskDetails(const TTask &task, const TBreeding &breeding, const core::TDateSettings &settings) {
    const core::TDueWindow &w = breeding.Window;
    const std::string window = WindowText(w, settings);
    const std::string earliest = core::DateToText(w.Earliest, settings);
    using lang::Format;
    using lang::Tr;
    switch (task.Kind) {
    case TTaskKind::Overdue: return Format(Tr("%s, due %s"), StatusText(w, settings), window);
    case TTaskKind::DueNow:
        // A window of one day would otherwise read as day 1 of 1.
        if (w.Latest == w.Earliest)
            return Format(Tr("due %s"), window);
        // Both ends count, hence the + 1: with Earliest 100, Latest 104 and the task on 102, this
        // is day 3 of 5.
        return Format(Tr("day %d of %d, until %s"), static_cast<std::int64_t>(task.Date - w.Earliest) + 1,
                      static_cast<std::int64_t>(w.Latest - w.Earliest) + 1, core::DateToText(w.Latest, settings));
    case TTaskKind::DueFrom: return Format(Tr("due %s"), window);
    case TTaskKind::MoveToPen:
    case TTaskKind::DryOff: return Format(Tr("due from %s"), earliest);
    case TTaskKind::PregnancyCheck: {
        // A breeding on a single day, or with a last day equal to the first, shows one date
        // instead of a range.
        const std::string bred = breeding.Until && *breeding.Until != breeding.Bred
                                     ? Format(Tr("%s to %s"), core::DateToText(breeding.Bred, settings),
                                              core::DateToText(*breeding.Until, settings))
                                     : core::DateToText(breeding.Bred, settings);
        return Format(Tr("bred %s, due from %s"), bred, earliest);
    }
    // Each end of the watch names the other, so both must be set whenever a heat task exists;
    // neither is tested here.
    case TTaskKind::HeatFrom: return Format(Tr("watch until %s"), core::DateToText(*breeding.Checks.HeatTo, settings));
    case TTaskKind::HeatTo:
        return Format(Tr("watched since %s"), core::DateToText(*breeding.Checks.HeatFrom, settings));
    }
    return "";
}

// Day must be 1 or later, since the weekday is the remainder of day - 1 by 7 and a negative one
// would index before the array. Day 10 gives 9 % 7 = 2, Wednesday.
std::string DayHeading(core::TDateTime day, core::TDateTime today, const core::TDateSettings &settings) {
    const char *weekdays[] = {lang::TrC("weekday", "Monday"),    lang::TrC("weekday", "Tuesday"),
                              lang::TrC("weekday", "Wednesday"), lang::TrC("weekday", "Thursday"),
                              lang::TrC("weekday", "Friday"),    lang::TrC("weekday", "Saturday"),
                              lang::TrC("weekday", "Sunday")};
    // Day 1, 1 January of year 1, was a Monday.
    const std::string date = lang::Format(lang::Tr("%s %s"), weekdays[(static_cast<std::int64_t>(day) - 1) % 7],
                                          core::DateToText(day, settings));
    return day == today       ? lang::Format(lang::Tr("Today, %s"), date)
           : day == today + 1 ? lang::Format(lang::Tr("Tomorrow, %s"), date)
                              : date;
}

TAgenda::TAgenda(core::TDateTime today, std::optional<std::int64_t> within, const core::TDateSettings &settings)
    : today_(today), within_(within), settings_(settings) {}

// Has to run before the first Row, which reads the tag from this column; a negative Id leaves the
// tags empty.
void TAgenda::Header(const THerdHeader &header) { id_ = header.Id; }

void TAgenda::Row(const THerdRow &row) {
    const TBreeding &b = row.Breeding;
    const std::string_view tag =
        id_ >= 0 ? core::TrimBlanks(row.Record.Field(static_cast<std::size_t>(id_))) : std::string_view();
    EachTask(b, today_, [&](const TTask &t) {
        // The tasks come by date, so the first one past the limit ends the breeding. A limit of 0
        // keeps today's tasks, and no limit keeps them all.
        if (within_ && t.Date - today_ > static_cast<double>(*within_))
            return false;
        // The animal and the tag are copied into strings of the entry's own, and the details are
        // worded now, while the breeding is at hand. Species must point to a row, as it is read
        // without a test.
        entries_.push_back({t, std::string(b.Animal), std::string(tag), b.Species->Name, TaskDetails(t, b, settings_)});
        return true;
    });
}

void TAgenda::Finish() {
    // Row leaves the entries sorted only within each breeding. The stable sort keeps entries of
    // the same day and kind in the order their rows came.
    std::stable_sort(entries_.begin(), entries_.end(), [](const TAgendaEntry &a, const TAgendaEntry &b) {
        return a.Task.Date != b.Task.Date ? a.Task.Date < b.Task.Date : a.Task.Kind < b.Task.Kind;
    });
}

} // namespace tovanel::herd
