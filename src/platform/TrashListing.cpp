#include "platform/Trash.h"

#include "platform/PathText.h"
#include "platform/TrashFiles.h"
#include "platform/TrashSizes.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The trashes of this user that the Trash lists: the home trash and each drive's.

namespace {

QMutex mountTableLock;
QString mountTable;
// A mount table is a few kilobytes; a damaged or endless one is not read further.
constexpr qint64 kMaxMountTableBytes = 4 << 20;

}

void Trash::useMountTable(const QString &mountInfoPath)
{
    const QMutexLocker locker(&mountTableLock);
    mountTable = mountInfoPath;
}

QStringList Trash::driveTops()
{
    QString source;
    {
        const QMutexLocker locker(&mountTableLock);
        source = mountTable.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountTable;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<MountEntry> entries = Volumes::parseMountInfo(file.read(kMaxMountTableBytes));
    QSet<QString> listed;
    for (const MountEntry &entry : entries)
        listed.insert(QDir::cleanPath(entry.mountPoint));
    QStringList tops;
    for (const Volume &volume : Volumes::volumesFrom(entries, Volumes::currentUser(), {})) {
        // Only what the table lists (not the root it assumes when it lists none).
        if (!listed.contains(volume.mountPoint) || volume.isNetwork || WorkerPools::isStalled(volume.mountPoint))
            continue;
        tops.append(volume.mountPoint);
    }
    // A memory drive mounted outside the drive folders is no drive the sidebar shows, yet an
    // item trashed there went to that drive's own trash: it is listed while it exists, so no
    // trashed item is out of sight.
    const QByteArray uid = QByteArray::number(::getuid());
    for (const MountEntry &entry : entries) {
        const QString top = QDir::cleanPath(entry.mountPoint);
        if ((entry.fsType != QLatin1String("tmpfs") && entry.fsType != QLatin1String("ramfs")) || tops.contains(top))
            continue;
        const QByteArray at = top == QLatin1String("/") ? QByteArray() : PathText::encode(top);
        const QByteArray own = at + "/.Trash-" + uid, shared = at + "/.Trash/" + uid;
        struct stat status;
        if ((::lstat(own.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            || (::lstat(shared.constData(), &status) == 0 && S_ISDIR(status.st_mode)))
            tops.append(top);
    }
    return tops;
}

QString Trash::homeFilesFolder()
{
    return QDir::cleanPath(TrashFiles::join(homeTrash(), QStringLiteral("files")));
}

bool Trash::namesTrash(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(u"trash:", Qt::CaseInsensitive))
        return false;
    for (const QChar c : text.mid(6))
        if (c != u'/')
            return false;
    return true;
}

QStringList Trash::filesFolders(const QStringList &driveTops)
{
    const QString uid = QString::number(::getuid());
    QStringList folders{homeFilesFolder()};
    QSet<QPair<quint64, quint64>> seen;
    struct stat status;
    if (TrashFiles::lstatOf(folders.first(), &status))
        seen.insert({quint64(status.st_dev), quint64(status.st_ino)});
    const auto add = [&](const QString &trash) {
        // Only this user's own folders, never through a link: another user's or a planted
        // link would send Put Back and Empty elsewhere.
        if (!TrashFiles::lstatOf(trash, &status) || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            return;
        const QString files = TrashFiles::join(trash, QStringLiteral("files"));
        if (!TrashFiles::lstatOf(files, &status) || !S_ISDIR(status.st_mode))
            return;
        const QPair<quint64, quint64> identity{quint64(status.st_dev), quint64(status.st_ino)};
        if (seen.contains(identity))
            return;
        seen.insert(identity);
        folders.append(QDir::cleanPath(files));
    };
    for (const QString &top : driveTops) {
        const QString shared = TrashFiles::join(top, QStringLiteral(".Trash"));
        if (TrashFiles::lstatOf(shared, &status) && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX))
            add(TrashFiles::join(shared, uid));
        add(TrashFiles::join(top, QStringLiteral(".Trash-") + uid));
    }
    return folders;
}

namespace {

QMutex foldersLock;
QStringList listedFolders;

}

// Where this user's trash on a drive will be made, for each drive that has none yet: the
// deepest folder of its way that is there, so a first trashed item is seen arriving.
static QStringList waysToTrashesNotMadeYet(const QStringList &driveTops, const QStringList &made)
{
    const QString uid = QString::number(::getuid());
    QStringList ways;
    struct stat status;
    const auto isFolder = [&status](const QString &path) {
        return TrashFiles::lstatOf(path, &status) && S_ISDIR(status.st_mode);
    };
    const auto deepest = [&](const QString &top, const QStringList &steps) {
        QString at = top;
        for (const QString &step : steps) {
            const QString next = TrashFiles::join(at, step);
            if (!isFolder(next))
                break;
            at = next;
        }
        const QString cleaned = QDir::cleanPath(at);
        if (!ways.contains(cleaned))
            ways.append(cleaned);
    };
    for (const QString &top : driveTops) {
        const QString own = QDir::cleanPath(TrashFiles::join(top, QStringLiteral(".Trash-") + uid + QStringLiteral("/files")));
        const QString shared = TrashFiles::join(top, QStringLiteral(".Trash"));
        const QString inShared = QDir::cleanPath(TrashFiles::join(shared, uid + QStringLiteral("/files")));
        if (made.contains(own) || made.contains(inShared) || !isFolder(top))
            continue;
        deepest(top, {QStringLiteral(".Trash-") + uid, QStringLiteral("files")});
        if (isFolder(shared) && (status.st_mode & S_ISVTX))
            deepest(shared, {uid, QStringLiteral("files")});
    }
    return ways;
}

QStringList Trash::listedFilesFolders()
{
    const QMutexLocker locker(&foldersLock);
    return listedFolders;
}

Listing::Result Trash::listAsShown(const QString &folder)
{
    return folder == homeFilesFolder() ? listEvery(driveTops()) : Listing::list(folder);
}

Listing::Result Trash::listEvery(const QStringList &driveTops)
{
    const QStringList folders = filesFolders(driveTops);
    const auto mark = [](QList<FileItem> &items, const QString &filesFolder) {
        std::optional<TrashSizes::Entries> sizes; // read once, at the first folder
        const QString infoFolder = TrashFiles::join(QDir::cleanPath(filesFolder + QStringLiteral("/..")), QStringLiteral("info"));
        for (FileItem &item : items) {
            const QString path = item.path();
            const QHash<QString, QString> info = TrashFiles::readInfo(path);
            if (info.isEmpty())
                continue;
            item.setTrashOrigin(TrashFiles::originalFrom(info, path));
            if (item.isSymbolicLink && !item.isLinkToFolder()) {
                // A relative link leads from where it was, not from the trash.
                const QString target = FileItem::resolveLinkedFolder(path, QFileInfo(item.trashOrigin()).path());
                if (!target.isEmpty())
                    item.showAsLinkTo(target);
            }
            const QDateTime trashed = TrashFiles::deletionFrom(info);
            if (trashed.isValid())
                item.setAdded(trashed.toUTC());
            const QString name = path.section(QLatin1Char('/'), -1);
            struct stat infoStatus;
            if (!item.isDirectoryOnDisk || item.size
                || !TrashFiles::lstatOf(TrashFiles::join(infoFolder, name + QStringLiteral(".trashinfo")), &infoStatus))
                continue;
            if (!sizes)
                sizes = TrashSizes::read(filesFolder);
            if (const std::optional<qint64> bytes = TrashSizes::sizeOf(*sizes, name, qint64(infoStatus.st_mtim.tv_sec)))
                item.size = *bytes; // known before the folder is walked
        }
    };
    Listing::Result all = Listing::list(folders.first());
    if (all.error == ENOENT && !all.cancelled) {
        all.error = 0; // nothing was trashed at home yet
        all.items.clear();
    }
    mark(all.items, folders.first());
    for (qsizetype i = 1; i < folders.size() && all.ok(); ++i) {
        Listing::Result more = Listing::list(folders.at(i));
        if (!more.ok())
            continue; // a drive's trash that cannot be read shows nothing of it
        mark(more.items, folders.at(i));
        all.items.append(more.items);
    }
    QStringList followed = folders;
    followed.append(waysToTrashesNotMadeYet(driveTops, folders));
    const QMutexLocker locker(&foldersLock);
    listedFolders = std::move(followed);
    return all;
}
