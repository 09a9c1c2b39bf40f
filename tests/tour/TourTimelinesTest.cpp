/*
 * Checks the tour's animations by asking for their state at chosen seconds and comparing it with
 * tables of expected values, so no test waits for real time. A tour clock turns a time of day into
 * seconds on the current page. Pages that rotate through several examples fold those seconds into
 * a slot index and a local time, and the marks, captions and fades follow from times like these.
 * The sample-data tests cover the fixed figures and texts the pictures show. The tests share only
 * a tolerance and a slot table type, so their order does not matter.
 */
#include "tour/DevTour.h"
#include "tour/HomeTourPicture.h"
#include "tour/TourClock.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/WorkspacesDemo.h"
#include "tools/packages/views/PackageTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Absolute slack for sums of decimals such as 3 × 5.2, which binary doubles cannot hold exactly.
// Ends of ramps mostly use EXPECT_DOUBLE_EQ instead, because a clamped 0 or 1 should come out with
// no such error.
constexpr double kTolerance = 1e-6;

// One row for both slot tests: at page time t, the example on show and the seconds since it began.
struct SlotCase {
    double t;
    int index;
    double local;
};

TEST(TourSlots, WorkspaceExamplesPlayInSlotsOfFivePointTwo)
{
    // Three slots of 5.2 s make a cycle of 15.6 s. For 18.8, one cycle comes off and leaves 3.2 s
    // inside slot 0. The rows at 5.2, 10.4 and 26 sit on boundaries, where the new slot must
    // already have begun, and a negative time counts as 0.
    const SlotCase cases[] = {{0, 0, 0},        {5.1999, 0, 5.1999}, {5.2, 1, 0},   {10.4, 2, 0},
                              {15.6, 0, 0},     {-3, 0, 0},          {20.8, 1, 0},  {26, 2, 0},
                              {18.8, 0, 3.2}};
    for (const auto &c : cases) {
        const auto slot = WorkspacesDemo::exampleSlot(c.t);
        EXPECT_EQ(slot.index, c.index) << c.t;
        EXPECT_NEAR(slot.local, c.local, kTolerance) << c.t;
    }
    // A pick lands on the example's start in the cycle's second pass.
    const double picks[] = {15.6, 20.8, 26.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(WorkspacesDemo::pickTime(i), picks[i], kTolerance);
        // A pick time a hair below its boundary would yield the previous index with a local time
        // near 5.2, so the round trip is checked on the whole slot.
        EXPECT_EQ(WorkspacesDemo::exampleSlot(WorkspacesDemo::pickTime(i)), (WorkspacesDemo::Slot{i, 0}));
    }
}

TEST(TourSlots, DeveloperSubPagesPlayInSlotsOfEight)
{
    // Two slots of 8 s repeat every 16 s: 24 − 16 = 8 is the start of slot 1, and 10.5 is 2.5 s
    // into it.
    const SlotCase cases[] = {{7.9, 0, 7.9}, {8, 1, 0}, {16, 0, 0}, {-1, 0, 0}, {24, 1, 0}, {10.5, 1, 2.5}};
    for (const auto &c : cases) {
        const auto slot = DevTour::slot(c.t);
        EXPECT_EQ(slot.index, c.index) << c.t;
        EXPECT_NEAR(slot.local, c.local, kTolerance) << c.t;
    }
    // As with the workspace picks, the target lies in the second pass: 16 + 8.
    EXPECT_DOUBLE_EQ(DevTour::pickTime(1), 24);
}

TEST(TourMarks, LandAtTheirTimesAndTheLatestGivesTheCaption)
{
    // Marks land at 0.5, 2.3, 4.1 and 5.9 s of local time, inclusive of the landing moment, and
    // the count stays at 4 until the slot ends.
    const std::pair<double, int> marks[] = {{0.49, 0}, {0.5, 1}, {2.29, 1}, {2.3, 2}, {4.1, 3}, {5.9, 4}, {7.9, 4}};
    for (const auto &[local, count] : marks)
        EXPECT_EQ(DevTour::marks(local), count) << local;

    // latestMark takes page time, whereas marks takes local time. 8.2 is only 0.2 s into the
    // second slot, so the first slot's four marks no longer count.
    EXPECT_FALSE(DevTour::latestMark(8.2).has_value());
    EXPECT_FALSE(DevTour::latestMark(0.3).has_value());
    const auto mark = DevTour::latestMark(10.5);
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->number, 2);
    EXPECT_EQ(mark->caption, QStringLiteral("Tidy up: caches, two of the same, what hasn’t run lately"));
    // The landing time is given back in page time: slot 1 starts at 8 and its second mark lands
    // 2.3 s later.
    EXPECT_NEAR(mark->landedAt, 10.3, kTolerance);
    const auto first = DevTour::latestMark(0.5);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->caption, QStringLiteral("Usage: tokens by day and agent, from the logs on your computer"));
}

