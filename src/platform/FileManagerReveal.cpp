/*
 * Asks the desktop's file manager over the session bus to show files, and finds out whether one
 * can. ask() sends two questions and returns; the replies arrive later through the event loop and
 * set one shared flag, which answers() reads. showItems() does not look at that flag and drops the
 * reply to its own call.
 */
#include "platform/FileManagerReveal.h"

#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

namespace FileManagerReveal {

namespace {

bool &heard()
{
    static bool answers = false;
    return answers;
}

}

void showItems(const QStringList &paths)
{
    QStringList uris;
    for (const QString &path : paths)
        uris << QString::fromLatin1(PathText::fileUrl(path).toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // The method takes a list of URIs and a startup id; both must be present to match its
    // signature.
    call << uris << QString();
    QDBusConnection::sessionBus().asyncCall(call);
}

bool answers()
{
    return heard();
}

void ask()
{
    static bool asked = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (asked || !bus.isConnected())
        return;
    // Set only once there is a connection, so a call made without a bus leaves a later one free to
    // ask.
    asked = true;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    for (const char *method : {"NameHasOwner", "ListActivatableNames"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QString::fromLatin1(method));
        if (qstrcmp(method, "NameHasOwner") == 0)
            call << service;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [service](QDBusPendingCallWatcher *w) {
            const QDBusMessage reply = w->reply();
            const QVariant first = reply.arguments().value(0);
            // One lambda serves both replies: NameHasOwner answers with a bool,
            // ListActivatableNames with a list of names. A reply without arguments gives an empty
            // list, and a no never clears an earlier yes.
            if (first.typeId() == QMetaType::Bool ? first.toBool() : first.toStringList().contains(service))
                heard() = true;
            w->deleteLater();
        });
    }
}

}
