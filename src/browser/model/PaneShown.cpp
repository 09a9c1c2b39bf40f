// The shown items: the listing filtered, sorted and arranged once per change of its inputs,
// cached, and patched in place when folder statistics or screenshot marks arrive.
#include "browser/model/PaneShown.h"

#include "browser/model/PaneListing.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/DirectoryModelPrivate.h"

#include <numeric>


// Turns the pane's listing into the rows on screen and keeps the last result, so that repeated
// reads are cheap. A read goes through shownItems() and listedItems(), which answer from the
// cache, rebuild it at once, or, for a long listing, ask a worker and return the earlier rows
// meanwhile. Worker results come back through takeArrangement() and takeFiltered(), which drop
// what has been overtaken before they store and signal. Single figures take another path:
// patchListed() edits the cached lists in place and reports row numbers. Const reads also change
// the caches, and storeListedCache() is where the cached and the last arrangement change places.
PaneShown::PaneShown(DirectoryModel &pane)
    : m_pane(pane)
{
}

PaneShown::~PaneShown() = default;

// Clears the rows derived from the listed items, then signals, so a listener that reads back
// during a signal gets rows made anew. With Rows::display the shown items stand and their signal
// is left out. A kept grouping survives here as long as its mode is still the pane's.
void PaneShown::resetRows(Rows from)
{
    dropGrouped();
    if (m_lastGrouped && m_pane.groupMode() != m_lastGrouped->mode) {
        const qsizetype count = m_lastGrouped->folders.size();
        PaneModel::releaseInBackground(std::exchange(m_lastGrouped, std::nullopt), count);
    }
    m_displayRows.reset();
    m_displayPositions.reset();
    if (from == Rows::shown)
        Q_EMIT shownItemsReset();
    Q_EMIT displayRowsReset();
    Q_EMIT groupedRowsChanged();
}

PaneShown::ArrangeInputs PaneShown::currentArrangeInputs() const
{
    return {m_pane.showHidden(), m_pane.sortOrder(), m_pane.filesFirst(), m_pane.listingGeneration()};
}

// Takes the cheapest way that fits: the cached result, a new filter over the cached order, or a
// new sort. A cache marked `earlier` is no hit even when its query matches, because its items were
// filtered from an older order.
QList<FileItem> PaneShown::listedItems() const
{
    const QString query = PaneModel::trimmedQuery(m_pane.searchText());
    const ArrangeInputs inputs = currentArrangeInputs();
    auto sameBase = [&](const ListedCache &cache) {
        return cache.showHidden == inputs.showHidden && cache.sortOrder == inputs.sortOrder
               && cache.filesFirst == inputs.filesFirst && cache.listing == inputs.listing;
    };
    if (m_listedCache && sameBase(*m_listedCache) && m_listedCache->query == query && !m_listedCache->earlier)
        return m_listedCache->items;

    QList<FileItem> base;
    std::optional<NameIndex> basePositions; // kept with the base: a long listing's index takes long to make
    if (m_listedCache && sameBase(*m_listedCache)) {
        // Only the query changed: filter again, no sort; a long listing on a worker, the
        // earlier result shown meanwhile.
        if (!query.isEmpty() && m_listedCache->base.size() >= kArrangeOnWorker) {
            requestFiltering(query);
            return m_listedCache->items;
        }
        base = m_listedCache->base;
        // The index is moved out because the store further down replaces this cache. It describes
        // `base`, whose order the query does not touch.
        basePositions = std::move(m_listedCache->basePositions);
    } else if (const ListedCache *previous = m_pane.items().size() >= kArrangeOnWorker ? previousArrangement() : nullptr) {
        // A long listing is arranged anew on a worker; its previous arrangement stays.
        requestArrangement();
        // The earlier result stays shown; the new order is filtered once it is made.
        return query.isEmpty() && previous->query != query ? previous->base : previous->items;
    } else {
        base = SortOrders::arrangedVisible(m_pane.items(), m_pane.sortOrder(), m_pane.filesFirst(), m_pane.showHidden());
    }
    const QList<FileItem> listed = query.isEmpty() ? base : SortOrders::matching(base, query);
    // The row index goes in as `positions` only with an empty query, where the items are the base
    // itself. For a filtered list it would give rows of the wrong list, so that index is left
    // unset and made when it is needed.
    storeListedCache(ListedCache{m_pane.showHidden(), query, m_pane.sortOrder(), base, listed,
                                 query.isEmpty() ? basePositions : std::nullopt, basePositions, m_pane.filesFirst(),
                                 m_pane.listingGeneration()});
    return listed;
}

