/*
 * Pins the start values and curves of the motion tables, then plays the objects that use them. The
 * table tests call the functions of MotionStyles directly, with reduced motion passed as an
 * argument. The MotionTest cases instead set the shared AppSettings and a fixed SystemLook, build
 * an object and read its state right after the trigger, when it stands at its starting look. Where
 * the end matters, they wait for the animation to finish. The setting has to be chosen before the
 * object is triggered, so each of these tests begins with it.
 */
#include "platform/SystemLook.h"
#include "support/Eventually.h"
#include "settings/AppSettings.h"
#include "settings/ArrivalMotion.h"
#include "settings/EaseWhenMoving.h"
#include "settings/MotionStyle.h"
#include "settings/SelectionMotion.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using A = MotionAnimation;
using MotionStyles::contentArrival;
using MotionStyles::folderArrival;
using MotionStyles::sidePaneArrival;

// Gives each test its own home and system look. The settings object is reached through a shared
// accessor, so a test sets the motion it needs instead of counting on a default.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override { SystemLook::setShared(&look); }
    // The shared pointer is cleared here because the fixture's members are destroyed after
    // TearDown; otherwise it would point at a dead look.
    void TearDown() override { SystemLook::setShared(nullptr); }
    AppSettings &settings() { return AppSettings::shared(); }

    TempHome home;
    FixedSystemLook look;
};

// One row of the arrival tables. It holds a call, not a result, so the table function runs inside
// its own test and not while the cases are being registered.
struct ArrivalCase {
    // Becomes the end of the test's name, so it must be unique among the rows and use only
    // letters, digits and underscores.
    const char *name;
    std::function<std::optional<MotionArrival>()> table;
    // Empty means that the table gives no arrival at all, which differs from
    // MotionArrival::atRest(), an arrival with nothing to travel.
    std::optional<MotionArrival> expected;
};

class ArrivalTables : public ::testing::TestWithParam<ArrivalCase> {
};

TEST_P(ArrivalTables, GiveTheirRow)
{
    EXPECT_EQ(GetParam().table(), GetParam().expected);
}

// What both reduced rows expect whatever the style: opacity from 0.4, no offset, full scale, a
// short linear fade.
const MotionArrival kReduced{0.4, 0, 1, A::linear(0.1)};

