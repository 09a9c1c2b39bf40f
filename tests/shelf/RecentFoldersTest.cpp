/*
 * Checks two small lists kept in the store as arrays: the folders used lately and the workspaces
 * hidden from quick access. Each object reads its array when constructed and writes it back on a
 * change, so the tests prepare the store first and read it again afterwards. Whether a recent
 * folder still exists is looked up in the background by checkGone, and the tests wait for
 * isLooking to turn false before they read the result.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class RecentFoldersTest : public ::testing::Test {
protected:
    // A missing key or a value that is not an array gives an empty list.
    QStringList stored(const char *key) const
    {
        QStringList list;
        for (const QVariant &v : defaults.array(QString::fromLatin1(key)).value_or(QVariantList()))
            list << v.toString();
        return list;
    }
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
};

TEST_F(RecentFoldersTest, NotingKeepsTheNewestFirstWithoutRepeatsAndAtMostEight)
{
    RecentFolders recents(defaults);
    QStringList folders;
    // Nine folders, one more than the list holds, so that f0, noted first, has to drop out.
    for (int i = 0; i < 9; ++i)
        folders << home.folder(QStringLiteral("f%1").arg(i));
    for (const QString &folder : folders)
        recents.note(folder);
    EXPECT_EQ(recents.paths().size(), 8);
    EXPECT_EQ(recents.paths().first(), folders.at(8));
    EXPECT_FALSE(recents.paths().contains(folders.at(0)));

    // A trailing slash and a ".." step lead to the same folder: it moves to the front once.
    recents.note(folders.at(3) + QStringLiteral("/"));
    // Cleaned, this is f3 again, which is already first, so the count stays at one.
    recents.note(folders.at(3) + QStringLiteral("/../f3"));
    EXPECT_EQ(recents.paths().first(), folders.at(3));
    EXPECT_EQ(recents.paths().count(folders.at(3)), 1);
    EXPECT_EQ(stored(RecentFolders::kKey), recents.paths());

    // Noting the folder that is first already writes nothing.
    defaults.remove(QString::fromLatin1(RecentFolders::kKey));
    // The key was removed just before, so a write would bring it back.
    recents.note(folders.at(3));
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(RecentFolders::kKey)));

    // A new object sees only the emptied store, while the first one still has its eight folders in
    // memory.
    RecentFolders again(defaults);
    EXPECT_TRUE(again.paths().isEmpty());
    EXPECT_TRUE(again.shown(0).isEmpty());
}

TEST_F(RecentFoldersTest, AFolderFoundGoneLeavesTheShownListAfterTheCheck)
{
    const QString kept = home.folder(QStringLiteral("kept"));
    const QString doomed = home.folder(QStringLiteral("doomed"));
    RecentFolders recents(defaults);
    recents.note(kept);
    recents.note(doomed);
    ASSERT_TRUE(QDir(doomed).removeRecursively());
    // Before the first check every folder counts as present.
    EXPECT_EQ(recents.shown(8), (QStringList{doomed, kept}));
    recents.checkGone();
    // A call while a check is running has to be harmless; one wait is enough for both.
    recents.checkGone(); // one check at a time
    ASSERT_EVENTUALLY(!recents.isLooking());
    EXPECT_EQ(recents.shown(8), QStringList{kept});
    // The check affects only what is shown. The folder that is gone stays in the list itself.
    EXPECT_EQ(recents.paths().size(), 2);
}

TEST_F(RecentFoldersTest, AStoredValueOfAnotherKindStartsEmpty)
{
    defaults.setText(QString::fromLatin1(RecentFolders::kKey), QStringLiteral("/home"));
    EXPECT_TRUE(RecentFolders(defaults).paths().isEmpty());
    // One element that is no string makes the whole list invalid, so "/a" is not kept either.
    defaults.setArray(QString::fromLatin1(RecentFolders::kKey), QVariantList{QStringLiteral("/a"), 3});
    EXPECT_TRUE(RecentFolders(defaults).paths().isEmpty());
}

TEST_F(RecentFoldersTest, HiddenWorkspacesAreStoredSortedAndDamagedIdsAreDropped)
{
    // The ids are chosen so that the one hidden first sorts last: "1" comes before "F" in the
    // stored text.
    const QUuid a = QUuid::fromString(QStringLiteral("{F0000000-0000-0000-0000-000000000001}"));
    const QUuid b = QUuid::fromString(QStringLiteral("{10000000-0000-0000-0000-000000000002}"));
    defaults.setArray(QString::fromLatin1(QuickAccessWorkspaces::kKey),
                      QVariantList{a.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("not an id")});
    QuickAccessWorkspaces hidden(defaults);
    EXPECT_EQ(hidden.hidden(), QSet<QUuid>{a});
    hidden.setShown(b, false);
    // The damaged id was left out on loading, so this first save removes it from the store too.
    EXPECT_EQ(stored(QuickAccessWorkspaces::kKey),
              (QStringList{QStringLiteral("10000000-0000-0000-0000-000000000002"),
                           QStringLiteral("F0000000-0000-0000-0000-000000000001")}));
    // Showing one that is not hidden still writes the same list.
    defaults.remove(QString::fromLatin1(QuickAccessWorkspaces::kKey));
    // A random id is not in the set, so both ids stay. Unlike noting a recent folder again, this
    // saves even when nothing changed.
    hidden.setShown(QUuid::createUuid(), true);
    EXPECT_EQ(stored(QuickAccessWorkspaces::kKey).size(), 2);
}

}
