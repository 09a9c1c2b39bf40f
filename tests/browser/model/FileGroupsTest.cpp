/*
 * Checks how FileGroup sorts file items into groups by kind or by date added, how those groups are
 * ordered and summed, and how DateBuckets places a date relative to a given now. Items are mostly
 * built in memory by the two helpers, and now is passed in as a fixed time, so results don't
 * depend on the clock. FileGroup::make builds the groups in their natural order, and
 * FileGroup::ordered then rearranges them for a chosen sort field. The installer test needs real
 * files with extended attributes, and one date test switches the process's time zone and puts it
 * back.
 */
#include "browser/model/FileGroups.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ctime>

namespace {

const QDateTime kNow(QDate(2026, 1, 15), QTime(15, 0)); // a Thursday, local time

// Sets size and allocated to the same number, so a group's total is the same whichever of the two
// is counted. Tests that care about the difference change one afterwards. Without an added date
// the item is left undated.
FileItem file(const QString &name, FileCategory category, qint64 allocated, std::optional<QDateTime> added = {})
{
    FileItem item;
    item.folder = QStringLiteral("/d");
    item.name = name;
    item.category = category;
    item.size = allocated;
    item.setAllocated(allocated);
    item.setAdded(added);
    return item;
}

// Leaves size unset, which stands for a folder that has not been measured.
FileItem folder(const QString &name)
{
    FileItem item;
    item.folder = QStringLiteral("/d");
    item.name = name;
    item.isFolder = true;
    item.isDirectoryOnDisk = true;
    item.category = FileCategory::folders;
    return item;
}

// Reduces groups to their ids, so that one comparison checks both which groups exist and their
// order.
QStringList ids(const QList<FileGroup> &groups)
{
    QStringList result;
    for (const FileGroup &group : groups)
        result << group.id;
    return result;
}

TEST(FileGroups, OffMakesOneGroupOfEverything)
{
    // Without grouping there is one group even for no items, unlike the other two modes, which
    // return an empty list.
    const QList<FileGroup> empty = FileGroup::make({}, GroupMode::off, kNow, {});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty.first().id, QStringLiteral("all"));
    EXPECT_EQ(empty.first().title, QStringLiteral("All items"));
    EXPECT_TRUE(empty.first().items.isEmpty());
    EXPECT_EQ(empty.first().paletteBase, 0x2F6FDBu);
    const QList<FileGroup> all = FileGroup::make({folder(QStringLiteral("F")), file(QStringLiteral("a"), FileCategory::other, 1)},
                                                 GroupMode::off, kNow, {});
    EXPECT_EQ(all.first().items.size(), 2);
}

TEST(FileGroups, KindAndDateLeaveFoldersOut)
{
    for (GroupMode mode : {GroupMode::kind, GroupMode::dateAdded}) {
        EXPECT_TRUE(FileGroup::make({}, mode, kNow, {}).isEmpty());
        EXPECT_TRUE(FileGroup::make({folder(QStringLiteral("A")), folder(QStringLiteral("B"))}, mode, kNow, {}).isEmpty());
    }
}