// For folders the three flags are forward, gentle and reduced motion. Direction flips the sign of
// the glide (18 or -18) and picks the side of full size for the zoom (0.94 or 1.05). Gentle takes
// the glide's offset away and starts at opacity 0.2. Reduced motion wins over the style. Note that
// the style none rests for folders and contents but gives no arrival for the side pane.
INSTANTIATE_TEST_SUITE_P(
    Tables, ArrivalTables,
    ::testing::Values(
        ArrivalCase{"NoStyle", [] { return folderArrival(std::nullopt, true, false, false); }, std::nullopt},
        ArrivalCase{"FolderNone", [] { return folderArrival(MotionStyle::none, true, false, false); },
                    MotionArrival::atRest()},
        ArrivalCase{"FolderQuiet", [] { return folderArrival(MotionStyle::quiet, true, false, false); },
                    MotionArrival{0, 0, 1, A::curveA(0.28)}},
        ArrivalCase{"FolderQuietGentle", [] { return folderArrival(MotionStyle::quiet, false, true, false); },
                    MotionArrival{0, 0, 1, A::curveA(0.26)}},
        ArrivalCase{"FolderGlideForward", [] { return folderArrival(MotionStyle::glide, true, false, false); },
                    MotionArrival{0, 18, 1, A::curveB(0.24)}},
        ArrivalCase{"FolderGlideBack", [] { return folderArrival(MotionStyle::glide, false, false, false); },
                    MotionArrival{0, -18, 1, A::curveB(0.24)}},
        ArrivalCase{"FolderGlideGentle", [] { return folderArrival(MotionStyle::glide, true, true, false); },
                    MotionArrival{0.2, 0, 1, A::easeOut(0.18)}},
        ArrivalCase{"FolderZoomForward", [] { return folderArrival(MotionStyle::zoom, true, false, false); },
                    MotionArrival{0, 0, 0.94, A::spring(0.3, 0.78)}},
        ArrivalCase{"FolderZoomBack", [] { return folderArrival(MotionStyle::zoom, false, false, false); },
                    MotionArrival{0, 0, 1.05, A::spring(0.3, 0.78)}},
        ArrivalCase{"FolderReduced", [] { return folderArrival(MotionStyle::zoom, true, false, true); }, kReduced},
        ArrivalCase{"SidePaneNone", [] { return sidePaneArrival(MotionStyle::none, false); }, std::nullopt},
        ArrivalCase{"SidePaneGlide", [] { return sidePaneArrival(MotionStyle::glide, false); },
                    MotionArrival{0, 28, 1, A::curveB(0.24)}},
        ArrivalCase{"SidePaneZoom", [] { return sidePaneArrival(MotionStyle::zoom, false); },
                    MotionArrival{0, 44, 1, A::spring(0.32, 0.8)}},
        ArrivalCase{"SidePaneReduced", [] { return sidePaneArrival(MotionStyle::glide, true); }, kReduced},
        ArrivalCase{"ContentNone", [] { return contentArrival(MotionStyle::none, false); }, MotionArrival::atRest()},
        ArrivalCase{"ContentQuiet", [] { return contentArrival(MotionStyle::quiet, false); },
                    MotionArrival{0, 0, 1, A::curveA(0.24)}},
        ArrivalCase{"ContentGlide", [] { return contentArrival(MotionStyle::glide, false); },
                    MotionArrival{0, 8, 1, A::curveB(0.22)}},
        ArrivalCase{"ContentZoom", [] { return contentArrival(MotionStyle::zoom, false); },
                    MotionArrival{0, 18, 1, A::spring(0.28, 0.8)}}),
    [](const ::testing::TestParamInfo<ArrivalCase> &info) { return std::string(info.param.name); });

// The arguments are the override, the setting and reduced motion. An override beats the setting,
// none comes out as no style, and reduced motion turns zoom or glide into quiet.
TEST(MotionStyleResolving, OverridesAndReduceMotion)
{
    using MotionStyles::resolved;
    EXPECT_EQ(resolved(std::nullopt, MotionStyle::none, false), std::nullopt);
    EXPECT_EQ(resolved(std::nullopt, MotionStyle::zoom, true), MotionStyle::quiet);
    // An override of none is a choice of its own: it does not fall through to the zoom of the
    // setting.
    EXPECT_EQ(resolved(MotionStyle::none, MotionStyle::zoom, false), std::nullopt);
    EXPECT_EQ(resolved(MotionStyle::glide, MotionStyle::none, false), MotionStyle::glide);
    EXPECT_EQ(resolved(MotionStyle::glide, MotionStyle::quiet, true), MotionStyle::quiet);
}

