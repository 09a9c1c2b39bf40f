#include "platform/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/InstanceSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <cerrno>
#include <optional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool peerIsSameUser(qintptr descriptor)
{
    const std::optional<ucred> peer = InstanceSocket::peerOf(descriptor);
    return peer && peer->uid == ::getuid();
}

}

SingleInstance::SingleInstance(const QString &baseFolder, QObject *parent)
    : QObject(parent)
{
    m_folder = InstanceSocket::folderFor(baseFolder);
    // Read once and cleared, so that programs this one starts do not inherit it.
    if (qEnvironmentVariableIsSet(kReplacesVariable)) {
        bool ok = false;
        const qint64 pid = qEnvironmentVariable(kReplacesVariable).toLongLong(&ok);
        if (ok && pid > 0)
            m_replaces = pid;
        qunsetenv(kReplacesVariable);
    }
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::socketPath() const
{
    return InstanceSocket::socketPath(m_folder);
}

bool SingleInstance::preparedFolder(bool create)
{
    return InstanceSocket::isPrivateFolder(m_folder, create, m_error);
}

bool SingleInstance::tryHandOff(const QStringList &arguments)
{
    const InstanceSocket::HandOff handed = InstanceSocket::handOff(m_folder, arguments, m_replaces);
    m_dropped = handed.dropped;
    m_error = handed.error;
    return handed.taken;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    m_anotherIsRunning = false;
    if (!preparedFolder(true))
        return false;
    const QString path = socketPath();
    if (InstanceSocket::isSocketFile(path)) {
        // Someone answers on the socket: another instance runs. Nobody does: it is stale.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(InstanceSocket::kHandOffTimeoutMs)) {
            probe.abort();
            m_anotherIsRunning = true;
            m_error = QStringLiteral("another instance is running");
            return false;
        }
        QLocalServer::removeServer(path);
    }
    if (!m_server) {
        // No socket options: with them Qt binds elsewhere and renames over the path, which
        // would take the socket from a listener that started a moment earlier. The private
        // folder and the peer check keep other users out.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (!m_server->listen(path)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            qWarning("SingleInstance: refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty("pending", QVariant::fromValue(QByteArray()));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that never finishes its message is dropped.
        Clock::shared().after(kClientTimeoutSeconds, socket, [socket] {
            if (socket->state() == QLocalSocket::ConnectedState && !socket->property("answered").toBool())
                socket->abort();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    auto refuse = [socket](const char *why) {
        qWarning("SingleInstance: refused a message: %s", why);
        socket->setProperty("answered", true);
        socket->abort();
    };
    if (buffer.size() < InstanceSocket::kHeaderBytes) {
        socket->setProperty("pending", buffer);
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (qint64(length) > kMaxMessageBytes) {
        refuse("too long");
        return;
    }
    if (buffer.size() > InstanceSocket::kHeaderBytes + qint64(length)) {
        refuse("more than one message");
        return;
    }
    if (buffer.size() < InstanceSocket::kHeaderBytes + qint64(length)) {
        socket->setProperty("pending", buffer);
        return;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(buffer.mid(InstanceSocket::kHeaderBytes), &error);
    const QJsonValue value = document.object().value(QLatin1String(InstanceSocket::kArgumentsKey));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !value.isArray()) {
        refuse("not an argument list");
        return;
    }
    QStringList arguments;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString()) {
            refuse("an argument is not text");
            return;
        }
        arguments << item.toString();
    }
    socket->setProperty("answered", true);
    socket->setProperty("pending", QByteArray());
    socket->write(QByteArray(1, InstanceSocket::kAcknowledge));
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT argumentsReceived(arguments);
}
