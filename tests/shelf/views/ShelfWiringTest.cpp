// The drop shelf's pieces as the program wires them into its real browser window: the
// folders a window shows are remembered, Settings… opens the one settings window with the
// Drop Shelf and tray pages, and a Quick Access pick shows its bar in the window.
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "settings/AppSettings.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/RecentFolders.h"
#include "shelf/views/QuickAccessBar.h"
#include "shelf/views/ShelfParts.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(ShelfWiringTest, TheRealWindowNotesItsFoldersOpensOneSettingsWindowAndShowsThePickBar)
{
    TempHome home;
    registerBrowserParts();
    registerShelfParts();
    const QString first = home.folder(QStringLiteral("First"));
    const QString second = home.folder(QStringLiteral("Second"));
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), first);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();

    // The folder shown, then the next one, newest first.
    ASSERT_EVENTUALLY(RecentFolders::shared().paths().value(0) == first);
    window->state().active()->navigate(second);
    ASSERT_EVENTUALLY(RecentFolders::shared().paths() == QStringList({second, first}));

    // Edit › Settings… (Ctrl+,) opens the one settings window, listing the shelf's pages.
    auto *settings = window->findChild<QAction *>(QStringLiteral("settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_EQ(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->trigger();
    SettingsWindow *opened = SettingsWindow::existing();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    QStringList rows;
    for (int i = 0; i < opened->pageList()->count(); ++i)
        rows << opened->pageList()->item(i)->text();
    EXPECT_TRUE(rows.contains(QStringLiteral("Drop Shelf"))) << rows.join(u',').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("System Tray"))) << rows.join(u',').toStdString();
    settings->trigger();
    EXPECT_EQ(SettingsWindow::existing(), opened);
    int settingsWindows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        settingsWindows += qobject_cast<SettingsWindow *>(top) != nullptr;
    EXPECT_EQ(settingsWindows, 1);
    opened->close();

    // A pick asked for from the tray shows its bar in the window; ending it hides the bar.
    auto *bar = window->findChild<QuickAccessBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QuickAccessPicker::shared().start();
    ASSERT_EVENTUALLY(bar->isVisible());
    QuickAccessPicker::shared().cancel();
    ASSERT_EVENTUALLY(!bar->isVisible());
    window.reset();
}

}
