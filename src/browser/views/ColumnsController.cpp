/*
 * Works out what the column browser lists and where arrow keys and clicks lead, from the pane's
 * folder, selection, sort order and grouping. The pane's items are cached together with an index
 * order by name; ensureItems() fills both on first use, folderChanged() drops them and
 * patchItems() swaps the items under an unchanged order. The selection stays in the pane, while
 * the open group's id is kept here and takes precedence over a group found through the selected
 * file. Keys and clicks therefore change the pane's selection or folder, and the columns are
 * derived again from that state.
 */
#include "browser/views/ColumnsController.h"

#include "browser/model/ColumnListings.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/PaneController.h"
#include "platform/SortKeys.h"

#include <QDir>

#include <algorithm>
#include <numeric>

using GridNavigation::ArrowKey;

// The home path is cleaned once, so "/a/b/" and "/a/b" give the same chain. Both pointers may be
// null: the methods test the pane before using it, and without listings the Right key navigates
// with no pending selection.
ColumnsController::ColumnsController(DirectoryModel *pane, ColumnListings *listings, const QString &home)
    : m_pane(pane)
    , m_listings(listings)
    , m_home(QDir::cleanPath(home))
{
}

QStringList ColumnsController::chain() const
{
    if (!m_pane)
        return {};
    return ColumnListings::columnFolders(m_pane->currentFolder(), m_home, m_pane->history().columnsStart());
}

