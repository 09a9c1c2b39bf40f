// Folder statistics: summaries and sizes of the listed folders, measured on workers a few
// at a time (a folder selected alone goes next), remembered per folder and merged into
// the listing in batches.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace {

// Summaries are quick reads of one folder's top level; size walks are long and disk-bound,
// so fewer run at once.
constexpr int kSummaryWidth = 4;
constexpr int kSizesWidth = 3;
// Results arriving within this long of the first unmerged one reach the items together.
constexpr double kStatsFlushDelay = 0.1;
// Results wait at most this long for a worker reading a long listing to finish, after
// which the listing is copied and patched instead of changed in place.
constexpr double kStatsWaitForReaders = 1.0;
// How long one main-thread turn takes arrived results before it lets other events in.
constexpr qint64 kStatsDrainTurnNs = 4'000'000;
// At most this many results go into the shown lists in one turn (each takes a few
// microseconds there, and a million-item folder holds tens of thousands of folders); the
// rest follow in the next turns.
constexpr qsizetype kStatsPerTurn = 1000;

QStringList foldersToMeasure(const QList<std::pair<QString, std::optional<QDateTime>>> &folders,
                             const QHash<QString, FolderStats> &cache, bool onlyStale)
{
    QStringList measure;
    for (const auto &[path, modified] : folders) {
        if (!onlyStale || cache.isEmpty()) {
            measure.append(path);
            continue;
        }
        const auto entry = cache.constFind(path);
        if (entry == cache.cend() || !entry->size || !modified || entry->measuredModified != modified)
            measure.append(path);
    }
    return measure;
}

// Posts `apply` to the main thread for a run that is still the model's current one.
template <typename Apply>
void toMainThread(const QPointer<DirectoryModel> &guard, Apply apply)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, apply = std::move(apply)]() mutable {
            if (guard)
                apply(guard.data());
        },
        Qt::QueuedConnection);
}

} // namespace

void DirectoryModel::stopFolderStats()
{
    if (m_statsRun) {
        m_statsRun->cancelled = true;
        m_statsRun.reset();
    }
    cancelTimer(m_statsFlushTimer);
    m_pendingSummaries.clear();
    m_pendingSizes.clear();
    ++m_statsPatchGeneration;
    m_statsPatchInFlight = false;
    m_finishAfterPatch.reset();
    m_statsWaitingSince = -1;
}

void DirectoryModel::startFolderStats(bool onlyStale)
{
    if (m_statsRun) {
        m_statsRun->cancelled = true;
        m_statsRun.reset();
    }
    QList<std::pair<QString, std::optional<QDateTime>>> folders;
    auto run = std::make_shared<StatsRun>();
    for (const FileItem &item : std::as_const(m_items)) {
        if (!item.isDirectoryOnDisk)
            continue;
        const QString path = item.path();
        folders.append({path, item.modified});
        run->modified.insert(path, item.modified);
    }
    const QStringList measure = foldersToMeasure(folders, m_statsCache, onlyStale);
    if (measure.isEmpty()) {
        assign(m_isComputingSizes, false, &DirectoryModel::isComputingSizesChanged);
        return;
    }
    assign(m_isComputingSizes, true, &DirectoryModel::isComputingSizesChanged);
    run->summaries = std::make_shared<FolderQueue>(measure);
    run->sizes = std::make_shared<FolderQueue>(measure);
    m_statsQueues = {run->summaries, run->sizes};
    m_statsRun = run;
    selectionDidChange(); // front-queues a folder selected alone

    QPointer<DirectoryModel> guard(this);
    // Waits on the walks for its whole run, apart from them (a cancelled run returns at once).
    WorkerPools::start(WorkerPools::Pool::StatsRuns, [run, guard] {
        const std::function<bool()> cancelled = [run] { return run->cancelled.load(); };
        measureQueuedFolders<std::optional<FolderSummary>>(
            kSummaryWidth, *run->summaries,
            [](const QString &folder) { return FolderStatsCalculator::summary(folder); },
            [run, guard](const QString &folder, std::optional<FolderSummary> summary) {
                FolderSummary taken = summary.value_or(FolderSummary{0, std::nullopt, FolderContents::unreadableFolder()});
                postStats(run, guard, [folder, taken](DirectoryModel *model, const std::shared_ptr<StatsRun> &taker) {
                    model->takeSummary(taker, folder, taken);
                });
            },
            cancelled);
        if (run->cancelled)
            return;
        measureQueuedFolders<std::optional<FolderStatsCalculator::Sizes>>(
            kSizesWidth, *run->sizes,
            [run](const QString &folder) -> std::optional<FolderStatsCalculator::Sizes> {
                const QString path = QDir::cleanPath(folder);
                if (isSystemMirrorPath(path))
                    return std::nullopt;
                // None also when the walk cannot start: an unknown size, never 0 bytes.
                return FolderStatsCalculator::sizes(path, [run] { return run->cancelled.load(); });
            },
            [run, guard](const QString &folder, std::optional<FolderStatsCalculator::Sizes> sizes) {
                if (!sizes)
                    return;
                const std::optional<QDateTime> modified = run->modified.value(folder);
                postStats(run, guard, [folder, sizes = *sizes, modified](DirectoryModel *model,
                                                                        const std::shared_ptr<StatsRun> &taker) {
                    model->takeSizes(taker, folder, sizes, modified);
                });
            },
            cancelled);
        if (run->cancelled)
            return;
        postStats(run, guard, [](DirectoryModel *model, const std::shared_ptr<StatsRun> &taker) {
            model->finishFolderStats(taker);
        });
    });
}

