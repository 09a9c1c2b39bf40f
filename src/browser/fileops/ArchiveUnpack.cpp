#include "browser/fileops/ArchiveUnpack.h"

#include "browser/fileops/DriveWork.h"
#include "browser/fileops/OperationNames.h"
#include "platform/Copier.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

std::optional<qint64> availableBytes(const QString &folder)
{
    struct statvfs volume;
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
        return std::nullopt;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

bool leftOutOfTop(const QString &name)
{
    return name == QLatin1String(".DS_Store") || name.startsWith(QLatin1String("._"));
}

// Removes a half-unpacked folder even where the archive made read-only folders inside.
void removeUnpacked(const QString &folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QDirIterator inside(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (inside.hasNext()) {
        const QFileInfo found(inside.next());
        if (!found.isSymLink())
            ::chmod(QFile::encodeName(found.filePath()).constData(), 0700);
    }
    QDir(folder).removeRecursively();
}

// A name made from bytes on disk is used only when it turns back into the same bytes.
bool keepsItsBytes(const QString &path)
{
    return QFile::decodeName(QFile::encodeName(path)) == path && !path.contains(QChar::ReplacementCharacter);
}

}

QString ArchiveUnpack::unpackedName(const QString &archiveName)
{
    QString name = archiveName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.endsWith(QLatin1String(".tar"), Qt::CaseInsensitive))
        name.chop(4);
    return name.isEmpty() ? archiveName : name;
}

Archive::Result<ArchiveUnpack::Unpacked> ArchiveUnpack::unpack(const QString &archive, std::optional<qint64> needed,
                                                               bool hasLocked, const std::atomic_bool *cancel,
                                                               const std::function<void(const Archive::Progress &)> &progress)
{
    using Failure = Archive::Failure;
    if (hasLocked)
        return Failure::of(Failure::Kind::locked);
    const QString parent = OperationNames::parentOf(archive);
    const std::optional<qint64> available = availableBytes(parent);
    if (needed && available && *available > 0 && *available - kRoomMargin < *needed)
        return Failure::of(Failure::Kind::noRoom, *needed);
    const qint64 cap = available ? std::max<qint64>(*available - kRoomMargin, 0) : std::numeric_limits<qint64>::max();

    const DriveWork::Scope work({parent});
    const QString staging = QDir(parent).filePath(Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                  + QStringLiteral("-unpack"));
    // Noted before it exists, so a crash at any point leaves nothing the next start misses.
    Copier::notePartial(staging);
    if (::mkdir(QFile::encodeName(staging).constData(), 0777) != 0) {
        const int error = errno;
        Copier::forgetPartial(staging);
        return Failure::system(error);
    }
    // Whatever way this ends, the hidden folder goes with what is left in it.
    const auto cleanUp = qScopeGuard([&staging] {
        if (QFileInfo::exists(staging))
            removeUnpacked(staging);
        Copier::forgetPartial(staging);
    });

    if (const std::optional<Failure> failure = Archive::extract(archive, staging, cap, cancel, progress))
        return *failure;

    QDir(QDir(staging).filePath(QStringLiteral("__MACOSX"))).removeRecursively();
    QStringList shown;
    for (const QString &name :
         QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!leftOutOfTop(name))
            shown.append(name);
    if (shown.isEmpty())
        return Failure::of(Failure::Kind::empty);

    QString item = staging;
    QString base = unpackedName(OperationNames::nameOf(archive));
    if (shown.size() == 1) {
        const QString only = QDir(staging).filePath(shown.first());
        const QFileInfo info(only);
        if (info.isDir() && !info.isSymLink() && keepsItsBytes(only)) {
            item = only;
            base = shown.first();
        }
    }
    const int maxBytes = NameFit::maxBytes(parent);
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base
                                         : NameFit::fitted(
                                               base, [number](const QString &s) -> QString { return s + QLatin1Char(' ') + QString::number(number); },
                                               maxBytes);
        const QString target = QDir(parent).filePath(name);
        const int error = Mover::move(item, target);
        if (error == EEXIST || error == ENOTEMPTY)
            continue;
        if (error != 0)
            return Failure::system(error);
        Unpacked unpacked;
        unpacked.folder = target;
        unpacked.record.copies = {target};
        return unpacked;
    }
}
