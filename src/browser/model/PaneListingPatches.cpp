// Folder figures reaching the listing: each batch the statistics hand over is merged into
// the listing and the shown lists in place when nothing else holds them, or copied and
// patched on a worker when a worker has held the long listing for too long.
#include "browser/model/PaneListing.h"

#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"

#include <algorithm>
#include <utility>

PaneStatistics::Taken PaneListing::takeStats(const PendingStats &stats, bool urgent, quint64 batchId)
{
    if (m_items.size() < PaneShown::kArrangeOnWorker || m_items.isDetached()) {
        applyStats(stats, std::nullopt);
        return PaneStatistics::Taken::taken;
    }
    // The listing is shared with the shown lists and the views, which all take the change:
    // patched in place, it is never held twice.
    if (std::optional<PatchedListing> patched = patchInPlace([&](QList<FileItem> &items) {
            return mergePendingStats(items, m_itemPositions, m_listedFolder, stats);
        })) {
        applyStats(stats, std::move(patched));
        return PaneStatistics::Taken::taken;
    }
    // A worker still reads it (a tally, an arrangement) and soon lets go.
    if (!urgent)
        return PaneStatistics::Taken::later;
    // Held longer: it is copied and patched on a worker, since copying a long listing here
    // would hold the main thread for tens of milliseconds.
    PaneModel::runInBackground<PatchedListing>(
        this,
        [snapshot = m_items, positions = m_itemPositions, folder = m_listedFolder, stats] {
            PatchedListing patched{snapshot, false};
            PaneModel::makeUnique(patched.items);
            patched.changed = mergePendingStats(patched.items, positions, folder, stats);
            return patched;
        },
        [batchId, snapshot = m_items, stats](PaneListing *model, PatchedListing patched) mutable {
            const qsizetype count = snapshot.size();
            if (!model->m_pane.statistics().expects(batchId)) {
                PaneModel::releaseInBackground(std::move(patched.items), count);
                PaneModel::releaseInBackground(std::move(snapshot), count);
                return; // the run was stopped
            }
            PendingStats left;
            if (model->m_items.isSharedWith(snapshot)) {
                model->applyStats(stats, std::move(patched));
            } else {
                // The listing changed meanwhile: the figures go into the next batch.
                PaneModel::releaseInBackground(std::move(patched.items), count);
                left = stats;
            }
            PaneModel::releaseInBackground(std::move(snapshot), count);
            model->m_pane.statistics().landed(batchId, left);
        });
    return PaneStatistics::Taken::onWorker;
}

bool PaneListing::mergePendingStats(QList<FileItem> &items, const NameIndex &positions,
                                       const QString &listedFolder, const PendingStats &stats)
{
    bool changed = false;
    for (auto it = stats.summaries.cbegin(); it != stats.summaries.cend(); ++it) {
        const int index = positionIn(positions, items, listedFolder, it.key());
        if (index < 0)
            continue;
        FileItem &item = items[index];
        const FolderSummary &summary = it.value();
        if (item.itemCount() != summary.itemCount || item.lastAdded() != summary.lastAdded
            || item.contents() != summary.contents) {
            item.setItemCount(summary.itemCount);
            item.setLastAdded(summary.lastAdded);
            item.setContents(summary.contents);
            changed = true;
        }
    }
    for (auto it = stats.sizes.cbegin(); it != stats.sizes.cend(); ++it) {
        const int index = positionIn(positions, items, listedFolder, it.key());
        if (index < 0)
            continue;
        FileItem &item = items[index];
        if (item.size != it->total || item.onThisComputer() != it->onThisComputer) {
            item.size = it->total;
            item.setOnThisComputer(it->onThisComputer);
            changed = true;
        }
    }
    return changed;
}

std::optional<PaneListing::PatchedListing>
PaneListing::patchInPlace(const std::function<bool(QList<FileItem> &)> &change)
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
    m_pane.shown().visitCachedLists(lend);
    m_pane.selection().visitRowLists(lend);
    if (m_shownFromMemory)
        lend(*m_shownFromMemory);
    for (PreArranged &arranged : m_rememberedArranged) {
        lend(arranged.merged);
        lend(arranged.base);
    }
    Q_EMIT lending();
    std::optional<PatchedListing> patched;
    if (m_items.isDetached()) {
        const bool changed = change(m_items);
        patched = PatchedListing{m_items, changed};
    }
    // Each holder takes the listing back, changed or not.
    for (QList<FileItem> *list : std::as_const(lent))
        *list = m_items;
    Q_EMIT returned();
    return patched;
}