TEST(TourMarks, MarkerPopsInOverHalfASecondWithAHaloOnlyWhenLatest)
{
    // The mark count is passed in separately from the local time. A marker shows once the count
    // reaches its number, and loses its halo when the count goes past it. A negative scale means
    // the scale is not compared.
    struct Case {
        int number;
        double local;
        int marks;
        bool shown;
        double scale, opacity;
        bool halo;
    };
    const Case cases[] = {{3, 4.0, 2, false, 0.4, 0, false}, {3, 4.1, 3, true, 0.4, 0, true},
                          {3, 4.35, 3, true, -1, 1, true},    {3, 4.6, 3, true, 1, 1, true},
                          {3, 6.0, 4, true, 1, 1, false}};
    for (const auto &c : cases) {
        const auto m = TourTimelines::marker(c.number, c.local, c.marks);
        EXPECT_EQ(m.shown, c.shown) << c.local;
        // A hidden marker is not drawn, so its scale, opacity and halo are left unchecked.
        if (!c.shown)
            continue;
        if (c.scale >= 0) {
            EXPECT_NEAR(m.scale, c.scale, kTolerance) << c.local;
        }
        EXPECT_NEAR(m.opacity, c.opacity, kTolerance) << c.local;
        EXPECT_EQ(m.halo, c.halo) << c.local;
    }
}

TEST(HomeTimeline, StepsTypedWordAndFocusFollowTheClock)
{
    struct Case {
        double t;
        int step; // 0: none
        double start;
        const char *typed;
        bool focused;
    };
    // Letters arrive 0.14 s apart from 0.9, so 1.04 gives "in". The seventh is due at about 0.9 +
    // 6 × 0.14 = 1.74, where the table still expects six; reordering that arithmetic could tip
    // this row through rounding. Focus begins just after 0.6, and both word and focus are gone
    // when step 2 starts at 3.6.
    const Case cases[] = {{0, 0, 0, "", false},          {0.39, 0, 0, "", false},     {0.4, 1, 0.4, "", false},
                          {0.6, 1, 0.4, "", false},      {0.61, 1, 0.4, "", true},    {0.9, 1, 0.4, "i", true},
                          {1.03, 1, 0.4, "i", true},     {1.04, 1, 0.4, "in", true},  {1.74, 1, 0.4, "invoic", true},
                          {1.75, 1, 0.4, "invoice", true}, {3.59, 1, 0.4, "invoice", true}, {3.6, 2, 3.6, "", false},
                          {6.6, 3, 6.6, "", false},      {30, 3, 6.6, "", false}};
    for (const auto &c : cases) {
        const auto mark = HomeTourPicture::stepMark(c.t);
        EXPECT_EQ(mark ? mark->number : 0, c.step) << c.t;
        if (mark) {
            EXPECT_NEAR(mark->start, c.start, kTolerance) << c.t;
            // Step numbers count from 1 and the captions from 0.
            EXPECT_EQ(mark->caption, HomeTourPicture::captions().at(c.step - 1));
        }
        EXPECT_EQ(HomeTourPicture::typedWord(c.t), QString::fromUtf8(c.typed)) << c.t;
        EXPECT_EQ(HomeTourPicture::fieldFocused(c.t), c.focused) << c.t;
    }
    // The caret is on for the first half of each whole second, but only while the field has focus,
    // hence false at 3.7 although typing left the word complete.
    const std::pair<double, bool> carets[] = {{1.0, true}, {1.5, false}, {1.999, false}, {2.0, true}, {3.7, false}};
    for (const auto &[t, shown] : carets)
        EXPECT_EQ(HomeTourPicture::caretShown(t), shown) << t;
}

