#include "platform/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/InstanceSocket.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool peerIsSameUser(int descriptor)
{
    const std::optional<ucred> peer = InstanceSocket::peerOf(descriptor);
    return peer && peer->uid == ::getuid();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

}

// One accepted peer: reads its one message, answers and hangs up. Deleted when done.
class SingleInstance::Connection : public QObject {
public:
    Connection(int descriptor, SingleInstance &owner)
        : QObject(&owner), m_owner(owner), m_fd(descriptor), m_reading(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    {
        connect(m_reading, &QSocketNotifier::activated, this, [this] { read(); });
        // A peer that never finishes its message is dropped.
        Clock::shared().after(kClientTimeoutSeconds, this, [this] { close(); });
    }
    ~Connection() override { closeDescriptor(); }

    void read()
    {
        if (m_fd < 0)
            return;
        bool ended = false;
        for (;;) {
            char chunk[16384];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                m_pending.append(chunk, got);
                // Never more than one message's worth is held.
                if (m_pending.size() > InstanceSocket::kHeaderBytes + kMaxMessageBytes)
                    break;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        if (std::optional<QStringList> arguments = take()) {
            // Nothing of this connection is used after the signal: its receiver may end the
            // listener, and the connection with it.
            SingleInstance &owner = m_owner;
            close();
            Q_EMIT owner.argumentsReceived(*arguments);
            return;
        }
        if (ended && m_fd >= 0)
            close(); // the peer hung up before a whole message
    }

private:
    // The arguments of a whole, well-formed message, answered; none while it is not whole,
    // or when it was refused (then the connection is closed).
    std::optional<QStringList> take()
    {
        auto refuse = [this](const char *why) -> std::optional<QStringList> {
            qWarning("SingleInstance: refused a message: %s", why);
            close();
            return std::nullopt;
        };
        if (m_pending.size() < InstanceSocket::kHeaderBytes)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(m_pending.constData());
        if (qint64(length) > kMaxMessageBytes)
            return refuse("too long");
        if (m_pending.size() > InstanceSocket::kHeaderBytes + qint64(length))
            return refuse("more than one message");
        if (m_pending.size() < InstanceSocket::kHeaderBytes + qint64(length))
            return std::nullopt;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(m_pending.mid(InstanceSocket::kHeaderBytes), &error);
        const QJsonValue value = document.object().value(QLatin1String(InstanceSocket::kArgumentsKey));
        if (error.error != QJsonParseError::NoError || !document.isObject() || !value.isArray())
            return refuse("not an argument list");
        QStringList arguments;
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString())
                return refuse("an argument is not text");
            arguments << item.toString();
        }
        // One byte into an empty socket's buffer: it never waits.
        const char answer = InstanceSocket::kAcknowledge;
        while (::send(m_fd, &answer, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
        return arguments;
    }

    void closeDescriptor()
    {
        if (m_fd < 0)
            return;
        m_reading->setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }

    void close()
    {
        closeDescriptor();
        deleteLater();
    }

    SingleInstance &m_owner;
    int m_fd;
    QSocketNotifier *m_reading;
    QByteArray m_pending;
};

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
    stopListening();
}

void SingleInstance::stopListening()
{
    if (m_listener < 0)
        return;
    delete m_accepting;
    m_accepting = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // The socket file goes with the listener, unless another program's has replaced it.
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat buffer {};
    if (::lstat(path.constData(), &buffer) == 0 && buffer.st_dev == m_socketDevice && buffer.st_ino == m_socketInode)
        ::unlink(path.constData());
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
    return m_listener >= 0;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    m_anotherIsRunning = false;
    if (!preparedFolder(true))
        return false;
    const QString path = socketPath();
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        m_error = QStringLiteral("the socket's path is too long");
        return false;
    }
    if (InstanceSocket::isSocketFile(path)) {
        // Someone answers on the socket: another instance runs. Nobody does: it is stale.
        if (InstanceSocket::answers(path, InstanceSocket::kHandOffTimeoutMs)) {
            m_anotherIsRunning = true;
            m_error = QStringLiteral("another instance is running");
            return false;
        }
        ::unlink(address.sun_path);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = systemError(errno);
        return false;
    }
    // Bound at the path itself, never elsewhere and renamed over it: that would take the
    // socket from a listener that started a moment earlier. The private folder and the
    // peer check keep other users out.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, systemError(errno));
        ::close(fd);
        return false;
    }
    struct stat buffer {};
    if (::lstat(address.sun_path, &buffer) == 0) {
        m_socketDevice = buffer.st_dev;
        m_socketInode = buffer.st_ino;
    }
    m_listener = fd;
    m_accepting = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none left (or none that can be taken now)
        }
        if (!peerIsSameUser(fd)) {
            qWarning("SingleInstance: refused a connection from another user");
            ::close(fd);
            continue;
        }
        // Read from the next turn of the event loop on, what it sent already too.
        new Connection(fd, *this);
    }
}