void PaneListing::applyStats(const PendingStats &stats, std::optional<PatchedListing> patched)
{
    // m_items first, then the shown lists: a shown list that is the listing itself then
    // takes the changed listing instead of a copy of its own.
    bool changed = false;
    std::optional<QList<FileItem>> before = takePatched(
        std::move(patched),
        [&](QList<FileItem> &items) { return mergePendingStats(items, m_itemPositions, m_listedFolder, stats); },
        changed);
    m_pane.shown().setListingBefore(before);
    m_pane.shown().beginPatches();
    // Results for items no longer listed are left out.
    auto listed = [this](auto all) {
        auto gone = [this](const QString &path) { return positionOf(path) < 0; };
        if (std::any_of(all.keyBegin(), all.keyEnd(), gone))
            all.removeIf([&](const auto &entry) { return gone(entry.key()); });
        return all;
    };
    m_pane.shown().applyListedSummaries(listed(stats.summaries));
    m_pane.shown().setListedSizes(listed(stats.sizes));
    m_pane.shown().setListingBefore(std::nullopt);
    if (changed) {
        QStringList paths = stats.summaries.keys();
        paths += stats.sizes.keys();
        Q_EMIT folderFiguresArrived(paths);
        Q_EMIT itemsChanged();
    }
    m_pane.shown().endPatches();
    settlePatched(std::move(before));
}

std::optional<QList<FileItem>> PaneListing::takePatched(std::optional<PatchedListing> patched,
                                                           const std::function<bool(QList<FileItem> &)> &change,
                                                           bool &changed)
{
    if (patched) {
        std::optional<QList<FileItem>> before = std::move(m_items);
        m_items = std::move(patched->items);
        changed = patched->changed;
        return before;
    }
    std::optional<QList<FileItem>> before = detachItems();
    changed = change(m_items);
    return before;
}

std::optional<QList<FileItem>> PaneListing::detachItems()
{
    if (m_items.isDetached())
        return std::nullopt;
    QList<FileItem> before = m_items;
    PaneModel::makeUnique(m_items);
    return before;
}

// Screenshots found after the listing reach it in the same way: a long listing that only
// this model and the views hold is marked in place, never copied for a batch of marks.
void PaneListing::markScreenshots(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    auto mark = [&](QList<FileItem> &items) {
        bool changed = false;
        for (const QString &path : paths) {
            const int index = positionIn(m_itemPositions, items, m_listedFolder, path);
            if (index >= 0 && !items.at(index).isScreenshot) {
                items[index].isScreenshot = true;
                changed = true;
            }
        }
        return changed;
    };
    std::optional<PatchedListing> patched;
    if (m_items.size() >= PaneShown::kArrangeOnWorker && !m_items.isDetached())
        patched = patchInPlace(mark);
    bool changed = false;
    std::optional<QList<FileItem>> before = takePatched(std::move(patched), mark, changed);
    // After m_items: a shown list that is the listing itself takes it (see flushStats).
    m_pane.shown().setListingBefore(before);
    m_pane.shown().beginPatches();
    for (const QString &path : paths) {
        if (positionOf(path) >= 0)
            m_pane.shown().markListedScreenshot(path);
    }
    m_pane.shown().setListingBefore(std::nullopt);
    if (changed)
        Q_EMIT itemsChanged();
    m_pane.shown().endPatches();
    settlePatched(std::move(before));
}

void PaneListing::settlePatched(std::optional<QList<FileItem>> before)
{
    if (!before)
        return;
    // The listing remembered for coming back is this one, not a second copy of its items.
    const auto remembered = m_remembered.find(m_listedFolder);
    if (remembered != m_remembered.end() && remembered->isSharedWith(*before))
        *remembered = m_items;
    // The views have taken the changed lists: the previous one is freed off this thread
    // (none when it was changed in place).
    if (!before->isSharedWith(m_items))
        PaneModel::releaseInBackground(std::move(*before), m_items.size());
}
