/*
 * Runs DirectoryWatcher against real folders in a temporary home and checks when its callback
 * fires, which path it reports and which kernel watches it holds. The tests count callbacks in a
 * local int and run the Qt event loop until the count moves or a time limit passes. Where silence
 * has to be proved, a second watcher on another folder acts as a sentinel: its later change
 * arriving means the earlier ones had their chance. Two parameterized suites walk through tables
 * of changes and of ways to lose the folder, and the kernel watch counts come from the shared
 * Watcher, so they are compared with a value read beforehand.
 */
#include "browser/model/DirectoryWatcher.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// An upper limit in milliseconds for a wait, not a fixed delay: qWaitFor returns as soon as its
// condition holds, so a passing test rarely spends this long.
constexpr int kWaitMs = 5000;

// One row of the change table: what labels a failure, and change performs the action, given the
// home and the path of the watched folder.
struct ChangeCase {
    const char *what;
    std::function<void(TempHome &, const QString &)> change;
};

class DirectoryWatcherChanges : public ::testing::TestWithParam<int> {};

// The table is a function-local static, built on first use, and the tests receive an index into it
// instead of a row. A new row therefore also needs the Range at the instantiation raised, or it is
// not run.
const std::vector<ChangeCase> &changeCases()
{
    static const std::vector<ChangeCase> cases = {
        {"create", [](TempHome &home, const QString &) { home.file(QStringLiteral("W/new.txt"), "x"); }},
        {"delete", [](TempHome &, const QString &folder) { QFile::remove(folder + QStringLiteral("/old.txt")); }},
        {"rename inside",
         [](TempHome &, const QString &folder) {
             QFile::rename(folder + QStringLiteral("/old.txt"), folder + QStringLiteral("/other.txt"));
         }},
        {"attributes",
         [](TempHome &, const QString &folder) {
             // Alters the permissions and leaves name and content as they were, so a watcher that
             // looked just at entries coming and going would miss it.
             QFile(folder + QStringLiteral("/old.txt")).setPermissions(QFileDevice::ReadOwner);
         }},
        {"folder deleted", [](TempHome &, const QString &folder) { QDir(folder).removeRecursively(); }},
        {"folder renamed",
         [](TempHome &home, const QString &folder) { QDir().rename(folder, home.path(QStringLiteral("Moved"))); }},
        // Another program wrote to a shown file: its size and dates changed.
        {"written from outside",
         [](TempHome &, const QString &folder) {
             // Append keeps the existing byte, so the file grows from 1 to 5 bytes while the list
             // of names in the folder stays the same.
             QFile data(folder + QStringLiteral("/old.txt"));
             if (data.open(QIODevice::Append)) {
                 data.write("more");
                 data.close();
             }
         }},
    };
    return cases;
}

TEST_P(DirectoryWatcherChanges, ReportsTheChange)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("W"));
    // The file exists before watching starts, so that its own creation cannot be taken for the
    // change under test.
    home.file(QStringLiteral("W/old.txt"), "x");
    DirectoryWatcher watcher;
    int calls = 0;
    watcher.watch(folder, [&] { ++calls; });
    ASSERT_TRUE(watcher.isWatching());
    EXPECT_EQ(watcher.path(), folder);
    const ChangeCase &change = changeCases()[size_t(GetParam())];
    change.change(home, folder);
    // Asks for at least one call, not an exact number, because one action can raise several
    // events: removing the folder recursively first deletes old.txt and then the folder itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kWaitMs)) << change.what;
}

// The upper end is exclusive: indexes 0 to 6 match the seven rows of changeCases().
INSTANTIATE_TEST_SUITE_P(Changes, DirectoryWatcherChanges, ::testing::Range(0, 7));

TEST(DirectoryWatcher, IgnoresReadsAndSubfolders)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("W"));
    const QString file = home.file(QStringLiteral("W/data.txt"), "x");
    // Made before watch() is called, because a new subfolder is itself a change of the watched
    // folder and would spoil the expected count of zero.
    home.folder(QStringLiteral("W/Sub"));
    const QString sentinelFolder = home.folder(QStringLiteral("Sentinel"));
    DirectoryWatcher watcher;
    DirectoryWatcher sentinel;
    int calls = 0;
    int sentinelCalls = 0;
    watcher.watch(folder, [&] { ++calls; });
    sentinel.watch(sentinelFolder, [&] { ++sentinelCalls; });

    // Opening, reading and closing touch the file without changing it. A watcher that reported
    // these would make a view that reads its files on every report refresh without end.
    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    data.readAll();
    data.close();
    // This changes the entries of Sub, one level below the watched folder, and must not be passed
    // up to W.
    home.file(QStringLiteral("W/Sub/deep.txt"), "x");
    // Events arrive in order and are read in one go: once the later sentinel change is
    // delivered, anything the earlier changes caused has been delivered too.
    home.file(QStringLiteral("Sentinel/s"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelCalls > 0; }, kWaitMs));
    EXPECT_EQ(calls, 0);
}

TEST(DirectoryWatcher, AFolderThatCannotBeWatchedLeavesItStopped)
{
    TempHome home;
    DirectoryWatcher watcher;
    // Starts from a working watch, so the failing call below has something to give up: the old
    // folder must not stay watched under a request for a new one.
    watcher.watch(home.folder(QStringLiteral("First")), [] {});
    ASSERT_TRUE(watcher.isWatching());
    watcher.watch(home.path(QStringLiteral("Missing")), [] {});
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_TRUE(watcher.path().isEmpty());
}

