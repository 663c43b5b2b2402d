#pragma once
// The help as a table: the name column holds an option and its value alone,
// and the description says the rest (what the option needs, its range) once.
#include <CLI/CLI.hpp>

namespace tovanel::cli {

class THelpFormatter : public CLI::Formatter {
public:
    // The labels CLI11 writes around the table, in the run's language.
    THelpFormatter();

    std::string make_option(const CLI::Option *option, bool positional) const override;

    // The name column: wide enough for the longest name of app and its subcommands.
    static std::size_t NameWidth(const CLI::App &app);

private:
    static std::string NameColumn(const CLI::Option *option, bool positional);
};

// The value's name without the validators' notes CLI11 appends: "DAYS" of "DAYS:INT in [0 - 3650]".
std::string ValueName(const CLI::Option *option);

// Uses the formatter for app and every subcommand.
void UseHelpFormatter(CLI::App &app);

} // namespace tovanel::cli
