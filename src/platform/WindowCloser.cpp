/*
 * Reads the window manager's list of windows over a short-lived X11 connection, picks those whose
 * process id is in the given set, and sends a close request for each through the root window.
 * Every property read waits for the server's answer, so the time taken grows with the number of
 * windows listed.
 */
#include "platform/WindowCloser.h"

#include "platform/X11Connection.h"

#include <cstdlib>
#include <memory>

namespace {

struct WindowCloserReplyFree {
    void operator()(void *reply) const { std::free(reply); }
};
using WindowCloserReply = std::unique_ptr<xcb_get_property_reply_t, WindowCloserReplyFree>;

// Reads from the start of the property, at most `longs` 32-bit units. The result is null when the
// request fails, for instance because the window is gone; a missing property gives a reply with
// format 0.
WindowCloserReply windowCloserProperty(xcb_connection_t *connection, quint32 window, quint32 property, quint32 type,
                                       quint32 longs)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
    return WindowCloserReply(xcb_get_property_reply(connection, cookie, nullptr));
}

}

int WindowCloser::closeWindowsOf(const QSet<qint64> &pids, const QByteArray &display)
{
    if (pids.isEmpty())
        return 0;
    const std::unique_ptr<X11Connection> x11 = X11Connection::open(display);
    if (!x11)
        return 0;
    xcb_connection_t *connection = x11->connection();
    const quint32 clientList = x11->atom("_NET_CLIENT_LIST");
    const quint32 wmPid = x11->atom("_NET_WM_PID");
    const quint32 closeWindow = x11->atom("_NET_CLOSE_WINDOW");
    // A window manager lists a few hundred windows at most; 16,384 bounds a damaged list.
    const WindowCloserReply list = windowCloserProperty(connection, x11->root(), clientList, XCB_ATOM_WINDOW, 16384);
    if (!list || list->format != 32)
        return 0;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    // The length is in bytes: 12 bytes make 3 windows.
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    int asked = 0;
    for (int i = 0; i < count; ++i) {
        const WindowCloserReply pid = windowCloserProperty(connection, windows[i], wmPid, XCB_ATOM_CARDINAL, 1);
        // A property of another type comes back with no value even if its format is 32, so the
        // length is checked before the value is read.
        if (!pid || pid->format != 32 || xcb_get_property_value_length(pid.get()) < 4)
            continue;
        if (!pids.contains(qint64(*static_cast<const quint32 *>(xcb_get_property_value(pid.get())))))
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i];
        event.type = closeWindow;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2; // asked by another program on the user's behalf
        // The event goes to the root window, where the window manager listens through these masks;
        // `event.window` names the one to close.
        xcb_send_event(connection, 0, x11->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
        // Counts requests sent, not windows closed: a program with three listed windows adds 3,
        // even if it stays open.
        ++asked;
    }
    // A round trip, so the server has handled every request before the connection closes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    x11->flush();
    return asked;
}
