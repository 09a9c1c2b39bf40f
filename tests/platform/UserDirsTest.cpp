/*
 * Checks how the user's special folders are looked up from .config/user-dirs.dirs and which
 * folders count as kept in place. The cases cover a file with good and unusable entries, no file
 * at all, and a file that changes between lookups. Each test starts with its own TempHome, and
 * $HOME in the entries is expected to resolve to that folder.
 */
#include "platform/UserDirs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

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
    // An entry that names the home gives an empty path, and so does the unquoted one below.
    EXPECT_TRUE(UserDirs::folder(QStringLiteral("TEMPLATES")).isEmpty()); // the home itself: unset
    EXPECT_TRUE(UserDirs::folder(QStringLiteral("VIDEOS")).isEmpty());

    // A trailing slash makes no difference, but a folder inside a kept one, such as
    // Desktop/Project, is not kept.
    EXPECT_TRUE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Desktop/"))));
    EXPECT_TRUE(UserDirs::isKeptInPlace(home.path()));
    EXPECT_FALSE(UserDirs::isKeptInPlace(home.path(QStringLiteral("Desktop/Project"))));
    // With the file present, an unusable VIDEOS entry does not fall back to the standard name;
    // without the file, Videos is kept, as the next test shows.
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
    // Eight standard folders plus the home itself.
    EXPECT_EQ(UserDirs::keptInPlace().size(), 9);
}

}

namespace {

// Asked at every paint and row, the file is read once and again only after its folder
// changed: a change made past the folder's watch (through a second name of the file in
// another folder) is not seen, one made in the folder is, at the next ask.
TEST(UserDirs, TheFileIsReadOnceAndAgainAfterItsFolderChanges)
{
    TempHome home;
    const QString file = home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
    const QString elsewhere = home.path(QStringLiteral("second name of user-dirs"));
    // A hard link gives the same file a second name in the home, so writing through it changes the
    // content without touching an entry of .config.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere).constData()), 0);
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), home.path(QStringLiteral("Téléchargements")));
    {
        // Truncating rewrites the shared file in place; replacing it would only part the two
        // names.
        QFile other(elsewhere);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write("XDG_DOWNLOAD_DIR=\"/srv/unseen\"\n");
    }
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), home.path(QStringLiteral("Téléchargements")))
        << "the file was read again without a change in its folder";
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), QStringLiteral("/srv/incoming"));
    ASSERT_TRUE(QFile::remove(file));
    // Deleting the file is a change in its folder too, so the lookup drops /srv/incoming and
    // returns to the standard Downloads.
    EXPECT_EQ(UserDirs::folder(QStringLiteral("DOWNLOAD")), home.path(QStringLiteral("Downloads")));
}

}
