/*
 * Exercises the stored list of sidebar folders: loading and saving, editing, and the check that
 * tells present, missing and not connected folders apart. A check takes three steps: checks()
 * copies out what is to be looked at, the static resolve() asks the disk through a replaceable
 * stat function, and apply() puts the findings into the list. Most tests run these steps by hand
 * to get a fixed order, while refresh() and the Later methods do the disk work away from the main
 * thread and have to be waited for. Entries that are not found stay in the list, marked as
 * missing.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"
#include "support/GlobalPoolStall.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>

#include <future>

namespace {

// Gives each test its own home folder and its own defaults store. Two lists made in one test share
// that store, so calling make() again stands for a restart of the program.
class SavedFoldersTest : public ::testing::Test {
protected:
    // Builds one stored entry as JSON, with the bookmark in base64. Without a bookmark the key is
    // left out, not written as an empty text.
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
    // No seed means the standard folders are used when nothing is stored. An empty list as the
    // seed is different: it starts the list with no entries.
    std::unique_ptr<SavedFolders> make(std::optional<QStringList> seed = std::nullopt)
    {
        return std::make_unique<SavedFolders>(defaults, QStringLiteral("sidebarFavorites"), seed,
                                              home.path(QStringLiteral(".local/share/Trash/files")));
    }

    // Has to stay above defaults: members are set up in the order they are declared, and the
    // store's path is taken from home.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
};

const QString kId1 = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString kId2 = QStringLiteral("7F9619FF-8B86-D011-B42D-00C04FC964FF");

TEST_F(SavedFoldersTest, NothingStoredGivesTheDefaultFoldersAndSavesThem)
{
    // Only standard folders that exist are taken up. Documents is one of them too, but it is not
    // made here and so does not appear.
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
    // Six elements, of which the first and the last are good. Between them are an id that is no
    // UUID, a record without a path, one without an id, and a bare number. Each is dropped alone,
    // and the good ones keep their order.
    const QByteArray stored = "[" + record(kId1, a) + R"(,{"id":"not a uuid","path":"/x"},{"id":")" + kId2.toLatin1()
        + R"("},{"path":"/y"},17,)" + record(kId2, b) + "]";
    defaults.setData(QStringLiteral("sidebarFavorites"), stored);
    auto list = make();
    EXPECT_EQ(paths(*list), QStringList({a, b}));
    EXPECT_TRUE(list->keepsStoredValue());
    // A check that finds something new does not write over the damaged value.
    list->apply(SavedFolders::resolve(list->checks(), {}));
    // The stored records have no bookmarks and resolve() makes them, so apply() does bring
    // something new. It still must not save, since that would lose the records that could not be
    // read.
    EXPECT_EQ(defaults.data(QStringLiteral("sidebarFavorites")), stored);

    // The user's own change writes the list, keeping the old value aside.
    const QString c = home.folder(QStringLiteral("C"));
    EXPECT_EQ(list->add({c}), 1);
    EXPECT_NE(defaults.data(QStringLiteral("sidebarFavorites")), stored);
    ASSERT_FALSE(list->keptAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(list->keptAsideKey()), stored);
    // The write replaced the damaged value with a whole one, so a list loaded now has nothing left
    // to protect.
    auto again = make();
    EXPECT_EQ(paths(*again), QStringList({a, b, c}));
    EXPECT_FALSE(again->keepsStoredValue());
}

TEST_F(SavedFoldersTest, AnUnreadableValueShowsTheDefaultsButNeverSavesThemOverIt)
{
    home.folder(QStringLiteral("Documents"));
    // Here the whole value fails to parse, not just single records. The list shows the default
    // folders, but the stored bytes have to stay as they were.
    defaults.setData(QStringLiteral("sidebarFavorites"), "{not json");
    auto list = make();
    EXPECT_EQ(paths(*list), QStringList({home.path(QStringLiteral("Documents"))}));
    EXPECT_EQ(defaults.data(QStringLiteral("sidebarFavorites")), QByteArray("{not json"));
}

TEST_F(SavedFoldersTest, AnEmptyStoredListStaysEmpty)
{
    home.folder(QStringLiteral("Desktop"));
    // An empty array is a valid value and differs from nothing stored. Desktop exists, so it would
    // turn up if the defaults were used by mistake.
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
    // add() returns how many folders went in, so a plain file and a path that does not exist count
    // for nothing.
    EXPECT_EQ(list->add({home.file(QStringLiteral("file.txt")), home.path(QStringLiteral("nothing"))}), 0);
    EXPECT_EQ(list->add({a, b, c}), 3);
    EXPECT_EQ(list->add({home.link(QStringLiteral("toA"), a)}), 0) << "a link to a folder in the list";
    // The new folders go in before the entry at index 1: A, B, C becomes A, D, E, B, C.
    EXPECT_EQ(list->add({d, e}, 1), 2);
    EXPECT_EQ(paths(*list), QStringList({a, d, e, b, c}));
    const QString f = home.folder(QStringLiteral("F"));
    // An index past the end means the end. The entry holds the folder that the link points to, not
    // the link's own path.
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
    // The target is a gap counted before the rows are taken out: with four rows, 4 is the gap
    // after the last one, and A, B, C, D becomes B, C, D, A.
    list->move({0}, 4); // A to the end
    EXPECT_EQ(paths(*list), QStringList({folders[1], folders[2], folders[3], folders[0]}));
    // Rows 2 and 3 of B, C, D, A are D and A. They keep their order at the front: D, A, B, C.
    list->move({2, 3}, 0); // D and A to the front
    EXPECT_EQ(paths(*list), QStringList({folders[3], folders[0], folders[1], folders[2]}));
    // Gap 2 lies directly below row 1, so the row is already there.
    list->move({1}, 2); // a move onto its own place changes nothing
    EXPECT_EQ(paths(*make()), paths(*list));
}

TEST_F(SavedFoldersTest, ResolvesPresentMissingAndNotConnectedFoldersAgainstAMountTable)
{
    const QString present = home.folder(QStringLiteral("Present"));
    const QString moved = home.folder(QStringLiteral("Moved"));
    const QString trashed = home.folder(QStringLiteral(".local/share/Trash/files/Old"));
    // The bookmark has to be made while the folder is still at its old path. The check then looks
    // only at that path, so the renamed folder counts as missing though it still exists.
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
        // Says that the drive's folder is there, as device 1 and inode 2, in every run. Whether
        // the entry is connected therefore depends on the mount points alone.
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

    // The only change between the two runs is this mount point, and it turns the same entry from
    // not connected to present.
    machine.mountPoints << QStringLiteral("/media/alice/Backup");
    found = SavedFolders::resolve(checks, machine, stat);
    EXPECT_FALSE(found[3].missing);
    EXPECT_FALSE(found[3].notConnected);

    // A drive whose name the mount table writes in the other form of its accents is there.
    const QString saved = QStringLiteral("/media/alice/Caf\u00e9/Work");
    // The saved path holds é as one character, while this mount point has an e followed by a
    // combining accent. Compared character by character they differ, so the check has to treat
    // both forms as equal.
    machine.mountPoints << QStringLiteral("/media/alice/Cafe\u0301");
    found = SavedFolders::resolve({{QUuid::createUuid(), {}, saved}}, machine, stat);
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(found[0].notConnected) << "the drive is mounted";
}

TEST_F(SavedFoldersTest, AHangingCheckTimesOutForItsPathAlone)
{
    const QString present = home.folder(QStringLiteral("Present"));
    // The stuck call goes on after resolve() has given up on it. The stat function therefore holds
    // its own copy of the future and refers to no local variable of the test.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const auto stat = [released](const QString &path) -> std::optional<SavedFolders::FolderStat> {
        if (path.startsWith(QStringLiteral("/net/dead")))
            released.wait(); // a dead network share
        return SavedFolders::statPath(path);
    };
    const QList<SavedFolders::Check> checks = {{QUuid::createUuid(), {}, QStringLiteral("/net/dead/work")},
                                               {QUuid::createUuid(), {}, present}};
    // The dead path is waited for at most 50 milliseconds and is then reported as both missing and
    // not connected. The folder after it in the list still gets its real answer.
    const QList<SavedFolders::Found> found = SavedFolders::resolve(checks, {}, stat, std::chrono::milliseconds(50));
    // Lets the stuck call end. Done any earlier, there would be no hang to time out.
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
    // A missing entry keeps its place in the list, but contains() does not count it. That is what
    // lets the same path be added again below.
    EXPECT_FALSE(list->contains(a));
    EXPECT_EQ(list->add({home.folder(QStringLiteral("A"))}), 1) << "a missing entry does not block adding it again";
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    // The entry is found by its id, since a path may now stand in the list twice: once missing and
    // once present.
    list->relink(list->favorites()[0].id, elsewhere);
    EXPECT_EQ(list->favorites()[0].path, elsewhere);
    EXPECT_FALSE(list->favorites()[0].isMissing);
}

TEST_F(SavedFoldersTest, AThrottledCheckRunsAtMostOnceInThirtySeconds)
{
    auto list = make(QStringList());
    // The time is passed in, so thirty seconds can go by without any waiting.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(list->refreshIfStale(start));
    EXPECT_FALSE(list->refreshIfStale(start.addSecs(10)));
    // Exactly thirty seconds after the last start is enough. The refused attempt at ten seconds
    // did not move that start: otherwise only twenty would have passed.
    EXPECT_TRUE(list->refreshIfStale(start.addSecs(30)));
    // The accepted checks run in the background, so the test waits for them before the list is
    // destroyed.
    ASSERT_EVENTUALLY(!list->isRefreshing());
}

TEST_F(SavedFoldersTest, AnotherFolderMadeAtAFavouritesOldPathIsNotTakenForIt)
{
    auto list = make(QStringList());
    const QString work = home.folder(QStringLiteral("Work"));
    home.file(QStringLiteral("Work/plan.txt"), "the user's");
    ASSERT_EQ(list->add({work}), 1);
    // Taken while the first folder still exists, to show later that the check did not replace it
    // with the identity of the new folder.
    const QByteArray bookmark = list->checks().first().bookmark;
    ASSERT_TRUE(QDir(work).removeRecursively());
    home.folder(QStringLiteral("Work")); // someone else's folder, under the same name

    list->apply(SavedFolders::resolve(list->checks(), {}));
    ASSERT_EQ(list->favorites().size(), 1);
    EXPECT_TRUE(list->favorites()[0].isMissing) << "a new folder at the old path is not the favourite";
    EXPECT_EQ(list->favorites()[0].path, work);
    EXPECT_EQ(list->checks().first().bookmark, bookmark) << "the favourite's own identity is kept";
    EXPECT_FALSE(list->contains(work));
    // A new list over the same store shows the entry as missing at once, before any findings are
    // applied to it.
    EXPECT_TRUE(make()->favorites()[0].isMissing) << "and so after a restart";

    // Locate… points it at a folder, which it is from then on.
    list->relink(list->favorites()[0].id, work);
    EXPECT_FALSE(list->favorites()[0].isMissing);
    // Checking once more shows that relink() took over the folder's identity as well as its path.
    // With the old bookmark kept, this check would mark the entry missing again.
    list->apply(SavedFolders::resolve(list->checks(), {}));
    EXPECT_FALSE(list->favorites()[0].isMissing);
}

TEST_F(SavedFoldersTest, AFolderIsKnownByItsInodeAndItsBirthOrElseItsDevice)
{
    using Stat = SavedFolders::FolderStat;
    // The two forms a bookmark can have: device and inode, with or without a time of birth. The
    // number after the dot is a whole number of its own, so ".5" matches the 5 in the cases below
    // and is not half a second.
    const QByteArray withBirth = "dev=7 ino=100 birth=1700000000.5";
    const QByteArray withoutBirth = "dev=7 ino=100";
    const struct {
        const char *what;
        QByteArray bookmark;
        Stat seen;
        // Empty when the bookmark cannot be read, which is neither a yes nor a no.
        std::optional<bool> same;
    } cases[] = {
        {"the same folder", withBirth, {true, 7, 100, 1700000000, 5, {}}, true},
        {"another inode", withBirth, {true, 7, 101, 1700000000, 5, {}}, false},
        {"a reused inode, born later", withBirth, {true, 7, 100, 1700000999, 0, {}}, false},
        {"mounted again under another device", withBirth, {true, 9, 100, 1700000000, 5, {}}, true},
        {"no birth kept: the device decides", withoutBirth, {true, 7, 100, 0, 0, {}}, true},
        {"no birth kept, another device", withoutBirth, {true, 9, 100, 0, 0, {}}, false},
        {"a birth known only now", withoutBirth, {true, 7, 100, 1700000000, 5, {}}, true},
        {"not a bookmark", "dev=x ino=1", {true, 7, 100, 0, 0, {}}, std::nullopt},
    };
    // The inode has to match in every case. If a birth is known on both sides it decides, and the
    // device may differ, as with 7 and 9 after a new mount. If either side lacks a birth, the
    // device has to match instead.
    for (const auto &c : cases)
        EXPECT_EQ(SavedFolders::isSameFolder(c.bookmark, c.seen), c.same) << c.what;
}

TEST_F(SavedFoldersTest, TheListNeverLooksAtTheDiskOnTheMainThread)
{
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    defaults.setData(QStringLiteral("sidebarFavorites"), "[" + record(kId1, a) + "]");
    auto list = make();
    // Nor on Qt's global pool, which a dead mount could fill.
    GlobalPoolStall stall;
    // The stat function is called from other threads, so both counters are changed under this
    // lock.
    QMutex mutex;
    int asked = 0;
    int onMain = 0;
    list->setStat([&](const QString &path) {
        QMutexLocker lock(&mutex);
        ++asked;
        if (QThread::currentThread() == qApp->thread())
            ++onMain;
        return SavedFolders::statPath(path);
    });
    // Stands for "not answered yet". Zero would not do, because it is a valid number of added
    // folders.
    int added = -1;
    // With no index the folder goes to the end. The text file is refused, so the callback reports
    // 1 of the 2 paths.
    list->addLater({b, home.file(QStringLiteral("not a folder.txt"))}, std::nullopt, [&](int count) { added = count; });
    ASSERT_EVENTUALLY(added >= 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(paths(*list), QStringList({a, b}));
    bool linked = false;
    list->relinkLater(list->favorites()[0].id, downloads, [&](bool done) { linked = done; });
    ASSERT_EVENTUALLY(linked);
    EXPECT_EQ(list->favorites()[0].path, downloads);
    list->refresh();
    ASSERT_EVENTUALLY(!list->isRefreshing());
    for (const SavedFolders::Favorite &favorite : list->favorites())
        EXPECT_FALSE(favorite.missing());
    QMutexLocker lock(&mutex);
    // Shows that the replaced stat function was really used. Without this, a count of zero on the
    // main thread would prove nothing.
    EXPECT_GE(asked, 4);
    EXPECT_EQ(onMain, 0);
}

TEST_F(SavedFoldersTest, FavouritesOnADeadMountCostOneStuckCallWhateverTheirNumberAndTheChecks)
{
    const QString present = home.folder(QStringLiteral("Present"));
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // Shared with the stat function, since the stuck call may still be using it when the test is
    // over.
    auto deadCalls = std::make_shared<std::atomic_int>(0);
    const auto stat = [released, deadCalls](const QString &path) -> std::optional<SavedFolders::FolderStat> {
        if (path.startsWith(QStringLiteral("/net/dead/"))) {
            ++*deadCalls;
            released.wait();
        }
        return SavedFolders::statPath(path);
    };
    QList<SavedFolders::Check> checks;
    for (const char *name : {"/net/dead/a", "/net/dead/b", "/net/dead/c"})
        checks.append({QUuid::createUuid(), {}, QString::fromLatin1(name), {}});
    checks.append({QUuid::createUuid(), {}, present, {}});
    SavedFolders::Machine machine;
    // /net/dead is listed as mounted, so the table alone cannot settle its entries and the disk
    // has to be asked. All three dead paths lie on this one mount.
    machine.mountPoints = {QStringLiteral("/"), QStringLiteral("/net/dead")};
    // In the second run the call from the first is still stuck. The mount has to be remembered
    // between the two calls of resolve(), or each run would add another waiting thread.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QList<SavedFolders::Found> found = SavedFolders::resolve(checks, machine, stat, std::chrono::milliseconds(50));
        ASSERT_EQ(found.size(), 4);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(found[i].notConnected);
        EXPECT_FALSE(found[3].missing) << "the other mounts answer";
    }
    // One call for three paths and two runs. It is counted before the release, while that call is
    // still stuck.
    EXPECT_EQ(*deadCalls, 1);
    release->set_value();
}

TEST_F(SavedFoldersTest, TheCheckLooksAtTheFolderAnEntryOpensInsteadOfItsOwn)
{
    // The Downloads entry opens the chosen Downloads folder: whether that stands is the
    // check's to find, so that drawing the row reads no disk.
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    const QString chosen = home.folder(QStringLiteral("Inbox"));
    // The last field of a check is the folder that the entry opens, when that is not its own. Here
    // Downloads opens Inbox, which exists, and then Gone, which does not.
    const QList<SavedFolders::Check> checks = {{QUuid::createUuid(), {}, downloads, chosen},
                                               {QUuid::createUuid(), {}, downloads, home.path(QStringLiteral("Gone"))}};
    const QList<SavedFolders::Found> found = SavedFolders::resolve(checks, {});
    ASSERT_EQ(found.size(), 2);
    EXPECT_FALSE(found[0].openedMissing);
    EXPECT_TRUE(found[1].openedMissing);
    // The two results are separate: openedMissing speaks of the folder that is opened, and missing
    // of the entry's own.
    EXPECT_FALSE(found[1].missing) << "its own folder is there";
}

}