TEST(FileGroups, KindGroupsLargestFirstDownloadingLast)
{
    // Its category is images, yet the flag puts it in a group of its own, so its 10 bytes are not
    // added to the images total.
    FileItem shot = file(QStringLiteral("s.png"), FileCategory::images, 10);
    shot.isScreenshot = true;
    const QList<FileItem> items = {
        file(QStringLiteral("a.pdf"), FileCategory::pdfs, 100),
        file(QStringLiteral("b.jpg"), FileCategory::images, 100),
        file(QStringLiteral("big.part"), FileCategory::downloading, 1000000),
        file(QStringLiteral("c.zip"), FileCategory::archives, 500),
        shot,
        folder(QStringLiteral("F")),
    };
    // The totals are archives 500, pdfs 100, images 100 and screenshots 10. Downloading holds
    // 1000000 and would lead by size, but is kept last. The folder is in none of them.
    const QList<FileGroup> groups = FileGroup::make(items, GroupMode::kind, kNow, {});
    // Equal totals (PDFs, Images) keep category order.
    EXPECT_EQ(ids(groups), (QStringList {QStringLiteral("archives"), QStringLiteral("pdfs"), QStringLiteral("images"),
                                          QStringLiteral("screenshots"), QStringLiteral("downloading")}));
    EXPECT_EQ(groups[3].items.first().name, QStringLiteral("s.png"));
    EXPECT_EQ(groups.last().note, QStringLiteral("Tidy never moves these"));
    EXPECT_EQ(groups[0].paletteBase, 0x78716Cu);
    // The tint is the same colour as paletteBase, with 0x78716C split into its red, green and blue
    // bytes.
    EXPECT_EQ(groups[0].tint, QColor(0x78, 0x71, 0x6C));
    EXPECT_FALSE(groups[0].note.has_value());

    // Sorted by size descending, still downloading stays last; by name too.
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::size, false, GroupMode::kind)).last(), QStringLiteral("downloading"));
    // By name, images moves ahead of pdfs, which shows that the tie order above came from the
    // categories and not from the alphabet.
    const QList<FileGroup> byName = FileGroup::ordered(groups, SortField::name, true, GroupMode::kind);
    EXPECT_EQ(ids(byName), (QStringList {QStringLiteral("archives"), QStringLiteral("images"), QStringLiteral("pdfs"),
                                          QStringLiteral("screenshots"), QStringLiteral("downloading")}));
    // Reversing the direction turns round the other groups but not downloading, which is pinned to
    // the end.
    const QList<FileGroup> byNameDown = FileGroup::ordered(groups, SortField::name, false, GroupMode::kind);
    EXPECT_EQ(ids(byNameDown).first(), QStringLiteral("screenshots"));
    EXPECT_EQ(ids(byNameDown).last(), QStringLiteral("downloading"));
    // With no sort field the order from make() stays as it is, and the ascending flag has no
    // effect.
    EXPECT_EQ(ids(FileGroup::ordered(groups, std::nullopt, true, GroupMode::kind)), ids(groups));
}

TEST(FileGroups, InstallersNoteCountsDownloadedInstallersOfInstalledApps)
{
    TempHome home;
    const QString firefox = home.file(QStringLiteral("Downloads/firefox-120.0.deb"), "x");
    const QString gimp = home.file(QStringLiteral("Downloads/gimp-2.10.AppImage"), "x");
    const QString unknown = home.file(QStringLiteral("Downloads/tool.deb"), "x");
    const QString otherSystem = home.file(QStringLiteral("Downloads/Firefox 128.0.dmg"), "x");
    // The download origin is kept in an extended attribute, which some file systems refuse. A
    // result other than 0 means the case can't be set up here, so the test is skipped instead of
    // failing.
    if (Xattr::write(firefox, QStringLiteral("xdg.origin.url"), "https://example.org/f") != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    Xattr::write(unknown, QStringLiteral("xdg.origin.url"), "https://example.org/t");
    Xattr::write(otherSystem, QStringLiteral("xdg.origin.url"), "https://example.org/d");
    const QSet<QString> installed = {QStringLiteral("firefox"), QStringLiteral("gimp")};
    // Builds the item from the file on disk and checks that its name alone made it an installer.
    // Otherwise it would land in another group and the counts below would mean nothing.
    auto installer = [&](const QString &path) {
        FileItem item = FileItem::fromPath(path);
        EXPECT_EQ(item.category, FileCategory::installers);
        return item;
    };
    QList<FileItem> items = {installer(firefox), installer(gimp), installer(unknown), installer(otherSystem)};
    // gimp is installed but was not downloaded; tool is downloaded but not installed; the
    // other system's Firefox installer never installed the Firefox here.
    QList<FileGroup> groups = FileGroup::make(items, GroupMode::kind, kNow, installed);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().note, QStringLiteral("1 already installed"));
    // The items were built before this attribute was written and are passed in again unchanged, so
    // the count can rise to 2 only if the origin is looked up while grouping.
    Xattr::write(gimp, QStringLiteral("xdg.origin.url"), "https://example.org/g");
    groups = FileGroup::make(items, GroupMode::kind, kNow, installed);
    EXPECT_EQ(groups.first().note, QStringLiteral("2 already installed"));
    // With no installed apps the count is zero, and the note is absent instead of reading "0
    // already installed".
    EXPECT_FALSE(FileGroup::make(items, GroupMode::kind, kNow, {}).first().note.has_value());
}

