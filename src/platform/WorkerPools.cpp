#include "platform/WorkerPools.h"

#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace {

Q_LOGGING_CATEGORY(lcPools, "quendo.pools")

using SteadyClock = std::chrono::steady_clock;
using WorkerPools::Pool;

// Long enough for cancelled work to reach its next check, short enough that a stuck call
// never holds the program's end for long.
constexpr int kDrainAtExitMs = 3000;
// Work running this long no longer counts against its pool's size: a listing or a check
// answers in far less, so it is stuck on a mount or is a long walk that should not hold
// back short work.
constexpr auto kLongRunning = std::chrono::milliseconds(1000);
// How often the long-running work is looked for while any runs.
constexpr auto kLongRunningLook = std::chrono::milliseconds(250);
// The mount table is read again after this long: mounts change rarely, work comes in bursts.
constexpr auto kMountTableAge = std::chrono::seconds(2);
// Threads of a pool whose size follows the machine, however few its cores.
const int kCores = std::clamp(QThread::idealThreadCount(), 2, 8);

// One pool: at most `threads` at once, idle threads end after `idleMs`; work of one mount
// runs at most `perMount` at once (0: the pool's size). A pool of one thread runs its work
// in the order it was handed over, and never grows past it.
struct Row {
    Pool pool;
    const char *name;
    int threads;
    int idleMs;
    int perMount;
};

