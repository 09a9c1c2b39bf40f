/*
 * Writes a bus configuration into the folder, starts dbus-daemon on it and takes the address from
 * the daemon's first line of output. Each failing step returns early with `address` still empty,
 * which is what isRunning() tests. connect() notes the names it hands out so that the destructor
 * can close them before it kills the daemon.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

QString PrivateBus::addressFor(const QString &folder)
{
    return QStringLiteral("unix:path=") + folder + QStringLiteral("/bus-socket");
}

PrivateBus::PrivateBus(const QString &folder, const QStringList &serviceFolders, const QProcessEnvironment &environment)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return;
    QString services;
    // Escaped because the path lands in XML: a folder "a&b" would otherwise break the
    // configuration.
    for (const QString &serviceFolder : serviceFolders)
        services += QStringLiteral("<servicedir>%1</servicedir>").arg(serviceFolder.toHtmlEscaped());
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>%1</listen><auth>EXTERNAL</auth>%2"
                              "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                              "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(addressFor(folder).toHtmlEscaped(), services)
                   .toUtf8());
    file.close();
    if (!environment.isEmpty())
        m_daemon.setProcessEnvironment(environment);
    // With --nofork the daemon stays the process that m_daemon started, so the destructor can kill
    // it; the address goes to descriptor 1, which m_daemon reads.
    m_daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // The line may arrive in pieces; a daemon that exits or stays silent for 10 seconds ends the
    // loop.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections for the whole process, so they must be dropped by name.
    for (const QString &name : std::as_const(m_names))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    m_names.append(name);
    return QDBusConnection::connectToBus(address, name);
}
