// The program's command line: argument vectors and what they lead to.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovanel::app {
namespace {

using enum CommandLineAction;

struct Row {
    const char *Name;
    std::vector<const char *> Arguments; // after the program name
    CommandLineAction Action;
    std::string Error;
};

void PrintTo(const Row &row, std::ostream *out) { *out << row.Name; }

const Row Rows[] = {
    {"Nothing", {}, Run, ""},
    {"Help", {"--help"}, Help, ""},
    {"ShortHelp", {"-h"}, Help, ""},
    {"Version", {"--version"}, Version, ""},
    {"FirstAnswerWins", {"--version", "--help"}, Version, ""},
    {"HelpBeforeAnError", {"--help", "--frobnicate"}, Help, ""},
    {"ErrorBeforeHelp", {"--frobnicate", "--help"}, UsageError, "unknown option '--frobnicate'"},
    {"UnknownShortOption", {"-x"}, UsageError, "unknown option '-x'"},
    {"SingleDashVersionIsNotOurs", {"-version"}, UsageError, "unknown option '-version'"},
    {"HelpWithAValue", {"--help=all"}, UsageError, "unknown option '--help=all'"},
    {"AFile", {"herd.csv"}, UsageError, "unexpected argument 'herd.csv'"},
    {"AFileAfterQtOptions", {"-reverse", "-style", "fusion", "herd.csv"}, UsageError, "unexpected argument 'herd.csv'"},
    {"LoneDash", {"-"}, UsageError, "unexpected argument '-'"},
    {"EmptyArgument", {""}, UsageError, "unexpected argument ''"},
    {"EndOfOptionsAlone", {"--"}, Run, ""},
    {"EndOfOptionsThenAnOption", {"--", "--help"}, UsageError, "unexpected argument '--help'"},
    {"ControlCharactersStayOnOneLine", {"a\nb\x1B"}, UsageError, "unexpected argument 'a\\x0Ab\\x1B'"},
    // Qt's options, with their values, in both spellings.
    {"Platform", {"-platform", "offscreen"}, Run, ""},
    {"PlatformWithOptions", {"--platform", "xcb:nograb"}, Run, ""},
    {"ValueLooksLikeOurOption", {"-platform", "--help"}, Run, ""},
    {"Display", {"-display", ":1"}, Run, ""},
    {"StyleSeparate", {"-style", "fusion"}, Run, ""},
    {"StyleAfterEquals", {"-style=fusion"}, Run, ""},
    {"StyleSheetAfterEquals", {"--stylesheet=/tmp/a.qss"}, Run, ""},
    {"Geometries", {"-geometry", "300x200+10+10", "-qwindowgeometry", "300x200"}, Run, ""},
    {"TitlesAndIcons", {"-title", "T", "-qwindowtitle", "T", "-icon", "i", "-qwindowicon", "i"}, Run, ""},
    {"PluginsAndThemes", {"-plugin", "evdevmouse", "-platformpluginpath", "/p", "-platformtheme", "gtk3"}, Run, ""},
    {"Flags", {"-reverse", "-widgetcount", "-nograb", "-dograb", "-testability"}, Run, ""},
    {"X11Naming", {"-name", "tov", "-visual", "0x21"}, Run, ""},
    {"Session", {"-session", "1234_5678"}, Run, ""},
    {"QmlDebugger", {"-qmljsdebugger=port:3768"}, Run, ""},
    {"QtOptionsThenVersion", {"-style", "fusion", "--version"}, Version, ""},
    {"MissingValue", {"-platform"}, UsageError, "option '-platform' needs a value"},
    {"MissingValueAtTheEnd", {"-reverse", "--style"}, UsageError, "option '--style' needs a value"},
    {"EqualsWhereQtTakesNone", {"-platform=xcb"}, UsageError, "unknown option '-platform=xcb'"},
    {"PrefixOfAQtOption", {"-plat", "xcb"}, UsageError, "unknown option '-plat'"},
    {"QtOptionWithThreeDashes", {"---reverse"}, UsageError, "unknown option '---reverse'"},
};

class CommandLine : public testing::TestWithParam<Row> {};

TEST_P(CommandLine, Outcome) {
    const Row &row = GetParam();
    const CommandLineResult result = ParseCommandLine(row.Arguments);
    EXPECT_EQ(result.Action, row.Action);
    EXPECT_EQ(result.Error, row.Error);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace tovanel::app
