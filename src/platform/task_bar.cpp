#include "platform/task_bar.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tovanel::platform {

namespace {

xcb_atom_t InternAtom(xcb_connection_t *Connection, const char *Name) {
    xcb_intern_atom_reply_t *Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, std::strlen(Name), Name), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(Reply);
    return Atom;
}

} // namespace

void KeepOffTaskBar(QWidget &Window) {
    const auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *Connection = X11 ? X11->connection() : nullptr;
    if (!Connection)
        return;
    static const xcb_atom_t State = InternAtom(Connection, "_NET_WM_STATE");
    static const xcb_atom_t SkipTaskBar = InternAtom(Connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (State == XCB_ATOM_NONE || SkipTaskBar == XCB_ATOM_NONE)
        return;

    // Qt keeps what the property holds when it maps the window.
    const auto Id = xcb_window_t(Window.winId());
    xcb_get_property_reply_t *Reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Id, State, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool Present = false;
    if (Reply && Reply->format == 32) {
        const auto *Begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(Reply));
        const auto *End = Begin + xcb_get_property_value_length(Reply) / sizeof(xcb_atom_t);
        Present = std::find(Begin, End, SkipTaskBar) != End;
    }
    std::free(Reply);
    if (!Present)
        xcb_change_property(Connection, XCB_PROP_MODE_APPEND, Id, State, XCB_ATOM_ATOM, 32, 1, &SkipTaskBar);
}

} // namespace tovanel::platform
