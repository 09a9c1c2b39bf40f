#include "support/TempHome.h"
#include "support/Eventually.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <future>

namespace {

class SavedFoldersTest : public ::testing::Test {
protected:
    QByteArray record(const QString &id, const QString &path, const QByteArray &bookmark = {})
    {
        QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("path"), path}};
        if (!bookmark.isEmpty())
            object.insert(QStringLiteral("bookmark"), QString::fromLatin1(bookmark.toBase64()));
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    QStringList paths(const SavedFolders &list)
    {
        QStringList result;
        for (const SavedFolders::Favorite &favorite : list.favorites())
            result << favorite.path;
        return result;
    }
    std::unique_ptr<SavedFolders> make(std::optional<QStringList> seed = std::nullopt)
    {
        return std::make_unique<SavedFolders>(defaults, QStringLiteral("sidebarFavorites"), seed,
                                              home.path(QStringLiteral(".local/share/Trash/files")));
    }

    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
};

const QString kId1 = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString kId2 = QStringLiteral("7F9619FF-8B86-D011-B42D-00C04FC964FF");

TEST_F(SavedFoldersTest, NothingStoredGivesTheDefaultFoldersAndSavesThem)
{
    home.folder(QStringLiteral("Desktop"));
    home.folder(QStringLiteral("Downloads"));
    auto list = make();
    EXPECT_EQ(paths(*list), QStringList({home.path(QStringLiteral("Desktop")), home.path(QStringLiteral("Downloads"))}));
    EXPECT_EQ(defaults.kind(QStringLiteral("sidebarFavorites")), Defaults::Kind::Data);
}

TEST_F(SavedFoldersTest, DamagedRecordsAreSkippedOneByOneAndTheStoredValueIsKept)
{
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    const QByteArray stored = "[" + record(kId1, a) + R"(,{"id":"not a uuid","path":"/x"},{"id":")" + kId2.toLatin1()
        + R"("},{"path":"/y"},17,)" + record(kId2, b) + "]";
    defaults.setData(QStringLiteral("sidebarFavorites"), stored);
    auto list = make();
    EXPECT_EQ(paths(*list), QStringList({a, b}));
    EXPECT_TRUE(list->keepsStoredValue());
    // A check that finds something new does not write over the damaged value.
    list->apply(SavedFolders::resolve(list->checks(), {}));
    EXPECT_EQ(defaults.data(QStringLiteral("sidebarFavorites")), stored);

    // The user's own change writes the list, keeping the old value aside.
    const QString c = home.folder(QStringLiteral("C"));
    EXPECT_EQ(list->add({c}), 1);
    EXPECT_NE(defaults.data(QStringLiteral("sidebarFavorites")), stored);
    ASSERT_FALSE(list->keptAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(list->keptAsideKey()), stored);
    auto again = make();
    EXPECT_EQ(paths(*again), QStringList({a, b, c}));
    EXPECT_FALSE(again->keepsStoredValue());
}

TEST_F(SavedFoldersTest, AnUnreadableValueShowsTheDefaultsButNeverSavesThemOverIt)
{
    home.folder(QStringLiteral("Documents"));
    defaults.setData(QStringLiteral("sidebarFavorites"), "{not json");
    auto list = make();
    EXPECT_EQ(paths(*list), QStringList({home.path(QStringLiteral("Documents"))}));
    EXPECT_EQ(defaults.data(QStringLiteral("sidebarFavorites")), QByteArray("{not json"));
}

TEST_F(SavedFoldersTest, AnEmptyStoredListStaysEmpty)
{
    home.folder(QStringLiteral("Desktop"));
    defaults.setData(QStringLiteral("sidebarFavorites"), "[]");
    EXPECT_TRUE(make()->favorites().isEmpty());
}

TEST_F(SavedFoldersTest, AddTakesFoldersOnlyFollowsLinksAndKeepsTheGivenOrderAtTheIndex)
{
    auto list = make(QStringList());
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    const QString c = home.folder(QStringLiteral("C"));
    const QString d = home.folder(QStringLiteral("D"));
    const QString e = home.folder(QStringLiteral("E"));
    EXPECT_EQ(list->add({home.file(QStringLiteral("file.txt")), home.path(QStringLiteral("nothing"))}), 0);
    EXPECT_EQ(list->add({a, b, c}), 3);
    EXPECT_EQ(list->add({home.link(QStringLiteral("toA"), a)}), 0) << "a link to a folder in the list";
    EXPECT_EQ(list->add({d, e}, 1), 2);
    EXPECT_EQ(paths(*list), QStringList({a, d, e, b, c}));
    const QString f = home.folder(QStringLiteral("F"));
    EXPECT_EQ(list->add({home.link(QStringLiteral("toF"), f)}, 99), 1);
    EXPECT_EQ(paths(*list).last(), f);
}

