/*
 * Turns a pane's directory state into rows for an item view, as one flat run of icon tiles or as a
 * list whose rows can hold children. Each reset goes through rebuild(), which drops all derived
 * state and takes the pane's lists again, while patch() takes new values without moving rows. An
 * index carries its place in internalId: 0 for a top-level row, otherwise the position in m_levels
 * plus one, and itemAt(), parent() and childLevelOf() all decode that. Look-up by path and group
 * facts are worked out on first use and thrown away by the next rebuild.
 */
#include "browser/views/PaneItemModel.h"

#include "browser/views/FolderCaptions.h"
#include "browser/views/ItemNames.h"
#include "browser/views/SizeText.h"
#include "platform/PathText.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

// The pane must not be null here, since its signals are connected at once. Later m_pane clears
// itself if the pane is destroyed, and rebuild() and patch() test for that.
PaneItemModel::PaneItemModel(DirectoryModel *pane, Layout layout, QObject *parent)
    : QAbstractItemModel(parent)
    , m_pane(pane)
    , m_layout(layout)
{
    // The signal comes after endResetModel(), so a listener that looks up indexes or expands rows
    // already sees the new ones.
    const auto again = [this] {
        beginResetModel();
        rebuild();
        endResetModel();
        Q_EMIT rowsRebuilt();
    };
    connect(pane, &DirectoryModel::shownItemsReset, this, again);
    connect(pane, &DirectoryModel::displayRowsReset, this, again);
    connect(pane, &DirectoryModel::foldersFoldedChanged, this, again);
    connect(&pane->inPlace(), &PaneInPlace::openInPlaceChanged, this, again);
    connect(&pane->inPlace(), &PaneInPlace::openGroupsInPlaceChanged, this, again);
    // Both the old and the new state are asked: m_grouped catches groups being left, showsGroups()
    // catches them being entered. With neither, the grouped rows are not on show and no reset is
    // needed.
    connect(pane, &DirectoryModel::groupedRowsChanged, this, [this, again] {
        if (m_grouped || (m_pane && m_pane->showsGroups()))
            again();
    });
    connect(pane, &DirectoryModel::shownItemsPatched, this, &PaneItemModel::patch);
    // The listing, or a long shown list, changes in place only while nobody else holds it.
    connect(pane, &DirectoryModel::shownItemsLending, this, [this] {
        // A lent shown list is the one to compare with; without one it is the pane's own listing.
        // Letting go of our share means the pane's write finds no second owner and does not have
        // to copy the list. m_items then stays empty until shownItemsReturned.
        const QList<FileItem> *shown = m_pane->shown().lentList();
        if (!m_items.isEmpty() && m_items.isSharedWith(shown ? *shown : m_pane->items())) {
            m_items = QList<FileItem>();
            m_lent = true;
        }
    });
    connect(pane, &DirectoryModel::shownItemsReturned, this, [this] {
        // Only a list given up above is taken back. The exchange clears the flag too, so a return
        // without a matching loan changes nothing.
        if (std::exchange(m_lent, false)) {
            const QList<FileItem> *shown = m_pane->shown().lentList();
            m_items = shown ? *shown : m_pane->items();
        }
    });
    // No reset signals are needed for this first build, as no view can be attached during
    // construction.
    rebuild();
}

// ---- Building ----

void PaneItemModel::rebuild()
{
    // Everything below is derived from the pane and refers to other parts of itself by position,
    // so it is cleared together: a level or section left over would point into lists that have
    // been replaced.
    m_sections.clear();
    m_sources.clear();
    m_itemOfShown.clear();
    m_items.clear();
    m_groups.clear();
    m_grouped_rows.clear();
    m_levels.clear();
    m_topLevels.clear();
    m_rowOfName.clear();
    m_rowOfPath.clear();
    // The facts are keyed by the address of a group inside m_groups or m_grouped_rows. Those
    // addresses end with the lists, and a new group could land on an old one.
    m_groupFacts.clear();
    m_folderRows.reset();
    m_pathIndexValid = false;
    m_grouped = false;
    // With the pane gone the model stays valid and simply has no rows.
    if (!m_pane)
        return;
    if (m_layout == Layout::icons)
        buildIcons();
    else
        buildList();
}

