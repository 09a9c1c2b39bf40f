#include "browser/fileops/ArchiveUnpack.h"

#include "browser/fileops/DriveWork.h"
#include "browser/fileops/OperationNames.h"
#include "platform/Copier.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"
#include "platform/TreeRemover.h"

#include <QDir>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>

namespace {

bool leftOutOfTop(const QByteArray &name)
{
    return name == ".DS_Store" || name.startsWith("._");
}

// The names at the top of a folder, by their bytes.
std::optional<QList<QByteArray>> namesIn(const QByteArray &folder)
{
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return std::nullopt;
    QList<QByteArray> names;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

// What unpacking made is ours: its read-only folders are opened up so it can go.
TreeRemover::Outcome removeUnpacked(const QByteArray &path)
{
    TreeRemover::Options ours;
    ours.opensOwnFolders = true;
    return TreeRemover::remove(path, ours);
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
    const std::optional<qint64> available = Archive::availableBytes(parent);
    if (needed && available && *available > 0 && *available - kRoomMargin < *needed)
        return Failure::of(Failure::Kind::noRoom, *needed);
    const qint64 cap = available ? std::max<qint64>(*available - kRoomMargin, 0) : std::numeric_limits<qint64>::max();

    const DriveWork::Scope work({parent});
    const QString staging = QDir(parent).filePath(Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                  + QStringLiteral("-unpack"));
    const QByteArray stagingPath = PathText::encode(staging);
    // Noted before it exists, so a crash at any point leaves nothing the next start misses.
    Copier::notePartial(staging);
    if (::mkdir(stagingPath.constData(), 0777) != 0) {
        const int error = errno;
        Copier::forgetPartial(staging);
        return Failure::system(error);
    }
    // Whatever way this ends, the hidden folder goes with what is left in it; its note
    // stays for the next start while any of it could not go.
    const auto cleanUp = qScopeGuard([&stagingPath, &staging] {
        if (removeUnpacked(stagingPath).whole())
            Copier::forgetPartial(staging);
    });

    Archive::Extracted extracted;
    if (const std::optional<Failure> failure = Archive::extract(archive, staging, cap, cancel, progress, &extracted))
        return *failure;

    // Left out of what the archive holds: the entry itself, whatever it is. A link is
    // removed as a link, never followed (it may name any folder of the user's).
    const TreeRemover::Outcome macOS = removeUnpacked(stagingPath + "/__MACOSX");
    if (!macOS.whole())
        return Failure::system(macOS.error());
    const std::optional<QList<QByteArray>> names = namesIn(stagingPath);
    if (!names)
        return Failure::system(errno);
    QList<QByteArray> shown;
    for (const QByteArray &name : *names)
        if (!leftOutOfTop(name))
            shown.append(name);
    if (shown.isEmpty())
        return Failure::of(Failure::Kind::empty);

    QString item = staging;
    QString base = unpackedName(OperationNames::nameOf(archive));
    int leftOutLinks = extracted.leftOutLinks;
    if (shown.size() == 1) {
        struct stat only;
        if (::lstat(QByteArray(stagingPath + '/' + shown.first()).constData(), &only) == 0 && S_ISDIR(only.st_mode)) {
            base = PathText::decode(shown.first());
            item = PathText::decode(QByteArray(stagingPath + '/' + shown.first()));
            // Moved on its own, the folder would take links that reach its level with it:
            // they would point beside it. Only links go, never what they name.
            for (const QByteArray &link : std::as_const(extracted.linksToTop)) {
                const QByteArray at = stagingPath + '/' + link;
                struct stat status;
                if (::lstat(at.constData(), &status) == 0 && S_ISLNK(status.st_mode) && ::unlink(at.constData()) == 0)
                    ++leftOutLinks;
            }
        }
    }
    const int maxBytes = NameFit::maxBytes(parent);
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base
                                         : NameFit::fitted(
                                               base, [number](const QString &s) -> QString { return s + QLatin1Char(' ') + QString::number(number); },
                                               maxBytes);
        const QString target = QDir(parent).filePath(name);
        const int error = Mover::moveWithoutCopy(item, target);
        if (error == EEXIST || error == ENOTEMPTY)
            continue;
        if (error != 0)
            return Failure::system(error);
        Unpacked unpacked;
        unpacked.folder = target;
        unpacked.record.copies = {target};
        unpacked.leftOutLinks = leftOutLinks;
        return unpacked;
    }
}
