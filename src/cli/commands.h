// The subcommands of tovanel-cli, each a function from its options to an exit
// code (exit_codes.h). Errors go to standard error; nothing is thrown out of them
// but the unforeseen (std::bad_alloc), which main() turns into exit code 1.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"

#include <ctime>
#include <optional>
#include <string>

namespace tovanel::cli {

// What the commands take from the machine, fixed by tests.
struct TEnvironment {
    core::TDateSettings Settings;
    core::TClock Clock = core::SystemToday;
    std::time_t Now = 0; // the calendar's DTSTAMP
};

struct TDueOptions {
    std::string Species, Bred;
    std::optional<std::string> Until, Today, Ics;
    std::optional<int> RemindDays;
    bool Csv = false;
};

struct THerdOptions {
    std::string Input; // "-": standard input
    std::string Output = "-";
    std::optional<std::string> Ics, Chart, Today;
    std::optional<int> RemindDays;
    bool SkipBad = false;
};

int SpeciesCommand(bool csv);
int DueCommand(const TDueOptions &options, const TEnvironment &environment);
int HerdCommand(const THerdOptions &options, const TEnvironment &environment);

} // namespace tovanel::cli
