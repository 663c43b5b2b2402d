#include "platform/frame_extents.h"

#include "platform/x11_property.h"

#include <QWidget>

#include <chrono>
#include <thread>

namespace tovanel::platform {

namespace {

// A window manager answers within a millisecond or two; one that offers the
// request but never answers costs the program this much once per form.
constexpr auto AnswerTimeout = std::chrono::milliseconds(200);
constexpr auto PollInterval = std::chrono::microseconds(100);

} // namespace

void TFrameExtents::Ask(QWidget &window) {
    asked_ = 0;
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    static const auto [supported, request, extents] =
        InternAtoms(connection, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    if (supported == XCB_ATOM_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return;
    TXcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry || !Supports(connection, geometry->root, supported, request))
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
    xcb_connection_t *connection = X11Connection();

    // The answer is a property the window manager sets on the window; Qt's own
    // thread reads the connection's events, so the property is asked for
    // until it is there.
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    while (true) {
        if (std::optional<QMargins> answer = FrameExtents(connection, xcb_window_t(asked_), property_))
            return answer;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(PollInterval);
    }
}

} // namespace tovanel::platform
