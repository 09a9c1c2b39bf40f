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
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

const char kSocketName[] = "instance.socket";

int remaining(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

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

std::optional<ucred> peerOf(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials;
}

QByteArray messageOf(const QStringList &arguments)
{
    return QJsonDocument(QJsonObject{{QLatin1String(kArgumentsKey), QJsonArray::fromStringList(arguments)}})
        .toJson(QJsonDocument::Compact);
}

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
            const qint64 more = messageOf({arguments.at(fitting)}).size() - messageOf({}).size() + (fitting ? 1 : 0);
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
    qToBigEndian<quint32>(quint32(payload.size()), header.data());

    QDeadlineTimer deadline(kHandOffTimeoutMs);
    const QDeadlineTimer replaceDeadline(kReplaceWaitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (!socket.waitForConnected(remaining(deadline))) {
            result.error = socket.errorString();
            if (!isSocketFile(path))
                result.error = QStringLiteral("no running instance");
            return result;
        }
        const std::optional<ucred> peer = peerOf(socket.socketDescriptor());
        if (!peer || peer->uid != ::getuid()) {
            result.error = QStringLiteral("the listening program belongs to another user");
            socket.abort();
            return result;
        }
        // The program this one replaces is on its way out: wait until it stops listening
        // (and hand over to it after all if it never does).
        if (replaces == 0 || peer->pid != replaces || replaceDeadline.hasExpired())
            break;
        socket.abort();
        QThread::msleep(50);
        deadline = QDeadlineTimer(kHandOffTimeoutMs);
        if (!isSocketFile(path)) {
            result.error = QStringLiteral("no running instance");
            return result;
        }
    }
    socket.write(header + payload);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline))) {
            result.error = socket.errorString();
            return result;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining(deadline))) {
            result.error = QStringLiteral("the running program did not answer");
            return result;
        }
    }
    result.taken = socket.read(1).at(0) == kAcknowledge;
    socket.disconnectFromServer();
    if (!result.taken)
        result.error = QStringLiteral("the running program refused the arguments");
    return result;
}

}
