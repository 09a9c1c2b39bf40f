// The shown items: the listing filtered, sorted and arranged once per change of its inputs,
// cached, and patched in place when folder statistics or screenshot marks arrive.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"


namespace {

// Each path to its index; when a path occurs twice the first index wins.
QHash<QString, int> positionsOf(const QList<FileItem> &items)
{
    QHash<QString, int> positions;
    positions.reserve(items.size());
    // Walks backwards because insert replaces an earlier value: for paths a, b, a the entry for a
    // is written as 2, then overwritten with 0.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        positions.insert(items.at(i).path(), int(i));
    return positions;
}

} // namespace

// A hit needs the same hidden flag, trimmed query and sort order. Changes to m_items or
// m_filesFirst are not compared here, so they show up only once the cache has been dropped.
QList<FileItem> DirectoryModel::listedItems() const
{
    const QString query = PaneModel::trimmedQuery(m_searchText);
    if (m_listedCache && m_listedCache->showHidden == m_showHidden && m_listedCache->query == query
        && m_listedCache->sortOrder == m_sortOrder)
        return m_listedCache->items;

    QList<FileItem> base;
    if (m_listedCache && m_listedCache->showHidden == m_showHidden && m_listedCache->sortOrder == m_sortOrder)
        base = m_listedCache->base; // only the query changed: filter again, no sort
    else
        base = SortOrders::arrangedVisible(m_items, m_sortOrder, m_filesFirst, m_showHidden);
    const QList<FileItem> listed = query.isEmpty() ? base : SortOrders::matching(base, query);
    // The two position indexes start empty; patchListed builds them when it first needs them.
    storeListedCache(ListedCache{m_showHidden, query, m_sortOrder, base, listed, std::nullopt, std::nullopt});
    return listed;
}

