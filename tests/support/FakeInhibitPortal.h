/*
 * Answers Inhibit and Close calls on a D-Bus connection and records them for a test to check.
 * `standUp` comes first; after that `handleMessage` fills the lists as calls arrive. With
 * `holdBack` set, an Inhibit is recorded but gets its reply only from `answerHeldBack`.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

// The portal's Inhibit as a test stands it up: each Inhibit gets a request object of its own,
// and the requests closed since are noted.
class FakeInhibitPortal : public QDBusVirtualObject {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    // Puts it on `connection` under the portal's name.
    bool standUp(QDBusConnection &connection)
    {
        // SubPath brings calls on paths below this one here too, which is how Close on a request's
        // own path arrives. The name is taken last, so whoever sees it finds the object already
        // there.
        return connection.isConnected()
            && connection.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                                QDBusConnection::SubPath)
            && connection.registerService(kService);
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Inhibit")
            && message.member() == QLatin1String("Inhibit")) {
            const QList<QVariant> arguments = message.arguments();
            flags.append(arguments.value(1).toUInt());
            // The options arrive still marshalled, so they are cast to a map before the reason is
            // read.
            reasons.append(qdbus_cast<QVariantMap>(arguments.value(2)).value(QStringLiteral("reason")).toString());
            // Numbered after the append above: the first request ends in r1, the second in r2, and
            // closing one frees no number.
            const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/r%1").arg(flags.size());
            open.append(handle);
            if (!holdBack)
                connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            else
                heldBack = message;
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Request")
            && message.member() == QLatin1String("Close")) {
            open.removeAll(message.path());
            connection.send(message.createReply());
            return true;
        }
        // Unhandled, so QtDBus answers the caller with an error.
        return false;
    }
    void answerHeldBack(const QDBusConnection &connection)
    {
        // Needs a held call and an open request: the handle sent is the newest one in `open`.
        connection.send(heldBack.createReply(QVariant::fromValue(QDBusObjectPath(open.last()))));
    }
    QList<uint> flags;
    QStringList reasons;
    QStringList open; // requests not closed
    bool holdBack = false;
    // Only the latest held call is kept.
    QDBusMessage heldBack;
};
