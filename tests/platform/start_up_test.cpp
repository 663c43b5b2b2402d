// Which display start-up checks: the one Qt's xcb platform will open, and only
// when Qt has no other platform to fall back on.
#include "platform/start_up.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovanel::platform {
namespace {

struct TDisplayRow {
    const char *name;
    std::vector<const char *> arguments; // after the program's name
    std::map<std::string, std::string> environment;
    std::optional<std::string> display;
};

void PrintTo(const TDisplayRow &row, std::ostream *os) { *os << row.name; }

const TDisplayRow kDisplayRows[] = {
    {"DefaultIsXcbOnDisplay", {}, {{"DISPLAY", ":1"}}, ":1"},
    {"NoDisplayAtAll", {}, {}, ""},
    {"DisplayArgumentBeatsDisplay", {"-display", ":2"}, {{"DISPLAY", ":1"}}, ":2"},
    {"DoubleDashDisplayArgument", {"--display", ":2"}, {{"DISPLAY", ":1"}}, ":2"},
    {"LastDisplayArgumentWins", {"-display", ":2", "-display", ":3"}, {}, ":3"},
    {"DisplayArgumentWithoutValue", {"-display"}, {{"DISPLAY", ":1"}}, ":1"},
    {"X11SessionIsXcb", {}, {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":1"}}, ":1"},
    {"WaylandSessionTriesWaylandFirst", {}, {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, std::nullopt},
    {"WaylandDisplayTriesWaylandFirst", {}, {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}}, std::nullopt},
    {"EnvironmentBeatsWaylandSession", {}, {{"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", "xcb"}}, ""},
    {"OffscreenFromEnvironment", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
    {"EmptyEnvironmentValueIsDefault", {}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, ":1"},
    {"XcbNamedAnyCaseWithArguments", {}, {{"QT_QPA_PLATFORM", "XCB:nograb"}, {"DISPLAY", ":1"}}, ":1"},
    {"FallbackAfterXcb", {}, {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, std::nullopt},
    {"EmptyEntriesAreSkipped", {}, {{"QT_QPA_PLATFORM", ";xcb;"}, {"DISPLAY", ":1"}}, ":1"},
    {"NoEntryAtAllIsNotOurs", {}, {{"QT_QPA_PLATFORM", ";"}}, std::nullopt},
    {"PlatformArgumentBeatsEnvironment", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, std::nullopt},
    {"XcbArgumentBeatsOffscreenEnvironment", {"-platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
    {"DoubleDashPlatformArgument", {"--platform", "minimal"}, {}, std::nullopt},
    {"LastPlatformArgumentWins", {"-platform", "offscreen", "-platform", "xcb"}, {{"DISPLAY", ":1"}}, ":1"},
    {"PlatformArgumentWithoutValue", {"-platform"}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
};

class DisplayTest : public ::testing::TestWithParam<TDisplayRow> {};

TEST_P(DisplayTest, XcbDisplay) {
    const TDisplayRow &row = GetParam();
    std::vector<const char *> argv{"tovanel"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const auto getEnv = [&](const char *name) -> const char * {
        const auto found = row.environment.find(name);
        return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(XcbDisplay(static_cast<int>(argv.size()), argv.data(), getEnv), row.display);
}

INSTANTIATE_TEST_SUITE_P(StartUp, DisplayTest, ::testing::ValuesIn(kDisplayRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tovanel::platform