namespace {

// Merges two runs of indexes, each in order by `less`, as std::merge does (ties keep `a`'s
// first), looking up each index of the shorter run in the longer one: a few folders among
// a million files cost a few thousand comparisons, not a million.
template <typename Less>
void mergeRuns(const QList<int> &a, const QList<int> &b, int *out, Less less)
{
    // The shorter run is walked and the longer one searched. An item of `a` goes before the equal
    // ones of `b` (lower_bound), so a's 5 against b's 3, 5, 7 gives 3, 5(a), 5(b), 7.
    if (a.size() <= b.size()) {
        auto from = b.cbegin();
        for (int x : a) {
            const auto to = std::lower_bound(from, b.cend(), x, less);
            out = std::copy(from, to, out);
            *out++ = x;
            // Both runs are sorted, so the next search can start where the last one ended;
            // starting over would copy items twice.
            from = to;
        }
        std::copy(from, b.cend(), out);
    } else {
        // Here `b` is the run walked, and upper_bound puts its item after the equal ones of `a`,
        // which keeps the same tie rule as the other branch.
        auto from = a.cbegin();
        for (int y : b) {
            const auto to = std::upper_bound(from, a.cend(), y, less);
            out = std::copy(from, to, out);
            *out++ = y;
            from = to;
        }
        std::copy(from, a.cend(), out);
    }
}

// The order of the items by name, as indexes. A pane sorted by name already holds two
// sorted runs (folders and files), so merging them is enough; any other order is sorted.
// `folders`, when the pane knows it, is where the folders stand: the runs are then found
// without reading every item (a million items are too many to read in a turn).
QList<int> byName(const QList<FileItem> &shown, const std::optional<SortComparator> &first,
                  const std::optional<std::pair<qsizetype, qsizetype>> &folders)
{
    const int n = int(shown.size());
    QList<int> order(n);
    const auto less = [&shown](int a, int b) { return SortKeys::compareNames(shown.at(a), shown.at(b)) < 0; };
    if (first && first->field == SortField::name && n > 0) {
        // `split` is where the second run starts and `rest` where it ends. With a known folder
        // span `rest` stays n, so the test below passes without a scan.
        int split = 1;
        int rest = n;
        if (folders) {
            // Folders at the front end at the split; folders further back begin there. Either way
            // the other kind fills the remaining side.
            split = int(folders->first == 0 ? folders->second : folders->first);
        } else {
            // Folder, folder, file, file, file gives split 2 and rest 5, which is n: two runs.
            // Folder, file, folder gives split 1 and rest 2 of 3, so the kinds are mixed and the
            // full sort below is used.
            while (split < n && shown.at(split).isFolder == shown.first().isFolder)
                ++split;
            rest = split;
            while (rest < n && shown.at(rest).isFolder == shown.at(split).isFolder)
                ++rest;
        }
        if (rest == n) {
            QList<int> a(split);
            QList<int> b(n - split);
            std::iota(a.begin(), a.end(), 0);
            std::iota(b.begin(), b.end(), split);
            // mergeRuns needs ascending runs. For a descending pane with split 2 of 5 the indexes
            // become 1, 0 and 4, 3, 2.
            if (!first->ascending) {
                std::reverse(a.begin(), a.end());
                std::reverse(b.begin(), b.end());
            }
            mergeRuns(a, b, order.data(), less);
            return order;
        }
    }
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort leaves items with equal names in the pane's order.
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

}

void ColumnsController::ensureItems() const
{
    if (m_itemsValid || !m_pane)
        return;
    m_shown = m_pane->shownItems();
    const SortOrder &order = m_pane->sortOrder();
    // Only the first sort criterion is passed on, as it alone decides whether the two-run merge
    // can be used.
    m_order = byName(m_shown, order.isEmpty() ? std::nullopt : std::optional(order.first()), m_pane->shown().folderSpan(m_shown));
    ++m_sortCount;
    m_itemsValid = true;
}

void ColumnsController::patchItems()
{
    // A patch keeps the members, their order and their names; only the items are read again.
    if (!m_itemsValid || !m_pane)
        return;
    const QList<FileItem> &shown = m_pane->shownItems();
    // Another count means the kept indexes no longer fit the items and could run past the end, so
    // the next reader sorts afresh.
    if (shown.size() != m_shown.size()) {
        m_itemsValid = false;
        return;
    }
    m_shown = shown;
}

const QList<FileItem> &ColumnsController::shownItems() const
{
    ensureItems();
    return m_shown;
}

const QList<int> &ColumnsController::nameOrder() const
{
    ensureItems();
    return m_order;
}

int ColumnsController::currentCount() const
{
    ensureItems();
    return int(m_order.size());
}

// `row` is a row by name, not the pane's own, and must lie in 0 to currentCount() - 1. The
// reference points into the cached items and does not outlast their replacement.
const FileItem &ColumnsController::currentAt(int row) const
{
    ensureItems();
    return m_shown.at(m_order.at(row));
}

QList<FileItem> ColumnsController::currentItems() const
{
    ensureItems();
    QList<FileItem> items;
    items.reserve(m_order.size());
    for (int index : std::as_const(m_order))
        items.append(m_shown.at(index));
    return items;
}

QList<FileItem> ColumnsController::groupedFolders() const
{
    if (!m_pane)
        return {};
    QList<FileItem> folders = m_pane->foldersWhenGrouped();
    SortKeys::sortByName(folders);
    return folders;
}

QList<FileGroup> ColumnsController::groups() const
{
    if (!m_pane || !m_pane->showsGroups())
        return {};
    return m_pane->groups(m_pane->groupMode());
}

std::optional<FileItem> ColumnsController::selectedFolder() const
{
    // With several items selected there is no single folder to show in a further column, so the
    // answer is none, as it is for an empty selection.
    if (!m_pane || m_pane->selection().size() != 1)
        return std::nullopt;
    const std::optional<FileItem> item = m_pane->selectedItem();
    return item && item->isFolder ? item : std::nullopt;
}

std::optional<FileItem> ColumnsController::selectedFile() const
{
    if (!m_pane || m_pane->selection().size() != 1)
        return std::nullopt;
    const std::optional<FileItem> item = m_pane->selectedItem();
    return item && !item->isFolder ? item : std::nullopt;
}

// The group set by a click or key comes first; if its id matches no present group, the group
// holding the single selected file is taken. A null pane gives no candidates, so the selection is
// read only with a pane.
std::optional<FileGroup> ColumnsController::openFileGroup() const
{
    const QList<FileGroup> candidates = groups();
    if (candidates.isEmpty())
        return std::nullopt;
    if (!m_openGroup.isEmpty()) {
        for (const FileGroup &group : candidates) {
            if (group.id == m_openGroup)
                return group;
        }
    }
    if (m_pane->selection().size() == 1) {
        const QString selected = *m_pane->selection().begin();
        for (const FileGroup &group : candidates) {
            for (const FileItem &item : group.items) {
                if (item.path() == selected)
                    return group;
            }
        }
    }
    return std::nullopt;
}

QList<FileItem> ColumnsController::groupColumnItems() const
{
    const std::optional<FileGroup> group = openFileGroup();
    if (!group)
        return {};
    QList<FileItem> items = group->items;
    SortKeys::sortByName(items);
    return items;
}

QStringList ColumnsController::foldersToList() const
{
    QStringList folders = chain();
    // The chain's last folder is left out and the selected folder, if there is one, is put after
    // the rest.
    if (!folders.isEmpty())
        folders.removeLast();
    if (const auto folder = selectedFolder())
        folders.append(folder->path());
    return folders;
}

// The hidden-files setting is part of the key, so switching it changes the key even when the
// folders stay: "/a|/a/b|false" becomes "/a|/a/b|true".
QString ColumnsController::listingTaskKey() const
{
    QStringList parts = foldersToList();
    parts.append(m_pane && m_pane->showHidden() ? QStringLiteral("true") : QStringLiteral("false"));
    return parts.join(QLatin1Char('|'));
}

// Folder, single selected path and open group, with empty parts kept: folder "/a" with nothing
// selected and group "g" open gives "/a||g".
QString ColumnsController::scrollKey() const
{
    if (!m_pane)
        return {};
    QString selected;
    if (m_pane->selection().size() == 1) {
        if (const auto item = m_pane->selectedItem())
            selected = item->path();
    }
    const auto group = openFileGroup();
    return m_pane->currentFolder() + QLatin1Char('|') + selected + QLatin1Char('|') + (group ? group->id : QString());
}

// With groups shown the names run folders first, then groups as title, two spaces and count, the
// same sequence moveSelectionGrouped() steps through.
QStringList ColumnsController::currentColumnNames() const
{
    QStringList names;
    if (m_pane && m_pane->showsGroups()) {
        for (const FileItem &item : groupedFolders())
            names.append(item.name);
        for (const FileGroup &group : groups())
            names.append(group.title + QStringLiteral("  ") + QString::number(group.items.size()));
        return names;
    }
    const int count = currentCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(currentAt(i).name);
    return names;
}

bool ColumnsController::moveSelection(ArrowKey key, bool extend)
{
    // False leaves the key unhandled while a rename is under way. Past this point an arrow that
    // can move nowhere still returns true.
    if (!m_pane || !m_pane->actions().renaming().isEmpty())
        return false;
    if (m_pane->showsGroups())
        return moveSelectionGrouped(key);
    const int count = currentCount();
    switch (key) {
    case ArrowKey::Down:
    case ArrowKey::Up: {
        if (count == 0)
            return true;
        // Rows are compared in place, the row the last key left tried first: no path is
        // built per row.
        const PaneSelection &selection = m_pane->selection();
        const auto at = [this](int i) -> const FileItem & { return currentAt(i); };
        // An extending key goes on from the cursor; a plain key, or a cursor with no row here,
        // falls back to a selected row.
        int base = -1;
        if (extend && !m_pane->selection().cursor().isEmpty())
            base = PaneController::rowOfPath(count, at, m_pane->selection().cursor(), m_rowHint);
        if (base < 0 && !selection.isEmpty())
            base = PaneController::firstRowAmong(count, at, selection);
        const int last = count - 1;
        // Without a base row both keys pick row 0. Otherwise the target is clamped: of 5 rows,
        // Down from row 4 stays at 4 and Up from 0 stays at 0.
        const int target = base < 0 ? 0 : key == ArrowKey::Down ? std::min(base + 1, last) : std::max(base - 1, 0);
        m_rowHint = target;
        const QString path = currentAt(target).path();
        if (extend && !selection.isEmpty()) {
            // The range gets the items in this column's name order, since the pane's own order may
            // differ and would span other files.
            m_pane->selectRange(path, false, currentItems());
        } else {
            m_pane->selection().set({path});
            // Anchor and cursor follow the row, so a later extending key starts from it.
            m_pane->selection().setAnchor(path);
            m_pane->selection().setCursor(path);
        }
        return true;
    }
    case ArrowKey::Right:
        if (const auto folder = selectedFolder()) {
            const std::optional<QList<FileItem>> listing = m_listings ? m_listings->listing(folder->path())
                                                                      : std::nullopt;
            // The first listed item is made pending before navigating, to be selected in the
            // folder entered. If the folder has no listing yet, navigation goes ahead without it.
            if (listing && !listing->isEmpty())
                m_pane->selection().setPending(QDir::cleanPath(listing->first().path()));
            m_pane->navigate(folder->path(), false);
        }
        return true;
    case ArrowKey::Left:
        if (chain().size() >= 2)
            m_pane->goUp();
        return true;
    }
    return false;
}

bool ColumnsController::moveSelectionGrouped(ArrowKey key)
{
    if (!m_pane)
        return false;
    // One row of the column holding folders and groups: `groupId` is used for a group, `folder`
    // otherwise.
    struct Entry {
        bool isGroup;
        FileItem folder;
        QString groupId;
    };
    QList<Entry> entries;
    for (const FileItem &folder : groupedFolders())
        entries.append({false, folder, {}});
    for (const FileGroup &group : groups())
        entries.append({true, {}, group.id});
    const std::optional<FileGroup> open = openFileGroup();
    const QList<FileItem> groupItems = groupColumnItems();
    const QSet<QString> &selection = m_pane->selection().paths();
    // True when a selected item belongs to the open group, which means the keys act in the group's
    // own column rather than among folders and groups.
    bool inGroupColumn = false;
    for (const FileItem &item : groupItems) {
        if (selection.contains(item.path())) {
            inGroupColumn = true;
            break;
        }
    }
    const auto selectAlone = [this](const QString &path) {
        m_pane->selection().set({path});
        m_pane->selection().setAnchor(path);
        m_pane->selection().setCursor(path);
    };
    switch (key) {
    case ArrowKey::Down:
    case ArrowKey::Up: {
        if (inGroupColumn) {
            int base = 0;
            for (int i = 0; i < groupItems.size(); ++i) {
                if (selection.contains(groupItems.at(i).path())) {
                    base = i;
                    break;
                }
            }
            const int last = int(groupItems.size()) - 1;
            const int target = key == ArrowKey::Down ? std::min(base + 1, last) : std::max(base - 1, 0);
            selectAlone(groupItems.at(target).path());
            return true;
        }
        if (entries.isEmpty())
            return true;
        int current = -1;
        for (int i = 0; i < entries.size(); ++i) {
            const Entry &entry = entries.at(i);
            // A group row is current only while nothing is selected; a selected folder wins over
            // an open group.
            if ((entry.isGroup && open && entry.groupId == open->id && selection.isEmpty())
                || (!entry.isGroup && selection.contains(entry.folder.path()))) {
                current = i;
                break;
            }
        }
        const int last = int(entries.size()) - 1;
        // With 2 folders and 3 groups, Down from entry 1, the last folder, reaches entry 2 and so
        // opens the first group.
        const int target = current < 0 ? 0
            : key == ArrowKey::Down   ? std::min(current + 1, last)
                                      : std::max(current - 1, 0);
        const Entry &entry = entries.at(target);
        if (entry.isGroup) {
            m_openGroup = entry.groupId;
            m_pane->selection().set({});
        } else {
            m_openGroup.clear();
            selectAlone(entry.folder.path());
        }
        return true;
    }
    case ArrowKey::Right:
        // From a group row, Right steps into the group's first file. With a file selected it does
        // nothing, as selectedFolder() is then empty.
        if (!inGroupColumn && selection.isEmpty() && !groupItems.isEmpty()) {
            selectAlone(groupItems.first().path());
            return true;
        }
        if (const auto folder = selectedFolder()) {
            const std::optional<QList<FileItem>> listing = m_listings ? m_listings->listing(folder->path())
                                                                      : std::nullopt;
            if (listing && !listing->isEmpty())
                m_pane->selection().setPending(QDir::cleanPath(listing->first().path()));
            m_pane->navigate(folder->path(), false);
        }
        return true;
    case ArrowKey::Left:
        if (inGroupColumn) {
            // The id is stored before the selection is emptied: a group found only through its
            // selected file would otherwise close.
            m_openGroup = open ? open->id : QString();
            m_pane->selection().set({});
        } else if (chain().size() >= 2) {
            m_pane->goUp();
        }
        return true;
    }
    return false;
}

void ColumnsController::clickListingRow(const FileItem &item, const QString &columnFolder, int clickCount)
{
    if (!m_pane)
        return;
    m_pane->wantKeys();
    if (clickCount == 2) {
        m_pane->opening().open(item);
        return;
    }
    // A single click navigates to the column the row stands in, not into the item, and leaves the
    // item pending for selection there.
    m_pane->selection().setPending(QDir::cleanPath(item.path()));
    m_pane->navigate(columnFolder, false);
}

void ColumnsController::clickGroup(const QString &id)
{
    if (!m_pane)
        return;
    m_pane->wantKeys();
    m_openGroup = id;
    m_pane->selection().set({});
}

void ColumnsController::appeared()
{
    if (!m_pane)
        return;
    const std::optional<OpenedPlace> opened = m_pane->opened();
    if (opened && opened->kind == OpenedPlace::Kind::group) {
        const QString id = opened->text;
        m_pane->closeOpened();
        // Set after closing the opened place, so a folderChanged() caused by the closing could not
        // clear it.
        m_openGroup = id;
    }
}

void ColumnsController::folderChanged()
{
    // The id belongs to the groups of the folder just left. The items are only marked stale here
    // and are read and sorted at the next use.
    m_openGroup.clear();
    m_itemsValid = false;
}

void ColumnsController::selectionChanged()
{
    if (m_openGroup.isEmpty() || !m_pane)
        return;
    // A selected folder closes the open group, which openFileGroup() would otherwise keep
    // returning. Selecting files leaves it open.
    if (ColumnListings::holdsSelectedFolder(m_pane->selection().paths(), m_pane->items()))
        m_openGroup.clear();
}
