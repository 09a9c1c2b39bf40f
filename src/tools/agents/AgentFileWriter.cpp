/*
 * Replaces, creates and takes back files on disk, each change guarded by a comparison with the
 * bytes last seen. write() follows links to the target, checks its bytes and mode, backs up the
 * old bytes, then hands over to AtomicFile with the stamp of the file it read. undo() is the same
 * write with before and after exchanged, or an unlink when the write had made the file, and
 * undoAll() walks a list of writes backwards. Nothing is remembered in memory between calls, so
 * each one compares with the disk anew.
 */
#include "tools/agents/AgentFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "tools/agents/AgentConfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace AgentFileWriter {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool isInGroup(gid_t group)
{
    // Tested by itself because getgroups() need not list the effective group.
    if (group == ::getegid())
        return true;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    // A failed getgroups() gives -1, which std::max turns into an empty range, so the answer is
    // then no.
    return std::find(groups, groups + std::max(n, 0), group) != groups + std::max(n, 0);
}

void keepBackupOf(const QString &target, const QByteArray &bytes)
{
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder))
        return;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The hash of the whole path keeps files of the same name in different folders apart; with one
    // prefix they would push out each other's backups.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(target), QCryptographicHash::Sha256).toHex().left(16));
    const QString prefix = key + QLatin1Char('-') + QFileInfo(target).fileName() + QLatin1Char('-');
    const QString name = prefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
    QString path = folder + QLatin1Char('/') + name;
    // Two backups within one millisecond would share a name: the later one takes -1, then -2,
    // until a name is free.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(n);
    // Whole or not at all: a backup cut short by a full disk would later put back half a file.
    AtomicFile::Options options;
    options.newMode = 0600;
    // A stamp that is set but empty asks for a name with no file, so an earlier backup is not
    // overwritten.
    options.unchangedSince = std::optional<FileStamp>();
    if (!AtomicFile::write(path, bytes, options).ok())
        return;
    // The time in the name is UTC with a fixed width, so name order is age order: of twelve
    // backups the first two, the oldest, go.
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
    // The limit ends a chain of links that runs in a circle; the link reached by then is returned
    // as it is.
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
    RegularFile::Contents read = RegularFile::read(target, AgentConfig::maxFileBytes);
    const std::optional<QByteArray> now = read ? std::optional<QByteArray>(std::move(read.bytes)) : std::nullopt;
    // No readable file and an empty file differ here: nullopt matches only an expected nullopt, an
    // empty array only a file of zero bytes.
    if (now != expected)
        return {Outcome::changed, {}};
    if (now && isReadOnly(target))
        return {Outcome::readOnly, {}};
    if (makeFolders && !QDir().mkpath(QFileInfo(target).absolutePath()))
        return {Outcome::failed, systemReason(errno ? errno : EACCES)};
    // Comes after the checks above, so that a write they refuse neither adds a backup nor pushes
    // an older one out.
    if (now)
        keepBackupOf(target, *now);
    // Only over the very file whose bytes were compared (checked again just before the new
    // bytes take its name), or, where none was read, only while there is still none.
    AtomicFile::Options options;
    options.unchangedSince = now ? std::optional<FileStamp>(read.stamp) : std::optional<FileStamp>();
    const AtomicFile::Result written = AtomicFile::write(target, bytes, options);
    if (written.outcome == AtomicFile::Outcome::changed)
        return {Outcome::changed, {}};
    if (!written.ok())
        return {Outcome::failed, written.reason()};
    return {Outcome::written, {}};
}

Result undo(const Written &written)
{
    const QString target = writeTarget(written.path);
    // With the written bytes as the expected ones, write() does the comparison, the mode check and
    // a backup of what is being undone.
    if (written.before)
        return write(target, *written.before, written.after);
    const std::optional<QByteArray> now = currentBytes(target);
    if (!now) {
        // Unreadable is not the same as gone: only ENOENT counts as already undone, and a file
        // that is there but can't be read is reported as changed.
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
    // Two writes to one file can only be undone in this order: after A to B and B to C the disk
    // holds C, which matches the second write alone. Prepending puts the paths back in the order
    // of the writes.
    for (auto it = writes.crbegin(); it != writes.crend(); ++it) {
        const Result result = undo(*it);
        if (result.outcome == Outcome::changed) {
            undone.changed.prepend(it->path);
        } else if (result.outcome != Outcome::written) {
            undone.failed.prepend(it->path);
            // A read-only refusal leaves the error empty, so a failure met later in the walk can
            // still fill it.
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
    // The first class that fits decides alone: an owned file of mode 0464 is read-only although
    // its group may write.
    if (st.st_uid == ::geteuid())
        return !(st.st_mode & S_IWUSR);
    if (isInGroup(st.st_gid))
        return !(st.st_mode & S_IWGRP);
    return !(st.st_mode & S_IWOTH);
}

}