// Every pool of the program. Why each is apart, and why its size:
const std::array kRows = {
    // ---- Platform
    // Waits on checks that run in Probes: apart, so a waiter never holds a thread a check
    // needs; the sidebar, the drives, a workspace and sizes wait at once.
    Row{Pool::Checks, "checks", 4, 30000, 0},
    // One check per mount at once (PathProbe's lanes); a dead mount holds one.
    Row{Pool::Probes, "probes", 8, 30000, 0},
    // One thread that never ends: the settings file's writes land in the order made.
    Row{Pool::SettingsWriter, "settings-writer", 1, -1, 0},
    // Small files gain from overlapping system calls; more would wait on the same disk.
    Row{Pool::CopyHelpers, "copy-helpers", 3, 30000, 0},
    // Many small files read side by side while the package database is read.
    Row{Pool::DesktopEntries, "desktop-entries", kCores, 10000, 0},
    // One thread: making a sound ready reads and writes files, never behind other disk work.
    Row{Pool::Sounds, "sounds", 1, 10000, 0},
    // One thread each: a list or file of the desktop's is read and written in the order asked,
    // so two quick changes land as made.
    Row{Pool::RecentlyUsedNotes, "recently-used-notes", 1, 30000, 0},
    Row{Pool::MimeAppsWriter, "mimeapps-writer", 1, 30000, 0},
    Row{Pool::DefaultFileManager, "default-file-manager", 1, 30000, 0},
    // One read once at the start; its thread ends soon after.
    Row{Pool::Fonts, "fonts", 1, 2000, 0},
    // One connection each, once at the start; its thread ends soon after.
    Row{Pool::Buses, "buses", 1, 2000, 0},
    // One thread: links open in the order they were asked for.
    Row{Pool::Links, "links", 1, 30000, 0},
    // ---- Panes
    // Reads of the folders panes show; two per mount keeps a second pane or an in-place
    // folder listing beside a long one.
    Row{Pool::PaneDisk, "pane-disk", 6, 30000, 2},
    // Memory only: as wide as the machine.
    Row{Pool::PaneArranging, "pane-arranging", kCores, 30000, 0},
    // One thread: lists waiting to be freed never add up on the others.
    Row{Pool::PaneRelease, "pane-release", 1, 30000, 0},
    // One per measuring pane; each waits on StatsWork for its whole run.
    Row{Pool::StatsRuns, "stats-runs", 8, 10000, 0},
    // The walks themselves; apart from StatsRuns, so the two never starve each other.
    Row{Pool::StatsWork, "stats-work", 6, 10000, 3},
    Row{Pool::ItemActions, "item-actions", 2, 30000, 0},
    // A transfer runs for as long as its bytes take; several may run side by side on one
    // disk, and one stuck on a dead one holds only that drive's share.
    Row{Pool::Transfers, "transfers", 8, 30000, 4},
    Row{Pool::Archives, "archives", 2, 30000, 0},
    // sync() waits on every disk; finding the holders reads /proc.
    Row{Pool::Drives, "drives", 2, 30000, 0},
    // One thread: the start's clearing runs once, in order.
    Row{Pool::PartialsAtStart, "partials-at-start", 1, 30000, 0},
    // git waits on the disk and on its child process: panes looking up and counting at once.
    Row{Pool::Git, "git", 2, 30000, 1},
    Row{Pool::PathField, "path-field", 2, 30000, 1},
    // One thread: the catalogue is looked up once at a time.
    Row{Pool::OpenIn, "open-in", 1, 30000, 0},
    Row{Pool::FileOpening, "file-opening", 2, 30000, 1},
    Row{Pool::Services, "services", 1, 30000, 0},
    Row{Pool::Insights, "insights", 2, 30000, 1},
    // One thread: a read and a write of the bookmarks file never cross.
    Row{Pool::DesktopBookmarks, "desktop-bookmarks", 1, 30000, 0},
    // ---- Search
    // A pane's find, the switcher's two searches and its cells' lookups at once.
    Row{Pool::Search, "search", 4, 30000, 2},
    Row{Pool::ContentReads, "content-reads", kCores, 10000, 0},
    // One thread: notes of opened files land in order.
    Row{Pool::RecentFiles, "recent-files", 1, 30000, 0},
    // ---- Preview
    // Peek reads one item at a time and draws a few PDF pages ahead: two threads keep the
    // next page coming while a slow disk answers.
    Row{Pool::Peek, "peek", 2, 30000, 0},
    Row{Pool::MediaFacts, "media-facts", 1, 30000, 0},
    // As many as the loader runs at once (one per core); a drive's pictures take at most two.
    Row{Pool::Thumbnails, "thumbnails", kCores, 30000, 2},
    // ---- Pages
    // A page's load, its search and its pin keys at once, for a window or two.
    Row{Pool::WorkspaceReaders, "workspace-readers", 4, 30000, 2},
    Row{Pool::PickerListing, "picker-listing", kCores, 30000, 0},
    Row{Pool::PickerWork, "picker-work", 4, 30000, 2},
    // A drop and a check may run side by side.
    Row{Pool::Shelf, "shelf", 2, 30000, 0},
    Row{Pool::AccessChecks, "access-checks", 6, 30000, 0},
    Row{Pool::Integration, "integration", 2, 30000, 0},
    Row{Pool::Bookmarks, "bookmarks", 2, 30000, 0},
    Row{Pool::HomeWidgets, "home-widgets", 2, 30000, 0},
    Row{Pool::HomeShortcuts, "home-shortcuts", 2, 30000, 1},
    Row{Pool::HomeFinder, "home-finder", 2, 30000, 0},
    // One thread each: a folder of pictures is swept, read or decoded once at a time.
    Row{Pool::StickerSweep, "sticker-sweep", 1, 30000, 0},
    Row{Pool::StickerPicker, "sticker-picker", 1, 30000, 0},
    Row{Pool::StickerDecode, "sticker-decode", 1, 30000, 0},
    Row{Pool::MarkdownFiles, "markdown-files", 2, 30000, 1},
    // One thread: the slices arrive in order.
    Row{Pool::MarkdownFeed, "markdown-feed", 1, 30000, 0},
    Row{Pool::MarkdownParse, "markdown-parse", 2, 30000, 0},
    Row{Pool::MarkdownPictures, "markdown-pictures", 2, 30000, 1},
    // One thread: recovery files are written in the order asked.
    Row{Pool::MarkdownDrafts, "markdown-drafts", 1, 30000, 0},
    Row{Pool::ArchivePage, "archive-page", 2, 30000, 0},
    // ---- Tools
    Row{Pool::PackagesScan, "packages-scan", 2, 30000, 0},
    Row{Pool::PackagesRelease, "packages-release", 1, 30000, 0},
    Row{Pool::PackagesParts, "packages-parts", 1, 30000, 0},
    // package.json files are many and small: a slice of folders is read at once.
    Row{Pool::NpmReads, "npm-reads", 4, 10000, 0},
    // Package folders are many and mostly small: several are walked side by side.
    Row{Pool::PackageMeasure, "package-measure", 4, 10000, 0},
    // One thread each: a scan, a look at the servers, a read of the usage at a time.
    Row{Pool::AgentsScan, "agents-scan", 1, 30000, 0},
    Row{Pool::AgentsServers, "agents-servers", 1, 30000, 0},
    Row{Pool::AgentsStops, "agents-stops", 2, 30000, 0},
    Row{Pool::AgentsUsage, "agents-usage", 1, 30000, 0},
    // One thread: a save, a copy, an add and their Undo land in the order they were asked.
    Row{Pool::AgentWrites, "agent-writes", 1, 30000, 0},
    // A file opened and the sheet's plans at once; a drive that does not answer holds one.
    Row{Pool::AgentReads, "agent-reads", 2, 30000, 1},
    Row{Pool::ProjectFinder, "project-finder", 8, 30000, 0},
    Row{Pool::UsageReads, "usage-reads", kCores, 10000, 0},
    // The finders of one search run at once, beside the storage measures and the Trash.
    Row{Pool::CleanScan, "clean-scan", 12, 30000, 0},
    Row{Pool::DuplicateHashes, "duplicate-hashes", 4, 10000, 0},
    Row{Pool::EmailPortal, "email-portal", 1, 30000, 0},
    Row{Pool::Apps, "apps", 4, 30000, 0},
    Row{Pool::Phone, "phone", 4, 30000, 0},
};

