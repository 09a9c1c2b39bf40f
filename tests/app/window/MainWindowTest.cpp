/*
 * Drives the browser's main window from outside and checks its size and place, menus, toolbar,
 * pages, transfers, keyboard focus and retro look. Most tests build a window on a folder in a
 * temporary home, trigger actions by name or send keys, and then read the pane models behind
 * window->state() or the widgets on screen. Listing, copying and searching finish on later turns
 * of the event loop, so many checks wait for a result or deliver posted events by hand before they
 * look. Settings, clipboard, clock, page registry and shortcut provider are reached through shared
 * or static access, so a test that changes one can affect the tests after it.
 */
#include "support/ArchiveFixture.h"
#include "support/OnMainThread.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "settings/ShortcutAction.h"
#include "app/ToolbarButtons.h"
#include "app/ToolbarKeeper.h"
#include "app/settings/views/WindowSettingsPage.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/Volumes.h"
#include "app/window/BrowserWindows.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/EmptyPage.h"
#include "browser/views/RetroButton.h"
#include "app/window/RetroTop.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/views/PathBar.h"
#include "app/window/FolderColumn.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowFit.h"
#include "app/FileCommands.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/views/ClashSheet.h"
#include "browser/fileops/views/TransferBar.h"
#include "browser/menus/views/SymbolPickerSheet.h"
#include "browser/panes/Panes.h"
#include "browser/views/StatusControls.h"
#include "app/window/MenuBar.h"
#include "app/window/MenuRow.h"
#include "browser/openin/views/OpenInToolbarMenu.h"
#include "app/window/ToolbarSearchItem.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/search/views/QuickSwitcherView.h"
#include "support/Eventually.h"
#include "platform/WorkerPools.h"
#include "support/TestScreens.h"
#include "support/UnnamedParts.h"
#include "app/window/ToolbarCustomizeDialog.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FirstFrame.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QActionGroup>

#include <functional>
#include <memory>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QThread>
#include <QTest>
#include <QTimer>

