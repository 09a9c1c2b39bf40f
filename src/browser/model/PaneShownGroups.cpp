// Grouping and rows: the groups of the listed files by kind or date added, cached per
// listed-files generation, mode, sort and day; the rows of the grouped list; and the rows
// each view mode displays.
#include "browser/model/PaneShown.h"

#include "browser/fileops/InstalledApps.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/DirectoryModelPrivate.h"

#include <algorithm>
#include <numeric>
#include <vector>

PaneShown::GroupsKey PaneShown::groupsKey(GroupMode mode) const
{
    const std::optional<SortField> field = m_pane.sortField();
    GroupsKey key;
    key.version = m_listedVersion;
    key.mode = mode;
    key.day = Clock::shared().now().toLocalTime().date();
    key.sort = (field ? SortFields::rawValue(*field) : QString()) + u':'
                   + (SortOrders::isAscending(m_pane.sortOrder()) ? QStringLiteral("true") : QStringLiteral("false"));
    return key;
}

QList<FileGroup> PaneShown::groups(GroupMode mode) const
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
    made = orderFileGroups(std::move(made), m_pane.sortField(), SortOrders::isAscending(m_pane.sortOrder()), mode);
    cache = GroupsCache{key, made};
    ++m_groupsStamp;
    return made;
}

namespace {

// What the worker makes of a grouping: the groups in the pane's order, the folders apart
// from them and where they lie in the listed items, and the rows of the grouped list. The
// main thread only puts them in: a million items hold it for no more than the groups.
struct GroupingMade {
    QList<FileGroup> groups;
    QList<FileItem> folders;
    std::vector<int> folderRows;
    QList<PaneShown::GroupedRow> rows;
};

struct GroupingAsked {
    GroupMode mode = GroupMode::off;
    QDateTime now;
    bool dark = false; // the appearance the kind groups' colours are for
    std::optional<SortField> field;
    bool ascending = true;
    bool filesFirst = false;
};

GroupingMade makeGrouping(const QList<FileItem> &listed, const GroupingAsked &asked)
{
    GroupingMade made;
    if (asked.mode == GroupMode::dateAdded)
        made.groups = makeFileGroups(listed, asked.mode, asked.now, {});
    else
        made.groups = FileGroup::kindGroups(KindPartition::of(listed, InstalledApps::names()), asked.dark);
    made.groups = orderFileGroups(std::move(made.groups), asked.field, asked.ascending, asked.mode);
    made.folderRows = SortOrders::folderPositions(listed);
    made.folders.reserve(qsizetype(made.folderRows.size()));
    for (const int row : made.folderRows)
        made.folders.append(listed.at(row));
    made.rows = PaneShown::groupedRowsOf(made.folders, made.groups, asked.field, asked.ascending, asked.filesFirst);
    return made;
}

} // namespace

