#include "platform/AppBus.h"

#include "platform/DesktopSearch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

namespace AppBus {

bool publishSearch(QDBusConnection bus, DesktopSearchSource &source, QObject *owner)
{
    if (!bus.isConnected())
        return false;
    // Each adaptor lives on a host object of its own, one per path.
    auto *gnome = new QObject(owner);
    new GnomeSearchProvider(gnome, source);
    auto *krunner = new QObject(owner);
    new KRunnerProvider(krunner, source);
    const bool published = bus.registerObject(kSearchProviderPath, gnome, QDBusConnection::ExportAdaptors)
        && bus.registerObject(kKRunnerPath, krunner, QDBusConnection::ExportAdaptors);
    return published;
}

bool publishObject(QDBusConnection bus, const QString &path, QObject *object)
{
    return bus.isConnected() && bus.registerObject(path, object, QDBusConnection::ExportScriptableSlots);
}

void claimName(QDBusConnection bus, QObject *context, std::function<void(bool owned)> done)
{
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    constexpr uint kDoNotQueue = 4;
    constexpr uint kPrimaryOwner = 1;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    call << kService << kDoNotQueue;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [done](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        done(!reply.isError() && reply.value() == kPrimaryOwner);
    });
}

}
