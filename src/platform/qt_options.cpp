/*
 * Strips an argument's dashes and compares the bare name exactly, either with a table of options
 * or with one name sought. A text after "=" stays in the name, so "style=fusion" is not found
 * until the caller cuts it.
 */
#include "platform/qt_options.h"

namespace tovanel::platform {

namespace {

constexpr TQtOption QtOptions[] = {
    // QCoreApplication
    {"qmljsdebugger", true, true},
    // QGuiApplication
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"style", true, true},
    {"testability", false, false},
    // the xcb platform: X11's own names
    {"display", true, false},
    {"geometry", true, false},
    {"icon", true, false},
    {"title", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
    // QApplication
    {"stylesheet", true, true},
    {"widgetcount", false, false},
};

} // namespace

std::string_view QtOptionName(std::string_view argument) {
    // Tested first, as "--display" also starts with a single dash and would give "-display".
    if (argument.starts_with("--"))
        return argument.substr(2);
    if (argument.starts_with('-'))
        return argument.substr(1);
    return {};
}

const TQtOption *FindQtOption(std::string_view name) {
    for (const TQtOption &option : QtOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

const char *QtOptionValue(int argc, const char *const *argv, std::string_view name) {
    const char *value = nullptr;
    // A name in last place has no value and is not examined. The value is stepped over, so one
    // that looks like an option is not read as a name.
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] && QtOptionName(argv[i]) == name)
            value = argv[++i];
    return value;
}

} // namespace tovanel::platform
