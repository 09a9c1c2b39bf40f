/*
 * Makes real changes in folders of a temporary home and checks that Watcher passes the kernel's
 * inotify events to the right callbacks. Watcher::shared() is one object for the whole program, so
 * kernel watches are counted against a number taken at the start of the test. Callbacks write to
 * the test's locals by reference, so handles are let go before the test returns. The waits run the
 * event loop, which delivers the events.
 */
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/inotify.h>

namespace {

// An upper limit only: a wait ends as soon as its condition holds.
constexpr int kWaitMs = 5000;

TEST(Watcher, ReportsEntryChangesWithTheirEventBits)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Watched"));
    quint32 seen = 0;
    // The bits are gathered with |= because one change on disk can raise several events, and a
    // later one must not wipe out the bit being waited for.
    const Watcher::Handle handle = Watcher::shared().watch(folder, [&](quint32 events) { seen |= events; });
    ASSERT_NE(handle, 0u);

    home.file(QStringLiteral("Watched/new.txt"), "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen & IN_CREATE) != 0; }, kWaitMs));
    // A rename within one folder raises IN_MOVED_FROM for the old name and IN_MOVED_TO for the new
    // one; the second is checked.
    QFile::rename(folder + QStringLiteral("/new.txt"), folder + QStringLiteral("/renamed.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen & IN_MOVED_TO) != 0; }, kWaitMs));
    QFile::remove(folder + QStringLiteral("/renamed.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen & IN_DELETE) != 0; }, kWaitMs));
    Watcher::shared().unwatch(handle);
}

TEST(Watcher, HandlesOfOneFolderShareOneKernelWatch)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Watched"));
    Watcher &watcher = Watcher::shared();
    const int before = watcher.kernelWatchCount();
    int first = 0;
    int second = 0;
    const Watcher::Handle a = watcher.watch(folder, [&](quint32) { ++first; });
    // The trailing slash spells the same folder differently. Both spellings have to lead to one
    // kernel watch, so the count rises by 1 and not by 2, though the handles differ.
    const Watcher::Handle b = watcher.watch(folder + QStringLiteral("/"), [&](quint32) { ++second; });
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1);

    home.file(QStringLiteral("Watched/x"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first > 0 && second > 0; }, kWaitMs));

    watcher.unwatch(a);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1); // b still uses it
    // Creating and writing a file raises more than one event, so the test looks for a rise and not
    // for an exact number of calls.
    const int secondBefore = second;
    home.file(QStringLiteral("Watched/y"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second > secondBefore; }, kWaitMs));
    watcher.unwatch(b);
    EXPECT_EQ(watcher.kernelWatchCount(), before);
}

TEST(Watcher, AFolderDeletedLeavesASilentHandle)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Going"));
    quint32 seen = 0;
    const Watcher::Handle handle = Watcher::shared().watch(folder, [&](quint32 events) { seen |= events; });
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen & IN_DELETE_SELF) != 0; }, kWaitMs));
    // The kernel dropped the watch; unwatching must not remove a descriptor now reused.
    const QString other = home.folder(QStringLiteral("Other"));
    int otherCalls = 0;
    // This watch is taken between the loss of the old one and its unwatch(). If letting the old
    // handle go removed the wrong kernel watch, the file z would go unreported.
    const Watcher::Handle next = Watcher::shared().watch(other, [&](quint32) { ++otherCalls; });
    Watcher::shared().unwatch(handle);
    home.file(QStringLiteral("Other/z"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherCalls > 0; }, kWaitMs));
    Watcher::shared().unwatch(next);
}

TEST(Watcher, RefusesWhatIsNotAFolder)
{
    TempHome home;
    // 0 stands for a refusal, given at once on an ordinary disk, both for a path that does not
    // exist and for a plain file.
    EXPECT_EQ(Watcher::shared().watch(home.path(QStringLiteral("missing")), [](quint32) {}), 0u);
    EXPECT_EQ(Watcher::shared().watch(home.file(QStringLiteral("plain.txt"), "x"), [](quint32) {}), 0u);
}

// A mount table that names `drive` a FUSE mount, as a network drive's would be.
class FuseDrive {
public:
    // The folder stays an ordinary local one, so files can be created in it; only the table calls
    // it fuse.sshfs. The path goes in unescaped, so it must not contain a space.
    FuseDrive(TempHome &home, const QString &drive)
    {
        QFile table(home.path(QStringLiteral(".mountinfo")));
        EXPECT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n30 1 0:30 / " + drive.toUtf8()
                    + " rw,nosuid,nodev shared:2 - fuse.sshfs far:/ rw\n");
        // Closing writes out the buffered text before the table is put to use.
        table.close();
        WorkerPools::useMountTable(table.fileName());
    }
    ~FuseDrive() { WorkerPools::useMountTable({}); }
};

// On a drive that may stop answering the kernel is asked on a worker: the handle comes at
// once, the kernel watch once it answered; a refusal is told then and the handle goes; a
// handle let go before the answer leaves no kernel watch.
TEST(Watcher, OnADriveThatMayNotAnswerTheKernelIsAskedOnAWorker)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("Far"));
    home.folder(QStringLiteral("Far/A"));
    home.folder(QStringLiteral("Far/B"));
    // Declared after home and so destroyed before it: the table is out of use before its folder
    // goes.
    const FuseDrive fuse(home, drive);
    Watcher &watcher = Watcher::shared();
    const int before = watcher.kernelWatchCount();

    quint32 seen = 0;
    bool refusedA = false;
    const Watcher::Handle a = watcher.watch(drive + QStringLiteral("/A"), [&](quint32 events) { seen |= events; },
                                            [&] { refusedA = true; });
    ASSERT_NE(a, 0u);
    // No event loop has run since watch(), so the answer cannot have been taken in yet: one
    // request waits and the kernel count is unchanged.
    EXPECT_EQ(watcher.waitingCount(), 1) << "asked here, on the caller's thread";
    EXPECT_EQ(watcher.kernelWatchCount(), before);
    ASSERT_EVENTUALLY(watcher.waitingCount() == 0);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1);
    EXPECT_FALSE(refusedA);
    home.file(QStringLiteral("Far/A/new.txt"), "x");
    ASSERT_EVENTUALLY((seen & IN_CREATE) != 0);

    int refusals = 0;
    // A missing folder on an ordinary disk gives 0 at once. Here the handle is valid at first and
    // the refusal comes later through the second callback.
    const Watcher::Handle missing =
        watcher.watch(drive + QStringLiteral("/Missing"), [](quint32) {}, [&] { ++refusals; });
    ASSERT_NE(missing, 0u);
    ASSERT_EVENTUALLY(refusals == 1);
    watcher.unwatch(missing); // gone already: nothing happens

    const Watcher::Handle b = watcher.watch(drive + QStringLiteral("/B"), [](quint32) {}, [&] { ++refusals; });
    // Let go while the request is still under way. The answer must then leave no kernel watch, so
    // the count stays at A's one, and no refusal is told, so refusals stays 1.
    watcher.unwatch(b);
    ASSERT_EVENTUALLY(watcher.waitingCount() == 0);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1) << "a handle let go while asked kept its kernel watch";
    EXPECT_EQ(refusals, 1);

    watcher.unwatch(a);
    EXPECT_EQ(watcher.kernelWatchCount(), before);
}

}

