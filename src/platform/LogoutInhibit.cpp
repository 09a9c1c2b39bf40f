/*
 * Asks the desktop portal over D-Bus to inhibit logout and closes that request to let go. setHeld
 * records what is wanted, while m_asking and m_handle record what the portal has been asked and
 * has granted. As the answer comes later, the reply handler compares the two again and releases a
 * hold nobody wants by then.
 */
#include "platform/LogoutInhibit.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUuid>
#include <QVariantMap>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
// The portal's flags: 1 logout, 2 switching user, 4 suspending, 8 idle.
constexpr uint kLogout = 1;

}

LogoutInhibit::LogoutInhibit(QDBusConnection bus, const QString &service, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_service(service)
{
}

LogoutInhibit::~LogoutInhibit()
{
    m_wanted = false;
    release();
}

void LogoutInhibit::setHeld(bool held, const QString &reason)
{
    // A new reason during a hold is only stored; it reaches the portal with the next request.
    if (held && !reason.isEmpty())
        m_reason = reason;
    if (held == m_wanted)
        return;
    m_wanted = held;
    if (held)
        ask();
    else
        release();
}

void LogoutInhibit::ask()
{
    // One request at a time: held, released and held again before the answer sends a single call,
    // whose hold is then kept.
    if (m_asking || !m_handle.isEmpty() || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("Inhibit"));
    const QVariantMap options{
        {QStringLiteral("reason"), m_reason},
        {QStringLiteral("handle_token"), QStringLiteral("quendo%1").arg(QUuid::createUuid().toString(QUuid::Id128))}};
    call << QString() << kLogout << options;
    m_asking = true;
    // Child of this object, so an answer after its destruction runs no handler.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qInfo("The session's logout can't be held (%s)", qUtf8Printable(reply.error().message()));
            return;
        }
        m_handle = reply.value().path();
        Q_EMIT holdingChanged();
        // Let go meanwhile: the hold ends as soon as it began.
        if (!m_wanted)
            release();
    });
}

void LogoutInhibit::release()
{
    if (m_handle.isEmpty())
        return; // a request on its way is closed when it answers
    const QDBusMessage close =
        QDBusMessage::createMethodCall(m_service, m_handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    m_bus.asyncCall(close);
    // Cleared before the signal, so that a slot asking holding() sees the hold gone.
    m_handle.clear();
    Q_EMIT holdingChanged();
}
