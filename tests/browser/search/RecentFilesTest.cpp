/*
 * Checks the list of recently used files from the bottom up: picking the newest hits, parsing and
 * writing the desktop's XBEL list, and the RecentFiles object that reads in the background.
 * Helpers assemble small XBEL documents, which are parsed directly or placed in a temporary home
 * where the code looks for them. The last group fixes the clock so that the span of fourteen days
 * has known ends. Since load returns before the reading is done, those tests wait for a state or a
 * signal before they look at the files.
 */
#include "browser/search/RecentFiles.h"
#include "platform/Clock.h"
#include "platform/RecentlyUsed.h"
#include "platform/WorkerPools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using ComputerSearch::Hit;

QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, 0), Qt::UTC);
}

// Builds one bookmark element. An empty date leaves its attribute out altogether, which is how an
// entry that was never visited is made.
QByteArray bookmark(const QString &path, const QString &modified, const QString &visited = {})
{
    QByteArray out = "<bookmark href=\"" + QUrl::fromLocalFile(path).toEncoded() + "\" added=\"2025-01-01T00:00:00Z\"";
    if (!modified.isEmpty())
        out += " modified=\"" + modified.toUtf8() + "\"";
    if (!visited.isEmpty())
        out += " visited=\"" + visited.toUtf8() + "\"";
    return out + "><info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
                 "</metadata></info></bookmark>\n";
}

// The root element declares the bookmark and mime prefixes. Without them a namespace-aware XML
// reader would reject the elements that use them.
QByteArray xbel(const QByteArray &bookmarks)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
           "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
           "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        + bookmarks + "</xbel>\n";
}

