#include "WorkspaceFixture.h"

#include "platform/Clock.h"

#include <QDir>

namespace {

using WorkspacesCheckTest = WorkspaceFixture;

TEST_F(WorkspacesCheckTest, FollowsMovesAndMarksWhatIsGone)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString renamed = home.folder(QStringLiteral("Work/site"));
    const QString trashed = home.folder(QStringLiteral("Work/old"));
    const QString stays = home.folder(QStringLiteral("Work/stays"));
    const QString moved = home.file(QStringLiteral("Work/brief.txt"), "brief");
    const QString deleted = home.file(QStringLiteral("Work/gone.txt"), "x");
    store->add({url(renamed), url(trashed), url(stays), url(moved), url(deleted)}, id);
    ASSERT_EQ(store->pin(url(moved), id), Workspaces::PinResult::pinned);

    ASSERT_TRUE(QDir().rename(renamed, home.path(QStringLiteral("Work/site-2026"))));
    home.folder(QStringLiteral(".local/share/Trash/files"));
    ASSERT_TRUE(QDir().rename(trashed, home.path(QStringLiteral(".local/share/Trash/files/old"))));
    ASSERT_TRUE(QDir().rename(moved, home.path(QStringLiteral("Work/brief-final.txt"))));
    ASSERT_TRUE(QFile::remove(deleted));

    const int before = savesCount();
    checkNow(*store, id);
    const Workspace w = *store->workspace(id);
    EXPECT_EQ(w.folders.at(0), (WorkspaceFolder{w.folders.at(0).id, url(home.path(QStringLiteral("Work/site-2026"))), {}}));
    EXPECT_EQ(w.folders.at(1).state, WorkspaceItemState::missing());
    EXPECT_EQ(w.folders.at(1).path(), trashed); // the stored path is kept
    EXPECT_EQ(w.folders.at(2).state, WorkspaceItemState::found());
    EXPECT_EQ(w.files.at(0).path(), home.path(QStringLiteral("Work/brief-final.txt")));
    EXPECT_EQ(w.files.at(0).state, WorkspaceItemState::found());
    EXPECT_EQ(w.pins.at(0).path(), home.path(QStringLiteral("Work/brief-final.txt")));
    EXPECT_EQ(w.files.at(1).state, WorkspaceItemState::missing());
    EXPECT_EQ(savesCount(), before + 1);

    // Nothing stored changes the second time: the states stay, nothing is written.
    checkNow(*store, id);
    EXPECT_EQ(store->workspace(id), w);
    EXPECT_EQ(savesCount(), before + 1);
}

TEST_F(WorkspacesCheckTest, AnItemOnADriveThatIsAwayIsNotConnected)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString onDrive = home.file(QStringLiteral("media/Backup/Photos/a.jpg"), "jpg");
    const QString deletedOnDrive = home.file(QStringLiteral("media/Backup/Photos/b.jpg"), "jpg");
    store->add({url(onDrive), url(deletedOnDrive)}, id);
    ASSERT_TRUE(QFile::remove(deletedOnDrive));
    // Unplugged: the drive's folder is no mount point.
    ASSERT_TRUE(QDir(home.path(QStringLiteral("media/Backup"))).removeRecursively());
    checkNow(*store, id);
    EXPECT_EQ(store->workspace(id)->files.at(0).state, WorkspaceItemState::notConnected(QStringLiteral("Backup")));
    EXPECT_EQ(store->volumeName(onDrive), QStringLiteral("Backup"));
    EXPECT_EQ(store->volumeName(home.path(QStringLiteral("Work/a.txt"))), std::nullopt);

    // Plugged in again without one of the files: found, and missing (not "not connected").
    home.file(QStringLiteral("media/Backup/Photos/a.jpg"), "jpg");
    mounted = {drives + QStringLiteral("/Backup")};
    checkNow(*store, id);
    EXPECT_EQ(store->workspace(id)->files.at(0).state, WorkspaceItemState::found());
    EXPECT_EQ(store->workspace(id)->files.at(1).state, WorkspaceItemState::missing());
}

