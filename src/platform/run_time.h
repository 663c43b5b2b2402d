// The run-time settings the whole program shares: the system's date settings,
// read once at start-up (settings/system_date_settings.h), and the clock that says what day it is.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"

namespace tovanel::platform {

struct TRunTime {
    core::TDateSettings DateSettings;       // set once, before any window exists
    core::TClock Today = core::SystemToday; // tests put a fixed day here
};

// The one instance. Example: RunTime().DateSettings.Separator == '/' by default.
TRunTime &RunTime();

} // namespace tovanel::platform