// A hit holds its path, its content change and its last use. The last use decides when there is
// one, otherwise the change does: "used.txt", changed on the 1st and used on the 4th, counts as
// the 4th and comes after "changed.txt" of the 5th. Paths are compared with dots resolved, but the
// surviving hit keeps its own spelling.
TEST(RecentFiles, LatestKeepsTheNewestOfEachPathNewestFirst)
{
    const struct {
        const char *name;
        QList<Hit> hits;
        int count;
        QList<RecentFiles::File> expected;
    } cases[] = {
        {"one file twice keeps the newer date",
         {{"/h/a.txt", at(2), at(3)}, {"/h/./a.txt", at(2), at(9)}},
         6,
         {{"/h/./a.txt", at(9)}}},
        {"no last use: dated and ordered by the content change; no date at all sorts last",
         {{"/h/none.txt", {}, {}}, {"/h/changed.txt", at(5), {}}, {"/h/used.txt", at(1), at(4)}},
         6,
         {{"/h/changed.txt", at(5)}, {"/h/used.txt", at(4)}, {"/h/none.txt", std::nullopt}}},
        {"equal dates keep the order given",
         {{"/h/b", {}, at(4)}, {"/h/a", {}, at(4)}, {"/h/c", {}, at(4)}},
         6,
         {{"/h/b", at(4)}, {"/h/a", at(4)}, {"/h/c", at(4)}}},
        {"eight files give the six newest",
         {{"/h/1", {}, at(1)}, {"/h/2", {}, at(2)}, {"/h/3", {}, at(3)}, {"/h/4", {}, at(4)},
          {"/h/5", {}, at(5)}, {"/h/6", {}, at(6)}, {"/h/7", {}, at(7)}, {"/h/8", {}, at(8)}},
         6,
         {{"/h/8", at(8)}, {"/h/7", at(7)}, {"/h/6", at(6)}, {"/h/5", at(5)}, {"/h/4", at(4)}, {"/h/3", at(3)}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecentFiles::latest(c.hits, c.count), c.expected) << c.name;
}

TEST(RecentlyUsedList, ParsesLocalFilesOfADesktopListAndSurvivesDamage)
{
    // Four bookmarks go in and two come out: the web page and the relative reference do not name
    // local files.
    const QByteArray good = xbel(bookmark(QStringLiteral("/home/u/Notes/plan.txt"), QStringLiteral("2026-01-10T08:00:00.123456Z"),
                                          QStringLiteral("2026-01-12T09:30:00Z"))
                                 + "<bookmark href=\"https://example.com/page\" modified=\"2026-01-10T08:00:00Z\"/>\n"
                                 + "<bookmark href=\"relative/thing.txt\" modified=\"2026-01-10T08:00:00Z\"/>\n"
                                 + bookmark(QStringLiteral("/home/u/caf\u00e9 menu.pdf"), QStringLiteral("not a date")));
    const QList<RecentlyUsed::Entry> entries = RecentlyUsed::parse(good);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).path, QStringLiteral("/home/u/Notes/plan.txt"));
    // The visit of 12 January counts here, not the change of 10 January.
    EXPECT_EQ(entries.at(0).lastUsed(), QDateTime(QDate(2026, 1, 12), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(entries.at(1).path, QStringLiteral("/home/u/caf\u00e9 menu.pdf")) << "percent-encoded names decode";
    // A date that cannot be read costs the entry its date, not its place in the list.
    EXPECT_EQ(entries.at(1).lastUsed(), std::nullopt);

    // Cut off in the middle of an element: what came before still counts.
    const QByteArray damaged = good.left(good.indexOf("https://"));
    EXPECT_EQ(RecentlyUsed::parse(damaged).size(), 1);
    EXPECT_TRUE(RecentlyUsed::parse("\x00\xff garbage <<<").isEmpty());
    EXPECT_TRUE(RecentlyUsed::parse(QByteArray()).isEmpty());
}

TEST(RecentlyUsedList, ReadsNoMoreThanItsCap)
{
    TempHome home;
    QByteArray bookmarks;
    const QByteArray one = bookmark(home.path(QStringLiteral("a.txt")), QStringLiteral("2026-01-10T08:00:00Z"));
    // Ten bookmarks more than the cap can hold, so a reader that ignored the cap would return too
    // many entries.
    while (bookmarks.size() < RecentlyUsed::kFileCap + one.size() * 10)
        bookmarks += one;
    const QString file = home.file(QStringLiteral("big.xbel"), xbel(bookmarks));
    const qsizetype read = RecentlyUsed::read(file).size();
    EXPECT_GT(read, 0);
    // The cap divided by the size of one bookmark is the most that could fit whole; the XML header
    // takes some of that room as well.
    EXPECT_LE(read, RecentlyUsed::kFileCap / one.size()) << "the bytes past the cap are never parsed";
}

// noteUse returns 0 on success and otherwise an errno value. The first call adds a bookmark after
// the existing one. The second finds it again by its address, moves modified and visited from the
// 14th to the 15th, raises the count to 2 and leaves the added date alone.
TEST(RecentlyUsedList, AUseIsRecordedInTheDesktopsListAsGtkRecordsItKeepingEveryOtherBookmark)
{
    TempHome home;
    const QString report = home.file(QStringLiteral("Documents/report one.txt"), "x");
    const QString other = home.file(QStringLiteral("Pictures/photo.jpg"), "x");
    // Another program's bookmark, with its own application, group and metadata, must stay.
    const QByteArray theirs =
        "<bookmark href=\"" + QUrl::fromLocalFile(other).toEncoded() + "\" added=\"2025-01-01T00:00:00Z\" "
        "modified=\"2025-01-02T00:00:00Z\" visited=\"2025-01-02T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
        "<mime:mime-type type=\"image/jpeg\"/><bookmark:groups><bookmark:group>Graphics</bookmark:group></bookmark:groups>"
        "<bookmark:applications><bookmark:application name=\"eog\" exec=\"&apos;eog %u&apos;\" "
        "modified=\"2025-01-02T00:00:00Z\" count=\"3\"/></bookmark:applications></metadata></info></bookmark>\n";
    home.file(QStringLiteral(".local/share/recently-used.xbel"), xbel(theirs));

    const RecentlyUsed::Use use{report, QStringLiteral("text/plain"), QStringLiteral("editor"), QStringLiteral("editor %u"),
                                at(14, 9)};
    ASSERT_EQ(RecentlyUsed::noteUse(use), 0);
    RecentlyUsed::Use again = use;
    again.when = at(15, 9);
    ASSERT_EQ(RecentlyUsed::noteUse(again), 0);

    // The raw bytes are kept as well as the parsed entries, because the parsed entries checked
    // here do not show the application, its count or the groups.
    QFile file(RecentlyUsed::desktopListPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QList<RecentlyUsed::Entry> entries = RecentlyUsed::parse(written);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).path, other);
    EXPECT_EQ(entries.at(1).path, report);
    EXPECT_EQ(entries.at(1).modified, at(15, 9));
    EXPECT_EQ(entries.at(1).visited, at(15, 9));
    EXPECT_TRUE(written.contains("added=\"2026-01-14T09:00:00Z\"")) << "added at its first use";
    const QByteArray uri = QUrl::fromLocalFile(report).toEncoded();
    EXPECT_TRUE(written.contains(QByteArray("href=\"" + uri + "\""))) << written.toStdString();
    EXPECT_TRUE(written.contains("<mime:mime-type type=\"text/plain\"/>"));
    // The command is stored inside single quotes, which appear as &apos; in the attribute. The
    // count is 2 because the use was noted twice.
    EXPECT_TRUE(written.contains("<bookmark:application name=\"editor\" exec=\"&apos;editor %u&apos;\" "
                                 "modified=\"2026-01-15T09:00:00Z\" count=\"2\"/>"))
        << written.toStdString();
    // The other program's entry keeps its type, group and application.
    EXPECT_TRUE(written.contains("<mime:mime-type type=\"image/jpeg\"/>"));
    EXPECT_TRUE(written.contains("<bookmark:group>Graphics</bookmark:group>"));
    EXPECT_TRUE(written.contains("name=\"eog\" exec=\"&apos;eog %u&apos;\" modified=\"2025-01-02T00:00:00Z\" count=\"3\""));
    EXPECT_FALSE(QFile::exists(RecentlyUsed::ownListPath())) << "the program keeps no list of its own any more";
}

TEST(RecentlyUsedList, ADamagedListIsNeverWrittenOver)
{
    TempHome home;
    const QString report = home.file(QStringLiteral("report.txt"), "x");
    // Cutting after 200 bytes and adding stray brackets leaves XML that is not well formed.
    const QByteArray damaged = xbel(bookmark(report, QStringLiteral("2026-01-10T08:00:00Z"))).left(200) + "<<<garbage";
    const QString list = home.file(QStringLiteral(".local/share/recently-used.xbel"), damaged);
    const RecentlyUsed::Use use{report, QStringLiteral("text/plain"), QStringLiteral("editor"), QStringLiteral("editor %u"),
                                at(14)};
    // Writing back only what could be parsed would lose the bookmarks behind the damage, so the
    // use is refused and the file has to stay the same byte for byte.
    EXPECT_EQ(RecentlyUsed::noteUse(use), EBADMSG);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

class RecentFilesRead : public ::testing::Test {
protected:
    RecentFilesRead() { Clock::setShared(&clock); }
    ~RecentFilesRead() override
    {
        // Reads run on worker threads. They have to finish before the shared clock is taken away,
        // as the clock member is destroyed soon afterwards.
        WorkerPools::drainAll(30000);
        Clock::setShared(nullptr);
    }
    // With today at 15 January, fourteen days back is 1 January.
    ManualClock clock{at(15, 10)};
    TempHome home;
};

TEST_F(RecentFilesRead, ListsRecentFilesOfTheHomeFromTheDesktopListAndTheProgramsEarlierOwn)
{
    const QString report = home.file(QStringLiteral("Documents/report.txt"), "x");
    const QString photo = home.file(QStringLiteral("Pictures/photo.jpg"), "x");
    const QString old = home.file(QStringLiteral("old.txt"), "x");
    const QString folder = home.folder(QStringLiteral("Projects"));
    const QString launcher = home.file(QStringLiteral(".local/share/applications/app.desktop"), "x");
    const QString gone = home.path(QStringLiteral("gone.txt"));
    // Only the report passes. The entry of 31 December is one day too old, and the others fail for
    // what they are or where they lie. Those others are dated later than the report, so any that
    // slipped through would stand before it.
    home.file(QStringLiteral(".local/share/recently-used.xbel"),
              xbel(bookmark(report, QStringLiteral("2026-01-14T10:00:00Z"))
                   + bookmark(old, QStringLiteral("2025-12-31T10:00:00Z"))
                   + bookmark(folder, QStringLiteral("2026-01-14T11:00:00Z"))
                   + bookmark(launcher, QStringLiteral("2026-01-14T11:00:00Z"))
                   + bookmark(gone, QStringLiteral("2026-01-14T11:00:00Z"))
                   + bookmark(QStringLiteral("/etc/hosts"), QStringLiteral("2026-01-14T12:00:00Z"))));
    // A file the program opened before, in the list of its own an earlier version kept.
    home.file(QStringLiteral(".local/share/quendo/recently-opened.xbel"),
              xbel(bookmark(photo, at(15, 9).toString(Qt::ISODate), at(15, 9).toString(Qt::ISODate))));

    RecentFiles recent;
    QSignalSpy looked(&recent, &RecentFiles::hasLookedChanged);
    // The second call arrives while the first read is still running. It must not cause a second
    // announcement, hence the single signal expected below.
    recent.load();
    recent.load();
    EXPECT_TRUE(recent.isReading());
    // qWaitFor runs the event loop, which lets the result of the background read reach this
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent.hasLooked(); }));
    EXPECT_EQ(looked.size(), 1);
    ASSERT_EQ(recent.files().size(), 2) << "old, folders, launchers, missing files and files outside the home are left out";
    // The photo was used on the 15th and the report on the 14th, so entries of both lists are
    // merged by date.
    EXPECT_EQ(recent.files().at(0).path, photo);
    EXPECT_EQ(recent.files().at(1).path, report);
    EXPECT_FALSE(recent.isReading());
}