TEST(FileGroups, DateBucketsFromNow)
{
    // Each row sits near an edge seen from Thursday 15 January 2026: one minute before midnight is
    // still yesterday, 3 January is past the week but in the month, and 31 December is in another
    // month and year.
    const struct {
        QDateTime added;
        DateBucket bucket;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 15), QTime(8, 0)), DateBucket::today},
        {QDateTime(QDate(2026, 1, 15), QTime(23, 0)), DateBucket::today}, // later today
        {QDateTime(QDate(2026, 1, 14), QTime(23, 59)), DateBucket::yesterday},
        {QDateTime(QDate(2026, 1, 3), QTime(12, 0)), DateBucket::thisMonth},
        {QDateTime(QDate(2025, 12, 31), QTime(12, 0)), DateBucket::older},
        {FileItem::distantPast(), DateBucket::older},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DateBuckets::bucket(row.added, kNow), row.bucket) << row.added.toString().toStdString();
    // Two days ago is this week when the week started before it.
    const QDate twoDaysAgo = kNow.date().addDays(-2);
    // The first day of the week comes from the locale, so the expected bucket is worked out.
    // Thursday is day 4: with Monday first, (4 - 1 + 7) % 7 = 3 days have passed and Tuesday is in
    // this week. With Wednesday first it is 1, and Tuesday falls back to this month.
    const int first = int(QLocale().firstDayOfWeek());
    const int daysIntoWeek = (kNow.date().dayOfWeek() - first + 7) % 7;
    EXPECT_EQ(DateBuckets::bucket(QDateTime(twoDaysAgo, QTime(12, 0)), kNow),
              daysIntoWeek >= 2 ? DateBucket::thisWeek : DateBucket::thisMonth);
}

// Dates are placed by the instants their local days begin, worked out once: the same buckets
// as each date's own local day, hour by hour over two months that hold a change of the clocks,
// seen from days that start a week, end a month and fall on the change itself.
TEST(FileGroups, DateBucketsByTheDaysBoundsAreThoseOfEachDatesLocalDay)
{
    // Kept so that it can be restored. A null value means the variable was not set, which differs
    // from set but empty, and the two are restored differently at the end.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    // A slow but plain reference for the bounds. The order of its tests matters, since the ranges
    // overlap: seen from Wednesday 1 April with weeks starting on Monday, 31 March is yesterday
    // and 30 March is this week, although both lie in the previous month.
    const auto byLocalDay = [](const QDateTime &date, const QDateTime &now) {
        const QDate day = date.toLocalTime().date();
        const QDate today = now.toLocalTime().date();
        const auto weekOf = [](const QDate &d) {
            // Steps back to the first day of the date's week, so two dates share a week exactly
            // when these results are equal.
            return d.addDays(-((d.dayOfWeek() - int(QLocale().firstDayOfWeek()) + 7) % 7));
        };
        if (day == today)
            return DateBucket::today;
        if (day == today.addDays(-1))
            return DateBucket::yesterday;
        if (weekOf(day) == weekOf(today))
            return DateBucket::thisWeek;
        if (day.year() == today.year() && day.month() == today.month())
            return DateBucket::thisMonth;
        return DateBucket::older;
    };
    for (const QDate &seen : {QDate(2026, 3, 29), QDate(2026, 3, 30), QDate(2026, 3, 31), QDate(2026, 4, 1),
                              QDate(2026, 10, 25), QDate(2026, 11, 1)}) {
        const QDateTime now(seen, QTime(12, 30));
        // Worked out once for each now and reused for the 1200 dates below, which is the use that
        // has to agree with the day-by-day reference.
        const DateBuckets::Bounds bounds = DateBuckets::boundsOf(now);
        // Starting 40 days back and covering 50 days also tries about ten days after now. Counting
        // in UTC makes each step a real hour, even where local time skips or repeats one.
        const QDateTime from = now.addDays(-40).toUTC();
        for (int hour = 0; hour < 24 * 50; ++hour) {
            // The extra 1799 seconds turn half past into 59:59, so the last second before each
            // local midnight is among the dates tried and a bound that is off by a second shows
            // up.
            const QDateTime date = from.addSecs(qint64(hour) * 3600 + 1799);
            ASSERT_EQ(DateBuckets::bucket(date, bounds), byLocalDay(date, now))
                << "seen on " << seen.toString(Qt::ISODate).toStdString() << ", added "
                << date.toString(Qt::ISODate).toStdString();
        }
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    ::tzset();
}

TEST(FileGroups, DateGroupsNewestFirstAndReversedOnlyForDateAddedAscending)
{
    // Has neither an added nor a created date, and ends up in the oldest bucket instead of being
    // left out.
    FileItem noDate = file(QStringLiteral("old"), FileCategory::other, 1);
    FileItem yesterdayByCreation = file(QStringLiteral("y"), FileCategory::other, 1);
    // With no added date, the created date decides, which puts this item in yesterday.
    yesterdayByCreation.setCreated(QDateTime(QDate(2026, 1, 14), QTime(9, 0)));
    const QList<FileItem> items = {noDate, file(QStringLiteral("t"), FileCategory::other, 1, QDateTime(QDate(2026, 1, 15), QTime(9, 0))),
                                   yesterdayByCreation, folder(QStringLiteral("F"))};
    const QList<FileGroup> groups = FileGroup::make(items, GroupMode::dateAdded, kNow, {});
    // The number in the id is the bucket's raw value. Buckets 2 and 3 have no items and so make no
    // group.
    EXPECT_EQ(ids(groups), (QStringList {QStringLiteral("date-0"), QStringLiteral("date-1"), QStringLiteral("date-4")}));
    EXPECT_EQ(groups.first().title, QStringLiteral("Today"));
    EXPECT_EQ(groups.first().symbol, QStringLiteral("calendar"));
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::dateAdded, true, GroupMode::dateAdded)).first(), QStringLiteral("date-4"));
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::dateAdded, false, GroupMode::dateAdded)), ids(groups));
    // Sorting by size leaves date groups newest first, even when ascending. The field then
    // concerns the items, not the groups.
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::size, true, GroupMode::dateAdded)), ids(groups));
}

