/*
 * Puts a FoundView over a pane, starts finds through PaneFind and checks the headline, rows,
 * thumbnails, selection and path trail that result. The tests wait until the pane is no longer
 * finding and then read the view, which follows the pane by itself. The clock and PaneFind's index
 * are set for the whole process, so the fixture withdraws both when a test ends.
 */
#include "browser/model/DirectoryModel.h"
#include "platform/ComputerSearch.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SearchIndex.h"
#include "browser/search/views/FoundView.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

namespace {

class FoundViewTest : public ::testing::Test {
protected:
    FoundViewTest()
    {
        // Comes before the pane is made, so the pane lives under the manual clock from its start.
        Clock::setShared(&clock);
        home.file(QStringLiteral("Projects/budget 2026.txt"), "draft");
        home.file(QStringLiteral("Projects/notes/meeting.md"), "We spoke about the Budget, the budget and the BÚDGET.");
        // Matches by name and by text, so only its leading dot can keep it out of the results.
        home.file(QStringLiteral("Projects/.hidden budget.txt"), "budget");
        pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("Projects")), nullptr, home.path());
        // An EXPECT, because ASSERT cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->state().isLoaded(); }));
    }
    ~FoundViewTest() override
    {
        // The index goes first and the clock last: the pane and the workers are finished off
        // before the clock is withdrawn, and the clock itself is destroyed only after this body.
        PaneFind::setIndex(nullptr);
        pane.reset();
        WorkerPools::drainAll(30000);
        Clock::setShared(nullptr);
    }
    void show(QWidget &view)
    {
        view.resize(700, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    ManualClock clock;
    TempHome home;
    std::unique_ptr<DirectoryModel> pane;
};

TEST_F(FoundViewTest, ShowsTheFilesByFolderWithTheHeader)
{
    FoundView view(pane.get());
    show(view);
    PaneFind::of(pane.get())->findInContents(QStringLiteral("budget"), home.path(QStringLiteral("Projects")));
    // Read without a wait: the headline has to change within the call that starts the find.
    EXPECT_EQ(view.headline(), QStringLiteral("Searching inside files…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
    EXPECT_EQ(view.headline(),
              QStringLiteral("Files with “budget” in the name or inside, in “Projects” and the folders in it: 2"))
        << "hidden files are left out of a find";
    QListWidget *list = view.list();
    QStringList rows;
    // Starts below row 0, which stands above the first folder heading. The list's own numbers are
    // then 1 and 3 for the headings and 2 and 4 for the files, and the lines below count on them.
    for (int i = 1; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("~/Projects"), QStringLiteral("budget 2026.txt"),
                                 QStringLiteral("~/Projects/notes"), QStringLiteral("meeting.md")}));
    EXPECT_EQ(list->item(4)->data(FoundView::kLineRole).toString(),
              QStringLiteral("We spoke about the Budget, the budget and the BÚDGET."));

    // Selecting a row passes through to the pane, which holds the file's full path and not the
    // row's text.
    list->item(4)->setSelected(true);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{home.path(QStringLiteral("Projects/notes/meeting.md"))});
    list->item(1)->setSelected(true);
    EXPECT_EQ(pane->selection().size(), 1) << "headings are not selectable";

    // Picked rows can be dragged out, carrying their files and no heading.
    EXPECT_TRUE(list->dragEnabled());
    // Row 2 is picked after row 4 but comes first in the drag: the paths follow the list's order,
    // not the order of picking.
    list->item(2)->setSelected(true);
    EXPECT_EQ(view.dragPaths(), (QStringList{home.path(QStringLiteral("Projects/budget 2026.txt")),
                                             home.path(QStringLiteral("Projects/notes/meeting.md"))}));
}

