#include "platform/window_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovanel::platform {

namespace {

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a property, empty when the window has none.
std::vector<std::uint32_t> Property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t maxValues) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, maxValues), nullptr);
    if (reply && reply->format == 32) {
        const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(begin, begin + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_connection_t *X11Connection() {
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The Motif window manager hints (Motif's MwmUtil.h): which of the flags'
// fields hold, the functions the window manager offers, its decorations.
constexpr std::uint32_t MwmHintsFunctions = 1u << 0, MwmHintsDecorations = 1u << 1;
constexpr std::uint32_t MwmFuncMove = 1u << 2, MwmFuncClose = 1u << 5;
constexpr std::uint32_t MwmDecorBorder = 1u << 1, MwmDecorTitle = 1u << 3, MwmDecorMenu = 1u << 4;

// ICCCM's WM_HINTS: nine 32-bit fields, the flags first; the window group is
// the last and is valid when its flag is set.
constexpr std::uint32_t WindowGroupHint = 1u << 6;
constexpr std::size_t WmHintsFields = 9, WindowGroupField = 8;

} // namespace

void KeepOffTaskBar(QWidget &window) {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    static const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskBar = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;

    // Qt keeps what the property holds when it maps the window.
    const auto id = xcb_window_t(window.winId());
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool present = false;
    if (reply && reply->format == 32) {
        const auto *begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const auto *end = begin + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t);
        present = std::find(begin, end, skipTaskBar) != end;
    }
    std::free(reply);
    if (!present)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
}

void AskForDialogFrame(QWidget &window) {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    static const xcb_atom_t windowType = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t dialogType = InternAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    static const xcb_atom_t motifHints = InternAtom(connection, "_MOTIF_WM_HINTS");
    const auto id = xcb_window_t(window.winId());

    // Qt writes both when the window's flags are set, and keeps them when it maps the window.
    if (windowType != XCB_ATOM_NONE && dialogType != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, windowType, XCB_ATOM_ATOM, 32, 1, &dialogType);
    if (motifHints != XCB_ATOM_NONE) {
        const std::array<std::uint32_t, 5> hints = {MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove | MwmFuncClose,
                                                    MwmDecorBorder | MwmDecorTitle | MwmDecorMenu, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifHints, motifHints, 32, hints.size(),
                            hints.data());
    }

    // Qt reads WM_HINTS back and changes only the initial state when it maps the window.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, WmHintsFields),
        nullptr);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(WmHintsFields * 4)) {
        std::array<std::uint32_t, WmHintsFields> hints{};
        std::memcpy(hints.data(), xcb_get_property_value(reply), sizeof hints);
        if (hints[0] & WindowGroupHint) {
            hints[0] &= ~WindowGroupHint;
            hints[WindowGroupField] = 0;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                hints.size(), hints.data());
        }
    }
    std::free(reply);
}

QMargins WindowFrame(QWidget &window) {
    const QWindow *handle = window.windowHandle();
    const QMargins measured = handle ? handle->frameMargins() : QMargins();
    const bool plausible =
        measured.left() >= 0 && measured.top() >= 0 && measured.right() >= 0 && measured.bottom() >= 0;
    xcb_connection_t *connection = X11Connection();
    if (!connection || !handle)
        return plausible ? measured : QMargins();
    static const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t supported = InternAtom(connection, "_NET_SUPPORTED");
    if (extents == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return plausible ? measured : QMargins();

    // Left, right, top, bottom.
    const std::vector<std::uint32_t> sides =
        Property32(connection, xcb_window_t(window.winId()), extents, XCB_ATOM_CARDINAL, 4);
    if (sides.size() == 4)
        return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::vector<std::uint32_t> features = Property32(connection, root, supported, XCB_ATOM_ATOM, 4096);
    if (std::find(features.begin(), features.end(), extents) != features.end())
        return {}; // announced later, once the frame is built
    return plausible ? measured : QMargins();
}

} // namespace tovanel::platform