TEST(FileGroups, OrderedByDatesUsesTheNewestItem)
{
    FileItem oldPdf = file(QStringLiteral("a.pdf"), FileCategory::pdfs, 1);
    oldPdf.modified = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    FileItem newImage = file(QStringLiteral("b.png"), FileCategory::images, 1);
    newImage.modified = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    // No modified date counts as the oldest, so this group comes first when ascending and last
    // when descending.
    FileItem undated = file(QStringLiteral("c.zip"), FileCategory::archives, 1);
    const QList<FileGroup> groups = FileGroup::make({oldPdf, newImage, undated}, GroupMode::kind, kNow, {});
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::dateModified, true, GroupMode::kind)),
              (QStringList {QStringLiteral("archives"), QStringLiteral("pdfs"), QStringLiteral("images")}));
    EXPECT_EQ(ids(FileGroup::ordered(groups, SortField::dateModified, false, GroupMode::kind)),
              (QStringList {QStringLiteral("images"), QStringLiteral("pdfs"), QStringLiteral("archives")}));
}

TEST(FileGroups, TotalSizeRules)
{
    FileGroup group;
    FileItem allocatedZero = file(QStringLiteral("a"), FileCategory::other, 0);
    allocatedZero.size = 300; // allocated 0: its size
    FileItem noAllocation = file(QStringLiteral("b"), FileCategory::other, 0);
    noAllocation.setAllocated(std::nullopt);
    noAllocation.size = 40;
    FileItem measured = folder(QStringLiteral("F"));
    measured.size = 5000;
    FileItem unmeasured = folder(QStringLiteral("G"));
    FileItem small = file(QStringLiteral("d"), FileCategory::other, 4096);
    small.size = 7; // seven bytes in a block of 4096: its length counts
    group.items = {file(QStringLiteral("c"), FileCategory::other, 4096), allocatedZero, noAllocation, measured, unmeasured,
                   small};
    // The sum is 9443. The unmeasured folder adds nothing, and bytesOf() returns no value for it
    // instead of 0, so unknown and empty can be told apart.
    EXPECT_EQ(group.totalSize(), 4096 + 300 + 40 + 5000 + 7);
    EXPECT_EQ(FileGroup::bytesOf(small), 7);
    EXPECT_EQ(FileGroup::bytesOf(unmeasured), std::nullopt);
}

TEST(FileGroups, GroupModeRawValues)
{
    // Each mode must survive the way to its raw value and back. The lookup is exact, so "Kind"
    // with a capital is refused, as is 5, one past the last date bucket.
    for (GroupMode mode : GroupModes::all())
        EXPECT_EQ(GroupModes::fromRawValue(GroupModes::rawValue(mode)), mode);
    EXPECT_EQ(GroupModes::rawValue(GroupMode::dateAdded), QStringLiteral("dateAdded"));
    EXPECT_FALSE(GroupModes::fromRawValue(QStringLiteral("Kind")).has_value());
    EXPECT_EQ(DateBuckets::fromRawValue(4), DateBucket::older);
    EXPECT_FALSE(DateBuckets::fromRawValue(5).has_value());
}

}
