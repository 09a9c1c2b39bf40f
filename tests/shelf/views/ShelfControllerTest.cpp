/*
 * Drives a ShelfController with a pointer and a clock that the tests move by hand. Each test
 * changes the model, the settings or the pointer's fields, lets queued work run with applied(),
 * and then looks at the panel, the catchers or the browser windows. Delays and the watch's ticks
 * are stepped with clock.advance(), so a test can look just before and just after a moment. The
 * controller owns the pointer, and the tests reach it through a plain pointer that is good only
 * while the controller lives.
 */
#include "ShelfFixture.h"

#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "settings/HotKey.h"
#include "shelf/DesktopPointer.h"
#include "shelf/ShelfHandOffs.h"
#include "shelf/ShelfWatch.h"
#include "shelf/views/NotchCatcher.h"
#include "shelf/views/NotchHint.h"
#include "shelf/views/ShelfController.h"
#include "shelf/views/ShelfPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// Other programs' drags as the test makes them.
class CountingPointer final : public DesktopPointer {
public:
    std::optional<State> state() override { return State{position, leftDown}; }
    quint64 dragCount() const override { return count; }
    // The result always holds a value, so the tests cover a drag known to have files or known to
    // have none, not one that is still unknown.
    std::optional<bool> dragOffersFiles() const override { return files; }
    // The three switches do nothing: the fields are reported whether or not the controller has
    // asked for watching.
    void setDragsWatched(bool) override {}
    void setMotionWatched(bool) override {}
    void setPointerRead(bool) override {}
    QPointF position{10, 500};
    quint64 count = 0;
    bool leftDown = false;
    bool files = false;
};

class ShelfControllerTest : public ShelfFixture {
protected:
    void SetUp() override
    {
        // Comes first because it installs the manual clock and the fixed look, which must be in
        // place before the controller is made.
        ShelfFixture::SetUp();
        auto owned = std::make_unique<CountingPointer>();
        // Taken before the move below, after which `owned` is empty.
        pointer = owned.get();
        controller = std::make_unique<ShelfController>(model, settings, pinned, holding, std::move(owned));
        controller->start();
    }
    void TearDown() override
    {
        // The controller goes before the fixture takes the shared clock and look away. From here
        // on `pointer` dangles.
        controller.reset();
        ShelfFixture::TearDown();
    }
    // settle() runs several rounds of events, so a queued change that queues another is carried
    // through too.
    void applied() { settle(); }

    CountingPointer *pointer = nullptr;
    std::unique_ptr<ShelfController> controller;
};

TEST_F(ShelfControllerTest, ShowingPlacesThePanelAtTheTopCentreAndHidingTakesItAwayAMomentLater)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    model.show(ShelfModel::Opening::shortcut);
    applied();
    ShelfPanel *panel = controller->panel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_TRUE(model.isOpen());
    ASSERT_TRUE(model.spot());
    EXPECT_FALSE(model.spot()->hasNotch);
    EXPECT_TRUE(controller->trayOut());
    // 858 + 60 wide, touching the top edge, centred under the top centre as far as the
    // screen allows.
    const QRect s = screen->geometry();
    EXPECT_EQ(panel->geometry().top(), s.top());
    EXPECT_EQ(panel->width(), 918);
    // QRect's centre rounds down, hence the + 1. On a screen 1280 wide it is 639, so the left edge
    // is 640 - 459 = 181. On one 800 wide the first limit gives 0, but the last gives 800 - 918 =
    // -118 and wins: the panel ends at the right edge and hangs over the left.
    EXPECT_EQ(panel->geometry().left(), std::min(std::max(s.center().x() + 1 - 459, s.left()), s.right() + 1 - 918));

    model.hide();
    applied();
    EXPECT_FALSE(model.isOpen());
    EXPECT_TRUE(panel->isVisible());
    // The model is closed at once but the panel stays for a moment: still there after 0.34
    // seconds, gone after 0.36.
    clock.advance(0.34);
    EXPECT_TRUE(panel->isVisible());
    clock.advance(0.02);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ShelfControllerTest, HidingAndShowingAgainWithinTheMomentKeepsThePanelInPlace)
{
    model.show(ShelfModel::Opening::shortcut);
    applied();
    const QRect before = controller->panel()->geometry();
    model.hide();
    applied();
    clock.advance(0.2);
    model.show(ShelfModel::Opening::shortcut);
    applied();
    // Goes well past the time at which the first hide would have taken the panel away, so a hide
    // left pending would show up here.
    clock.advance(1);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(controller->panel()->geometry(), before);
    EXPECT_TRUE(controller->trayOut());
}

