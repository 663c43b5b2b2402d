// A herd run: the options a front end gives (tovanel-cli herd's, the page's),
// read once into a plan, then the herd read from its input and handed to the
// writers the front end opened. No paths, no process policy: the input is
// bytes or a descriptor, every failure an error value.
//
// Example:
//   TResult<THerdPlan> plan = PlanHerd(options, dates, clock);
//   TStringSink csv; auto writer = outputs::HerdCsvWriter(csv, plan->Checks);
//   RunHerd(THerdInput::Bytes("herd.csv", text), *plan, TSpeciesTable(), {writer.get()}, false, stderr);
#pragma once

#include "core/calendar.h"
#include "core/due_window.h"
#include "core/reproduction_table.h"
#include "herd/columns.h"
#include "herd/csv.h"
#include "herd/date_input.h"
#include "herd/herd_file.h"
#include "herd/herd_writer.h"
#include "herd/result.h"
#include "herd/species_table.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::herd {

// The run's options as given, texts and numbers.
struct THerdOptions {
    std::optional<std::string> Today;             // --today; none: the clock's
    std::optional<core::TPatternOrder> DateOrder; // in place of the settings' for every date read
    bool SkipBad = false;
    std::optional<int> Within;         // --within DAYS
    std::vector<std::string> Statuses; // --status, each a status name
    std::vector<std::string> Columns;  // --column ROLE=NAME
    std::vector<std::string> Events;   // --events: heat, check, dryoff, move
    std::optional<int> CheckAfter, DryDays, MoveBefore;
    std::string Encoding;               // empty: UTF-8
    std::optional<std::string> GroupBy; // the chart's groups: a column's name
    std::optional<std::string> Sheet;   // --sheet: a workbook's sheet; none: the first
    bool ForCalendar = false;           // every window and check must fit a calendar file
};

// The options read and checked, for the writers to be opened on and the run.
struct THerdPlan {
    TDateInput Dates;
    core::TDateTime Today = 0;
    std::vector<TColumnChoice> Columns;
    std::function<bool(const TBreeding &)> Keep; // --within and --status; empty: every row
    std::optional<int> Within;                   // --within, which the agenda keeps its tasks by too
    core::TCheckRequest Checks;
    std::string Encoding;
    std::optional<std::string> GroupBy;
    std::optional<std::string> Sheet;
    bool SkipBad = false;
    bool ForCalendar = false;
};

// The plan of options, or the Usage (or Data, for --today) error of the first
// that is wrong. dates: how the settings read dates; the clock gives today.
TResult<THerdPlan> PlanHerd(const THerdOptions &options, const TDateInput &dates, const core::TClock &clock);

// Reads the herd from input and hands each good row to the writers, reporting
// each bad one to messages (FILE:LINE: column: message, the first 20). Without
// plan.SkipBad, the first bad row stops the writing (the reading goes on, to
// report every error) and the result is a Data error, as it is for a bad header,
// for rows that are all bad even with SkipBad, and at once for an error of the
// whole file (a date in another order; Usage, for days of an option that put a check
// outside the pregnancy of a row's species), as for text that is not of the file's
// encoding even with SkipBad; an input that fails gives NoInput, a writer whose
// reader went (Flush) its error. streaming: a writer's rows reach their reader as
// they are handed over (standard output), so that the error says where they stop,
// and rows whose dates read in either order wait for one that shows it (at most 8 MiB
// of them, then a Data error that asks for --date-order).
//
// The header's names are matched without regard to case, blanks, hyphens and
// underscores ("Bred Until" is bred_until), by the farm's words (kHeaderWords), and the
// choices of plan.Columns before them; an animal without a name is shown by its id.
// Two columns of one role are an error, as is a header without species (or breed) or
// bred, which lists the columns found; a column that passes through under a name
// close to a known one, or with dates after its rows' breeding, draws a warning. A file
// that is a workbook is refused at once; a run that stops on the file names every fault
// of the whole file it finds (the date order, the encoding, the header) in one error,
// with every fix.
TResult<THerdCounts> RunHerd(const THerdInput &input, const THerdPlan &plan, const TSpeciesTable &table,
                             const std::vector<THerdWriter *> &writers, bool streaming, std::FILE *messages);

} // namespace tovanel::herd
