#include "run_time.h"

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

namespace tovanel::platform {

namespace {

TRunTime &Settings() {
    static TRunTime runTime;
    return runTime;
}

bool fixed = false; // set, or read: from then on they stay as they are

} // namespace

void SetRunTime(TRunTime runTime) {
    if (fixed)
        throw std::logic_error("SetRunTime: the run-time settings are already set or in use");
    if (QCoreApplication::instance())
        throw std::logic_error("SetRunTime: the application object exists already");
    Settings() = std::move(runTime);
    fixed = true;
}

const TRunTime &RunTime() {
    fixed = true;
    return Settings();
}

} // namespace tovanel::platform