void PaneShown::requestFiltering(const QString &query) const
{
    const Filtering asked{currentArrangeInputs(), query};
    // Each read while the worker runs comes through here, so an equal request must not start a
    // second job.
    if (m_filtering && m_filtering->inputs == asked.inputs && m_filtering->query == query)
        return;
    m_filtering = asked;
    const quint64 generation = ++m_filterGeneration;
    // The counter is shared with the job, which reads it from its own thread without touching this
    // object. With requests 7 and 8 queued, job 7 finds 8 there and returns empty. takeFiltered()
    // then drops that empty result by the same number.
    m_latestFilter->store(generation);
    PaneModel::runInBackground<Filtered>(
        const_cast<PaneShown *>(this),
        [base = m_listedCache->base, query, generation, latest = m_latestFilter] {
            Filtered filtered;
            if (latest->load() != generation)
                return filtered; // overtaken: thrown away unread
            // The matching rows are kept as positions beside the gathered items, so that
            // takeFiltered() can gather them again from a base whose figures changed but whose
            // order did not.
            filtered.positions = SortOrders::matchingPositions(base, query);
            filtered.items = SortOrders::gathered(base, filtered.positions);
            filtered.folderRows = SortOrders::folderPositions(filtered.items);
            filtered.base = base;
            return filtered;
        },
        [generation, asked](PaneShown *model, Filtered filtered) {
            model->takeFiltered(generation, asked, std::move(filtered));
        });
}

// Accepts a result if it is the latest one asked for, the cached arrangement is still the one it
// was filtered from, and that cache still lacks this query's items. The sort choices and the
// search text must also be the pane's present ones. Anything else is freed in the background and
// changes nothing on screen.
void PaneShown::takeFiltered(quint64 generation, const Filtering &asked, Filtered filtered)
{
    const auto release = [](Filtered &dropped) {
        const qsizetype count = std::max(dropped.base.size(), dropped.items.size());
        PaneModel::releaseInBackground(std::move(dropped), count);
    };
    if (generation != m_filterGeneration) {
        release(filtered);
        return;
    }
    // Cleared before the checks below, so that a result dropped there does not block the next read
    // from asking for the same filter again.
    m_filtering.reset();
    const bool current = m_listedCache && m_listedCache->showHidden == asked.inputs.showHidden
        && m_listedCache->sortOrder == asked.inputs.sortOrder && m_listedCache->filesFirst == asked.inputs.filesFirst
        && m_listedCache->listing == asked.inputs.listing
        && (m_listedCache->query != asked.query || m_listedCache->earlier)
        && asked.inputs == currentArrangeInputs() && PaneModel::trimmedQuery(m_pane.searchText()) == asked.query;
    if (!current) {
        release(filtered);
        return;
    }
    // Figures patched into the arrangement meanwhile are taken from it.
    QList<FileItem> listed = m_listedCache->base.isSharedWith(filtered.base)
        ? std::move(filtered.items)
        : SortOrders::gathered(m_listedCache->base, filtered.positions);
    ListedCache cache{asked.inputs.showHidden, asked.query, asked.inputs.sortOrder, m_listedCache->base,
                      std::move(listed), std::nullopt, m_listedCache->basePositions, asked.inputs.filesFirst,
                      asked.inputs.listing};
    // Patching figures moves no rows, so the folder rows found by the worker also fit a list
    // gathered again from the patched base.
    cache.folderRows = std::move(filtered.folderRows);
    storeListedCache(std::move(cache));
    release(filtered);
    resetRows(Rows::shown);
    Q_EMIT searchFiltered();
}

// Gives an arrangement of the present listing, whatever its order, query or hidden-files choice.
// The generation must match, or rows of an earlier listing would be shown as this one's.
const PaneShown::ListedCache *PaneShown::previousArrangement() const
{
    if (m_listedCache && m_listedCache->listing == m_pane.listingGeneration())
        return &*m_listedCache;
    if (m_lastArranged && m_lastArranged->listing == m_pane.listingGeneration())
        return &*m_lastArranged;
    return nullptr;
}

