#include "platform/DesktopEntryIndex.h"

#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What tells that a folder or an entry changed: its modification time and size, or
// "absent".
struct EntryStamp {
    qint64 modified = -1;
    qint64 size = -1;
    friend bool operator==(const EntryStamp &, const EntryStamp &) = default;
};

EntryStamp stampOfEncoded(const QByteArray &path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return {};
    return {qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, qint64(status.st_size)};
}

EntryStamp stampOf(const QString &path)
{
    return stampOfEncoded(PathText::encode(path));
}

struct Parsed {
    EntryStamp stamp;
    std::optional<DesktopEntry> entry;
};

// The kernel's word that something in the watched folders changed, so that a look does not
// stat every entry: one read that finds nothing stands for all the entries of those folders.
class FolderWatch {
public:
    FolderWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // False when the folder cannot be watched (absent, or the kernel's limit reached).
    bool add(const QByteArray &folder)
    {
        constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE
            | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
        return m_fd >= 0 && ::inotify_add_watch(m_fd, folder.constData(), kChanges | IN_ONLYDIR) >= 0;
    }
    // Whether any change came since the watches were set; once one came, always. Without a
    // watch nothing is covered, so every entry is stat'd instead.
    bool changed()
    {
        if (m_fd < 0)
            return false;
        if (m_changed)
            return true;
        alignas(struct inotify_event) char buffer[4096];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        m_changed = got > 0 || (got < 0 && errno != EAGAIN && errno != EINTR);
        return m_changed;
    }

private:
    int m_fd = -1;
    bool m_changed = false;
};

struct Reading {
    std::shared_ptr<const DesktopEntryIndex::Entries> entries;
    QHash<QString, EntryStamp> stamps; // the folders and entries it was read from
    QList<std::pair<QByteArray, EntryStamp>> checks; // what the watch does not cover, by encoded path
    std::shared_ptr<FolderWatch> watch;              // covers the entries of the watched folders
};

struct IndexCache {
    QMutex mutex;
    QHash<QString, Reading> readings; // by the list of applications folders
    QHash<QString, Parsed> parsed;    // by entry file, for every list
};

IndexCache &indexCache()
{
    // Never destroyed: a reading on a worker may still keep its entries as the program ends.
    static auto *cache = new IndexCache;
    return *cache;
}

bool isCurrent(const Reading &reading)
{
    if (reading.watch && reading.watch->changed())
        return false;
    return std::all_of(reading.checks.cbegin(), reading.checks.cend(),
                       [](const auto &check) { return stampOfEncoded(check.first) == check.second; });
}

}

namespace DesktopEntryIndex {

QStringList applicationFolders(const QStringList &dataFolders)
{
    QStringList folders;
    for (const QString &folder : dataFolders)
        folders << QDir::cleanPath(folder + QStringLiteral("/applications"));
    return folders;
}

std::shared_ptr<const Entries> read(const QStringList &dataFolders)
{
    const QStringList roots = applicationFolders(dataFolders);
    const QString key = roots.join(u'\n');
    IndexCache &cache = indexCache();
    QMutexLocker lock(&cache.mutex);
    if (const auto found = cache.readings.constFind(key); found != cache.readings.constEnd() && isCurrent(*found))
        return found->entries;

    struct Candidate {
        qsizetype folder;
        QString path;
        QString relative;
        QString id;
    };
    Reading reading;
    reading.watch = std::make_shared<FolderWatch>();
    QSet<QString> folders; // every folder walked: each is always looked at (one may be absent, then made)
    QSet<QString> watched; // those whose entries the watch covers
    QSet<QString> linked;  // entries that are links: what they point to may change elsewhere
    // A folder is watched before its entries are looked at, so a change after their stamps
    // are taken is never missed.
    const auto walked = [&](const QString &folder) {
        reading.stamps.insert(folder, stampOf(folder));
        folders.insert(folder);
        if (reading.watch->add(PathText::encode(folder)))
            watched.insert(folder);
    };
    QList<Candidate> candidates;
    QSet<QString> seen;
    for (qsizetype folder = 0; folder < roots.size(); ++folder) {
        const QString &root = roots.at(folder);
        walked(root);
        QStringList files;
        QDirIterator it(root, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isDir()) {
                walked(path);
            } else if (path.endsWith(QLatin1String(".desktop"))) {
                files << path;
                if (it.fileInfo().isSymLink())
                    linked.insert(path);
            }
        }
        // By ID within a folder, so the result does not hang on the file system's order.
        files.sort();
        for (const QString &path : std::as_const(files)) {
            const QString relative = path.mid(root.size() + 1);
            const QString id = QString(relative).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            reading.stamps.insert(path, stampOf(path));
            candidates.append({folder, path, relative, id});
        }
    }

    // Only what is new or changed is parsed, on the pool.
    QList<Candidate> changed;
    for (const Candidate &candidate : std::as_const(candidates)) {
        const auto known = cache.parsed.constFind(candidate.path);
        if (known == cache.parsed.constEnd() || known->stamp != reading.stamps.value(candidate.path))
            changed.append(candidate);
    }
    const std::function<std::optional<DesktopEntry>(const Candidate &)> load = [](const Candidate &candidate) {
        return DesktopEntry::load(candidate.path, candidate.id);
    };
    const QList<std::optional<DesktopEntry>> loaded = QtConcurrent::blockingMapped<QList<std::optional<DesktopEntry>>>(
        WorkerPools::pool(WorkerPools::Pool::DesktopEntries), changed, load);
    for (qsizetype i = 0; i < changed.size(); ++i)
        cache.parsed.insert(changed.at(i).path, {reading.stamps.value(changed.at(i).path), loaded.at(i)});

    auto entries = std::make_shared<Entries>();
    entries->reserve(candidates.size());
    QSet<QString> listed;
    for (const Candidate &candidate : std::as_const(candidates)) {
        listed.insert(candidate.path);
        if (const std::optional<DesktopEntry> &entry = cache.parsed.value(candidate.path).entry)
            entries->append({*entry, candidate.folder, candidate.relative});
    }
    // Entries gone from these folders are forgotten.
    for (auto it = cache.parsed.begin(); it != cache.parsed.end();) {
        const bool under = std::any_of(roots.cbegin(), roots.cend(),
                                       [&](const QString &root) { return it.key().startsWith(root + u'/'); });
        it = under && !listed.contains(it.key()) ? cache.parsed.erase(it) : std::next(it);
    }
    reading.entries = entries;
    // An entry is looked at only when its folder is not watched or it is a link.
    for (auto it = reading.stamps.cbegin(); it != reading.stamps.cend(); ++it) {
        const QString &path = it.key();
        const bool covered = !folders.contains(path) && !linked.contains(path)
            && watched.contains(path.left(path.lastIndexOf(u'/')));
        if (!covered)
            reading.checks.append({PathText::encode(path), it.value()});
    }
    // Each test home brings folders of its own; a program has one or two lists.
    if (cache.readings.size() >= 8 && !cache.readings.contains(key))
        cache.readings.clear();
    cache.readings.insert(key, reading);
    return entries;
}

}
