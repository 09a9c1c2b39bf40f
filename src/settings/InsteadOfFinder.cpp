/*
 * Finds out once, at construction, whether this program is the default application for folders and
 * whether it owns the file manager's bus name. The first answer is ready when the constructor
 * returns; the second comes through an asynchronous bus call that ends in read(). A user of the
 * class checks isRead() first and waits for read() only if it is false.
 */
#include "settings/InsteadOfFinder.h"

#include "platform/Opener.h"
#include "platform/SharedInstances.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
InsteadOfFinder *g_sharedInsteadOfFinder = nullptr;
}

InsteadOfFinder &InsteadOfFinder::shared()
{
    if (!g_sharedInsteadOfFinder) {
        g_sharedInsteadOfFinder = new InsteadOfFinder(Opener::shared(), QDBusConnection::sessionBus());
        // The reset also clears the pointer, so the next shared() makes a new object and reads
        // both answers again.
        SharedInstances::registerReset([] {
            delete g_sharedInsteadOfFinder;
            g_sharedInsteadOfFinder = nullptr;
        });
    }
    return *g_sharedInsteadOfFinder;
}

InsteadOfFinder::InsteadOfFinder(const Opener &opener, const QDBusConnection &bus, const QString &desktopId,
                                 QObject *parent)
    : QObject(parent)
{
    const std::optional<DesktopEntry> folders = opener.defaultApplication(QStringLiteral("inode/directory"));
    m_opensFolders = folders && folders->id == desktopId;
    if (!bus.isConnected()) {
        // Without a bus there is nothing to wait for. read() is not emitted here, as nobody can be
        // connected during construction.
        m_read = true;
        return;
    }
    // Asked without waiting: the page never waits on the bus.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetNameOwner"));
    call << QString::fromLatin1(kFileManagerName);
    // The connection's unique name. GetNameOwner answers with the owner's unique name, so equality
    // means this very connection holds the name.
    const QString self = bus.baseService();
    // As a child of this object the watcher dies with it, so a late answer cannot reach a deleted
    // object.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, self](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QString> reply = *w;
        // An error (nobody owns the name) counts as not here.
        const bool here = !reply.isError() && reply.value() == self;
        // Set before either signal, so a slot that asks isRead() gets true.
        m_read = true;
        if (here != m_revealsHere) {
            m_revealsHere = here;
            Q_EMIT revealsHereChanged();
        }
        Q_EMIT read();
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop.
        w->deleteLater();
    });
}
