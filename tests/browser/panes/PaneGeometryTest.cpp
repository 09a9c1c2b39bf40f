/*
 * Checks the pure arithmetic behind the pane layouts: the order in which panes follow each other,
 * the arrow from one pane to another, and the limits on divider positions. No widget is made; the
 * functions take an arrangement with plain numbers and return plain values. Arrows and limits run
 * from tables, where a new row adds a case. The last test holds frames, axes and default splits to
 * matching sizes for each arrangement.
 */
#include "browser/panes/PaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using A = PaneArrangement;

// Four panes are numbered by row: 0 and 1 on top, 2 and 3 below. Clockwise is therefore 0, 1, 3, 2
// and back to 0, not the order of the numbers. An index outside the arrangement, or a single pane,
// has no next pane.
TEST(PaneGeometry, FourPanesCycleClockwise)
{
    EXPECT_EQ(PaneGeometry::nextPane(A::four, 0), 1);
    EXPECT_EQ(PaneGeometry::nextPane(A::four, 1), 3);
    EXPECT_EQ(PaneGeometry::nextPane(A::four, 3), 2);
    EXPECT_EQ(PaneGeometry::nextPane(A::four, 2), 0);
    EXPECT_EQ(PaneGeometry::previousPane(A::four, 0), 2);
    EXPECT_EQ(PaneGeometry::nextPane(A::four, 5), std::nullopt);
    EXPECT_EQ(PaneGeometry::nextPane(A::one, 0), std::nullopt);
    EXPECT_EQ(PaneGeometry::nextPane(A::three, 2), 0);
}

struct ArrowCase {
    A arrangement;
    int from, to;
    const char *symbol;
};

class Arrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, PointFromOnePaneToTheOther)
{
    const ArrowCase c = GetParam();
    EXPECT_EQ(PaneGeometry::arrowSymbol(c.arrangement, c.from, c.to), QString::fromLatin1(c.symbol));
}

// The last two rows name panes that side by side does not have, 2 and -1. They still get an arrow,
// the one pointing right, so a caller has a symbol to draw in any case.
INSTANTIATE_TEST_SUITE_P(Table, Arrows,
                         ::testing::Values(ArrowCase{A::bigAndTwo, 0, 1, "arrow.up.right"},
                                           ArrowCase{A::bigAndTwo, 2, 0, "arrow.up.left"},
                                           ArrowCase{A::bigAndTwo, 1, 2, "arrow.down"},
                                           ArrowCase{A::four, 3, 2, "arrow.left"},
                                           ArrowCase{A::four, 0, 3, "arrow.down.right"},
                                           ArrowCase{A::stacked, 1, 0, "arrow.up"},
                                           ArrowCase{A::sideBySide, 0, 1, "arrow.right"},
                                           ArrowCase{A::sideBySide, 0, 2, "arrow.right"},
                                           ArrowCase{A::sideBySide, -1, 1, "arrow.right"}));

// Positions are fractions of the whole width or height, and minAcross is the smallest share of a
// pane across the width. The smallest share down the height is 0.1 in each case.
struct ClampCase {
    A arrangement;
    QList<double> fractions;
    double minAcross;
    QList<double> expected;
};

class Clamping : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamping, KeepsDividersUsable)
{
    const ClampCase c = GetParam();
    const QList<double> result = PaneGeometry::clampedSplits(c.fractions, c.arrangement, c.minAcross, 0.1);
    ASSERT_EQ(result.size(), c.expected.size());
    for (int i = 0; i < result.size(); ++i)
        EXPECT_NEAR(result.at(i), c.expected.at(i), 1e-9) << i;
}

// Inside this namespace the name is found before the C library's function nan.
const double nan = std::numeric_limits<double>::quiet_NaN();

// For {0.95, 0.2} with a minimum of 0.1, the first divider must leave room for two panes and stops
// at 0.8; the second must lie 0.1 further on, at 0.9. Three panes of 0.4 cannot fit, so they share
// the width in thirds. A wrong number of fractions, or one that is not a number, gives the
// default. In bigAndTwo the dividers lie on different axes, so 0.6 across falls back to half while
// the other is limited to 0.9 by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, Clamping,
    ::testing::Values(ClampCase{A::three, {0.95, 0.2}, 0.1, {0.8, 0.9}},
                      ClampCase{A::three, {0.05, 0.5}, 0.1, {0.1, 0.5}},
                      ClampCase{A::three, {0.5, 0.6}, 0.4, {1.0 / 3.0, 2.0 / 3.0}},
                      ClampCase{A::sideBySide, {0.02}, 0.1, {0.1}},
                      ClampCase{A::sideBySide, {0.97}, 0.1, {0.9}},
                      ClampCase{A::sideBySide, {0.3, 0.4}, 0.1, {0.5}},
                      ClampCase{A::sideBySide, {nan}, 0.1, {0.5}},
                      ClampCase{A::bigAndTwo, {0.9, 0.95}, 0.6, {0.5, 0.9}},
                      ClampCase{A::one, {0.4}, 0.1, {}}));

TEST(PaneGeometry, FramesAndAxesMatchThePaneCount)
{
    // Runs over all arrangements, so a new one with a missing frame or axis fails here without a
    // new test.
    for (A arrangement : PaneArrangements::all()) {
        EXPECT_EQ(PaneGeometry::paneFrames(arrangement).size(), PaneArrangements::paneCount(arrangement));
        EXPECT_EQ(PaneGeometry::splitAxes(arrangement).size(), PaneGeometry::defaultSplits(arrangement).size());
    }
}

}
