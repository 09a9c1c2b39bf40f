#include "platform/Watcher.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/inotify.h>

namespace {

constexpr int kWaitMs = 5000;

TEST(Watcher, ReportsEntryChangesWithTheirEventBits)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Watched"));
    quint32 seen = 0;
    const Watcher::Handle handle = Watcher::shared().watch(folder, [&](quint32 events) { seen |= events; });
    ASSERT_NE(handle, 0u);

    home.file(QStringLiteral("Watched/new.txt"), "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (seen & IN_CREATE) != 0; }, kWaitMs));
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
    const Watcher::Handle b = watcher.watch(folder + QStringLiteral("/"), [&](quint32) { ++second; });
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1);

    home.file(QStringLiteral("Watched/x"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first > 0 && second > 0; }, kWaitMs));

    watcher.unwatch(a);
    EXPECT_EQ(watcher.kernelWatchCount(), before + 1); // b still uses it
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
    const Watcher::Handle next = Watcher::shared().watch(other, [&](quint32) { ++otherCalls; });
    Watcher::shared().unwatch(handle);
    home.file(QStringLiteral("Other/z"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherCalls > 0; }, kWaitMs));
    Watcher::shared().unwatch(next);
}

TEST(Watcher, RefusesWhatIsNotAFolder)
{
    TempHome home;
    EXPECT_EQ(Watcher::shared().watch(home.path(QStringLiteral("missing")), [](quint32) {}), 0u);
    EXPECT_EQ(Watcher::shared().watch(home.file(QStringLiteral("plain.txt"), "x"), [](quint32) {}), 0u);
}

}