// On a drive that may not answer (a FUSE mount here) the kernel is asked on a worker: a
// folder it refuses leaves the watcher stopped once it answered, and a folder it takes is
// watched as anywhere else.
TEST(DirectoryWatcher, OnADriveThatMayNotAnswerARefusalComesLaterAndStopsIt)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("Far"));
    const QString folder = home.folder(QStringLiteral("Far/W"));
    {
        // Two lines stand in for the system's mount table: the root on ext4, and the Far folder as
        // the mount point of a fuse.sshfs drive. Paths below Far match the second line. The file
        // is closed before it is handed over, so that its buffered text is on disk when it is
        // read.
        QFile table(home.path(QStringLiteral(".mountinfo")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n30 1 0:30 / " + drive.toUtf8()
                    + " rw,nosuid,nodev shared:2 - fuse.sshfs far:/ rw\n");
        table.close();
        WorkerPools::useMountTable(table.fileName());
    }
    DirectoryWatcher missing;
    missing.watch(drive + QStringLiteral("/Missing"), [] {});
    EXPECT_TRUE(missing.isWatching()) << "asked on a worker, taken for granted meanwhile";
    ASSERT_EVENTUALLY(!missing.isWatching());
    EXPECT_TRUE(missing.path().isEmpty());

    DirectoryWatcher watcher;
    int calls = 0;
    watcher.watch(folder, [&] { ++calls; });
    // Waits for the worker's answer first. isWatching() is already true while the question is
    // open, so checking it earlier would not show that the folder was accepted.
    ASSERT_EVENTUALLY(Watcher::shared().waitingCount() == 0);
    ASSERT_TRUE(watcher.isWatching());
    EXPECT_EQ(watcher.path(), folder);
    home.file(QStringLiteral("Far/W/new.txt"), "x");
    ASSERT_EVENTUALLY(calls > 0);
    // The table was set through a static call and outlives this test's objects, so the path of the
    // temporary file is cleared here.
    WorkerPools::useMountTable({});
}

TEST(DirectoryWatcher, WatchingAgainAndReleasingLeaveNoKernelWatchBehind)
{
    TempHome home;
    // A baseline is needed because the shared Watcher may hold watches from elsewhere in the
    // process.
    const int before = Watcher::shared().kernelWatchCount();
    auto watcher = std::make_unique<DirectoryWatcher>();
    watcher->watch(home.folder(QStringLiteral("A")), [] {});
    watcher->watch(home.folder(QStringLiteral("B")), [] {});
    // One more, not two: watching B has to release A.
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before + 1);
    watcher->stop();
    watcher->stop(); // safe twice
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before);
    watcher->watch(home.path(QStringLiteral("A")), [] {});
    // Destroys the watcher while it is watching, without stop(), so the destructor has to release
    // the kernel watch.
    watcher.reset();
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before);
}

// How a watched folder goes away, and how it comes back at its path.
struct LossCase {
    const char *what;
    std::function<void(TempHome &, const QString &)> lose;
};

class DirectoryWatcherLosses : public ::testing::TestWithParam<int> {};

const std::vector<LossCase> &lossCases()
{
    static const std::vector<LossCase> cases = {
        {"deleted", [](TempHome &, const QString &folder) { QDir(folder).removeRecursively(); }},
        {"renamed away",
         [](TempHome &home, const QString &folder) { QDir().rename(folder, home.path(QStringLiteral("Moved"))); }},
        {"its parent deleted",
         [](TempHome &home, const QString &) { QDir(home.path(QStringLiteral("P"))).removeRecursively(); }},
    };
    return cases;
}

// Follows one watcher through a loss without calling watch() again: it reports the loss, keeps its
// path, reports the return and then reports changes in the new folder.
TEST_P(DirectoryWatcherLosses, TellsThenWatchesTheFolderAgainWhenItComesBack)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("P/W"));
    const LossCase &loss = lossCases()[size_t(GetParam())];
    DirectoryWatcher watcher;
    int calls = 0;
    watcher.watch(folder, [&] { ++calls; });
    loss.lose(home, folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kWaitMs)) << loss.what;
    EXPECT_TRUE(watcher.isWatching()); // waiting for it
    EXPECT_EQ(watcher.path(), folder);

    // Changes inside a folder renamed away are not this folder's any more.
    if (QFileInfo::exists(home.path(QStringLiteral("Moved")))) {
        // Reached in the rename case, the one that leaves a Moved folder. A kernel watch follows
        // the folder itself and not its path, so the old watch must be dropped or the file written
        // below would still be reported.
        DirectoryWatcher sentinel;
        int sentinelCalls = 0;
        sentinel.watch(home.folder(QStringLiteral("Sentinel")), [&] { ++sentinelCalls; });
        const int before = calls;
        home.file(QStringLiteral("Moved/inside.txt"), "x");
        home.file(QStringLiteral("Sentinel/s"), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelCalls > 0; }, kWaitMs));
        EXPECT_EQ(calls, before) << loss.what;
    }

    // Read before the folder is made, so the wait needs a fresh call and is not met by those the
    // loss caused. mkpath also recreates P when the parent was deleted.
    const int beforeReturn = calls;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > beforeReturn; }, kWaitMs)) << loss.what;
    const int beforeChange = calls;
    // Shows that the new folder's content is watched, not merely that its return was noticed.
    home.file(QStringLiteral("P/W/new.txt"), "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > beforeChange; }, kWaitMs)) << loss.what;

    // Compared with the count just before stop(), since the number of watches held at this point
    // is not what matters, just that stopping gives some back.
    const int before = Watcher::shared().kernelWatchCount();
    watcher.stop();
    EXPECT_LT(Watcher::shared().kernelWatchCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Losses, DirectoryWatcherLosses, ::testing::Range(0, 3));

}
