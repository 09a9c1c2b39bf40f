/*
 * Checks the masonry layout as plain arithmetic, without any widget: place() gets a width, a
 * spacing, a minimum column width, a tile count and a callback for tile heights. The table pins
 * how the width is split into columns, and the second test how tiles are dealt out to them.
 */
#include "bookmarks/MasonryLayout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct ColumnCase {
    double width;
    int columns;
    double columnWidth;
};

class MasonryColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(MasonryColumns, FollowTheWidth)
{
    // With no tiles the result depends on the width alone, and the height must be 0.
    const auto r = MasonryLayout::place(GetParam().width, 14, 200, 0, [](int, double) { return 0.0; });
    EXPECT_EQ(r.columns, GetParam().columns) << GetParam().width;
    EXPECT_NEAR(r.columnWidth, GetParam().columnWidth, 0.01) << GetParam().width;
    EXPECT_EQ(r.height, 0);
}

// With spacing 14 and minimum 200, n columns need 200n + 14(n - 1). So 413 holds one column, 414
// holds two of (414 - 14) / 2 = 200, and 800 holds three of (800 - 28) / 3 = 257.33. A width of
// 150, below the minimum, still gives one column as wide as the space. An infinite width gives the
// same result as 800.
INSTANTIATE_TEST_SUITE_P(Table, MasonryColumns,
                         ::testing::Values(ColumnCase{800, 3, 257.33}, ColumnCase{413, 1, 413}, ColumnCase{414, 2, 200},
                                           ColumnCase{150, 1, 150},
                                           ColumnCase{std::numeric_limits<double>::infinity(), 3, 257.33}));

TEST(Masonry, EachTileGoesToTheShortestColumnLeftmostFirst)
{
    const QList<double> heights{100, 50, 80, 0, 10};
    // Width 410 with spacing 10 and minimum 200: two columns of 200.
    const auto r = MasonryLayout::place(410, 10, 200, 3, [&](int i, double) { return heights.at(i); });
    // Tile 0 goes left and ends at 100, tile 1 goes right and ends at 50. The right column is
    // shorter, so tile 2 starts there at 50 + 10 = 60 and ends at 140, which is the whole height.
    ASSERT_EQ(r.columns, 2);
    EXPECT_EQ(r.frames.at(0), QRectF(0, 0, 200, 100));
    EXPECT_EQ(r.frames.at(1), QRectF(210, 0, 200, 50));
    EXPECT_EQ(r.frames.at(2), QRectF(210, 60, 200, 80));
    EXPECT_EQ(r.height, 140);
    // A tile 0 high leaves its column at 0, so the next one there starts at 0.
    const auto z = MasonryLayout::place(410, 10, 200, 2, [&](int i, double) { return i == 0 ? 0.0 : 30.0; });
    EXPECT_EQ(z.frames.at(1), QRectF(0, 0, 200, 30));
}

}
