#include "browser/model/FolderStatistics.h"

#include "browser/model/FolderStatisticsDetail.h"
#include "platform/PathText.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fts.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Entries between two looks at the stop test of a walk.
constexpr quint64 kCancelCheckEvery = 2000;
// Threads that walk the subtrees of one tree.
constexpr int kWalkThreads = 4;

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

size_t FolderStatsTable::shardOf(const QString &path)
{
    // Its own seed: the shards' hashes use the process's, so a shard's entries still
    // spread over all of its buckets.
    return qHash(path, size_t(0x9e3779b9)) % kShards;
}

const FolderStats *FolderStatsTable::find(const QString &path) const
{
    const QHash<QString, FolderStats> &shard = m_shards[shardOf(path)];
    const auto it = shard.constFind(path);
    return it == shard.cend() ? nullptr : &it.value();
}

FolderStats &FolderStatsTable::operator[](const QString &path)
{
    return m_shards[shardOf(path)][path];
}

bool FolderStatsTable::isEmpty() const
{
    return std::all_of(m_shards.cbegin(), m_shards.cend(), [](const auto &shard) { return shard.isEmpty(); });
}

qsizetype FolderStatsTable::size() const
{
    qsizetype size = 0;
    for (const QHash<QString, FolderStats> &shard : m_shards)
        size += shard.size();
    return size;
}

std::optional<QString> FolderQueue::takeFirst()
{
    std::lock_guard guard(lock);
    if (waiting.isEmpty())
        return std::nullopt;
    return waiting.takeFirst();
}