// Decides whether m_listedVersion moves. While m_changingFolderOnly is set nothing is counted; a
// pending folder-only change lets one rebuild through uncounted; any other store or drop adds one.
// From version 5, patching a file in place drops and stores again and ends at 7, while patching a
// folder stays at 5.
void DirectoryModel::storeListedCache(std::optional<ListedCache> cache) const
{
    const bool none = !cache.has_value();
    m_listedCache = std::move(cache);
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

void DirectoryModel::dropListedCache()
{
    storeListedCache(std::nullopt);
    resetRows(Rows::shown);
}

QList<FileItem> DirectoryModel::shownItems() const
{
    if (!m_opened)
        return listedItems();
    switch (m_opened->kind) {
    case OpenedPlace::Kind::search: {
        if (m_showHidden)
            return m_found;
        QList<FileItem> visible;
        for (const FileItem &item : m_found)
            if (!item.isHidden)
                visible.append(item);
        return visible;
    }
    case OpenedPlace::Kind::review: {
        // Stays empty when the service is absent or no suggestion has the opened kind, and then
        // nothing is shown.
        QSet<QString> paths;
        if (m_services.downloadSuggestions) {
            const QList<DownloadSuggestion> suggestions =
                m_services.downloadSuggestions(m_items, Clock::shared().now());
            for (const DownloadSuggestion &suggestion : suggestions) {
                if (suggestion.kind == m_opened->review) {
                    paths = QSet<QString>(suggestion.paths.cbegin(), suggestion.paths.cend());
                    break;
                }
            }
        }
        QList<FileItem> shown;
        if (paths.isEmpty())
            return shown;
        // Going through listedItems keeps the current order, query and hidden filter, which the
        // suggestion's own paths do not carry.
        for (const FileItem &item : listedItems())
            if (paths.contains(item.path()))
                shown.append(item);
        return shown;
    }
    case OpenedPlace::Kind::group:
        for (const FileGroup &group : groups(m_groupMode, false))
            if (group.id == m_opened->text)
                return group.items;
        return {};
    }
    return {};
}

QList<FileItem> DirectoryModel::listedFolders() const
{
    QList<FileItem> folders;
    for (const FileItem &item : listedItems())
        if (item.isFolder)
            folders.append(item);
    return folders;
}

void DirectoryModel::closeOpened()
{
    if (!m_opened)
        return;
    setSelection({});
    // The kind has to be read before setOpened clears m_opened.
    if (m_opened->kind == OpenedPlace::Kind::search)
        cancelFind();
    setOpened(std::nullopt);
}

// ---- Patches ----

void DirectoryModel::markListedScreenshot(const QString &path)
{
    patchListed(path, [](FileItem &item) { item.isScreenshot = true; }, false);
}

void DirectoryModel::setListedSizes(const QString &path, qint64 size, qint64 onThisMac)
{
    patchListed(
        path,
        [size, onThisMac](FileItem &item) {
            item.size = size;
            item.onThisMac = onThisMac;
        },
        true);
}

void DirectoryModel::applyListedSummary(const QString &path, const FolderSummary &summary)
{
    // Capturing the summary by reference is fine because patchListed runs the change before it
    // returns and does not keep it.
    patchListed(
        path,
        [&summary](FileItem &item) {
            item.itemCount = summary.itemCount;
            item.lastAdded = summary.lastAdded;
            item.contents = summary.contents;
        },
        false);
}

// Batches do not nest: a second call joins the open batch, and the first endPatches closes it for
// everyone.
void DirectoryModel::beginPatches()
{
    if (!m_patches)
        m_patches = PatchBatch();
}

void DirectoryModel::endPatches()
{
    if (!m_patches)
        return;
    // The batch is taken out before anything is emitted, so a slot that patches again opens a
    // batch of its own.
    PatchBatch batch = std::move(*m_patches);
    m_patches.reset();
    if (!batch.any)
        return;
    // A full reset makes the collected row numbers pointless, so none are sent.
    if (batch.resetShown) {
        resetRows(Rows::shown);
        return;
    }
    if (!batch.shownRows.isEmpty()) {
        // One row may be patched several times in a batch: 7, 2, 7 goes out as 2, 7.
        std::sort(batch.shownRows.begin(), batch.shownRows.end());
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

// Patches the cached lists and display rows, not m_items, which the caller must update itself for
// later rebuilds to carry the change. The change may run on up to three copies of the item, so it
// should assign values rather than add to them.
void DirectoryModel::patchListed(const QString &path, const std::function<void(FileItem &)> &change, bool mayReorder)
{
    // A path that is not listed gives -1 and is treated like a file, so the version still moves.
    const int index = positionOf(path);
    const bool isFolder = index >= 0 && m_items.at(index).isFolder;
    if (!m_listedCache) {
        if (!isFolder)
            m_folderOnlyPending = false;
        return;
    }

    // Remembers whether the caller opened the batch; if not, this call must close it on each way
    // out.
    const bool batched = m_patches.has_value();
    beginPatches();
    m_patches->any = true;

    m_changingFolderOnly = isFolder;
    ListedCache copy = std::move(*m_listedCache);
    storeListedCache(std::nullopt);

    // Size counts at any place in the order: with name first and size second, a new size can still
    // swap two rows of equal name.
    const bool sortsBySize = std::any_of(copy.sortOrder.cbegin(), copy.sortOrder.cend(),
                                         [](const SortComparator &c) { return c.field == SortField::size; });
    if (mayReorder && sortsBySize) {
        // The order may change: the next read sorts again.
        if (isFolder)
            m_folderOnlyPending = true;
        m_changingFolderOnly = false;
        m_patches->resetShown = true;
        if (!batched)
            endPatches();
        return;
    }

    if (!copy.positions) {
        copy.positions = positionsOf(copy.items);
    }
    const bool queryEmpty = copy.query.isEmpty();
    if (queryEmpty)
        copy.base = {}; // hold the list once while it changes
    // -1 when the query or the hidden filter leaves the item out.
    const int row = copy.positions->value(path, -1);
    if (row >= 0)
        change(copy.items[row]);
    if (queryEmpty) {
        copy.base = copy.items;
    } else {
        // With a query the unfiltered base is a separate list with its own rows, say row 0 in the
        // matches and row 12 in the base. Left unpatched, it would bring the old values back when
        // the query changes.
        if (!copy.basePositions) {
            copy.basePositions = positionsOf(copy.base);
        }
        const int baseRow = copy.basePositions->value(path, -1);
        if (baseRow >= 0)
            change(copy.base[baseRow]);
    }
    // Must come before the flag is cleared, or a folder patch would raise the version.
    storeListedCache(std::move(copy));
    m_changingFolderOnly = false;

    // What the views see.
    if (m_opened) {
        // An opened place shows other rows than the cache, so the row found above would point at
        // the wrong item.
        m_patches->resetShown = true;
    } else {
        if (row >= 0)
            m_patches->shownRows.append(row);
        if (!isFolder) {
            m_patches->resetDisplay = true; // a file may change its group
        } else if (m_displayRows) {
            // Display rows have their own numbering, hence a separate index.
            if (!m_displayPositions)
                m_displayPositions = positionsOf(*m_displayRows);
            const int displayRow = m_displayPositions->value(path, -1);
            if (displayRow >= 0) {
                change((*m_displayRows)[displayRow]);
                m_patches->displayRows.append(displayRow);
            }
        }
    }
    if (!batched)
        endPatches();
}
