#pragma once

#include "TempHome.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A session bus of the test's own, so the machine's desktop is never asked. Its daemon ends
// with it.
class PrivateBus {
public:
    explicit PrivateBus(TempHome &home)
    {
        const QString config = home.file(QStringLiteral("bus.conf"),
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
            "<listen>unix:dir=" + home.folder(QStringLiteral("bus")).toUtf8() + "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        m_daemon.start(QStringLiteral("/usr/bin/dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QDBusConnection connect(const QString &name) { return QDBusConnection::connectToBus(address, name); }
    QString address;

private:
    QProcess m_daemon;
};
