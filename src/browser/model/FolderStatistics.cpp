#include "browser/model/FolderStatistics.h"

#include <QFile>
#include <QThreadPool>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fts.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

// Entries between two looks at the stop test of a walk.
constexpr quint64 kCancelCheckEvery = 2000;
// Folders measured at once across all panes; walks are I/O bound.
constexpr int kWorkThreads = 6;

const char *const kMirrorPaths[] = {"/.nofollow", "/.resolve", "/.vol", "/System/Volumes"};

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity &) const = default;
};

struct IdentityHash {
    size_t operator()(const FileIdentity &identity) const noexcept
    {
        return std::hash<quint64>()(quint64(identity.inode) * 1000003u ^ quint64(identity.device));
    }
};

bool isMirrorPath(const char *path, size_t length)
{
    for (const char *mirror : kMirrorPaths) {
        const size_t size = strlen(mirror);
        if (length >= size && memcmp(path, mirror, size) == 0 && (length == size || path[size] == '/'))
            return true;
    }
    return false;
}

}

std::optional<QString> FolderQueue::takeFirst()
{
    std::lock_guard guard(lock);
    if (waiting.isEmpty())
        return std::nullopt;
    return waiting.takeFirst();
}

bool FolderQueue::moveToFront(const QString &folder)
{
    std::lock_guard guard(lock);
    const qsizetype index = waiting.indexOf(folder);
    if (index < 0)
        return false;
    waiting.move(index, 0);
    return true;
}

QStringList FolderQueue::snapshot()
{
    std::lock_guard guard(lock);
    return waiting;
}

bool isSystemMirrorPath(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    return isMirrorPath(bytes.constData(), size_t(bytes.size()));
}

QThreadPool *FolderStatsDetail::workPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool();
        created->setMaxThreadCount(kWorkThreads);
        created->setExpiryTimeout(10000);
        return created;
    }();
    return pool;
}

std::optional<FolderSummary> FolderStatsCalculator::summary(const QString &folder)
{
    const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return std::nullopt;
    DIR *stream = ::fdopendir(directory);
    if (!stream) {
        ::close(directory);
        return std::nullopt;
    }
    FolderSummary summary;
    QList<std::pair<QString, FileCategory>> entries;
    bool hasGit = false;
    std::optional<qint64> latest;
    errno = 0;
    while (const dirent *entry = ::readdir(stream)) {
        const char *name = entry->d_name;
        if (name[0] == '.') {
            if (strcmp(name, ".git") == 0)
                hasGit = true;
            continue; // hidden, "." and ".." alike
        }
        struct statx status;
        const bool known = statx(directory, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                                 STATX_TYPE | STATX_BTIME | STATX_CTIME, &status)
            == 0;
        if (!known && errno == ENOENT)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (known) {
            isFolder = S_ISDIR(status.stx_mode);
            const statx_timestamp &added = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
            if (status.stx_mask & (STATX_BTIME | STATX_CTIME)) {
                const qint64 ms = qint64(added.tv_sec) * 1000 + added.tv_nsec / 1000000;
                latest = latest ? std::max(*latest, ms) : ms;
            }
        }
        const QString text = QFile::decodeName(name);
        entries.append({text, FileCategories::classify(text, QString(), isFolder)});
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(stream);
    if (failed)
        return std::nullopt;
    summary.itemCount = int(entries.size());
    if (latest)
        summary.lastAdded = QDateTime::fromMSecsSinceEpoch(*latest, Qt::UTC);
    summary.contents = FolderContents::tally(entries, hasGit);
    return summary;
}

std::optional<FolderStatsCalculator::Sizes> FolderStatsCalculator::sizes(const QString &path,
                                                                         const std::function<bool()> &isCancelled)
{
    QByteArray root = QFile::encodeName(path);
    char *roots[] = {root.data(), nullptr};
    FTS *walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV, nullptr);
    if (!walk)
        return std::nullopt;
    Sizes sizes;
    std::unordered_set<FileIdentity, IdentityHash> seen;
    quint64 counter = 0;
    bool started = false;
    while (FTSENT *entry = ::fts_read(walk)) {
        if (++counter % kCancelCheckEvery == 0 && isCancelled && isCancelled()) {
            ::fts_close(walk);
            return std::nullopt;
        }
        if (entry->fts_level == FTS_ROOTLEVEL) {
            // The walk could not start: an unknown size, not 0 bytes.
            if (entry->fts_info == FTS_NS || entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR) {
                ::fts_close(walk);
                return std::nullopt;
            }
            started = true;
        }
        switch (entry->fts_info) {
        case FTS_F: {
            const struct stat *status = entry->fts_statp;
            if (status->st_nlink > 1 && !seen.insert({status->st_dev, status->st_ino}).second)
                break; // another link to a file already counted
            const qint64 allocated = qint64(status->st_blocks) * 512;
            sizes.onThisMac += allocated;
            sizes.total += allocated; // no file here lives only elsewhere
            break;
        }
        case FTS_D:
            if (entry->fts_level > FTS_ROOTLEVEL && isMirrorPath(entry->fts_path, entry->fts_pathlen))
                ::fts_set(walk, entry, FTS_SKIP);
            break;
        default:
            break;
        }
    }
    const int error = errno;
    ::fts_close(walk);
    if (!started && error != 0)
        return std::nullopt;
    return sizes;
}

std::optional<qint64> FolderStatsCalculator::totalSize(const QString &path, const std::function<bool()> &isCancelled)
{
    if (isSystemMirrorPath(path))
        return 0;
    const std::optional<Sizes> measured = sizes(path, isCancelled);
    if (!measured)
        return std::nullopt;
    return measured->onThisMac;
}