TEST(MotionStyleTables, SelectionCrossFadeInsertionAndEasing)
{
    using namespace MotionStyles;
    EXPECT_EQ(selectionAnimation(MotionStyle::zoom, false), A::spring(0.26, 0.55));
    EXPECT_EQ(selectionAnimation(MotionStyle::zoom, true), A::linear(0.08));
    // The depth is the scale a selection dips to, so 1.0 means no bounce: quiet has none, and
    // reduced motion takes it from zoom.
    EXPECT_EQ(selectionBounceDepth(MotionStyle::glide, false), 0.97);
    EXPECT_EQ(selectionBounceDepth(MotionStyle::zoom, false), 0.94);
    EXPECT_EQ(selectionBounceDepth(MotionStyle::zoom, true), 1.0);
    EXPECT_EQ(selectionBounceDepth(MotionStyle::quiet, false), 1.0);
    EXPECT_EQ(crossFadeAnimation(MotionStyle::quiet, false), A::curveA(0.26));
    EXPECT_EQ(crossFadeAnimation(MotionStyle::zoom, false), A::easeOut(0.18));
    EXPECT_EQ(crossFadeAnimation(MotionStyle::zoom, true), A::easeOut(0.1));
    EXPECT_EQ(crossFadeAnimation(std::nullopt, false), std::nullopt);
    EXPECT_EQ(arrivalAnimation(MotionStyle::glide, false), A::curveB(0.22));
    EXPECT_EQ(arrivalAnimation(MotionStyle::zoom, false), A::spring(0.28, 0.78));
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(arrivalTransition(MotionStyle::glide, false), (MotionTransition{false, 1, 8}));
    EXPECT_EQ(arrivalTransition(MotionStyle::zoom, false), (MotionTransition{false, 0.95, 0}));
    EXPECT_EQ(arrivalTransition(MotionStyle::zoom, true), (MotionTransition{false, 1, 0}));
    EXPECT_TRUE(arrivalTransition(std::nullopt, false).identity);
    EXPECT_EQ(movingAnimation(0.4, MotionStyle::glide, false), A::easeOut(0.4));
    // Reduced motion cuts the caller's 0.4 seconds to 0.1, while a missing style gives no
    // animation at all.
    EXPECT_EQ(movingAnimation(0.4, MotionStyle::glide, true), A::easeOut(0.1));
    EXPECT_EQ(movingAnimation(0.4, std::nullopt, false), std::nullopt);
    EXPECT_TRUE(paneShowsTable(true, true));
    EXPECT_TRUE(paneShowsTable(false, false));
    EXPECT_FALSE(paneShowsTable(false, true));
}

TEST(MotionAnimationTest, CurvesEndAtRestAndSpringsOvershoot)
{
    EXPECT_NEAR(A::curveA(0.2).valueAt(1), 1.0, 1e-9);
    EXPECT_NEAR(A::curveB(0.2).valueAt(0), 0.0, 1e-9);
    EXPECT_GT(A::curveB(0.2).valueAt(0.3), A::curveA(0.2).valueAt(0.3)); // B starts faster
    const A bouncy = A::spring(0.26, 0.55);
    double highest = 0;
    // An overshoot lies somewhere between the ends, so the curve is sampled at 101 points and its
    // highest value kept.
    for (int i = 0; i <= 100; ++i)
        highest = std::max(highest, bouncy.valueAt(i / 100.0));
    EXPECT_GT(highest, 1.05);
    // However far it swings, the spring must end on its target, or the value would jump when the
    // animation stops.
    EXPECT_NEAR(bouncy.valueAt(1), 1.0, 1e-6);
    // A spring's first argument is not its running time: it needs longer than 0.3 to settle, but
    // must stay under 0.8.
    EXPECT_GT(A::spring(0.3, 0.78).duration, 0.3);
    EXPECT_LT(A::spring(0.3, 0.78).duration, 0.8);
}

// Takes a pointer so that a test can switch between table and icons after the arrival is built.
// The flag must outlive the arrival, as the lambda reads it on each call.
ArrivalMotion::Options folderOptions(bool *table)
{
    ArrivalMotion::Options options;
    options.showsTable = [table] { return *table; };
    options.crossFadesBesideTables = true;
    options.make = [](std::optional<MotionStyle> style) { return folderArrival(style, true, false); };
    return options;
}

TEST_F(MotionTest, AnArrivalStartsAtItsLookAndComesToRest)
{
    settings().setMotion(MotionStyle::glide);
    bool table = false;
    ArrivalMotion arrival(folderOptions(&table));
    arrival.setKey(QStringLiteral("/a")); // the first value does not play
    EXPECT_EQ(arrival.phase(), 1);
    arrival.setKey(QStringLiteral("/b"));
    EXPECT_EQ(arrival.phase(), 0);
    // The 18 is the forward glide row of the folder table. Phase runs from 0 at the starting look
    // to 1 at rest.
    EXPECT_EQ(arrival.offset(), QPointF(18, 0));
    EXPECT_EQ(arrival.opacity(), 0);
    ASSERT_EVENTUALLY_EQ(arrival.phase(), 1.0);
    EXPECT_EQ(arrival.offset(), QPointF(0, 0));
}

