// The subcommands of tovanel-cli, each a function from its options to an exit
// code (exit_codes.h). Errors go to standard error; nothing is thrown out of them
// but the unforeseen (std::bad_alloc), which main() turns into exit code 1.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"
#include "herd/date_input.h"
#include "herd/herd_run.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tovanel::cli {

// What the commands take from the machine, fixed by tests.
struct TEnvironment {
    core::TDateSettings Settings; // for the dates the commands write as text
    herd::TDateInput Dates;       // for the dates they read
    core::TClock Clock = core::SystemToday;
    std::time_t Now = 0;   // the calendar's DTSTAMP
    bool NoColour = false; // NO_COLOR set
    bool StdoutTerminal = false;
    // The farm's species table in the settings home, read when it exists.
    std::optional<std::string> SpeciesFile;
};

struct TSpeciesOptions {
    std::optional<std::string> Table; // --table FILE
    bool Csv = false;
};

struct TDueOptions {
    std::string Species, Bred;
    std::optional<std::string> Until, Born, Today, Ics, Table;
    std::optional<int> RemindDays;
    std::optional<core::TPatternOrder> DateOrder; // in place of the settings' for every date read
    bool Csv = false;
};

struct THerdOptions {
    std::string Input; // "-": standard input
    std::string Output = "-";
    bool OutputNamed = false; // -o given, even as -o -
    std::optional<std::string> Ics, Chart, Table;
    std::optional<std::string> Title; // the chart's title line
    std::optional<std::string> Paper; // a PDF chart's: SIZE[,ORIENTATION]
    bool Wall = false;                // a PDF chart's poster type
    std::optional<int> RemindDays;
    bool IncludeBorn = false; // a calendar event for the rows born too
    bool List = false;        // a table to read in place of the CSV
    bool Agenda = false;      // the tasks by day in place of the CSV
    bool AgendaCsv = false;   // the agenda as CSV
    herd::THerdOptions Run;   // how the herd is read
};

int SpeciesCommand(const TSpeciesOptions &options, const TEnvironment &environment);
int DueCommand(const TDueOptions &options, const TEnvironment &environment);
int HerdCommand(const THerdOptions &options, const TEnvironment &environment);

} // namespace tovanel::cli