void PaneShown::requestGrouping(const GroupsKey &key, const QList<FileItem> &listed) const
{
    std::optional<GroupsKey> &pending = m_grouping;
    // One being made for the same mode, order and day goes on when only files changed in
    // place meanwhile (it takes their folders' figures and is shown, then made once more):
    // asking again for each change would throw every grouping away while figures stream in.
    if (pending && pending->mode == key.mode && pending->day == key.day && pending->sort == key.sort
        && (pending->version == key.version || m_groupingListed == listed.constData()))
        return;
    pending = key;
    m_groupingListed = listed.constData();
    m_groupingPatched.clear();
    const quint64 generation = ++m_groupingGeneration;
    GroupingAsked asked;
    asked.mode = key.mode;
    asked.now = Clock::shared().now();
    asked.dark = AppearanceColour::darkNow();
    asked.field = m_pane.sortField();
    asked.ascending = SortOrders::isAscending(m_pane.sortOrder());
    asked.filesFirst = m_pane.filesFirst();
    PaneModel::runInBackground<GroupingMade>(
        const_cast<PaneShown *>(this), [listed, asked] { return makeGrouping(listed, asked); },
        [generation, key, count = listed.size()](PaneShown *model, GroupingMade made) {
            // A grouping not taken holds the only copies of its files: they are freed off
            // this thread, as are the groups and rows a new grouping replaces.
            std::optional<GroupsKey> &pending = model->m_grouping;
            if (!pending || !(*pending == key) || generation != model->m_groupingGeneration) {
                PaneModel::releaseInBackground(std::move(made), count);
                return;
            }
            pending.reset();
            const FileItem *patchedListed = std::exchange(model->m_groupingListed, nullptr);
            const QList<int> patched = std::exchange(model->m_groupingPatched, {});
            // The grouping goes in when the listed items are those grouped, with the folder
            // figures that arrived meanwhile put in its folders. Files changed in place
            // meanwhile (a new version): it is shown until the next one, asked for on the
            // next read, is made. Else the next read asks again.
            const ListedCache *cache = model->m_listedCache ? &*model->m_listedCache : nullptr;
            const QList<FileItem> listed = cache && !cache->earlier ? cache->items : QList<FileItem>();
            const GroupsKey keyNow = model->groupsKey(key.mode);
            const bool inPlace = !listed.isEmpty() && listed.constData() == patchedListed && listed.size() == count;
            if (!(keyNow == key) && !(inPlace && keyNow.day == key.day && keyNow.sort == key.sort)) {
                PaneModel::releaseInBackground(std::move(made), count);
                return;
            }
            PaneModel::releaseInBackground(std::exchange(model->m_groupsCache, GroupsCache{key, made.groups}), count);
            ++model->m_groupsStamp;
            GroupedCache grouped;
            grouped.version = model->m_listedVersion;
            grouped.listed = listed.constData();
            grouped.count = listed.size();
            grouped.folders = std::move(made.folders);
            grouped.folderRows = std::move(made.folderRows);
            grouped.rows = std::move(made.rows);
            grouped.groupsStamp = model->m_groupsStamp;
            grouped.sortOrder = model->m_pane.sortOrder();
            grouped.filesFirst = model->m_pane.filesFirst();
            grouped.listing = model->m_pane.listingGeneration();
            grouped.mode = key.mode;
            bool displayShared = false;
            const bool current = inPlace && model->patchGrouped(grouped, listed, patched, displayShared).has_value();
            model->dropGrouped();
            if (current) {
                model->m_grouped = std::move(grouped);
                PaneModel::releaseInBackground(std::exchange(model->m_lastGrouped, std::nullopt), count);
            } else {
                PaneModel::releaseInBackground(std::move(grouped), count);
            }
            model->m_displayRows.reset();
            model->m_displayPositions.reset();
            Q_EMIT model->displayRowsReset();
            Q_EMIT model->groupedRowsChanged();
        });
}

bool PaneShown::showsGroups() const
{
    const GroupMode mode = m_pane.groupMode();
    if (mode == GroupMode::off || m_pane.opened())
        return false;
    // A long listing is grouped on a worker: until its first groups of this mode are in, the
    // list stays as it was, and then changes once.
    if (!m_groupsCache || m_groupsCache->key.mode != mode)
        groups(mode);
    return m_groupsCache && m_groupsCache->key.mode == mode;
}

QList<FileItem> PaneShown::foldersWhenGrouped() const
{
    if (m_pane.groupMode() == GroupMode::off || m_pane.opened())
        return {};
    const QList<FileItem> listed = listedItems();
    if (m_grouped && m_grouped->version == m_listedVersion && m_grouped->listed == listed.constData()
        && m_grouped->count == listed.size())
        return m_grouped->folders;
    if (const GroupedCache *last = lastGroupingShown(listed))
        return last->folders;
    dropGrouped();
    GroupedCache made;
    made.version = m_listedVersion;
    made.listed = listed.constData();
    made.count = listed.size();
    made.listing = m_pane.listingGeneration();
    made.mode = m_pane.groupMode();
    made.folders = foldersOf(listed, made.folderRows);
    m_grouped = std::move(made);
    return m_grouped->folders;
}

QList<FileItem> PaneShown::foldersOf(const QList<FileItem> &listed, std::vector<int> &rows) const
{
    rows.clear();
    if (const auto span = folderSpan(listed)) {
        rows.resize(size_t(span->second - span->first));
        std::iota(rows.begin(), rows.end(), int(span->first));
        return listed.sliced(span->first, span->second - span->first); // no walk over the files
    }
    QList<FileItem> folders;
    for (const std::optional<ListedCache> *cache : {&m_listedCache, &m_lastArranged}) {
        if (*cache && (*cache)->folderRows && (*cache)->items.isSharedWith(listed)) {
            // Found on the worker that arranged them; copied here alone (helper threads
            // would wait for cores on a loaded machine).
            rows = *(*cache)->folderRows;
            folders.reserve(qsizetype(rows.size()));
            for (const int row : rows)
                folders.append(listed.at(row));
            return folders;
        }
    }
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed.at(i).isFolder) {
            folders.append(listed.at(i));
            rows.push_back(int(i));
        }
    }
    return folders;
}

bool PaneShown::groupedIsCurrent() const
{
    return m_grouped && m_listedCache && m_grouped->version == m_listedVersion
           && m_grouped->listed == m_listedCache->items.constData() && m_grouped->count == m_listedCache->items.size();
}

