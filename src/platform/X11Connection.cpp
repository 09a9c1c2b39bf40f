/*
 * Opens xcb connections separate from Qt's own and feeds their events to a replaceable handler.
 * open() settles the display name and tests the connection before the private constructor takes it
 * over; from then on the object owns it and the destructor disconnects it. Events reach
 * readEvents() from the socket notifier, or from flush() after a caller has queued requests. A
 * file-wide count of live objects and a display override are shared by all instances.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// Raised in the constructor and lowered in the destructor, so a failed open() leaves it unchanged.
int g_openX11Connections = 0;

QByteArray &x11DisplayOverrideSlot()
{
    static QByteArray display;
    return display;
}
}

int X11Connection::openCount()
{
    return g_openX11Connections;
}

bool X11Connection::sessionIsX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QByteArray X11Connection::displayOverride()
{
    return x11DisplayOverrideSlot();
}

void X11Connection::setDisplayOverride(const QByteArray &display)
{
    x11DisplayOverrideSlot() = display;
}

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray &display)
{
    // An explicit name wins over the override, and the override over DISPLAY. Only the DISPLAY
    // step asks for an X11 session, so an override works under any platform plugin.
    QByteArray name = display.isEmpty() ? x11DisplayOverrideSlot() : display;
    if (name.isEmpty()) {
        if (!sessionIsX11())
            return nullptr;
        name = qgetenv("DISPLAY");
    }
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        // xcb_connect() returns an object even when connecting failed, and that object still has
        // to be released with xcb_disconnect().
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screen));
}

X11Connection::X11Connection(xcb_connection_t *connection, int screen) : m_connection(connection)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screen 0 takes the first root and screen 1 steps once. If the number lies past the list, rem
    // reaches 0 and m_root stays 0.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
    ++g_openX11Connections;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::readEvents);
}

X11Connection::~X11Connection()
{
    // The notifier watches the connection's descriptor, which xcb_disconnect() closes, so it must
    // go first.
    delete m_notifier;
    xcb_disconnect(m_connection);
    --g_openX11Connections;
}

quint32 X11Connection::atom(const char *name)
{
    // Blocks for a round trip to the server. The 0 argument (only_if_exists) creates the atom if
    // it is not there yet; 0 is returned when no reply comes.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name), nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

void X11Connection::flush()
{
    xcb_flush(m_connection);
    // Waiting for a reply, as atom() does, can move events from the socket into xcb's own queue.
    // The notifier does not wake for those, so they are drained here.
    readEvents();
}

void X11Connection::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if (handler)
            handler(event);
        std::free(event);
    }
}

bool X11Connection::compositorRunning()
{
    std::unique_ptr<X11Connection> connection = open();
    if (!connection)
        return false;
    // The compositing manager owns _NET_WM_CM_S<screen>.
    const quint32 selection = connection->atom("_NET_WM_CM_S0");
    xcb_connection_t *c = connection->connection();
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}