TEST_F(WorkspacesCheckTest, AFolderWhoseBookmarkNoLongerResolvesIsFoundAtItsPathAndKeepsTheBookmark)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("Site"));
    store->add({url(folder)}, id);
    const QUuid folderId = store->workspace(id)->folders.first().id;
    const QByteArray bookmark = store->bookmarks().value(folderId);
    // Another folder of the same name takes the old one's place.
    ASSERT_TRUE(QDir().rename(folder, home.path(QStringLiteral("x/y/z/Site"))) || QDir(folder).removeRecursively());
    home.folder(QStringLiteral("Site"));
    const int before = savesCount();
    checkNow(*store, id);
    EXPECT_EQ(store->workspace(id)->folders.first().state, WorkspaceItemState::found());
    EXPECT_EQ(store->bookmarks().value(folderId), bookmark);
    EXPECT_EQ(savesCount(), before);
}

TEST_F(WorkspacesCheckTest, AMissingBookmarkIsMadeAndSaved)
{
    const QString folder = home.folder(QStringLiteral("Site"));
    const QByteArray stored = R"([{"id":"2F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","colour":2,"folders":[{"id":"3F9619FF-8B86-D011-B42D-00C04FC964FF","path":")"
        + folder.toUtf8() + R"("}]}])";
    defaults.setData(QString::fromLatin1(Workspaces::kKey), stored);
    auto store = makeStore();
    ASSERT_TRUE(store->bookmarks().isEmpty());
    checkNow(*store, store->all().first().id);
    EXPECT_EQ(store->bookmarks().size(), 1);
    EXPECT_EQ(savesCount(), 1);
}

TEST_F(WorkspacesCheckTest, DriveChangesCheckOnlyTheWorkspacesOnThatDriveAndTwiceAfterAnUnmount)
{
    ManualClock clock;
    Clock::setShared(&clock);
    auto store = makeStore();
    const QUuid onDrive = newWorkspace(*store, QStringLiteral("On drive"));
    const QUuid elsewhere = newWorkspace(*store, QStringLiteral("Elsewhere"));
    const QString drive = drives + QStringLiteral("/Backup");
    mounted = {drive};
    store->add({url(home.folder(QStringLiteral("media/Backup/Photos")))}, onDrive);
    store->add({url(home.folder(QStringLiteral("Work")))}, elsewhere);

    QSignalSpy finished(store.get(), &Workspaces::checksFinished);
    ASSERT_TRUE(QDir(drive).removeRecursively());
    mounted.clear();
    store->driveChanged(drive, true);
    EXPECT_EQ(store->runningChecks(), 1);
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(store->workspace(onDrive)->folders.first().state, WorkspaceItemState::notConnected(QStringLiteral("Backup")));
    EXPECT_EQ(store->workspace(elsewhere)->folders.first().state, WorkspaceItemState::found());

    // The second pass, 1.5 s later, sees the drive back.
    home.folder(QStringLiteral("media/Backup/Photos"));
    mounted = {drive};
    clock.advance(1.4);
    EXPECT_EQ(store->runningChecks(), 0);
    clock.advance(0.2);
    EXPECT_EQ(store->runningChecks(), 1);
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(store->workspace(onDrive)->folders.first().state, WorkspaceItemState::found());
    Clock::setShared(nullptr);
}

TEST_F(WorkspacesCheckTest, AnItemChangedWhileTheCheckRanKeepsItsNewPlace)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("Old"));
    store->add({url(folder)}, id);
    const QUuid folderId = store->workspace(id)->folders.first().id;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const QString chosen = home.folder(QStringLiteral("New"));
    QEventLoop loop;
    store->check(id, [&] { loop.quit(); });
    ASSERT_TRUE(store->relinkFolder(folderId, id, url(chosen))); // the user located it meanwhile
    loop.exec();
    EXPECT_EQ(store->workspace(id)->folders.first(), (WorkspaceFolder{folderId, url(chosen), {}}));
}

}
