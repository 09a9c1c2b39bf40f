#include "browser/model/PaneStatistics.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Arrivals.h"
#include "platform/NameFit.h"
#include "platform/VolumeReadings.h"
#include "platform/VolumeSpace.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Summaries are quick reads of one folder's top level; size walks are long and disk-bound,
// so fewer run at once.
constexpr int kSummaryWidth = 4;
constexpr int kSizesWidth = 3;
// Results arriving within this long of the first unmerged one reach the items together.
constexpr double kFlushDelay = 0.1;
// Results wait at most this long for a worker reading a long listing to finish, after
// which the listing is copied and patched on a worker instead of changed in place.
constexpr double kWaitForReaders = 1.0;
// At most this many results go into the shown lists in one turn (each takes a few
// microseconds there, and a million-item folder holds tens of thousands of folders); the
// rest follow in the next turns.
constexpr qsizetype kPerTurn = 1000;

// Figures gathered on a run's worker and handed on together: an arrival for each folder
// would put tens of thousands of calls into the window's event loop for a long folder,
// each small and all together tens of milliseconds a turn. Handed on at kGathered
// figures, kGatherNs after the first of them, when the results pause, and at the end.
constexpr qsizetype kGathered = 256;
constexpr qint64 kGatherNs = 16'000'000;

template <typename Figure>
class Gatherer {
public:
    using Figures = QList<std::pair<QString, Figure>>;
    explicit Gatherer(std::function<void(Figures)> handOn)
        : m_handOn(std::move(handOn))
    {
    }
    void add(const QString &folder, Figure figure)
    {
        if (m_figures.isEmpty())
            m_since.start();
        m_figures.append({folder, std::move(figure)});
        if (m_figures.size() >= kGathered || m_since.nsecsElapsed() >= kGatherNs)
            handOn();
    }
    void handOn()
    {
        if (!m_figures.isEmpty())
            m_handOn(std::exchange(m_figures, {}));
    }

private:
    std::function<void(Figures)> m_handOn;
    Figures m_figures;
    QElapsedTimer m_since;
};

QStringList foldersToMeasure(const QList<std::pair<QString, std::optional<QDateTime>>> &folders,
                             const FolderStatsTable &known, bool onlyStale)
{
    QStringList measure;
    for (const auto &[path, modified] : folders) {
        if (!onlyStale || known.isEmpty()) {
            measure.append(path);
            continue;
        }
        const FolderStats *entry = known.find(path);
        if (!entry || !entry->size || !modified || entry->measuredModified != modified)
            measure.append(path);
    }
    return measure;
}

// The folders among `items` with their dates, and those of them to measure.
PaneStatistics::Stale foldersAmong(const QList<FileItem> &items, const FolderStatsTable &known, bool onlyStale)
{
    PaneStatistics::Stale found;
    QList<std::pair<QString, std::optional<QDateTime>>> folders;
    for (const FileItem &item : items) {
        if (!item.isDirectoryOnDisk)
            continue;
        const QString path = item.path();
        folders.append({path, item.modified});
        found.modified.insert(path, item.modified);
    }
    found.measure = foldersToMeasure(folders, known, onlyStale);
    return found;
}

} // namespace

struct PaneStatistics::Run {
    std::atomic_bool cancelled = false;
    std::shared_ptr<FolderQueue> summaries = std::make_shared<FolderQueue>();
    std::shared_ptr<FolderQueue> sizes = std::make_shared<FolderQueue>();
    // The folders' dates; filled before the walks start.
    QHash<QString, std::optional<QDateTime>> modified;
    // Under summaries->lock: whether the queues are filled yet, and the folder asked to go
    // first before they were.
    bool filled = false;
    QString first;

    // The folders among `items` (with their dates) that are to be measured.
    QStringList take(const QList<FileItem> &items, const FolderStatsTable &known, bool onlyStale)
    {
        PaneStatistics::Stale found = foldersAmong(items, known, onlyStale);
        modified = std::move(found.modified);
        return std::move(found.measure);
    }
    void fill(QStringList measure)
    {
        const std::lock_guard guard(summaries->lock);
        if (const qsizetype index = first.isEmpty() ? -1 : measure.indexOf(first); index > 0)
            measure.move(index, 0);
        {
            const std::lock_guard sizesGuard(sizes->lock);
            sizes->waiting = measure;
        }
        summaries->waiting = std::move(measure);
        filled = true;
    }
};

