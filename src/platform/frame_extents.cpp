#include "platform/frame_extents.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace tovanel::platform {

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// A window manager answers within a millisecond or two; one that offers the
// request but never answers costs the program this much once per form.
constexpr auto AnswerTimeout = std::chrono::milliseconds(200);
constexpr auto PollInterval = std::chrono::microseconds(100);

// left, right, top, bottom, as the property holds them.
std::optional<QMargins> FrameExtentsProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto *value = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

bool Offers(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t request) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto *begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const auto *end = begin + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t);
    return std::find(begin, end, request) != end;
}

} // namespace

void TFrameExtents::Ask(QWidget &window) {
    asked_ = 0;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());

    // All four questions in one round trip.
    const char *const names[] = {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, id);
    xcb_atom_t atoms[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr), &std::free);
    const auto [supported, request, extents] = atoms;
    if (!geometry || supported == XCB_ATOM_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !Offers(connection, geometry->root, supported, request))
        return;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    asked_ = id;
    property_ = extents;
}

std::optional<QMargins> TFrameExtents::Answer(QWidget &window) {
    if (asked_ == 0 || asked_ != window.winId())
        Ask(window);
    if (asked_ == 0)
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();

    // The answer is a property the window manager sets on the window; Qt's own
    // thread reads the connection's events, so the property is asked for
    // until it is there.
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    while (true) {
        if (std::optional<QMargins> answer = FrameExtentsProperty(connection, xcb_window_t(asked_), property_))
            return answer;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(PollInterval);
    }
}

} // namespace tovanel::platform
