/*
 * Answers where the pointer is and reports its movement over an X connection that exists only
 * while reading is on. The position comes from a blocking query in state(), converted from desktop
 * pixels by toLogical(). Movement comes from XInput raw events that reach handle(), which starts a
 * timer whose timeout is moved(). Reading must be on before motion can be watched, and turning it
 * off ends the watch too.
 */
#include "platform/PointerWatch.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {
// Motion matters only to start the shelf's tick near a hover zone: ten a second at most.
constexpr int kPointerMotionThrottleMs = 50;
}

PointerWatch::PointerWatch(QObject *parent) : QObject(parent), m_throttle(new QTimer(this))
{
    m_throttle->setSingleShot(true);
    // The timer is not restarted while it runs, so steady motion cannot postpone the signal:
    // events at 0, 20 and 45 ms give one moved() at about 50 ms.
    m_throttle->setInterval(kPointerMotionThrottleMs);
    connect(m_throttle, &QTimer::timeout, this, &PointerWatch::moved);
}

PointerWatch::~PointerWatch() = default;

bool PointerWatch::available()
{
    return X11Connection::sessionIsX11() || !X11Connection::displayOverride().isEmpty();
}

void PointerWatch::setReading(bool on)
{
    if (on == isReading())
        return;
    if (!on) {
        m_connection.reset();
        // No deselect request is needed, as the event selection ends with the connection.
        m_motion = false;
        m_throttle->stop();
        return;
    }
    m_connection = X11Connection::open();
    if (!m_connection)
        return;
    m_connection->handler = [this](xcb_generic_event_t *event) { handle(event); };
    xcb_connection_t *c = m_connection->connection();
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (xinput && xinput->present) {
        xcb_input_xi_query_version_reply_t *version =
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr);
        // The opcode is set only for version 2 or later; selectMotion() does nothing while it is
        // 0, yet state() still works.
        if (version && version->major_version >= 2)
            m_xinputOpcode = xinput->major_opcode;
        std::free(version);
    }
}

void PointerWatch::selectMotion(bool on)
{
    if (!m_connection || !m_xinputOpcode)
        return;
    // The request expects the mask words directly behind the header, whose length of 1 counts
    // 32-bit units; a zero mask ends the selection.
    struct {
        xcb_input_event_mask_t head;
        quint32 mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? quint32(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    xcb_input_xi_select_events(m_connection->connection(), m_connection->root(), 1, &select.head);
    xcb_flush(m_connection->connection());
}

void PointerWatch::setMotionWatched(bool on)
{
    if (on == m_motion)
        return;
    if (on && !m_connection)
        return;
    m_motion = on;
    selectMotion(on);
    if (!on)
        m_throttle->stop();
}

std::optional<PointerWatch::State> PointerWatch::state()
{
    if (!m_connection)
        return std::nullopt;
    xcb_connection_t *c = m_connection->connection();
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root()), nullptr);
    if (!reply)
        return std::nullopt;
    QList<Screen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->devicePixelRatio()});
    State state{toLogical(QPointF(reply->root_x, reply->root_y), screens), (reply->mask & XCB_BUTTON_MASK_1) != 0};
    std::free(reply);
    // Events the reply's read took off the socket wait in the queue, where the socket's
    // notifier would never see them.
    X11Connection *connection = m_connection.get();
    // Queued on the connection itself, so the call is dropped if reading goes off first.
    QMetaObject::invokeMethod(connection, [connection] { connection->readEvents(); }, Qt::QueuedConnection);
    return state;
}

QPointF PointerWatch::toLogical(const QPointF &native, const QList<Screen> &screens)
{
    for (const Screen &screen : screens) {
        const QPointF origin = screen.geometry.topLeft();
        // A screen at (1920, 0) of 1280x720 logical pixels with ratio 2 covers 2560x1440 pixels
        // from there, so native (2920, 500) becomes (2420, 250).
        const QRectF inPixels(origin, QSizeF(screen.geometry.size()) * screen.ratio);
        if (inPixels.contains(native))
            return origin + (native - origin) / screen.ratio;
    }
    const qreal ratio = screens.isEmpty() ? 1.0 : screens.first().ratio;
    return native / ratio;
}

void PointerWatch::handle(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    // The mask strips the bit that marks an event sent by another client.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || !m_motion)
        return;
    const auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_xinputOpcode || generic->event_type != XCB_INPUT_RAW_MOTION)
        return;
    if (!m_throttle->isActive())
        m_throttle->start();
}
