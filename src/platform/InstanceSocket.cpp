/*
 * Hands a later launch's arguments to the program listening on a Unix socket, and holds the folder
 * and socket checks that go with it. handOff drives the client side: it checks the folder and the
 * socket file, trims the arguments to one message, connects through ClientSocket, asks the kernel
 * who listens, then writes the message and reads one answer byte. The socket is non-blocking and
 * its waits go through poll with a deadline, so a stuck listener cannot hold the caller for ever.
 */
#include "platform/InstanceSocket.h"

#include "platform/BaseDirs.h"
#include "platform/LogText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

const char kSocketName[] = "instance.socket";

// poll takes a negative timeout as no limit, and a deadline that never ends reports -1; the floor
// of 1 ms makes that a short wait, after which wait() looks at the deadline again.
int remaining(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The client's end of the socket: plain system calls, so the small quendo-share program
// needs no network library. Closed with the object.
class ClientSocket {
public:
    ~ClientSocket() { close(); }
    int descriptor() const { return m_fd; }
    void close()
    {
        // -1 stands for no socket, so a second close does nothing: handOff closes by hand, and the
        // next connect or the destructor closes again.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Connects to the listener at `path` by `deadline`; false with `error` set otherwise.
    bool connect(const QString &path, const QDeadlineTimer &deadline, QString &error)
    {
        close();
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Equal is refused too, since the zeroed address must keep a 0 byte after the name: a
        // sun_path of 108 bytes takes a name of at most 107.
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            error = QStringLiteral("the socket's path is too long");
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0) {
            error = systemError(errno);
            return false;
        }
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return true;
        if (errno != EINPROGRESS && errno != EAGAIN) {
            error = systemError(errno);
            return false;
        }
        if (!wait(POLLOUT, deadline)) {
            error = QStringLiteral("the connection timed out");
            return false;
        }
        int failure = 0;
        socklen_t length = sizeof failure;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
            error = systemError(failure ? failure : errno);
            return false;
        }
        return true;
    }
    // Writes all of `bytes` by `deadline`.
    bool writeAll(const QByteArray &bytes, const QDeadlineTimer &deadline, QString &error)
    {
        // send may take only a part: if 60 of 100 bytes went, `done` is 60 and the next call
        // starts there. The deadline covers the whole message, not each piece.
        qsizetype done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a listener that has gone into an EPIPE error; without it SIGPIPE
            // would by default end this program.
            const ssize_t written = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (written > 0) {
                done += written;
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!wait(POLLOUT, deadline)) {
                    error = QStringLiteral("the running program did not take the message");
                    return false;
                }
                continue;
            }
            error = systemError(errno);
            return false;
        }
        return true;
    }
    // One byte by `deadline`; none when the other end closed or did not answer.
    std::optional<char> readByte(const QDeadlineTimer &deadline)
    {
        for (;;) {
            char byte = 0;
            const ssize_t got = ::recv(m_fd, &byte, 1, 0);
            if (got == 1)
                return byte;
            if (got < 0 && errno == EINTR)
                continue;
            // Only an empty buffer is waited on; a closed connection (0), another error and a
            // passed deadline fall through to no answer.
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLIN, deadline))
                continue;
            return std::nullopt;
        }
    }

private:
    bool wait(short events, const QDeadlineTimer &deadline)
    {
        for (;;) {
            // A signal or a poll that ran out with nothing ready comes back here, so the deadline
            // decides when waiting ends.
            if (deadline.hasExpired())
                return false;
            pollfd one{m_fd, events, 0};
            const int ready = ::poll(&one, 1, remaining(deadline));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    int m_fd = -1;
};

}

QString folderFor(const QString &baseFolder)
{
    const QString base = baseFolder.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : baseFolder;
    if (!base.isEmpty() && QDir::isAbsolutePath(base) && QFileInfo(base).isDir())
        return QDir::cleanPath(base) + QStringLiteral("/quendo");
    // No runtime folder: a private folder inside the cache, never a fixed name in /tmp.
    return BaseDirs::cacheHome() + QStringLiteral("/quendo/instance");
}

QString socketPath(const QString &folder)
{
    return folder + u'/' + QLatin1String(kSocketName);
}

