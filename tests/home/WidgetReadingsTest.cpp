/*
 * Checks how folder contents become what a widget shows: a listing without hidden entries, then
 * from it the newest files, a count of recent arrivals and one picture for the day; also the used
 * share of a disk and the search for a picked folder. The functions that sort, count and choose
 * are mainly given made-up paths and fixed instants, so their results do not hang on the clock or
 * on real files. Listing, volume and folder search run against real entries in a temporary home.
 */
#include "support/TempHome.h"

#include "home/WidgetReadings.h"
#include "platform/FileBookmark.h"
#include "platform/FileItem.h"
#include "platform/PathText.h"
#include "platform/VolumeReadings.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QDateTime readingAt(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
}

WidgetFile readingFile(const QString &name, qint64 secs)
{
    return WidgetFile{QStringLiteral("/f/") + name, readingAt(secs)};
}

QStringList readingNames(const QList<WidgetFile> &files)
{
    QStringList out;
    for (const WidgetFile &file : files)
        out << WidgetReadings::fileName(file.path);
    return out;
}

}

TEST(WidgetReadings, ListsAFolderWithoutHiddenEntriesKeepingBytesAndDates)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Drop"));
    // Two seconds of room on both sides, since a file system may stamp times more coarsely than
    // the clock read here.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    home.file(QStringLiteral("Drop/a.txt"), "a");
    home.file(QStringLiteral("Drop/.DS_Store"), "x");
    home.file(QStringLiteral("Drop/.hidden.png"), "x");
    home.folder(QStringLiteral("Drop/Inner"));
    // A name that is not UTF-8: one Latin-1 byte.
    const QByteArray rawName = QByteArray("caf\xE9.jpg");
    // Joined as bytes and opened with the system call, because a lone 0xE9 is not valid UTF-8 and
    // a name passed as QString would be encoded on the way.
    const QByteArray rawPath = QFile::encodeName(folder) + '/' + rawName;
    const int fd = ::open(rawPath.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);

    const QList<WidgetFile> files = WidgetReadings::list(folder);
    // Five entries were made and the two with a leading dot are left out; the subfolder counts.
    ASSERT_EQ(files.size(), 3) << readingNames(files).join(u',').toStdString();
    QStringList listed = readingNames(files);
    listed.sort();
    // Upper case sorts before lower case here, so Inner comes first. The third name is the raw one
    // and is checked by its bytes below.
    EXPECT_EQ(listed.mid(0, 2), (QStringList{QStringLiteral("Inner"), QStringLiteral("a.txt")}));
    bool sawRaw = false;
    for (const WidgetFile &file : files) {
        // Date added is when the entry came in: birth time, else change time.
        EXPECT_GE(file.added, before) << WidgetReadings::fileName(file.path).toStdString();
        EXPECT_LE(file.added, after) << WidgetReadings::fileName(file.path).toStdString();
        EXPECT_TRUE(file.path.startsWith(folder + u'/'));
        if (PathText::hasKeptBytes(file.path)) {
            sawRaw = true;
            // The kept bytes must survive both ways out: as a path for system calls and as a URL.
            EXPECT_EQ(PathText::encode(file.path), rawPath);
            EXPECT_EQ(PathText::pathOfUrl(PathText::fileUrl(file.path)), file.path);
        }
    }
    EXPECT_TRUE(sawRaw);
    // The listing keeps the file system's order.
    QList<WidgetFile> again = WidgetReadings::list(folder);
    EXPECT_EQ(readingNames(again), readingNames(files));
}

TEST(WidgetReadings, FoldersThatCannotBeListedAreEmpty)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Gone"));
    home.file(QStringLiteral("Gone/x.txt"));
    const QString plainFile = home.file(QStringLiteral("note.txt"), "n");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(WidgetReadings::list(folder).isEmpty());
    EXPECT_TRUE(WidgetReadings::list(plainFile).isEmpty());
    // Only dot-named entries: nothing to show, count or pick.
    const QString hiddenOnly = home.folder(QStringLiteral("Hidden"));
    home.file(QStringLiteral("Hidden/.DS_Store"));
    home.file(QStringLiteral("Hidden/.hidden.png"));
    const QList<WidgetFile> none = WidgetReadings::list(hiddenOnly);
    EXPECT_TRUE(WidgetReadings::newest(none, 4).isEmpty());
    EXPECT_EQ(WidgetReadings::countAdded(none, 7, QDateTime::currentDateTimeUtc()), 0);
    // The hidden picture is handed in directly, so the choice itself has to skip it, not just the
    // listing.
    EXPECT_FALSE(WidgetReadings::pictureOfTheDay({hiddenOnly + QStringLiteral("/.hidden.png")}, QDateTime::currentDateTimeUtc()));
}