TEST(HomeTimeline, ResultsPanelComesAndGoesAndDimsTheBandsBelow)
{
    // Seven letters at 0.14 s each after 0.9. The end is one interval after the last letter
    // appears, and the row starts below are measured from it.
    EXPECT_NEAR(HomeTourPicture::typingEnd(), 1.88, kTolerance);
    // The panel comes in over 0.35 s from 2.03 and leaves over 0.3 s from 3.6, the moment step 2
    // starts.
    const std::pair<double, double> found[] = {{2.03, 0}, {2.205, 0.5}, {2.38, 1}, {3.59, 1}, {3.6, 1}, {3.75, 0.5}, {3.9, 0}, {30, 0}};
    for (const auto &[t, f] : found)
        EXPECT_NEAR(HomeTourPicture::found(t), f, 1e-9) << t;
    EXPECT_NEAR(HomeTourPicture::dimming(3.0), 0.35, kTolerance);
    // The offset and opacity helpers take the panel's progress from 0 to 1, not a time. Opacity
    // runs ahead of progress by half, 0.01 giving 0.015.
    EXPECT_NEAR(HomeTourPicture::resultsOffset(0.01), 72.2, 0.03); // 78 − 6 · 0.99³
    EXPECT_NEAR(HomeTourPicture::resultsOpacity(0.01), 0.015, kTolerance);
    EXPECT_NEAR(HomeTourPicture::resultsOffset(1), 78, kTolerance);
    // Rows enter on their own starts from the end of typing.
    EXPECT_NEAR(HomeTourPicture::rowProgress(2.38, 1.88 + 0.3), 0.4, kTolerance);
    EXPECT_NEAR(HomeTourPicture::rowProgress(3.23, 1.88 + 0.85), 1, kTolerance);
}

TEST(HomeTimeline, WidgetsEditWiggleAndSwap)
{
    // Editing includes its start at 4.0 and excludes its end at 5.8.
    EXPECT_FALSE(HomeTourPicture::editing(3.99));
    EXPECT_TRUE(HomeTourPicture::editing(4.0));
    EXPECT_FALSE(HomeTourPicture::editing(5.8));
    EXPECT_DOUBLE_EQ(HomeTourPicture::swap(5.0), 0);
    EXPECT_NEAR(HomeTourPicture::swap(5.225), 0.5, kTolerance);
    EXPECT_DOUBLE_EQ(HomeTourPicture::swap(9), 1);
    // Sampling the whole editing span catches a swing beyond 0.9 at moments a few picked times
    // would miss. Neighbouring widgets must also differ at each sample, so that they do not swing
    // in step.
    for (double t = 4.0; t < 5.8; t += 0.013) {
        double angles[4];
        for (int i = 0; i < 4; ++i) {
            angles[i] = HomeTourPicture::wiggle(i, t);
            EXPECT_LE(std::abs(angles[i]), 0.9 + 1e-12);
        }
        EXPECT_NE(angles[0], angles[1]);
    }
    EXPECT_DOUBLE_EQ(HomeTourPicture::wiggle(2, 6.0), 0);
}

TEST(HomeTimeline, StickersLandOneAfterAnother)
{
    struct Case {
        int index;
        double t;
        bool shown;
        double scale; // < 0: not checked
        double opacity;
    };
    // A sticker is still hidden at its exact start, 6.9 for the first, and appears just after it
    // at scale 1.6. Opacity 0.0005 after 0.0001 s means a rise of 5 per second. A negative
    // opacity, like a negative scale, is not compared.
    const Case cases[] = {{0, 6.9, false, -1, 0},  {0, 6.9001, true, 1.6, 0.0005}, {1, 7.3, true, -1, -1},
                          {2, 7.3, false, -1, 0},   {3, 7.3, false, -1, 0},          {3, 8.22, true, 1, 1},
                          {0, 30, true, 1, 1}};
    for (const auto &c : cases) {
        const auto s = HomeTourPicture::sticker(c.index, c.t);
        EXPECT_EQ(s.shown, c.shown) << c.index << " " << c.t;
        if (c.scale >= 0) {
            EXPECT_NEAR(s.scale, c.scale, 1e-3) << c.index << " " << c.t;
        }
        if (c.opacity >= 0 && c.shown) {
            EXPECT_NEAR(s.opacity, c.opacity, 1e-3) << c.index << " " << c.t;
        }
    }
    // The landing may shrink a sticker below its final size before it settles, but not under 0.94.
    // The search starts from 2, above the opening scale of 1.6.
    double smallest = 2;
    for (double t = 6.9; t < 7.4; t += 0.001)
        if (const auto s = HomeTourPicture::sticker(0, t); s.shown)
            smallest = std::min(smallest, s.scale);
    EXPECT_GE(smallest, 0.94 - 1e-3);
}

