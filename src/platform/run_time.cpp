#include "run_time.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <langinfo.h>

namespace tovanel::platform {

namespace {

// A settings file is a few lines; anything far larger is not one.
constexpr std::streamsize kMaxIniBytes = 64 * 1024;

std::string ReadSmallFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(static_cast<std::size_t>(kMaxIniBytes), '\0');
    in.read(text.data(), kMaxIniBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

} // namespace

TRunTime &RunTime() {
    static TRunTime runTime;
    return runTime;
}

std::optional<std::filesystem::path> IntlFilePath() {
    std::filesystem::path base;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return base / "tovanel" / "tovanel.ini";
}

core::TDateSettings ReadSystemDateSettings() {
    // Only the date format is wanted; the rest of the locale stays as the process has it.
    const char *previous = std::setlocale(LC_TIME, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_TIME, "");
    const core::TIntlValues fromLocale = core::IntlFromCFormat(nl_langinfo(D_FMT));
    std::setlocale(LC_TIME, saved.c_str());

    core::TIntlValues fromFile;
    if (const auto path = IntlFilePath())
        fromFile = core::IntlFromIni(ReadSmallFile(*path));
    return core::SettingsFromIntl(core::Overlay(fromLocale, fromFile));
}

} // namespace tovanel::platform
