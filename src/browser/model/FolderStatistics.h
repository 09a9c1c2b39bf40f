#pragma once

#include "platform/FolderContents.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/WorkerPools.h"

// The top level of a folder: entries (hidden ones not counted), the newest date added
// among them, and the kinds they are.
struct FolderSummary {
    int itemCount = 0;
    std::optional<QDateTime> lastAdded;
    FolderContents contents;
    friend bool operator==(const FolderSummary &, const FolderSummary &) = default;
};

// What a pane knows of one folder. A new entry has every optional none and itemCount 0;
// a summary sets itemCount, lastAdded and contents; a size measurement sets size,
// onThisComputer and measuredModified (the folder's modification date when measured).
struct FolderStats {
    std::optional<qint64> size;
    std::optional<qint64> onThisComputer;
    int itemCount = 0;
    std::optional<QDateTime> lastAdded;
    std::optional<FolderContents> contents;
    std::optional<QDateTime> measuredModified;
    friend bool operator==(const FolderStats &, const FolderStats &) = default;
};

// What a pane knows of folders, by path. Workers are handed copies while the main thread
// keeps learning figures: kept in one table, the first figure learnt while a copy is out
// would copy every entry, and a growing table would rehash every entry, each in one turn
// of the main thread (tens of milliseconds at 100,000 folders). In shards, each change
// copies or rehashes one shard.
class FolderStatsTable {
public:
    bool isEmpty() const;
    qsizetype size() const;
    // Null when the folder was never measured.
    const FolderStats *find(const QString &path) const;
    // The entry of `path`, a new one when it had none.
    FolderStats &operator[](const QString &path);
    template <typename Visit>
    void forEach(Visit &&visit) const
    {
        for (const QHash<QString, FolderStats> &shard : m_shards)
            for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                visit(it.key(), it.value());
    }

private:
    static constexpr size_t kShards = 64;
    static size_t shardOf(const QString &path);
    std::array<QHash<QString, FolderStats>, kShards> m_shards;
};

// Folders waiting to be measured, shared by reference (std::shared_ptr) between the
// pane model and its measuring task. `waiting` is read and changed only under `lock`,
// which is held for one removal or reordering, never across a measurement.
class FolderQueue {
public:
    FolderQueue() = default;
    explicit FolderQueue(QStringList folders) : waiting(std::move(folders)) {}

    std::mutex lock;
    QStringList waiting; // folder paths, in the order they will be taken

    // Takes the first waiting folder, if any.
    std::optional<QString> takeFirst();
    // The same when that folder's work runs in `lane` (WorkerPools::laneOf).
    std::optional<QString> takeFirstOn(const QString &lane);
    // Moves `folder` to the front when it is waiting; true when it was.
    bool moveToFront(const QString &folder);
    QStringList snapshot();
};

// Stateless measuring functions; synchronous, safe on any thread, several at once.
namespace FolderStatsCalculator {

struct Sizes {
    qint64 total = 0;          // the length of the tree's files: the size shown
    qint64 onThisComputer = 0; // bytes the tree's files occupy on this computer's disks
    friend bool operator==(const Sizes &, const Sizes &) = default;
};

// Lists the folder's top level (hidden entries skipped); none when it cannot be listed.
std::optional<FolderSummary> summary(const QString &folder);

// Walks the tree with fts (physical, no chdir, one device): each regular file counted once
// per (device, inode) adds its length to `total` and blocks × 512 to `onThisComputer`. Directories below the start that are system
// mirror paths are skipped. `isCancelled` is asked every 2,000 entries.
// None when cancelled, and none when the walk cannot start (the root cannot be read):
// an unknown size, never a false 0 bytes.
std::optional<Sizes> sizes(const QString &path, const std::function<bool()> &isCancelled = {});

// onThisComputer of the walk; 0 for a system mirror path; none when cancelled or unreadable.
std::optional<qint64> totalSize(const QString &path, const std::function<bool()> &isCancelled = {});

}

// True for "/.nofollow", "/.resolve", "/.vol", "/System/Volumes" and paths below them.
bool isSystemMirrorPath(const QString &path);