TEST_F(SavedFoldersTest, MovingRowsFollowsAListDragAndIsSaved)
{
    auto list = make(QStringList());
    QStringList folders;
    for (const char *name : {"A", "B", "C", "D"})
        folders << home.folder(QString::fromLatin1(name));
    list->add(folders);
    list->move({0}, 4); // A to the end
    EXPECT_EQ(paths(*list), QStringList({folders[1], folders[2], folders[3], folders[0]}));
    list->move({2, 3}, 0); // D and A to the front
    EXPECT_EQ(paths(*list), QStringList({folders[3], folders[0], folders[1], folders[2]}));
    list->move({1}, 2); // a move onto its own place changes nothing
    EXPECT_EQ(paths(*make()), paths(*list));
}

TEST_F(SavedFoldersTest, ResolvesPresentMissingAndNotConnectedFoldersAgainstAMountTable)
{
    const QString present = home.folder(QStringLiteral("Present"));
    const QString moved = home.folder(QStringLiteral("Moved"));
    const QString trashed = home.folder(QStringLiteral(".local/share/Trash/files/Old"));
    const QByteArray movedBookmark = SavedFolders::makeBookmark(moved);
    ASSERT_TRUE(QDir().rename(moved, moved + QStringLiteral(" now")));
    const QString onDrive = QStringLiteral("/media/alice/Backup/Projects");
    const QList<SavedFolders::Check> checks = {
        {QUuid::createUuid(), {}, present},
        {QUuid::createUuid(), movedBookmark, moved},
        {QUuid::createUuid(), {}, trashed},
        {QUuid::createUuid(), {}, onDrive},
    };
    SavedFolders::Machine machine{home.path(QStringLiteral(".local/share/Trash/files")), {QStringLiteral("/")},
                                  QStringLiteral("alice")};
    // The drive's folder is looked at only through the fake, never on this machine.
    const auto stat = [&](const QString &path) -> std::optional<SavedFolders::FolderStat> {
        if (path.startsWith(QStringLiteral("/media/alice/Backup")))
            return SavedFolders::FolderStat{true, 1, 2};
        return SavedFolders::statPath(path);
    };
    QList<SavedFolders::Found> found = SavedFolders::resolve(checks, machine, stat);
    ASSERT_EQ(found.size(), 4);
    EXPECT_FALSE(found[0].missing);
    EXPECT_EQ(found[0].path, present);
    EXPECT_FALSE(found[0].bookmark.isEmpty()) << "a folder without a bookmark gets one";
    EXPECT_TRUE(found[1].missing) << "a moved folder is missing here";
    EXPECT_FALSE(found[1].notConnected);
    EXPECT_TRUE(found[2].missing) << "a folder in the Trash is missing";
    EXPECT_TRUE(found[3].missing);
    EXPECT_TRUE(found[3].notConnected) << "its drive is not mounted";

    machine.mountPoints << QStringLiteral("/media/alice/Backup");
    found = SavedFolders::resolve(checks, machine, stat);
    EXPECT_FALSE(found[3].missing);
    EXPECT_FALSE(found[3].notConnected);
}

TEST_F(SavedFoldersTest, AHangingCheckTimesOutForItsPathAlone)
{
    const QString present = home.folder(QStringLiteral("Present"));
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const auto stat = [released](const QString &path) -> std::optional<SavedFolders::FolderStat> {
        if (path.startsWith(QStringLiteral("/net/dead")))
            released.wait(); // a dead network share
        return SavedFolders::statPath(path);
    };
    const QList<SavedFolders::Check> checks = {{QUuid::createUuid(), {}, QStringLiteral("/net/dead/work")},
                                               {QUuid::createUuid(), {}, present}};
    const QList<SavedFolders::Found> found = SavedFolders::resolve(checks, {}, stat, std::chrono::milliseconds(50));
    release->set_value();
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].notConnected);
    EXPECT_TRUE(found[0].missing);
    EXPECT_FALSE(found[1].missing);
}

TEST_F(SavedFoldersTest, ApplyingAMissingFolderKeepsItInPlaceAndRelinkBringsItBack)
{
    auto list = make(QStringList());
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    list->add({a, b});
    ASSERT_TRUE(QDir(a).removeRecursively());
    list->apply(SavedFolders::resolve(list->checks(), {}));
    ASSERT_EQ(list->favorites().size(), 2);
    EXPECT_TRUE(list->favorites()[0].isMissing);
    EXPECT_FALSE(list->contains(a));
    EXPECT_EQ(list->add({home.folder(QStringLiteral("A"))}), 1) << "a missing entry does not block adding it again";
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    list->relink(list->favorites()[0].id, elsewhere);
    EXPECT_EQ(list->favorites()[0].path, elsewhere);
    EXPECT_FALSE(list->favorites()[0].isMissing);
}

TEST_F(SavedFoldersTest, AThrottledCheckRunsAtMostOnceInThirtySeconds)
{
    auto list = make(QStringList());
    const QDateTime start = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(list->refreshIfStale(start));
    EXPECT_FALSE(list->refreshIfStale(start.addSecs(10)));
    EXPECT_TRUE(list->refreshIfStale(start.addSecs(30)));
    ASSERT_EVENTUALLY(!list->isRefreshing());
}

}