namespace {

// The temporary home belongs to the fixture while the windows are locals of the test bodies, so a
// window is destroyed before the folder it shows.
class MainWindowTest : public ::testing::Test {
protected:
    // Parts are registered before a test can build a window. The one file gives the listing an
    // item, and the transfer tests copy another a.txt onto it to provoke a name clash.
    void SetUp() override
    {
        registerBrowserParts();
        folder = home.folder(QStringLiteral("Downloads"));
        home.file(QStringLiteral("Downloads/a.txt"), "a");
    }
    // Reads the folder member at the time of the call, so a test can point it elsewhere first, as
    // the empty folder test does. The window is returned already shown.
    std::unique_ptr<MainWindow> open()
    {
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        // The unique_ptr owns the window. If closing it also deleted it, the pointer would be left
        // dangling and the window deleted a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }
    // The names of a menu's entries as it shows now: actions by name, "-" for dividers,
    // submenus by their title.
    static QStringList entries(MenuBar &menus, const QString &name)
    {
        // Stays null when no menu has the name and is then handed on and dereferenced, so callers
        // have to pass the object name of a menu in the bar.
        QMenu *menu = nullptr;
        for (QMenu *m : menus.menus())
            if (m->objectName() == name)
                menu = m;
        // Menus are filled when they are about to show; without this the list would reflect an
        // earlier filling, or none.
        menus.refresh(menu);
        QStringList list;
        for (QAction *action : menu->actions()) {
            // Hidden actions are dropped before dividers are looked at, so a group whose items are
            // all hidden leaves two dividers in a row, which the step below joins into one.
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                list << QStringLiteral("-");
            else if (action->menu())
                list << QStringLiteral("[") + action->text() + QStringLiteral("]");
            else
                list << action->objectName();
        }
        // Dividers at the ends or next to each other do not show.
        while (!list.isEmpty() && list.last() == QLatin1String("-"))
            list.removeLast();
        // The lambda carries the previous entry from call to call, which is why it is mutable and
        // relies on a walk from front to back. The entries a, -, -, b become a, -, b, and a longer
        // run of dividers also shrinks to one because a removed divider still counts as the
        // previous entry.
        list.removeIf([&, previous = QString()](const QString &entry) mutable {
            const bool repeat = entry == QLatin1String("-") && previous == QLatin1String("-");
            previous = entry;
            return repeat;
        });
        return list;
    }

    TempHome home;
    // The path new windows open on; SetUp points it at Downloads.
    QString folder;
};

TEST_F(MainWindowTest, OpensAt1200By760WithAMinimumAndItsOwnToolbarIdentity)
{
    // Both windows are alive together, since the toolbar identifiers have to differ between
    // windows that exist at the same time.
    auto first = open();
    auto second = open();
    EXPECT_EQ(first->size(), QSize(1200, 760));
    EXPECT_EQ(first->minimumSize(), QSize(900, 560));
    const QString a = first->toolbar()->identifier(), b = second->toolbar()->identifier();
    EXPECT_TRUE(a.startsWith(QStringLiteral("main-")));
    EXPECT_TRUE(b.startsWith(QStringLiteral("main-")));
    EXPECT_NE(a, b);
    // The title is the folder's own name, not its path.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Downloads"));
}

// The window keeps 1200 × 760 on a screen with room for it and its frame; on a shorter
// screen it opens as tall as the screen's free area leaves, frame included, all of it on the
// screen.
TEST_F(MainWindowTest, OpensWithinTheScreenItOpensOn)
{
    // The shrinks flag says whether the usual 760 in height has to give way; the width has room on
    // both screens.
    struct Case {
        const char *name;
        QScreen *screen;
        QSize screenSize;
        bool shrinks;
    };
    const Case cases[] = {
        {"a 1920 × 1080 screen", TestScreens::wide(), QSize(1920, 1080), false},
        {"a 1280 × 720 screen", TestScreens::shortScreen(), QSize(1280, 720), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.screen->size(), c.screenSize) << "the test platform has its screens";
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The screen is chosen before show(), because the opening size is expected to come from
        // the screen the window appears on.
        TestScreens::placeOn(*window, c.screen);
        window->show();
        ASSERT_EQ(window->screen(), c.screen);
        const QRect available = c.screen->availableGeometry();
        // Read after show(), when the native window exists; before that windowHandle() may be
        // null.
        const QMargins frame = window->windowHandle()->frameMargins();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "the frame lies at " << window->frameGeometry().top() << "–" << window->frameGeometry().bottom();
        // The widget's size leaves the frame out, so the frame is taken off the free height. With
        // 22 above and 5 below, a free height of 720 leaves 693 for the window itself.
        const QSize expected = c.shrinks ? QSize(1200, available.height() - frame.top() - frame.bottom()) : QSize(1200, 760);
        EXPECT_EQ(window->size(), expected);
        // Shrinking to the screen must not touch the least size while the screen is still larger
        // than it.
        EXPECT_EQ(window->minimumSize(), QSize(900, 560));
    }
}

// What a screen leaves: the size asked for where it fits, inside the free area less the
// frame where it does not; the least size gives way only on a screen smaller than it.
TEST(MainWindowOpening, TheSizeAndTheLeastSizeGiveWayToASmallScreen)
{
    // Left 1, top 22, right 1 and bottom 5: the frame takes 2 from the width and 27 from the
    // height of the free area in the cases below.
    const QMargins framed(1, 22, 1, 5);
    struct Case {
        const char *name;
        QSize wanted;
        QRect available;
        QMargins frame;
        QSize size;
        QSize minimum;
    };
    // "Just room" is the exact boundary, 1200 + 2 by 760 + 27. A panel above leaves 688 - 27 =
    // 661, and where the area starts has no influence on the size. Width and height are limited
    // separately: 1024 × 768 gives 1022 × 741. On 800 × 480 the least size comes down to 798 × 453
    // too, as it could not be met otherwise.
    const Case cases[] = {
        {"room to spare", QSize(1200, 760), QRect(0, 0, 1920, 1080), framed, QSize(1200, 760), QSize(900, 560)},
        {"just room", QSize(1200, 760), QRect(0, 0, 1202, 787), framed, QSize(1200, 760), QSize(900, 560)},
        {"a short screen", QSize(1200, 760), QRect(0, 0, 1280, 720), framed, QSize(1200, 693), QSize(900, 560)},
        {"a panel above", QSize(1200, 760), QRect(0, 32, 1280, 688), framed, QSize(1200, 661), QSize(900, 560)},
        {"no frame yet", QSize(1200, 760), QRect(0, 0, 1280, 720), QMargins(), QSize(1200, 720), QSize(900, 560)},
        {"narrow", QSize(1200, 760), QRect(0, 0, 1024, 768), framed, QSize(1022, 741), QSize(900, 560)},
        {"smaller than the least size", QSize(1200, 760), QRect(0, 0, 800, 480), framed, QSize(798, 453), QSize(798, 453)},
        {"larger asked for", QSize(1600, 1000), QRect(0, 0, 1920, 1080), framed, QSize(1600, 1000), QSize(900, 560)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rule takes plain sizes and margins, so these cases need neither a window nor a real
        // screen.
        const MainWindow::Opening opening = MainWindow::openingSize(c.wanted, c.available, c.frame);
        EXPECT_EQ(opening.size, c.size);
        EXPECT_EQ(opening.minimum, c.minimum);
    }
}

// Where a window goes on a screen's free area: moved in where its frame would stick out,
// smaller where the area is (a resizable window's least size gives way), a fixed size kept
// with its top left showing.
TEST(WindowFitRule, AWindowIsMovedAndSizedIntoTheFreeArea)
{
    // The same margins as in the opening sizes: 2 more in width and 27 more in height once the
    // frame is counted.
    const QMargins framed(1, 22, 1, 5);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so these windows count as resizable. A
    // fixed window has its minimum equal to its maximum.
    const QSize any(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window rectangle is given without its frame and the expected one with it: a window at
    // (101, 122) of 800 × 600 has its frame at (100, 100) and measures 802 × 627.
    struct Case {
        const char *name;
        QRect window;
        QSize minimum;
        QSize maximum;
        QRect available;
        QRect frame;
        QSize minimumAfter;
    };
    // Past the bottom: the frame starts at 257 - 22 = 235 and would end at 235 + 787 = 1022, so it
    // moves up to 1000 - 787 = 213. Above a panel: the frame would start at 2 - 22 = -20 and comes
    // down to 32. The fixed window keeps 962 × 727 on the 800 × 480 area and goes to its top left
    // corner. On the second screen the left edge stays at 2560, as positions count across all
    // screens.
    const Case cases[] = {
        {"inside already", QRect(101, 122, 800, 600), QSize(), any, QRect(0, 0, 1600, 1000), QRect(100, 100, 802, 627), QSize()},
        {"past the bottom", QRect(1, 257, 1200, 760), QSize(900, 560), any, QRect(0, 0, 1600, 1000),
         QRect(0, 1000 - 787, 1202, 787), QSize(900, 560)},
        {"past the right and the bottom", QRect(1001, 522, 960, 700), QSize(960, 700), QSize(960, 700),
         QRect(0, 0, 1600, 1000), QRect(1600 - 962, 1000 - 727, 962, 727), QSize(960, 700)},
        {"above a panel at the top", QRect(11, 2, 600, 400), QSize(), any, QRect(0, 32, 1280, 768), QRect(10, 32, 602, 427), QSize()},
        {"taller than the area", QRect(1, 22, 1200, 900), QSize(900, 560), any, QRect(0, 0, 1280, 720),
         QRect(0, 0, 1202, 720), QSize(900, 560)},
        {"least size larger than the area", QRect(1, 22, 1200, 760), QSize(900, 560), any, QRect(0, 0, 800, 480),
         QRect(0, 0, 800, 480), QSize(798, 453)},
        {"fixed and larger than the area", QRect(201, 322, 960, 700), QSize(960, 700), QSize(960, 700),
         QRect(0, 0, 800, 480), QRect(0, 0, 962, 727), QSize(960, 700)},
        {"on a second screen", QRect(2561, 600, 1000, 600), QSize(), any, QRect(2560, 0, 1280, 720),
         QRect(2560, 720 - 627, 1002, 627), QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit::Fit fit = WindowFit::fitted(c.window, framed, c.minimum, c.maximum, c.available);
        EXPECT_EQ(fit.frame, c.frame);
        // The inner size has to agree with the frame: a frame of 1202 × 720 means a window of 1200
        // × 693.
        EXPECT_EQ(fit.size, c.frame.size().shrunkBy(framed));
        EXPECT_EQ(fit.minimum, c.minimumAfter);
    }
}

// Real windows shown where a window manager might put them, low on a 1280 × 720 screen: the
// browser window, a resizable window taller than the screen and a fixed-size dialog all come
// whole inside the free area; a frameless panel that places itself is left where it was put.
TEST_F(MainWindowTest, EveryWindowOpensWholeInsideItsScreen)
{
    QScreen *screen = TestScreens::shortScreen();
    ASSERT_EQ(screen->size(), QSize(1280, 720)) << "the test platform has its screens";
    const QRect available = screen->availableGeometry();
    // Windows come from a factory function so that one is built, shown and destroyed within its
    // own round, and none is on the screen while another is checked.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        bool placesItself;
    };
    const Case cases[] = {
        {"the browser window", [this] { return std::unique_ptr<QWidget>(new MainWindow(AppSettings::shared(), folder)); }, false},
        {"a tall window", [] {
             auto window = std::make_unique<QWidget>();
             window->resize(900, 1000);
             return window;
         }, false},
        {"a fixed dialog", [] {
             auto dialog = std::make_unique<QDialog>();
             dialog->setFixedSize(960, 700);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }, false},
        {"a frameless panel", [] {
             // Without the window system's frame, the panel takes the branch below that expects
             // its position untouched.
             auto panel = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
             panel->resize(400, 300);
             return panel;
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Following has to start before show(), so that the window's first placement is already
        // covered.
        WindowFit::follow(*window);
        // Low enough for the large windows to stick out: a dialog 700 high placed 200 down would
        // end at 900 on a screen of 720.
        const QPoint low = available.topLeft() + QPoint(300, 200);
        window->move(low);
        window->show();
        ASSERT_EQ(window->screen(), screen);
        // Compared by exact position, because this window must not be moved at all, not even to
        // another place inside the screen.
        if (c.placesItself) {
            EXPECT_EQ(window->pos(), low);
            continue;
        }
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "the frame lies at " << window->frameGeometry().left() << "," << window->frameGeometry().top() << " "
            << window->frameGeometry().width() << "×" << window->frameGeometry().height();
    }
}

// A window manager places a window once it is mapped, often with its frame already known (so
// nothing waits for the frame): a placement that leaves the window sticking out past the
// screen's bottom is fitted again.
TEST_F(MainWindowTest, AWindowTheWindowManagerPlacesLowIsFittedAgain)
{
    QScreen *screen = TestScreens::shortScreen();
    const QRect available = screen->availableGeometry();
    // Counts the moves the window system reports.
    struct Moves : QObject {
        // A plain counter that the rounds below compare with its earlier value, so it need not be
        // reset between windows.
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // spontaneous() is true for events that come from the window system. Moves made by the
            // program's own move() calls are therefore not counted as a placement.
            if (event->type() == QEvent::Move && event->spontaneous())
                ++count;
            // Returning false passes the event on; the window has to see the move for the fit to
            // happen.
            return false;
        }
    } moves;
    // The dialog goes first, then the browser window: one of fixed size that can just be moved,
    // one that can also be resized.
    for (const bool main : {false, true}) {
        SCOPED_TRACE(main ? "the browser window" : "a fixed dialog");
        std::unique_ptr<QWidget> window;
        if (main) {
            window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        } else {
            auto dialog = std::make_unique<QDialog>();
            dialog->setFixedSize(600, 500);
            window = std::move(dialog);
        }
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        WindowFit::follow(*window);
        TestScreens::placeOn(*window, screen);
        window->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->windowHandle()->frameMargins().isNull()) << "the frame is known from the first show";
        // Installed after the opening has been processed, so the moves of the first show stay out
        // of the count.
        window->installEventFilter(&moves);
        const int before = moves.count;
        // Places the frame, not the inside of the window, as a window manager does. The dialog is
        // 500 high, and 300 + 500 already passes the screen's 720 before its frame is added.
        window->windowHandle()->setFramePosition(available.topLeft() + QPoint(200, 300));
        // An event filter runs before the window handles the event, so at this point the move has
        // arrived but may not have been answered. The round of events that follows gives the fit
        // time to run.
        ASSERT_EVENTUALLY(moves.count > before);
        QCoreApplication::processEvents();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "the frame lies at " << window->frameGeometry().left() << "," << window->frameGeometry().top();
        window->removeEventFilter(&moves);
    }
}

// The window manager's placement is fitted whenever it comes, however long after the first
// show; once the window lies placed and whole, a later move (the user's) is left where it
// was put, past the screen's edge or not.
TEST_F(MainWindowTest, ThePlacementIsFittedWhenItComesAndALaterMoveStays)
{
    QScreen *screen = TestScreens::shortScreen();
    const QRect available = screen->availableGeometry();
    // With this clock, time stands still unless the test moves it, so the long wait below costs
    // nothing.
    ManualClock clock;
    Clock::setShared(&clock);
    // Runs on an early return too. It is declared after the clock and therefore runs before the
    // clock is destroyed, so the shared pointer never refers to a dead object.
    const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
    struct Moves : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Counts the window system's moves alone, as the filter in the test before does.
            if (event->type() == QEvent::Move && event->spontaneous())
                ++count;
            return false;
        }
    } moves;
    const QPoint low = available.topLeft() + QPoint(200, 300);
    // The time is in seconds on the manual clock. The flag adds a first placement inside the
    // screen, which turns the low move after it into a later one.
    struct Case {
        const char *name;
        double secondsBeforePlacing;
        bool placedInsideFirst; // the window manager put it whole on the screen, then it moved low
    };
    const Case cases[] = {
        {"placed low at once", 0, false},
        {"placed low after a long wait", 30, false},
        {"moved low after it was placed", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing here calls WindowFit::follow(), unlike in the two tests before: the browser
        // window has to arrange for its own fitting.
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        TestScreens::placeOn(*window, screen);
        window->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->windowHandle()->frameMargins().isNull());
        window->installEventFilter(&moves);
        // Returns once the window system has reported the move and the window has had a round of
        // events to answer it, so the geometry read afterwards is the settled one.
        const auto moveFrame = [&](const QPoint &to) {
            const int before = moves.count;
            window->windowHandle()->setFramePosition(to);
            ASSERT_EVENTUALLY(moves.count > before);
            QCoreApplication::processEvents();
        };
        // Thirty seconds pass at once. A fit that stopped listening after some time would miss the
        // placement that follows.
        clock.advance(c.secondsBeforePlacing);
        if (c.placedInsideFirst) {
            // This is the window manager's placement; once it has been settled inside the screen,
            // the window should leave its position alone.
            moveFrame(available.topLeft() + QPoint(20, 10));
            ASSERT_TRUE(available.contains(window->frameGeometry()));
        }
        // The same move in every case. In the first two it is the placement and is brought inside;
        // in the last it is a later move, and the frame must stay exactly there.
        moveFrame(low);
        if (c.placedInsideFirst)
            EXPECT_TRUE(window->frameGeometry().topLeft() == low)
                << "a move after the placement is put back to " << window->frameGeometry().left() << ","
                << window->frameGeometry().top();
        else
            EXPECT_TRUE(available.contains(window->frameGeometry()))
                << "the frame lies at " << window->frameGeometry().left() << "," << window->frameGeometry().top();
        window->removeEventFilter(&moves);
    }
}

// A pane sends many signals for one change (a listing's patches while folder sizes are
// measured, a selection moving over the rows): the window reads its title, route and toolbar
// once for all those of one turn of the event loop, when the turn ends.
TEST_F(MainWindowTest, ManyPaneSignalsInOneTurnRefreshTheWindowOnce)
{
    // A second file gives the selection something to alternate with.
    home.file(QStringLiteral("Downloads/b.txt"), "b");
    auto window = open();
    ContentState &state = window->state();
    DirectoryModel *pane = state.active();
    // The first listing has to be complete, or its own change signals would mix with the ones
    // counted below.
    ASSERT_EVENTUALLY(pane->items().size() == 2);
    const QString a = folder + QStringLiteral("/a.txt"), b = folder + QStringLiteral("/b.txt");
    // A first pick may bring the side panel out: a change of its own, read at once.
    pane->selection().set({b});
    // Delivers the calls queued for the state object and nothing else, which ends the turn for it
    // without running a whole event loop that could bring in other changes.
    QCoreApplication::sendPostedEvents(&state, QEvent::MetaCall);
    // Created after the first pick has been read, so that refresh is not part of the count.
    QSignalSpy refreshes(&state, &ContentState::stateChanged);
    constexpr int kSignals = 10;
    for (int i = 0; i < kSignals; ++i) {
        // Even rounds pick a, odd rounds b. The selection starts on b, so even the first round is
        // a real change and not a repeat that might send nothing.
        pane->selection().set({i % 2 ? b : a});
        Q_EMIT pane->itemsChanged();
        Q_EMIT pane->history().backStackChanged();
    }
    // Thirty signals have gone out by now, three in each of ten rounds, and the refresh must still
    // be waiting.
    EXPECT_EQ(refreshes.count(), 0) << "read while the turn goes on";
    QCoreApplication::sendPostedEvents(&state, QEvent::MetaCall);
    EXPECT_EQ(refreshes.count(), 1) << "one read for " << 3 * kSignals << " signals";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Downloads"));
    // The next turn's signal is read in its own turn.
    Q_EMIT pane->itemsChanged();
    QCoreApplication::sendPostedEvents(&state, QEvent::MetaCall);
    // The spy was not cleared, so one more refresh brings the total to 2. A pending mark left set
    // after the first refresh would keep it at 1.
    EXPECT_EQ(refreshes.count(), 2);
}

TEST_F(MainWindowTest, TheFileMenuHasItsGroupsInOrderAndHiddenItemsLeaveNoGap)
{
    // The expected list is that of a window without the shelf. The setting is changed before the
    // window is built.
    AppSettings::shared().setShelfEnabled(false);
    auto window = open();
    const QStringList file = entries(*window->menus(), QStringLiteral("fileMenu"));
    // The order of the entries is part of the check. Single dividers separate the groups, and the
    // name in brackets is a submenu, listed by its title because entries() treats submenus that
    // way.
    const QStringList expected = {
        QStringLiteral("newWindow"), QStringLiteral("-"),
        QStringLiteral("newFolder"), QStringLiteral("newFolderWithSelection"), QStringLiteral("newWorkspace"),
        QStringLiteral("newCollection"), QStringLiteral("addLink"), QStringLiteral("-"),
        QStringLiteral("open"), QStringLiteral("quickLook"), QStringLiteral("quickActions"),
        QStringLiteral("openInTerminal"), QStringLiteral("-"),
        QStringLiteral("rename"), QStringLiteral("duplicate"), QStringLiteral("makeAlias"), QStringLiteral("-"),
        QStringLiteral("copyToOtherPane"), QStringLiteral("moveToOtherPane"), QStringLiteral("-"),
        QStringLiteral("showInFinder"), QStringLiteral("copyPath"), QStringLiteral("-"),
        QStringLiteral("addToSidebar"), QStringLiteral("addToQuickAccess"), QStringLiteral("[Add to Workspace]"),
        QStringLiteral("-"), QStringLiteral("tidy"), QStringLiteral("-"), QStringLiteral("eject"), QStringLiteral("-"),
        QStringLiteral("moveToTrash"), QStringLiteral("-"), QStringLiteral("closeWindow"), QStringLiteral("quit")};
    EXPECT_EQ(file, expected);
}

TEST_F(MainWindowTest, MenusFilledOnEachShowingLeaveNothingBehind)
{
    auto window = open();
    QMenu *view = nullptr;
    for (QMenu *m : window->menus()->menus())
        if (m->objectName() == QLatin1String("viewMenu"))
            view = m;
    ASSERT_NE(view, nullptr);
    // The first filling sets the baseline; counting before it would compare an empty menu with a
    // full one.
    window->menus()->refresh(view);
    // findChildren() searches through all levels, so actions and submenus inside submenus count as
    // well. One object left behind per filling would raise the total by five after the loop.
    const qsizetype children = view->findChildren<QObject *>().size();
    // Makes sure the menu really has submenus, as it is their repeated creation that could pile up
    // objects.
    ASSERT_GT(view->findChildren<QMenu *>().size(), 0); // Icon Size, Group By, Sort By, Layout
    for (int i = 0; i < 5; ++i)
        window->menus()->refresh(view);
    EXPECT_EQ(view->findChildren<QObject *>().size(), children);
}

TEST_F(MainWindowTest, TheViewAndGoMenusFollowTheirLayouts)
{
    auto window = open();
    EXPECT_EQ(entries(*window->menus(), QStringLiteral("viewMenu")),
              (QStringList{QStringLiteral("asList"), QStringLiteral("asIcons"), QStringLiteral("asColumns"),
                           QStringLiteral("-"), QStringLiteral("[Icon Size]"), QStringLiteral("iconsBigger"),
                           QStringLiteral("iconsSmaller"), QStringLiteral("-"), QStringLiteral("[Group By]"),
                           QStringLiteral("[Sort By]"), QStringLiteral("-"), QStringLiteral("sidebar"),
                           QStringLiteral("preview"), QStringLiteral("insights"), QStringLiteral("hiddenFiles"),
                           QStringLiteral("-"), QStringLiteral("reload"), QStringLiteral("-"), QStringLiteral("dualPane"), QStringLiteral("[Layout]"),
                           QStringLiteral("swapPanes"), QStringLiteral("openInOtherPane"), QStringLiteral("-"),
                           QStringLiteral("customizeToolbar"), QStringLiteral("fullScreen")}));
    // The list comes from entries(), so its last name is a real entry; dividers at the end have
    // been cut off.
    const QStringList go = entries(*window->menus(), QStringLiteral("goMenu"));
    EXPECT_EQ(go.last(), QStringLiteral("typePath")) << "no workspaces: the menu ends after Type a Path";
    EXPECT_FALSE(go.contains(QStringLiteral("iCloudDrive")));
}

TEST_F(MainWindowTest, OneOfSeveralChoicesShareAGroupWithOneMarkAndSwitchesStandAlone)
{
    auto window = open();
    // All menus are filled first, so that the marks read below reflect the window's present state.
    for (QMenu *m : window->menus()->menus())
        window->menus()->refresh(m);
    // Names that exclude one another. The first two lists hold three names and are expected to
    // have a mark; the sort list is a part of the possible columns and may have none.
    const QList<QStringList> choices = {
        {QStringLiteral("asList"), QStringLiteral("asIcons"), QStringLiteral("asColumns")},
        {QStringLiteral("groupByKind"), QStringLiteral("groupByDateAdded"), QStringLiteral("noGrouping")},
        {QStringLiteral("sortByName"), QStringLiteral("sortByDateModified")},
    };
    // Remembers the groups already met. Two choices sharing one exclusive group would clear each
    // other's mark.
    QSet<QActionGroup *> seen;
    for (const QStringList &names : choices) {
        QActionGroup *group = nullptr;
        int marked = 0;
        for (const QString &name : names) {
            QAction *action = window->menus()->action(name);
            ASSERT_NE(action, nullptr) << qPrintable(name);
            ASSERT_NE(action->actionGroup(), nullptr) << qPrintable(name) << " is drawn as a tick box";
            if (!group)
                group = action->actionGroup();
            EXPECT_EQ(action->actionGroup(), group) << qPrintable(name);
            // Adds 1 for a checked action and 0 otherwise.
            marked += action->isChecked();
        }
        EXPECT_TRUE(group->isExclusive());
        // Sorting by a column the menu does not list marks none of its two.
        EXPECT_LE(marked, 1) << qPrintable(names.join(u','));
        // The length stands for a complete choice, which must have exactly one mark. A third name
        // added to the sort list would therefore bring this stricter check with it.
        if (names.size() == 3) {
            EXPECT_EQ(marked, 1) << qPrintable(names.join(u','));
        }
        EXPECT_FALSE(seen.contains(group)) << "each choice has its own group";
        seen.insert(group);
    }
    // The view's mode moves its mark.
    window->menus()->action(QStringLiteral("asColumns"))->trigger();
    for (QMenu *m : window->menus()->menus())
        window->menus()->refresh(m);
    // Asked of each of the three, since a mark that was added without the old one being cleared
    // would pass a check of the new mark alone.
    EXPECT_TRUE(window->menus()->action(QStringLiteral("asColumns"))->isChecked());
    EXPECT_FALSE(window->menus()->action(QStringLiteral("asIcons"))->isChecked());
    EXPECT_FALSE(window->menus()->action(QStringLiteral("asList"))->isChecked());
    // Switches stay tick boxes.
    for (const char *name : {"hiddenFiles", "sidebar"})
        if (QAction *action = window->menus()->action(QString::fromLatin1(name))) {
            // An action in an exclusive group could not be switched off by itself, so a switch
            // must belong to none.
            EXPECT_EQ(action->actionGroup(), nullptr) << name;
        }
}

TEST_F(MainWindowTest, CommandsRunByNameOnTheActivePane)
{
    auto window = open();
    // The pane is taken once and used as the one the commands act on.
    DirectoryModel *pane = window->state().active();
    window->menus()->action(QStringLiteral("asList"))->trigger();
    EXPECT_EQ(pane->viewMode(), ViewMode::list);
    window->menus()->action(QStringLiteral("dualPane"))->trigger();
    // Counts the pane models and not the widgets, so the check does not depend on the layout
    // having run.
    EXPECT_EQ(window->state().panes().models().size(), 2) << "the window shows its panes in a grid";
    window->menus()->action(QStringLiteral("bookmarks"))->trigger();
    // The content shows one detail at a time, and its type tells a page from the folder view.
    auto *page = qobject_cast<EmptyPage *>(window->content()->detail());
    ASSERT_TRUE(page) << "the Bookmarks page is not part of the program yet";
    EXPECT_EQ(page->title(), QStringLiteral("Bookmarks"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bookmarks"));
    // A greyed-out command does nothing, also through its key: a page covers the panes, so
    // their arrangement stays as it is until the folder view is back.
    window->menus()->action(QStringLiteral("swapPanes"))->trigger();
    window->menus()->action(QStringLiteral("dualPane"))->trigger();
    // Still 2: had the greyed-out command run, the grid would have gone back to one pane.
    EXPECT_EQ(window->state().panes().models().size(), 2);
    // Back leaves the page, after which the same command works again and takes the window from two
    // panes to one. Swapping with one pane left changes nothing in the count.
    window->menus()->action(QStringLiteral("back"))->trigger();
    window->menus()->action(QStringLiteral("dualPane"))->trigger();
    window->menus()->action(QStringLiteral("swapPanes"))->trigger();
    EXPECT_EQ(window->state().panes().models().size(), 1);
    InstalledFeatures::remove(InstalledFeatures::Feature::paneGrid);
}

// A double-clicked archive that the window refuses (an entry would land outside its folder)
// shows the refusal in the window's alert, and only its button hands the archive to the
// desktop's application.
TEST_F(MainWindowTest, ARefusedArchiveIsHandedOverFromItsAlertOnly)
{
    // One entry is harmless, the other climbs two levels. From an unpack folder inside Downloads,
    // two steps up is the home folder, which is where the last check looks for it. The harmless
    // entry shows that one bad entry refuses the archive as a whole.
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/slip.zip"), ArchiveFixture::Format::zip,
                                      {ArchiveFixture::Entry::file("ok.txt", "ok"),
                                       ArchiveFixture::Entry::file("../../slipped.txt", "x")}));
    auto window = open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(std::any_of(pane->items().begin(), pane->items().end(),
                                  [](const FileItem &item) { return item.name == QLatin1String("slip.zip"); }));
    QStringList handedOver;
    // A copy of the pane's services with one function exchanged is put back as a set, so the
    // others keep working as before and no real application is started.
    PaneServices services = pane->services();
    services.openWithSystem = [&handedOver](const QString &path, OpenWay) {
        // The opening runs on a worker while the test reads the list on the main thread; adding to
        // it there as well spares a lock.
        onMainThread([&handedOver, path] { handedOver << path; }); // on the pane's opening worker
        return QString();
    };
    pane->setServices(services);
    // OK comes first on purpose: both rounds expect an empty list before their button is pressed,
    // which would no longer hold after a handing over.
    for (const bool handOver : {false, true}) {
        for (const FileItem &item : pane->items())
            if (item.name == QLatin1String("slip.zip"))
                pane->opening().open(item);
        QMessageBox *alert = nullptr;
        // The alert arrives later, so the search is repeated inside the wait and the pointer is
        // set by the try that succeeds. The last part keeps an alert that exists but is hidden
        // from passing.
        ASSERT_EVENTUALLY((alert = window->findChild<QMessageBox *>(QStringLiteral("paneAlert"))) && alert->isVisible());
        EXPECT_EQ(alert->text(), QStringLiteral("Quendo didn't unpack “slip.zip”"));
        EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("outside"))) << alert->informativeText().toStdString();
        EXPECT_TRUE(handedOver.isEmpty());
        QAbstractButton *choice = nullptr;
        // The button is picked by the text the user reads. If no button carries it, the pointer
        // stays null and the check below stops the test.
        for (QAbstractButton *button : alert->buttons())
            if (button->text() == (handOver ? QStringLiteral("Open in Another Application") : QStringLiteral("OK")))
                choice = button;
        ASSERT_TRUE(choice);
        choice->click();
        // The old alert must be gone before the next round, or the search by name could find it
        // again.
        ASSERT_EVENTUALLY(!window->findChild<QMessageBox *>(QStringLiteral("paneAlert")));
        // Waiting for the opening to end makes the list final, so an empty one after OK means that
        // nothing was handed over.
        ASSERT_EVENTUALLY(!pane->isOpening());
        EXPECT_EQ(handedOver, handOver ? QStringList{folder + QStringLiteral("/slip.zip")} : QStringList());
    }
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("slipped.txt"))));
}

