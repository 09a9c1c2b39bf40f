#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarDesktopBookmarks.h"
#include "platform/Defaults.h"
#include "platform/DesktopBookmarks.h"
#include "platform/SharedInstances.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QByteArray bookmarksFile()
{
    QFile file(DesktopBookmarks::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList favourites()
{
    QStringList paths;
    for (const SavedFolders::Favorite &favorite : SavedFolders::sidebar().favorites())
        paths.append(favorite.path);
    return paths;
}

SidebarDesktopBookmarks *sync()
{
    return SavedFolders::sidebar().findChild<SidebarDesktopBookmarks *>();
}

bool settled()
{
    return sync() && !sync()->isBusy();
}

class SidebarDesktopBookmarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedInstances::resetAll();
        desktop = home.folder(QStringLiteral("Desktop"));
        projects = home.folder(QStringLiteral("Projects"));
        holiday = home.folder(QStringLiteral("Holiday 2026"));
        taxes = home.folder(QStringLiteral("Taxes"));
        // Only Desktop is a default folder here; the GTK file names two more and a server share.
        home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        gtk = "file://" + QFile::encodeName(projects) + "\nfile://" + QUrl::fromLocalFile(holiday).toEncoded(QUrl::RemoveScheme)
            + " Holiday 2026\nsftp://server/share Server share\n";
        home.file(QStringLiteral(".config/gtk-3.0/bookmarks"), gtk);
    }
    void TearDown() override { SharedInstances::resetAll(); }

    TempHome home;
    QString desktop, projects, holiday, taxes;
    QByteArray gtk;
};

}

TEST_F(SidebarDesktopBookmarksTest, TheDesktopsBookmarksAreFavouritesAndAFavouriteAddedOrRemovedHereIsWrittenThere)
{
    (void)SavedFolders::sidebar();
    ASSERT_EVENTUALLY(favourites().contains(holiday) && settled());
    EXPECT_EQ(favourites(), (QStringList{desktop, projects, holiday})) << "in the file's order, after the defaults";
    EXPECT_EQ(bookmarksFile(), gtk) << "reading writes nothing, the defaults are not put in the file";

    // Added here: a line at the end, the other lines as they were.
    SavedFolders::sidebar().addLater({taxes}, std::nullopt);
    ASSERT_EVENTUALLY(bookmarksFile().size() > gtk.size() && settled());
    EXPECT_EQ(bookmarksFile(), gtk + "file://" + QFile::encodeName(taxes) + "\n");
    EXPECT_EQ(favourites(), (QStringList{desktop, projects, holiday, taxes}));

    // Removed here: its line goes; the label and the server share stay.
    // A copy: removing replaces the list being walked.
    const QList<SavedFolders::Favorite> favorites = SavedFolders::sidebar().favorites();
    for (const SavedFolders::Favorite &favorite : favorites)
        if (favorite.path == projects)
            SavedFolders::sidebar().remove(favorite.id);
    ASSERT_EVENTUALLY(!bookmarksFile().contains(QByteArray(QFile::encodeName(projects) + "\n")) && settled());
    EXPECT_EQ(bookmarksFile(), "file://" + QUrl::fromLocalFile(holiday).toEncoded(QUrl::RemoveScheme)
                                   + " Holiday 2026\nsftp://server/share Server share\nfile://" + QFile::encodeName(taxes) + "\n");
    EXPECT_EQ(favourites(), (QStringList{desktop, holiday, taxes}));
}

TEST_F(SidebarDesktopBookmarksTest, ChangesMadeByAnotherProgramFollowWhileRunningAndAcrossARestart)
{
    (void)SavedFolders::sidebar();
    ASSERT_EVENTUALLY(favourites().contains(holiday) && settled());
    // A GTK file chooser unbookmarks Holiday and bookmarks Taxes while the program runs: the
    // file is replaced, as GTK replaces it.
    const QByteArray chooser = "file://" + QFile::encodeName(projects) + "\nfile://" + QFile::encodeName(taxes) + " Tax\n";
    const QString path = DesktopBookmarks::filePath();
    home.file(QStringLiteral(".config/gtk-3.0/bookmarks.new"), chooser);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
    ASSERT_EVENTUALLY(favourites() == (QStringList{desktop, projects, taxes}) && settled());

    // Not running: Nautilus removes Projects. At the next start it is gone here too, and a
    // favourite the file never held stays.
    Defaults::shared().flush();
    SharedInstances::resetAll();
    home.file(QStringLiteral(".config/gtk-3.0/bookmarks"), "file://" + QFile::encodeName(taxes) + " Tax\n");
    (void)SavedFolders::sidebar();
    ASSERT_EVENTUALLY(settled() && !favourites().contains(projects));
    EXPECT_EQ(favourites(), (QStringList{desktop, taxes}));
}
