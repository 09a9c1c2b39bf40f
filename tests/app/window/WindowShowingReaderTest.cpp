/*
 * Drives real windows through minimise, restore and hide under a hand-moved clock, and checks when
 * a change of showing is reported. Window states come from the window system, so the tests wait
 * for them with ASSERT_EVENTUALLY, while the patience passes only through clock.advance. That
 * fixes the order of each step: first see the window state arrive, then move the time. The second
 * test follows the same answer through MainWindow into its ContentState.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowShowingReader.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

class WindowShowingReaderTest : public ::testing::Test {
protected:
    // Installed before a test body builds its reader, and cleared in TearDown while the clock
    // member is still alive, so the shared pointer never outlives it.
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    TempHome home;
    ManualClock clock;
};

// Off screen is said only after the whole patience; back on screen at once; a quick minimise
// and restore says nothing, and a hidden window counts as off screen.
TEST_F(WindowShowingReaderTest, SaysOffScreenOnlyAfterThePatienceAndOnScreenAtOnce)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    // windowHandle() is null until the native window exists, hence the check before isExposed().
    ASSERT_EVENTUALLY(window.windowHandle() && window.windowHandle()->isExposed());
    WindowShowingReader reader(&window, 10);
    QList<bool> said;
    QObject::connect(&reader, &WindowShowingReader::changed, [&said](bool showing) { said << showing; });
    EXPECT_TRUE(reader.isShowing());

    window.showMinimized();
    ASSERT_EVENTUALLY(window.isMinimized());
    clock.advance(9.5);
    window.showNormal();
    ASSERT_EVENTUALLY(!window.isMinimized() && window.windowHandle()->isExposed());
    clock.advance(5);
    EXPECT_TRUE(said.isEmpty()) << "restored within the patience";
    EXPECT_TRUE(reader.isShowing());

    window.showMinimized();
    ASSERT_EVENTUALLY(window.isMinimized());
    // The count starts anew with this minimise: if the earlier 9.5 still counted, the patience of
    // 10 would already be over here. One more makes 10.5.
    clock.advance(9.5);
    EXPECT_TRUE(said.isEmpty());
    clock.advance(1);
    EXPECT_EQ(said, QList<bool>{false});
    EXPECT_FALSE(reader.isShowing());

    window.showNormal();
    // The clock stands still here, so the return has to be reported from the window event alone.
    ASSERT_EVENTUALLY(said == (QList<bool>{false, true}));
    EXPECT_TRUE(reader.isShowing());

    window.hide();
    clock.advance(10.5);
    EXPECT_EQ(said, (QList<bool>{false, true, false}));
}

// The browser window keeps the reader's word in its state for everything inside it.
TEST_F(WindowShowingReaderTest, TheBrowserWindowSaysWhetherItIsOnScreen)
{
    registerBrowserParts();
    const QString folder = home.folder(QStringLiteral("Documents"));
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
    // The unique_ptr owns the window, so closing it must not delete it too.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QList<bool> said;
    QObject::connect(&window->state(), &ContentState::windowShowingChanged, [&said](bool showing) { said << showing; });
    EXPECT_TRUE(window->state().windowIsShowing());

    window->showMinimized();
    ASSERT_EVENTUALLY(window->isMinimized());
    // One short of the patience; the 2 added below end one past it.
    clock.advance(WindowShowingReader::kWindowPatience - 1);
    EXPECT_TRUE(window->state().windowIsShowing());
    clock.advance(2);
    EXPECT_FALSE(window->state().windowIsShowing());
    EXPECT_EQ(said, QList<bool>{false});

    window->showNormal();
    ASSERT_EVENTUALLY(window->state().windowIsShowing());
    EXPECT_EQ(said, (QList<bool>{false, true}));
}

}
