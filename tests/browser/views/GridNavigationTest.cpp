/*
 * Checks which item an arrow key leads to in a grid, given the current item, the ordered list of
 * items and the frames of those laid out. A table covers regular grids, including missing
 * selection, edges and rows without frames; the later tests place frames by hand for ties, uneven
 * rows and stale entries. Left and right follow list order, while up and down follow geometry and
 * fall back to counting items when no row lies that way.
 */
#include "browser/views/GridNavigation.h"

#include <gtest/gtest.h>

using GridNavigation::ArrowKey;
using GridNavigation::gridNeighbour;

namespace {

QString u(int i)
{
    return QStringLiteral("/f/%1").arg(i);
}

QStringList urls(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(u(i));
    return list;
}

// Items laid out in rows of `perRow` tiles of 100 × 100 with 20 between them; only the
// first `laidOut` items have frames.
QHash<QString, QRectF> frames(int n, int perRow, int laidOut = -1)
{
    QHash<QString, QRectF> map;
    // A negative laidOut gives all items a frame, 0 gives none. With 4 per row, item 5 lands in
    // column 1 of row 1, at (120, 120).
    for (int i = 0; i < n && (laidOut < 0 || i < laidOut); ++i)
        map.insert(u(i), QRectF((i % perRow) * 120, (i / perRow) * 120, 100, 100));
    return map;
}

struct Case {
    const char *name;
    int count;
    int perRow;
    int laidOut;
    int start; // -1: none
    ArrowKey key;
    int expected; // -1: none
};

class GridNeighbourTest : public ::testing::TestWithParam<Case> {};

TEST_P(GridNeighbourTest, LeadsToTheExpectedItem)
{
    const Case c = GetParam();
    // A negative start becomes an empty optional, meaning nothing is selected.
    const auto result = gridNeighbour(c.start < 0 ? std::nullopt : std::optional<QString>(u(c.start)), c.key,
                                      urls(c.count), frames(c.count, c.perRow, c.laidOut));
    if (c.expected < 0)
        EXPECT_FALSE(result.has_value()) << c.name;
    else
        EXPECT_EQ(result, u(c.expected)) << c.name;
}

// Fallbacks move by a row's width and clamp to the list: down from 9 aims at 13 and ends at 9 of
// 10 items or 11 of 12, and up from 2 aims at -2 and ends at 0. With only 8 frames the width is
// still 4, so 5 leads to 9; with no frames it is 1. Into a short row the nearest column wins: 7 is
// above neither 8 nor 9, and 9 is closer.
INSTANTIATE_TEST_SUITE_P(Table, GridNeighbourTest, ::testing::Values(
    Case{"no rows", 0, 4, -1, -1, ArrowKey::Down, -1},
    Case{"nothing selected, right", 10, 4, -1, -1, ArrowKey::Right, 0},
    Case{"nothing selected, down", 10, 4, -1, -1, ArrowKey::Down, 0},
    Case{"nothing selected, left", 10, 4, -1, -1, ArrowKey::Left, 9},
    Case{"nothing selected, up", 10, 4, -1, -1, ArrowKey::Up, 9},
    Case{"right on the last", 10, 4, -1, 9, ArrowKey::Right, 9},
    Case{"left on the first", 10, 4, -1, 0, ArrowKey::Left, 0},
    Case{"left wraps to the previous row", 10, 4, -1, 4, ArrowKey::Left, 3},
    Case{"down to the same column", 10, 4, -1, 1, ArrowKey::Down, 5},
    Case{"up to the same column", 10, 4, -1, 6, ArrowKey::Up, 2},
    Case{"down into a shorter last row", 10, 4, -1, 7, ArrowKey::Down, 9},
    Case{"down from the bottom row falls back to a row's width, clamped", 10, 4, -1, 9, ArrowKey::Down, 9},
    Case{"down from the bottom row of a full grid", 12, 4, -1, 9, ArrowKey::Down, 11},
    Case{"up from the top row falls back, clamped", 10, 4, -1, 2, ArrowKey::Up, 0},
    Case{"down to a row not laid out moves by the row width", 20, 4, 8, 5, ArrowKey::Down, 9},
    Case{"no frames at all steps by one", 20, 4, 0, 5, ArrowKey::Down, 6}));

TEST(GridNeighbour, PicksTheNearestCentreAndTheEarlierOnATie)
{
    // Row 0: one wide item centred at 100; row 1: items centred at 50 and 150.
    const QStringList list{u(0), u(1), u(2)};
    QHash<QString, QRectF> map;
    map.insert(u(0), QRectF(50, 0, 100, 100));
    map.insert(u(1), QRectF(0, 120, 100, 100));
    map.insert(u(2), QRectF(100, 120, 100, 100));
    // Both centres are 50 away from 100, so list order decides. After the move below the distances
    // are 50 and 40, and the later item wins.
    EXPECT_EQ(gridNeighbour(u(0), ArrowKey::Down, list, map), u(1));
    map[u(2)] = QRectF(90, 120, 100, 100); // now centred at 140: nearer than 50
    EXPECT_EQ(gridNeighbour(u(0), ArrowKey::Down, list, map), u(2));
}

TEST(GridNeighbour, RowsOfUnequalHeightShareARowWithinTolerance)
{
    const QStringList list{u(0), u(1), u(2), u(3)};
    QHash<QString, QRectF> map;
    map.insert(u(0), QRectF(0, 0, 100, 100));
    map.insert(u(1), QRectF(0, 120, 100, 100));   // mid-y 170
    map.insert(u(2), QRectF(120, 122, 100, 100)); // mid-y 172: same row as 1
    map.insert(u(3), QRectF(240, 125, 100, 100)); // mid-y 175: 5 below the row, not in it
    // Item 1's middle is 2 higher than item 2's, yet it is not taken as the row above; the key
    // goes on to item 0.
    EXPECT_EQ(gridNeighbour(u(2), ArrowKey::Up, list, map), u(0));
    map[u(0)] = QRectF(240, 0, 100, 100);
    // Item 3 is straight below at centre 290, but the nearest row holds only 1 and 2. Of their
    // centres, 50 and 170, the second is closer.
    EXPECT_EQ(gridNeighbour(u(0), ArrowKey::Down, list, map), u(2)); // 3 is not in the nearest row
}

TEST(GridNeighbour, FramesOfItemsNotInTheListAreIgnored)
{
    const QStringList list{u(0), u(1)};
    QHash<QString, QRectF> map;
    map.insert(u(0), QRectF(0, 0, 100, 100));
    map.insert(u(1), QRectF(0, 240, 100, 100));
    map.insert(u(7), QRectF(0, 120, 100, 100)); // laid out but no longer a row
    // The stale frame at 120 lies nearer than item 1 at 240. Were it considered, the result would
    // be an item that the list does not contain.
    EXPECT_EQ(gridNeighbour(u(0), ArrowKey::Down, list, map), u(1));
}

}