TEST(WidgetReadings, NewestIsLatestAddedFirstStableAndBounded)
{
    const qint64 t = 1'800'000'000;
    struct Case {
        const char *what;
        QList<WidgetFile> files;
        int limit;
        QStringList expected;
    };
    // Equal dates must come out as b, a, c, which needs a stable sort. The dot-named file carries
    // the latest date and would lead if it were not dropped, and a file without a known date
    // stands behind one dated a million seconds back.
    const Case cases[] = {
        {"latest first", {readingFile("old", t - 100), readingFile("new", t), readingFile("mid", t - 50)}, 4, {"new", "mid", "old"}},
        {"equal dates keep listed order", {readingFile("b", t), readingFile("a", t), readingFile("c", t)}, 4, {"b", "a", "c"}},
        {"limit over fewer files", {readingFile("x", t), readingFile("y", t - 1)}, 4, {"x", "y"}},
        {"limit cuts", {readingFile("1", t - 5), readingFile("2", t - 4), readingFile("3", t - 3), readingFile("4", t - 2), readingFile("5", t - 1)}, 4,
         {"5", "4", "3", "2"}},
        {"dot-named dropped", {readingFile(".DS_Store", t + 10), readingFile("kept", t)}, 4, {"kept"}},
        {"unknown dates sort last",
         {WidgetFile{QStringLiteral("/f/undated"), FileItem::distantPast()}, readingFile("dated", t - 1'000'000)}, 4,
         {"dated", "undated"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readingNames(WidgetReadings::newest(c.files, c.limit)), c.expected) << c.what;
}

TEST(WidgetReadings, CountsArrivalsFromTheCutOffOn)
{
    const qint64 now = 1'800'000'000;
    const qint64 week = 7 * 86400;
    // The cut-off itself counts: with 7 days the entry of exactly a week and today's are in,
    // giving 2. With 8 days the one a second older joins them, giving 3. The hidden and the
    // undated file count in neither.
    const QList<WidgetFile> files = {
        readingFile("exactly a week", now - week),
        readingFile("a second more", now - week - 1),
        readingFile("today", now - 60),
        readingFile(".hidden today", now - 60),
        WidgetFile{QStringLiteral("/f/undated"), FileItem::distantPast()},
    };
    EXPECT_EQ(WidgetReadings::countAdded(files, 7, readingAt(now)), 2);
    EXPECT_EQ(WidgetReadings::countAdded(files, 8, readingAt(now)), 3);
    EXPECT_EQ(WidgetReadings::countAdded({}, 7, readingAt(now)), 0);
}

TEST(WidgetReadings, PicturesWalkInNameOrderOnePerDay)
{
    const QStringList mixed = {"/p/b.png", "/p/A.jpg", "/p/10.heic", "/p/9.gif", "/p/notes.txt", "/p/README", "/p/.x.png"};
    // Numbers in names go by value, so 9 stands before 10, where plain text order would put 10
    // first.
    EXPECT_EQ(WidgetReadings::picturesInOrder(mixed), (QStringList{"/p/9.gif", "/p/10.heic", "/p/A.jpg", "/p/b.png"}));

    const QTimeZone utc = QTimeZone::utc();
    // Day 0 of the count; the number of days since then, modulo the number of pictures, is the
    // index into the ordered list.
    const QDate reference(2001, 1, 1);
    const auto dayAt = [&](int day) { return QDateTime(reference.addDays(day), QTime(12, 0), utc); };
    // Every day whose number is a multiple of 4 shows the first of 4; negative days wrap.
    const struct {
        int day;
        const char *picture;
    } days[] = {{0, "/p/9.gif"}, {1, "/p/10.heic"}, {4, "/p/9.gif"}, {7, "/p/b.png"}, {-1, "/p/b.png"}, {-4, "/p/9.gif"}, {-5, "/p/b.png"}};
    // Day 7 gives index 3, b.png. Day -1 must give 3 as well, where the % operator of C++ alone
    // would give -1.
    for (const auto &d : days)
        EXPECT_EQ(WidgetReadings::pictureOfTheDay(mixed, dayAt(d.day), utc), QString::fromLatin1(d.picture)) << d.day;

    // 1.jpg on even days, 2.jpg on odd ones; notes.txt never.
    const QStringList pair = {"/f/notes.txt", "/f/2.jpg", "/f/1.jpg"};
    EXPECT_EQ(WidgetReadings::pictureOfTheDay(pair, dayAt(9000), utc), QStringLiteral("/f/1.jpg"));
    EXPECT_EQ(WidgetReadings::pictureOfTheDay(pair, dayAt(9001), utc), QStringLiteral("/f/2.jpg"));
    // The day is the one of the given zone: 02:00 UTC on day 1 is still day 0 in New York.
    const QDateTime early(reference.addDays(1), QTime(2, 0), utc);
    EXPECT_EQ(WidgetReadings::pictureOfTheDay(pair, early, utc), QStringLiteral("/f/2.jpg"));
    // In New York it is 21:00 on the day before, so the index is 0 again.
    EXPECT_EQ(WidgetReadings::pictureOfTheDay(pair, early, QTimeZone("America/New_York")), QStringLiteral("/f/1.jpg"));
    EXPECT_FALSE(WidgetReadings::pictureOfTheDay({"/f/notes.txt", "/f/NOEXT"}, dayAt(0), utc));
}

TEST(WidgetReadings, DiskShareAndItsText)
{
    using WidgetReadings::DiskNumbers;
    // The share is what is not available over the total: 365 of 500 thousand million gives 0.73.
    // It does not fall below 0, and a total of 0 or no reading gives no share, shown as a dash.
    const struct {
        std::optional<DiskNumbers> disk;
        std::optional<double> share;
        const char *text;
    } cases[] = {
        {DiskNumbers{500'000'000'000, 135'000'000'000}, 0.73, "73 %"},
        {DiskNumbers{1000, 2000}, 0.0, "0 %"},   // more available than the total
        {DiskNumbers{1000, 875}, 0.125, "13 %"}, // a half rounds away from zero
        {DiskNumbers{1000, 996}, 0.004, "0 %"},
        {DiskNumbers{0, 0}, std::nullopt, "—"},
        {std::nullopt, std::nullopt, "—"},
    };
    for (const auto &c : cases) {
        const std::optional<double> share = WidgetReadings::usedShare(c.disk);
        ASSERT_EQ(share.has_value(), c.share.has_value());
        if (share) {
            EXPECT_NEAR(*share, *c.share, 1e-9);
        }
        EXPECT_EQ(WidgetReadings::percentText(share), QString::fromUtf8(c.text));
    }

    TempHome home;
    const auto reading = VolumeReadings::read(home.path());
    ASSERT_TRUE(reading);
    // The real volume differs between machines, so only the bounds are checked.
    EXPECT_GT(reading->space.total, 0);
    EXPECT_LE(reading->space.available, reading->space.total);
    EXPECT_FALSE(VolumeReadings::read(home.path(QStringLiteral("no/such/place"))));
}

TEST(WidgetReadings, FindsAPickedFolderByBookmarkThenPath)
{
    TempHome home;
    const QString projects = home.folder(QStringLiteral("Projects"));
    // Made under the first name and kept unchanged through the rename and the removal below.
    const std::optional<QByteArray> mark = FileBookmark::make(projects);
    ASSERT_TRUE(mark);
    EXPECT_EQ(WidgetReadings::findFolder(projects, mark), projects);
    EXPECT_EQ(WidgetReadings::findFolder(projects, std::nullopt), projects);
    EXPECT_FALSE(WidgetReadings::findFolder(std::nullopt, std::nullopt));
    // Renamed: the bookmark follows it.
    const QString renamed = home.path(QStringLiteral("Work"));
    ASSERT_TRUE(QDir().rename(projects, renamed));
    EXPECT_EQ(WidgetReadings::findFolder(projects, mark), renamed);
    EXPECT_FALSE(WidgetReadings::findFolder(projects, std::nullopt));
    // A bookmark that is not one still finds the folder by its path.
    EXPECT_EQ(WidgetReadings::findFolder(renamed, QByteArray("junk")), renamed);
    // Deleted: gone.
    ASSERT_TRUE(QDir(renamed).removeRecursively());
    EXPECT_FALSE(WidgetReadings::findFolder(projects, mark));
    // Neither the path nor the bookmark leads to a folder that has been deleted.
    EXPECT_FALSE(WidgetReadings::findFolder(renamed, mark));
}