std::optional<QString> FolderQueue::takeFirstOn(const QString &lane)
{
    // The mount is looked up outside the lock, which the window's thread takes to reorder.
    for (;;) {
        QString first;
        {
            std::lock_guard guard(lock);
            if (waiting.isEmpty())
                return std::nullopt;
            first = waiting.constFirst();
        }
        if (WorkerPools::laneOf(first) != lane)
            return std::nullopt;
        std::lock_guard guard(lock);
        if (!waiting.isEmpty() && waiting.constFirst() == first)
            return waiting.takeFirst();
    }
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

std::optional<FolderSummary> FolderStatsCalculator::summary(const QString &folder)
{
    return FolderStatsDetail::summary(folder, [](int directory, const char *name, struct statx *status) {
        return statx(directory, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BTIME | STATX_CTIME,
                     status);
    });
}

std::optional<FolderSummary> FolderStatsDetail::summary(const QString &folder, EntryStat stat)
{
    const int directory = ::open(PathText::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    for (;;) {
        // readdir leaves errno alone at the end: only what it sets itself may count.
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (name[0] == '.') {
            if (strcmp(name, ".git") == 0)
                hasGit = true;
            continue; // hidden, "." and ".." alike
        }
        struct statx status;
        const bool known = stat(directory, name, &status) == 0;
        if (!known && errno == ENOENT)
            continue; // gone since the folder was read
        bool isFolder = entry->d_type == DT_DIR;
        if (known) {
            isFolder = S_ISDIR(status.stx_mode);
            const statx_timestamp &added = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
            if (status.stx_mask & (STATX_BTIME | STATX_CTIME)) {
                const qint64 ms = qint64(added.tv_sec) * 1000 + added.tv_nsec / 1000000;
                latest = latest ? std::max(*latest, ms) : ms;
            }
        }
        const QString text = PathText::decode(name, qsizetype(strlen(name)));
        entries.append({text, FileCategories::classify(text, QString(), isFolder)});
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

namespace {

// The walk of one tree, shared by the threads that walk its subtrees. Each thread runs its
// own fts on a subtree; a folder met near the top of a subtree is handed to an idle thread
// instead of being entered, so large trees spread over the threads.
class TreeWalk {
public:
    TreeWalk(dev_t device, int threads, const std::function<bool()> &isCancelled)
        : m_device(device), m_threads(threads), m_isCancelled(isCancelled)
    {
    }

    // Runs on the calling thread and at most `threads - 1` helpers, each started when a
    // folder is handed out with no thread idle to take it: a folder with no subfolders, as
    // most are, starts none. False when cancelled.
    bool run(QByteArray root)
    {
        walk(root, true); // the calling thread takes the top itself and hands folders out
        work(true);
        std::vector<std::thread> helpers;
        {
            std::lock_guard guard(m_lock);
            m_ending = true;
            helpers = std::move(m_helpers);
        }
        for (std::thread &helper : helpers)
            helper.join();
        return !m_stop.load();
    }

    FolderStatsCalculator::Sizes sizes() const { return {m_total.load(), m_onThisComputer.load()}; }

private:
    void work(bool asksStopTest)
    {
        for (;;) {
            QByteArray next;
            {
                std::unique_lock guard(m_lock);
                ++m_idle;
                m_changed.notify_all();
                for (;;) {
                    if (m_stop.load())
                        return;
                    if (!m_waiting.empty())
                        break;
                    if (m_idle == m_started) // nothing waiting and nobody walking: done
                        return;
                    if (asksStopTest) {
                        guard.unlock();
                        askStopTest();
                        guard.lock();
                        if (m_stop.load() || !m_waiting.empty() || m_idle == m_threads)
                            continue;
                    }
                    m_changed.wait_for(guard, std::chrono::milliseconds(asksStopTest ? 5 : 50));
                }
                next = std::move(m_waiting.back());
                m_waiting.pop_back();
                --m_idle;
            }
            walk(next, asksStopTest);
        }
    }

    void askStopTest()
    {
        if (!m_isCancelled)
            return;
        const quint64 entries = m_entries.load();
        while (m_asked + kCancelCheckEvery <= entries) {
            m_asked += kCancelCheckEvery;
            if (m_isCancelled()) {
                m_stop = true;
                m_changed.notify_all();
                return;
            }
        }
    }

    void walk(QByteArray &path, bool asksStopTest)
    {
        char *roots[] = {path.data(), nullptr};
        FTS *tree = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV, nullptr);
        if (!tree)
            return;
        qint64 total = 0;
        qint64 onThisComputer = 0;
        while (FTSENT *entry = ::fts_read(tree)) {
            ++m_entries;
            if (asksStopTest)
                askStopTest();
            if (m_stop.load())
                break;
            if (entry->fts_info == FTS_F) {
                const struct stat *status = entry->fts_statp;
                if (status->st_nlink > 1) {
                    std::lock_guard guard(m_seenLock);
                    if (!m_seen.insert({status->st_dev, status->st_ino}).second)
                        continue; // another link to a file already counted
                }
                // The size shown is the contents' length, as this desktop's file managers
                // show it; what the files take on the disk is kept apart for disk use.
                onThisComputer += qint64(status->st_blocks) * 512;
                total += std::max<qint64>(0, qint64(status->st_size));
            } else if (entry->fts_info == FTS_D && entry->fts_level > FTS_ROOTLEVEL) {
                if (isMirrorPath(entry->fts_path, entry->fts_pathlen)
                    || entry->fts_statp->st_dev != m_device) {
                    ::fts_set(tree, entry, FTS_SKIP);
                } else if (entry->fts_level == 1 && handOff(entry)) {
                    ::fts_set(tree, entry, FTS_SKIP);
                }
            }
        }
        ::fts_close(tree);
        m_total += total;
        m_onThisComputer += onThisComputer;
    }

    // Gives a folder to an idle thread, or to a helper started for it; false when every
    // thread is busy enough.
    bool handOff(const FTSENT *entry)
    {
        std::lock_guard guard(m_lock);
        if (m_threads == 1)
            return false;
        if (int(m_waiting.size()) >= m_idle && m_started < m_threads && !m_ending) {
            ++m_started; // it counts as busy until it first waits
            m_helpers.emplace_back([this] { work(false); });
        } else if (int(m_waiting.size()) >= m_idle + 1) {
            return false;
        }
        m_waiting.emplace_back(entry->fts_path, int(entry->fts_pathlen));
        m_changed.notify_one();
        return true;
    }

    const dev_t m_device;
    const int m_threads;
    const std::function<bool()> &m_isCancelled;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_waiting;
    int m_idle = 0;
    int m_started = 1; // the calling thread and the helpers started
    std::vector<std::thread> m_helpers;
    bool m_ending = false; // no helper is started once the walk is over

    std::mutex m_seenLock;
    std::unordered_set<FileIdentity, IdentityHash> m_seen;

    std::atomic<quint64> m_entries = 0;
    quint64 m_asked = 0; // by the thread that asks the stop test only
    std::atomic_bool m_stop = false;
    std::atomic<qint64> m_total = 0;
    std::atomic<qint64> m_onThisComputer = 0;
};

}

std::optional<FolderStatsCalculator::Sizes> FolderStatsCalculator::sizes(const QString &path,
                                                                         const std::function<bool()> &isCancelled)
{
    const QByteArray root = PathText::encode(path);
    struct stat status;
    // A root that cannot be examined or read: an unknown size, not 0 bytes.
    if (::lstat(root.constData(), &status) != 0)
        return std::nullopt;
    if (S_ISDIR(status.st_mode)) {
        const int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return std::nullopt;
        ::close(folder);
    }
    const int threads = S_ISDIR(status.st_mode) ? int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kWalkThreads))) : 1;
    TreeWalk walk(status.st_dev, threads, isCancelled);
    if (!walk.run(root))
        return std::nullopt;
    return walk.sizes();
}

std::optional<qint64> FolderStatsCalculator::totalSize(const QString &path, const std::function<bool()> &isCancelled)
{
    if (isSystemMirrorPath(path))
        return 0;
    const std::optional<Sizes> measured = sizes(path, isCancelled);
    if (!measured)
        return std::nullopt;
    return measured->onThisComputer;
}