bool isPrivateFolder(const QString &folder, bool create, QString &error)
{
    const QByteArray path = QFile::encodeName(folder);
    if (create) {
        // Parents get the usual mode, but the last folder is made by mkdir with 0700, so a new one
        // is at no moment open to others. One that exists already is judged by the checks below.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            error = QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    struct stat buffer {};
    if (::lstat(path.constData(), &buffer) != 0) {
        error = QStringLiteral("%1 does not exist").arg(folder);
        return false;
    }
    // lstat described the name itself, so a link to a folder is no folder here. 077 picks the bits
    // of group and others: 0700 leaves 0 and passes, 0750 leaves 050 and is refused.
    if (!S_ISDIR(buffer.st_mode) || buffer.st_uid != ::getuid() || (buffer.st_mode & 077) != 0) {
        error = QStringLiteral("%1 is not a private folder of this user; refusing to use it").arg(folder);
        qWarning("SingleInstance: %s", qUtf8Printable(error));
        return false;
    }
    return true;
}

bool isSocketFile(const QString &path)
{
    struct stat buffer {};
    return ::lstat(QFile::encodeName(path).constData(), &buffer) == 0 && S_ISSOCK(buffer.st_mode);
}

bool answers(const QString &path, int timeoutMs)
{
    ClientSocket probe;
    QString error;
    return probe.connect(path, QDeadlineTimer(timeoutMs), error);
}

std::optional<ucred> peerOf(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these, not the other program; on the client's side they are those of the
    // process that called listen, as it was then.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials;
}

// handOff's size count rests on the compact form: an empty list takes 16 bytes, and each argument
// adds its quoted, escaped text, plus a comma after the first.
QByteArray messageOf(const QStringList &arguments)
{
    return QJsonDocument(QJsonObject{{QLatin1String(kArgumentsKey), QJsonArray::fromStringList(arguments)}})
        .toJson(QJsonDocument::Compact);
}

// Early returns leave `taken` false with the reason in `error`. Success can still come with a
// filled `dropped`, so a caller has to look at both.
HandOff handOff(const QString &folder, const QStringList &arguments, qint64 replaces)
{
    HandOff result;
    if (!isPrivateFolder(folder, false, result.error))
        return result;
    const QString path = socketPath(folder);
    if (!isSocketFile(path)) {
        result.error = QStringLiteral("no running instance");
        return result;
    }
    // What fits in one message goes; the rest is left out and said so.
    QStringList kept = arguments;
    QByteArray payload = messageOf(kept);
    if (payload.size() > kMaxMessageBytes) {
        qint64 size = messageOf({}).size();
        qsizetype fitting = 0;
        for (; fitting < arguments.size(); ++fitting) {
            // Measured alone, so the growing list is not encoded again at each step: "ab" costs 20
            // - 16 = 4 bytes as the first argument and 5 later, with its comma.
            const qint64 more = messageOf({arguments.at(fitting)}).size() - messageOf({}).size() + (fitting ? 1 : 0);
            // Stops at the first one that does not fit, even if a shorter one follows, so the
            // order stays unbroken; if the first is too long, an empty list is sent.
            if (size + more > kMaxMessageBytes)
                break;
            size += more;
        }
        kept = arguments.mid(0, fitting);
        result.dropped = arguments.mid(fitting);
        payload = messageOf(kept);
        qWarning("SingleInstance: the running program was handed %lld of %lld arguments; these did not fit and were "
                 "left out: %s",
                 qint64(kept.size()), qint64(arguments.size()),
                 qUtf8Printable(LogText::cut(result.dropped.join(QStringLiteral(" ")))));
    }
    QByteArray header(kHeaderBytes, Qt::Uninitialized);
    // A payload of 300 bytes gives 00 00 01 2C, filling all four bytes left uninitialised above.
    qToBigEndian<quint32>(quint32(payload.size()), header.data());

    QDeadlineTimer deadline(kHandOffTimeoutMs);
    const QDeadlineTimer replaceDeadline(kReplaceWaitMs);
    ClientSocket socket;
    for (;;) {
        QString error;
        if (!socket.connect(path, deadline, error)) {
            result.error = error;
            if (!isSocketFile(path))
                result.error = QStringLiteral("no running instance");
            return result;
        }
        const std::optional<ucred> peer = peerOf(socket.descriptor());
        if (!peer || peer->uid != ::getuid()) {
            result.error = QStringLiteral("the listening program belongs to another user");
            return result;
        }
        // The program this one replaces is on its way out: wait until it stops listening
        // (and hand over to it after all if it never does).
        if (replaces == 0 || peer->pid != replaces || replaceDeadline.hasExpired())
            break;
        // The process id comes with a connection, so each round connects anew to see who listens
        // now.
        socket.close();
        QThread::msleep(50);
        // Without a fresh deadline, the 3 seconds for one hand-off would run out during the wait
        // of up to 10 for the old program.
        deadline = QDeadlineTimer(kHandOffTimeoutMs);
        if (!isSocketFile(path)) {
            result.error = QStringLiteral("no running instance");
            return result;
        }
    }
    if (!socket.writeAll(header + payload, deadline, result.error))
        return result;
    const std::optional<char> answer = socket.readByte(deadline);
    if (!answer) {
        result.error = QStringLiteral("the running program did not answer");
        return result;
    }
    result.taken = *answer == kAcknowledge;
    if (!result.taken)
        result.error = QStringLiteral("the running program refused the arguments");
    return result;
}

}
