#include "browser/model/DirectoryWatcher.h"
#include "platform/Watcher.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 5000;

struct ChangeCase {
    const char *what;
    std::function<void(TempHome &, const QString &)> change;
};

class DirectoryWatcherChanges : public ::testing::TestWithParam<int> {};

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
             QFile(folder + QStringLiteral("/old.txt")).setPermissions(QFileDevice::ReadOwner);
         }},
        {"folder deleted", [](TempHome &, const QString &folder) { QDir(folder).removeRecursively(); }},
        {"folder renamed",
         [](TempHome &home, const QString &folder) { QDir().rename(folder, home.path(QStringLiteral("Moved"))); }},
    };
    return cases;
}

TEST_P(DirectoryWatcherChanges, ReportsTheChange)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("W"));
    home.file(QStringLiteral("W/old.txt"), "x");
    DirectoryWatcher watcher;
    int calls = 0;
    watcher.watch(folder, [&] { ++calls; });
    ASSERT_TRUE(watcher.isWatching());
    EXPECT_EQ(watcher.path(), folder);
    const ChangeCase &change = changeCases()[size_t(GetParam())];
    change.change(home, folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kWaitMs)) << change.what;
}

INSTANTIATE_TEST_SUITE_P(Changes, DirectoryWatcherChanges, ::testing::Range(0, 6));

TEST(DirectoryWatcher, IgnoresContentWritesAndSubfolders)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("W"));
    const QString file = home.file(QStringLiteral("W/data.txt"), "x");
    home.folder(QStringLiteral("W/Sub"));
    const QString sentinelFolder = home.folder(QStringLiteral("Sentinel"));
    DirectoryWatcher watcher;
    DirectoryWatcher sentinel;
    int calls = 0;
    int sentinelCalls = 0;
    watcher.watch(folder, [&] { ++calls; });
    sentinel.watch(sentinelFolder, [&] { ++sentinelCalls; });

    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::Append));
    data.write("more");
    data.close();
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
    watcher.watch(home.folder(QStringLiteral("First")), [] {});
    ASSERT_TRUE(watcher.isWatching());
    watcher.watch(home.path(QStringLiteral("Missing")), [] {});
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_TRUE(watcher.path().isEmpty());
}

TEST(DirectoryWatcher, WatchingAgainAndReleasingLeaveNoKernelWatchBehind)
{
    TempHome home;
    const int before = Watcher::shared().kernelWatchCount();
    auto watcher = std::make_unique<DirectoryWatcher>();
    watcher->watch(home.folder(QStringLiteral("A")), [] {});
    watcher->watch(home.folder(QStringLiteral("B")), [] {});
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before + 1);
    watcher->stop();
    watcher->stop(); // safe twice
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before);
    watcher->watch(home.path(QStringLiteral("A")), [] {});
    watcher.reset();
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), before);
}

}
