#include "tools/agents/AgentFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Copier.h"
#include "platform/NameFit.h"
#include "tools/agents/AgentConfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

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

std::function<void(const QString &)> &beforePlacingHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// A hidden partial name beside the target, as copies take: the next start removes it
// when its note outlives the program that made it.
QString partialBeside(const QString &folder, const QString &name)
{
    const QString prefix = Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    return folder + QLatin1Char('/')
        + NameFit::fitted(name, [&prefix](const QString &stem) { return prefix + stem; }, NameFit::maxBytes(folder));
}

bool isInGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    return std::find(groups, groups + std::max(n, 0), group) != groups + std::max(n, 0);
}

// Writes aside in the target's folder and renames over it; keeps mode and owner. The
// partial stays 0600 until it has the file's place: it may hold keys.
bool replaceAside(const QString &target, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString partial = partialBeside(folder, info.fileName());
    const QByteArray aside = QFile::encodeName(partial);
    // Noted before it exists, so that a kill at any later moment leaves nothing for good.
    Copier::notePartial(partial);
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = systemReason(errno);
        Copier::forgetPartial(partial);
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
    bool ok = writeAllBytes(fd, bytes);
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
    if (ok && beforePlacingHook())
        beforePlacingHook()(partial);
    if (ok && ::rename(aside.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        failure = errno;
    }
    // The file's own mode once it is in place (a failure leaves it private, never open).
    if (ok)
        ::fchmod(fd, mode);
    ::close(fd);
    if (!ok)
        ::unlink(aside.constData());
    Copier::forgetPartial(partial);
    if (!ok) {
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
    // Whole or not at all: a backup cut short by a full disk would later put back half a file.
    AtomicFile::Options options;
    options.newMode = 0600;
    options.unchangedSince = std::optional<FileStamp>();
    if (!AtomicFile::write(path, bytes, options).ok())
        return;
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
    if (now && isReadOnly(target))
        return {Outcome::readOnly, {}};
    if (makeFolders && !QDir().mkpath(QFileInfo(target).absolutePath()))
        return {Outcome::failed, systemReason(errno ? errno : EACCES)};
    if (now)
        keepBackupOf(target, *now);
    QString error;
    if (!replaceAside(target, bytes, &error))
        return {Outcome::failed, error};
    return {Outcome::written, {}};
}

Result undo(const Written &written)
{
    const QString target = writeTarget(written.path);
    if (written.before)
        return write(target, *written.before, written.after);
    const std::optional<QByteArray> now = currentBytes(target);
    if (!now) {
        struct stat st {};
        if (::lstat(QFile::encodeName(target).constData(), &st) != 0 && errno == ENOENT)
            return {Outcome::written, {}}; // gone already
        return {Outcome::changed, {}};
    }
    if (*now != written.after)
        return {Outcome::changed, {}};
    if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT)
        return {Outcome::failed, systemReason(errno)};
    return {Outcome::written, {}};
}

Undone undoAll(const QList<Written> &writes)
{
    Undone undone;
    for (auto it = writes.crbegin(); it != writes.crend(); ++it) {
        const Result result = undo(*it);
        if (result.outcome == Outcome::changed) {
            undone.changed.prepend(it->path);
        } else if (result.outcome != Outcome::written) {
            undone.failed.prepend(it->path);
            if (undone.error.isEmpty())
                undone.error = result.outcome == Outcome::readOnly ? QString() : result.error;
        }
    }
    return undone;
}

bool isReadOnly(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (st.st_uid == ::geteuid())
        return !(st.st_mode & S_IWUSR);
    if (isInGroup(st.st_gid))
        return !(st.st_mode & S_IWGRP);
    return !(st.st_mode & S_IWOTH);
}

void setBeforePlacing(std::function<void(const QString &partial)> hook) { beforePlacingHook() = std::move(hook); }

}