void PaneShown::requestArrangement() const
{
    const ArrangeInputs inputs = currentArrangeInputs();
    if (m_arranging && *m_arranging == inputs)
        return;
    m_arranging = inputs;
    // The log starts empty together with the snapshot taken below, so it holds the changes that
    // arrive while this arrangement is being made. Older entries belong to an earlier request.
    m_patchLog.clear();
    const quint64 generation = ++m_arrangeGeneration;
    // The list and the folder are copied here because the job must not read the pane from its own
    // thread. The list copy is shared, so it costs little until one side changes.
    const QList<FileItem> snapshot = m_pane.items();
    const QString folder = m_pane.listedFolder();
    PaneModel::runInBackground<Arranged>(
        const_cast<PaneShown *>(this),
        [snapshot, inputs, folder] {
            Arranged arranged;
            arranged.base = SortOrders::arrangedVisible(snapshot, inputs.sortOrder, inputs.filesFirst, inputs.showHidden);
            arranged.positions = PaneModel::positionsByName(arranged.base, folder);
            arranged.folderRows = SortOrders::folderPositions(arranged.base);
            return arranged;
        },
        [generation, inputs](PaneShown *model, Arranged arranged) {
            model->takeArrangement(generation, inputs, std::move(arranged));
        });
}

// May run several times for one request. While the log is long, a worker replays it and the result
// comes back here with the same generation. m_arranging stays set during these rounds, so new
// changes are still logged and equal requests still ignored. The rounds end when the log is
// shorter than kPatchesReplayedOnWorker, and the rest is replayed on installing.
void PaneShown::takeArrangement(quint64 generation, const ArrangeInputs &inputs, Arranged arranged)
{
    if (generation != m_arrangeGeneration) {
        // A newer arrangement was asked for.
        const qsizetype count = arranged.base.size();
        PaneModel::releaseInBackground(std::move(arranged), count);
        return;
    }
    // Folder statistics keep arriving while a long listing is arranged: tens of thousands
    // put in here would hold this thread for a quarter of a second, so many are put in on a
    // worker, and what arrives meanwhile is logged for the next round.
    if (m_patchLog.size() >= kPatchesReplayedOnWorker) {
        QList<LoggedPatch> patches = std::exchange(m_patchLog, {});
        PaneModel::runInBackground<Arranged>(
            this,
            [arranged = std::move(arranged), patches = std::move(patches), folder = m_pane.listedFolder(),
             order = inputs.sortOrder]() mutable {
                // The flag is gathered over the rounds: a size change replayed in the first one
                // must still cause a new sort after the last.
                arranged.reorder |= replayPatches(arranged, patches, folder, order);
                return std::move(arranged);
            },
            [generation, inputs](PaneShown *model, Arranged replayed) {
                model->takeArrangement(generation, inputs, std::move(replayed));
            });
        return;
    }
    m_arranging.reset();
    installArrangement(inputs, std::move(arranged));
}

// Applies the changes in the order they arrived, so the later of two for one path wins. No row is
// moved, which keeps the positions valid throughout. The answer tells whether the order may now be
// stale: a size change gives true when size is among the sort fields, and false when the order is
// by name alone. It uses nothing but its arguments, as it also runs on a worker.
bool PaneShown::replayPatches(Arranged &arranged, const QList<LoggedPatch> &patches, const QString &listedFolder,
                                   const SortOrder &order)
{
    if (patches.isEmpty())
        return false;
    const bool sortsBySize =
        std::any_of(order.cbegin(), order.cend(), [](const SortComparator &c) { return c.field == SortField::size; });
    bool reorder = false;
    for (const LoggedPatch &patch : patches) {
        const int row = PaneListing::positionIn(arranged.positions, arranged.base, listedFolder, patch.path);
        if (row >= 0)
            patch.change(arranged.base[row]);
        reorder |= patch.mayReorder && sortsBySize;
    }
    return reorder;
}