TEST_F(MainWindowTest, MoveItemHereMovesWhatWasCopied)
{
    // The file starts outside the window's folder, so its arrival there proves that something was
    // transferred.
    const QString elsewhere = home.file(QStringLiteral("Elsewhere/b.txt"), "b");
    auto window = open();
    DirectoryModel *pane = window->state().active();
    // The file is copied, not cut. The command decides that it becomes a move, which the missing
    // source shows at the end.
    FileClipboard::shared().copy({elsewhere});
    // The handler is looked up by name and run on the pane directly, without a menu or a key in
    // between.
    const CommandHandlers::Handler *handler = CommandHandlers::find(QStringLiteral("moveItemHere"));
    ASSERT_TRUE(handler);
    // The enabled test is an optional function, so its presence is checked before it is called.
    ASSERT_TRUE(handler->isEnabled && handler->isEnabled(*pane));
    handler->perform(*pane);
    // The transfer finishes after perform() has returned; the wait gives it up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/b.txt")); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

// A window of several panes asks a name clash in its transfer strip and shows a pane's work
// there once; a window of one pane asks in a sheet and shows the work in the status bar.
TEST_F(MainWindowTest, AClashIsAskedInTheStripOfSeveralPanesAndInASheetOfOne)
{
    // It has the same name as the file SetUp made and different contents, so copying it into
    // Downloads raises the question.
    const QString incoming = home.file(QStringLiteral("Elsewhere/a.txt"), "new");
    auto window = open();
    ContentState &state = window->state();
    // The arrangement decides where the question is asked, so it has to be set before the transfer
    // starts.
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::sideBySide));
    DirectoryModel *pane = state.panes().models().first();
    // Searches anew on each call, because the card comes and goes with the question. A card that
    // is hidden inside the window counts as absent.
    const auto clashCard = [&]() -> QWidget * {
        QWidget *card = window->findChild<QWidget *>(QStringLiteral("clashCard"));
        return card && card->isVisibleTo(window.get()) ? card : nullptr;
    };
    // Looks for a visible sheet, as a sheet object may still exist after it was closed.
    const auto sheet = [&] {
        for (ClashSheet *open : window->findChildren<ClashSheet *>())
            if (open->isVisible())
                return true;
        return false;
    };

    PaneTransfers::of(pane)->transfer({incoming}, folder, TransferKind::copy);
    ASSERT_EVENTUALLY(clashCard());
    QTest::qWait(50); // a sheet would open on a queued turn
    EXPECT_FALSE(sheet());
    QPushButton *keepBoth = nullptr;
    for (QPushButton *button : clashCard()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Keep Both"))
            keepBoth = button;
    ASSERT_TRUE(keepBoth);
    keepBoth->click();
    // The item already there keeps its name, and the newcomer gets the number: a.txt stays and a
    // 2.txt appears.
    ASSERT_EVENTUALLY(QFileInfo::exists(folder + QStringLiteral("/a 2.txt")));
    ASSERT_EVENTUALLY(!clashCard());
    // The copy has ended: the strip's card would show it before the work below.
    ASSERT_EVENTUALLY(PaneTransfers::of(pane)->status() == std::nullopt);

    // Work in progress shows in the strip, not a second time in the pane's status bar; the
    // strip's Cancel stops it. A failed check still ends the work, so the program can end.
    const auto ended = std::make_shared<std::atomic_bool>(false);
    const auto endWork = qScopeGuard([ended] { *ended = true; });
    TransferStatus start;
    start.kind = TransferKind::copy;
    start.folderName = QStringLiteral("Downloads");
    // Stands for a copy that never finishes by itself: it looks at both flags every 5 ms and
    // returns once either is set.
    PaneTransfers::of(pane)->runFileWork(start, [ended](const PaneTransfers::WorkProgress &, const std::atomic_bool &cancelled) {
        while (!cancelled.load() && !ended->load())
            QThread::msleep(5);
        return PaneTransfers::WorkDone();
    });
    ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("transferCard")));
    // The absence of something proves little right away; the short wait gives a status bar opened
    // on a queued turn the chance to appear.
    QTest::qWait(50);
    EXPECT_TRUE(window->findChildren<TransferBar *>().isEmpty());
    QPushButton *cancel = nullptr;
    for (QPushButton *button : window->findChild<QWidget *>(QStringLiteral("transferCard"))->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_TRUE(cancel);
    // Pressing Cancel has to reach the flag the work watches. The other flag is still false here,
    // so the status can end in no other way.
    cancel->click();
    ASSERT_EVENTUALLY(PaneTransfers::of(pane)->status() == std::nullopt);

    // One pane: the sheet asks, and the strip stays away.
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::one));
    // The pane is read again after the arrangement changed, so that the transfer runs on the one
    // that is left and active.
    pane = state.active();
    PaneTransfers::of(pane)->transfer({incoming}, folder, TransferKind::copy);
    ASSERT_EVENTUALLY(sheet());
    EXPECT_FALSE(clashCard());
    // Answers the question from the model's side, and the sheet has to follow by closing.
    PaneTransfers::of(pane)->stopClash();
    ASSERT_EVENTUALLY(!sheet());
}

