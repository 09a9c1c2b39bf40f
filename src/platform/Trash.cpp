#include "platform/Trash.h"

#include "platform/BaseDirs.h"
#include "platform/FolderReader.h"
#include "platform/ItemPlace.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/TrashFiles.h"
#include "platform/PathText.h"
#include "platform/TrashPutBack.h"
#include "platform/TrashSizes.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried in one trash folder before giving up.
constexpr int kMaxNameAttempts = 10000;
// An info file is a few lines; anything longer is not read further.
constexpr qsizetype kMaxInfoBytes = 64 * 1024;

QString dataHome()
{
    return BaseDirs::dataHome();
}

bool lstatOf(const QString &path, struct stat *status)
{
    return ::lstat(PathText::encode(path).constData(), status) == 0;
}

// The device of the nearest existing folder at or above `path`.
dev_t deviceOfNearest(QString path)
{
    struct stat status;
    while (!path.isEmpty()) {
        if (::stat(PathText::encode(path).constData(), &status) == 0)
            return status.st_dev;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            path = QStringLiteral("/");
        else
            path = path.left(slash);
        if (path == QLatin1String("/")) {
            ::stat("/", &status);
            return status.st_dev;
        }
    }
    return 0;
}

QString trashParentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString trashJoin(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The top of the mount holding `path` (whose device is `device`).
QString mountTop(const QString &path, dev_t device)
{
    QString top = path;
    for (;;) {
        if (top == QLatin1String("/"))
            return top;
        const QString up = trashParentOf(top);
        struct stat status;
        if (::stat(PathText::encode(up).constData(), &status) != 0 || status.st_dev != device)
            return top;
        top = up;
    }
}

bool makePrivateFolder(const QString &path)
{
    if (::mkdir(PathText::encode(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    return lstatOf(path, &status) && S_ISDIR(status.st_mode) && status.st_uid == ::getuid();
}

bool ensureTrashFolders(const QString &trash)
{
    if (!QDir().mkpath(trashParentOf(trash)) || !makePrivateFolder(trash))
        return false;
    return makePrivateFolder(trashJoin(trash, QStringLiteral("files"))) && makePrivateFolder(trashJoin(trash, QStringLiteral("info")));
}

QString topTrash(const QString &top);

QString trashForPath(const QString &path, bool *isHome)
{
    const QString home = Trash::homeTrash();
    *isHome = true;
    struct stat item;
    if (!lstatOf(path, &item))
        return home;
    if (item.st_dev == deviceOfNearest(home))
        return home;
    const QString top = mountTop(trashParentOf(path), item.st_dev);
    const QString trash = topTrash(top);
    if (trash.isEmpty())
        return home; // copied into the home trash instead
    *isHome = false;
    return trash;
}

QString infoPathFor(const QString &trashedPath)
{
    const QString files = trashParentOf(trashedPath);
    const QString trash = trashParentOf(files);
    const QString name = trashedPath.mid(trashedPath.lastIndexOf(QLatin1Char('/')) + 1);
    return trashJoin(trashJoin(trash, QStringLiteral("info")), name + QStringLiteral(".trashinfo"));
}

// The folder a relative Path in a trash's info is relative to.
QString topOfTrash(const QString &trash)
{
    const QString up = trashParentOf(trash);
    if (up.endsWith(QLatin1String("/.Trash")))
        return trashParentOf(up);
    return up;
}

QHash<QString, QString> readInfo(const QString &trashedPath)
{
    QHash<QString, QString> values;
    // Opened by its bytes: the trashed name may not be valid UTF-8.
    const int fd = ::open(PathText::encode(infoPathFor(trashedPath)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return values;
    QByteArray text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0 && text.size() < kMaxInfoBytes;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, got);
    }
    ::close(fd);
    bool inSection = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == "[Trash Info]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals <= 0)
            continue;
        values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// The name in files/ for an attempt: the item's own, then numbered. Its info file adds
// ".trashinfo", so both must fit the file system's limit.
QString candidateName(const QString &name, int attempt, int maxBytes)
{
    const int limit = maxBytes - int(sizeof(".trashinfo") - 1);
    if (attempt == 0)
        return NameFit::cut(name, limit);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString number = QLatin1Char(' ') + QString::number(attempt + 1);
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return NameFit::fitted(stem, [&](const QString &s) -> QString { return s + number + extension; }, limit);
}

}

QString Trash::homeTrash()
{
    return trashJoin(dataHome(), QStringLiteral("Trash"));
}

QString Trash::trashFor(const QString &path)
{
    bool isHome = true;
    return trashForPath(QDir::cleanPath(QDir(path).absolutePath()), &isHome);
}

// The nearest existing folder at or above `path`.
static QString nearestFolder(QString path)
{
    struct stat status;
    while (path.size() > 1 && ::stat(PathText::encode(path).constData(), &status) != 0)
        path = trashParentOf(path);
    return path;
}

bool Trash::needsCopy(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    struct stat item;
    if (!lstatOf(clean, &item))
        return false;
    bool isHome = true;
    const QString trash = trashForPath(clean, &isHome);
    if (!isHome)
        return false;
    // A bind mount of the home's file system is another mount all the same: rename refuses.
    return !TreeRemover::sameMount(PathText::encode(clean), PathText::encode(nearestFolder(trash)));
}

namespace {

// A descriptor closed when it goes.
class TrashFd {
public:
    explicit TrashFd(int fd = -1) : m_fd(fd) {}
    ~TrashFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TrashFd(TrashFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    TrashFd &operator=(TrashFd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool trashStatxAt(int folder, const char *name, struct statx *status)
{
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name[0] ? 0 : AT_EMPTY_PATH);
    return ::statx(folder, name, flags, STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID, status) == 0;
}

bool trashSameMount(const struct statx &a, const struct statx &b)
{
    if (a.stx_dev_major != b.stx_dev_major || a.stx_dev_minor != b.stx_dev_minor)
        return false;
    return !(a.stx_mask & STATX_MNT_ID) || !(b.stx_mask & STATX_MNT_ID) || a.stx_mnt_id == b.stx_mnt_id;
}

// A folder of ours named `name` in the open folder `parent`, made when `create` and missing;
// opened without following a link. -1 when it is not a folder of this user's.
int trashOwnFolderAt(int parent, const char *name, bool create)
{
    if (create && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct statx status {};
    if (fd < 0)
        return -1;
    if (!trashStatxAt(fd, "", &status) || !S_ISDIR(status.stx_mode) || status.stx_uid != ::getuid()) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

QByteArray trashPathOfFd(int fd)
{
    char target[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

// The trash an item goes to, opened: its files and info folders, their paths, and where a
// relative Path in its info is relative to.
struct OpenedTrash {
    TrashFd files;
    TrashFd info;
    QString path;  // the trash folder
    QString top;   // $topdir of a drive's trash; empty for the home trash
    bool isHome = true;
};

bool trashOpenFolders(OpenedTrash &trash, int trashFd)
{
    trash.files = TrashFd(trashOwnFolderAt(trashFd, "files", true));
    trash.info = TrashFd(trashOwnFolderAt(trashFd, "info", true));
    return trash.files.get() >= 0 && trash.info.get() >= 0;
}

std::optional<OpenedTrash> trashOpenHome()
{
    OpenedTrash trash;
    trash.path = Trash::homeTrash();
    if (!ensureTrashFolders(trash.path))
        return std::nullopt;
    const TrashFd folder(::open(PathText::encode(trash.path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || !trashOpenFolders(trash, folder.get()))
        return std::nullopt;
    return trash;
}

// The top of the mount that holds the open folder `folder` (of the mount `mount`), found by
// walking its ".." entries: never by a path that could lead elsewhere meanwhile.
int trashTopOf(int folder, const struct statx &mount)
{
    int current = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    for (int depth = 0; current >= 0 && depth < 4096; ++depth) {
        const int up = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct statx here {};
        struct statx above {};
        if (up < 0 || !trashStatxAt(current, "", &here) || !trashStatxAt(up, "", &above) || !trashSameMount(above, mount)
            || (above.stx_ino == here.stx_ino && above.stx_dev_major == here.stx_dev_major
                && above.stx_dev_minor == here.stx_dev_minor)) {
            if (up >= 0)
                ::close(up);
            return current;
        }
        ::close(current);
        current = up;
    }
    return current;
}

// Which trash at a drive's top is this user's, from the opened top `top` (at `topPath`):
// $top/.Trash/$uid when the administrator made a sticky, non-link .Trash there and $uid in it is
// (or can be) this user's folder, else $top/.Trash-$uid when it is this user's folder or can be
// made. Each choice in turn goes to `take` (the trash folder opened, or -1 while it is not made,
// and its path) until one is taken. With `create` a chosen folder is made. False when none was.
template <typename Take>
bool chooseTopTrash(int top, const QString &topPath, bool create, Take &&take)
{
    const QByteArray uid = QByteArray::number(::getuid());
    // A folder of this user's in `parent`, made with `create`; without, a missing one is taken
    // as to be made (-1) when `makeable`. None (nullopt) when it is there and not ours.
    const auto ownFolder = [create](int parent, const QByteArray &name, bool makeable) -> std::optional<TrashFd> {
        if (create) {
            TrashFd own(trashOwnFolderAt(parent, name.constData(), true));
            return own.get() >= 0 ? std::optional<TrashFd>(std::move(own)) : std::nullopt;
        }
        struct statx status {};
        if (!trashStatxAt(parent, name.constData(), &status))
            return errno == ENOENT && makeable ? std::optional<TrashFd>(TrashFd()) : std::nullopt;
        TrashFd own(trashOwnFolderAt(parent, name.constData(), false));
        return own.get() >= 0 ? std::optional<TrashFd>(std::move(own)) : std::nullopt;
    };
    struct statx shared {};
    if (trashStatxAt(top, ".Trash", &shared) && S_ISDIR(shared.stx_mode) && (shared.stx_mode & S_ISVTX)) {
        const TrashFd sharedFd(::openat(top, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFd.get() >= 0)
            if (std::optional<TrashFd> own = ownFolder(sharedFd.get(), uid, true);
                own && take(own->get(), trashJoin(topPath, QStringLiteral(".Trash/") + QString::fromLatin1(uid))))
                return true;
    }
    const QByteArray name = ".Trash-" + uid;
    const bool makeable = ::access(PathText::encode(topPath).constData(), W_OK) == 0;
    std::optional<TrashFd> own = ownFolder(top, name, makeable);
    return own && take(own->get(), trashJoin(topPath, QString::fromLatin1(name)));
}

// The trash an item at a drive's top goes to, opened (made when missing); none when no trash
// there can be used.
std::optional<OpenedTrash> trashOpenTop(int top)
{
    OpenedTrash trash;
    trash.isHome = false;
    trash.top = PathText::decode(trashPathOfFd(top));
    if (trash.top.isEmpty())
        return std::nullopt;
    const bool opened = chooseTopTrash(top, trash.top, true, [&trash](int folder, const QString &path) {
        if (!trashOpenFolders(trash, folder))
            return false;
        trash.path = path;
        return true;
    });
    if (!opened)
        return std::nullopt;
    return trash;
}

// The trash an item under the drive top `top` would go to, made or not; empty when none
// there can be used.
QString topTrash(const QString &top)
{
    const TrashFd topFd(::open(PathText::encode(top).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QString chosen;
    if (topFd.get() >= 0)
        chooseTopTrash(topFd.get(), top, false, [&chosen](int, const QString &path) {
            chosen = path;
            return true;
        });
    return chosen;
}

}

Trash::Result Trash::moveToTrash(const QString &path, const Copier::Options &options)
{
    return moveToTrash(path, options, Reach());
}

Trash::Result Trash::moveToTrash(const QString &path, const Copier::Options &options, const Reach &reach)
{
    Result result;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Every step from here goes through the item's opened folder.
    const ItemPlace item = ItemPlace::open(clean, reach.links);
    struct statx status {};
    if (!item.ok() || !item.stat(&status, STATX_TYPE | STATX_INO | STATX_MNT_ID)) {
        result.error = item.ok() ? errno : item.error();
        return result;
    }
    // Only the very item the caller saw, in the very folder.
    if ((reach.item && item.identity() != reach.item) || (reach.folder && item.folderIdentity() != reach.folder)) {
        result.error = ESTALE;
        return result;
    }
    ItemPlace::step("trash", item.path());
    // Items on the home trash's file system go there; others to their drive's own trash,
    // else (none can be used there) to the home trash, by copying.
    std::optional<OpenedTrash> trash;
    struct statx home {};
    const std::optional<OpenedTrash> homeTrashOpened = trashOpenHome();
    if (homeTrashOpened && trashStatxAt(homeTrashOpened->files.get(), "", &home) && status.stx_dev_major == home.stx_dev_major
        && status.stx_dev_minor == home.stx_dev_minor) {
        trash = trashOpenHome();
    } else {
        struct statx folder {};
        if (trashStatxAt(item.folder(), "", &folder) && trashSameMount(folder, status)) {
            const TrashFd top(trashTopOf(item.folder(), status));
            if (top.get() >= 0)
                trash = trashOpenTop(top.get());
        }
        if (!trash)
            trash = trashOpenHome();
    }
    if (!trash) {
        result.error = errno ? errno : EACCES;
        return result;
    }
    const QString filesFolder = trashJoin(trash->path, QStringLiteral("files"));
    const QString infoFolder = trashJoin(trash->path, QStringLiteral("info"));
    QString recordedPath = clean;
    if (!trash->isHome) {
        // Where the item is now, by its opened folder, relative to the drive's top.
        const QString now = trashJoin(PathText::decode(item.folderPathNow()), PathText::decode(item.name()));
        recordedPath = now.startsWith(trash->top + u'/') ? now.mid(trash->top.size() + 1) : QDir(trash->top).relativeFilePath(now);
    }
    const QByteArray info = "[Trash Info]\nPath=" + PathText::encode(recordedPath).toPercentEncoding("/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
    const QString name = PathText::decode(item.name());
    // A copy into the Trash takes long: its info is noted, so a kill before the item is in
    // leaves no info without an item for the next start.
    struct statx files {};
    const bool copies = !trashStatxAt(trash->files.get(), "", &files) || !trashSameMount(files, status);
    const int maxBytes = std::min(NameFit::maxBytes(filesFolder), NameFit::maxBytes(infoFolder));
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const QString candidate = candidateName(name, attempt, maxBytes);
        const QByteArray candidateBytes = PathText::encode(candidate);
        const QString target = trashJoin(filesFolder, candidate);
        struct statx taken {};
        if (trashStatxAt(trash->files.get(), candidateBytes.constData(), &taken) || errno != ENOENT)
            continue; // left without its info by someone else: not ours to reuse
        // The info first, with O_EXCL: it claims the name.
        const QString infoText = trashJoin(infoFolder, candidate + QStringLiteral(".trashinfo"));
        const QByteArray infoName = candidateBytes + ".trashinfo";
        const QString claim = copies ? Copier::noteClaim(infoText, target) : QString();
        const auto dropClaim = [&claim] {
            if (!claim.isEmpty())
                Copier::forgetClaim(claim);
        };
        const int fd = ::openat(trash->info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            dropClaim();
            if (error == EEXIST)
                continue;
            result.error = error;
            return result;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size()) && ::fsync(fd) == 0;
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlinkat(trash->info.get(), infoName.constData(), 0);
            dropClaim();
            result.error = !written && writeError ? writeError : EIO;
            return result;
        }
        const ItemPlace landing = ItemPlace::inFolder(trash->files.get(), candidateBytes, PathText::encode(target));
        const Mover::Report moved = Mover::moveAt(item, landing, options);
        if (moved.error != 0) {
            ::unlinkat(trash->info.get(), infoName.constData(), 0);
            dropClaim();
            if (moved.error == EEXIST)
                continue;
            result.error = moved.error;
            result.stayed = moved.stayed;
            return result;
        }
        // In the Trash whole, with its info, whatever stayed behind at its old place.
        dropClaim();
        result.trashedPath = target;
        result.stayed = moved.stayed;
        if (S_ISDIR(status.stx_mode))
            TrashSizes::note(target); // a cache only: the item is in the Trash whatever it says
        return result;
    }
    result.error = EEXIST;
    return result;
}

static QString originalFrom(const QHash<QString, QString> &info, const QString &clean)
{
    const QString recorded = info.value(QStringLiteral("Path"));
    if (recorded.isEmpty())
        return {};
    // The Path holds the name's bytes percent-encoded, whatever their encoding.
    const QString decoded = PathText::decode(QByteArray::fromPercentEncoding(recorded.toLatin1()));
    if (QDir::isAbsolutePath(decoded))
        return QDir::cleanPath(decoded);
    const QString trash = trashParentOf(trashParentOf(clean));
    return QDir::cleanPath(trashJoin(topOfTrash(trash), decoded));
}

static QDateTime deletionFrom(const QHash<QString, QString> &info)
{
    return QDateTime::fromString(info.value(QStringLiteral("DeletionDate")), QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}

// What the listing of every trash (TrashListing.cpp) shares with the moves in and out.
namespace TrashFiles {

bool lstatOf(const QString &path, struct stat *status)
{
    return ::lstatOf(path, status);
}

QString join(const QString &folder, const QString &name)
{
    return trashJoin(folder, name);
}

QHash<QString, QString> readInfo(const QString &trashedPath)
{
    return ::readInfo(trashedPath);
}

QString originalFrom(const QHash<QString, QString> &info, const QString &clean)
{
    return ::originalFrom(info, clean);
}

QDateTime deletionFrom(const QHash<QString, QString> &info)
{
    return ::deletionFrom(info);
}

}

QString Trash::originalPath(const QString &trashedPath)
{
    const QString clean = QDir::cleanPath(trashedPath);
    return originalFrom(readInfo(clean), clean);
}

QDateTime Trash::deletionDate(const QString &trashedPath)
{
    return deletionFrom(readInfo(QDir::cleanPath(trashedPath)));
}

int Trash::putBack(const QString &trashedPath, const Copier::Options &options)
{
    const QString clean = QDir::cleanPath(trashedPath);
    struct stat status;
    if (!lstatOf(clean, &status))
        return errno;
    const QString original = originalPath(clean);
    if (original.isEmpty())
        return ENOENT;
    // Whatever of a copied-back item could not leave the Trash stays there with its info,
    // to be seen and deleted; the Trash's own read-only folders are opened up for it.
    TreeRemover::Options removal;
    removal.opensOwnFolders = true;
    // A copy to another drive is noted while it runs, so a kill part way is found at the
    // next start.
    const bool across = status.st_dev != deviceOfNearest(trashParentOf(original));
    const QString note = across ? TrashPutBack::begin(clean, original) : QString();
    const Mover::Report moved = Mover::moveReporting(clean, original, options, removal);
    if (moved.error == 0 && moved.stayed.whole()) {
        ::unlink(PathText::encode(infoPathFor(clean)).constData());
        if (S_ISDIR(status.st_mode))
            TrashSizes::forget(clean);
    }
    TrashPutBack::end(note);
    if (moved.error != 0)
        return moved.error; // EEXIST when the place is taken again
    return 0;
}

// Deletes a trashed item for good, its info after it; `wasFolder` tells whether it was a
// folder of the trash's own (one the size cache may name).
static TreeRemover::Outcome eraseItem(const QString &trashedPath, const std::atomic_bool *cancelled, bool *wasFolder)
{
    const QString clean = QDir::cleanPath(trashedPath);
    // Only ever what lies in a trash, never the trash itself.
    const QString files = Trash::filesFolderHolding(clean);
    if (files.isEmpty() || files == clean) {
        TreeRemover::Outcome refused;
        refused.left.append({PathText::encode(clean), EINVAL});
        refused.leftCount = 1;
        return refused;
    }
    TreeRemover::Options removal;
    removal.opensOwnFolders = true; // what the user deletes for good from the Trash is theirs
    removal.cancelled = cancelled;
    struct stat status;
    *wasFolder = Trash::isTrashedItem(clean) && lstatOf(clean, &status) && S_ISDIR(status.st_mode);
    const TreeRemover::Outcome outcome = TreeRemover::remove(PathText::encode(clean), removal);
    if (outcome.whole() && Trash::isTrashedItem(clean))
        ::unlink(PathText::encode(infoPathFor(clean)).constData());
    return outcome;
}

TreeRemover::Outcome Trash::erase(const QString &trashedPath, const std::atomic_bool *cancelled)
{
    bool wasFolder = false;
    const TreeRemover::Outcome outcome = eraseItem(trashedPath, cancelled, &wasFolder);
    if (wasFolder && outcome.whole())
        TrashSizes::forget(trashedPath);
    return outcome;
}

QStringList Trash::itemsIn(const QString &filesFolder)
{
    QStringList items;
    const int folder = ::open(PathText::encode(filesFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return items;
    FolderReader::Buffer buffer;
    FolderReader::each(folder, buffer, [&](const char *name, unsigned char) {
        items.append(trashJoin(filesFolder, PathText::decode(QByteArray(name))));
        return 0;
    });
    ::close(folder);
    return items;
}

TreeRemover::Outcome Trash::empty(const QString &filesFolder, const std::atomic_bool *cancelled)
{
    const QString files = QDir::cleanPath(filesFolder);
    TreeRemover::Outcome all;
    if (filesFolderHolding(files) != files)
        return all;
    for (const QString &item : itemsIn(files)) {
        if (cancelled && cancelled->load()) {
            all.left.append({PathText::encode(files), ECANCELED});
            ++all.leftCount;
            return all;
        }
        bool wasFolder = false;
        const TreeRemover::Outcome outcome = eraseItem(item, cancelled, &wasFolder);
        all.leftCount += outcome.leftCount;
        for (const TreeRemover::Left &left : outcome.left)
            if (all.left.size() < TreeRemover::kListed)
                all.left.append(left);
    }
    dropOrphanInfos(files);
    TrashSizes::tidy(files); // once for the lot, not a write per folder
    return all;
}

void Trash::dropOrphanInfos(const QString &filesFolder)
{
    const QString files = QDir::cleanPath(filesFolder);
    if (filesFolderHolding(files) != files)
        return;
    const QString infoFolder = trashJoin(trashParentOf(files), QStringLiteral("info"));
    for (const QString &info : itemsIn(infoFolder)) {
        if (!info.endsWith(QLatin1String(".trashinfo")))
            continue;
        const QString name = info.mid(infoFolder.size() + 1);
        if (Mover::isFree(trashJoin(files, name.chopped(int(sizeof(".trashinfo") - 1)))))
            ::unlink(PathText::encode(info).constData());
    }
}

QString Trash::filesFolderHolding(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString uid = QString::number(::getuid());
    const QString home = QDir::cleanPath(homeTrash());
    // Each "files" folder on the way up that sits in a trash folder.
    for (qsizetype at = clean.indexOf(QLatin1String("/files")); at > 0; at = clean.indexOf(QLatin1String("/files"), at + 1)) {
        const qsizetype end = at + 6;
        if (end < clean.size() && clean.at(end) != QLatin1Char('/'))
            continue;
        const QString trash = clean.left(at);
        const QString name = trash.section(QLatin1Char('/'), -1);
        const bool isTrash = trash == home || name == QStringLiteral(".Trash-") + uid
            || (name == uid && trash.section(QLatin1Char('/'), -2, -2) == QLatin1String(".Trash"));
        if (isTrash)
            return clean.left(end);
    }
    return {};
}

bool Trash::isTrashedItem(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString files = filesFolderHolding(clean);
    return !files.isEmpty() && trashParentOf(clean) == files;
}

bool Trash::isInside(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString home = QDir::cleanPath(homeTrash());
    if (!home.isEmpty() && (clean == home || clean.startsWith(home + u'/')))
        return true;
    const QString uid = QString::number(::getuid());
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String(".Trash-") + uid)
            return true;
        if (parts.at(i) == QLatin1String(".Trash") && i + 1 < parts.size() && parts.at(i + 1) == uid)
            return true;
    }
    return false;
}
