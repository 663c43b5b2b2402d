#include "platform/run_time.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace tovanel::platform {
namespace {

constexpr core::TDateSettings kDayFirst{'.', core::TDateOrder::DayMonthYear};
core::TCivilDate FixedToday() { return {2024, 3, 5}; }

// The settings are set once per process, so each case runs in a child
// process of its own and ends it with the number of the first check that
// failed, 0 when all held.
template <class F>
void InOwnProcess(F &&checks) {
    EXPECT_EXIT(std::exit(checks()), testing::ExitedWithCode(0), "");
}

bool Refused(const TRunTime &runTime) {
    try {
        SetRunTime(runTime);
    } catch (const std::logic_error &) {
        return true;
    }
    return false;
}

TEST(RunTime, SetOnceThenReadEverywhere) {
    InOwnProcess([] {
        SetRunTime({.DateSettings = kDayFirst, .Today = FixedToday});
        if (!(RunTime().DateSettings == kDayFirst))
            return 1;
        if (!(RunTime().Today() == FixedToday()))
            return 2;
        // A second call changes nothing.
        if (!Refused({}))
            return 3;
        return RunTime().DateSettings == kDayFirst ? 0 : 4;
    });
}

TEST(RunTime, RefusedOnceRead) {
    InOwnProcess([] {
        (void)RunTime();
        if (!Refused({.DateSettings = kDayFirst}))
            return 1;
        return RunTime().DateSettings == core::TDateSettings{} ? 0 : 2;
    });
}

TEST(RunTime, RefusedOnceTheApplicationObjectExists) {
    InOwnProcess([] {
        int argc = 1;
        char name[] = "run_time_test";
        char *argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        return Refused({.DateSettings = kDayFirst}) ? 0 : 1;
    });
}

} // namespace
} // namespace tovanel::platform