// Lays m_items out as one stretch per kind, then gives each stretch a section and a source. The
// source tells which list the section reads and where it starts there.
void PaneItemModel::buildIcons()
{
    using Kind = IconGrid::Section::Kind;
    const bool folded = m_pane->foldersFolded();
    const bool filesFirst = m_pane->filesFirst();
    struct Part {
        Kind kind;
        int count;
        SectionSource source;
        int whole = -1; // the count its header says, when not `count`
    };
    QList<Part> parts;
    m_grouped = m_pane->showsGroups();
    // While grouped, folders and groups live in separate lists, so both sources start at offset 0.
    if (m_grouped) {
        m_items = m_pane->foldersWhenGrouped();
        m_groups = m_pane->groups(m_pane->groupMode());
        const Part folders{Kind::folders, int(m_items.size()), {false, 0}};
        const Part groups{Kind::groups, int(m_groups.size()), {true, 0}};
        parts = filesFirst ? QList<Part>{groups, folders} : QList<Part>{folders, groups};
    } else {
        const QList<FileItem> shown = m_pane->shownItems();
        const std::optional<SortField> field = m_pane->sortField();
        int folderCount = 0;
        int firstPart = 0;
        if (!field || *field == SortField::name) {
            // Already one kind before the other: cut at the first item of the second kind.
            m_items = shown;
            const bool firstAreFolders = !filesFirst;
            // The cut starts at the end, for a list with only the first kind. With folders first,
            // 3 folders and 5 files give firstPart 3 and folderCount 3, so the files start at
            // offset 3; 3 folders alone leave it at 3 with no files.
            firstPart = int(shown.size());
            for (int i = 0; i < shown.size(); ++i) {
                if (shown.at(i).isFolder != firstAreFolders) {
                    firstPart = i;
                    break;
                }
            }
            folderCount = firstAreFolders ? firstPart : int(shown.size()) - firstPart;
        } else {
            // Other sort fields may mix files and folders, so they are parted here with the order
            // inside each kind kept. Shown as file a, folder b, file c with folders first, m_items
            // becomes b, a, c and m_itemOfShown becomes 1, 0, 2.
            QList<int> folders;
            QList<int> files;
            for (int i = 0; i < shown.size(); ++i)
                (shown.at(i).isFolder ? folders : files).append(i);
            const QList<int> &first = filesFirst ? files : folders;
            const QList<int> &second = filesFirst ? folders : files;
            m_items.reserve(shown.size());
            m_itemOfShown.resize(shown.size());
            for (const QList<int> *part : {&first, &second}) {
                for (int i : *part) {
                    // Noted before the append, while the size of m_items is still the index this
                    // item will get.
                    m_itemOfShown[i] = int(m_items.size());
                    m_items.append(shown.at(i));
                }
            }
            folderCount = int(folders.size());
            firstPart = int(first.size());
        }
        const int fileCount = int(m_items.size()) - folderCount;
        Part foldersPart{Kind::folders, folderCount, {false, filesFirst ? firstPart : 0}};
        Part filesPart{Kind::files, fileCount, {false, filesFirst ? 0 : firstPart}};
        // While a long folder's first screenful alone is in, the headers count the whole.
        if (const auto whole = m_pane->firstRowsWhole()) {
            foldersPart.whole = int(whole->folders);
            filesPart.whole = int(whole->items - whole->folders);
        }
        parts = filesFirst ? QList<Part>{filesPart, foldersPart} : QList<Part>{foldersPart, filesPart};
    }
    // Rows are numbered straight through the sections. With 4 folded folders before 6 files, the
    // folders get firstRow 0 and no rows, and the files also start at row 0 but read from offset
    // 4.
    int row = 0;
    for (const Part &part : parts) {
        // An empty kind gets no section at all, and so no header. m_sections and m_sources are
        // appended to as a pair below, because one index is used for both.
        if (part.count == 0)
            continue;
        IconGrid::Section section;
        section.kind = part.kind;
        section.count = part.whole >= 0 ? part.whole : part.count;
        section.folded = part.kind == Kind::folders && folded;
        section.firstRow = row;
        // A folded section gives up its rows but keeps its count, so its header can still say how
        // many there are.
        section.rowCount = section.folded ? 0 : part.count;
        row += section.rowCount;
        m_sections.append(section);
        m_sources.append(part.source);
    }
}

