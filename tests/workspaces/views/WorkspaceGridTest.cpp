#include "workspaces/views/WorkspaceGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A long grid builds what is seen (and a screenful past it), and the rest as it is
// scrolled to; every item keeps its place in the order.
TEST(WorkspaceGridTest, LazyItemsAreBuiltAsTheyComeIntoView)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(400, 300);
    auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::columns, 180, 100000, 10, 10);
    constexpr int kItems = 400;
    constexpr int kHeight = 50;
    QList<int> made;
    for (int i = 0; i < kItems; ++i)
        grid->addLazyItem(
            [i, &made] {
                made << i;
                auto *item = new QWidget;
                item->setObjectName(QString::number(i));
                return item;
            },
            kHeight);
    area.setWidget(grid);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QApplication::processEvents();
    EXPECT_EQ(grid->count(), kItems);
    // Two columns of 60-point rows: the first screenful and the one after it, no more.
    EXPECT_FALSE(made.isEmpty());
    EXPECT_LT(made.size(), 60) << "only what is near the view is built";
    EXPECT_TRUE(made.contains(0));
    EXPECT_FALSE(made.contains(kItems - 1));
    // Its height holds every row, built or not.
    EXPECT_GE(grid->height(), kItems / 2 * (kHeight + 10) - 10);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_TRUE(made.contains(kItems - 1)) << "the last item is built once it is scrolled to";
    EXPECT_LT(made.size(), kItems / 2) << "the middle stays unbuilt";
    QWidget *last = grid->findChild<QWidget *>(QString::number(kItems - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->geometry().top(), (kItems / 2 - 1) * (kHeight + 10));
    EXPECT_GT(last->geometry().left(), 0) << "the odd item stands in the second column";

    grid->buildAll();
    EXPECT_EQ(grid->items().size(), kItems);
    EXPECT_EQ(QSet<int>(made.cbegin(), made.cend()).size(), kItems) << "each item is built once";
}

// Before the grid is on screen (a page built ahead of being shown), its first screenful
// is built, so what opens first is there at once.
TEST(WorkspaceGridTest, AGridNotShownYetBuildsItsFirstScreenful)
{
    WorkspaceGrid grid(WorkspaceGrid::Mode::columns, 180, 100000, 10, 10);
    grid.resize(400, 100);
    int made = 0;
    for (int i = 0; i < 300; ++i)
        grid.addLazyItem(
            [&made] {
                ++made;
                return new QWidget;
            },
            40);
    EXPECT_GT(made, 10);
    EXPECT_LT(made, 300);
    EXPECT_EQ(grid.items().size(), made);
}

}

namespace {

// An item whose wanted size can change, as an image tile's does when its picture arrives.
class Sized : public QWidget {
public:
    explicit Sized(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }
    void grow(QSize hint)
    {
        m_hint = hint;
        updateGeometry();
    }

private:
    QSize m_hint;
};

// A strip (the image shelf's row) follows its items: when one grows (a picture's real
// shape came in), the strip widens so the last item, the add tile, is never cut.
TEST(WorkspaceGridTest, AStripWidensWhenAnItemGrows)
{
    QScrollArea area;
    area.resize(900, 200);
    auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::strip, 0, 0, 2, 2);
    auto *first = new Sized(QSize(100, 100));
    grid->addItem(first);
    auto *last = new Sized(QSize(116, 100));
    grid->addItem(last);
    grid->resize(grid->sizeHint());
    area.setWidget(grid);
    area.setWidgetResizable(false);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_EQ(last->geometry().left(), 102);
    first->grow(QSize(300, 100));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(last->geometry().left(), 302);
    EXPECT_GE(grid->width(), last->geometry().right() + 1) << "the last item is whole";
}

}
