/*
 * Sorts the program's arguments into run, help, version or usage error, and answers everything but
 * a run with text and an exit code. ParseCommandLine only classifies and words the error;
 * AnswerCommandLine drops the program name, calls it and does the printing. Options other than
 * help and version are looked up with platform::FindQtOption, and one it does not know is a usage
 * error.
 */
#include "command_line.h"

#include "core/text.h"
#include "platform/qt_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tovanel::app {

namespace {

// An argument as the error line shows it: quoted, control characters
// escaped, so that the error stays one line.
std::string Quoted(std::string_view text) { return "'" + core::EscapeControls(text) + "'"; }

CommandLineResult UsageError(std::string error) { return {CommandLineAction::UsageError, std::move(error)}; }

// The flush matters because fputs may only fill the buffer: a full disk can show up first when the
// buffer is written out.
bool Write(std::FILE *stream, const std::string &text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

} // namespace

CommandLineResult ParseCommandLine(std::span<const char *const> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A null entry reads as an empty argument, which the length test below rejects as
        // unexpected.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "--help" || argument == "-h")
            return {CommandLineAction::Help, {}};
        if (argument == "--version")
            return {CommandLineAction::Version, {}};
        // Nothing may follow "--", not even --help; as the last argument it is accepted and the
        // program runs.
        if (argument == "--") {
            if (i + 1 < arguments.size())
                return UsageError("unexpected argument " + Quoted(arguments[i + 1] ? arguments[i + 1] : ""));
            break;
        }
        // The length test comes first so that argument[0] is never read from an empty text; it
        // also makes a lone "-" an unexpected argument.
        if (argument.size() < 2 || argument[0] != '-')
            return UsageError("unexpected argument " + Quoted(argument));

        const std::string_view option = platform::QtOptionName(argument);
        // Without '=' find gives npos and the name is the whole option. For "style=fusion" the
        // name is "style", 5 characters against 12, so hasEquals is true, as it is for an empty
        // value in "style=".
        const std::string_view name = option.substr(0, option.find('='));
        const platform::TQtOption *known = platform::FindQtOption(name);
        const bool hasEquals = name.size() < option.size();
        if (!known || (hasEquals && !known->ValueAfterEquals))
            return UsageError("unknown option " + Quoted(argument));
        // The value is skipped unread, so a --help standing there is the option's value and not a
        // request for help.
        if (known->TakesValue && !hasEquals) {
            if (i + 1 == arguments.size())
                return UsageError("option " + Quoted(argument) + " needs a value");
            ++i;
        }
    }
    return {};
}

std::string HelpText() {
    return "Usage: tovanel [OPTION]...\n"
           "Tells a breeder when an animal bred on a given date is due: pick a species\n"
           "or breed, type or accept the breeding date, and read the earliest and the\n"
           "latest birthing date.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options work too, such as -platform NAME, -display DISPLAY,\n"
           "-style NAME, -geometry WIDTHxHEIGHT+X+Y and -reverse.\n"
           "\n"
           "Dates are read and written in the order and with the separator of the\n"
           "locale's date format (LC_TIME); an [intl] section in\n"
           "$XDG_CONFIG_HOME/tovanel/tovanel.ini (sDate, sShortDate) overrides them.\n"
           "\n"
           "Exit status: 0 after a normal end, 1 when start-up fails, 2 for a usage error.\n"
           "Manual: man tovanel\n";
}

std::string VersionText() {
    return "tovanel " TOVANEL_VERSION "\n"
           "Copyright (c) 2026 The Tovanel developers\n"
           "License MIT: this is free software; you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> AnswerCommandLine(int argc, const char *const argv[]) {
    // With argc 0 the span is empty; argc - 1 would otherwise turn into a huge size.
    const std::span<const char *const> arguments(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
    const CommandLineResult result = ParseCommandLine(arguments);
    switch (result.Action) {
    case CommandLineAction::Run: return std::nullopt;
    case CommandLineAction::Help:
    case CommandLineAction::Version:
        if (Write(stdout, result.Action == CommandLineAction::Help ? HelpText() : VersionText()))
            return 0;
        // errno still belongs to the failed Write, so no other call may come between.
        std::fprintf(stderr, "tovanel: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    case CommandLineAction::UsageError:
        Write(stderr, "tovanel: " + result.Error + "\nTry 'tovanel --help' for more information.\n");
        return 2;
    }
    return 2;
}

} // namespace tovanel::app