std::optional<std::vector<qsizetype>> PaneShown::patchGrouped(GroupedCache &grouped, const QList<FileItem> &listed,
                                                              const QList<int> &rows, bool &displayShared) const
{
    std::vector<qsizetype> at; // each patched folder's place among the folders
    at.reserve(size_t(rows.size()));
    for (const int row : rows) {
        if (row < 0)
            continue;
        const auto found = std::lower_bound(grouped.folderRows.cbegin(), grouped.folderRows.cend(), row);
        if (found == grouped.folderRows.cend() || *found != row)
            return std::nullopt;
        at.push_back(found - grouped.folderRows.cbegin());
    }
    // The display rows that are these folders let go while they change, and take them back.
    displayShared = m_displayRows && m_displayRows->isSharedWith(grouped.folders);
    if (at.empty())
        return at;
    if (displayShared)
        *m_displayRows = {};
    PaneModel::makeUnique(grouped.folders);
    for (const qsizetype place : at)
        grouped.folders[place] = listed.at(grouped.folderRows[size_t(place)]);
    if (displayShared)
        *m_displayRows = grouped.folders;
    if (grouped.rows) {
        // The folders keep their order among the grouped rows: the nth folder row is the nth
        // folder (a figure that moves a folder under the sort drops the arrangement).
        std::vector<qsizetype> rowOfFolder;
        rowOfFolder.reserve(size_t(grouped.folders.size()));
        for (qsizetype i = 0; i < grouped.rows->size(); ++i)
            if (grouped.rows->at(i).kind == GroupedRow::Kind::folder)
                rowOfFolder.push_back(i);
        if (qsizetype(rowOfFolder.size()) == grouped.folders.size()) {
            for (const qsizetype place : at)
                (*grouped.rows)[rowOfFolder[size_t(place)]].folder = grouped.folders.at(place);
        } else {
            const qsizetype count = grouped.rows->size();
            PaneModel::releaseInBackground(std::exchange(grouped.rows, std::nullopt), count);
        }
    }
    return at;
}

void PaneShown::dropGrouped() const
{
    if (!m_grouped)
        return;
    const qsizetype count = m_grouped->folders.size() + (m_grouped->rows ? m_grouped->rows->size() : 0);
    if (m_grouped->rows && m_grouped->count >= kArrangeOnWorker) {
        // Kept to show while the next grouping of the long listing is made.
        PaneModel::releaseInBackground(std::exchange(m_lastGrouped, std::exchange(m_grouped, std::nullopt)), count);
        return;
    }
    PaneModel::releaseInBackground(std::exchange(m_grouped, std::nullopt), count);
}

