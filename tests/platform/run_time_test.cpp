#include "platform/run_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tovanel::platform {
namespace {

namespace fs = std::filesystem;
using core::TDateOrder;
using core::TDateSettings;

// A private config home with an optional tovanel.ini, under the C locale.
class SystemDateSettings : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("tovanel-run-time-" + std::to_string(::getpid()));
        fs::create_directories(home_ / "tovanel");
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override { fs::remove_all(home_); }
    void WriteIni(const std::string &text) { std::ofstream(home_ / "tovanel" / "tovanel.ini") << text; }

    fs::path home_;
};

TEST_F(SystemDateSettings, LocaleAloneWithoutFile) {
    EXPECT_EQ(ReadSystemDateSettings(), (TDateSettings{'/', TDateOrder::MonthDayYear}));
}

TEST_F(SystemDateSettings, FileOverridesKeyByKey) {
    WriteIni("[intl]\nsShortDate=dd.MM.yyyy\n");
    EXPECT_EQ(ReadSystemDateSettings(), (TDateSettings{'/', TDateOrder::DayMonthYear}));
    WriteIni("[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n");
    EXPECT_EQ(ReadSystemDateSettings(), (TDateSettings{'.', TDateOrder::DayMonthYear}));
}

TEST_F(SystemDateSettings, BadFileLeavesTheLocale) {
    WriteIni(std::string("\0\xff[intl\nsDate\n", 14));
    EXPECT_EQ(ReadSystemDateSettings(), (TDateSettings{'/', TDateOrder::MonthDayYear}));
    fs::remove(home_ / "tovanel" / "tovanel.ini");
    fs::create_directory(home_ / "tovanel" / "tovanel.ini"); // unreadable as a file
    EXPECT_EQ(ReadSystemDateSettings(), (TDateSettings{'/', TDateOrder::MonthDayYear}));
}

TEST(IntlFilePath, FollowsXdgConfigHome) {
    setenv("XDG_CONFIG_HOME", "/x", 1);
    EXPECT_EQ(IntlFilePath(), fs::path("/x/tovanel/tovanel.ini"));
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(IntlFilePath(), fs::path("/home/u/.config/tovanel/tovanel.ini"));
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(IntlFilePath(), std::nullopt);
}

} // namespace
} // namespace tovanel::platform