void PaneShown::installArrangement(const ArrangeInputs &inputs, Arranged arranged)
{
    QList<FileItem> &base = arranged.base;
    const QList<LoggedPatch> patches = std::move(m_patchLog);
    m_patchLog.clear();
    // Checked before the replay, since an arrangement for choices no longer in force is thrown
    // away. The log can go with it, because the next request starts from a new snapshot.
    if (!(inputs == currentArrangeInputs()))
        return; // the choices moved on; the next read asks again
    // Patches that arrived while it was made.
    const bool reorder = replayPatches(arranged, patches, m_pane.listedFolder(), inputs.sortOrder) || arranged.reorder;
    const QString query = PaneModel::trimmedQuery(m_pane.searchText());
    if (!query.isEmpty() && base.size() >= kArrangeOnWorker) {
        // The new order is filtered on a worker; the result on screen stays meanwhile.
        const ListedCache *shown = latestArrangement();
        // The items are copied out first, because storing the new cache lets go of the arrangement
        // that `shown` points into.
        const QList<FileItem> earlier = shown ? shown->items : QList<FileItem>();
        ListedCache cache{inputs.showHidden, query, inputs.sortOrder, base, earlier, std::nullopt, arranged.positions,
                          inputs.filesFirst, inputs.listing};
        // Marks the items as not belonging to this base. listedItems() then does not take them for
        // a finished result, and takeFiltered() accepts the coming one although the query is the
        // same.
        cache.earlier = true;
        storeListedCache(std::move(cache));
        // Without this, requestFiltering() could see the same choices and query as before and
        // return early, leaving the new base unfiltered.
        m_filtering.reset(); // one asked for over the order before is dropped as it arrives
        requestFiltering(query);
        resetRows(Rows::shown);
        if (reorder)
            dropListedCache();
        return;
    }
    const QList<FileItem> listed = query.isEmpty() ? base : SortOrders::matching(base, query);
    ListedCache cache{inputs.showHidden, query, inputs.sortOrder, base, listed,
                      query.isEmpty() ? std::optional(arranged.positions) : std::nullopt, arranged.positions,
                      inputs.filesFirst, inputs.listing};
    if (query.isEmpty())
        cache.folderRows = std::move(arranged.folderRows);
    storeListedCache(std::move(cache));
    resetRows(Rows::shown);
    if (reorder)
        dropListedCache(); // sizes moved meanwhile: arrange once more
}

// Replaces the cache, or with none retires it: the current arrangement then moves to
// m_lastArranged to stay on screen. Storing a real one releases both. The grouping is dropped in
// either case, so a caller that wants to keep it must take it out first.
void PaneShown::storeListedCache(std::optional<ListedCache> cache) const
{
    dropGrouped();
    const bool none = !cache.has_value();
    // Arrangements let go of are freed off the main thread.
    auto release = [](std::optional<ListedCache> &dropped) {
        if (dropped) {
            const qsizetype count = std::max(dropped->base.size(), dropped->items.size());
            PaneModel::releaseInBackground(std::move(dropped), count);
        }
        // An optional that was moved from still counts as holding a value, so it is emptied
        // explicitly.
        dropped.reset();
    };
    // The arrangement dropped last stays shown while a long listing is arranged anew.
    if (none) {
        if (m_listedCache) {
            release(m_lastArranged);
            m_lastArranged = std::move(m_listedCache);
        }
    } else {
        release(m_lastArranged);
        release(m_listedCache);
    }
    m_listedCache = std::move(cache);
    // The version tells groupings whether the listed items changed in a way that matters to them.
    // Normally a drop and the store after it each raise it, as from 5 to 7. When only folder
    // figures change, it stays at 5: either this flag covers both stores, or m_folderOnlyPending
    // lets the later store pass without raising it.
    if (m_changingFolderOnly)
        return;
    if (none) {
        m_folderOnlyPending = false;
        ++m_listedVersion;
    } else if (m_folderOnlyPending) {
        m_folderOnlyPending = false;
    } else {
        ++m_listedVersion;
    }
}

void PaneShown::dropListedCache()
{
    storeListedCache(std::nullopt);
    resetRows(Rows::shown);
}

void PaneShown::keepShownUntilArranged(ListedCache cache)
{
    storeListedCache(std::nullopt);
    // Set after the drop, because the drop puts the current arrangement into this same place.
    m_lastArranged = std::move(cache);
}

// Unlike previousArrangement(), this does not compare the listing's generation, so the result may
// belong to an earlier listing.
const PaneShown::ListedCache *PaneShown::latestArrangement() const
{
    if (m_listedCache)
        return &*m_listedCache;
    return m_lastArranged ? &*m_lastArranged : nullptr;
}

void PaneShown::visitCachedLists(const std::function<void(QList<FileItem> &)> &visit)
{
    // The kept folders stay: the patches that follow a visit put its changes into them.
    for (std::optional<ListedCache> *cache : {&m_listedCache, &m_lastArranged}) {
        if (*cache) {
            visit((*cache)->base);
            visit((*cache)->items);
        }
    }
    if (m_displayRows)
        visit(*m_displayRows);
}

