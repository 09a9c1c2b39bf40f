/*
 * Checks that the home filters return the right paths, whether a SearchIndex answers or HomeFinder
 * walks the folders. SetUp fills a temporary home for each test. Files written before started()
 * are met by the index's crawl, while those written later must be noticed by the running index.
 * HomeFinder::indexFilter turns a filter and a moment into the query that both ways share. Two
 * tests add thousands of files to check order and limit, and the last holds the path rule for
 * screenshots against FileItem.
 */
#include "support/Eventually.h"
#include "support/StartedIndex.h"
#include "support/TempHome.h"

#include "browser/search/SearchIndex.h"
#include "home/HomeFinder.h"
#include "platform/FileItem.h"
#include "platform/Screenshots.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file of `size` bytes that takes no room on the disk.
void sparse(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing an empty file by resize leaves a hole, so half a gigabyte costs no writing. A failed
    // ASSERT leaves just this helper; SetUp carries on.
    ASSERT_TRUE(file.resize(size));
}

class HomeChipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.file(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        home.file("Pictures/Screenshot from 2026-03-01 10-00-00.png", "png");
        home.file("Pictures/Screenshot_20260301_100000.jpg", "jpg");
        home.file("Pictures/Screenshots/board.png", "png");
        home.file("Pictures/Screenshots/notes.txt", "not a picture");
        home.file("Pictures/screenshots-guide.png", "a word that only begins alike");
        home.file("Pictures/holiday.png", "png");
        home.file("Documents/Tax 2025.PDF", "pdf");
        home.file("Documents/pdf notes.txt", "txt");
        // A folder with a PDF's name: it is missing from the expected results, so the filter has
        // to look at the kind of entry too.
        home.folder("Documents/old.pdf");
        // The two sizes straddle the limit: 500000001 bytes counts as large, exactly 500000000
        // does not.
        sparse(home.file("Videos/film.mkv"), 500000001);
        sparse(home.file("Videos/exact.mkv"), 500000000);
        home.folder("Empty folder");
    }

    QStringList relative(const QList<ComputerSearch::Hit> &hits) const
    {
        QStringList out;
        for (const ComputerSearch::Hit &hit : hits)
            out.append(hit.path.mid(home.path().size() + 1));
        out.sort();
        return out;
    }

    std::unique_ptr<SearchIndex> started() { return startedIndex(home); }

    TempHome home;
};

} // namespace

TEST_F(HomeChipsTest, IndexAndWalkAnswerEachChipAlike)
{
    auto index = started();
    const QDateTime now = QDateTime::currentDateTime();
    // Must stay in QString's sort order, where capitals come before small letters: "Tax" stands
    // before "pdf notes", and "holiday" after "Screenshots".
    const QStringList allFiles{"Documents/Tax 2025.PDF", "Documents/pdf notes.txt",
                               "Pictures/Screenshot from 2026-03-01 10-00-00.png", "Pictures/Screenshot_20260301_100000.jpg",
                               "Pictures/Screenshots/board.png", "Pictures/Screenshots/notes.txt",
                               "Pictures/holiday.png", "Pictures/screenshots-guide.png",
                               "Videos/exact.mkv", "Videos/film.mkv"};
    const struct {
        HomeFilter filter;
        QDateTime now;
        QStringList found;
    } cases[] = {
        {HomeFilter::pdfs, now, {"Documents/Tax 2025.PDF"}},
        {HomeFilter::largeFiles, now, {"Videos/film.mkv"}},
        {HomeFilter::screenshots, now,
         {"Pictures/Screenshot from 2026-03-01 10-00-00.png", "Pictures/Screenshot_20260301_100000.jpg",
          "Pictures/Screenshots/board.png"}},
        // Born today: inside the week until the start of the eighth day after.
        {HomeFilter::addedThisWeek, now, allFiles},
        {HomeFilter::addedThisWeek, QDateTime(now.date().addDays(7), QTime(23, 59)), allFiles},
        {HomeFilter::addedThisWeek, QDateTime(now.date().addDays(8), QTime(0, 0)), {}},
    };
    std::atomic_bool cancelled = false;
    for (const auto &c : cases) {
        // One query serves both searches, so a difference between them lies in how they answer and
        // not in how the filter was read.
        const IndexFilter look = HomeFinder::indexFilter(c.filter, c.now);
        EXPECT_EQ(relative(index->find(look)), c.found) << HomeFilters::rawValue(c.filter).toStdString() << " (index)";
        EXPECT_EQ(relative(HomeFinder::walkFiltered(look, home.path(), cancelled)), c.found)
            << HomeFilters::rawValue(c.filter).toStdString() << " (walk)";
    }
}