const Row &rowOf(Pool which)
{
    const auto found = std::find_if(kRows.begin(), kRows.end(), [which](const Row &row) { return row.pool == which; });
    Q_ASSERT(found != kRows.end());
    return *found;
}

// ---- The pools made here, for draining ----

std::mutex &madeLock()
{
    static std::mutex lock;
    return lock;
}

QList<QThreadPool *> &made()
{
    // Never destroyed: the pools live as long as the process and stay reachable.
    static auto *pools = new QList<QThreadPool *>;
    return *pools;
}

void drainAtExit()
{
    if (!WorkerPools::drainAll(kDrainAtExitMs))
        qCWarning(lcPools) << "work still running as the program ends";
}

QThreadPool *makePool(int maxThreads, int expiryMs, const char *name)
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(expiryMs);
    if (name)
        pool->setObjectName(QString::fromLatin1(name));
    std::lock_guard guard(madeLock());
    if (made().isEmpty())
        qAddPostRoutine(drainAtExit);
    made().append(pool);
    return pool;
}

// ---- Work handed over through start() ----

// Work not finished yet, in every pool, for drainAll.
struct Outstanding {
    std::mutex mutex;
    std::condition_variable none;
    qint64 count = 0;
};

Outstanding &outstanding()
{
    static auto *all = new Outstanding;
    return *all;
}

struct Running {
    QString lane;
    SteadyClock::time_point since;
    bool counted = false; // running long: no longer counted against the pool's size
};

struct Lane {
    int running = 0;
    std::deque<std::function<void()>> waiting;
};

struct PoolState {
    const Row *row = nullptr;
    QThreadPool *threads = nullptr;
    std::mutex mutex;
    QHash<QString, Lane> lanes;
    std::list<Running> running;
    int grown = 0; // threads added for work running long
    std::mutex resizing; // keeps the pool's size changes in the order of the counts
};

PoolState &stateOf(Pool which)
{
    static std::array<PoolState *, kRows.size()> states = [] {
        std::array<PoolState *, kRows.size()> made{};
        for (size_t i = 0; i < kRows.size(); ++i) {
            auto *state = new PoolState; // never destroyed, as the pools
            state->row = &kRows[i];
            state->threads = makePool(kRows[i].threads, kRows[i].idleMs, kRows[i].name);
            made[i] = state;
        }
        return made;
    }();
    const auto index = size_t(&rowOf(which) - kRows.data());
    return *states[index];
}

int laneLimit(const PoolState &state, const QString &lane)
{
    const Row &row = *state.row;
    if (lane.isEmpty() || row.perMount <= 0)
        return row.threads;
    return std::min(row.perMount, row.threads);
}

bool canGrow(const PoolState &state)
{
    return state.row->threads > 1;
}

// Gives the pool its size for the work running long now. Never under the state's lock: a
// new size may start threads.
void resize(PoolState &state)
{
    std::lock_guard order(state.resizing);
    int size = 0;
    {
        std::lock_guard guard(state.mutex);
        size = state.row->threads + state.grown;
    }
    state.threads->setMaxThreadCount(size);
}

