/*
 * Tests the controller between a view's input and a pane's selection, without any view. Rows,
 * frames and the paths a band touches are handed over directly, and the outcome is read from the
 * pane. One fixture has eight items on a hand-made grid; the other has enough files for the
 * selection to be kept as spans of rows.
 */
#include "ViewFixture.h"

#include "browser/views/PaneController.h"

namespace {

// Supplies a pane together with the grid a view would normally describe: the rows in order and a
// frame for each path.
class Controller : public ViewTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
            home.file(QStringLiteral("c/f%1.txt").arg(i), "x");
        pane = open(QStringLiteral("c"), ViewMode::icons);
        for (int i = 0; i < 8; ++i)
            paths.append(path(QStringLiteral("c/f%1.txt").arg(i)));
        // Two rows of four.
        for (int i = 0; i < 8; ++i)
            frames.insert(paths.at(i), QRectF((i % 4) * 100, (i / 4) * 100, 90, 90));
        // The callbacks refer to this fixture's own list, which must stay as it is while they are
        // in use. A path that is not in it gives -1.
        rows.count = int(paths.size());
        rows.pathAt = [this](int i) { return paths.at(i); };
        rows.indexOf = [this](const QString &p) { return int(paths.indexOf(p)); };
    }
    std::unique_ptr<DirectoryModel> pane;
    QStringList paths;
    // Cells are 100 apart and 90 wide: item 5 is column 1, row 1, so its frame starts at (100,
    // 100).
    GridNavigation::Frames frames;
    GridNavigation::Rows rows;
};

TEST_F(Controller, ArrowsStartFromTheCursorOrTheLastSelected)
{
    PaneController controller(pane.get());
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(0)});
    // The first Down had nothing to start from and took item 0; this one goes a row down in the
    // same column, to item 4.
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(4)});
    // A Ctrl-click that takes the cursor's item out: keys go on from the last selected row.
    pane->selection().select(paths.at(1), true);
    // Item 6 goes in and out again, which leaves 1 and 4 selected and the cursor on the unselected
    // 6. Right then goes on from 4 to 5.
    pane->selection().select(paths.at(6), true);
    pane->selection().select(paths.at(6), true);
    controller.moveGridSelection(GridNavigation::ArrowKey::Right, false, rows, frames);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(5)});
    EXPECT_EQ(pane->selection().anchor(), paths.at(5));
}

TEST_F(Controller, BandAddsToTheSelectionOnlyWithAKeyAndNeverMovesTheAnchor)
{
    PaneController controller(pane.get());
    pane->selection().select(paths.at(7), false);
    controller.beginBand(false);
    controller.updateBand({paths.at(0), paths.at(1)});
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{paths.at(0), paths.at(1)}));
    // Each update gives all the band touches now, so item 1, which it has left, drops out again.
    controller.updateBand({paths.at(0)});
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(0)});
    controller.endBand();
    // With a key the band adds to what was selected when it began, here item 0.
    controller.beginBand(true);
    controller.updateBand({paths.at(3)});
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{paths.at(0), paths.at(3)}));
    controller.endBand();
    EXPECT_EQ(pane->selection().anchor(), paths.at(7));
    EXPECT_EQ(pane->selection().cursor(), paths.at(7));
}

// A band with Ctrl over Select All of a long folder: the selection stays spans of rows, and no
// path is made for every row on each move of the pointer.
class LongBand : public ViewTest {
protected:
    // Fifty above the size from which a selection is kept as spans.
    static constexpr int kFiles = int(PaneSelection::kSpansFrom) + 50;
    void SetUp() override
    {
        for (int i = 0; i < kFiles; ++i)
            home.file(QStringLiteral("long/f%1.txt").arg(i, 5, 10, QLatin1Char('0')), "x");
        pane = open(QStringLiteral("long"), ViewMode::icons);
    }
    // Five digits with leading zeros make name order the same as number order, so at(17) and
    // at(18) are neighbours.
    QString at(int i) const { return path(QStringLiteral("long/f%1.txt").arg(i, 5, 10, QLatin1Char('0'))); }
    std::unique_ptr<DirectoryModel> pane;
};

TEST_F(LongBand, ABandWithAKeyOverSelectAllJoinsItWithoutAPathForEachRow)
{
    pane->selectAll();
    ASSERT_TRUE(pane->selection().isSpans());
    // Taken out of the full selection, which leaves kFiles - 1; the band then brings it back,
    // while 18 was selected all along.
    pane->selection().select(at(17), true);
    PaneController controller(pane.get());
    controller.beginBand(true);
    controller.updateBand({at(17), at(18)});
    EXPECT_TRUE(pane->selection().contains(at(17)));
    EXPECT_EQ(pane->selection().size(), kFiles);
    controller.updateBand({at(18)});
    EXPECT_FALSE(pane->selection().contains(at(17))) << "a row the band left is back as it was when it began";
    EXPECT_EQ(pane->selection().size(), kFiles - 1);
    controller.endBand();
    EXPECT_TRUE(pane->selection().isSpans());
    EXPECT_FALSE(pane->selection().hasMadePaths()) << "a path was made for every row";
}

TEST_F(Controller, ClicksOnTheItemBeingRenamedAreLeftToTheField)
{
    PaneController controller(pane.get());
    pane->actions().startRename(paths.at(2));
    const int keys = pane->keysWanted();
    const std::optional<FileItem> item = pane->selectedItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(controller.click(*item, 1, Qt::NoModifier), ClickAction::Ignore);
    // The click does not even ask for the keyboard, which would take the focus from the name
    // field.
    EXPECT_EQ(pane->keysWanted(), keys);
    EXPECT_FALSE(controller.space(Qt::NoModifier)); // a space belongs to the name
}

}