// Takes the top rows first, then adds a level for each one that is open. Rows that are closed
// leave no trace in m_levels or m_topLevels.
void PaneItemModel::buildList()
{
    m_grouped = m_pane->showsGroups();
    const bool inPlace = m_pane->inPlace().canOpenInPlace();
    if (m_grouped) {
        m_grouped_rows = m_pane->groupedRows();
        for (int r = 0; r < m_grouped_rows.size(); ++r) {
            const DirectoryModel::GroupedRow &row = m_grouped_rows.at(r);
            // A group opens by its id whether or not folders may open in place; a folder row needs
            // that permission too.
            if (row.kind == DirectoryModel::GroupedRow::Kind::group) {
                if (m_pane->inPlace().openGroupsInPlace().contains(row.group.id))
                    addLevels(-1, r, row.group.items, 1);
            } else if (inPlace && m_pane->inPlace().isOpenInPlace(row.folder.path())) {
                addLevels(-1, r, m_pane->inPlace().nestedItems(row.folder.path()), 1);
            }
        }
        return;
    }
    m_items = m_pane->shownItems();
    m_folderRows = m_pane->shown().folderSpan(m_items); // flags() reads no item for these
    // With nothing open, a long listing is not walked at all.
    if (!inPlace || m_pane->inPlace().openInPlace().isEmpty())
        return;
    for (int r = 0; r < m_items.size(); ++r) {
        const FileItem &item = m_items.at(r);
        if (item.isFolder && m_pane->inPlace().isOpenInPlace(item.path()))
            addLevels(-1, r, m_pane->inPlace().nestedItems(item.path()), 1);
    }
}

// Adds the children of one open row and then, depth first, those of the open folders among them.
// Levels refer to each other by position and not by pointer, because the recursion appends to
// m_levels and may move its elements.
void PaneItemModel::addLevels(int parentLevel, int parentRow, const QList<FileItem> &items, int depth)
{
    const int id = int(m_levels.size());
    Level level;
    level.parentLevel = parentLevel;
    level.parentRow = parentRow;
    level.items = items;
    m_levels.append(level);
    // The parent learns of the new level through its row number: top rows in m_topLevels, nested
    // ones in their own level's map.
    if (parentLevel < 0)
        m_topLevels.insert(parentRow, id);
    else
        m_levels[parentLevel].childLevels.insert(parentRow, id);
    // The depth is checked after the level is stored, so a level at kExpandDepth is shown but none
    // of its folders open further. Groups can be open while folders may not, and then their items
    // stop here.
    if (depth >= PaneInPlace::kExpandDepth || !m_pane->inPlace().canOpenInPlace())
        return;
    for (int i = 0; i < items.size(); ++i) {
        const FileItem &child = items.at(i);
        if (child.isFolder && m_pane->inPlace().isOpenInPlace(child.path()))
            addLevels(id, i, m_pane->inPlace().nestedItems(child.path()), depth + 1);
    }
}