void DirectoryModel::postStats(const std::shared_ptr<StatsRun> &run, const QPointer<DirectoryModel> &guard,
                               StatsAction action)
{
    {
        const std::lock_guard lock(run->inboxLock);
        run->inbox.push_back(std::move(action));
        if (run->drainPosted)
            return;
        run->drainPosted = true;
    }
    postDrain(run, guard);
}

void DirectoryModel::postDrain(const std::shared_ptr<StatsRun> &run, const QPointer<DirectoryModel> &guard)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [run, guard] {
            if (guard) {
                guard->drainStats(run);
                return;
            }
            // The model is gone: its results go too (they hold the run).
            const std::lock_guard lock(run->inboxLock);
            run->inbox.clear();
            run->drainPosted = false;
        },
        Qt::QueuedConnection);
}

void DirectoryModel::drainStats(const std::shared_ptr<StatsRun> &run)
{
    QElapsedTimer turn;
    turn.start();
    for (;;) {
        StatsAction action;
        {
            const std::lock_guard lock(run->inboxLock);
            if (run->inbox.empty()) {
                run->drainPosted = false;
                return;
            }
            if (turn.nsecsElapsed() > kStatsDrainTurnNs)
                break; // the rest in the next turn, after what else waits
            action = std::move(run->inbox.front());
            run->inbox.pop_front();
        }
        action(this, run);
    }
    postDrain(run, QPointer<DirectoryModel>(this));
}

void DirectoryModel::takeSummary(const std::shared_ptr<StatsRun> &run, const QString &folder,
                                 const FolderSummary &summary)
{
    if (run != m_statsRun || run->cancelled)
        return; // a superseded run: its folder may no longer be shown
    FolderStats &stats = m_statsCache[folder];
    stats.itemCount = summary.itemCount;
    stats.lastAdded = summary.lastAdded;
    stats.contents = summary.contents;
    m_pendingSummaries.insert(folder, summary);
    scheduleStatsFlush();
}

void DirectoryModel::takeSizes(const std::shared_ptr<StatsRun> &run, const QString &folder,
                               const FolderStatsCalculator::Sizes &sizes, const std::optional<QDateTime> &modified)
{
    if (run != m_statsRun || run->cancelled)
        return;
    FolderStats &stats = m_statsCache[folder];
    stats.size = sizes.total;
    stats.onThisMac = sizes.onThisMac;
    stats.measuredModified = modified;
    m_pendingSizes.insert(folder, sizes);
    scheduleStatsFlush();
}

void DirectoryModel::scheduleStatsFlush()
{
    if (m_statsFlushTimer)
        return;
    m_statsFlushTimer = Clock::shared().after(kStatsFlushDelay, this, [this] {
        m_statsFlushTimer = 0;
        flushStats();
    });
}

bool DirectoryModel::mergePendingStats(QList<FileItem> &items, const QHash<QString, int> &positions,
                                       const QString &listedFolder, const PendingStats &stats)
{
    bool changed = false;
    for (auto it = stats.summaries.cbegin(); it != stats.summaries.cend(); ++it) {
        const int index = positionIn(positions, listedFolder, items.size(), it.key());
        if (index < 0)
            continue;
        FileItem &item = items[index];
        const FolderSummary &summary = it.value();
        if (item.itemCount != summary.itemCount || item.lastAdded != summary.lastAdded
            || item.contents != summary.contents) {
            item.itemCount = summary.itemCount;
            item.lastAdded = summary.lastAdded;
            item.contents = summary.contents;
            changed = true;
        }
    }
    for (auto it = stats.sizes.cbegin(); it != stats.sizes.cend(); ++it) {
        const int index = positionIn(positions, listedFolder, items.size(), it.key());
        if (index < 0)
            continue;
        FileItem &item = items[index];
        if (item.size != it->total || item.onThisMac != it->onThisMac) {
            item.size = it->total;
            item.onThisMac = it->onThisMac;
            changed = true;
        }
    }
    return changed;
}

