// The run-time settings the whole program shares: the system's date settings,
// read once at start-up (settings/system_date_settings.h), and the clock that says what day it is.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"

namespace tovanel::platform {

struct TRunTime {
    core::TDateSettings DateSettings{};
    core::TClock Today = core::SystemToday; // tests put a fixed day here
};

// Sets the run-time settings for the rest of the run: once, before the
// application object exists and before anything has read them, so that every
// window sees the same settings. std::logic_error otherwise, changing nothing.
// Example: SetRunTime({.DateSettings = settings::ReadSystemDateSettings()}).
void SetRunTime(TRunTime runTime);

// The run-time settings; the defaults when SetRunTime was not called.
// Example: RunTime().DateSettings.Separator == '/' by default.
const TRunTime &RunTime();

} // namespace tovanel::platform