// Takes changed values for the given shown positions and announces just those rows. If the number
// of items no longer matches, rows cannot be paired with positions and the whole model is reset
// instead.
void PaneItemModel::patch(const QList<int> &shownRows)
{
    if (!m_pane)
        return;
    if (m_layout == Layout::list || m_grouped) {
        // Values changed in place: take the new values, keep the rows.
        const int before = rowCount();
        if (m_grouped) {
            return; // groupedRowsChanged follows with the new rows
        }
        const QList<FileItem> shown = m_pane->shownItems();
        if (shown.size() != m_items.size()) {
            beginResetModel();
            rebuild();
            endResetModel();
            Q_EMIT rowsRebuilt();
            return;
        }
        m_items = shown;
        // Only the changed rows, in runs: a tree view walks every row of an announced
        // range, which for a whole listing of 100,000 rows cost tens of milliseconds.
        const int lastColumn = columnCount() - 1;
        // Joins neighbouring positions into one signal: 3, 4, 5, 9 gives 3 to 5 and then 9.
        // Joining relies on ascending neighbours; other orders still work but send more signals.
        for (qsizetype i = 0; i < shownRows.size();) {
            qsizetype j = i;
            while (j + 1 < shownRows.size() && shownRows.at(j + 1) == shownRows.at(j) + 1)
                ++j;
            const int first = shownRows.at(i);
            // Cut to the rows that exist, and a run that starts beyond them is dropped by the next
            // test.
            const int last = std::min(shownRows.at(j), before - 1);
            if (first >= 0 && first <= last)
                Q_EMIT dataChanged(index(first, 0), index(last, lastColumn));
            i = j + 1;
        }
        return;
    }
    const QList<FileItem> shown = m_pane->shownItems();
    // An empty map means m_items has the shown order, so its own size is compared. Otherwise the
    // map's size stands for the number of items at the last build.
    const bool identity = m_itemOfShown.isEmpty();
    if ((identity && shown.size() != m_items.size()) || (!identity && shown.size() != m_itemOfShown.size())) {
        beginResetModel();
        rebuild();
        endResetModel();
        Q_EMIT rowsRebuilt();
        return;
    }
    if (identity) {
        m_items = shown;
    } else {
        // The partitioned order is kept and only the patched entries are overwritten at their
        // mapped places, which spares parting the whole list again.
        for (int shownRow : shownRows) {
            if (shownRow >= 0 && shownRow < shown.size())
                m_items[m_itemOfShown.at(shownRow)] = shown.at(shownRow);
        }
    }
    for (int shownRow : shownRows) {
        // A position outside the map gives -1, which falls before every offset and so matches no
        // section.
        const int itemIndex = identity ? shownRow : m_itemOfShown.value(shownRow, -1);
        for (int s = 0; s < m_sections.size(); ++s) {
            const IconGrid::Section &section = m_sections.at(s);
            const SectionSource &source = m_sources.at(s);
            // Patches concern items and not groups, and a folded section has no row to announce
            // even though its item was updated above.
            if (source.groups || section.rowCount == 0)
                continue;
            // The reverse of topItem(): with the files at offset 4 and firstRow 0 after folded
            // folders, item 6 gives k 2 and row 2.
            const int k = itemIndex - source.offset;
            if (k >= 0 && k < section.rowCount) {
                const QModelIndex changed = index(section.firstRow + k, 0);
                Q_EMIT dataChanged(changed, changed);
            }
        }
    }
}

// ---- Rows ----