void DirectoryModel::flushStats()
{
    cancelTimer(m_statsFlushTimer);
    if (m_pendingSummaries.isEmpty() && m_pendingSizes.isEmpty())
        return;
    if (m_statsPatchInFlight)
        return; // what came meanwhile is flushed when the patch in flight lands
    if (m_items.size() < kArrangeOnWorker || m_items.isDetached()) {
        m_statsWaitingSince = -1;
        applyStats(takePendingSlice(), std::nullopt);
        flushRestNextTurn();
        return;
    }
    // The listing is shared with the shown lists and the views, which all take the change:
    // patched in place, it is never held twice.
    PendingStats slice = takePendingSlice();
    if (std::optional<PatchedListing> patched = patchInPlace(slice)) {
        m_statsWaitingSince = -1;
        applyStats(slice, std::move(patched));
        flushRestNextTurn();
        return;
    }
    // Not taken yet: back with the rest, none of which is newer.
    m_pendingSummaries.insert(slice.summaries);
    m_pendingSizes.insert(slice.sizes);
    // A worker still reads it (a tally, an arrangement) and soon lets go: the results wait.
    const double now = Clock::shared().monotonic();
    if (m_statsWaitingSince < 0)
        m_statsWaitingSince = now;
    // At the end of a run the figures are merged at once: nobody waits on the last ones.
    if (!m_finishAfterPatch && now - m_statsWaitingSince < kStatsWaitForReaders) {
        scheduleStatsFlush();
        return;
    }
    m_statsWaitingSince = -1;
    const PendingStats stats = takePendingSlice();
    // Held longer: it is copied and patched on a worker, since copying a long listing here
    // would hold the main thread for tens of milliseconds.
    m_statsPatchInFlight = true;
    const quint64 generation = ++m_statsPatchGeneration;
    PaneModel::runInBackground<PatchedListing>(
        this,
        [snapshot = m_items, positions = m_itemPositions, folder = m_listedFolder, stats] {
            PatchedListing patched{snapshot, false};
            PaneModel::makeUnique(patched.items);
            patched.changed = mergePendingStats(patched.items, positions, folder, stats);
            return patched;
        },
        [generation, snapshot = m_items, stats](DirectoryModel *model, PatchedListing patched) mutable {
            const qsizetype count = snapshot.size();
            if (generation != model->m_statsPatchGeneration) {
                PaneModel::releaseInBackground(std::move(patched.items), count);
                PaneModel::releaseInBackground(std::move(snapshot), count);
                return; // the run was stopped
            }
            model->m_statsPatchInFlight = false;
            if (model->m_items.isSharedWith(snapshot)) {
                model->applyStats(stats, std::move(patched));
            } else {
                // The listing changed meanwhile: the results go into the next flush, behind
                // any newer result for the same folder.
                PaneModel::releaseInBackground(std::move(patched.items), count);
                for (auto it = stats.summaries.cbegin(); it != stats.summaries.cend(); ++it) {
                    if (!model->m_pendingSummaries.contains(it.key()))
                        model->m_pendingSummaries.insert(it.key(), it.value());
                }
                for (auto it = stats.sizes.cbegin(); it != stats.sizes.cend(); ++it) {
                    if (!model->m_pendingSizes.contains(it.key()))
                        model->m_pendingSizes.insert(it.key(), it.value());
                }
            }
            PaneModel::releaseInBackground(std::move(snapshot), count);
            if (model->m_finishAfterPatch)
                model->flushRestNextTurn();
            else if (!model->m_pendingSummaries.isEmpty() || !model->m_pendingSizes.isEmpty())
                model->scheduleStatsFlush();
        });
}

DirectoryModel::PendingStats DirectoryModel::takePendingSlice()
{
    if (m_pendingSummaries.size() + m_pendingSizes.size() <= kStatsPerTurn)
        return PendingStats{std::exchange(m_pendingSummaries, {}), std::exchange(m_pendingSizes, {})};
    PendingStats slice;
    auto take = [&](auto &pending, auto &into) {
        // (erase by iterator: finding the first entry again after each erase is slow)
        auto it = pending.begin();
        while (it != pending.end() && slice.summaries.size() + slice.sizes.size() < kStatsPerTurn) {
            into.insert(it.key(), it.value());
            it = pending.erase(it);
        }
    };
    take(m_pendingSummaries, slice.summaries);
    take(m_pendingSizes, slice.sizes);
    return slice;
}