// Finds the run of folders as a half-open range, without searching the rest of the list. It works
// only on a list that shares its storage with a cached one, since the sort order is known just for
// those. Of 5 rows with 2 folders, files first gives (3, 5) and folders first gives (0, 2).
// Without folders the range is empty: (5, 5) or (0, 0).
std::optional<std::pair<qsizetype, qsizetype>> PaneShown::folderSpan(const QList<FileItem> &rows) const
{
    const ListedCache *from = nullptr;
    for (const std::optional<ListedCache> *cache : {&m_listedCache, &m_lastArranged})
        if (*cache && ((*cache)->items.isSharedWith(rows) || (*cache)->base.isSharedWith(rows)))
            from = &**cache;
    if (!from || rows.isEmpty())
        return std::nullopt;
    const std::optional<SortField> field = SortOrders::fieldOf(from->sortOrder);
    // Under another sort field, folders are not taken to stand together at one end, and the scans
    // below would stop at the first file.
    if (field && *field != SortField::name)
        return std::nullopt;
    const qsizetype count = rows.size();
    if (from->filesFirst) {
        qsizetype first = count;
        while (first > 0 && rows.at(first - 1).isFolder)
            --first;
        return std::pair(first, count);
    }
    qsizetype end = 0;
    while (end < count && rows.at(end).isFolder)
        ++end;
    return std::pair(qsizetype(0), end);
}

// With no place opened these are the listed items. Search results come from the pane's found
// items, without the listing's sort or filter. A review or group that no longer exists gives an
// empty list.
QList<FileItem> PaneShown::shownItems() const
{
    const std::optional<OpenedPlace> &opened = m_pane.opened();
    if (!opened)
        return listedItems();
    switch (opened->kind) {
    case OpenedPlace::Kind::search: {
        if (m_pane.showHidden())
            return m_pane.found();
        QList<FileItem> visible;
        for (const FileItem &item : m_pane.found())
            if (!item.isHidden)
                visible.append(item);
        return visible;
    }
    case OpenedPlace::Kind::review: {
        QSet<QString> paths;
        if (m_pane.services().downloadSuggestions) {
            const QList<DownloadSuggestion> suggestions =
                m_pane.services().downloadSuggestions(m_pane.items(), Clock::shared().now());
            for (const DownloadSuggestion &suggestion : suggestions) {
                if (suggestion.kind == opened->review) {
                    paths = QSet<QString>(suggestion.paths.cbegin(), suggestion.paths.cend());
                    break;
                }
            }
        }
        QList<FileItem> shown;
        if (paths.isEmpty())
            return shown;
        // The suggestion only tells which paths belong. Going through the listed items gives them
        // in the shown order and leaves out paths that the search or the hidden-files choice
        // excludes.
        const QList<FileItem> listed = listedItems();
        for (const FileItem &item : listed)
            if (paths.contains(item.path()))
                shown.append(item);
        return shown;
    }
    case OpenedPlace::Kind::group:
        const QList<FileGroup> groupsNow = groups(m_pane.groupMode());
        for (const FileGroup &group : groupsNow)
            if (group.id == opened->text)
                return group.items;
        return {};
    }
    return {};
}

// Recognizes a list by its shared storage, not by its contents, so an equal list built elsewhere
// gives none. The row index is made here if the cache has none, as after filtering, and kept for
// the next call.
std::optional<PaneSelection::Rows> PaneShown::rowsOf(const QList<FileItem> &rows) const
{
    if (rows.isEmpty())
        return std::nullopt;
    for (std::optional<ListedCache> *cache : {&m_listedCache, &m_lastArranged}) {
        if (!*cache || !(*cache)->items.isSharedWith(rows))
            continue;
        if (!(*cache)->positions)
            (*cache)->positions = PaneModel::positionsByName((*cache)->items);
        return PaneSelection::Rows{*(*cache)->positions, (*cache)->items, m_pane.listedFolder(), rows.size()};
    }
    return std::nullopt;
}

QList<FileItem> PaneShown::listedFolders() const
{
    QList<FileItem> folders;
    const QList<FileItem> listed = listedItems();
    for (const FileItem &item : listed)
        if (item.isFolder)
            folders.append(item);
    return folders;
}

// ---- Patches ----

void PaneShown::markListedScreenshot(const QString &path)
{
    patchListed({{path, [](FileItem &item) { item.isScreenshot = true; }}}, false);
}

namespace {

// The values are captured by copy because the change can outlive its caller: it may wait in
// m_patchLog and be run later on a worker.
std::function<void(FileItem &)> sizesChange(const FolderStatsCalculator::Sizes &sizes)
{
    return [size = sizes.total, onThisComputer = sizes.onThisComputer](FileItem &item) {
        item.size = size;
        item.setOnThisComputer(onThisComputer);
    };
}

std::function<void(FileItem &)> summaryChange(const FolderSummary &summary)
{
    return [summary](FileItem &item) {
        item.setItemCount(summary.itemCount);
        item.setLastAdded(summary.lastAdded);
        item.setContents(summary.contents);
    };
}

} // namespace