const FileItem *PaneItemModel::topItem(int row) const
{
    // Finds the section that covers the row, then steps the same distance into its source. Folded
    // sections cover an empty range and are passed over, so two sections with the same firstRow do
    // not clash.
    if (m_layout == Layout::icons) {
        for (int s = 0; s < m_sections.size(); ++s) {
            const IconGrid::Section &section = m_sections.at(s);
            if (row >= section.firstRow && row < section.firstRow + section.rowCount) {
                const SectionSource &source = m_sources.at(s);
                if (source.groups)
                    return nullptr;
                const int i = source.offset + row - section.firstRow;
                // The bound is tested again because m_items can be empty while it is lent to the
                // pane, though the sections still stand.
                return i >= 0 && i < m_items.size() ? &m_items.at(i) : nullptr;
            }
        }
        return nullptr;
    }
    if (m_grouped) {
        if (row < 0 || row >= m_grouped_rows.size())
            return nullptr;
        const DirectoryModel::GroupedRow &r = m_grouped_rows.at(row);
        // A group row gives null, which is how callers know to ask topGroup() next.
        return r.kind == DirectoryModel::GroupedRow::Kind::folder ? &r.folder : nullptr;
    }
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

const FileGroup *PaneItemModel::topGroup(int row) const
{
    // Mirrors topItem() for the other list: a row gives an item or a group, but not both.
    if (m_layout == Layout::icons) {
        for (int s = 0; s < m_sections.size(); ++s) {
            const IconGrid::Section &section = m_sections.at(s);
            if (row >= section.firstRow && row < section.firstRow + section.rowCount) {
                const SectionSource &source = m_sources.at(s);
                if (!source.groups)
                    return nullptr;
                const int i = source.offset + row - section.firstRow;
                return i >= 0 && i < m_groups.size() ? &m_groups.at(i) : nullptr;
            }
        }
        return nullptr;
    }
    if (!m_grouped || row < 0 || row >= m_grouped_rows.size())
        return nullptr;
    const DirectoryModel::GroupedRow &r = m_grouped_rows.at(row);
    return r.kind == DirectoryModel::GroupedRow::Kind::group ? &r.group : nullptr;
}

// The pointer leads into the model's own lists, so it must not be kept across a reset or a patch.
// An index of another model, such as a proxy's, gives null.
const FileItem *PaneItemModel::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const quintptr id = index.internalId();
    if (id == 0)
        return topItem(index.row());
    // Nested ids count from 1, because 0 marks a top-level row.
    const Level &level = m_levels.at(int(id - 1));
    return index.row() < level.items.size() ? &level.items.at(index.row()) : nullptr;
}

// Pass a group obtained from this model, not a copy, since the address is the key. The reference
// is into the hash and may be moved by a call for another group, so use it before asking again.
const ListRows::GroupFacts &PaneItemModel::groupFacts(const FileGroup &group) const
{
    auto found = m_groupFacts.find(&group);
    if (found == m_groupFacts.end()) {
        // Counts the computations and not the calls, so repeated reads of one group add nothing.
        ++m_groupFactsTaken;
        found = m_groupFacts.insert(&group, ListRows::groupFacts(group));
    }
    return *found;
}

const FileGroup *PaneItemModel::groupAt(const QModelIndex &index) const
{
    // Groups stand only at the top level, so a nested index is answered without a search.
    if (!index.isValid() || index.model() != this || index.internalId() != 0)
        return nullptr;
    return topGroup(index.row());
}

QString PaneItemModel::pathAt(const QModelIndex &index) const
{
    if (const FileItem *item = itemAt(index))
        return item->path();
    if (const FileGroup *group = groupAt(index))
        return ListRows::groupRowPath(group->id);
    return {};
}

QString PaneItemModel::pathOfRow(int row) const
{
    return pathAt(index(row, 0));
}

// Makes the two look-up tables behind rowOfPath() from the top-level rows. The work waits for the
// first look-up, so a reset that nobody asks paths of costs nothing here.
void PaneItemModel::ensurePathIndex() const
{
    if (m_pathIndexValid)
        return;
    m_rowOfName.clear();
    m_rowOfPath.clear();
    // Kept with the tables, so that rowOfPath() splits a path against the same folder the names
    // were indexed under.
    m_indexFolder = m_pane ? m_pane->listedFolder() : QString();
    const int rows = rowCount();
    const auto itemOfRow = [this](qsizetype r) { return itemAt(index(int(r), 0)); };
    const auto inFolder = [this](const FileItem *item) {
        // Items that share the folder's text are settled by comparing data pointers; characters
        // are compared only when those differ.
        return item && !m_indexFolder.isEmpty()
            && (item->folder.constData() == m_indexFolder.constData() || item->folder == m_indexFolder);
    };
    // The folder's items by name in a table of row numbers; the few other rows by path.
    if (!m_indexFolder.isEmpty())
        m_rowOfName = NameIndex::ofRows(rows, itemOfRow, m_indexFolder);
    // Group rows have no item and fail inFolder(), so they land here under their group identity,
    // beside items from other folders.
    for (int r = 0; r < rows; ++r) {
        const QModelIndex at = index(r, 0);
        if (!inFolder(itemAt(at)))
            m_rowOfPath.insert(pathAt(at), r);
    }
    m_pathIndexValid = true;
}

