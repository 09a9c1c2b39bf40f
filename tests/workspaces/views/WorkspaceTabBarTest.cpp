/*
 * Checks the workspace tab bar: the count on each tab, the chosen tab and which buttons survive a
 * change of tabs. Counts are tested as plain numbers through countOf and as formatted text on the
 * buttons. Tests pass the bar its whole state through set() and read it back through button(),
 * which gives null for a tab not on offer.
 */
#include "workspaces/views/WorkspaceTabBar.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>

namespace {

using T = WorkspaceTab;

struct CountCase {
    QMap<T, int> counts;
    T tab;
    int shown;
};

class TabCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(TabCounts, BadgeShowsTheTabsCount)
{
    const CountCase c = GetParam();
    EXPECT_EQ(WorkspaceTabBar::countOf(c.tab, c.counts), c.shown);
}

// The first case adds 3 + 5 + 2 + 1 = 11; with no counts at all, overview shows 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TabCounts,
    ::testing::Values(
        // Overview sums every count it is given.
        CountCase{{{T::folders, 3}, {T::images, 5}, {T::documents, 2}, {T::links, 1}}, T::overview, 11},
        CountCase{{{T::folders, 3}, {T::images, 5}}, T::images, 5},
        // A tab without a count shows 0.
        CountCase{{{T::folders, 3}, {T::images, 5}}, T::documents, 0}, CountCase{{}, T::overview, 0}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

class TabBarTest : public ::testing::Test {
protected:
    // The counts are written with the locale's thousands separator, so "1,234" needs a fixed
    // locale. The default belongs to the whole process and is put back afterwards.
    void SetUp() override { setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { setDefaultLocaleWhileIdle(QLocale::system()); }
};

TEST_F(TabBarTest, ShowsOneButtonPerTabWithItsCountAndPicksOnClick)
{
    QList<T> picked;
    WorkspaceTabBar bar([&](T tab) { picked << tab; });
    bar.set({T::overview, T::folders, T::images}, {{T::folders, 1234}, {T::images, 5}}, T::folders, 0x2F6FDB);
    ASSERT_EQ(bar.buttons().size(), 3);
    // Overview has no count of its own here: 1234 + 5 = 1239.
    EXPECT_EQ(bar.button(T::overview)->countText(), QStringLiteral("1,239"));
    EXPECT_EQ(bar.button(T::folders)->countText(), QStringLiteral("1,234"));
    EXPECT_TRUE(bar.button(T::folders)->isSelected());
    EXPECT_FALSE(bar.button(T::images)->isSelected());
    EXPECT_EQ(bar.button(T::images)->accessibleName(), QStringLiteral("Images, 5"));
    EXPECT_EQ(bar.button(T::documents), nullptr);
    bar.button(T::images)->click();
    // Exactly one entry: set() chose a tab earlier without calling the callback.
    EXPECT_EQ(picked, QList<T>{T::images});
}

TEST_F(TabBarTest, ChoosingATabKeepsItsWidth)
{
    WorkspaceTabBar bar([](T) {});
    bar.set({T::overview, T::documents}, {{T::documents, 2}}, T::overview, 0x2F6FDB);
    const int before = bar.button(T::documents)->sizeHint().width();
    // Only the chosen tab differs from the first call, so any change in width would come from the
    // choice.
    bar.set({T::overview, T::documents}, {{T::documents, 2}}, T::documents, 0x2F6FDB);
    EXPECT_EQ(bar.button(T::documents)->sizeHint().width(), before);
}

TEST_F(TabBarTest, UnderlinesTheChosenTabInTheWorkspaceColour)
{
    WorkspaceTabBar bar([](T) {});
    bar.set({T::overview, T::folders}, {{T::folders, 3}}, T::folders, 0xE5484D);
    bar.resize(400, 38);
    WorkspaceTabButton *chosen = bar.button(T::folders);
    WorkspaceTabButton *other = bar.button(T::overview);
    // The bar is never shown, so the buttons are given their size by hand before they are drawn.
    chosen->resize(chosen->sizeHint());
    other->resize(other->sizeHint());
    const QImage on = chosen->grab().toImage();
    const QImage off = other->grab().toImage();
    // The grabbed image is in device pixels. For a height of 38 at ratio 2 this gives row 74 of
    // 76, inside the bottom line.
    const int y = int((chosen->height() - 1) * on.devicePixelRatio());
    // The mask drops the alpha byte, leaving a plain RGB value to compare.
    EXPECT_EQ(QColor(on.pixel(on.width() / 2, y)).rgb() & 0xFFFFFF, 0xE5484Du);
    EXPECT_NE(QColor(off.pixel(off.width() / 2, y)).rgb() & 0xFFFFFF, 0xE5484Du);
}

TEST_F(TabBarTest, TabsNoLongerOfferedGoAndTheRestStay)
{
    WorkspaceTabBar bar([](T) {});
    bar.set({T::overview, T::folders, T::images}, {{T::folders, 1}, {T::images, 1}}, T::overview, 0x2F6FDB);
    WorkspaceTabButton *folders = bar.button(T::folders);
    bar.set({T::overview, T::folders, T::documents}, {{T::folders, 1}, {T::documents, 1}}, T::overview, 0x2F6FDB);
    // The same pointer shows that a tab still on offer keeps its button.
    EXPECT_EQ(bar.button(T::folders), folders);
    EXPECT_EQ(bar.button(T::images), nullptr);
    ASSERT_NE(bar.button(T::documents), nullptr);
}

}
