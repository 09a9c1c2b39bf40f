#pragma once

#include "TempHome.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

// A session bus daemon of the test's own, listening at a socket in a folder of the test's
// temporary home (addressFor), with the service folders the test gives (none: nothing can be
// started by the bus); never the machine's session bus nor its service files. What it starts
// gets `environment` (none: the test's own). Connections made through it are closed when it goes.
class PrivateBus {
public:
    explicit PrivateBus(const QString &folder, const QStringList &serviceFolders = {},
                        const QProcessEnvironment &environment = {});
    // A bus in the home's folder "bus".
    explicit PrivateBus(TempHome &home) : PrivateBus(home.folder(QStringLiteral("bus"))) {}
    // The address a bus made in `folder` listens at.
    static QString addressFor(const QString &folder);
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // False when dbus-daemon is not installed or did not start.
    bool isRunning() const { return !address.isEmpty(); }
    // A connection of its own under `name`.
    QDBusConnection connect(const QString &name);

    // Empty when the daemon did not start.
    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};
