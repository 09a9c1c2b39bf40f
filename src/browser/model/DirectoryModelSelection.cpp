// Selection: clicks, ranges over the display rows, the selected items, and how the
// selection survives hiding and folding.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Defaults.h"
#include "platform/ProcessInfo.h"

void DirectoryModel::selectionDidChange()
{
    const QString only = m_selection.only();
    if (!only.isEmpty())
        m_statistics.measureFirst(only);
}

void DirectoryModel::selectRange(const QString &path, bool adding, const std::optional<QList<FileItem>> &rows)
{
    m_selection.selectRange(path, adding, rows ? *rows : displayRows());
}

void DirectoryModel::selectAll()
{
    QSet<QString> all;
    const bool withoutFolders = foldersShownFolded();
    const QList<FileItem> shown = shownItems();
    for (const FileItem &item : shown)
        if (!(withoutFolders && item.isFolder))
            all.insert(item.path());
    m_selection.set(all);
}

QList<FileItem> DirectoryModel::displayRows() const
{
    const QDate today = Clock::shared().now().toLocalTime().date();
    if (m_displayRows && m_displayDay == today)
        return *m_displayRows;
    m_displayPositions.reset();
    m_displayDay = today;

    QList<FileItem> rows;
    if (!showsGroups()) {
        const QList<FileItem> shown = shownItems();
        if (m_viewMode == ViewMode::icons) {
            // Folders apart from the other items; usually the list is arranged so already.
            std::vector<int> folders;
            std::vector<int> others;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (!shown.at(i).isFolder)
                    others.push_back(int(i));
                else if (!m_foldersFolded)
                    folders.push_back(int(i));
            }
            std::vector<int> positions = m_filesFirst ? others : folders;
            const std::vector<int> &rest = m_filesFirst ? folders : others;
            positions.insert(positions.end(), rest.cbegin(), rest.cend());
            const bool unchanged = qsizetype(positions.size()) == shown.size()
                                   && std::is_sorted(positions.cbegin(), positions.cend());
            rows = unchanged ? shown : SortOrders::gathered(shown, positions);
        } else {
            rows = m_inPlace.expandedRows(shown);
        }
    } else if (m_viewMode != ViewMode::list) {
        if (!m_foldersFolded)
            rows = foldersWhenGrouped();
    } else {
        const bool expands = m_inPlace.canOpenInPlace() && !m_inPlace.openInPlace().isEmpty();
        const QList<GroupedRow> grouped = groupedRows();
        for (const GroupedRow &row : grouped) {
            if (row.kind == GroupedRow::Kind::group) {
                if (m_inPlace.openGroupsInPlace().contains(row.group.id))
                    rows.append(row.group.items);
            } else if (expands) {
                m_inPlace.appendExpanded({row.folder}, 0, rows);
            } else {
                rows.append(row.folder);
            }
        }
    }
    m_displayRows = rows;
    return rows;
}

QList<FileItem> DirectoryModel::selectedItems() const
{
    QList<FileItem> selected;
    if (m_selection.isEmpty())
        return selected;
    // The listing first, in its order, through the position index.
    QList<int> positions;
    for (const QString &path : m_selection) {
        const int index = positionOf(path);
        if (index >= 0)
            positions.append(index);
    }
    std::sort(positions.begin(), positions.end());
    for (int index : std::as_const(positions))
        selected.append(m_items.at(index));
    QSet<QString> parents;
    for (const QString &path : m_selection)
        parents.insert(PaneModel::parentPath(path));
    const QHash<QString, QList<FileItem>> &nested = m_inPlace.nested();
    for (auto it = nested.cbegin(); it != nested.cend(); ++it) {
        if (!parents.contains(it.key()))
            continue;
        for (const FileItem &item : *it)
            if (m_selection.contains(PaneModel::joinPath(it.key(), item.name)))
                selected.append(item);
    }
    if (m_opened && m_opened->kind == OpenedPlace::Kind::search)
        for (const FileItem &item : m_found)
            if (m_selection.contains(item.path()))
                selected.append(item);
    return selected;
}

std::optional<FileItem> DirectoryModel::selectedItem() const
{
    if (m_selection.size() != 1)
        return std::nullopt;
    const QList<FileItem> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first();
}

void DirectoryModel::pruneHiddenSelection()
{
    if (m_selection.isEmpty())
        return;
    QSet<QString> visible;
    const QList<FileItem> shown = shownItems();
    for (const FileItem &item : shown)
        visible.insert(item.path());
    if (!m_opened && m_inPlace.canOpenInPlace()) {
        const QHash<QString, QList<FileItem>> &nested = m_inPlace.nested();
        for (const QString &open : m_inPlace.openInPlace()) {
            const auto listing = nested.constFind(open);
            if (listing == nested.cend())
                continue;
            for (const FileItem &child : *listing)
                if (m_showHidden || !child.isHidden)
                    visible.insert(child.path());
        }
    }
    m_selection.keepOnly([&](const QString &path) { return visible.contains(path); });
}

void DirectoryModel::setFoldersFolded(bool folded)
{
    if (assign(m_foldersFolded, folded, &DirectoryModel::foldersFoldedChanged))
        resetRows(Rows::display);
    if (folded) {
        QSet<QString> folders;
        const QList<FileItem> all = allItems();
        for (const FileItem &item : all)
            if (item.isFolder)
                folders.insert(item.path());
        m_selection.remove(folders);
        if (folders.contains(m_selection.anchor()))
            m_selection.setAnchor(QString());
        if (folders.contains(m_selection.cursor()))
            m_selection.setCursor(QString());
    }
    if (ProcessInfo::isRunningTests())
        return;
    const QString key = PaneModel::foldedKey(currentFolder());
    if (folded)
        Defaults::shared().setBoolean(key, true);
    else
        Defaults::shared().remove(key);
}