PaneStatistics::PaneStatistics(QObject *parent)
    : QObject(parent)
{
    // A reading of the folder's volume made elsewhere (another pane, the sidebar) is the
    // figure here too.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        if (m_device == device)
            setAvailableSpace(space.available);
    });
}

PaneStatistics::~PaneStatistics()
{
    // Running work finds no model and drops its results; measuring stops early.
    if (m_run)
        m_run->cancelled = true;
    PaneModel::cancelTimer(m_flushTimer);
}

std::optional<FolderStats> PaneStatistics::statsFor(const QString &folder) const
{
    if (const FolderStats *known = m_known.find(folder))
        return *known;
    return std::nullopt;
}

void PaneStatistics::setComputing(bool computing)
{
    if (computing == m_isComputingSizes)
        return;
    m_isComputingSizes = computing;
    Q_EMIT isComputingSizesChanged();
}

void PaneStatistics::stop()
{
    if (m_run) {
        m_run->cancelled = true;
        m_run.reset();
    }
    PaneModel::cancelTimer(m_flushTimer);
    m_pending = {};
    ++m_batchGeneration;
    ++m_spaceGeneration;
    m_batchOnWorker = false;
    m_finishAfterFlush.reset();
    m_waitingSince = -1;
}

void PaneStatistics::abandon()
{
    stop();
    setComputing(false);
}

void PaneStatistics::measureFirst(const QString &folder)
{
    if (!m_run)
        return;
    {
        const std::lock_guard guard(m_run->summaries->lock);
        if (!m_run->filled) {
            m_run->first = folder; // put first when the queues are filled
            return;
        }
    }
    for (const std::shared_ptr<FolderQueue> &queue : {m_run->summaries, m_run->sizes})
        queue->moveToFront(folder);
}

PaneStatistics::Stale PaneStatistics::staleFolders(const QList<FileItem> &items, const FolderStatsTable &known,
                                                  quint64 knownVersion)
{
    Stale found = foldersAmong(items, known, true);
    found.knownVersion = knownVersion;
    return found;
}

void PaneStatistics::start(const QList<FileItem> &items, bool onlyStale, const std::optional<Stale> &stale)
{
    if (m_run) {
        m_run->cancelled = true;
        m_run.reset();
    }
    auto run = std::make_shared<Run>();
    const bool quiet = onlyStale && !m_known.isEmpty();
    if (quiet) {
        // Only folders whose date moved: which they are is known before the run starts.
        QStringList measure;
        if (stale && stale->knownVersion == m_knownVersion) {
            measure = stale->measure;
            run->modified = stale->modified;
        } else {
            measure = run->take(items, m_known, true);
        }
        if (measure.isEmpty()) {
            setComputing(false);
            return;
        }
        expect(measure.size());
        run->fill(std::move(measure));
    } else if (std::none_of(items.cbegin(), items.cend(), [](const FileItem &item) { return item.isDirectoryOnDisk; })) {
        setComputing(false);
        return;
    }
    setComputing(true);
    m_run = run;

    QPointer<PaneStatistics> guard(this);
    // Waits on the walks for its whole run, apart from them (a cancelled run returns at once).
    // Every folder is to be measured: the run's worker finds them, so a long listing is not
    // walked on the main thread.
    WorkerPools::start(WorkerPools::Pool::StatsRuns, [run, guard, items = quiet ? QList<FileItem>() : items]() mutable {
        // The listing is let go once its folders are found: held for the whole run, it would
        // be shared whenever figures arrive, and a long one copied whole to take them.
        if (!items.isEmpty()) {
            QStringList measure = run->take(std::exchange(items, {}), {}, false);
            const qsizetype count = measure.size();
            run->fill(std::move(measure));
            post(run, guard, [count](PaneStatistics *self, const std::shared_ptr<Run> &taker) {
                if (taker == self->m_run)
                    self->expect(count);
            });
        }
        const std::function<bool()> cancelled = [run] { return run->cancelled.load(); };
        Gatherer<FolderSummary> summaries([&](Gatherer<FolderSummary>::Figures figures) {
            post(run, guard, [figures = std::move(figures)](PaneStatistics *self, const std::shared_ptr<Run> &taker) {
                for (const auto &[folder, summary] : figures)
                    self->takeSummary(taker, folder, summary);
            });
        });
        measureQueuedFolders<std::optional<FolderSummary>>(
            kSummaryWidth, *run->summaries,
            [](const QString &folder) { return FolderStatsCalculator::summary(folder); },
            [&](const QString &folder, std::optional<FolderSummary> summary) {
                summaries.add(folder, summary.value_or(FolderSummary{0, std::nullopt, FolderContents::unreadableFolder()}));
            },
            cancelled, [&] { summaries.handOn(); });
        if (run->cancelled)
            return;
        summaries.handOn();
        // Every count is in: they show together now rather than after the gathering delay.
        post(run, guard, [](PaneStatistics *self, const std::shared_ptr<Run> &taker) { self->takeLastSummary(taker); });
        using Measured = std::pair<FolderStatsCalculator::Sizes, std::optional<QDateTime>>;
        Gatherer<Measured> sizes([&](Gatherer<Measured>::Figures figures) {
            post(run, guard, [figures = std::move(figures)](PaneStatistics *self, const std::shared_ptr<Run> &taker) {
                for (const auto &[folder, measured] : figures)
                    self->takeSizes(taker, folder, measured.first, measured.second);
            });
        });
        measureQueuedFolders<std::optional<FolderStatsCalculator::Sizes>>(
            kSizesWidth, *run->sizes,
            [run](const QString &folder) -> std::optional<FolderStatsCalculator::Sizes> {
                const QString path = QDir::cleanPath(folder);
                if (isSystemMirrorPath(path))
                    return std::nullopt;
                // None also when the walk cannot start: an unknown size, never 0 bytes.
                return FolderStatsCalculator::sizes(path, [run] { return run->cancelled.load(); });
            },
            [&](const QString &folder, std::optional<FolderStatsCalculator::Sizes> measured) {
                if (measured)
                    sizes.add(folder, {*measured, run->modified.value(folder)});
            },
            cancelled, [&] { sizes.handOn(); });
        if (run->cancelled)
            return;
        sizes.handOn();
        post(run, guard, [](PaneStatistics *self, const std::shared_ptr<Run> &taker) { self->finish(taker); });
    });
}