TEST_F(ShelfControllerTest, ThePanelGrowsAtOnceAndShrinksAfterTheTrayHasShrunk)
{
    model.show(ShelfModel::Opening::hover);
    applied();
    const int small = controller->panel()->height();
    // The parts add up to 230; with four files held, 202 takes the place of 136 and the sum below
    // is 296.
    EXPECT_EQ(small, 12 + 136 + 52 + 30);
    hold(4); // four held: Holding is 202 high, taller than the folders
    applied();
    EXPECT_EQ(controller->panel()->height(), 12 + 202 + 52 + 30);
    holding.clear();
    applied();
    // Emptied, the panel keeps its 296 until kShrink has passed; only then does it return to 230.
    EXPECT_EQ(controller->panel()->height(), 12 + 202 + 52 + 30);
    clock.advance(ShelfController::kShrink);
    EXPECT_EQ(controller->panel()->height(), small);
}

TEST_F(ShelfControllerTest, SwitchingTheShelfOffHidesItAndAFolderHandedOverBringsAWindowForward)
{
    model.show(ShelfModel::Opening::shortcut);
    applied();
    settings.setShelfEnabled(false);
    applied();
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.shortcutRefused());
    EXPECT_FALSE(controller->hotKey().isRegistered());
    settings.setShelfEnabled(true);
    applied();

    ShelfHandOffs::install();
    const QString folder = home.folder(QStringLiteral("Wanted"));
    // No window may be open beforehand, or the count of one below would not prove that the folder
    // handed over opened it.
    ASSERT_TRUE(BrowserWindows::all().isEmpty());
    model.setPendingOpen(QUrl::fromLocalFile(folder));
    applied();
    ASSERT_EQ(BrowserWindows::all().size(), 1);
    // The windows belong to the whole program, not to this test, so they are closed here for the
    // tests that count them later.
    BrowserWindows::closeAll();
    settle();
}

TEST_F(ShelfControllerTest, AClickElsewhereInTheProgramClosesTheShelfButADragFromThereDoesNot)
{
    QWidget other;
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    model.show(ShelfModel::Opening::drag);
    applied();
    // Clicks come to the window as the desktop sends them.
    QWindow *window = other.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    // Raising the count between press and release is what marks this as a drag. The mouseClick
    // below leaves the count alone and closes the shelf.
    pointer->count += 1; // the press became a drag
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(90, 90));
    EXPECT_TRUE(model.isShown());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(model.isShown());

    model.show(ShelfModel::Opening::drag);
    applied();
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(model.isShown());
}

// A file dragged between the panes of a browser window leaves the window clear; carried out
// of the window, the drag brings the shelf out.
TEST_F(ShelfControllerTest, AFileDragInsideABrowserWindowKeepsTheShelfAwayUntilItLeaves)
{
    MainWindow *window = BrowserWindows::open(home.folder(QStringLiteral("Work")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect inside = window->geometry();
    pointer->position = QPointF(inside.center());
    pointer->leftDown = true;
    pointer->files = true;
    pointer->count += 1;
    ASSERT_TRUE(pointer->dragChanged);
    pointer->dragChanged(); // the desktop tells of the drag as it begins
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    // Checked first, so that a shelf staying away cannot pass merely because the drag went
    // unnoticed.
    ASSERT_TRUE(model.fileDragUnderway());
    EXPECT_FALSE(model.isShown()) << "the shelf came over the window for a drag inside it";

    const QRect screen = window->screen()->geometry();
    // Steps 40 pixels out to the right if the screen has room, otherwise 40 below. With a window
    // ending at 1000 on a screen ending at 1279 the pointer goes to 1040; with one ending at 1260,
    // 1300 is too far and it goes below.
    pointer->position = inside.right() + 40 < screen.right() ? QPointF(inside.right() + 40, inside.center().y())
                                                              : QPointF(inside.center().x(), inside.bottom() + 40);
    ASSERT_FALSE(inside.contains(pointer->position.toPoint()));
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), ShelfModel::Opening::drag);

    // The button is let go and the watch given its ticks, so the drag is over before the windows
    // close.
    pointer->leftDown = false;
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    BrowserWindows::closeAll();
    settle();
}

