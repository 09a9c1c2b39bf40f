/*
 * Registers objects on a D-Bus connection and asks the bus for names without blocking. claimName()
 * is requestName() with its answer narrowed to yes or no. Without a connection the publishing
 * functions return false and the name functions answer at once.
 */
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
    // ExportAdaptors exports all adaptors of an object, so a shared host would show both
    // interfaces at both paths.
    const bool published = bus.registerObject(kSearchProviderPath, gnome, QDBusConnection::ExportAdaptors)
        && bus.registerObject(kKRunnerPath, krunner, QDBusConnection::ExportAdaptors);
    return published;
}

bool publishObject(QDBusConnection bus, const QString &path, QObject *object)
{
    return bus.isConnected() && bus.registerObject(path, object, QDBusConnection::ExportScriptableSlots);
}

void requestName(QDBusConnection bus, const QString &name, uint flags, QObject *context,
                 std::function<void(NameAnswer answer)> done)
{
    if (!bus.isConnected()) {
        // Here `done` runs before requestName() returns, in the other case later from the event
        // loop; callers must cope with both.
        done(NameAnswer::none);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // The bus expects a string and an unsigned 32-bit number, so the flags have to stay a uint.
    call << name << flags;
    // The context owns the watcher and receives its signal: once it is destroyed, `done` is not
    // called.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [done](QDBusPendingCallWatcher *w) {
        // A number above 4 has no NameAnswer, so it counts as none instead of being cast.
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        done(reply.isError() || reply.value() > 4 ? NameAnswer::none : NameAnswer(reply.value()));
    });
}

void claimName(QDBusConnection bus, QObject *context, std::function<void(bool owned)> done)
{
    // Without queueing, a name held by another process is answered with `exists`, and the claim
    // doesn't linger to succeed later.
    requestName(bus, kService, doNotQueue, context,
                [done](NameAnswer answer) { done(answer == NameAnswer::primaryOwner); });
}

}
