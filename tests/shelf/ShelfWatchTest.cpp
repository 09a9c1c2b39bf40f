#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "shelf/DesktopPointer.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "shelf/ShelfWatch.h"

#include <gtest/gtest.h>

namespace {

using Opening = ShelfModel::Opening;

// A desktop the test scripts: where the pointer is, the left button, and other programs'
// drags (a drag begins when the selection's owner changes).
class ScriptedPointer final : public DesktopPointer {
public:
    std::optional<State> state() override
    {
        ++queries;
        return State{position, leftDown};
    }
    quint64 dragCount() const override { return count; }
    std::optional<bool> dragOffersFiles() const override { return offersFiles; }
    void setDragsWatched(bool on) override { dragsWatched = on; }
    void setMotionWatched(bool on) override { motionWatched = on; }
    void setPointerRead(bool on) override { pointerRead = on; }

    // Another program starts a drag offering files (or not) with the button down.
    void startDrag(bool files)
    {
        leftDown = true;
        ++count;
        offersFiles = files;
        if (dragChanged)
            dragChanged();
    }

    QPointF position{1500, 700};
    bool leftDown = false;
    quint64 count = 0;
    std::optional<bool> offersFiles;
    bool dragsWatched = false, motionWatched = false, pointerRead = false;
    int queries = 0;
};

class ShelfWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        host.hoverZones = [this] {
            QList<ShelfWatch::Zone> zones;
            if (!held.items().isEmpty())
                zones.append({QRectF(916, 0, 88, 34), 0});
            return zones;
        };
        host.keepArea = [this]() -> std::optional<QRectF> {
            if (!model.isShown())
                return std::nullopt;
            return QRectF(519, 0, 882, 224);
        };
        host.catchersTakeDrops = [this](bool take) { catchersTake = take; };
        host.setNextScreen = [this](std::optional<int> screen) { nextScreen = screen; };
        host.appActive = [this] { return appActive; };
        watch = std::make_unique<ShelfWatch>(model, settings, &pointer, host);
    }
    void TearDown() override
    {
        watch.reset();
        Clock::setShared(nullptr);
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.advance(ShelfWatch::kTickSeconds);
    }
    void holdOne() { held.add({home.file(QStringLiteral("a.txt"), "a")}); }

    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    AppSettings settings{defaults};
    HeldFiles held{defaults};
    ShelfModel model{settings, &held};
    ScriptedPointer pointer;
    ShelfWatch::Host host;
    std::unique_ptr<ShelfWatch> watch;
    bool appActive = false;
    bool catchersTake = false;
    std::optional<int> nextScreen = -1;
};

TEST_F(ShelfWatchTest, AFileDragOpensTheShelfWithinATickAndItsEndClosesItAgain)
{
    watch->refresh();
    EXPECT_FALSE(watch->isTicking());
    pointer.startDrag(true);
    // The owner change starts the tick, which runs at once.
    EXPECT_TRUE(watch->isTicking());
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::drag);
    EXPECT_TRUE(model.fileDragUnderway());
    EXPECT_TRUE(catchersTake);
    EXPECT_EQ(nextScreen, std::nullopt);

    pointer.leftDown = false; // released anywhere but on the shelf
    ticks(1);
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.fileDragUnderway());
    EXPECT_FALSE(catchersTake);
    ticks(1);
    EXPECT_FALSE(watch->isTicking());
}

TEST_F(ShelfWatchTest, ADragOfTextOrOfFilesWithTheCatcherOffOpensNothing)
{
    pointer.startDrag(false);
    ticks(2);
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.fileDragUnderway());

    pointer.leftDown = false;
    ticks(1);
    settings.setShelfAtNotch(false);
    settings.setShelfOnHover(false);
    watch->refresh();
    // Nothing watched at all now.
    EXPECT_FALSE(pointer.dragsWatched);
    EXPECT_FALSE(pointer.pointerRead);
    EXPECT_FALSE(pointer.motionWatched);
    pointer.startDrag(true);
    ticks(2);
    EXPECT_FALSE(model.isShown());
}

// A drag from one pane to another stays inside the program's window: the shelf waits until
// the drag is elsewhere on the desktop, and a drag that ends inside brings nothing out.
TEST_F(ShelfWatchTest, AFileDragOverTheProgramsOwnWindowOpensTheShelfOnlyOnceItLeavesIt)
{
    const QRectF window(100, 200, 1000, 600);
    watch.reset();
    host.overOwnWindow = [window](const QPointF &at) { return window.contains(at); };
    watch = std::make_unique<ShelfWatch>(model, settings, &pointer, host);
    pointer.position = QPointF(400, 500);
    watch->refresh();
    pointer.startDrag(true);
    ticks(3);
    EXPECT_FALSE(model.isShown()) << "the shelf slid over the window for a drag inside it";
    EXPECT_TRUE(model.fileDragUnderway());
    EXPECT_TRUE(catchersTake) << "the catchers still take a drag carried to the top";

    pointer.position = QPointF(1400, 500);
    ticks(1);
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::drag);
    pointer.leftDown = false;
    ticks(1);
    EXPECT_FALSE(model.isShown());

    // Released inside: nothing came out, and the next drag starts afresh.
    pointer.position = QPointF(400, 500);
    pointer.startDrag(true);
    ticks(2);
    pointer.leftDown = false;
    ticks(2);
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.fileDragUnderway());
}