int PaneItemModel::rowOfPath(const QString &path) const
{
    ensurePathIndex();
    // Splits "/home/a/x.txt" at index 7 into "/home/a" and "x.txt". For "/etc" the slash is at 0,
    // and the maximum with 1 keeps "/" as the folder instead of an empty text.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0 && !m_indexFolder.isEmpty() && QStringView(path).left(std::max<qsizetype>(slash, 1)) == m_indexFolder) {
        const int row = m_rowOfName.valueInRows(rowCount(), [this](qsizetype r) { return itemAt(index(int(r), 0)); },
                                                QStringView(path).sliced(slash + 1));
        // A miss is not final: the path is still tried among the rows stored by full path.
        if (row >= 0)
            return row;
    }
    return m_rowOfPath.value(path, -1);
}

// Top rows are looked up in the index and win over a nested row with the same path. Nested rows
// are searched one by one, making a path for each, so a miss costs as much as all open levels
// together.
QModelIndex PaneItemModel::indexOfPath(const QString &path) const
{
    const int top = rowOfPath(path);
    if (top >= 0)
        return index(top, 0);
    for (int l = 0; l < m_levels.size(); ++l) {
        const Level &level = m_levels.at(l);
        for (int r = 0; r < level.items.size(); ++r) {
            if (level.items.at(r).path() == path)
                return createIndex(r, 0, quintptr(l + 1));
        }
    }
    return {};
}

// Gives the position in m_levels of a row's children, or -1 when the row is not open. Both whether
// a row is expanded and how many children it has are read from this.
int PaneItemModel::childLevelOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const quintptr id = index.internalId();
    if (id == 0)
        return m_topLevels.value(index.row(), -1);
    return m_levels.at(int(id - 1)).childLevels.value(index.row(), -1);
}

// Says whether a row may open, not whether it is open: a closed folder gives true here and false
// from isExpanded().
bool PaneItemModel::canExpand(const QModelIndex &index) const
{
    if (m_layout != Layout::list || !m_pane)
        return false;
    if (groupAt(index))
        return true;
    const FileItem *item = itemAt(index);
    return item && item->isFolder && m_pane->inPlace().canOpenInPlace();
}

bool PaneItemModel::isExpanded(const QModelIndex &index) const
{
    return childLevelOf(index.siblingAtColumn(0)) >= 0;
}

// A row is appended before its children are visited, so a view can expand the result from front to
// back. Siblings come in the order of the hash, which need not be row order.
QList<QModelIndex> PaneItemModel::expandedIndexes() const
{
    QList<QModelIndex> indexes;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int level = childLevelOf(parent);
        if (level < 0)
            return;
        indexes.append(parent);
        const Level &l = m_levels.at(level);
        // The child's index carries the id of the level it stands in, level plus one, just as
        // index() would make it.
        for (auto it = l.childLevels.cbegin(); it != l.childLevels.cend(); ++it)
            walk(createIndex(it.key(), 0, quintptr(level + 1)));
    };
    for (auto it = m_topLevels.cbegin(); it != m_topLevels.cend(); ++it)
        walk(index(it.key(), 0));
    return indexes;
}

QList<FileItem> PaneItemModel::flattenedItems() const
{
    if (m_layout == Layout::icons) {
        // Tiles of folded sections have no row and are left out, and group tiles have no item to
        // add.
        QList<FileItem> rows;
        for (int r = 0; r < rowCount(); ++r) {
            if (const FileItem *item = topItem(r))
                rows.append(*item);
        }
        return rows;
    }
    // Nothing is open and no groups show, so the top list is already the answer and is returned as
    // a shared copy.
    if (!m_grouped && m_levels.isEmpty())
        return m_items;
    QList<FileItem> rows;
    // Puts the children straight after their row: an open folder A holding x, followed by b, gives
    // A, x, b. It is a std::function so that it can call itself.
    std::function<void(int)> addLevel = [&](int level) {
        const Level &l = m_levels.at(level);
        for (int r = 0; r < l.items.size(); ++r) {
            rows.append(l.items.at(r));
            const int child = l.childLevels.value(r, -1);
            if (child >= 0)
                addLevel(child);
        }
    };
    const int top = rowCount();
    for (int r = 0; r < top; ++r) {
        // A group row adds no item of its own, but the items of an open group still follow below.
        if (const FileItem *item = topItem(r))
            rows.append(*item);
        const int child = m_topLevels.value(r, -1);
        if (child >= 0)
            addLevel(child);
    }
    return rows;
}

