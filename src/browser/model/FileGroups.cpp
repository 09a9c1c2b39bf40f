/*
 * Splits a listing of files into groups, by kind or by the date they were added, and puts those
 * groups in the order of the pane's sort. Grouping by kind takes two steps: a partition sorts the
 * files by category and adds up their sizes, then each list that holds files becomes a titled,
 * coloured group. Grouping by date works out the edges of today, the week and the month once and
 * places each file between them. Reordering takes finished groups and moves them whole, leaving
 * the files inside as they are.
 */
#include "browser/model/FileGroups.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Given to the groups that stand for no kind, and the fallback of paletteBaseOf. Read as 0xRRGGBB,
// like the bases in the table.
constexpr quint32 kNeutralPalette = 0x2F6FDB;

struct FileGroupsKindRow {
    FileCategory category;
    quint32 paletteBase;
};

// Palette bases of the kind groups; folders never form a group.
constexpr FileGroupsKindRow kFileGroupsKindRows[] = {
    {FileCategory::pdfs, 0xC53030},      {FileCategory::images, 0xD97706},  {FileCategory::screenshots, 0x15803D},
    {FileCategory::installers, 0x4B5563}, {FileCategory::archives, 0x78716C}, {FileCategory::videos, 0x0E7490},
    {FileCategory::audio, 0xBE185D},     {FileCategory::documents, 0x1E6FD9}, {FileCategory::other, 0x8E8E93},
    {FileCategory::downloading, 0x8E8E93},
};

// A kind without a row gets the neutral base and still forms a group, so a forgotten row shows
// only in the colour.
quint32 paletteBaseOf(FileCategory category)
{
    for (const FileGroupsKindRow &row : kFileGroupsKindRows) {
        if (row.category == category)
            return row.paletteBase;
    }
    return kNeutralPalette;
}