// Beside a table the arrival stays at rest and calls the cross-fade instead. Over the three plays
// the count goes 1, 2, 2, and only the last play starts at phase 0.
TEST_F(MotionTest, BesideATableTheWindowCrossFadesOnceMore)
{
    settings().setMotion(MotionStyle::glide);
    bool table = true;
    ArrivalMotion arrival(folderOptions(&table));
    int crossFades = 0;
    arrival.setCrossFade([&] { ++crossFades; });
    arrival.appeared();
    arrival.play();
    EXPECT_EQ(arrival.phase(), 1);
    EXPECT_EQ(crossFades, 1);
    // Back to icons: the first change still counts as beside a table, the next slides.
    table = false;
    arrival.play();
    EXPECT_EQ(crossFades, 2);
    EXPECT_EQ(arrival.phase(), 1);
    arrival.play();
    EXPECT_EQ(crossFades, 2);
    EXPECT_EQ(arrival.phase(), 0);
}

TEST_F(MotionTest, NeverBlankAndOverrides)
{
    settings().setMotion(MotionStyle::zoom);
    bool table = false;
    ArrivalMotion::Options options = folderOptions(&table);
    // The quiet content row starts at opacity 0; with this option the arrival starts at 0.4
    // instead.
    options.neverBlank = true;
    options.make = [](std::optional<MotionStyle> style) { return contentArrival(style); };
    ArrivalMotion arrival(options);
    arrival.setOverride(MotionStyle::quiet);
    arrival.play();
    EXPECT_DOUBLE_EQ(arrival.opacity(), 0.4);

    ArrivalMotion still(options);
    // The setting is still zoom, so resting at phase 1 shows that the override decides.
    still.setOverride(MotionStyle::none);
    still.play();
    EXPECT_EQ(still.phase(), 1);
    EXPECT_DOUBLE_EQ(still.opacity(), 1);
}

TEST_F(MotionTest, ReduceMotionFadesFromPointFour)
{
    settings().setMotion(MotionStyle::zoom);
    look.setReduceMotion(true);
    bool table = false;
    ArrivalMotion arrival(folderOptions(&table));
    arrival.play();
    // Without reduced motion the zoom would start at opacity 0 and scale 0.94.
    EXPECT_DOUBLE_EQ(arrival.opacity(), 0.4);
    EXPECT_DOUBLE_EQ(arrival.scale(), 1);
    SelectionMotion selection;
    selection.setSelected(true);
    // The bounce depth is 1.0 under reduced motion, so selecting leaves the scale alone.
    EXPECT_EQ(selection.scale(), 1);
}

TEST_F(MotionTest, TheSelectionBouncesEachTimeItIsSelected)
{
    settings().setMotion(MotionStyle::zoom);
    SelectionMotion selection;
    selection.setSelected(true);
    // The dip happens within setSelected itself; the spring then brings the scale back to 1.
    EXPECT_DOUBLE_EQ(selection.scale(), 0.94);
    ASSERT_EVENTUALLY_EQ(selection.scale(), 1.0);
    // Deselecting does not bounce, but it readies the next selection to dip again.
    selection.setSelected(false);
    EXPECT_EQ(selection.scale(), 1);
    selection.setSelected(true);
    EXPECT_DOUBLE_EQ(selection.scale(), 0.94);
}

TEST_F(MotionTest, MovingValuesJumpWithoutAStyle)
{
    settings().setMotion(MotionStyle::none);
    // The arguments are the duration in seconds and the starting value. With no style there is
    // nothing to run, so the target is reached within setTarget.
    EaseWhenMoving still(0.3, 10);
    still.setTarget(40);
    EXPECT_EQ(still.value(), 40);

    settings().setMotion(MotionStyle::quiet);
    EaseWhenMoving eased(0.2, 10);
    eased.setTarget(40);
    // With a style the value has not moved yet when setTarget returns; it reaches 40 as the
    // animation runs.
    EXPECT_EQ(eased.value(), 10);
    ASSERT_EVENTUALLY_EQ(eased.value(), 40.0);
}

}
