#include "tools/agents/AgentFileWriter.h"

#include "tools/agents/AgentConfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AgentFileWriter {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool writeAllBytes(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

void syncFolderOf(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes aside in the target's folder and renames over it; keeps mode and owner.
bool replaceAside(const QString &target, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QByteArray aside = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".quendo-XXXXXX"));
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) {
        if (error)
            *error = systemReason(errno);
        return false;
    }
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    mode_t mode;
    if (existed) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = writeAllBytes(fd, bytes) && ::fchmod(fd, mode) == 0;
    int failure = ok ? 0 : errno;
    if (ok && existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Another owner is kept where the system allows it.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            ok = false;
            failure = errno;
        }
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = errno;
    }
    ::close(fd);
    if (ok && ::rename(aside.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(aside.constData());
        if (error)
            *error = systemReason(failure);
        return false;
    }
    syncFolderOf(folder);
    return true;
}

void keepBackupOf(const QString &target, const QByteArray &bytes)
{
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder))
        return;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(target), QCryptographicHash::Sha256).toHex().left(16));
    const QString prefix = key + QLatin1Char('-') + QFileInfo(target).fileName() + QLatin1Char('-');
    const QString name = prefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
    QString path = folder + QLatin1Char('/') + name;
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(n);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAllBytes(fd, bytes);
    ::fsync(fd);
    ::close(fd);
    QStringList kept = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    while (kept.size() > keptBackups)
        QFile::remove(folder + QLatin1Char('/') + kept.takeFirst());
}

}

QString backupFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quendo/agent-backups");
}

std::optional<QByteArray> currentBytes(const QString &path)
{
    return AgentConfig::readBytes(path);
}

QString writeTarget(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        QString next = info.symLinkTarget();
        if (next.isEmpty())
            return current;
        current = next;
    }
    return current;
}

Result write(const QString &path, const QByteArray &bytes, const std::optional<QByteArray> &expected, bool makeFolders)
{
    const QString target = writeTarget(path);
    const std::optional<QByteArray> now = currentBytes(target);
    if (now != expected)
        return {Outcome::changed, {}};
    if (makeFolders && !QDir().mkpath(QFileInfo(target).absolutePath()))
        return {Outcome::failed, systemReason(errno ? errno : EACCES)};
    if (now)
        keepBackupOf(target, *now);
    QString error;
    if (!replaceAside(target, bytes, &error))
        return {Outcome::failed, error};
    return {Outcome::written, {}};
}

bool restore(const QString &path, const std::optional<QByteArray> &before, QString *error)
{
    const QString target = writeTarget(path);
    if (!before) {
        if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT) {
            if (error)
                *error = systemReason(errno);
            return false;
        }
        return true;
    }
    return replaceAside(target, *before, error);
}

}
