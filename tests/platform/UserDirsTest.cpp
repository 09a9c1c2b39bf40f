#include "platform/UserDirs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(UserDirs, ReadsTheUserFoldersAndKeepsThemInPlace)
{
    TempHome home;
    home.file(QStringLiteral(".config/user-dirs.dirs"),
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
              "XDG_MUSIC_DIR=\"/srv/music\"\n"
              "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
              "XDG_VIDEOS_DIR=unquoted\n");
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DESKTOP")), home.path(QStringLiteral("Desktop")));
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), home.path(QStringLiteral("Téléchargements")));
    EXPECT_EQ(UserDirs::folder(QStringLiteral("MUSIC")), QStringLiteral("/srv/music"));
    EXPECT_TRUE(UserDirs::folder(QStringLiteral("TEMPLATES")).isEmpty()); // the home itself: unset
    EXPECT_TRUE(UserDirs::folder(QStringLiteral("VIDEOS")).isEmpty());

    EXPECT_TRUE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Desktop/"))));
    EXPECT_TRUE(UserDirs::isKeptInPlace(home.path()));
    EXPECT_FALSE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Desktop/Project"))));
    EXPECT_FALSE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Videos"))));
}

TEST(UserDirs, WithoutTheFileTheStandardFoldersAreKept)
{
    TempHome home;
    const char *const names[] = {"Desktop", "Documents", "Downloads", "Music",
                                 "Pictures", "Videos",    "Templates", "Public"};
    for (const char *name : names)
        EXPECT_TRUE(UserDirs::isKeptInPlace(home.path(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(UserDirs::isKeptInPlace(home.path()));
    EXPECT_FALSE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Desktop/Project"))));
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), home.path(QStringLiteral("Downloads")));
    EXPECT_EQ(UserDirs::keptInPlace().size(), 9);
}

}
