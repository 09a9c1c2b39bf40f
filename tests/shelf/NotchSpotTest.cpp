/*
 * Checks the arithmetic that places the shelf on a screen, with plain numbers and no window.
 * Screen rectangles are in bottom-left space, where y grows upwards and the top strip has the
 * largest y; the tray outline and the result of Flip are in Qt space, where y grows downwards.
 * NotchSpot::of turns a screen into a spot, and the other functions take that spot to size and
 * place the panel, the catcher and the hover zone.
 */
#include "shelf/NotchSpot.h"

#include <gtest/gtest.h>

namespace {

using namespace ShelfGeometry;

TEST(NotchSpotTest, AScreenWithANotchHangsTheShelfFromItAndOthersFromTheTopCentre)
{
    // A 1512 × 982 screen whose menu bar is split by a 185-point camera housing 32 high.
    ScreenGeometry notched;
    notched.frame = QRectF(0, 0, 1512, 982);
    notched.visibleFrame = QRectF(0, 0, 1512, 950);
    notched.topInset = 32;
    // The left area ends at 663.5 and the right one starts at 848.5, so the gap between them is
    // the notch, 185 wide.
    notched.auxiliaryLeft = QRectF(0, 950, 663.5, 32);
    notched.auxiliaryRight = QRectF(848.5, 950, 663.5, 32);
    EXPECT_EQ(NotchSpot::of(notched), (NotchSpot{QRectF(663.5, 950, 185, 32), true, 32}));
    EXPECT_EQ(topInset(NotchSpot::of(notched)), 36);
    EXPECT_EQ(closedSize(NotchSpot::of(notched)), QSizeF(185, 32));

    // A left area wider than the frame less the right one is no notch.
    ScreenGeometry odd = notched;
    // 900 + 700 is 1600, more than the 1512 of the frame, so no gap is left.
    odd.auxiliaryLeft = QRectF(0, 950, 900, 32);
    odd.auxiliaryRight = QRectF(0, 950, 700, 32);
    EXPECT_FALSE(NotchSpot::of(odd).hasNotch);

    struct Case {
        const char *name;
        QRectF visible;
        double bar;
    };
    // The bar is what the visible area leaves free at the top: 1080 - 1050 = 30, while 1080 - 1060
    // = 20 is raised to 24. In the last row the 40 free points are at the bottom, so the top has
    // none and gets 24 as well.
    const Case plain[] = {
        {"panel 30 high at the top", QRectF(0, 0, 1920, 1050), 30},
        {"panel 20 high: at least 24", QRectF(0, 0, 1920, 1060), 24},
        {"no panel at the top", QRectF(0, 40, 1920, 1040), 24},
    };
    for (const Case &c : plain) {
        const NotchSpot spot = NotchSpot::of({QRectF(0, 0, 1920, 1080), c.visible, 0, {}, {}});
        EXPECT_EQ(spot, (NotchSpot{QRectF(960, 1080 - c.bar, 0, c.bar), false, c.bar})) << c.name;
        EXPECT_EQ(topInset(spot), 12) << c.name;
        EXPECT_EQ(closedSize(spot), QSizeF(120, 0)) << c.name;
    }
}

TEST(NotchSpotTest, TheContentGrowsWithHeldFilesAndPinnedFoldersUpToItsLimits)
{
    EXPECT_EQ(contentSize(0, 0, 12), QSizeF(858, 200));
    EXPECT_EQ(contentSize(10, 7, 41), QSizeF(858, 469));
    // The first file gives 100 and each further one adds 34, up to 202 for four; more files do not
    // make it higher.
    const struct {
        int held;
        double height;
    } holding[] = {{0, 62}, {1, 100}, {2, 134}, {3, 168}, {4, 202}, {40, 202}};
    for (const auto &h : holding)
        EXPECT_EQ(holdingHeight(h.held), h.height) << h.held;
    // A row of folders adds 120, and a new row starts at 5 and at 10 pinned folders. Three rows,
    // 376, are the limit.
    const struct {
        int pinned;
        double height;
    } folders[] = {{0, 136}, {4, 136}, {5, 256}, {9, 256}, {10, 376}, {14, 376}, {30, 376}};
    for (const auto &f : folders)
        EXPECT_EQ(folderAreaHeight(f.pinned), f.height) << f.pinned;
}

TEST(NotchSpotTest, ThePanelStaysOnItsScreenAndTheCatcherAndZoneSitAtTheTop)
{
    const QRectF screen(0, 0, 1920, 1080);
    const NotchSpot centre{QRectF(960, 1050, 0, 30), false, 30};
    // The panel is 60 wider and 30 higher than its content, centred on 960 and touching the top
    // edge at 1080.
    EXPECT_EQ(panelFrame(centre, screen, QSizeF(858, 200)), QRectF(960 - 459, 1080 - 230, 918, 230));
    // Near the edges it is pushed inside.
    const NotchSpot left{QRectF(100, 1050, 0, 30), false, 30};
    // Centred on 100 it would start at 100 - 459 = -359, so it is moved to 0.
    EXPECT_EQ(panelFrame(left, screen, QSizeF(858, 200)).x(), 0);
    const NotchSpot right{QRectF(1900, 1050, 0, 30), false, 30};
    EXPECT_EQ(panelFrame(right, screen, QSizeF(858, 200)).right(), 1920);
    // The tray is 18 in from the left, right and lower edges, and reaches 12 above the panel's
    // top: 518 + 224 = 742 against 730.
    EXPECT_EQ(trayArea(QRectF(100, 500, 918, 230)), QRectF(118, 518, 882, 224));

    EXPECT_EQ(catcherFrame(centre, screen), QRectF(960 - 134, 1080 - 56, 268, 56));
    // Without a notch there is a zone only while something is held.
    EXPECT_FALSE(hoverZone(centre, screen, 0));
    // 44 to each side of the centre, from 2 below the bar to 2 beyond the screen's top edge: 1048
    // + 34 = 1082.
    EXPECT_EQ(hoverZone(centre, screen, 1), QRectF(916, 1048, 88, 34));
    const NotchSpot notch{QRectF(860, 1050, 200, 30), true, 30};
    EXPECT_EQ(hoverZone(notch, screen, 0), QRectF(860, 1048, 200, 34));
    EXPECT_EQ(hoverZone(notch, screen, 2), QRectF(816, 1048, 288, 34));
}

TEST(NotchSpotTest, TheFlipTurnsBetweenBottomLeftAndQtSpaceAndBack)
{
    const Flip flip{1080};
    const QRectF topBar(0, 1050, 1920, 30); // bottom-left space: the strip at the top
    // The new y is 1080 - 1050 - 30 = 0. The same sum undoes itself, so one Flip serves both
    // directions.
    EXPECT_EQ(flip(topBar), QRectF(0, 0, 1920, 30));
    EXPECT_EQ(flip(flip(topBar)), topBar);
}

TEST(NotchSpotTest, TheTrayOutlineHangsFromTheTopWithRoundedLowerCorners)
{
    // The last argument is the middle: 200 wide around 500 runs from 400 to 600.
    const QPainterPath tray = trayOutline(QSizeF(200, 100), 28, 500);
    EXPECT_EQ(tray.boundingRect(), QRectF(400, 0, 200, 100));
    EXPECT_TRUE(tray.contains(QPointF(401, 1)));   // square top corner
    EXPECT_FALSE(tray.contains(QPointF(401, 99))); // rounded bottom corner
    // A radius larger than the shape allows is cut down; a zero height draws nothing.
    EXPECT_EQ(trayOutline(QSizeF(40, 100), 80, 0).boundingRect(), QRectF(-20, 0, 40, 100));
    EXPECT_TRUE(trayOutline(QSizeF(120, 0), 10, 0).boundingRect().isEmpty());
}

}
