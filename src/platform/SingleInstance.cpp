#include "platform/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/LogText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <optional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = 0x06;
constexpr qint64 kHeaderBytes = 4;
const char kSocketName[] = "instance.socket";
const char kArgumentsKey[] = "arguments";

std::optional<ucred> peerOf(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials;
}

bool peerIsSameUser(qintptr descriptor)
{
    const std::optional<ucred> peer = peerOf(descriptor);
    return peer && peer->uid == ::getuid();
}

QByteArray messageOf(const QStringList &arguments)
{
    return QJsonDocument(QJsonObject{{QLatin1String(kArgumentsKey), QJsonArray::fromStringList(arguments)}})
        .toJson(QJsonDocument::Compact);
}

bool isSocketFile(const QString &path)
{
    struct stat buffer {};
    return ::lstat(QFile::encodeName(path).constData(), &buffer) == 0 && S_ISSOCK(buffer.st_mode);
}

int remaining(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

}

SingleInstance::SingleInstance(const QString &baseFolder, QObject *parent)
    : QObject(parent)
{
    QString base = baseFolder.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : baseFolder;
    if (!base.isEmpty() && QDir::isAbsolutePath(base) && QFileInfo(base).isDir()) {
        m_folder = QDir::cleanPath(base) + QStringLiteral("/quendo");
    } else {
        // No runtime folder: a private folder inside the cache, never a fixed name in /tmp.
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
            cache = QDir::homePath() + QStringLiteral("/.cache");
        m_folder = QDir::cleanPath(cache) + QStringLiteral("/quendo/instance");
    }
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
    return m_folder + u'/' + QLatin1String(kSocketName);
}

bool SingleInstance::preparedFolder(bool create)
{
    const QByteArray path = QFile::encodeName(m_folder);
    if (create) {
        QDir().mkpath(QFileInfo(m_folder).absolutePath());
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            m_error = QStringLiteral("cannot make %1: %2").arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    struct stat buffer {};
    if (::lstat(path.constData(), &buffer) != 0) {
        m_error = QStringLiteral("%1 does not exist").arg(m_folder);
        return false;
    }
    // A link, another owner or access for others would let someone else listen or connect.
    if (!S_ISDIR(buffer.st_mode) || buffer.st_uid != ::getuid() || (buffer.st_mode & 077) != 0) {
        m_error = QStringLiteral("%1 is not a private folder of this user; refusing to use it").arg(m_folder);
        qWarning("SingleInstance: %s", qUtf8Printable(m_error));
        return false;
    }
    return true;
}

bool SingleInstance::tryHandOff(const QStringList &arguments)
{
    m_dropped.clear();
    if (!preparedFolder(false))
        return false;
    const QString path = socketPath();
    if (!isSocketFile(path)) {
        m_error = QStringLiteral("no running instance");
        return false;
    }
    // What fits in one message goes; the rest is left out and said so.
    QStringList kept = arguments;
    QByteArray payload = messageOf(kept);
    if (payload.size() > kMaxMessageBytes) {
        qint64 size = messageOf({}).size();
        qsizetype fitting = 0;
        for (; fitting < arguments.size(); ++fitting) {
            const qint64 more = messageOf({arguments.at(fitting)}).size() - messageOf({}).size() + (fitting ? 1 : 0);
            if (size + more > kMaxMessageBytes)
                break;
            size += more;
        }
        kept = arguments.mid(0, fitting);
        m_dropped = arguments.mid(fitting);
        payload = messageOf(kept);
        qWarning("SingleInstance: the running program was handed %lld of %lld arguments; these did not fit and were "
                 "left out: %s",
                 qint64(kept.size()), qint64(arguments.size()),
                 qUtf8Printable(LogText::cut(m_dropped.join(QStringLiteral(" ")))));
    }
    QByteArray header(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), header.data());

    QDeadlineTimer deadline(kHandOffTimeoutMs);
    const QDeadlineTimer replaceDeadline(kReplaceWaitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (!socket.waitForConnected(remaining(deadline))) {
            m_error = socket.errorString();
            if (!isSocketFile(path))
                m_error = QStringLiteral("no running instance");
            return false;
        }
        const std::optional<ucred> peer = peerOf(socket.socketDescriptor());
        if (!peer || peer->uid != ::getuid()) {
            m_error = QStringLiteral("the listening program belongs to another user");
            socket.abort();
            return false;
        }
        // The program this one replaces is on its way out: wait until it stops listening
        // (and hand over to it after all if it never does).
        if (m_replaces == 0 || peer->pid != m_replaces || replaceDeadline.hasExpired())
            break;
        socket.abort();
        QThread::msleep(50);
        deadline = QDeadlineTimer(kHandOffTimeoutMs);
        if (!isSocketFile(path)) {
            m_error = QStringLiteral("no running instance");
            return false;
        }
    }
    socket.write(header + payload);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline))) {
            m_error = socket.errorString();
            return false;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining(deadline))) {
            m_error = QStringLiteral("the running program did not answer");
            return false;
        }
    }
    const bool taken = socket.read(1).at(0) == kAcknowledge;
    socket.disconnectFromServer();
    if (!taken)
        m_error = QStringLiteral("the running program refused the arguments");
    return taken;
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
    if (isSocketFile(path)) {
        // Someone answers on the socket: another instance runs. Nobody does: it is stale.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kHandOffTimeoutMs)) {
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
    if (buffer.size() < kHeaderBytes) {
        socket->setProperty("pending", buffer);
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (qint64(length) > kMaxMessageBytes) {
        refuse("too long");
        return;
    }
    if (buffer.size() > kHeaderBytes + qint64(length)) {
        refuse("more than one message");
        return;
    }
    if (buffer.size() < kHeaderBytes + qint64(length)) {
        socket->setProperty("pending", buffer);
        return;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(buffer.mid(kHeaderBytes), &error);
    const QJsonValue value = document.object().value(QLatin1String(kArgumentsKey));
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
    socket->write(QByteArray(1, kAcknowledge));
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT argumentsReceived(arguments);
}