TEST_F(HomeChipsTest, ManyMatchesComeNewestFirstUpToTheLimit)
{
    // More candidates than the index sorts itself: the date index is walked instead.
    const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
    // Dates one second apart give every file its own rank. They begin an hour ahead, which puts
    // them all before the PDF from SetUp.
    for (int i = 0; i < 4100; ++i) {
        const QString path = home.file(QString("Papers/p%1.pdf").arg(i), "pdf");
        TempHome::setModified(path, start.addSecs(i));
    }
    auto index = started();
    // Two more after the crawl: one newest of all, one unpacked with an old date, which the
    // index holds after the others until it puts it in its place.
    TempHome::setModified(home.file("Later/newest.pdf", "pdf"), start.addSecs(5000));
    TempHome::setModified(home.file("Later/unpacked.pdf", "pdf"), start.addYears(-1));
    const IndexFilter look = HomeFinder::indexFilter(HomeFilter::pdfs, QDateTime::currentDateTime());
    // The running index takes in later changes in its own time, so the test polls until the newest
    // file leads. The isEmpty check must come first, because first() needs a non-empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !index->find(look).isEmpty() && index->find(look).first().path == home.path("Later/newest.pdf"); }, 20000));
    const QList<ComputerSearch::Hit> hits = index->find(look);
    ASSERT_EQ(hits.size(), HomeFinder::kHits);
    EXPECT_EQ(hits.at(1).path, home.path("Papers/p4099.pdf"));
    // newest.pdf takes place 0 and p4099 place 1, so place i holds p(4100 - i). The last place is
    // kHits - 1; with a limit of 100 that would be p4001.
    EXPECT_EQ(hits.last().path, home.path(QString("Papers/p%1.pdf").arg(4100 - HomeFinder::kHits + 1)));
}

TEST_F(HomeChipsTest, AFewMatchesBehindManyNewerNamesAreAllFound)
{
    // The walk from the newest gives up long before it meets the three old ones: they are
    // read through their own index instead, newest first.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
    // These dates run from an hour ago to about 73 minutes ahead, so over four thousand text files
    // are newer than any PDF here.
    for (int i = 0; i < 8000; ++i)
        TempHome::setModified(home.file(QString("Notes/n%1.txt").arg(i), "txt"), start.addSecs(i));
    for (int i = 0; i < 3; ++i)
        TempHome::setModified(home.file(QString("Old/o%1.pdf").arg(i), "pdf"), start.addYears(-1).addSecs(i));
    auto index = started();
    const IndexFilter look = HomeFinder::indexFilter(HomeFilter::pdfs, QDateTime::currentDateTime());
    // Collected by hand because relative() sorts, and here the order itself is checked.
    QStringList found;
    for (const ComputerSearch::Hit &hit : index->find(look))
        found.append(hit.path.mid(home.path().size() + 1));
    EXPECT_EQ(found, (QStringList{"Documents/Tax 2025.PDF", "Old/o2.pdf", "Old/o1.pdf", "Old/o0.pdf"}));
}

TEST_F(HomeChipsTest, ScreenshotRuleIsTheFolderViewsToo)
{
    const struct {
        QString path;
        bool screenshot;
    } cases[] = {
        {home.path("Pictures/Screenshot from 2026-03-01 10-00-00.png"), true},
        {home.path("Pictures/Screenshots/board.png"), true},
        {home.path("Pictures/Screenshots/deeper/inside.jpeg"), true},
        {home.path("Pictures/Screenshots/notes.txt"), false},
        {home.path("Pictures/screenshots-guide.png"), false},
        {home.path("Pictures/holiday.png"), false},
        {home.path("Documents/Screenshots/board.png"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Screenshots::isScreenshotPath(c.path), c.screenshot) << c.path.toStdString();
        // The path rule has already answered for files not yet written, such as
        // deeper/inside.jpeg. FileItem is asked after the file exists.
        home.file(c.path.mid(home.path().size() + 1), "x");
        EXPECT_EQ(FileItem::fromPath(c.path).isScreenshot, c.screenshot) << c.path.toStdString();
    }
}
