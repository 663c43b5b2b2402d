#include "platform/x11_property.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace tovanel::platform {

xcb_connection_t *X11Connection() {
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void InternAtoms(xcb_connection_t *connection, const char *const *names, xcb_atom_t *atoms, std::size_t count) {
    std::vector<xcb_intern_atom_cookie_t> cookies(count);
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    for (std::size_t i = 0; i < count; ++i) {
        TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

std::vector<std::uint32_t> Property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t maxValues) {
    std::vector<std::uint32_t> values;
    TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, maxValues),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
        values.assign(begin, begin + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

bool Supports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t feature) {
    const std::vector<std::uint32_t> features = Property32(connection, root, supported, XCB_ATOM_ATOM, 4096);
    return std::find(features.begin(), features.end(), feature) != features.end();
}

std::optional<QMargins> FrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents) {
    // Left, right, top, bottom.
    const std::vector<std::uint32_t> sides = Property32(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (sides.size() != 4)
        return std::nullopt;
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

} // namespace tovanel::platform
