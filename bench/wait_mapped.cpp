// wait_mapped TITLE: watches the X display for a new top-level window titled
// exactly TITLE. Prints "ready" once it watches, then, the moment the window is
// viewable (mapped, and its window manager frame too), "ID MICROSECONDS": the
// window id and the time of day (CLOCK_REALTIME, as bash's EPOCHREALTIME).
// Exits 1 after 20 s without one. For startup.sh and idle.sh: xdotool search
// --sync looks only twice a second, and each run of xdotool takes milliseconds.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *x, const char *name) {
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t *x, xcb_window_t w, xcb_atom_t property) {
    TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

bool Viewable(xcb_connection_t *x, xcb_window_t w) {
    TReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, w), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void Watch(xcb_connection_t *x, xcb_window_t w, std::uint32_t mask) {
    xcb_change_window_attributes(x, w, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wait_mapped TITLE\n");
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "wait_mapped: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netWmName = Atom(x, "_NET_WM_NAME");

    // Every new top-level window, and its mapping once the window manager has framed it.
    Watch(x, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // the server has it
    std::printf("ready\n");
    std::fflush(stdout);
    alarm(20);

    std::vector<xcb_window_t> windows;
    while (xcb_generic_event_t *event = xcb_wait_for_event(x)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent == root) {
                windows.push_back(created->window);
                Watch(x, created->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            for (const xcb_window_t w : windows) {
                if (!Viewable(x, w))
                    continue;
                std::string name = Property(x, w, netWmName);
                if (name.empty())
                    name = Property(x, w, XCB_ATOM_WM_NAME);
                if (name == title) {
                    std::printf("%u %lld\n", w, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
                    return 0;
                }
            }
        }
        std::free(event);
    }
    std::fprintf(stderr, "wait_mapped: the display closed\n");
    return 1;
}