// Takes red, green and blue from the high bits down: 0xC53030 gives 197, 48, 48. Bits above the
// lowest 24 are ignored.
QColor colourOf(quint32 value)
{
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Made once and kept, because the comparison in sortGroups asks for it twice each time it runs. A
// static local is set up once even when several threads arrive together, which matters since kind
// groups may be made on a worker.
const QString &downloadingId()
{
    static const QString id = FileCategories::rawValue(FileCategory::downloading);
    return id;
}

// The start of the week holding `date`, by the locale's first weekday.
QDate weekStart(const QDate &date)
{
    const int first = int(QLocale().firstDayOfWeek());
    // Qt counts Monday as 1 and Sunday as 7, and adding 7 keeps the remainder from going negative.
    // With weeks starting on Sunday, a Wednesday gives (3 - 7 + 7) % 7 = 3 and goes back three
    // days; with weeks starting on Monday, a Sunday gives 13 % 7 = 6.
    return date.addDays(-((date.dayOfWeek() - first + 7) % 7));
}

// The largest key first, "downloading" last; equal keys keep their order.
template <typename Key>
void sortGroups(QList<FileGroup> &groups, const QList<Key> &keys, std::function<int(const Key &, const Key &)> compare,
                bool ascending)
{
    // Positions are sorted and not the groups, because keys[i] belongs to groups[i] only while the
    // groups stay where they are. There must be one key for each group.
    std::vector<int> order(size_t(groups.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool aLast = groups[a].id == downloadingId();
        const bool bLast = groups[b].id == downloadingId();
        // Decided before the direction is looked at, so the downloading group ends up last in
        // ascending order too.
        if (aLast != bLast)
            return bLast;
        const int result = compare(keys[a], keys[b]);
        // The direction changes the test and the result is not reversed afterwards, so equal keys
        // keep their incoming order both ways. Sizes 5, 9, 5 sorted descending give 9, the first
        // 5, then the second 5.
        return ascending ? result < 0 : result > 0;
    });
    QList<FileGroup> sorted;
    sorted.reserve(groups.size());
    // Each position occurs once in the order, so no group is moved from twice.
    for (int index : order)
        sorted.append(std::move(groups[index]));
    groups = std::move(sorted);
}

// Compares instead of subtracting: the difference of two 64-bit sizes may overflow and need not
// fit the int result.
int compareNumbers(const qint64 &a, const qint64 &b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareDates(const QDateTime &a, const QDateTime &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}

const std::array<GroupMode, 3> &GroupModes::all()
{
    static constexpr std::array<GroupMode, 3> modes = {GroupMode::off, GroupMode::kind, GroupMode::dateAdded};
    return modes;
}

QString GroupModes::rawValue(GroupMode mode)
{
    switch (mode) {
    case GroupMode::off: return QStringLiteral("off");
    case GroupMode::kind: return QStringLiteral("kind");
    case GroupMode::dateAdded: return QStringLiteral("dateAdded");
    }
    return {};
}

std::optional<GroupMode> GroupModes::fromRawValue(const QString &raw)
{
    for (GroupMode mode : all()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString GroupModes::title(GroupMode mode)
{
    switch (mode) {
    case GroupMode::off:
        //: A choice in the Group by menu: no grouping.
        return QCoreApplication::translate("GroupMode", "None");
    case GroupMode::kind:
        //: A choice in the Group by menu: files grouped by kind.
        return QCoreApplication::translate("GroupMode", "Kind");
    case GroupMode::dateAdded:
        //: A choice in the Group by menu: files grouped by the date they were added.
        return QCoreApplication::translate("GroupMode", "Date Added");
    }
    return {};
}

QString DateBuckets::title(DateBucket bucket)
{
    switch (bucket) {
    case DateBucket::today:
        //: A group's title when files are grouped by date added: added today.
        return QCoreApplication::translate("DateBucket", "Today");
    case DateBucket::yesterday:
        //: A group's title when files are grouped by date added: added yesterday.
        return QCoreApplication::translate("DateBucket", "Yesterday");
    case DateBucket::thisWeek:
        //: A group's title when files are grouped by date added.
        return QCoreApplication::translate("DateBucket", "Earlier this week");
    case DateBucket::thisMonth:
        //: A group's title when files are grouped by date added.
        return QCoreApplication::translate("DateBucket", "Earlier this month");
    case DateBucket::older:
        //: A group's title when files are grouped by date added: before this month.
        return QCoreApplication::translate("DateBucket", "Older");
    }
    return {};
}

std::optional<DateBucket> DateBuckets::fromRawValue(int raw)
{
    // Tested before the cast, since another number would become a bucket that no case handles. The
    // upper limit must move when a bucket is added.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return DateBucket(raw);
}

DateBuckets::Bounds DateBuckets::boundsOf(const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    Bounds bounds;
    // Without a valid day the bounds stay marked invalid, and bucket then answers older for every
    // date.
    if (!today.isValid())
        return bounds;
    // The first instant of a local day, which need not be midnight where the clocks change.
    // Tomorrow's start is asked for and not reckoned as 24 hours on, because a day can last 23 or
    // 25.
    const auto start = [](const QDate &day) { return day.startOfDay().toMSecsSinceEpoch(); };
    // The week may begin in the month before. When today is Thursday the 2nd and weeks start on
    // Monday, that Monday belongs to the previous month, yet its files still count as this week.
    const QDate week = weekStart(today);
    const QDate month(today.year(), today.month(), 1);
    bounds.valid = true;
    bounds.today = start(today);
    bounds.tomorrow = start(today.addDays(1));
    bounds.yesterday = start(today.addDays(-1));
    bounds.week = start(week);
    bounds.nextWeek = start(week.addDays(7));
    bounds.month = start(month);
    bounds.nextMonth = start(month.addMonths(1));
    return bounds;
}

DateBucket DateBuckets::bucket(const QDateTime &date, const Bounds &bounds)
{
    // A file without a usable date lands in the last bucket, so it still shows up in a group.
    if (!bounds.valid || !date.isValid() || !date.date().isValid())
        return DateBucket::older;
    const qint64 at = date.toMSecsSinceEpoch();
    // Each range holds its start and not its end, so a file added at the very start of a day
    // belongs to that day. The ranges overlap, today being part of its week and month, so the
    // narrowest has to be tested first.
    if (at >= bounds.today && at < bounds.tomorrow)
        return DateBucket::today;
    if (at >= bounds.yesterday && at < bounds.today)
        return DateBucket::yesterday;
    // The upper edge lets in dates still to come: seen from a Wednesday in a week starting on
    // Monday, a date that Friday lands here. A date beyond both this week and this month counts as
    // older.
    if (at >= bounds.week && at < bounds.nextWeek)
        return DateBucket::thisWeek;
    if (at >= bounds.month && at < bounds.nextMonth)
        return DateBucket::thisMonth;
    return DateBucket::older;
}

DateBucket DateBuckets::bucket(const QDateTime &date, const QDateTime &now)
{
    // Works out the bounds anew on each call, which suits a single date. A loop should call
    // boundsOf once and pass the result in.
    return bucket(date, boundsOf(now));
}

QColor FileGroup::secondaryColour()
{
    return QColor::fromRgb(0x8E, 0x8E, 0x93);
}

std::optional<qint64> FileGroup::bytesOf(const FileItem &item)
{
    if (!item.size)
        return std::nullopt;
    // A negative size counts as 0, so it can't lower a total.
    return std::max<qint64>(0, *item.size);
}

qint64 FileGroup::totalSize() const
{
    // Walks the files on each call and stores nothing. Files of 10 bytes, unknown size and 5 bytes
    // give 15.
    qint64 total = 0;
    for (const FileItem &item : items)
        total += bytesOf(item).value_or(0);
    return total;
}

std::optional<FileGroup> FileGroup::kindGroup(FileCategory category, const QList<FileItem> &items, int installedCount,
                                              std::optional<bool> darkAppearance)
{
    if (items.isEmpty())
        return std::nullopt;
    FileGroup group;
    group.id = FileCategories::rawValue(category);
    group.title = FileCategories::title(category);
    group.items = items;
    group.paletteBase = paletteBaseOf(category);
    group.tint = colourOf(group.paletteBase);
    // The tint above comes from the fixed table and is the same in both appearances, while the
    // glyph's tint is the category's own and is picked for the appearance given.
    group.glyphTint = darkAppearance ? FileCategories::tint(category).resolved(*darkAppearance)
                                     : FileCategories::tint(category).color();
    group.symbol = FileCategories::symbol(category);
    // The count is looked at for this one category, so kindGroups can pass the same number along
    // with each of them. At 0 there is no note.
    if (category == FileCategory::installers && installedCount >= 1) {
        //: Grouped by kind: the note on the Installers group: how many are for apps already installed.
        group.note = QCoreApplication::translate("FileGroup", "%n already installed", nullptr, installedCount);
    } else if (category == FileCategory::downloading) {
        //: Grouped by kind: the note on the Still downloading group.
        group.note = QCoreApplication::translate("FileGroup", "Tidy never moves these");
    }
    return group;
}

QList<FileGroup> FileGroup::make(const QList<FileItem> &items, GroupMode mode, const QDateTime &now,
                                 const QSet<QString> &installedAppNames)
{
    if (mode == GroupMode::off) {
        FileGroup all;
        all.id = QStringLiteral("all");
        //: The one group when grouping is off: every item in the folder.
        all.title = QCoreApplication::translate("FileGroup", "All items");
        all.items = items;
        all.tint = secondaryColour();
        all.glyphTint = secondaryColour();
        all.symbol = QStringLiteral("doc");
        all.paletteBase = kNeutralPalette;
        return {all};
    }

    QList<FileGroup> groups;
    if (mode == GroupMode::dateAdded) {
        // Indexed by the bucket's raw value, so walking the array from 0 gives the groups newest
        // first. Adding a bucket means changing the size here and the limit of the loop below.
        std::array<QList<FileItem>, 5> buckets;
        // Reading the local time zone for each of a million files took seconds.
        const DateBuckets::Bounds bounds = DateBuckets::boundsOf(now);
        for (const FileItem &item : items) {
            if (!item.isFolder)
                buckets[size_t(DateBuckets::bucket(item.dateAdded(), bounds))].append(item);
        }
        for (int raw = 0; raw < 5; ++raw) {
            if (buckets[size_t(raw)].isEmpty())
                continue;
            FileGroup group;
            // The number is the bucket's and not the group's position. With files from today and
            // older ones only, the ids are date-0 and date-4, so a group keeps its identity while
            // others come and go.
            group.id = QStringLiteral("date-") + QString::number(raw);
            group.title = DateBuckets::title(DateBucket(raw));
            group.items = buckets[size_t(raw)];
            group.tint = secondaryColour();
            group.glyphTint = secondaryColour();
            group.symbol = QStringLiteral("calendar");
            group.paletteBase = kNeutralPalette;
            groups.append(group);
        }
        return groups;
    }

    // No appearance is passed on, so this way reads the application's palette and belongs on the
    // main thread. A worker has to call the two steps itself and give the appearance.
    return kindGroups(KindPartition::of(items, installedAppNames));
}

KindPartition KindPartition::of(const QList<FileItem> &items, const QSet<QString> &installedAppNames)
{
    KindPartition result;
    // Both passes below must sort through this, or the counted sizes would not fit the lists they
    // are reserved for.
    const auto kindOf = [](const FileItem &item) {
        return item.category == FileCategory::images && item.isScreenshot ? FileCategory::screenshots : item.category;
    };
    // Each list is made at its final size: growing it by appends would hold two copies of a
    // long listing's files for a moment.
    std::array<qsizetype, FileCategories::count> counts{};
    for (const FileItem &item : items)
        if (!item.isFolder)
            ++counts[size_t(kindOf(item))];
    for (size_t i = 0; i < counts.size(); ++i)
        result.byCategory[i].reserve(counts[i]);
    for (const FileItem &item : items) {
        if (item.isFolder)
            continue;
        const size_t kind = size_t(kindOf(item));
        result.byCategory[kind].append(item);
        // Uses the same measure as totalSize, so the order made here from these sums agrees with a
        // later sort by size.
        result.bytes[kind] += FileGroup::bytesOf(item).value_or(0);
        // The category is tested first because the matching may read from the disk, which files of
        // other kinds must not cause.
        if (item.category == FileCategory::installers
            && InstallerMatching::isDownloadedInstallerOf(item.name, item.path(), installedAppNames))
            ++result.installedCount;
    }
    return result;
}

QList<FileGroup> FileGroup::kindGroups(KindPartition partition, std::optional<bool> darkAppearance)
{
    QList<FileGroup> groups;
    QList<qint64> totals;
    for (FileCategory category : FileCategories::all()) {
        QList<FileItem> &items = partition.byCategory[size_t(category)];
        // Taking the list out of the partition leaves the new group as the holder of its files. An
        // empty category gives no group and then adds no total either, which keeps totals and
        // groups in step for the sort.
        if (std::optional<FileGroup> group = kindGroup(category, std::exchange(items, {}), partition.installedCount,
                                                                   darkAppearance)) {
            totals.append(partition.bytes[size_t(category)]); // added up where the files were sorted out
            groups.append(std::move(*group));
        }
    }
    // Bare order: largest first, still downloading last, equal totals in category order.
    sortGroups<qint64>(groups, totals, compareNumbers, false);
    return groups;
}

QList<FileGroup> FileGroup::ordered(QList<FileGroup> groups, std::optional<SortField> field, bool ascending,
                                    GroupMode mode)
{
    if (mode == GroupMode::off || !field)
        return groups;
    if (mode == GroupMode::dateAdded) {
        // Date groups arrive newest first and stay so for other fields and for descending order.
        // Ascending by date added turns date-0, date-1, date-4 into date-4, date-1, date-0. This
        // counts on the order that make gives: a list already turned round would be turned back.
        if (*field == SortField::dateAdded && ascending)
            std::reverse(groups.begin(), groups.end());
        return groups;
    }
    switch (*field) {
    case SortField::name:
    case SortField::kind:
    case SortField::trashedFrom: {
        // A group has no name or former folder of its own, so these three fields all sort by its
        // title. Titles are translated, so the order can differ from one language to another.
        QList<QString> titles;
        for (const FileGroup &group : std::as_const(groups))
            titles.append(group.title);
        sortGroups<QString>(groups, titles, SortKeys::compareTexts, ascending);
        break;
    }
    case SortField::dateModified:
    case SortField::dateAdded: {
        QList<QDateTime> latest;
        for (const FileGroup &group : std::as_const(groups)) {
            // The group's key is the date of its newest file. A group whose files have no date
            // keeps this starting value.
            QDateTime newest = FileItem::distantPast();
            for (const FileItem &item : group.items) {
                // A file not known to have been added at some time is placed by its creation date.
                const std::optional<QDateTime> date = *field == SortField::dateModified
                    ? item.modified
                    : (item.added() ? item.added() : item.created());
                if (date && *date > newest)
                    newest = *date;
            }
            latest.append(newest);
        }
        sortGroups<QDateTime>(groups, latest, compareDates, ascending);
        break;
    }
    case SortField::size: {
        QList<qint64> totals;
        // Added up again from the files, as a finished group carries no stored total.
        for (const FileGroup &group : std::as_const(groups))
            totals.append(group.totalSize());
        sortGroups<qint64>(groups, totals, compareNumbers, ascending);
        break;
    }
    }
    return groups;
}