void DirectoryModel::flushRestNextTurn()
{
    if (m_pendingSummaries.isEmpty() && m_pendingSizes.isEmpty()) {
        finishAfterFlush();
        return;
    }
    if (m_statsRestPosted)
        return;
    m_statsRestPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_statsRestPosted = false;
            flushStats();
            if (m_finishAfterPatch && !m_statsPatchInFlight)
                flushRestNextTurn(); // nothing was left to flush: measuring can end now
        },
        Qt::QueuedConnection);
}

std::optional<DirectoryModel::PatchedListing> DirectoryModel::patchInPlace(const PendingStats &stats)
{
    QList<QList<FileItem> *> lent;
    auto lend = [&](QList<FileItem> &list) {
        if (&list != &m_items && list.isSharedWith(m_items)) {
            list = QList<FileItem>();
            lent.append(&list);
        }
    };
    for (QList<FileItem> &list : m_remembered)
        lend(list);
    for (std::optional<ListedCache> *cache : {&m_listedCache, &m_lastArranged}) {
        if (*cache) {
            lend((*cache)->base);
            lend((*cache)->items);
        }
    }
    for (std::optional<QList<FileItem>> *list : {&m_displayRows, &m_shownFromMemory}) {
        if (*list)
            lend(**list);
    }
    for (PreArranged &arranged : m_rememberedArranged) {
        lend(arranged.merged);
        lend(arranged.base);
    }
    Q_EMIT shownItemsLending();
    std::optional<PatchedListing> patched;
    if (m_items.isDetached()) {
        const bool changed = mergePendingStats(m_items, m_itemPositions, m_listedFolder, stats);
        patched = PatchedListing{m_items, changed};
    }
    // Each holder takes the listing back, changed or not.
    for (QList<FileItem> *list : std::as_const(lent))
        *list = m_items;
    Q_EMIT shownItemsReturned();
    return patched;
}

void DirectoryModel::applyStats(const PendingStats &stats, std::optional<PatchedListing> patched)
{
    // m_items first, then the shown lists: a shown list that is the listing itself then
    // takes the changed listing instead of a copy of its own.
    bool changed = false;
    std::optional<QList<FileItem>> before;
    if (patched) {
        before = std::move(m_items);
        m_items = std::move(patched->items);
        changed = patched->changed;
    } else {
        before = detachItems();
        changed = mergePendingStats(m_items, m_itemPositions, m_listedFolder, stats);
    }
    m_itemsBefore = before;
    beginPatches();
    // Results for items no longer listed are left out.
    auto listed = [this](auto all) {
        auto gone = [this](const QString &path) { return positionOf(path) < 0; };
        if (std::any_of(all.keyBegin(), all.keyEnd(), gone))
            all.removeIf([&](const auto &entry) { return gone(entry.key()); });
        return all;
    };
    applyListedSummaries(listed(stats.summaries));
    setListedSizes(listed(stats.sizes));
    m_itemsBefore.reset();
    if (changed)
        Q_EMIT itemsChanged();
    endPatches();
    // The listing remembered for coming back is this one, not a second copy of its items.
    if (before) {
        const auto remembered = m_remembered.find(m_listedFolder);
        if (remembered != m_remembered.end() && remembered->isSharedWith(*before))
            *remembered = m_items;
    }
    // The views have taken the changed lists: the previous one is freed off this thread
    // (none when it was changed in place).
    if (before && !before->isSharedWith(m_items))
        PaneModel::releaseInBackground(std::move(*before), m_items.size());
}

void DirectoryModel::finishAfterFlush()
{
    if (std::shared_ptr<StatsRun> run = std::exchange(m_finishAfterPatch, nullptr))
        finishFolderStats(run);
}

void DirectoryModel::finishFolderStats(const std::shared_ptr<StatsRun> &run)
{
    if (run != m_statsRun)
        return;
    m_finishAfterPatch = run; // the last results are merged without waiting
    flushStats();
    if (m_statsPatchInFlight || !m_pendingSummaries.isEmpty() || !m_pendingSizes.isEmpty()) {
        m_finishAfterPatch = run; // sizes are in only once that patch has landed
        return;
    }
    m_finishAfterPatch.reset();
    assign(m_isComputingSizes, false, &DirectoryModel::isComputingSizesChanged);
}
