// The run-time settings the whole program shares: the system's date settings,
// read once at start-up, and the clock that says what day it is.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"

#include <filesystem>
#include <optional>

namespace tovanel::platform {

struct TRunTime {
    core::TDateSettings DateSettings;        // set once, before any window exists
    core::TClock Today = core::SystemToday;  // tests put a fixed day here
};

// The one instance. Example: RunTime().DateSettings.Separator == '/' by default.
TRunTime &RunTime();

// The override file: $XDG_CONFIG_HOME/tovanel/tovanel.ini, or ~/.config/tovanel/tovanel.ini
// when XDG_CONFIG_HOME is unset or not absolute; nothing without either.
// Example: with XDG_CONFIG_HOME=/x, "/x/tovanel/tovanel.ini".
std::optional<std::filesystem::path> IntlFilePath();

// The date settings of this machine: the locale's LC_TIME date format, then each
// key of the override file's [intl] section. A missing or unreadable file, or a
// missing key, leaves what came before. Example: with LC_TIME=C and no file, {'/', MonthDayYear}.
core::TDateSettings ReadSystemDateSettings();

} // namespace tovanel::platform
