#include "platform/window_hints.h"

#include "platform/x11_property.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tovanel::platform {

namespace {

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
    static const auto [state, skipTaskBar] = InternAtoms(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"});
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;

    // Qt keeps what the property holds when it maps the window.
    const auto id = xcb_window_t(window.winId());
    const std::vector<std::uint32_t> states = Property32(connection, id, state, XCB_ATOM_ATOM, 1024);
    if (std::find(states.begin(), states.end(), skipTaskBar) == states.end())
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
}

void AskForDialogFrame(QWidget &window) {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    static const auto [windowType, dialogType, motifHints] =
        InternAtoms(connection, {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_MOTIF_WM_HINTS"});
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
    std::vector<std::uint32_t> hints = Property32(connection, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, WmHintsFields);
    if (hints.size() == WmHintsFields && (hints[0] & WindowGroupHint)) {
        hints[0] &= ~WindowGroupHint;
        hints[WindowGroupField] = 0;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            hints.size(), hints.data());
    }
}

QMargins WindowFrame(QWidget &window) {
    const QWindow *handle = window.windowHandle();
    const QMargins measured = handle ? handle->frameMargins() : QMargins();
    const bool plausible =
        measured.left() >= 0 && measured.top() >= 0 && measured.right() >= 0 && measured.bottom() >= 0;
    xcb_connection_t *connection = X11Connection();
    if (!connection || !handle)
        return plausible ? measured : QMargins();
    static const auto [extents, supported] = InternAtoms(connection, {"_NET_FRAME_EXTENTS", "_NET_SUPPORTED"});
    if (extents == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return plausible ? measured : QMargins();

    if (const std::optional<QMargins> announced = FrameExtents(connection, xcb_window_t(window.winId()), extents))
        return *announced;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (Supports(connection, root, supported, extents))
        return {}; // announced later, once the frame is built
    return plausible ? measured : QMargins();
}

} // namespace tovanel::platform