void PaneShown::setListedSizes(const QString &path, qint64 size, qint64 onThisComputer)
{
    FolderStatsCalculator::Sizes sizes;
    sizes.total = size;
    sizes.onThisComputer = onThisComputer;
    patchListed({{path, sizesChange(sizes)}}, true);
}

void PaneShown::applyListedSummary(const QString &path, const FolderSummary &summary)
{
    patchListed({{path, summaryChange(summary)}}, false);
}

// Passes the whole batch to one patchListed() call, so the arrangement is taken out and stored
// once rather than once for each folder.
void PaneShown::setListedSizes(const QHash<QString, FolderStatsCalculator::Sizes> &sizes)
{
    QList<ListedChange> changes;
    changes.reserve(sizes.size());
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        changes.append({it.key(), sizesChange(it.value())});
    patchListed(changes, true);
}

void PaneShown::applyListedSummaries(const QHash<QString, FolderSummary> &summaries)
{
    QList<ListedChange> changes;
    changes.reserve(summaries.size());
    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it)
        changes.append({it.key(), summaryChange(it.value())});
    patchListed(changes, false);
}

// Opens a batch unless one is already open. Batches do not nest: the first endPatches() closes it
// and sends the signals for what was gathered.
void PaneShown::beginPatches()
{
    if (!m_patches)
        m_patches = PatchBatch();
}

void PaneShown::endPatches()
{
    if (!m_patches)
        return;
    PatchBatch batch = std::move(*m_patches);
    // Closed before any signal goes out, so a patch made by a listener starts a batch of its own.
    m_patches.reset();
    if (!batch.any)
        return;
    if (!batch.groupedKept || batch.resetShown || batch.resetDisplay)
        dropGrouped();
    // A reset of the shown items covers the display rows too, so the gathered row numbers are not
    // sent. A reset of the display rows alone still lets the shown rows be reported first.
    if (batch.resetShown) {
        resetRows(Rows::shown);
        return;
    }
    if (!batch.shownRows.isEmpty()) {
        std::sort(batch.shownRows.begin(), batch.shownRows.end());
        // Several changes may hit one row, and unique() removes only neighbours, hence the sort:
        // 4, 1, 4 is reported as 1, 4.
        batch.shownRows.erase(std::unique(batch.shownRows.begin(), batch.shownRows.end()), batch.shownRows.end());
        Q_EMIT shownItemsPatched(batch.shownRows);
    }
    if (batch.resetDisplay) {
        resetRows(Rows::display);
        return;
    }
    if (!batch.displayRows.isEmpty()) {
        std::sort(batch.displayRows.begin(), batch.displayRows.end());
        batch.displayRows.erase(std::unique(batch.displayRows.begin(), batch.displayRows.end()),
                                batch.displayRows.end());
        Q_EMIT displayRowsPatched(batch.displayRows);
    }
    Q_EMIT groupedRowsChanged();
}

// True for a list that is the pane's own listing, as it was before the change or as it is now.
// Such a list takes over the pane's items whole instead of being edited row by row.
bool PaneShown::isPatchedListing(const QList<FileItem> &list) const
{
    return m_itemsBefore && (list.isSharedWith(*m_itemsBefore) || list.isSharedWith(m_pane.items()));
}

