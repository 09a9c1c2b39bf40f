#include "ViewFixture.h"

#include "browser/views/PaneController.h"

namespace {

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
        rows.count = int(paths.size());
        rows.pathAt = [this](int i) { return paths.at(i); };
        rows.indexOf = [this](const QString &p) { return int(paths.indexOf(p)); };
    }
    std::unique_ptr<DirectoryModel> pane;
    QStringList paths;
    GridNavigation::Frames frames;
    GridNavigation::Rows rows;
};

TEST_F(Controller, ArrowsStartFromTheCursorOrTheLastSelected)
{
    PaneController controller(pane.get());
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(0)});
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(4)});
    // A Ctrl-click that takes the cursor's item out: keys go on from the last selected row.
    pane->selection().select(paths.at(1), true);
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
    controller.updateBand({paths.at(0)});
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{paths.at(0)});
    controller.endBand();
    controller.beginBand(true);
    controller.updateBand({paths.at(3)});
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{paths.at(0), paths.at(3)}));
    controller.endBand();
    EXPECT_EQ(pane->selection().anchor(), paths.at(7));
    EXPECT_EQ(pane->selection().cursor(), paths.at(7));
}

TEST_F(Controller, ClicksOnTheItemBeingRenamedAreLeftToTheField)
{
    PaneController controller(pane.get());
    pane->actions().startRename(paths.at(2));
    const int keys = pane->keysWanted();
    const std::optional<FileItem> item = pane->selectedItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(controller.click(*item, 1, Qt::NoModifier), ClickAction::Ignore);
    EXPECT_EQ(pane->keysWanted(), keys);
    EXPECT_FALSE(controller.space(Qt::NoModifier)); // a space belongs to the name
}

}
