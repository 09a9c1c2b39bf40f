// Grouping: the groups of the listed files by kind or date added, cached per listed-files
// generation, mode, sort and day, and the rows of the grouped list.
#include "browser/model/DirectoryModel.h"

#include "browser/fileops/InstalledApps.h"
#include "browser/model/DirectoryModelPrivate.h"

#include <array>

#include <vector>

DirectoryModel::GroupsKey DirectoryModel::groupsKey(GroupMode mode) const
{
    const std::optional<SortField> field = sortField();
    GroupsKey key;
    key.version = m_listedVersion;
    key.mode = mode;
    key.day = Clock::shared().now().toLocalTime().date();
    key.sort = (field ? SortFields::rawValue(*field) : QString()) + u':'
                   + (SortOrders::isAscending(m_sortOrder) ? QStringLiteral("true") : QStringLiteral("false"));
    return key;
}

QList<FileGroup> DirectoryModel::groups(GroupMode mode) const
{
    const QList<FileItem> listed = listedItems();
    const GroupsKey key = groupsKey(mode);
    std::optional<GroupsCache> &cache = m_groupsCache;
    if (cache && cache->key == key)
        return cache->groups;

    if (listed.size() >= kArrangeOnWorker && mode != GroupMode::off) {
        // Grouping a long listing is done on a worker; the previous groups of the mode stay.
        requestGrouping(key, listed);
        if (cache && cache->key.mode == mode)
            return cache->groups;
        return {};
    }
    QList<FileGroup> made = makeFileGroups(listed, mode, Clock::shared().now(), InstalledApps::names());
    made = orderFileGroups(std::move(made), sortField(), SortOrders::isAscending(m_sortOrder), mode);
    cache = GroupsCache{key, made};
    return made;
}

namespace {

// What the worker works out for a grouping: the files of each group in listing order, and
// for kind groups how many installers are for installed applications (reading their
// download marks). Colours and titles are made on the main thread.
struct Partition {
    QList<FileGroup> dateGroups;
    KindPartition kinds;
};

Partition partition(const QList<FileItem> &items, GroupMode mode, const QDateTime &now)
{
    Partition result;
    if (mode == GroupMode::dateAdded)
        result.dateGroups = makeFileGroups(items, mode, now, {}); // no colours of the theme
    else
        result.kinds = KindPartition::of(items, InstalledApps::names());
    return result;
}

} // namespace

void DirectoryModel::requestGrouping(const GroupsKey &key, const QList<FileItem> &listed) const
{
    std::optional<GroupsKey> &pending = m_grouping;
    if (pending && *pending == key)
        return;
    pending = key;
    const quint64 generation = ++m_groupingGeneration;
    const QDateTime now = Clock::shared().now();
    const GroupMode mode = key.mode;
    PaneModel::runInBackground<Partition>(
        const_cast<DirectoryModel *>(this), [listed, mode, now] { return partition(listed, mode, now); },
        [generation, key, count = listed.size()](DirectoryModel *model, Partition made) {
            // A grouping not taken holds the only copies of its files: they are freed off
            // this thread, as are the groups a new grouping replaces.
            std::optional<GroupsKey> &pending = model->m_grouping;
            if (!pending || !(*pending == key)) {
                PaneModel::releaseInBackground(std::move(made), count);
                return;
            }
            pending.reset();
            if (!(model->groupsKey(key.mode) == key)) {
                PaneModel::releaseInBackground(std::move(made), count);
                return; // the files or the order changed meanwhile; the next read asks again
            }
            QList<FileGroup> groups = std::move(made.dateGroups);
            if (key.mode == GroupMode::kind)
                groups = FileGroup::kindGroups(std::move(made.kinds));
            groups = orderFileGroups(std::move(groups), model->sortField(), SortOrders::isAscending(model->m_sortOrder),
                                     key.mode);
            PaneModel::releaseInBackground(std::exchange(model->m_groupsCache, GroupsCache{key, groups}), count);
            model->resetRows(Rows::display);
        });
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
    const QList<FileItem> listed = listedItems();
    for (const FileItem &item : listed)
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
    const QList<FileItem> folders = foldersWhenGrouped();
    for (const FileItem &folder : folders)
        folderRows.append({GroupedRow::Kind::folder, folder, {}});
    QList<GroupedRow> groupRows;
    if (showsGroups()) {
        const QList<FileGroup> groupsNow = groups(m_groupMode);
        for (const FileGroup &group : groupsNow)
            groupRows.append({GroupedRow::Kind::group, {}, group});
    }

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
