// The program's command line, read before the application object exists, so
// that --help and --version answer without a display. It takes no arguments
// of its own beyond those two; Qt's own options (-platform NAME, -style NAME,
// -reverse, ...) pass through to the application object with their values.
// No Qt here: the answer must not depend on a platform plugin loading.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tovanel::app {

enum class CommandLineAction { Run, Help, Version, UsageError };

struct CommandLineResult {
    CommandLineAction Action = CommandLineAction::Run;
    std::string Error; // UsageError only: what is wrong, in one line
};

// Reads the arguments after the program name, left to right; the first help,
// version or error met decides.
// Example: ParseCommandLine({"-style", "fusion", "--version"}).Action == CommandLineAction::Version;
//          ParseCommandLine({"notes.txt"}).Error == "unexpected argument 'notes.txt'".
CommandLineResult ParseCommandLine(std::span<const char *const> arguments);

// What --help and --version print.
std::string HelpText();
std::string VersionText();

// Answers the command line of main(argc, argv): prints the help or the
// version to standard output, or the error and a hint to --help to standard
// error, and gives the exit code (0, 1 when the output cannot be written,
// 2 for a usage error); nothing when the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char *const argv[]);

} // namespace tovanel::app