// ---- QAbstractItemModel ----

QModelIndex PaneItemModel::index(int row, int column, const QModelIndex &parent) const
{
    // Asked of every row as the list lays its rows out: the counts are read without a virtual call.
    if (row < 0 || column < 0 || column >= PaneItemModel::columnCount(parent) || row >= PaneItemModel::rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // The range check above has already turned away parents that are closed or not in column 0,
    // since rowCount() gives 0 for them.
    const int level = childLevelOf(parent.siblingAtColumn(0));
    return level < 0 ? QModelIndex() : createIndex(row, column, quintptr(level + 1));
}

QModelIndex PaneItemModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const Level &level = m_levels.at(int(child.internalId() - 1));
    // A top-level parent has parentLevel -1, which makes id 0. A level with parentLevel 1 and
    // parentRow 4 gives row 4 with id 2. The column is 0 because children hang from that column
    // alone.
    return createIndex(level.parentRow, 0, quintptr(level.parentLevel + 1));
}

int PaneItemModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        if (m_layout == Layout::icons) {
            int rows = 0;
            for (const IconGrid::Section &s : m_sections)
                rows += s.rowCount;
            return rows;
        }
        return m_grouped ? int(m_grouped_rows.size()) : int(m_items.size());
    }
    if (parent.column() != 0)
        return 0;
    // A closed folder counts 0 rows here although hasChildren() says true.
    const int level = childLevelOf(parent);
    return level < 0 ? 0 : int(m_levels.at(level).items.size());
}

int PaneItemModel::columnCount(const QModelIndex &) const
{
    return m_layout == Layout::icons ? 1 : ListRows::kColumnCount;
}

bool PaneItemModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    // Answered from canExpand() and not from the row count, so a view can offer to open a folder
    // whose children are not in the model yet.
    return parent.column() == 0 && canExpand(parent);
}

// "Was in ~/Documents": where an item of the Trash came from.
static QString wasInText(const FileItem &item)
{
    const QString folder = ListRows::trashedFromText(item);
    // The empty result is what callers test to leave the note out.
    if (folder.isEmpty())
        return {};
    return QCoreApplication::translate("PaneItemModel", "Was in %1", "Tooltip of an item in the Trash; the value is the folder it came from")
        .arg(folder);
}