TEST(TourPictureTimelines, BookmarksToastCleanAndGrid)
{
    using namespace TourTimelines;
    using TourCurves::halfSecond;
    using TourCurves::popIn;
    // The bookmarks notice rises in over 1.3–1.6 s and sinks out over 3.2–3.6 s.
    const std::pair<double, double> notices[] = {{1.3, 0}, {1.45, 0.5}, {2.0, 1}, {3.4, 0.5}, {3.6, 0}, {9, 0}};
    for (const auto &[t, o] : notices)
        EXPECT_NEAR(notice(t), o, kTolerance) << t;
    EXPECT_NEAR(pasteChip(0.7), 1, kTolerance);
    EXPECT_NEAR(pasteChip(1.4), 0, kTolerance);
    EXPECT_FALSE(pastedHighlighted(1.16));
    EXPECT_TRUE(pastedHighlighted(1.17));
    EXPECT_NEAR(bookmarksCard(6, 1.01), 1, kTolerance);

    EXPECT_DOUBLE_EQ(toastProgress(1.1), 0);
    EXPECT_NEAR(toastProgress(1.35), 0.5, kTolerance);
    EXPECT_DOUBLE_EQ(toastProgress(1.6), 1);

    // Smart Clean: the duplicates card is third in the safe row.
    EXPECT_NEAR(cleanCardStart(true, 2), 0.92, kTolerance);
    EXPECT_NEAR(cleanCardStart(false, 1), 1.24, kTolerance);
    // On an even half-second ramp, 0.5 and 0.1 at the same moment 0.35 place the header's start at
    // 0.1 and the storage card's at 0.3.
    EXPECT_NEAR(halfSecond(0.35, cleanHeaderStart()), 0.5, kTolerance);
    EXPECT_NEAR(halfSecond(0.35, cleanStorageStart()), 0.1, kTolerance);
    EXPECT_NEAR(popIn(0.5).opacity, 0.8, kTolerance);

    EXPECT_DOUBLE_EQ(gridTile(0, 0.1), 0);
    EXPECT_NEAR(gridTile(0, 0.35), 0.5, kTolerance);
    EXPECT_NEAR(popIn(gridTile(0, 0.35)).offset, 1.25, kTolerance);
    // A half-second entry that is complete at 1.26 began by 0.76. With tile 0 starting at 0.1,
    // eleven equal gaps can be at most 0.06 s each; a longer stagger fails here.
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(gridTile(i, 1.26), 1) << i;

    EXPECT_NEAR(workspaceItem(0, 0.55), 0.5, kTolerance);
    // Halfway through, the scale is already above 1, so the pop overshoots.
    EXPECT_NEAR(popIn(workspaceItem(0, 0.55)).scale, 1.005, 1e-3);
    EXPECT_DOUBLE_EQ(workspaceItem(10, 2.0), 1);
}