TEST_F(ShelfControllerTest, CatchersShowOnlyDuringAFileDragAndHoldWhatIsDroppedOnThem)
{
    const QList<NotchCatcher *> catchers = controller->catchers();
    ASSERT_EQ(catchers.size(), QGuiApplication::screens().size());
    for (NotchCatcher *catcher : catchers)
        EXPECT_FALSE(catcher->isVisible());
    NotchCatcher *catcher = catchers.first();
    EXPECT_EQ(catcher->width(), 120 + 148);
    EXPECT_EQ(catcher->geometry().top(), QGuiApplication::primaryScreen()->geometry().top());
    const QString file = home.file(QStringLiteral("dropped.txt"), "d");
    // The events are sent straight to the widget, so the catcher takes the drop although it is not
    // visible.
    EXPECT_TRUE(dropOn(catcher, filesMime({file}), QPoint(20, 10)));
    // Holding a dropped file may end after the drop has returned, so wait until none is underway
    // before reading the paths.
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), ShelfModel::Opening::drag);
    EXPECT_EQ(holding.paths(), QStringList{file});
}

// Another program's file drag, as the desktop reports it: the shelf comes out, and its
// catchers never stand over it; put away during the drag, the catchers show their lip. A
// catcher without a compositor keeps only the lip of its window, never a clear black box.
TEST_F(ShelfControllerTest, CatchersStandAsideWhileTheShelfIsOutAndKeepOnlyTheirLipWhenCut)
{
    const QList<NotchCatcher *> catchers = controller->catchers();
    ASSERT_FALSE(catchers.isEmpty());
    NotchCatcher *catcher = catchers.first();
    const auto anyShown = [&] {
        return std::any_of(catchers.cbegin(), catchers.cend(), [](NotchCatcher *each) { return each->isVisible(); });
    };
    pointer->leftDown = true;
    pointer->files = true;
    pointer->count = 1;
    model.show(ShelfModel::Opening::shortcut);
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    ASSERT_TRUE(model.fileDragUnderway());
    ASSERT_TRUE(model.isShown());
    EXPECT_FALSE(anyShown()) << "a catcher over the shelf that is out";
    EXPECT_TRUE(catcher->hint()->shape().isEmpty());

    // The button stays down, so the drag outlasts the shelf and the catchers have a reason to
    // show.
    model.hide();
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    ASSERT_TRUE(model.fileDragUnderway());
    EXPECT_TRUE(catcher->isVisible()) << "the drag goes on with the shelf put away";
    const QRectF lip = catcher->hint()->shape().boundingRect();
    ASSERT_FALSE(lip.isEmpty());
    EXPECT_NEAR(lip.top(), 0, 0.01);
    // The catcher is 268 wide, so the lip's middle lies within a pixel of 134.
    EXPECT_NEAR(lip.center().x(), catcher->width() / 2.0, 1);
    EXPECT_LT(lip.height(), catcher->height());

    // Cut: the window is the lip alone; uncut: the whole catcher, clear.
    catcher->setCutsWindow(true);
    EXPECT_FALSE(catcher->mask().isEmpty());
    // The lip has fractional edges and a mask has whole pixels: toAlignedRect() rounds outward,
    // and one more pixel on each side allows for the mask's own rounding.
    EXPECT_TRUE(lip.toAlignedRect().adjusted(-1, -1, 1, 1).contains(catcher->mask().boundingRect()));
    catcher->setCutsWindow(false);
    EXPECT_TRUE(catcher->mask().isEmpty());

    pointer->leftDown = false;
    clock.advance(ShelfWatch::kTickSeconds * 2);
    applied();
    EXPECT_FALSE(anyShown()) << "the drag is over";
}

}
