/*
 * Exercises bookmarks that find an item again after it has moved. FileBookmark::make records an
 * item that exists, resolve looks for that same item and reports its present path with a stale
 * flag, and storedPath keeps giving the path from the time of recording. The bookmark is made
 * before the disk is changed, and the checks after that show what resolve still finds.
 */
#include "support/TempHome.h"

#include "platform/FileBookmark.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

bool moveItem(const QString &from, const QString &to)
{
    return QDir().rename(from, to);
}

TEST(FileBookmarkTest, FollowsAnItemRenamedOrMovedNearby)
{
    struct Case {
        const char *name;
        QString from; // relative to the home
        QString to;
    };
    const QList<Case> cases = {
        {"renamed in place", QStringLiteral("Projects/site"), QStringLiteral("Projects/site-2026")},
        {"moved into a subfolder", QStringLiteral("Projects/site"), QStringLiteral("Projects/old/site")},
        {"moved beside its folder", QStringLiteral("Projects/site"), QStringLiteral("Archive/site")},
        {"its folder renamed", QStringLiteral("Projects/site"), QStringLiteral("Work/site")},
    };
    for (const Case &c : cases) {
        TempHome home;
        const QString from = home.folder(c.from);
        home.file(c.from + QStringLiteral("/index.html"), "<p>");
        const std::optional<QByteArray> bookmark = FileBookmark::make(from);
        ASSERT_TRUE(bookmark) << c.name;
        EXPECT_EQ(FileBookmark::resolve(*bookmark), (std::optional<FileBookmark::Resolved>({from, false}))) << c.name;
        // QDir::rename makes no missing parent folders, so the destinations' parents must exist
        // before the move.
        home.folder(QStringLiteral("Projects/old"));
        home.folder(QStringLiteral("Archive"));
        const QString to = home.path(c.to);
        // Here the bookmarked folder keeps its own name and only its parent is renamed, so
        // Projects/site turns up at Work/site.
        if (c.to.startsWith(QLatin1String("Work")))
            ASSERT_TRUE(moveItem(home.path(QStringLiteral("Projects")), home.path(QStringLiteral("Work")))) << c.name;
        else
            ASSERT_TRUE(moveItem(from, to)) << c.name;
        const auto resolved = FileBookmark::resolve(*bookmark);
        ASSERT_TRUE(resolved) << c.name;
        EXPECT_EQ(resolved->path, to) << c.name;
        EXPECT_TRUE(resolved->stale) << c.name;
        EXPECT_EQ(FileBookmark::storedPath(*bookmark), from) << c.name;
    }
}

TEST(FileBookmarkTest, AnItemThatIsGoneOrOutOfReachIsNotFound)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("a/b/notes.txt"), "x");
    const auto bookmark = FileBookmark::make(file);
    ASSERT_TRUE(bookmark);
    // Moved far away: the walk is bounded.
    const QString far = home.folder(QStringLiteral("x/y/z/w")) + QStringLiteral("/notes.txt");
    ASSERT_TRUE(moveItem(file, far));
    EXPECT_FALSE(FileBookmark::resolve(*bookmark));
    // Another item now at the stored path is not the bookmarked one.
    home.file(QStringLiteral("a/b/notes.txt"), "new");
    EXPECT_FALSE(FileBookmark::resolve(*bookmark, 0));
    // Gone altogether.
    QFile::remove(far);
    // The replacement still sits at a/b/notes.txt, so the default search must not settle for an
    // item that merely has the right path.
    EXPECT_FALSE(FileBookmark::resolve(*bookmark));
    // Bytes that make did not produce give an empty result.
    EXPECT_FALSE(FileBookmark::resolve(QByteArrayLiteral("not a bookmark")));
    EXPECT_FALSE(FileBookmark::make(home.path(QStringLiteral("absent"))));
}

}
