#include "system_date_settings.h"

#include "core/file_descriptor.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovanel::settings {

namespace {

// A settings file is a few lines; anything far larger is not one.
constexpr std::size_t kMaxIniBytes = 64 * 1024;

} // namespace

std::optional<std::filesystem::path> SettingsFilePath(const std::string &name) {
    std::filesystem::path base;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return base / "tovanel" / name;
}

std::optional<std::filesystem::path> IntlFilePath() { return SettingsFilePath("tovanel.ini"); }

std::optional<std::string> ReadSettingsFile(const std::filesystem::path &path) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    const core::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string text(kMaxIniBytes, '\0');
    std::size_t size = 0;
    while (size < kMaxIniBytes) {
        const ssize_t got = ::read(fd.Get(), text.data() + size, kMaxIniBytes - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

TSystemIntl ReadSystemIntl() {
    // Only the date format is wanted; the rest of the locale stays as the process has it.
    const char *previous = std::setlocale(LC_TIME, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_TIME, "");
    const core::TIntlValues fromLocale = core::IntlFromCFormat(nl_langinfo(D_FMT));
    const char *locale = std::setlocale(LC_TIME, nullptr);
    TSystemIntl system{{}, std::string("LC_TIME=") + (locale ? locale : "C")};
    std::setlocale(LC_TIME, saved.c_str());

    core::TIntlValues fromFile;
    if (const auto path = IntlFilePath())
        if (const auto text = ReadSettingsFile(*path)) {
            fromFile = core::IntlFromIni(*text);
            if (fromFile.sShortDate)
                system.PatternSource = "sShortDate=" + *fromFile.sShortDate + " in " + path->string();
        }
    system.Intl = core::Overlay(fromLocale, fromFile);
    return system;
}

core::TDateSettings ReadSystemDateSettings() { return core::SettingsFromIntl(ReadSystemIntl().Intl); }

} // namespace tovanel::settings