// A found picture shows its thumbnail where other files show their type's icon.
TEST_F(FoundViewTest, AFoundPictureShowsItsThumbnail)
{
    // One plain strong red, so that the thumbnail can be told from an ordinary icon by colour
    // alone.
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    const QString chart = home.path(QStringLiteral("Projects/budget chart.png"));
    // Saved after the pane has listed its folder but before the find starts, which has to pick it
    // up from disk.
    ASSERT_TRUE(red.save(chart, "PNG"));
    FoundView view(pane.get());
    show(view);
    PaneFind::of(pane.get())->findInContents(QStringLiteral("budget"), home.path(QStringLiteral("Projects")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
    QListWidget *list = view.list();
    // Null when no row has that text, which is why both rows are asserted before their pixels are
    // looked at.
    const auto rowOf = [list](const QString &name) -> QListWidgetItem * {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name)
                return list->item(i);
        return nullptr;
    };
    ASSERT_TRUE(rowOf(QStringLiteral("budget chart.png")));
    ASSERT_TRUE(rowOf(QStringLiteral("budget 2026.txt")));
    // The icon stands at the row's start: look along its middle line.
    const auto iconIsRed = [list](QListWidgetItem *item) {
        const QRect row = list->visualItemRect(item);
        // visualItemRect counts from the viewport's corner, so the viewport is grabbed and not the
        // whole list.
        const QImage shot = list->viewport()->grab().toImage();
        // The grabbed image is in device pixels and the row in logical ones. At a ratio of 2 the
        // point (12, 20) is pixel (24, 40).
        const qreal ratio = list->viewport()->devicePixelRatioF();
        for (int x = row.left() + 12; x < row.left() + 12 + 26; ++x) {
            const QColor c = shot.pixelColor(QPoint(x, row.center().y()) * ratio);
            // Wide limits around the fill colour of 220, 20, 20, so small changes from scaling
            // still count as red.
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    // The thumbnail may come after the find has ended, so the row is grabbed again until it turns
    // red.
    EXPECT_TRUE(QTest::qWaitFor([&] { return iconIsRed(rowOf(QStringLiteral("budget chart.png"))); }, 10000));
    EXPECT_FALSE(iconIsRed(rowOf(QStringLiteral("budget 2026.txt"))));
}

// The trail says where the find looked: the folder's own trail for a folder, no folder for
// the whole computer; Escape on the results leaves them for the folder.
TEST_F(FoundViewTest, TheTrailNamesWhereTheFindLookedAndEscapeLeavesTheResults)
{
    FoundView view(pane.get());
    show(view);
    const QString projects = home.path(QStringLiteral("Projects"));
    // The second scope is an empty optional, which stands for the whole computer.
    for (const std::optional<QString> &scope : {std::optional<QString>(projects), std::optional<QString>()}) {
        PaneFind::of(pane.get())->findInContents(QStringLiteral("budget"), scope);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
        QStringList titles;
        for (const PathComponent &part : pane->pathComponents())
            titles << part.title;
        if (scope) {
            // Stops here if the trail is too short, since reading the last but one title would go
            // past the start of the list.
            ASSERT_GE(titles.size(), 2);
            EXPECT_EQ(titles.last(), QStringLiteral("Inside files: “budget”"));
            EXPECT_EQ(titles.at(titles.size() - 2), QStringLiteral("Projects"));
        } else {
            EXPECT_EQ(titles, QStringList{QStringLiteral("Inside files on this computer: “budget”")});
        }
        // The key goes to the list, so leaving the results must work from there.
        view.list()->setFocus();
        QTest::keyClick(view.list(), Qt::Key_Escape);
        EXPECT_FALSE(pane->opened()) << (scope ? "folder" : "whole computer");
        // The pane is back in the same folder after each round, so the second find starts from
        // where the first did.
        EXPECT_EQ(pane->currentFolder(), projects);
    }
}

// Nothing found says so; an index that is off (not started yet) still lists what a walk finds.
TEST_F(FoundViewTest, ShowsTheNoticeForNothingFoundAndFindsWithAnIndexThatIsOff)
{
    FoundView view(pane.get());
    show(view);
    PaneFind::of(pane.get())->findInContents(QStringLiteral("zebra"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
    EXPECT_EQ(view.headline(), QStringLiteral("No file has “zebra” in its name or inside"));

    // start() is never called on this index, so it cannot be what supplies the rows.
    SearchIndex index(SearchIndex::Options{home.path(QStringLiteral(".cache/i.sqlite")), {}, {}, -1, 60, 0, {}});
    PaneFind::setIndex(&index);
    PaneFind::of(pane.get())->findInContents(QStringLiteral("budget"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
    EXPECT_FALSE(pane->found().isEmpty());
    EXPECT_NE(view.headline(), QStringLiteral("No file has “budget” in its name or inside"));
    // The index is local to this test, so PaneFind must let go of its address before it is
    // destroyed.
    PaneFind::setIndex(nullptr);
}

TEST_F(FoundViewTest, SaysWhenSomeFoldersAreOnlyLookedAtNowAndThen)
{
    // The two budgets are not points on one scale: 0 brings the note, while the lower -1 does not.
    const struct {
        int watchBudget;
        bool noted;
    } cases[] = {{-1, false}, {0, true}};
    for (const auto &c : cases) {
        // The budget is part of the file name, giving w-1.sqlite and w0.sqlite, so the second
        // round cannot read what the first one stored.
        SearchIndex::Options options{home.path(QStringLiteral(".cache/w%1.sqlite").arg(c.watchBudget)), {home.path()},
                                     home.path(), c.watchBudget, 60, 0, {}};
        SearchIndex index(options);
        index.start();
        // The find starts only once the index reports ready, so the note is checked against an
        // index that is running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return index.state() == SearchIndex::State::ready; }, 20000));
        PaneFind::setIndex(&index);
        // Never shown, and its rows are filled all the same. Declared after the index, so it is
        // destroyed before it in each round.
        FoundView view(pane.get());
        PaneFind::of(pane.get())->findInContents(QStringLiteral("budget"), home.path(QStringLiteral("Projects")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
        QStringList rows;
        for (int i = 0; i < view.list()->count(); ++i)
            rows.append(view.list()->item(i)->text());
        // Looks through all the rows from 0, since the place of the note is not what is tested.
        EXPECT_EQ(rows.contains(QStringLiteral("Some folders are looked at again only every minute, so a file changed "
                                               "there just now may be missing.")),
                  c.noted)
            << c.watchBudget;
        EXPECT_TRUE(rows.contains(QStringLiteral("meeting.md"))) << c.watchBudget;
        PaneFind::setIndex(nullptr);
    }
}

TEST(FoundViewWords, PicksOutEveryOccurrenceOfEveryWord)
{
    const QString line = QStringLiteral("Budget: the budget, BÚDGET and plan");
    const QList<std::pair<int, int>> runs = ComputerSearch::occurrences(line, QStringLiteral("budget plan"));
    // Each pair is a start and a length in the original line. "Budget: the " is 12 characters
    // long, so the second match starts at 12. The accented word counts as a match with its own 6
    // characters, and "plan" follows at 31.
    EXPECT_EQ(runs, (QList<std::pair<int, int>>{{0, 6}, {12, 6}, {20, 6}, {31, 4}}));
}

} // namespace
