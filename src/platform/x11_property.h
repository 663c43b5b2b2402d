// The X11 requests that the window hints and the frame extents share: the
// connection, atoms, and the window properties they read.
#pragma once

#include <QMargins>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace tovanel::platform {

// A reply from the server, which xcb leaves to be freed with free().
template <class T>
using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The application object's X connection, or nullptr on another platform.
xcb_connection_t *X11Connection();

// The atoms of names, asked for in one round trip; XCB_ATOM_NONE where the
// server gives none.
void InternAtoms(xcb_connection_t *connection, const char *const *names, xcb_atom_t *atoms, std::size_t count);

// Example: const auto [state, skip] = InternAtoms(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"});
template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t *connection, const char *const (&names)[N]) {
    std::array<xcb_atom_t, N> atoms{};
    InternAtoms(connection, names, atoms.data(), N);
    return atoms;
}

// The first maxValues 32-bit values of a window's property of that type;
// empty when the window has none.
std::vector<std::uint32_t> Property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t maxValues);

// Whether the window manager lists feature in the root window's _NET_SUPPORTED
// (the atom supported).
bool Supports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t feature);

// The frame the window manager announces in the window's _NET_FRAME_EXTENTS
// (the atom extents), nullopt while it announces none.
std::optional<QMargins> FrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents);

} // namespace tovanel::platform