const PaneShown::GroupedCache *PaneShown::lastGroupingShown(const QList<FileItem> &listed) const
{
    const GroupMode mode = m_pane.groupMode();
    if (!m_lastGrouped || !m_lastGrouped->rows || m_lastGrouped->mode != mode
        || m_lastGrouped->listing != m_pane.listingGeneration() || listed.size() < kArrangeOnWorker)
        return nullptr;
    groups(mode); // asks for the grouping of the listed items when it is not made yet
    return m_grouping ? &*m_lastGrouped : nullptr;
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
            const std::optional<QDateTime> &date = item.added() ? item.added() : item.created();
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

QList<PaneShown::GroupedRow> PaneShown::groupedRows() const
{
    if (!showsGroups())
        return {};
    const QList<FileItem> folders = foldersWhenGrouped();
    if (m_lastGrouped && m_lastGrouped->folders.isSharedWith(folders) && m_lastGrouped->rows)
        return *m_lastGrouped->rows; // shown until the grouping being made arrives
    const QList<FileGroup> groupsNow = groups(m_pane.groupMode());
    const SortOrder &sortOrder = m_pane.sortOrder();
    const bool filesFirst = m_pane.filesFirst();
    // Made once for each listed version and grouping: a view asks for them many times.
    const bool cached = m_grouped && m_grouped->folders.isSharedWith(folders);
    if (cached && m_grouped->rows && m_grouped->groupsStamp == m_groupsStamp && m_grouped->sortOrder == sortOrder
        && m_grouped->filesFirst == filesFirst)
        return *m_grouped->rows;
    const QList<GroupedRow> rows = groupedRowsOf(folders, groupsNow, m_pane.sortField(),
                                                 SortOrders::isAscending(sortOrder), filesFirst);
    if (cached) {
        if (m_grouped->rows) {
            const qsizetype count = m_grouped->rows->size();
            PaneModel::releaseInBackground(std::exchange(m_grouped->rows, std::nullopt), count);
        }
        m_grouped->rows = rows;
        m_grouped->sortOrder = sortOrder;
        m_grouped->groupsStamp = m_groupsStamp;
        m_grouped->filesFirst = filesFirst;
    }
    return rows;
}

QList<PaneShown::GroupedRow> PaneShown::groupedRowsOf(const QList<FileItem> &folders, const QList<FileGroup> &groupsNow,
                                                      std::optional<SortField> field, bool ascending, bool filesFirst)
{
    QList<GroupedRow> rows;
    rows.reserve(folders.size() + groupsNow.size());
    auto folderRow = [&](const FileItem &folder) { rows.append({GroupedRow::Kind::folder, folder, {}}); };
    auto groupRow = [&](const FileGroup &group) { rows.append({GroupedRow::Kind::group, {}, group}); };
    if (field && (*field == SortField::dateModified || *field == SortField::dateAdded || *field == SortField::size)) {
        std::vector<double> groupKeys;
        groupKeys.reserve(size_t(groupsNow.size()));
        for (const FileGroup &group : groupsNow)
            groupKeys.push_back(groupKey(group, *field));
        qsizetype g = 0;
        for (const FileItem &folder : folders) {
            const double fk = folderKey(folder, *field);
            // Equal keys: the folder first.
            while (g < groupsNow.size() && (ascending ? groupKeys[size_t(g)] < fk : groupKeys[size_t(g)] > fk))
                groupRow(groupsNow.at(g++));
            folderRow(folder);
        }
        while (g < groupsNow.size())
            groupRow(groupsNow.at(g++));
        return rows;
    }
    if (filesFirst)
        std::for_each(groupsNow.cbegin(), groupsNow.cend(), groupRow);
    std::for_each(folders.cbegin(), folders.cend(), folderRow);
    if (!filesFirst)
        std::for_each(groupsNow.cbegin(), groupsNow.cend(), groupRow);
    return rows;
}

QList<FileItem> PaneShown::displayRows() const
{
    const QDate today = Clock::shared().now().toLocalTime().date();
    if (m_displayRows && m_displayDay == today)
        return *m_displayRows;
    m_displayPositions.reset();
    m_displayDay = today;

    QList<FileItem> rows;
    if (!showsGroups()) {
        const QList<FileItem> shown = shownItems();
        const std::optional<std::pair<qsizetype, qsizetype>> span =
            m_pane.viewMode() == ViewMode::icons && !m_pane.foldersFolded() ? folderSpan(shown) : std::nullopt;
        if (span && (m_pane.filesFirst() ? span->second == shown.size() : span->first == 0)) {
            rows = shown; // the folders already stand where the icons show them
        } else if (m_pane.viewMode() == ViewMode::icons) {
            // Folders apart from the other items; usually the list is arranged so already.
            std::vector<int> folders;
            std::vector<int> others;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (!shown.at(i).isFolder)
                    others.push_back(int(i));
                else if (!m_pane.foldersFolded())
                    folders.push_back(int(i));
            }
            std::vector<int> positions = m_pane.filesFirst() ? others : folders;
            const std::vector<int> &rest = m_pane.filesFirst() ? folders : others;
            positions.insert(positions.end(), rest.cbegin(), rest.cend());
            const bool unchanged = qsizetype(positions.size()) == shown.size()
                                   && std::is_sorted(positions.cbegin(), positions.cend());
            rows = unchanged ? shown : SortOrders::gathered(shown, positions);
        } else {
            rows = m_pane.inPlace().expandedRows(shown);
        }
    } else if (m_pane.viewMode() != ViewMode::list) {
        if (!m_pane.foldersFolded())
            rows = foldersWhenGrouped();
    } else if (const bool expands = m_pane.inPlace().canOpenInPlace() && !m_pane.inPlace().openInPlace().isEmpty();
               !expands && m_pane.inPlace().openGroupsInPlace().isEmpty()) {
        rows = foldersWhenGrouped(); // no group opened: the folders alone, in their order among the groups
    } else {
        const QList<GroupedRow> grouped = groupedRows();
        for (const GroupedRow &row : grouped) {
            if (row.kind == GroupedRow::Kind::group) {
                if (m_pane.inPlace().openGroupsInPlace().contains(row.group.id))
                    rows.append(row.group.items);
            } else if (expands) {
                m_pane.inPlace().appendExpanded({row.folder}, 0, rows);
            } else {
                rows.append(row.folder);
            }
        }
    }
    m_displayRows = rows;
    return rows;
}