TEST(TourPictureTimelines, ShelfAndTrayDemos)
{
    using namespace TourTimelines;
    const auto start = shelf(0);
    EXPECT_DOUBLE_EQ(start.drop, -196);
    EXPECT_DOUBLE_EQ(start.fileOpacity, 0);
    EXPECT_FALSE(start.landed);
    // The drop starts 196 above its place, overshoots by a tenth of that, 19.6, and is level again
    // at 0.65.
    EXPECT_NEAR(shelf(0.42).drop, 19.6, 0.1);
    EXPECT_NEAR(shelf(0.65).drop, 0, kTolerance);
    const auto nearly = shelf(1.79);
    EXPECT_FALSE(nearly.landed);
    EXPECT_NEAR(nearly.fileScale, 0.45, 0.01);
    // The file shrinks to about 0.45 on its way and vanishes at the instant it lands. The glow
    // then peaks at 2.15, midway between landing and 2.5.
    const auto landed = shelf(1.8);
    EXPECT_TRUE(landed.landed);
    EXPECT_DOUBLE_EQ(landed.fileOpacity, 0);
    EXPECT_NEAR(shelf(2.15).glow, 1, kTolerance);
    EXPECT_DOUBLE_EQ(shelf(2.5).glow, 0);

    const auto zero = tray(0);
    EXPECT_DOUBLE_EQ(zero.bar.opacity, 0);
    EXPECT_NEAR(zero.bar.scale, 0.94, kTolerance);
    EXPECT_NEAR(zero.bar.offset, 10, kTolerance);
    EXPECT_DOUBLE_EQ(zero.highlight, 0);
    EXPECT_DOUBLE_EQ(zero.panelOpacity, 0);
    const auto dip = tray(0.6);
    EXPECT_NEAR(dip.itemScale, 0.92, kTolerance);
    EXPECT_NEAR(dip.highlight, 10.0 / 12, kTolerance);
    const auto open = tray(1.0);
    EXPECT_DOUBLE_EQ(open.panelOpacity, 1);
    EXPECT_LT(open.panelScale, 1);
    // On a half-second ramp, 0.30 and 0.14 mean the first two tiles started 0.15 and 0.07 s ago.
    // That stagger of 0.08 s puts the third at 1.01, so it is still exactly 0.
    EXPECT_NEAR(open.tile[0], 0.30, kTolerance);
    EXPECT_NEAR(open.tile[1], 0.14, kTolerance);
    EXPECT_DOUBLE_EQ(open.tile[2], 0);
    const auto rest = tray(2.15);
    EXPECT_DOUBLE_EQ(rest.addChip, 1);
    EXPECT_DOUBLE_EQ(rest.panelScale, 1);
}

TEST(TourCanvas, PageAreaDividedByTheScale)
{
    struct Case {
        double scale;
        bool status;
        double width, height;
    };
    // The page area is 1132 wide and 661 high, or 636 with the status bar. Dividing by the scale
    // makes the canvas fill that area once drawn scaled: 636 / 0.86 = 739.53.
    const Case cases[] = {{1, false, 1132, 661}, {0.86, true, 1316.28, 739.53}, {0.82, false, 1380.49, 806.10}};
    for (const auto &c : cases) {
        const QSizeF canvas = TourTimelines::fittedCanvas(c.scale, c.status);
        EXPECT_NEAR(canvas.width(), c.width, 0.01) << c.scale;
        EXPECT_NEAR(canvas.height(), c.height, 0.01) << c.scale;
        EXPECT_NEAR(canvas.height() * c.scale, c.status ? 636 : 661, 1e-9);
    }
}

