#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

// A connection of the program's own to the X server, for the few desktop-wide watches the
// program keeps (a global hot key, other programs' drags, the pointer): each watch opens
// one only while it is wanted and closes it when it is not, so nothing is watched while the
// settings say no. Events are read on the main thread as the connection's socket wakes.
// Where the session is not X11 (Wayland), there is none.
class X11Connection : public QObject {
    Q_OBJECT
public:
    // Opens a connection to `display` (empty: the program's own display, only when the
    // program runs on X11). Null when it cannot.
    static std::unique_ptr<X11Connection> open(const QByteArray &display = {});
    // True when the program runs on X11 (its windows are X11 windows).
    static bool sessionIsX11();
    // The display tests use instead of the program's own (empty: none).
    static QByteArray displayOverride();
    static void setDisplayOverride(const QByteArray &display);
    // True when a compositing manager runs on the program's X11 display (translucent
    // windows show what lies behind them); false without one or without X11.
    static bool compositorRunning();
    // How many of these connections are open now (a watch that is off keeps none).
    static int openCount();

    ~X11Connection() override;

    xcb_connection_t *connection() const { return m_connection; }
    quint32 root() const { return m_root; }
    quint32 atom(const char *name);
    // Sends what is queued and reads what arrived (events go to the handler).
    void flush();
    void readEvents();

    // Each event read; the handler does not free it.
    std::function<void(xcb_generic_event_t *)> handler;

private:
    X11Connection(xcb_connection_t *connection, int screen);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    class QSocketNotifier *m_notifier = nullptr;
};
