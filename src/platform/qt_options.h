// Qt's own options on the command line, as Qt 6 reads them, for what the
// program settles before the application object exists: the command line's
// check and the display start-up checks. No Qt here: both run before any
// platform loads.
#pragma once

#include <string_view>

namespace tovanel::platform {

// An option that Qt's application classes or the xcb platform take out of the
// command line; a value follows as the next argument, or after "=" where noted.
struct TQtOption {
    std::string_view Name;
    bool TakesValue;
    bool ValueAfterEquals; // -style=fusion as well as -style fusion
};

// The option an argument names: Qt reads "--name" as "-name", and both name
// "name". "" for an argument without a leading dash.
// Example: QtOptionName("--display") == "display"; QtOptionName("-style=fusion") == "style=fusion".
std::string_view QtOptionName(std::string_view argument);

// The option Qt takes by that name, or nullptr.
const TQtOption *FindQtOption(std::string_view name);

// The value after the last "-name VALUE" pair of main()'s command line, as
// the Qt class that takes the option reads it; nullptr when there is none.
// Example: for "tovanel -display :1 --display :2", QtOptionValue(argc, argv, "display") is ":2".
const char *QtOptionValue(int argc, const char *const *argv, std::string_view name);

} // namespace tovanel::platform