TEST(TourSampleData, TotalsAgreeWithTheirTables)
{
    // The parts must add up when a table is edited: 3,100,000 + 370,000 here, and 7,213,500,000 +
    // 12,500,000,000 for the clean total.
    EXPECT_EQ(TourSamples::usageTotal(), 3'470'000);
    EXPECT_EQ(TourSamples::usageClaude(), 3'100'000);
    EXPECT_EQ(TourSamples::usageCodex(), 370'000);
    EXPECT_EQ(TourSamples::packageCount(), 61);
    EXPECT_EQ(TourSamples::packageBytes(), 4'220'000'000);
    EXPECT_EQ(TourSamples::cleanCouldFree(), 19'713'500'000);
    EXPECT_EQ(TourSamples::cleanSectionBytes(true), 7'213'500'000);
    EXPECT_EQ(TourSamples::cleanSectionBytes(false), 12'500'000'000);

    const auto &contents = TourSamples::workspaceContents();
    // Contents and examples are separate lists, so adding an example needs contents added too.
    ASSERT_EQ(contents.size(), std::size_t(WorkspacesDemo::examples().size()));
    for (const auto &c : contents) {
        EXPECT_EQ(c.folders.size(), 2);
        EXPECT_EQ(c.pictures.size(), 3);
        EXPECT_EQ(c.documents.size(), 3);
        EXPECT_EQ(c.links.size(), 2);
        for (const auto &d : c.documents)
            EXPECT_EQ(TourSamples::detailParts(d.detail).size(), 2) << d.name.toStdString();
    }
    // An empty detail still yields one empty part, so a caller may read the first part without
    // checking the size.
    EXPECT_EQ(TourSamples::detailParts(QString()), QStringList{QString()});
    EXPECT_EQ(TourSamples::detailParts(QStringLiteral("Desktop")), QStringList{QStringLiteral("Desktop")});
}

TEST(TourSampleData, ReasonChipsNeverIndexAnEmptyList)
{
    // The first name is shown and the rest are counted, so six names read "+5". With no names the
    // text falls back to "others", and the other two reasons need no names.
    const struct {
        PackageWhy why;
        QStringList names;
        const char *text;
    } cases[] = {{PackageWhy::cameWith, {}, "Came with others"},
                 {PackageWhy::cameWith, {QStringLiteral("ffmpeg")}, "Came with ffmpeg"},
                 {PackageWhy::cameWith, TourSamples::packageRows().at(1).reason.names, "Came with ffmpeg +5"},
                 {PackageWhy::askedFor, {}, "You installed it"},
                 {PackageWhy::leftBehind, {}, "Left behind"}};
    for (const auto &c : cases)
        EXPECT_EQ(PackageTexts::reasonText(Package::Reason{c.why, c.names}), QString::fromUtf8(c.text));

    qint64 largest = 0;
    for (const auto &row : TourSamples::packageRows())
        largest = std::max(largest, row.size);
    // Widths scale to 56 for the largest row: 96 / 182 × 56 is about 29.5. 4 / 182 × 56 would be
    // 1.2, so it is raised to the minimum of 2.
    EXPECT_DOUBLE_EQ(TourSamples::sizeBarWidth(182'000'000, largest), 56);
    EXPECT_NEAR(TourSamples::sizeBarWidth(96'000'000, largest), 29.5, 0.05);
    EXPECT_DOUBLE_EQ(TourSamples::sizeBarWidth(4'000'000, largest), 2);
    EXPECT_DOUBLE_EQ(TourSamples::sizeBarWidth(0, 0), 2); // no rows: a scale of 1
}

TEST(TourClockState, GoNextSeekAndStillTimes)
{
    TourClock clock(100);
    EXPECT_EQ(clock.page(), TourPage::home);
    EXPECT_DOUBLE_EQ(clock.time(100, true), 0);
    EXPECT_DOUBLE_EQ(clock.time(101.5, true), 1.5);
    EXPECT_DOUBLE_EQ(clock.time(99, true), 0); // a clock that moved back gives 0
    // Without animation the current time is ignored and the page rests at its still time, 3.2 s
    // in.
    EXPECT_DOUBLE_EQ(clock.time(150, false), 3.2);

    clock.go(TourPage::workspaces, 200);
    // Seeking moves the start back so that time 210 reads 20.8, and it shifts the still time as
    // well: 24.0 is 3.2 s into the picked example. Going to a page resets both.
    clock.seek(WorkspacesDemo::pickTime(1), 210);
    EXPECT_NEAR(clock.time(210, true), 20.8, kTolerance);
    EXPECT_NEAR(clock.time(500, false), 20.8 + 3.2, kTolerance);
    clock.go(TourPage::workspaces, 300); // the page already shown restarts
    EXPECT_DOUBLE_EQ(clock.time(300, true), 0);
    EXPECT_DOUBLE_EQ(clock.still(), 3.2);

    clock.go(TourPage::tray, 400);
    // next returns true only when there is no page left to move to. The second call therefore
    // leaves both the page and its start time, 401, untouched.
    EXPECT_FALSE(clock.next(401));
    EXPECT_EQ(clock.page(), TourPage::more);
    EXPECT_DOUBLE_EQ(clock.time(401, true), 0);
    EXPECT_TRUE(clock.next(402));
    EXPECT_EQ(clock.page(), TourPage::more);
    EXPECT_DOUBLE_EQ(clock.started(), 401);
}

}
