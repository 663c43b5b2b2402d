// wait_mapped [-s QUIET_MS] [-c] TITLE: watches the X display for a new
// top-level window titled exactly TITLE. Prints "ready" once it watches, then,
// the moment the window is viewable (mapped, and its window manager frame too),
// "ID MICROSECONDS": the window id and the time of day (CLOCK_REALTIME, as
// bash's EPOCHREALTIME).
//   -s QUIET_MS  then waits for the first frame to settle: the window's first
//                burst of damage (X DAMAGE extension) ends at the first span of
//                QUIET_MS without any. Prints "SETTLED DAMAGES MOVES": the time
//                of the burst's last damage (0 when there was none), the damage
//                reports in it, and how often the window's frame moved after mapping.
//   -c           then sends the window manager a close request for the window
//                (_NET_CLOSE_WINDOW, as its close button or Alt+F4 would).
// Exits 1 after 20 s without a window. For startup.sh and idle.sh: xdotool
// search --sync looks only twice a second, and each run of xdotool takes milliseconds.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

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

// The top-level window that holds w: its window manager frame.
xcb_window_t TopLevel(xcb_connection_t *x, xcb_window_t root, xcb_window_t w) {
    while (true) {
        TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, w), nullptr), &std::free);
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return w;
        w = tree->parent;
    }
}

struct TPosition {
    int x = 0, y = 0;
    bool operator==(const TPosition &) const = default;
};

TPosition PositionOf(xcb_connection_t *x, xcb_window_t w) {
    TReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(x, xcb_get_geometry(x, w), nullptr), &std::free);
    return reply ? TPosition{reply->x, reply->y} : TPosition{};
}

// The next event, waiting until the time of day deadline at most; nullptr when none came.
xcb_generic_event_t *NextEvent(xcb_connection_t *x, long long deadline) {
    while (true) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(x))
            return event;
        const long long left = deadline - Now();
        if (left <= 0 || xcb_connection_has_error(x))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&fd, 1, int((left + 999) / 1000));
    }
}

} // namespace

int main(int argc, char **argv) {
    int quietMs = -1;
    bool close = false;
    for (int opt; (opt = getopt(argc, argv, "s:c")) != -1;) {
        if (opt == 's')
            quietMs = std::atoi(optarg);
        else if (opt == 'c')
            close = true;
        else
            return 2;
    }
    if (optind + 1 != argc) {
        std::fprintf(stderr, "usage: wait_mapped [-s QUIET_MS] [-c] TITLE\n");
        return 2;
    }
    const std::string title = argv[optind];
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "wait_mapped: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netWmName = Atom(x, "_NET_WM_NAME");

    std::uint8_t damageEvent = 0;
    if (quietMs >= 0) {
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "wait_mapped: the display has no DAMAGE extension\n");
            return 1;
        }
        damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    }

    // Every new top-level window, and its mapping once the window manager has framed it.
    Watch(x, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // the server has it
    std::printf("ready\n");
    std::fflush(stdout);
    alarm(20);

    // Damage is watched from each window's creation, so that none is missed.
    struct TCandidate {
        xcb_window_t window;
        int damages = 0;
        long long lastDamage = 0;
    };
    std::vector<TCandidate> windows;
    TCandidate *found = nullptr;
    xcb_window_t frame = XCB_WINDOW_NONE;
    TPosition framePosition;
    int moves = 0;
    long long mappedAt = 0;
    // Until the burst has begun, up to 5 s; then until QUIET_MS have passed without damage.
    const auto deadline = [&] { return found->lastDamage ? found->lastDamage + quietMs * 1000LL : mappedAt + 5000000; };
    while (xcb_generic_event_t *event = found ? NextEvent(x, deadline()) : xcb_wait_for_event(x)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent == root && !found) {
                windows.push_back({created->window});
                Watch(x, created->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
                if (quietMs >= 0)
                    xcb_damage_create(x, xcb_generate_id(x), created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            }
        } else if (type == XCB_MAP_NOTIFY && !found) {
            mappedAt = Now();
            for (TCandidate &candidate : windows) {
                if (!Viewable(x, candidate.window))
                    continue;
                std::string name = Property(x, candidate.window, netWmName);
                if (name.empty())
                    name = Property(x, candidate.window, XCB_ATOM_WM_NAME);
                if (name == title) {
                    found = &candidate;
                    break;
                }
            }
            if (found) {
                std::printf("%u %lld\n", found->window, mappedAt);
                std::fflush(stdout);
                if (quietMs < 0) {
                    std::free(event);
                    break;
                }
                frame = TopLevel(x, root, found->window);
                framePosition = PositionOf(x, frame);
            }
        } else if (type == XCB_CONFIGURE_NOTIFY && found) {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            if (configured->window == frame && TPosition{configured->x, configured->y} != framePosition) {
                framePosition = {configured->x, configured->y};
                ++moves;
            }
        } else if (quietMs >= 0 && event->response_type == damageEvent) {
            const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            for (TCandidate &candidate : windows) {
                if (candidate.window == damaged->drawable) {
                    candidate.lastDamage = Now();
                    ++candidate.damages;
                }
            }
        }
        std::free(event);
    }
    if (!found) {
        std::fprintf(stderr, "wait_mapped: the display closed\n");
        return 1;
    }
    if (quietMs >= 0) {
        alarm(0);
        std::printf("%lld %d %d\n", found->lastDamage, found->damages, moves);
        std::fflush(stdout);
    }
    if (close) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = found->window;
        message.type = Atom(x, "_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2; // from a pager or taskbar: a direct action of the user
        // Checked: a request still unread when the connection closes may be lost.
        TReply<xcb_generic_error_t> error(
            xcb_request_check(
                x, xcb_send_event_checked(x, 0, root,
                                          XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                          reinterpret_cast<const char *>(&message))),
            &std::free);
        if (error) {
            std::fprintf(stderr, "wait_mapped: the close request failed (X error %d)\n", error->error_code);
            return 1;
        }
    }
    xcb_disconnect(x);
    return 0;
}