// Looks for work running long in every pool while any runs, and lets each pool start a
// thread in place of each.
class LongRunningWatch {
public:
    static LongRunningWatch &shared()
    {
        static auto *watch = new LongRunningWatch; // its thread runs until the process ends
        return *watch;
    }

    void wake()
    {
        {
            std::lock_guard guard(m_mutex);
            m_awake = true;
        }
        m_changed.notify_one();
    }

private:
    LongRunningWatch()
    {
        std::thread([this] { watch(); }).detach();
    }

    void watch()
    {
        for (;;) {
            {
                std::unique_lock guard(m_mutex);
                m_changed.wait(guard, [this] { return m_awake; });
            }
            std::this_thread::sleep_for(kLongRunningLook);
            bool anyRunning = false;
            for (const Row &row : kRows) {
                PoolState &state = stateOf(row.pool);
                bool grew = false;
                {
                    std::lock_guard guard(state.mutex);
                    const auto now = SteadyClock::now();
                    for (Running &each : state.running) {
                        anyRunning = true;
                        if (!each.counted && canGrow(state) && now - each.since >= kLongRunning) {
                            each.counted = true;
                            ++state.grown;
                            grew = true;
                        }
                    }
                }
                if (grew)
                    resize(state);
            }
            if (!anyRunning) {
                std::lock_guard guard(m_mutex);
                m_awake = false; // a start() wakes it again
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_awake = false;
};

void finishedOne()
{
    Outstanding &all = outstanding();
    std::lock_guard guard(all.mutex);
    if (--all.count == 0)
        all.none.notify_all();
}

void launch(PoolState &state, const QString &lane, std::function<void()> work);

// Runs one piece of work of `lane`, then hands the lane's next one over (to the back of the
// pool's queue, so lanes take turns).
void runOne(PoolState &state, const QString &lane, const std::function<void()> &work)
{
    std::list<Running>::iterator mine;
    {
        std::lock_guard guard(state.mutex);
        mine = state.running.insert(state.running.end(), Running{lane, SteadyClock::now(), false});
    }
    LongRunningWatch::shared().wake();
    work();
    std::function<void()> next;
    bool shrink = false;
    {
        std::lock_guard guard(state.mutex);
        if (mine->counted) {
            --state.grown;
            shrink = true;
        }
        state.running.erase(mine);
        const auto found = state.lanes.find(lane);
        Q_ASSERT(found != state.lanes.end());
        if (!found->waiting.empty()) {
            next = std::move(found->waiting.front());
            found->waiting.pop_front();
        } else if (--found->running == 0) {
            state.lanes.erase(found);
        }
    }
    if (shrink)
        resize(state);
    if (next)
        launch(state, lane, std::move(next));
    finishedOne();
}

void launch(PoolState &state, const QString &lane, std::function<void()> work)
{
    // QThreadPool::start queues when the pool is full; the pool's threads never expire while
    // they have work, so no start waits for a thread to end (see the table's idle times).
    state.threads->start([&state, lane, work = std::move(work)] { runOne(state, lane, work); });
}

void handOver(Pool which, const QString &lane, std::function<void()> work)
{
    if (!work)
        return;
    {
        Outstanding &all = outstanding();
        std::lock_guard guard(all.mutex);
        ++all.count;
    }
    PoolState &state = stateOf(which);
    {
        std::lock_guard guard(state.mutex);
        Lane &mine = state.lanes[lane];
        if (mine.running >= laneLimit(state, lane)) {
            mine.waiting.push_back(std::move(work));
            return;
        }
        ++mine.running;
    }
    launch(state, lane, std::move(work));
}

// ---- The mount table ----

struct MountTable {
    std::mutex mutex;
    QString source = QStringLiteral("/proc/self/mountinfo");
    QStringList points; // cleaned, longest first
    QHash<QString, QString> types; // mount point → file system type (the last mount on a point)
    std::optional<SteadyClock::time_point> readAt;
};

MountTable &mountTable()
{
    static auto *table = new MountTable;
    return *table;
}

// The mount points, longest first; read again when old. Under the table's lock.
const QStringList &currentPoints(MountTable &table)
{
    const auto now = SteadyClock::now();
    if (table.readAt && now - *table.readAt < kMountTableAge)
        return table.points;
    table.readAt = now;
    QFile file(table.source);
    // procfs answers from memory: reading it never waits on a mount. A fixture table is a
    // test's own small file.
    if (!file.open(QIODevice::ReadOnly))
        return table.points;
    QStringList fresh;
    QHash<QString, QString> types;
    for (const MountEntry &entry : Volumes::parseMountInfo(file.readAll())) {
        fresh.append(QDir::cleanPath(entry.mountPoint));
        types.insert(fresh.constLast(), entry.fsType);
    }
    fresh.removeDuplicates();
    std::stable_sort(fresh.begin(), fresh.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    table.points = fresh;
    table.types = std::move(types);
    return table.points;
}

bool holds(const QString &mount, const QString &path)
{
    if (mount == QLatin1String("/"))
        return path.startsWith(u'/');
    return path.startsWith(mount) && (path.size() == mount.size() || path.at(mount.size()) == u'/');
}

}

QThreadPool *WorkerPools::pool(Pool which)
{
    return stateOf(which).threads;
}

void WorkerPools::start(Pool which, std::function<void()> work)
{
    handOver(which, QString(), std::move(work));
}

void WorkerPools::start(Pool which, const QString &path, std::function<void()> work)
{
    handOver(which, laneOf(path), std::move(work));
}

QString WorkerPools::laneOf(const QString &path)
{
    const QString mount = mountOf(path);
    return mount.isEmpty() ? QStringLiteral("/") : mount; // a relative or empty path: no mount of its own
}

QString WorkerPools::mountOf(const QString &given)
{
    const QString path = QDir::cleanPath(given);
    MountTable &table = mountTable();
    std::lock_guard guard(table.mutex);
    for (const QString &mount : currentPoints(table)) {
        if (holds(mount, path))
            return mount;
    }
    return path.startsWith(u'/') ? QStringLiteral("/") : QString();
}

QStringList WorkerPools::mountPoints()
{
    MountTable &table = mountTable();
    std::lock_guard guard(table.mutex);
    return currentPoints(table);
}

bool WorkerPools::isStalled(const QString &mountPoint)
{
    const QString lane = QDir::cleanPath(mountPoint);
    const auto now = SteadyClock::now();
    for (const Row &row : kRows) {
        PoolState &state = stateOf(row.pool);
        std::lock_guard guard(state.mutex);
        for (const Running &each : state.running) {
            if (each.lane == lane && now - each.since >= kLongRunning)
                return true;
        }
    }
    return false;
}

bool WorkerPools::mayStopAnswering(const QString &path)
{
    // The kernel's own file systems on local disks or in memory: a look-up there answers
    // (or fails) without waiting on a peer.
    // (A plain table: never destroyed, for work that still asks as the program ends.)
    static constexpr std::array kLocal = {
        "ext2",    "ext3", "ext4",     "xfs",      "btrfs", "f2fs",  "bcachefs", "jfs",
        "vfat",    "exfat", "ntfs3",   "hfsplus",  "iso9660", "udf", "squashfs", "erofs",
        "overlay", "tmpfs", "ramfs",   "devtmpfs", "zfs",   "nilfs2", "reiserfs",
    };
    const QString mount = mountOf(path);
    QString type;
    {
        MountTable &table = mountTable();
        std::lock_guard guard(table.mutex);
        currentPoints(table);
        type = table.types.value(mount);
    }
    const bool local = std::any_of(kLocal.cbegin(), kLocal.cend(), [&type](const char *name) { return type == QLatin1String(name); });
    return !local || isStalled(mount);
}

void WorkerPools::useMountTable(const QString &mountInfoPath)
{
    MountTable &table = mountTable();
    std::lock_guard guard(table.mutex);
    table.source = mountInfoPath.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountInfoPath;
    table.readAt.reset();
}

QThreadPool *WorkerPools::checks()
{
    return pool(Pool::Checks);
}

bool WorkerPools::drainAll(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    {
        Outstanding &all = outstanding();
        std::unique_lock guard(all.mutex);
        if (!all.none.wait_for(guard, std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)),
                               [&all] { return all.count == 0; }))
            return false;
    }
    QList<QThreadPool *> pools;
    {
        std::lock_guard guard(madeLock());
        pools = made();
    }
    bool done = true;
    for (QThreadPool *each : pools)
        done = each->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0))) && done;
    return done;
}
