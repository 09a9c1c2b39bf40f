// Grouping: the groups of the listed files by kind or date added, cached per listed-files
// generation, mode, sort and day, and the rows of the grouped list.
#include "browser/model/DirectoryModel.h"

#include "browser/fileops/InstalledApps.h"
#include "browser/model/DirectoryModelPrivate.h"

#include <vector>

QList<FileGroup> DirectoryModel::groups(GroupMode mode, bool bare) const
{
    const QList<FileItem> listed = listedItems();
    const std::optional<SortField> field = sortField();
    const bool ascending = SortOrders::isAscending(m_sortOrder);
    const QDateTime now = Clock::shared().now();

    GroupsKey key;
    key.version = m_listedVersion;
    key.mode = mode;
    key.day = now.toLocalTime().date();
    if (!bare)
        key.sort = (field ? SortFields::rawValue(*field) : QString()) + u':'
                   + (ascending ? QStringLiteral("true") : QStringLiteral("false"));

    std::optional<GroupsCache> &cache = bare ? m_kindGroupsCache : m_groupsCache;
    if (cache && cache->key == key)
        return cache->groups;

    QList<FileGroup> made = makeFileGroups(listed, mode, now, InstalledApps::names());
    if (!bare)
        made = orderFileGroups(std::move(made), field, ascending, mode);
    cache = GroupsCache{key, made};
    return made;
}

bool DirectoryModel::showsGroups() const
{
    return m_groupMode != GroupMode::off && !m_opened;
}

QList<FileItem> DirectoryModel::foldersWhenGrouped() const
{
    QList<FileItem> folders;
    if (!showsGroups())
        return folders;
    for (const FileItem &item : listedItems())
        if (item.isFolder)
            folders.append(item);
    return folders;
}

namespace {

// Seconds since 1 January 2001 (the reference date), as row keys of a merged list.
double referenceSeconds(const QDateTime &date)
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(date.toMSecsSinceEpoch() - reference) / 1000.0;
}

double folderKey(const FileItem &item, SortField field)
{
    switch (field) {
    case SortField::dateModified:
        return referenceSeconds(item.dateModified());
    case SortField::dateAdded:
        return referenceSeconds(item.dateAdded());
    case SortField::size:
        return double(item.size.value_or(-1));
    default:
        return 0;
    }
}

double groupKey(const FileGroup &group, SortField field)
{
    switch (field) {
    case SortField::dateModified: {
        std::optional<QDateTime> latest;
        for (const FileItem &item : group.items)
            if (item.modified && (!latest || *item.modified > *latest))
                latest = item.modified;
        return referenceSeconds(latest.value_or(FileItem::distantPast()));
    }
    case SortField::dateAdded: {
        std::optional<QDateTime> latest;
        for (const FileItem &item : group.items) {
            const std::optional<QDateTime> &date = item.added ? item.added : item.created;
            if (date && (!latest || *date > *latest))
                latest = date;
        }
        return referenceSeconds(latest.value_or(FileItem::distantPast()));
    }
    case SortField::size:
        return double(group.totalSize());
    default:
        return 0;
    }
}

} // namespace

QList<DirectoryModel::GroupedRow> DirectoryModel::groupedRows() const
{
    QList<GroupedRow> folderRows;
    for (const FileItem &folder : foldersWhenGrouped())
        folderRows.append({GroupedRow::Kind::folder, folder, {}});
    QList<GroupedRow> groupRows;
    if (showsGroups())
        for (const FileGroup &group : groups(m_groupMode, false))
            groupRows.append({GroupedRow::Kind::group, {}, group});

    const std::optional<SortField> field = sortField();
    if (field && (*field == SortField::dateModified || *field == SortField::dateAdded || *field == SortField::size)) {
        const bool ascending = SortOrders::isAscending(m_sortOrder);
        std::vector<double> folderKeys;
        folderKeys.reserve(size_t(folderRows.size()));
        for (const GroupedRow &row : std::as_const(folderRows))
            folderKeys.push_back(folderKey(row.folder, *field));
        std::vector<double> groupKeys;
        for (const GroupedRow &row : std::as_const(groupRows))
            groupKeys.push_back(groupKey(row.group, *field));
        QList<GroupedRow> merged;
        merged.reserve(folderRows.size() + groupRows.size());
        qsizetype f = 0;
        qsizetype g = 0;
        while (f < folderRows.size() && g < groupRows.size()) {
            const double fk = folderKeys[size_t(f)];
            const double gk = groupKeys[size_t(g)];
            const bool groupFirst = ascending ? gk < fk : gk > fk; // equal keys: the folder first
            merged.append(groupFirst ? groupRows.at(g++) : folderRows.at(f++));
        }
        while (f < folderRows.size())
            merged.append(folderRows.at(f++));
        while (g < groupRows.size())
            merged.append(groupRows.at(g++));
        return merged;
    }
    if (m_filesFirst) {
        groupRows.append(folderRows);
        return groupRows;
    }
    folderRows.append(groupRows);
    return folderRows;
}