// Runs `work` over the folders of `queue`, at most `width` at once, and hands each result
// to `handler` on the calling thread, one at a time, in finishing order; the next folder
// is taken from the queue only when a slot frees, so a folder moved to the front is the
// next one started. Returns when the queue is drained, or at once after a result when
// `isCancelled` says so (work still running finishes in the background and is dropped,
// so `work` must own what it uses: capture by value, never the caller's locals by
// reference). `paused`, when given, is called once no result has come for kMeasurePause
// since the last one handled, so a caller gathering results hands them on then.
// Blocking: call it from a background task.
constexpr std::chrono::milliseconds kMeasurePause{5};
// A slot takes the next folder of its own mount itself for this long before it hands the
// slot back: a round trip through the calling thread and the pool for each folder costs
// several times an empty folder's measuring on a busy machine, and a slot held for long
// would count as stuck on its mount.
constexpr std::chrono::milliseconds kMeasureTurn{20};
template <typename Result>
void measureQueuedFolders(int width, FolderQueue &queue, std::function<Result(const QString &)> work,
                          const std::function<void(const QString &, Result)> &handler,
                          const std::function<bool()> &isCancelled = {}, const std::function<void()> &paused = {})
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::pair<QString, Result>> finished;
        int ended = 0; // slots given back and not yet counted by the caller
        // Set once the caller returns: the queue and the stop test are the caller's, and no
        // slot touches them after.
        bool over = false;
        FolderQueue *queue = nullptr;
        std::function<bool()> isCancelled;
        std::function<Result(const QString &)> work;
    };
    auto shared = std::make_shared<Shared>();
    shared->queue = &queue;
    shared->isCancelled = isCancelled;
    shared->work = std::move(work);
    int slots = 0;
    auto startNext = [&]() {
        const std::optional<QString> folder = queue.takeFirst();
        if (!folder)
            return;
        ++slots;
        // In the folder's mount's share: a dead drive holds only that, never every pane's
        // walks. The slot goes on only with folders of that mount.
        QString lane = WorkerPools::laneOf(*folder);
        WorkerPools::start(WorkerPools::Pool::StatsWork, *folder, [shared, path = *folder, lane = std::move(lane)]() {
            const auto until = std::chrono::steady_clock::now() + kMeasureTurn;
            QString current = path;
            for (;;) {
                Result result = shared->work(current);
                std::optional<QString> next;
                {
                    std::lock_guard guard(shared->mutex);
                    shared->finished.emplace_back(std::move(current), std::move(result));
                    if (!shared->over && std::chrono::steady_clock::now() < until
                        && !(shared->isCancelled && shared->isCancelled()))
                        next = shared->queue->takeFirstOn(lane);
                    if (!next)
                        ++shared->ended;
                    shared->changed.notify_one();
                }
                if (!next)
                    return;
                current = std::move(*next);
            }
        });
    };
    const auto stop = [&] {
        std::lock_guard guard(shared->mutex);
        shared->over = true;
    };
    for (int i = 0; i < width; ++i)
        startNext();
    bool handledSincePause = false;
    while (slots > 0) {
        std::optional<std::pair<QString, Result>> next;
        int ended = 0;
        {
            std::unique_lock guard(shared->mutex);
            // A cancelled run never waits on: a folder on a dead drive may never answer.
            const auto ready = [&] { return !shared->finished.empty() || shared->ended > 0; };
            while (!shared->changed.wait_for(guard, handledSincePause && paused ? kMeasurePause : std::chrono::milliseconds(50),
                                             ready)) {
                if (isCancelled && isCancelled()) {
                    shared->over = true;
                    return;
                }
                if (std::exchange(handledSincePause, false) && paused) {
                    guard.unlock();
                    paused();
                    guard.lock();
                }
            }
            // A slot's last result comes with its giving back: every result is handled
            // before its slot is counted free.
            if (!shared->finished.empty()) {
                next = std::move(shared->finished.front());
                shared->finished.pop_front();
            } else {
                ended = std::exchange(shared->ended, 0);
            }
        }
        if (isCancelled && isCancelled()) {
            stop();
            return;
        }
        if (next) {
            handler(next->first, std::move(next->second));
            handledSincePause = true;
            continue;
        }
        for (; ended > 0; --ended) {
            --slots;
            startNext();
        }
    }
}
