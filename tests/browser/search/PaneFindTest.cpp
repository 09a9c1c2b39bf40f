/*
 * Drives a find in the contents of files from a pane, by typing, by the toggle or directly, and
 * checks which files, lines and scope come back. Shared time is a manual clock, so the pause after
 * typing passes only when a test advances it, while the search itself runs on workers and is
 * waited for in real time. The tests start a find, wait until the pane is no longer finding and
 * then read its results. The index is set for PaneFind as a whole and not for one pane, so the
 * fixture clears it after each test.
 */
#include "browser/model/DirectoryModel.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SearchIndex.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class PaneFindTest : public ::testing::Test {
protected:
    PaneFindTest()
    {
        // Installed before the pane is made, so that the pane does not start out on another shared
        // clock.
        Clock::setShared(&clock);
        home.file(QStringLiteral("Docs/invoice march.txt"), "paid");
        home.file(QStringLiteral("Docs/letters/thanks.txt"), "Thanks for the INVOICE.\nSecond line");
        home.file(QStringLiteral("Docs/unrelated.txt"), "nothing");
        home.file(QStringLiteral("Other/invoice april.txt"), "x");
        pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("Docs")), nullptr, home.path());
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->state().isLoaded(); }));
        find = PaneFind::of(pane.get());
    }
    ~PaneFindTest() override
    {
        PaneFind::setIndex(nullptr);
        // The pane goes first and the workers are then drained while the clock and the home still
        // exist; both are members and are destroyed only after this body.
        pane.reset();
        WorkerPools::drainAll(30000);
        Clock::setShared(nullptr);
    }

    bool opened(const QString &words) const
    {
        return pane->opened() && pane->opened()->kind == OpenedPlace::Kind::search && pane->opened()->text == words;
    }
    bool done() const
    {
        return QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000);
    }
    QStringList found() const
    {
        QStringList out;
        for (const FileItem &item : pane->found())
            out.append(item.path().mid(home.path().size() + 1));
        return out;
    }

    ManualClock clock;
    TempHome home;
    std::unique_ptr<DirectoryModel> pane;
    // Borrowed through PaneFind::of and not deleted here; it must not be used once the pane is
    // reset.
    PaneFind *find = nullptr;
};

TEST_F(PaneFindTest, TypingWithContentsOnStartsOneFindAfterThePause)
{
    find->setSearchesContents(true);
    EXPECT_FALSE(pane->opened()) << "no words, no find";
    for (const char *text : {"inv", "invo", " invoice "})
        pane->setSearchText(QString::fromUtf8(text));
    // Just short of the pause nothing may open; the next step carries the clock 0.01 past it. All
    // three texts were set at the same moment of the clock, so one find with the last text is
    // expected.
    clock.advance(PaneFind::kTypingPause - 0.01);
    EXPECT_FALSE(pane->opened());
    clock.advance(0.02);
    ASSERT_TRUE(opened(QStringLiteral("invoice"))) << "the words as typed last, trimmed";
    EXPECT_TRUE(pane->isFinding());
    ASSERT_TRUE(done());
    EXPECT_EQ(found(), (QStringList{QStringLiteral("Docs/invoice march.txt"), QStringLiteral("Docs/letters/thanks.txt")}))
        << "the name first, then the file that holds the word; nothing outside the folder";
    // Lines are stored under the full path. Here it is the first of the file's two lines, in its
    // own letter case although "invoice" was typed.
    EXPECT_EQ(find->foundLines().value(home.path(QStringLiteral("Docs/letters/thanks.txt"))),
              QStringLiteral("Thanks for the INVOICE."));
    EXPECT_FALSE(find->foundLines().contains(home.path(QStringLiteral("Docs/invoice march.txt"))))
        << "a file whose word is only in its name has no line";
    EXPECT_EQ(find->findScope(), home.path(QStringLiteral("Docs")));

    pane->setSearchText(QStringLiteral("   "));
    clock.advance(PaneFind::kTypingPause);
    EXPECT_FALSE(pane->opened()) << "blank text closes the results page";
}