QVariant PaneItemModel::data(const QModelIndex &index, int role) const
{
    const FileItem *item = itemAt(index);
    const FileGroup *group = item ? nullptr : groupAt(index);
    // Past this point exactly one of item and group is set, so a case that has dealt with group
    // may use item without a test.
    if (!item && !group)
        return {};
    // The grid has a single column, so its tiles answer as column 0 whatever the index says.
    const auto column = ListRows::Column(m_layout == Layout::list ? index.column() : 0);
    switch (role) {
    case Qt::DisplayRole:
        return item ? ListRows::itemText(*item, column) : ListRows::groupText(*group, column, groupFacts(*group));
    case Qt::ToolTipRole:
        if (column != ListRows::Column::name)
            return {};
        // A file tile adds its kind and size on a second line; folder tiles and list rows go on to
        // the cases below.
        if (m_layout == Layout::icons && item && !item->isFolder)
            return QString(PathText::shown(item->name) + QLatin1Char('\n') + ItemNames::shortKind(item->kind) + QStringLiteral(" · ")
                           + SizeText::itemSize(item->size, item->isDirectoryOnDisk));
        if (group)
            return QCoreApplication::translate("IconGrid", "Open %1").arg(group->title);
        if (const QString was = wasInText(*item); !was.isEmpty())
            return QString(PathText::shown(item->name) + QLatin1Char('\n') + was);
        return PathText::shown(item->name);
    case Qt::AccessibleTextRole:
        if (group)
            return column == ListRows::Column::name ? ListRows::groupAccessibleText(*group)
                                                     : ListRows::groupText(*group, column, groupFacts(*group));
        if (m_layout == Layout::icons && item->isFolder)
            return QString(PathText::shown(item->name) + QCoreApplication::translate("IconGrid", ", folder, ")
                           + FolderCaptions::countText(*item) + QStringLiteral(", ")
                           + FolderCaptions::sizeCaption(*item));
        if (m_layout == Layout::icons)
            return QString(PathText::shown(item->name) + QStringLiteral(", ") + ItemNames::shortKind(item->kind) + QStringLiteral(" · ")
                           + SizeText::itemSize(item->size, item->isDirectoryOnDisk));
        return ListRows::itemText(*item, column);
    case Qt::AccessibleDescriptionRole:
        // Groups reach this line too, so the item is tested before its Trash origin is read.
        if (const QString was = item ? wasInText(*item) : QString(); !was.isEmpty())
            return QString(item->kind.text() + QStringLiteral(", ") + was);
        return item ? item->kind.text() : ListRows::groupKindText(*group);
    case Qt::TextAlignmentRole:
        if (column == ListRows::Column::size)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case PathRole:
        return item ? item->path() : ListRows::groupRowPath(group->id);
    case IsGroupRole:
        return group != nullptr;
    case IsFolderRole:
        return item && item->isFolder;
    default:
        return {};
    }
}

QVariant PaneItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || m_layout != Layout::list)
        return {};
    // Handled before the test for the display role, which would otherwise turn every tooltip away.
    if (role == Qt::ToolTipRole && ListRows::Column(section) == ListRows::Column::trashedFrom)
        return QCoreApplication::translate("PaneItemModel", "The folder each item was in. Items sort by name, date, size or kind",
                                           "Tooltip of the Trash's Original Location column, which does not sort");
    if (role != Qt::DisplayRole)
        return {};
    return ListRows::columnTitle(ListRows::Column(section));
}

Qt::ItemFlags PaneItemModel::flags(const QModelIndex &index) const
{
    // Asked twice of every row as the list lays its rows out: a file among top rows in name
    // order is answered from its row number alone.
    constexpr Qt::ItemFlags fileFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    // m_folderRows is set only for an ungrouped list. With folders in rows 0 to 11, row 40 is
    // known to be a file without reading its item. An invalid index has no model and goes on to
    // the next test.
    if (m_folderRows && index.internalId() == 0 && index.model() == this) {
        const int row = index.row();
        if (row >= 0 && row < m_items.size() && (row < m_folderRows->first || row >= m_folderRows->second))
            return fileFlags;
    }
    // The invalid index stands for the empty space of the view, which takes drops for the pane as
    // a whole.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    bool isItem = false;
    bool isFolder = false;
    bool isGroup = false;
    if (m_folderRows && index.internalId() == 0 && index.model() == this) {
        // A top row in name order: no item read.
        isItem = index.row() >= 0 && index.row() < m_items.size();
        isFolder = isItem && index.row() >= m_folderRows->first && index.row() < m_folderRows->second;
    } else {
        const FileItem *item = itemAt(index);
        isItem = item != nullptr;
        isFolder = item && item->isFolder;
        isGroup = !item && groupAt(index);
    }
    if (isItem)
        flags |= Qt::ItemIsDragEnabled;
    // Files can be dragged but take no drops; groups can take drops but are not dragged, as they
    // are not items.
    if (isGroup || isFolder)
        flags |= Qt::ItemIsDropEnabled;
    // Has to agree with canExpand(): a row flagged as never having children is not offered for
    // opening by a tree view, whatever hasChildren() says.
    const bool expands = m_layout == Layout::list && m_pane
        && (isGroup || (isFolder && m_pane->inPlace().canOpenInPlace()));
    if (!expands)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