// The strip's questions and work answer to the keyboard: a clash takes it on Keep Both,
// Tab walks the card's answers, Return answers and the keyboard goes back to the pane;
// Escape stops a clash and, when nothing else takes it, cancels the running copy.
TEST_F(MainWindowTest, TheStripsClashAndCopyAnswerToKeys)
{
    const QString incoming = home.file(QStringLiteral("Elsewhere/a.txt"), "new");
    auto window = open();
    // QApplication::focusWidget() gives the focus of the active window, so without an active
    // window the focus checks below would see nothing.
    QApplication::setActiveWindow(window.get());
    ContentState &state = window->state();
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::sideBySide));
    DirectoryModel *pane = state.panes().models().first();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    state.panes().activate(pane);
    // Asks for the keyboard through the model, as the rest of the program does; the view answers
    // later, hence the wait.
    pane->wantKeys();
    ASSERT_EVENTUALLY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));
    // Remembered so that later checks can demand this very widget back, not just any widget of the
    // window.
    QWidget *view = QApplication::focusWidget();
    const auto clashCard = [&]() -> QWidget * {
        QWidget *card = window->findChild<QWidget *>(QStringLiteral("clashCard"));
        return card && card->isVisibleTo(window.get()) ? card : nullptr;
    };
    // Gives an empty text when the focus is on something other than a button, so a comparison
    // fails cleanly instead of reading a null pointer.
    const auto focusText = [] {
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        return button ? button->text() : QString();
    };

    PaneTransfers::of(pane)->transfer({incoming}, folder, TransferKind::copy);
    ASSERT_EVENTUALLY(clashCard());
    ASSERT_EVENTUALLY_EQ(focusText(), QStringLiteral("Keep Both"));
    // Keys go to the widget that has the focus at that moment, so the walk follows the focus as a
    // user's typing would. Tab leads to Stop, and Backtab returns to Keep Both so that Return
    // answers with it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusText(), QStringLiteral("Stop")) << "Tab stays among the card's answers";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusText(), QStringLiteral("Keep Both"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EVENTUALLY(QFileInfo::exists(folder + QStringLiteral("/a 2.txt")));
    ASSERT_EVENTUALLY(!clashCard());
    ASSERT_EVENTUALLY(QApplication::focusWidget() == view); // the keyboard goes back to the pane
    ASSERT_EVENTUALLY(PaneTransfers::of(pane)->status() == std::nullopt);

    // Escape on the question stops: nothing more is copied.
    PaneTransfers::of(pane)->transfer({incoming}, folder, TransferKind::copy);
    ASSERT_EVENTUALLY(clashCard());
    ASSERT_EVENTUALLY_EQ(focusText(), QStringLiteral("Keep Both"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!clashCard());
    // The missing card shows that the question is over; idle shows that no copying goes on behind
    // it.
    ASSERT_EVENTUALLY(PaneTransfers::of(pane)->isIdle());
    // a.txt and a 2.txt exist from the steps above, so a third copy would have been called a
    // 3.txt.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a 3.txt")));

    // Escape in the pane, which nothing else takes there, cancels the running copy.
    const auto ended = std::make_shared<std::atomic_bool>(false);
    const auto endWork = qScopeGuard([ended] { *ended = true; });
    TransferStatus start;
    start.kind = TransferKind::copy;
    start.folderName = QStringLiteral("Downloads");
    PaneTransfers::of(pane)->runFileWork(start, [ended](const PaneTransfers::WorkProgress &, const std::atomic_bool &cancelled) {
        while (!cancelled.load() && !ended->load())
            QThread::msleep(5);
        return PaneTransfers::WorkDone();
    });
    ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("transferCard")));
    // The card of a running copy must not take the focus, unlike the question's card; the key
    // below is meant for the folder view.
    ASSERT_EVENTUALLY(QApplication::focusWidget() == view);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EVENTUALLY(PaneTransfers::of(pane)->status() == std::nullopt);
    EXPECT_FALSE(ended->load()) << "cancelled by the key, not by the test's end";
}

