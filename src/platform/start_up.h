// What main() settles before the application object exists: a process that
// survives the way it was started (standard descriptors closed, standard error
// a pipe nobody reads, a termination signal while it is still starting), and a
// one-line answer, instead of Qt's abort, when there is no display to open.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace tovanel::platform {

// The first statement of main(): SIGTERM, SIGINT and SIGHUP end the program at
// once with exit code 0 until the application object turns them into a close
// request, except one ignored at start, which stays ignored; SIGPIPE is
// ignored; descriptors 0, 1 and 2 are opened on /dev/null where they are
// closed, so that no file the program opens later takes their place.
void PrepareProcess();

// An environment lookup: the value, or nullptr when the variable is unset.
using TGetEnv = std::function<const char *(const char *name)>;

// The X display that Qt's xcb platform will open when xcb is the only platform
// Qt will try: the platform list is the -platform argument, else QT_QPA_PLATFORM,
// else Qt's default ("xcb", after "wayland" when WAYLAND_DISPLAY is set or
// XDG_SESSION_TYPE is "wayland"); the display is the -display argument, else
// DISPLAY, else "". nullopt when another platform may be taken (e.g. "offscreen").
// Example: XcbDisplay(3, {"tovanel", "-display", ":1"}, lookup of an empty environment) == ":1".
std::optional<std::string> XcbDisplay(int argc, const char *const *argv, const TGetEnv &getEnv);

// Whether the platform the application object will take can connect to its
// display, found out before that object exists. The connection it opens for
// that stays open until Close(), so that the X server, when this program is its
// only client, does not reset between this check and Qt's own connection.
class TDisplayCheck {
public:
    TDisplayCheck(int argc, const char *const *argv);
    ~TDisplayCheck() { Close(); }
    TDisplayCheck(const TDisplayCheck &) = delete;
    TDisplayCheck &operator=(const TDisplayCheck &) = delete;

    // One line for standard error, without its line end, when the display
    // cannot be opened; nullopt when it can, or when the platform is not one
    // this checks. Example: with DISPLAY=:987 and no X server there,
    // "tovanel: cannot connect to the display ':987'".
    const std::optional<std::string> &Problem() const { return problem_; }

    // Once the application object has its own connection.
    void Close();

private:
    std::optional<std::string> problem_;
    xcb_connection_t *connection_ = nullptr;
};

} // namespace tovanel::platform