TEST_F(PaneFindTest, TheToggleStartsAndClosesAFind)
{
    pane->setSearchText(QStringLiteral("invoice"));
    find->setSearchesContents(true);
    EXPECT_TRUE(opened(QStringLiteral("invoice"))) << "at once, without the pause";
    ASSERT_TRUE(done());
    find->setSearchesContents(false);
    EXPECT_FALSE(pane->opened());
    EXPECT_FALSE(pane->searchesContents());
}

TEST_F(PaneFindTest, ACancelledOrOvertakenFindNeverChangesTheNewerOne)
{
    find->findInContents(QStringLiteral("invoice"), home.path(QStringLiteral("Other")));
    // Replaces the find in Other before its results are delivered; "invoice april.txt" would show
    // up below if they were still taken.
    find->findInContents(QStringLiteral("invoice"), home.path(QStringLiteral("Docs")));
    EXPECT_TRUE(pane->isFinding());
    ASSERT_TRUE(done());
    // Lets the overtaken worker finish and delivers what it posted, so that a late result would be
    // seen here and not slip past the check.
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(found(), (QStringList{QStringLiteral("Docs/invoice march.txt"), QStringLiteral("Docs/letters/thanks.txt")}));

    find->findInContents(QStringLiteral("april"), home.path(QStringLiteral("Other")));
    pane->closeOpened();
    EXPECT_FALSE(pane->isFinding());
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(found(), QStringList()) << "the closed find's files never arrive";
    EXPECT_FALSE(pane->opened());
}

// An index not started yet (or stopped at quit) holds no folder: the find walks the folders
// itself, as for any folder the index does not hold, and finds what is there.
TEST_F(PaneFindTest, AnIndexThatIsOffStillFinds)
{
    SearchIndex::Options options;
    options.databasePath = home.path(QStringLiteral(".cache/off.sqlite"));
    SearchIndex index(options);
    ASSERT_EQ(index.state(), SearchIndex::State::off);
    PaneFind::setIndex(&index);
    // No scope means the whole home, so the file in Other is found as well, although the pane
    // shows Docs.
    find->findInContents(QStringLiteral("invoice"), std::nullopt);
    EXPECT_TRUE(opened(QStringLiteral("invoice")));
    EXPECT_TRUE(pane->isFinding());
    ASSERT_TRUE(done());
    QStringList got = found();
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("Docs/invoice march.txt"), QStringLiteral("Docs/letters/thanks.txt"),
                                QStringLiteral("Other/invoice april.txt")}));
}

TEST_F(PaneFindTest, AskesTheIndexForNamesWhenItHoldsTheFolder)
{
    SearchIndex::Options options;
    options.databasePath = home.path(QStringLiteral(".cache/index.sqlite"));
    options.roots = {home.path()};
    SearchIndex index(options);
    index.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.state() == SearchIndex::State::ready; }, 20000));
    PaneFind::setIndex(&index);
    find->findInContents(QStringLiteral("APRIL"), std::nullopt);
    EXPECT_FALSE(find->findScope());
    ASSERT_TRUE(done());
    EXPECT_EQ(found(), QStringList{QStringLiteral("Other/invoice april.txt")}) << "the whole home without a scope";
}

TEST(PaneFindOrder, GroupsByFolderInTheOrderOfFirstHits)
{
    const auto item = [](const char *path) { return FileItem::make(QFileInfo(QString::fromUtf8(path)).path(),
                                                                   QFileInfo(QString::fromUtf8(path)).fileName(), {}); };
    // Folders are ordered by their first hit, and hits keep their order within a folder: x, y, z
    // from /A, /B, /A become x, z, y.
    const QList<FileItem> grouped = PaneFind::groupedByFolder({item("/A/x"), item("/B/y"), item("/A/z")});
    QStringList paths;
    for (const FileItem &each : grouped)
        paths.append(each.path());
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/A/x"), QStringLiteral("/A/z"), QStringLiteral("/B/y")}));
}

} // namespace
