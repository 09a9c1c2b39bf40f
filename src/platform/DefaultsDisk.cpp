/*
 * Brings the settings file and the store's values together. readValues() turns the read bytes into
 * a map or a reason, keepAside() moves an unusable file out of the way, and writeMerged() uses
 * both to join the store's changes with whatever the file holds by then. Between writes it
 * remembers three things that must move together: the store's values at the last sync (base), the
 * file's content (values) and the stamp that content belongs to. Failures come back as texts for
 * the user, with an empty text for success.
 */
#include "platform/DefaultsDisk.h"

#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "platform/DefaultsMerge.h"
#include "platform/DefaultsText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString writeProblem(const QString &filePath, const AtomicFile::Result &result)
{
    const QString reason = QStringLiteral("%1 can't be written (%2)").arg(filePath, result.reason());
    qCWarning(lcDefaults, "%s", qUtf8Printable(reason));
    return reason;
}

// Another program writing the file just as this one does gets this many goes.
constexpr int kMergeTries = 5;

} // namespace

// An error of 0 is told as EIO, so that a failure never reads as "Success".
QString DefaultsDisk::systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

// A folder that does not exist is no problem here, because writeMerged() has it made.
QString DefaultsDisk::folderProblem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // Checked with the rights the program writes with (its effective ones).
    if (::access(path.constData(), F_OK) == 0 && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("%1 can't be written (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Returns an empty text on success. An absent file also gives a reason, so callers tell it apart
// by its status. Unless the bytes were read, `values` is left as it was.
QString DefaultsDisk::readValues(const RegularFile::Contents &read, QVariantMap &values)
{
    using Status = RegularFile::Contents::Status;
    switch (read.status) {
    case Status::read: {
        QJsonParseError error{};
        if (DefaultsText::parseValues(read.bytes, values, error))
            return {};
        // Drops whatever the parser had filled in before it failed, so no half-read settings are
        // used.
        values.clear();
        return error.errorString();
    }
    case Status::notRegular:
        return QStringLiteral("not a regular file");
    case Status::tooBig:
        // The limit of 64 << 20 bytes shifted back by 20 shows as 64 MB.
        return QStringLiteral("larger than %1 MB").arg(Defaults::kLargestFile >> 20);
    case Status::absent:
    case Status::failed:
        break;
    }
    return systemText(read.error);
}

std::optional<QString> DefaultsDisk::keepAside(const QString &path, QString &error)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".bad-") + stamp;
    QString aside = stem + QStringLiteral(".json");
    // exists() follows links and reports a dangling one as missing, hence the second test. A taken
    // name gets "-2", then "-3" and so on.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n) + QStringLiteral(".json");
    // The name itself moves, whatever it is (a FIFO, a link to a device): it is never opened.
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    // The name could be taken after the loop looked, so the rename must refuse to replace. Where
    // the file system does not support that flag (EINVAL), a hard link does the job, as it also
    // fails on a taken name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0
        || (errno == EINVAL && ::link(from.constData(), to.constData()) == 0 && ::unlink(from.constData()) == 0))
        return aside;
    error = systemText(errno);
    return std::nullopt;
}

// A three-way merge: with base {a:1, b:1}, ours {a:2, b:1} and a file now holding {a:1, b:5}, the
// result is {a:2, b:5}. The lock keeps the writer thread and a flush() from mixing their steps.
QString DefaultsDisk::writeMerged(const QVariantMap &ours, const QString &filePath)
{
    std::lock_guard held(lock);
    for (int attempt = 0; attempt < kMergeTries; ++attempt) {
        QVariantMap theirs = values;
        std::optional<FileStamp> expected = FileStamp::of(filePath);
        // A file gone since tells nothing of what it held: the values known stand.
        if (expected && expected != stamp) {
            const RegularFile::Contents contents = RegularFile::read(filePath, Defaults::kLargestFile);
            QVariantMap read;
            const QString problem = readValues(contents, read);
            if (problem.isEmpty()) {
                theirs = read;
                // The stamp of the bytes just read replaces the earlier one, as the file may have
                // changed in between.
                expected = contents.stamp;
            } else if (contents.status == RegularFile::Contents::Status::absent) {
                expected = std::nullopt;
            } else if (contents.status == RegularFile::Contents::Status::failed) {
                // What can't be seen must not be replaced, so the write is given up and the file
                // left as it is.
                return QStringLiteral("%1 can't be read (%2)").arg(filePath, problem);
            } else {
                QString error;
                const std::optional<QString> aside = keepAside(filePath, error);
                if (!aside)
                    return QStringLiteral("%1 can't be read and can't be moved aside (%2)").arg(filePath, error);
                qCWarning(lcDefaults, "%s was changed to something that can't be read (%s); kept aside as %s",
                          qUtf8Printable(filePath), qUtf8Printable(problem), qUtf8Printable(*aside));
                // The name is free now, so the write expects no file there; the values last known
                // stand in for the damaged content.
                expected = std::nullopt;
            }
        }
        const QVariantMap merged = DefaultsMerge::merged(base, ours, theirs);
        AtomicFile::Options options;
        options.unchangedSince = expected;
        options.makeFolders = true;
        const AtomicFile::Result result = AtomicFile::write(filePath, DefaultsText::fileText(merged), options);
        // Someone wrote the file after it was looked at, so the next round reads it and merges
        // afresh.
        if (result.outcome == AtomicFile::Outcome::changed)
            continue;
        if (result.placed) {
            // Base becomes ours, not the merged map: the store does not take in keys another
            // program added, and with them in base their absence from ours would look like a
            // removal at the next write.
            base = ours;
            values = merged;
            stamp = result.stamp;
        }
        return result.ok() ? QString() : writeProblem(filePath, result);
    }
    // Base, values and stamp are untouched here, so a later write still carries the same changes.
    const QString reason = QStringLiteral("%1 keeps being changed by another program").arg(filePath);
    qCWarning(lcDefaults, "%s", qUtf8Printable(reason));
    return reason;
}