TEST_F(RecentFilesRead, TheFirstDayOfTheFourteenCountsWhole)
{
    // The list and the date are declared before the object whose callback refers to them, so they
    // outlive it.
    const QList<Hit> none;
    QDateTime askedSince;
    RecentFiles recent([&](const QString &, const QDateTime &since, int limit) {
        askedSince = since;
        EXPECT_EQ(limit, RecentFiles::kAsked);
        return none;
    });
    recent.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent.hasLooked(); }));
    // The span starts at local midnight, not at the present hour. With the clock at 10:00 on the
    // 15th, a file used at 08:00 on the 1st still counts.
    EXPECT_EQ(askedSince, QDateTime(at(15, 10).toLocalTime().date().addDays(-14), QTime(0, 0)));
    EXPECT_TRUE(recent.files().isEmpty());
}

TEST_F(RecentFilesRead, ARereadThatFindsTheSameFilesTellsNobody)
{
    // The callback returns this list by reference to the variable, so changing it changes what the
    // next read finds. It is changed only when no read is running.
    QList<Hit> hits{{"/h/a", {}, at(4)}, {"/h/b", {}, at(3)}};
    RecentFiles recent([&](const QString &, const QDateTime &, int) { return hits; });
    QSignalSpy files(&recent, &RecentFiles::filesChanged);
    recent.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent.hasLooked(); }));
    EXPECT_EQ(files.size(), 1);
    recent.load();
    // hasLooked has been true since the first read, so waiting for it would return at once. The
    // end of the second read shows in isReading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recent.isReading(); }));
    EXPECT_EQ(files.size(), 1);
    hits.removeLast();
    recent.load();
    // The shorter list differs from the one held, so the signal comes a second time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.size() == 2; }));
    EXPECT_EQ(recent.files().size(), 1);
}

}