void PaneStatistics::post(const std::shared_ptr<Run> &run, const QPointer<PaneStatistics> &guard, Action action)
{
    Arrivals::post([run, guard, action = std::move(action)] {
        if (guard)
            action(guard.data(), run);
    });
}

void PaneStatistics::expect(qsizetype folders)
{
    // Figures pile up while the listing is busy (tens of thousands in a long one): grown
    // as they come, the table would rehash them all in one turn, more than once.
    m_pending.summaries.reserve(folders);
    m_pending.sizes.reserve(folders);
}

void PaneStatistics::takeSummary(const std::shared_ptr<Run> &run, const QString &folder, const FolderSummary &summary)
{
    if (run != m_run || run->cancelled)
        return; // a superseded run: its folder may no longer be shown
    ++m_knownVersion;
    FolderStats &stats = m_known[folder];
    stats.itemCount = summary.itemCount;
    stats.lastAdded = summary.lastAdded;
    stats.contents = summary.contents;
    m_pending.summaries.insert(folder, summary);
    scheduleFlush();
}

void PaneStatistics::takeLastSummary(const std::shared_ptr<Run> &run)
{
    if (run == m_run && m_flushTimer)
        flush();
}

void PaneStatistics::takeSizes(const std::shared_ptr<Run> &run, const QString &folder,
                               const FolderStatsCalculator::Sizes &sizes, const std::optional<QDateTime> &modified)
{
    if (run != m_run || run->cancelled)
        return;
    ++m_knownVersion;
    FolderStats &stats = m_known[folder];
    stats.size = sizes.total;
    stats.onThisComputer = sizes.onThisComputer;
    stats.measuredModified = modified;
    m_pending.sizes.insert(folder, sizes);
    scheduleFlush();
}

void PaneStatistics::scheduleFlush()
{
    if (m_flushTimer)
        return;
    m_flushTimer = Clock::shared().after(kFlushDelay, this, [this] {
        m_flushTimer = 0;
        flush();
    });
}

