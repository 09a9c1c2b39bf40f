/*
 * Runs a real main window on a temporary home to check that the sidebar and the GTK bookmarks file
 * agree in both directions. A bookmark written before the window opens must appear as a favourite,
 * and a folder added through the menu action must reach both the sidebar and the file. Both
 * effects are waited for rather than read at once.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/DesktopBookmarks.h"
#include "platform/SharedInstances.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>

namespace {

// Collects titles from every sidebar view in the window, skipping rows whose favourite index is
// negative.
QStringList favouriteTitles(MainWindow &window)
{
    QStringList titles;
    for (SidebarView *view : window.findChildren<SidebarView *>())
        for (SidebarRow *row : view->rows())
            if (row->entry().favoriteIndex >= 0)
                titles.append(row->entry().title);
    return titles;
}

// A file that can't be opened reads as empty, so a waiting comparison simply doesn't match yet.
QByteArray bookmarksFile()
{
    QFile file(DesktopBookmarks::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

TEST(DesktopBookmarksWindow, AGtkBookmarkShowsInTheSidebarAndAddToSidebarWritesTheBookmarksFile)
{
    TempHome home;
    const QString projects = home.folder(QStringLiteral("Projects"));
    const QString taxes = home.folder(QStringLiteral("Taxes"));
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    home.folder(QStringLiteral("Desktop"));
    // The second line is a remote address with a label after the space; it has to survive the
    // later write unchanged.
    const QByteArray gtk = "file://" + QFile::encodeName(projects) + "\nsftp://server/share Server share\n";
    home.file(QStringLiteral(".config/gtk-3.0/bookmarks"), gtk);

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    window.resize(1200, 800);
    window.show();
    ASSERT_EVENTUALLY(favouriteTitles(window).contains(QStringLiteral("Projects")));

    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->selection().set({taxes});
    // The menu is refreshed by hand after the selection changes, as it is never opened here, and
    // the action's enabled state is checked next.
    for (QMenu *menu : window.menus()->menus())
        if (menu->objectName() == QLatin1String("fileMenu"))
            window.menus()->refresh(menu);
    QAction *add = window.menus()->action(QStringLiteral("addToSidebar"));
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    ASSERT_EVENTUALLY(favouriteTitles(window).contains(QStringLiteral("Taxes")));
    ASSERT_EVENTUALLY(bookmarksFile() == gtk + "file://" + QFile::encodeName(taxes) + "\n");
}
