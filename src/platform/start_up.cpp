#include "platform/start_up.h"

#include "platform/qt_options.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace tovanel::platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Before the application object takes the signals over there is no window to
// close and nothing to keep: ending at once is what a close would do.
void EndAtOnce(int) { _exit(0); }

bool IsXcb(std::string_view entry) {
    entry = entry.substr(0, entry.find(':')); // "xcb:arguments"
    constexpr std::string_view kXcb = "xcb";
    return std::equal(entry.begin(), entry.end(), kXcb.begin(), kXcb.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void PrepareProcess() {
    struct sigaction action {};
    action.sa_handler = EndAtOnce;
    sigemptyset(&action.sa_mask);
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (const int signal : kEndSignals) {
        // One ignored at start (nohup) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&endSignals, signal);
    }
    // A mask inherited from the starting process would hold them back.
    sigprocmask(SIG_UNBLOCK, &endSignals, nullptr);
    // Standard error may be a pipe that nobody reads; nothing written there matters enough to die for.
    std::signal(SIGPIPE, SIG_IGN);

    // Otherwise the next file opened, such as the X connection, would become
    // standard error and take in every warning.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

std::optional<std::string> XcbDisplay(int argc, const char *const *argv, const TGetEnv &getEnv) {
    std::string_view platforms = "xcb";
    const char *waylandDisplay = getEnv("WAYLAND_DISPLAY");
    const char *sessionType = getEnv("XDG_SESSION_TYPE");
    if (waylandDisplay || (sessionType && std::string_view(sessionType) == "wayland"))
        platforms = "wayland;xcb";
    if (const char *fromEnvironment = getEnv("QT_QPA_PLATFORM"); fromEnvironment && *fromEnvironment)
        platforms = fromEnvironment;
    if (const char *fromArguments = QtOptionValue(argc, argv, "platform"))
        platforms = fromArguments;

    // Qt tries each entry in turn; only when all of them are xcb is a failed
    // connection the end.
    bool anyXcb = false;
    while (!platforms.empty()) {
        const std::string_view entry = platforms.substr(0, platforms.find(';'));
        platforms.remove_prefix(std::min(entry.size() + 1, platforms.size()));
        if (entry.empty())
            continue;
        if (!IsXcb(entry))
            return std::nullopt;
        anyXcb = true;
    }
    if (!anyXcb)
        return std::nullopt;
    if (const char *fromArguments = QtOptionValue(argc, argv, "display"))
        return fromArguments;
    const char *fromEnvironment = getEnv("DISPLAY");
    return fromEnvironment ? fromEnvironment : "";
}

// Opening the display is the only sound test: a socket that accepts is not yet
// a server that lets this user in. It costs one connection set-up; Qt cannot be
// handed the connection.
TDisplayCheck::TDisplayCheck(int argc, const char *const *argv) {
    const auto display = XcbDisplay(argc, argv, [](const char *name) { return std::getenv(name); });
    if (!display)
        return;
    if (display->empty()) {
        problem_ = "tovanel: cannot connect to the display: DISPLAY is not set";
        return;
    }
    connection_ = xcb_connect(display->c_str(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        Close();
        problem_ = "tovanel: cannot connect to the display '" + *display + "'";
    }
}

void TDisplayCheck::Close() {
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

} // namespace tovanel::platform