TEST_F(ShelfWatchTest, ADropDuringTheDragKeepsTheShelfUntilThePointerHasLeftIt)
{
    pointer.startDrag(true);
    ASSERT_TRUE(model.isShown());
    model.hold({home.file(QStringLiteral("dropped.txt"), "d")});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    pointer.leftDown = false;
    pointer.position = QPointF(900, 100); // over the tray
    ticks(1);
    ASSERT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::hover);
    ticks(4);
    EXPECT_TRUE(model.isShown());

    pointer.position = QPointF(100, 900); // away
    ticks(1); // first tick outside
    ticks(2); // 0.30 s outside
    EXPECT_TRUE(model.isShown());
    ticks(1); // 0.45 s
    EXPECT_FALSE(model.isShown());
}

TEST_F(ShelfWatchTest, RestingAtTheTopCentreOpensTheShelfOnlyWithTheButtonUpAndOnlyOncePerVisit)
{
    // Nothing held and no notch: no zone, so no motion is watched.
    watch->refresh();
    EXPECT_FALSE(pointer.motionWatched);
    holdOne();
    watch->refresh();
    EXPECT_TRUE(pointer.motionWatched);

    // Resting with the button held does not open it.
    pointer.position = QPointF(950, 10);
    pointer.leftDown = true;
    watch->refresh();
    ticks(4);
    EXPECT_FALSE(model.isShown());

    pointer.leftDown = false;
    ticks(1); // resting starts
    EXPECT_FALSE(model.isShown());
    ticks(1); // 0.15 s: not yet
    EXPECT_FALSE(model.isShown());
    ticks(1); // 0.30 s
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::hover);
    EXPECT_EQ(nextScreen, 0);

    // Closed while the pointer is still there: it opens again only after leaving and coming back.
    model.hide();
    watch->dismissed();
    ticks(6);
    EXPECT_FALSE(model.isShown());
    pointer.position = QPointF(950, 300); // near, not in the zone
    ticks(1);
    pointer.position = QPointF(950, 10);
    pointer.moved();
    ticks(2);
    EXPECT_TRUE(model.isShown());
}

TEST_F(ShelfWatchTest, AShortcutOpeningStaysWhenThePointerLeaves)
{
    model.show(Opening::shortcut);
    watch->refresh();
    pointer.position = QPointF(10, 1000);
    ticks(10);
    EXPECT_TRUE(model.isShown());
}

TEST_F(ShelfWatchTest, TheTickRunsOnlyWhileSomethingNeedsWatching)
{
    holdOne();
    // Away from the zone, the program in the background, no button: idle.
    watch->refresh();
    EXPECT_FALSE(watch->isTicking());
    // Near the zone (60 points), hover opening starts it; a move far away stops it.
    pointer.position = QPointF(950, 90);
    pointer.moved();
    EXPECT_TRUE(watch->isTicking());
    pointer.position = QPointF(950, 600);
    ticks(1);
    EXPECT_FALSE(watch->isTicking());
    // The program in front: it ticks while the catcher is on.
    appActive = true;
    watch->refresh();
    EXPECT_TRUE(watch->isTicking());
    settings.setShelfEnabled(false);
    ticks(1);
    EXPECT_FALSE(watch->isTicking());
    EXPECT_FALSE(pointer.pointerRead);
}

TEST_F(ShelfWatchTest, WithoutAViewOfTheDesktopOnlyAShownShelfTicks)
{
    watch.reset();
    ShelfWatch blind(model, settings, nullptr, host);
    holdOne();
    appActive = true;
    blind.refresh();
    EXPECT_FALSE(blind.isTicking()); // the program in front, catcher on: nothing to see
    model.show(Opening::shortcut);
    blind.refresh();
    EXPECT_TRUE(blind.isTicking());
    model.hide();
    ticks(1);
    EXPECT_FALSE(blind.isTicking());
}

TEST_F(ShelfWatchTest, FilesDroppedOnACatcherAreHeldAndEnteringOneOpensTheShelfThere)
{
    watch->catcherEntered(1);
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::drag);
    EXPECT_EQ(nextScreen, 1);
    const QString file = home.file(QStringLiteral("b.txt"), "b");
    watch->catcherDropped({file});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_EQ(held.paths(), QStringList{file});
    EXPECT_EQ(model.holdBounces(), 1);

    settings.setShelfAtNotch(false);
    watch->catcherDropped({home.file(QStringLiteral("c.txt"), "c")});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_EQ(held.paths().size(), 1);
}

}