// Puts new figures into the cached lists without sorting or filtering again, and gathers what the
// views must hear. A size change under a size order only retires the cache, and with no cache
// there is nothing to edit. Otherwise the cache is taken out, edited, and stored back. The
// grouping and the display rows then follow if they can, or are marked to be made again.
void PaneShown::patchListed(const QList<ListedChange> &changes, bool mayReorder)
{
    if (changes.isEmpty())
        return;
    if (m_arranging) {
        for (const ListedChange &change : changes)
            m_patchLog.append({change.path, change.change, mayReorder});
    }
    // The folders and grouped rows made for the listed items are patched with them, when
    // only folders change; otherwise they are made again.
    std::optional<GroupedCache> kept;
    if (groupedIsCurrent())
        kept = std::exchange(m_grouped, std::nullopt);
    auto dropKept = [&] {
        if (kept) {
            const qsizetype count = kept->folders.size() + (kept->rows ? kept->rows->size() : 0);
            PaneModel::releaseInBackground(std::exchange(kept, std::nullopt), count);
        }
    };
    std::vector<bool> isFolder(size_t(changes.size()));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const int index = m_pane.positionOf(changes.at(i).path);
        // A path the pane does not list counts as no folder, so one such path in a batch makes the
        // display rows be built again.
        isFolder[size_t(i)] = index >= 0 && m_pane.items().at(index).isFolder;
    }
    const bool batched = m_patches.has_value();
    beginPatches();
    auto finish = [&] {
        if (!batched)
            endPatches();
    };
    qsizetype first = 0;
    if (m_listedCache && mayReorder
        && std::any_of(m_listedCache->sortOrder.cbegin(), m_listedCache->sortOrder.cend(),
                       [](const SortComparator &c) { return c.field == SortField::size; })) {
        // The order may change: the next read sorts again.
        m_patches->any = true;
        // The first change decides whether this drop raises the version, and the loop further down
        // looks at the others. If they are all folders, the next store leaves the version alone. A
        // single file among them clears the pending flag, and that store raises it.
        m_changingFolderOnly = isFolder.front();
        ListedCache copy = std::move(*m_listedCache);
        m_listedCache.reset(); // taken out: the store below keeps no empty shell
        storeListedCache(std::nullopt);
        if (isFolder.front())
            m_folderOnlyPending = true;
        m_changingFolderOnly = false;
        m_lastArranged = std::move(copy); // shown until sorted again
        m_patches->resetShown = true;
        first = 1;
    }
    if (!m_listedCache) {
        for (size_t i = size_t(first); i < isFolder.size(); ++i) {
            if (!isFolder[i])
                m_folderOnlyPending = false;
        }
        dropKept();
        finish();
        return;
    }

    m_patches->any = true;
    // Counts for the whole batch: one file in it raises the version and ends the kept grouping.
    // The flag set from it has to stay up until the patched cache is stored, as both stores read
    // it.
    const bool foldersOnly = std::all_of(isFolder.cbegin(), isFolder.cend(), [](bool folder) { return folder; });
    m_changingFolderOnly = foldersOnly;
    ListedCache copy = std::move(*m_listedCache);
    m_listedCache.reset(); // taken out: the store below keeps no empty shell
    storeListedCache(std::nullopt);
    // Remembered before the edit, which may move the items to new storage. A grouping in progress
    // is recognized by this address.
    const FileItem *listedBefore = copy.items.constData();

    // Positions go by name, and by path for an item listed from another folder (a drive's
    // trash in the Trash); any other path is no listed item and finds none.
    QStringList names;
    names.reserve(changes.size());
    for (const ListedChange &change : changes)
        names.append(PaneModel::parentPath(change.path) == m_pane.listedFolder() ? PaneModel::fileName(change.path)
                                                                                 : change.path);
    const bool queryEmpty = copy.query.isEmpty();
    if (!copy.positions)
        copy.positions = queryEmpty && copy.basePositions ? *copy.basePositions : PaneModel::positionsByName(copy.items);
    // Asked before the edit as well, since afterwards the two lists may no longer share storage.
    const bool displayShared = m_displayRows && m_displayRows->isSharedWith(copy.items);
    if (queryEmpty)
        copy.base = {}; // hold the list once while it changes
    // Patches a list at the rows found: a list that is the listing itself already has them.
    auto patch = [&](QList<FileItem> &list, qsizetype i, int row) {
        // After the first change the list shares storage with the pane's items, so this branch is
        // taken for the rest of the batch and merely shares them again.
        if (isPatchedListing(list)) {
            list = m_pane.items();
        } else {
            PaneModel::makeUnique(list);
            changes.at(i).change(list[row]);
        }
    };
    // Whoever else holds a long arrangement lets go while it changes and takes it back:
    // it is changed in place, never copied here for a few figures.
    QList<QList<FileItem> *> lent;
    // Lending pays only for a long list that someone else also holds. A short one is copied
    // cheaply, and one that is the pane's listing is replaced rather than edited.
    const bool lends = copy.items.size() >= kArrangeOnWorker && !copy.items.isDetached() && !isPatchedListing(copy.items);
    if (lends) {
        auto lend = [&](QList<FileItem> &list) {
            if (&list != &copy.items && list.isSharedWith(copy.items)) {
                list = QList<FileItem>();
                lent.append(&list);
            }
        };
        if (m_displayRows)
            lend(*m_displayRows);
        m_pane.selection().visitRowLists(lend);
        // m_lent names the list being changed just while the signal is sent. Holders reached by
        // lend() are noted in `lent` instead, and those lists must stay where they are until they
        // are filled again below.
        m_lent = &copy.items;
        Q_EMIT lending();
        m_lent = nullptr;
    }
    // Stays -1 for a change whose item is not among these rows, for example a folder the search
    // leaves out. Such a change is skipped here but can still reach the base.
    QList<int> rows(changes.size(), -1);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        rows[i] = names.at(i).isEmpty() ? -1 : copy.positions->value(copy.items, names.at(i));
        if (rows.at(i) >= 0)
            patch(copy.items, i, rows.at(i));
    }
    if (lends) {
        for (QList<FileItem> *list : std::as_const(lent))
            *list = copy.items;
        m_lent = &copy.items;
        Q_EMIT returned();
        m_lent = nullptr;
    }
    if (queryEmpty) {
        copy.base = copy.items;
        copy.basePositions = copy.positions;
    } else {
        // With a search active, items and base are separate lists with separate row numbers. The
        // base is patched too, or the old figures would come back once the query changes.
        for (qsizetype i = 0; i < changes.size(); ++i) {
            if (names.at(i).isEmpty())
                continue;
            if (!copy.basePositions)
                copy.basePositions = PaneModel::positionsByName(copy.base);
            const int baseRow = copy.basePositions->value(copy.base, names.at(i));
            if (baseRow >= 0)
                patch(copy.base, i, baseRow);
        }
    }
    const QList<FileItem> patchedItems = copy.items;
    const std::optional<NameIndex> patchedPositions = copy.positions;
    storeListedCache(std::move(copy));
    m_changingFolderOnly = false;
    // The job works on the list as it was, so the patched rows are noted for its arrival. The
    // remembered address moves to the new storage, so that a further patch still finds the match.
    if (m_grouping && m_groupingListed == listedBefore) {
        // The grouping being made on a worker takes these folders' figures when it arrives
        // (a file's change moves the version: that grouping is shown, and made again).
        m_groupingListed = patchedItems.constData();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.at(i) >= 0 && isFolder[size_t(i)])
                m_groupingPatched.append(rows.at(i));
    }

    // What the views see.
    if (m_pane.opened()) {
        m_patches->resetShown = true;
        dropKept();
        finish();
        return;
    }
    for (const int row : std::as_const(rows)) {
        if (row >= 0)
            m_patches->shownRows.append(row);
    }
    if (!foldersOnly)
        m_patches->resetDisplay = true; // a file may change its group
    if (m_patches->resetDisplay || m_patches->resetShown) {
        dropKept();
        finish(); // the display rows are made again
        return;
    }
    bool displayIsGrouped = false;
    if (kept) {
        const std::optional<std::vector<qsizetype>> places = patchGrouped(*kept, patchedItems, rows, displayIsGrouped);
        // The grouping took the new figures at these places. It is stamped with the patched list's
        // address, count and version, as it would otherwise look like one made for the list
        // before. Without places it could not be patched and is let go.
        if (places) {
            kept->listed = patchedItems.constData();
            kept->count = patchedItems.size();
            kept->version = m_listedVersion;
            m_grouped = std::exchange(kept, std::nullopt);
            m_patches->groupedKept = true;
            if (displayIsGrouped) {
                for (const qsizetype place : *places)
                    m_patches->displayRows.append(int(place));
            }
        } else {
            displayIsGrouped = false;
            dropKept();
        }
    }
    if (displayIsGrouped) {
        // The display rows are the kept folders, patched above.
    } else if (displayShared) {
        // The rows are the listed items themselves.
        m_displayRows = patchedItems;
        m_displayPositions = patchedPositions;
        for (const int row : std::as_const(rows)) {
            if (row >= 0)
                m_patches->displayRows.append(row);
        }
    } else if (m_displayRows) {
        // Here the display rows have an order of their own, so each item is looked up again by
        // name. A row number from the listed items would reach a different item.
        for (qsizetype i = 0; i < changes.size(); ++i) {
            if (names.at(i).isEmpty())
                continue;
            if (!m_displayPositions)
                m_displayPositions = PaneModel::positionsByName(*m_displayRows, m_pane.listedFolder());
            const int displayRow = m_displayPositions->value(*m_displayRows, names.at(i));
            if (displayRow >= 0) {
                patch(*m_displayRows, i, displayRow);
                m_patches->displayRows.append(displayRow);
            }
        }
    }
    finish();
}