// A copy whose plan is being made shows in the strip at once ("Getting ready…"), and its
// Cancel drops it: nothing is asked or copied afterwards.
TEST_F(MainWindowTest, TheStripShowsACopyBeingPlannedAndItsCancelDropsIt)
{
    const QString incoming = home.file(QStringLiteral("Elsewhere/a.txt"), "new");
    auto window = open();
    ContentState &state = window->state();
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::sideBySide));
    DirectoryModel *pane = state.panes().models().first();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    PaneTransfers::of(pane)->transfer({incoming}, folder, TransferKind::copy);
    // Looked up right after transfer() with no wait in between: the card has to be made within
    // that call, before any event is handled.
    QWidget *card = window->findChild<QWidget *>(QStringLiteral("transferCard"));
    ASSERT_TRUE(card) << "the strip shows nothing while the plan is made";
    // All texts are gathered so that a failed check can print what the card said. With the folder
    // Downloads the expected line names that folder between the quotation marks.
    QStringList texts;
    for (QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Getting ready to copy to “%1”…").arg(QFileInfo(folder).fileName())))
        << texts.join(u" | ").toStdString();
    auto *cancel = card->findChild<QPushButton *>(QStringLiteral("transferCancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    // Checked at once, with no events handled: cancelling clears the status within the click
    // itself.
    EXPECT_FALSE(PaneTransfers::of(pane)->status().has_value());
    EXPECT_TRUE(PaneTransfers::of(pane)->isIdle());
    // The cancelled plan may still be running on a worker. Once the workers are drained, the next
    // two lines deliver what they posted and carry out deferred deletions, which processEvents()
    // alone may leave waiting. A result that wrongly survived the cancel would show up by then.
    EXPECT_TRUE(WorkerPools::drainAll(20000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(PaneTransfers::of(pane)->clashPrompt().has_value());
    EXPECT_FALSE(PaneTransfers::of(pane)->status().has_value());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a 2.txt"))) << "nothing of the cancelled copy is made";
    // The contents tell the files apart: "a" is the item that was there, "new" would be the copied
    // one.
    QFile kept(folder + QStringLiteral("/a.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("a")) << "the item there is left alone";
}

// A window of several panes has one icon size slider, in its action bar, and no side panel
// squeezes a pane.
TEST_F(MainWindowTest, AWindowOfSeveralPanesHasOneIconSizeSliderAndNoSidePanel)
{
    auto window = open();
    ContentState &state = window->state();
    // One, two and three panes in turn, in the same window, so leftovers of the arrangement before
    // would be noticed too.
    for (const auto arrangement : {PaneArrangement::one, PaneArrangement::sideBySide, PaneArrangement::three}) {
        ASSERT_TRUE(state.panes().setArrangement(arrangement));
        // With all panes in the icon view, a slider per pane would show as two or three visible
        // ones.
        for (DirectoryModel *pane : state.panes().models())
            pane->setViewMode(ViewMode::icons);
        QApplication::processEvents();
        // Widgets of the earlier arrangement that were given to deleteLater() are removed here;
        // otherwise findChildren() would still return them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int sliders = 0;
        // Hidden sliders are allowed to exist. What counts is how many the user could see.
        for (auto *picker : window->findChildren<StatusControls::IconSizePicker *>())
            sliders += picker->isVisibleTo(window.get()) ? 1 : 0;
        EXPECT_EQ(sliders, 1) << int(arrangement);
        // With one pane a side panel may be open, so nothing is demanded of it there.
        if (arrangement != PaneArrangement::one) {
            EXPECT_EQ(state.sidePanel(), ContentState::SidePanel::none) << int(arrangement);
        }
    }
}

// Every pane answers Choose Symbol with its sheet from the start, before any menu was shown.
TEST_F(MainWindowTest, EveryPaneShowsItsSymbolSheetWithoutAMenuFirst)
{
    // Made before the window opens, so that the first listing already contains it.
    const QString sub = home.folder(QStringLiteral("Downloads/Sub"));
    auto window = open();
    ASSERT_TRUE(window->state().panes().setArrangement(PaneArrangement::sideBySide));
    QApplication::processEvents();
    for (DirectoryModel *pane : window->state().panes().models()) {
        // Sends each pane to the folder that holds Sub, whatever it showed before.
        pane->navigate(folder);
        // The pane accepts a path as a folder once its listing knows it, so asking for the sheet
        // any earlier could come to nothing.
        ASSERT_EVENTUALLY(!pane->actions().folderPaths({sub}).isEmpty());
        pane->actions().pickSymbol({sub});
        // A QPointer turns null by itself if the sheet is deleted on closing; a plain pointer
        // would dangle in the last check of the round.
        QPointer<SymbolPickerSheet> shown;
        // The lambda is called on the spot and so forms a single expression that the wait can
        // evaluate again and again until a visible sheet is found.
        ASSERT_EVENTUALLY([&] {
            for (SymbolPickerSheet *sheet : window->findChildren<SymbolPickerSheet *>())
                if (sheet->isVisible())
                    shown = sheet;
            return shown != nullptr;
        }());
        QTest::keyClick(shown, Qt::Key_Escape);
        // The request is cleared by the key press itself, without waiting; the sheet may take
        // longer to go.
        EXPECT_FALSE(pane->actions().symbolPickerRequest());
        // Hidden or already deleted, both count as closed. It has to be gone before the next
        // pane's turn, or that pane could be credited with this sheet.
        ASSERT_EVENTUALLY(!shown || !shown->isVisible());
    }
}

TEST_F(MainWindowTest, PagesNotYetInTheProgramShowAnEmptyPageWithTheirTitle)
{
    using K = PanesPage::Kind;
    // A page another test of this process registered (About This Computer) is set aside while
    // this one looks, and comes back after it.
    struct SetAside {
        // Member initialisers run before the constructor's body, so the present factory is saved
        // here before the empty one replaces it. The object is declared before the window and
        // therefore puts the factory back after the window is gone, also when a check fails.
        WindowParts::PageFactory about = WindowParts::page(DetailRouting::View::aboutComputer);
        SetAside() { WindowParts::registerPage(DetailRouting::View::aboutComputer, {}); }
        ~SetAside() { WindowParts::registerPage(DetailRouting::View::aboutComputer, about); }
    } setAside;
    auto window = open();
    // Pairs of a page and the title expected for it. Unsorted shows that a bookmark page takes the
    // title of its scope.
    const QList<std::pair<PanesPage, QString>> pages = {
        {PanesPage::bookmarks(BookmarkScope::unsorted()), QStringLiteral("Unsorted")},
        {PanesPage::of(K::packages), QStringLiteral("Installed Packages")},
        {PanesPage::of(K::apps), QStringLiteral("Applications")},
        {PanesPage::of(K::agents), QStringLiteral("AI Agents")},
        {PanesPage::of(K::aboutComputer), QStringLiteral("About This Computer")},
        {PanesPage::of(K::home), QStringLiteral("Home")},
        {PanesPage::iPhone(QStringLiteral("x")), QStringLiteral("iPhone")},
    };
    for (const auto &[page, title] : pages) {
        window->state().panes().setPage(page);
        // Read again in each round, because changing the page may replace the detail widget.
        auto *empty = qobject_cast<EmptyPage *>(window->content()->detail());
        ASSERT_TRUE(empty) << title.toStdString();
        EXPECT_EQ(empty->title(), title);
    }
    // The page is cleared first, so that the title below can come from Smart Clean alone.
    window->state().panes().setPage(std::nullopt);
    window->state().setSmartClean(true);
    EXPECT_EQ(qobject_cast<EmptyPage *>(window->content()->detail())->title(), QStringLiteral("Smart Clean"));
    window->state().setSmartClean(false);
    // With neither a page nor Smart Clean left, the folder view has to be back.
    EXPECT_TRUE(qobject_cast<FolderColumn *>(window->content()->detail()));
}

// Before the program's first window is drawn its menus are titles only and it has no icon of
// its own (both are made just after, off the first frame's path), while every command's
// action and keys are in place from the start.
TEST_F(MainWindowTest, TheFirstWindowsMenusAndIconComeAfterItsFirstFrameAndItsKeysBefore)
{
    // Puts the process back into the state before its first frame, whatever earlier tests have
    // shown. It must come before the window is built.
    FirstFrame::expect();
    // Ends that state even when a check returns early, so that later tests do not open windows
    // with empty menus. In a passing run drawn() is thus called twice.
    auto finish = qScopeGuard([] { FirstFrame::drawn(); });
    auto window = open();
    const auto fileMenu = [&] {
        for (QMenu *m : window->menus()->menus())
            if (m->objectName() == QLatin1String("fileMenu"))
                return m;
        // The cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        return static_cast<QMenu *>(nullptr);
    };
    ASSERT_TRUE(fileMenu());
    // windowIcon() of a window without an icon of its own returns the application's, so equal
    // cache keys mean that none has been set yet.
    const qint64 programIcon = QApplication::windowIcon().cacheKey();
    EXPECT_TRUE(fileMenu()->actions().isEmpty());
    EXPECT_EQ(window->windowIcon().cacheKey(), programIcon) << "its own icon was drawn before the first frame";
    QAction *trash = window->menus()->action(QStringLiteral("moveToTrash"));
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(trash->isEnabled() && trash->isVisible());
    // Shortcuts work through actions attached to the window itself, and so do not depend on the
    // menus having been filled.
    EXPECT_TRUE(window->actions().contains(trash)) << "the key works with no menu shown";

    FirstFrame::drawn();
    // No wait here: the menus are filled inside the call to drawn(), with the same action object
    // that was found before and not with a new one.
    EXPECT_TRUE(fileMenu()->actions().contains(trash));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_NE(window->windowIcon().cacheKey(), programIcon);
    EXPECT_EQ(trash->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(trash->isEnabled());
}

TEST_F(MainWindowTest, MenuItemsCarryTheShortcutsInForce)
{
    auto window = open();
    EXPECT_EQ(window->menus()->action(QStringLiteral("moveToTrash"))->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(window->menus()->action(QStringLiteral("back"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(window->menus()->action(QStringLiteral("rename"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(window->menus()->action(QStringLiteral("hiddenFiles"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    // The two optionals mean different things. An empty outer one has no opinion and leaves the
    // default keys; a filled outer one holding an empty inner one says that the command has no
    // key, which is the answer for Back.
    ShortcutActions::setProvider([](ShortcutAction action) -> std::optional<std::optional<KeyCombo>> {
        if (action == ShortcutAction::back)
            return std::optional<KeyCombo>();
        return std::nullopt;
    });
    // Back keeps Backspace, its fixed second key.
    EXPECT_EQ(window->menus()->action(QStringLiteral("back"))->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_Backspace)});
    // The provider is set for the whole process and would otherwise change the keys in later
    // tests.
    ShortcutActions::setProvider({});
}

TEST_F(MainWindowTest, TheToolbarShowsTheFolderItemsAndHidesSearchOnHome)
{
    auto window = open();
    MainToolbar *toolbar = window->toolbar();
    // In the order shown, so the first and last names are the ends of the toolbar.
    const QStringList shown = toolbar->identifiers();
    EXPECT_EQ(shown.first(), QStringLiteral("back"));
    EXPECT_TRUE(shown.contains(QStringLiteral("view")));
    EXPECT_FALSE(shown.contains(QStringLiteral("newFolder"))) << "hidden by default";
    EXPECT_FALSE(shown.contains(QStringLiteral("trash"))) << "hidden by default";
    EXPECT_EQ(shown.last(), QStringLiteral("search"));
    // Greyed because a newly opened folder has nothing to go back to.
    EXPECT_FALSE(toolbar->item(QStringLiteral("back"))->isEnabled());

    window->state().panes().setPage(PanesPage::of(PanesPage::Kind::home));
    // The item keeps existing and is hidden, so it can be asked for while the page is open.
    EXPECT_FALSE(toolbar->item(QStringLiteral("search"))->isVisible());
    EXPECT_TRUE(toolbar->item(QStringLiteral("back"))->isEnabled()) << "Back leaves the page";
    EXPECT_FALSE(toolbar->identifiers().contains(QStringLiteral("view")));
    // With a page open, Back closes the page and does not step through the folder's history.
    toolbar->item(QStringLiteral("back"))->trigger();
    EXPECT_FALSE(window->state().panes().page());
    EXPECT_TRUE(toolbar->identifiers().contains(QStringLiteral("view"))) << "the stored arrangement comes back";
}

TEST_F(MainWindowTest, TheSearchFieldOpensOnRequestAndFiltersTheFolder)
{
    auto window = open();
    ToolbarSearchItem *search = window->toolbar()->searchItem();
    // The field starts closed, so the check after the command shows that the command opened it.
    EXPECT_FALSE(search->showsField());
    window->menus()->action(QStringLiteral("search"))->trigger();
    EXPECT_TRUE(search->showsField());
    // Sent key by key, so the filter has to follow the typing without Return being pressed.
    QTest::keyClicks(search->field(), QStringLiteral("a."));
    EXPECT_EQ(window->state().active()->searchText(), QStringLiteral("a."));
    EXPECT_EQ(search->field()->placeholderText(), QStringLiteral("Filter this folder"));
}

TEST_F(MainWindowTest, EscapeClearsTheSearchFieldThenGivesTheKeysBackToTheFolder)
{
    auto window = open();
    // The focus is part of this test, and a window has to be active to hold the application's
    // focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ToolbarSearchItem *search = window->toolbar()->searchItem();
    window->menus()->action(QStringLiteral("search"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == search->field(); }));
    QTest::keyClicks(search->field(), QStringLiteral("doc"));
    ASSERT_EQ(window->state().active()->searchText(), QStringLiteral("doc"));
    // A running count of requests for the keyboard. The test looks at its growth, since opening
    // the window may have raised it already.
    const int keysBefore = window->state().active()->keysWanted();

    // One key with two steps: with text in the field it clears the text and keeps the field open;
    // with an empty field it closes the field and passes the keyboard on.
    QTest::keyClick(search->field(), Qt::Key_Escape);
    EXPECT_EQ(window->state().active()->searchText(), QString()) << "the first Escape clears the filter";
    EXPECT_TRUE(search->showsField());

    QTest::keyClick(search->field(), Qt::Key_Escape);
    EXPECT_FALSE(search->showsField()) << "the second Escape closes the field";
    EXPECT_NE(QApplication::focusWidget(), search->field());
    EXPECT_GT(window->state().active()->keysWanted(), keysBefore) << "the folder takes the keys";
}

TEST_F(MainWindowTest, TheBookmarksPageKeepsItsToolbarAndBackReturnsToTheFolderBefore)
{
    const QString documents = home.folder(QStringLiteral("Documents"));
    auto window = open();
    DirectoryModel *pane = window->state().active();
    // Moves away from the starting folder, so that a Back going one step too far would end in
    // Downloads and be noticed.
    pane->navigate(documents);
    // The second visit shows that the first left nothing behind, in the history or the toolbar,
    // that would send Back elsewhere.
    for (int visit = 0; visit < 2; ++visit) {
        window->menus()->action(QStringLiteral("bookmarks"))->trigger();
        ASSERT_TRUE(window->state().panes().page());
        EXPECT_FALSE(window->toolbar()->identifiers().contains(QStringLiteral("view"))) << "visit " << visit;
        // The folder's own commands do not reach the hidden folder.
        QAction *asList = window->menus()->action(QStringLiteral("asList"));
        asList->trigger();
        // The pane does not start in the list view, so finding it there would mean that the
        // command had reached it behind the page.
        EXPECT_NE(pane->viewMode(), ViewMode::list) << "visit " << visit;
        window->menus()->action(QStringLiteral("back"))->trigger();
        EXPECT_FALSE(window->state().panes().page());
        EXPECT_EQ(pane->currentFolder(), documents) << "visit " << visit;
    }
}

TEST_F(MainWindowTest, AGreyedHomeButtonAdvertisesNoPage)
{
    auto window = open();
    QAbstractButton *homeButton = nullptr;
    // Other buttons could be called Home too, so the parent's class decides. Asking by class name
    // works without the header's declaration.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QLatin1String("Home") && button->parentWidget()->inherits("SidebarHeader"))
            homeButton = button;
    ASSERT_TRUE(homeButton);
    // Both sides have to agree: an enabled button with a tooltip passes and so does a greyed one
    // without, which covers a program with and without a Home page.
    EXPECT_EQ(homeButton->isEnabled(), !homeButton->toolTip().isEmpty()) << homeButton->toolTip().toStdString();
}

TEST_F(MainWindowTest, TheQuickSwitcherFindsAFileByAWordInsideIt)
{
    // The word stands in the contents and not in the file's name, so a match can come from nothing
    // but the text.
    home.file(QStringLiteral("Documents/notes.txt"), "a quokka lives here");
    auto window = open();
    window->menus()->action(QStringLiteral("quickSwitch"))->trigger();
    auto *switcher = window->findChild<QuickSwitcherView *>();
    ASSERT_TRUE(switcher && switcher->isShown());
    QTest::keyClicks(switcher->field(), QStringLiteral("quokka"));
    // Keeps the text files of all sections and skips the other results, so entries such as folders
    // do not disturb the comparison.
    const auto shownFiles = [&] {
        QStringList titles;
        for (const QuickSwitchSection &section : switcher->model()->sections())
            for (const QuickSwitchItem &item : section.items)
                if (item.path.endsWith(QLatin1String(".txt")))
                    titles.append(item.title);
        return titles;
    };
    // Results arrive while the search runs, so the list is read again until it matches. The
    // fixture's a.txt must not be in it.
    ASSERT_EVENTUALLY_EQ(shownFiles(), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(MainWindowTest, ARenamedToolbarArrangementReachesEveryWindow)
{
    auto first = open();
    auto second = open();
    QStringList items = first->toolbar()->identifiers();
    items.removeAll(QStringLiteral("groupBy"));
    // Changes the first window's toolbar. The end of the customizing, told to its keeper in the
    // next line, is the point after which the other windows have to show the change.
    first->toolbar()->setIdentifiers(items);
    first->toolbar()->keeper().sheetEnded();
    EXPECT_FALSE(second->toolbar()->identifiers().contains(QStringLiteral("groupBy")));
    // Opened after the change, this window can know the arrangement just from what was stored.
    auto third = open();
    EXPECT_FALSE(third->toolbar()->identifiers().contains(QStringLiteral("groupBy")));
}

TEST(RetroWindow, ShowsItsOwnTopInPlaceOfTheMenuBarAndToolbar)
{
    // These tests do without the fixture, so they register the parts and make the home themselves.
    registerBrowserParts();
    TempHome home;
    // Set before the window is built, as the window is expected to come up in this look from the
    // start.
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
    // The window lives on the stack. Deleting it on close would free memory that does not come
    // from the heap.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    RetroTop *top = window.content()->retroTop();
    ASSERT_TRUE(top);
    EXPECT_FALSE(window.menuBar()->isVisible());
    EXPECT_FALSE(window.toolbar()->isVisible());
    // The row must offer one title for each menu of the bar it replaces.
    EXPECT_EQ(top->menuRow()->titles().size(), window.menus()->menus().size());
    // The Open In menu stands in the row, between the views and the group menus.
    ASSERT_TRUE(top->openInMenu());
    EXPECT_TRUE(top->openInMenu()->isVisible());
    EXPECT_EQ(top->openInMenu()->accessibleName(), QStringLiteral("Open In"));
    EXPECT_NE(top->openInMenu()->menu(), nullptr);
    // Its symbol is in the look's ink, as the row's other symbols, in either appearance.
    EXPECT_EQ(top->openInMenu()->icon().pixmap(16).toImage(),
              Symbols::icon(QStringLiteral("terminal"), ThemePalette::current().retroLook->title.color()).pixmap(16).toImage());
    // Positions are right after a layout pass, which may come on a later turn, so the order from
    // left to right is awaited.
    ASSERT_EVENTUALLY(top->button(QStringLiteral("views"))->x() < top->openInMenu()->x()
                      && top->openInMenu()->x() < top->button(QStringLiteral("group"))->x());
    EXPECT_FALSE(top->button(QStringLiteral("swap"))->isVisible());
    // Swap makes sense with two panes, and its button appears as soon as the second one is there.
    window.state().panes().toggleDualPane();
    EXPECT_TRUE(top->button(QStringLiteral("swap"))->isVisible());
    EXPECT_FALSE(top->button(QStringLiteral("preview"))->isEnabled());
    // Its View menu offers no customizing of the toolbar it hides, and says why.
    QAction *customize = nullptr;
    for (QMenu *menu : window.menus()->menus()) {
        // Filled first, as the entry and its state come from the latest filling.
        window.menus()->refresh(menu);
        for (QAction *action : menu->actions())
            if (action->objectName() == QLatin1String("customizeToolbar"))
                customize = action;
    }
    ASSERT_TRUE(customize);
    EXPECT_FALSE(customize->isEnabled());
    EXPECT_TRUE(customize->toolTip().contains(QStringLiteral("Settings › Appearance"))) << qPrintable(customize->toolTip());

    // Settings › Window's own Customize Toolbar… button is greyed with the same reason.
    Volumes volumes(home.file(QStringLiteral("mountinfo")));
    LocationsStore locations(volumes, home.path(), home.folder(QStringLiteral(".local/share/Trash/files")));
    WindowSettings page(AppSettings::shared(), locations);
    for (const char *name : {"customizeToolbar", "showAllButtons"}) {
        auto *button = page.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->isEnabled()) << name << ": it would change a toolbar no one sees";
        // Compared with the menu entry's own reason, so the two places cannot drift apart in
        // wording.
        EXPECT_EQ(button->toolTip(), customize->toolTip()) << name;
    }
    // The group says why, in lines that fit the page.
    QLabel *why = nullptr;
    // The label is found by its full text, which makes it the same sentence as in the tooltips.
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->text() == customize->toolTip())
            why = label;
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->wordWrap());
}

TEST(RetroWindow, TheSinglePanesPathBarIsTheAddressRowAndItsGoButtonStartsTyping)
{
    registerBrowserParts();
    TempHome home;
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    RetroTop *top = window.content()->retroTop();
    ASSERT_TRUE(top);
    // The slot in the retro top holds a general widget; the cast checks that it is the path bar
    // itself.
    auto *address = qobject_cast<PathBar *>(top->address());
    ASSERT_TRUE(address) << "one pane: its path bar sits in the retro top";
    // Exactly one in the whole window, so the bar has its place in the top instead of being shown
    // twice.
    EXPECT_EQ(window.findChildren<PathBar *>().size(), 1) << "the pane's column leaves its own bar out";
    ASSERT_TRUE(address->findChild<AddressField *>());
    EXPECT_TRUE(address->findChild<AddressField *>()->isFramed());
    RetroButton *go = address->goButton();
    ASSERT_TRUE(go);
    DirectoryModel *pane = window.state().active();
    // Off before the click, so the check after it shows that the button switched the typing on.
    EXPECT_FALSE(pane->history().isEditingPath());
    go->click();
    EXPECT_TRUE(pane->history().isEditingPath());
    EXPECT_EQ(go->toolTip(), QStringLiteral("Go to this path"));
    // Switched off again, or the next way of starting would find it already on and prove nothing.
    pane->history().setEditingPath(false);
    address->findChild<QAbstractButton *>(QStringLiteral("addressList"))->click();
    EXPECT_TRUE(pane->history().isEditingPath()) << "the drop-down of the address box starts typing too";
    pane->history().setEditingPath(false);

    window.state().panes().toggleDualPane();
    // Empty with two panes, as the bars now belong to the panes; the count of two below confirms
    // one for each.
    EXPECT_FALSE(top->address()) << "several panes carry compact bars of their own";
    EXPECT_EQ(window.findChildren<PathBar *>().size(), 2);
    // Back to one pane: the address row has to be filled again, not just emptied once.
    window.state().panes().toggleDualPane();
    EXPECT_TRUE(top->address());
    // Removes the theme from the shared settings, so that windows made later get their usual look.
    Defaults::shared().remove(QStringLiteral("theme"));
}

}

namespace {

TEST_F(MainWindowTest, AQuendoLinkThatSavesNothingStillBringsAWindowForward)
{
    // The counts below are absolute, so the test has to begin without any browser window.
    ASSERT_TRUE(BrowserWindows::all().isEmpty());
    BrowserWindows::takeArguments({QStringLiteral("quendo://save?url=https://example.org/a")}, home.path());
    EXPECT_TRUE(BrowserWindows::all().isEmpty()) << "a save link goes to the link inbox, not to a window";
    BrowserWindows::takeArguments({QStringLiteral("quendo://open")}, home.path());
    // This link asks for no saving, and a window is made for it because there was none to bring
    // forward.
    ASSERT_EQ(BrowserWindows::all().size(), 1);
    EXPECT_TRUE(BrowserWindows::all().first()->isVisible());
    // The window was made inside takeArguments() and has no owner in this test, unlike those from
    // open(), so it is deleted here by hand.
    delete BrowserWindows::all().first();
}

}

namespace {

TEST_F(MainWindowTest, TheSearchFieldKeepsTheKeyboardWhileMatchesComeAndGo)
{
    auto window = open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ToolbarSearchItem *search = window->toolbar()->searchItem();
    window->menus()->action(QStringLiteral("search"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == search->field(); }));
    // Finds the text label of the page shown in place of the items, and gives null while it is
    // missing or hidden, so one call tells both states.
    const auto description = [&] {
        auto *label = window->findChild<QLabel *>(QStringLiteral("description"));
        return label && label->isVisible() ? label : nullptr;
    };
    // The folder holds just a.txt, so these letters typed together match nothing and the items
    // give way to the page without results.
    for (const char key : {'z', 'q', 'x'}) {
        // Sent to whatever has the focus and not to the field. If the changing page took the
        // keyboard away, the keys would go astray as they would for a user.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), search->field()) << "after " << key;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return description() != nullptr; })) << "the no-results page shows";
    EXPECT_EQ(QApplication::focusWidget(), search->field());
    // As many steps back as letters typed, so the last one empties the field and lifts the filter.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), search->field()) << "after backspace " << i;
    }
    // Items and page change places again here, the second moment at which the field could lose the
    // keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return description() == nullptr; })) << "the items are back";
    EXPECT_EQ(QApplication::focusWidget(), search->field());
    EXPECT_EQ(search->field()->text(), QString());
}

TEST_F(MainWindowTest, TheEmptyFolderPageShowsItsWholeDescription)
{
    // Replaces the fixture's folder before open() reads it. The new folder has no files, so the
    // window comes up with the empty page.
    folder = home.folder(QStringLiteral("Nothing"));
    auto window = open();
    QLabel *label = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Searched in each try, as the page appears after the listing has come back empty; the
        // outer pointer keeps the label for the checks below.
        label = window->findChild<QLabel *>(QStringLiteral("description"));
        return label && label->isVisible();
    }));
    // Lets pending layout work finish, so that the sizes measured next are the final ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), QStringLiteral("Files you add here will show up straight away."));
    // The text may wrap, but its label has to be at least half as wide as the text on one line,
    // which rules out a narrow column of many short lines.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()) / 2);
    // heightForWidth() gives the height the wrapped text needs at the label's real width.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line of the text is cut";
}

}

namespace {

TEST(RetroWindow, SearchReachesTheVisibleBoxThroughOneShortcut)
{
    TempHome home;
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RetroTop *top = window.content()->retroTop();
    ASSERT_TRUE(top);
    // The same keys on two active shortcuts of one window are ambiguous to Qt, which then does not
    // simply run either of them, so the button must carry none.
    EXPECT_TRUE(top->button(QStringLiteral("search"))->shortcut().isEmpty()) << "the menu's Search owns the keys";
    // Uses the keys in force instead of fixed ones, and sends them to the window as a user's
    // typing would arrive.
    QTest::keySequence(&window, ShortcutActions::shortcut(ShortcutAction::search));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == top->searchBox(); }));
    EXPECT_TRUE(top->searchBox()->isVisible());
    // A box squeezed to a few pixels would still count as visible, so a usable width is asked for
    // as well.
    EXPECT_GT(top->searchBox()->width(), 100);
    Defaults::shared().remove(QStringLiteral("theme"));
}

// The toolbar's customization, opened from the View menu as the window opens it, is read
// with a name for every control.
TEST_F(MainWindowTest, TheToolbarCustomizationNamesEachControlForScreenReaders)
{
    auto window = open();
    QAction *customize = nullptr;
    // All menus are filled before the search, as the entry is put into its menu by the filling.
    for (QMenu *menu : window->menus()->menus()) {
        window->menus()->refresh(menu);
        for (QAction *action : menu->actions())
            if (action->objectName() == QLatin1String("customizeToolbar"))
                customize = action;
    }
    ASSERT_TRUE(customize);
    bool seen = false;
    QString unnamed;
    // Queued before the command runs, because the dialog keeps its own event loop going inside
    // trigger(). The timer fires within that loop; code placed after trigger() would run too late.
    // The captured locals are still alive then, as this function is waiting in trigger().
    QTimer::singleShot(0, window.get(), [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<ToolbarCustomizeDialog *>(modal);
        if (!dialog) {
            if (modal)
                modal->close(); // something else opened: end it rather than wait
            return;
        }
        seen = true;
        // The names are collected while the dialog is open and reported after it has closed, so a
        // failed check does not leave the dialog waiting.
        unnamed = UnnamedParts::unnamedIn(dialog);
        // Ends the dialog's loop without accepting any change, which lets trigger() return.
        dialog->reject();
    });
    customize->trigger();
    // Without this check a dialog that never opened would pass, as the list of unnamed controls
    // would then be empty too.
    EXPECT_TRUE(seen) << "the dialog opened";
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
}

}