void PaneStatistics::flush()
{
    PaneModel::cancelTimer(m_flushTimer);
    if (m_pending.isEmpty() || m_batchOnWorker)
        return; // what came meanwhile is flushed when the batch on a worker lands
    const double now = Clock::shared().monotonic();
    // At the end of a run the figures are merged at once: nobody waits on the last ones.
    const bool urgent = m_finishAfterFlush || (m_waitingSince >= 0 && now - m_waitingSince >= kWaitForReaders);
    Results slice = takeSlice();
    switch (m_sink ? m_sink(slice, urgent, m_batchGeneration) : Taken::taken) {
    case Taken::taken:
        m_waitingSince = -1;
        flushRestNextTurn();
        return;
    case Taken::later:
        // Back with the rest, none of which is newer; a worker still reads the listing and
        // soon lets go.
        m_pending.summaries.insert(slice.summaries);
        m_pending.sizes.insert(slice.sizes);
        if (m_waitingSince < 0)
            m_waitingSince = now;
        scheduleFlush();
        return;
    case Taken::onWorker:
        m_waitingSince = -1;
        m_batchOnWorker = true;
        return;
    }
}

void PaneStatistics::landed(quint64 batchId, const Results &left)
{
    if (!expects(batchId))
        return; // the run was stopped
    m_batchOnWorker = false;
    for (auto it = left.summaries.cbegin(); it != left.summaries.cend(); ++it) {
        if (!m_pending.summaries.contains(it.key()))
            m_pending.summaries.insert(it.key(), it.value());
    }
    for (auto it = left.sizes.cbegin(); it != left.sizes.cend(); ++it) {
        if (!m_pending.sizes.contains(it.key()))
            m_pending.sizes.insert(it.key(), it.value());
    }
    if (m_finishAfterFlush)
        flushRestNextTurn();
    else if (!m_pending.isEmpty())
        scheduleFlush();
}

PaneStatistics::Results PaneStatistics::takeSlice()
{
    if (m_pending.summaries.size() + m_pending.sizes.size() <= kPerTurn)
        return std::exchange(m_pending, {});
    Results slice;
    auto take = [&](auto &pending, auto &into) {
        // (erase by iterator: finding the first entry again after each erase is slow)
        auto it = pending.begin();
        while (it != pending.end() && slice.summaries.size() + slice.sizes.size() < kPerTurn) {
            into.insert(it.key(), it.value());
            it = pending.erase(it);
        }
    };
    take(m_pending.summaries, slice.summaries);
    take(m_pending.sizes, slice.sizes);
    return slice;
}

void PaneStatistics::flushRestNextTurn()
{
    if (m_pending.isEmpty()) {
        finishAfterFlush();
        return;
    }
    if (m_restPosted)
        return;
    m_restPosted = true;
    // Behind the figures that arrived meanwhile, in the same slices of the main thread.
    Arrivals::post([guard = QPointer<PaneStatistics>(this)] {
        if (!guard)
            return;
        guard->m_restPosted = false;
        guard->flush();
        if (guard->m_finishAfterFlush && !guard->m_batchOnWorker)
            guard->flushRestNextTurn(); // nothing was left to flush: measuring can end now
    });
}

void PaneStatistics::finishAfterFlush()
{
    if (std::shared_ptr<Run> run = std::exchange(m_finishAfterFlush, nullptr))
        finish(run);
}

void PaneStatistics::finish(const std::shared_ptr<Run> &run)
{
    if (run != m_run)
        return;
    m_finishAfterFlush = run; // the last results are merged without waiting
    flush();
    if (m_batchOnWorker || !m_pending.isEmpty()) {
        m_finishAfterFlush = run; // sizes are in only once that batch has landed
        return;
    }
    m_finishAfterFlush.reset();
    setComputing(false);
}

void PaneStatistics::readAvailableSpace(const QString &folder)
{
    const quint64 generation = ++m_spaceGeneration;
    PaneModel::runOnDisk<std::optional<VolumeReadings::Reading>>(
        folder, this,
        [folder]() -> std::optional<VolumeReadings::Reading> {
            // The drive's name limit too, kept for naming in the pane without a disk call.
            NameFit::maxBytes(folder);
            return VolumeReadings::read(folder);
        },
        [generation](PaneStatistics *self, std::optional<VolumeReadings::Reading> reading) {
            if (generation != self->m_spaceGeneration)
                return;
            self->m_device = reading ? std::optional<quint64>(reading->device) : std::nullopt;
            self->setAvailableSpace(reading ? std::optional<qint64>(reading->space.available) : std::nullopt);
            if (reading)
                VolumeReadings::shared().take(*reading);
        });
}

void PaneStatistics::setAvailableSpace(std::optional<qint64> space)
{
    if (space == m_availableSpace)
        return;
    m_availableSpace = space;
    Q_EMIT availableSpaceChanged();
}
