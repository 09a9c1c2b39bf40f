/*
 * Exercises folder summaries, recursive size walks, the table of known figures and the queue that
 * feeds measuring, using real temporary trees and real threads. Disk use is compared with what
 * lstat reports for the same files, so the expectations hold whatever block size the file system
 * has. The queue tests hand measureQueuedFolders one callable that measures and one that takes
 * results, and hold a measurement on a promise where the order of events matters. Two pieces of
 * state outlive a single test: g_statCalls, zeroed before use, and the mount table given to
 * WorkerPools, dropped again at the end of its test.
 */
#include "browser/model/FolderStatistics.h"
#include "browser/model/FolderStatisticsDetail.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <future>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Linux counts st_blocks in units of 512 bytes whatever the file system's own block size: a
// one-byte file held in one 4,096-byte block has 8 of them, and 8 * 512 = 4096.
qint64 allocatedOf(const QString &path)
{
    // Zeroed first, so a path lstat cannot read counts as 0 bytes.
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return qint64(status.st_blocks) * 512;
}

// Deletes the third entry it is asked about, just before reading it: the last entry of a
// folder of three vanishes between reading the folder and reading the entry.
std::atomic<int> g_statCalls {0};
int statVanishingThird(int directory, const char *name, struct statx *status)
{
    // True on the third call alone; the statx below then finds no such name and fails, as it would
    // had another process deleted the entry.
    if (++g_statCalls == 3)
        ::unlinkat(directory, name, 0);
    return statx(directory, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BTIME | STATX_CTIME, status);
}

// Directory order is not fixed, so any of the three files may be the one that goes; the test
// checks counts and never names.
TEST(FolderStatistics, AnEntryVanishingLastLeavesTheFolderReadable)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Work"));
    home.file(QStringLiteral("Work/a.pdf"), "x");
    home.file(QStringLiteral("Work/b.txt"), "x");
    home.file(QStringLiteral("Work/c.png"), "x");
    // The counter outlives the test: in a second run within one process it would start at 3, and
    // no entry would be deleted.
    g_statCalls = 0;
    const std::optional<FolderSummary> summary = FolderStatsDetail::summary(folder, statVanishingThird);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->itemCount, 2);
    // One call for each entry read from the folder: the one that failed is not asked about again.
    EXPECT_EQ(g_statCalls, 3);
}

TEST(FolderStatistics, SummaryCountsVisibleEntries)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Work"));
    home.file(QStringLiteral("Work/a.pdf"), "x");
    home.file(QStringLiteral("Work/b.pdf"), "x");
    home.file(QStringLiteral("Work/photo.png"), "x");
    home.folder(QStringLiteral("Work/Sub"));
    home.file(QStringLiteral("Work/.hidden"), "x");
    home.folder(QStringLiteral("Work/.git"));
    const std::optional<FolderSummary> summary = FolderStatsCalculator::summary(folder);
    ASSERT_TRUE(summary);
    // Six entries less .hidden and .git leaves two PDFs, one image and Sub. The hidden .git is
    // left out of the count but still marks the folder as a project.
    EXPECT_EQ(summary->itemCount, 4);
    EXPECT_EQ(summary->contents.count(FileCategory::pdfs), 2);
    EXPECT_EQ(summary->contents.count(FileCategory::images), 1);
    EXPECT_EQ(summary->contents.folders, 1);
    EXPECT_TRUE(summary->contents.isProject); // the .git folder
    ASSERT_TRUE(summary->lastAdded);
    // The entries were made a moment ago; two minutes either way leaves room for a slow machine.
    EXPECT_LE(qAbs(summary->lastAdded->secsTo(QDateTime::currentDateTimeUtc())), 120);

    // A folder with nothing visible in it can still be read, so it has a summary with a count of 0
    // and no date, unlike a locked folder, which has no summary at all.
    const QString onlyHidden = home.folder(QStringLiteral("Quiet"));
    home.file(QStringLiteral("Quiet/.a"), "x");
    const std::optional<FolderSummary> quiet = FolderStatsCalculator::summary(onlyHidden);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->itemCount, 0);
    EXPECT_FALSE(quiet->lastAdded);
    EXPECT_FALSE(quiet->contents.isProject);
}

TEST(FolderStatistics, AFolderThatCannotBeReadHasNoSummaryAndAnUnknownSize)
{
    TempHome home;
    const QString locked = home.folder(QStringLiteral("Locked"));
    // Written before the mode is taken away, since nothing can be created in the folder
    // afterwards.
    home.file(QStringLiteral("Locked/a.txt"), QByteArray(10000, 'x'));
    ::chmod(QFile::encodeName(locked).constData(), 0);
    {
        // Root reads a folder of mode 0 all the same, so the refusals below are asked for while
        // this guard lives; the block ends it before the mode is given back.
        WithoutPermissionBypass reduced;
        EXPECT_FALSE(FolderStatsCalculator::summary(locked).has_value());
        // Not 0 bytes: the walk could not start.
        EXPECT_FALSE(FolderStatsCalculator::sizes(locked).has_value());
        EXPECT_FALSE(FolderStatsCalculator::totalSize(locked).has_value());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    // A missing folder answers as a locked one does, with no value instead of zeros.
    EXPECT_FALSE(FolderStatsCalculator::summary(home.path(QStringLiteral("Missing"))).has_value());
    EXPECT_FALSE(FolderStatsCalculator::sizes(home.path(QStringLiteral("Missing"))).has_value());
}

// The size shown is the length of the files; the blocks they take are the disk use.
TEST(FolderStatistics, SizesCountLengthsAndDiskUseAndHardLinksOnce)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    const QString one = home.file(QStringLiteral("Tree/one-byte"), "x");
    const QString big = home.file(QStringLiteral("Tree/sub/big"), QByteArray(100000, 'b'));
    // The file of 100,000 bytes now has two names in the tree, sub/big and again, and must add to
    // both sums once.
    ASSERT_EQ(::link(QFile::encodeName(big).constData(), QFile::encodeName(tree + QStringLiteral("/again")).constData()), 0);
    const QString hidden = home.file(QStringLiteral("Tree/.hidden"), QByteArray(9000, 'h'));
    const QString outside = home.folder(QStringLiteral("Outside"));
    home.file(QStringLiteral("Outside/huge"), QByteArray(500000, 'o'));
    // The walk must not follow this link: the 500,000 bytes it leads to would show in either
    // figure.
    home.link(QStringLiteral("Tree/to-outside"), outside);

    const std::optional<FolderStatsCalculator::Sizes> sizes = FolderStatsCalculator::sizes(tree);
    ASSERT_TRUE(sizes);
    // Blocks of the three distinct files only: what the folders themselves take is not part of the
    // figure, and neither is the second name of big.
    const qint64 expected = allocatedOf(one) + allocatedOf(big) + allocatedOf(hidden);
    EXPECT_EQ(sizes->onThisComputer, expected);
    EXPECT_EQ(sizes->total, 1 + 100000 + 9000) << "the files' lengths, each link once";
    EXPECT_GE(allocatedOf(one), 1); // allocated bytes, not the one logical byte
    EXPECT_EQ(FolderStatsCalculator::totalSize(tree), expected) << "disk use stays in blocks";
}

TEST(FolderStatistics, AWideTreeWalkedBySeveralThreadsCountsEachFileOnce)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Wide"));
    qint64 expected = 0;
    const QString shared = home.file(QStringLiteral("Wide/shared"), QByteArray(20000, 's'));
    for (int folder = 0; folder < 30; ++folder) {
        for (int file = 0; file < 20; ++file) {
            // The remainder spreads each folder's files over e0, e1 and e2, which gives 30 + 90
            // subfolders for the threads to share out. Lengths run from 0 to 1,900 bytes, so an
            // empty file is among them.
            const QString path = home.file(QStringLiteral("Wide/d%1/e%2/f%3").arg(folder).arg(file % 3).arg(file),
                                           QByteArray(100 * file, 'x'));
            expected += allocatedOf(path);
        }
        // A hard link in every folder to one file: counted once in all.
        ::link(QFile::encodeName(shared).constData(),
               QFile::encodeName(QStringLiteral("%1/d%2/link").arg(tree).arg(folder)).constData());
    }
    // Added once although the file has 31 names, its own and one in each of the 30 folders.
    expected += allocatedOf(shared);
    // Threads may meet the hard links in another order each time, so one right answer would prove
    // little about counting the file once.
    for (int run = 0; run < 5; ++run) {
        const std::optional<FolderStatsCalculator::Sizes> sizes = FolderStatsCalculator::sizes(tree);
        ASSERT_TRUE(sizes);
        EXPECT_EQ(sizes->onThisComputer, expected) << run;
    }
}

TEST(FolderStatistics, AWalkAsksItsStopTestEvery2000Entries)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Many"));
    for (int i = 0; i < 4500; ++i)
        QFile(QStringLiteral("%1/f%2").arg(tree).arg(i)).open(QIODevice::WriteOnly);
    int asked = 0;
    // 4,502 entries: the folder on the way in and out, and its files.
    EXPECT_TRUE(FolderStatsCalculator::sizes(tree, [&] { ++asked; return false; }).has_value());
    // 4,502 entries hold two whole steps of 2,000, so the test is asked at 2,000 and at 4,000 and
    // not again for the remaining 502.
    EXPECT_EQ(asked, 2);
    // A walk that is told to stop gives no value, so a partial sum cannot be taken for the
    // folder's size.
    EXPECT_FALSE(FolderStatsCalculator::sizes(tree, [] { return true; }).has_value());
}

// The threads of this process named `name`: a thread started by another takes its name.
int threadsNamed(const QByteArray &name)
{
    int count = 0;
    // Linux keeps one folder here for each live thread of the process.
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // The kernel ends the name with a newline, hence the trim. A thread that finished after
        // the folder was read fails to open and is not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

TEST(FolderStatistics, AWalkStartsHelperThreadsOnlyForSubfoldersToHandOut)
{
    // Measuring a long folder walks each of its subfolders, most of which hold no folder:
    // a thread started for each of them costs more than the walk itself.
    TempHome home;
    const QString flat = home.folder(QStringLiteral("Flat"));
    const QString wide = home.folder(QStringLiteral("Wide"));
    // Each also holds 2,100 files of its own, so that the thread that called is still walking
    // them when it is asked; the wide one's subfolders are met among them.
    for (const QString &tree : {flat, wide})
        for (int i = 0; i < 2100; ++i)
            QFile(QStringLiteral("%1/f%2").arg(tree).arg(i)).open(QIODevice::WriteOnly);
    // Each file brings its own subfolder, d0 to d5, so this tree has six folders to hand out and
    // the flat one has none.
    for (int i = 0; i < 6; ++i)
        home.file(QStringLiteral("Wide/d%1/inside").arg(i), "x");
    const struct {
        QString tree;
        bool helped;
    } cases[] = {{flat, false}, {wide, true}};
    for (const auto &[tree, helped] : cases) {
        SCOPED_TRACE(qPrintable(tree));
        // Stays at -1 if the stop test is never asked, which fails both expectations below.
        int walking = -1;
        // The walk runs on a thread with a name of its own, which threads started from it inherit,
        // so the test's main thread and unrelated workers are not counted. Joining it first makes
        // the count ready to read below.
        std::thread([&] {
            ::pthread_setname_np(::pthread_self(), "walk-probe");
            // Asked after 2,000 entries, mid-walk, on the thread that called.
            FolderStatsCalculator::sizes(tree, [&] {
                // Only the first asking is kept, while the calling thread still has files of its
                // own to walk.
                if (walking < 0)
                    walking = threadsNamed("walk-probe");
                return false;
            });
        }).join();
        // With one processor, or a count reported as 0 for unknown, no helper is demanded; the
        // flat tree is still held to exactly one thread.
        if (std::thread::hardware_concurrency() < 2 && helped)
            continue;
        if (helped) {
            // The caller itself is one of those counted, so more than 1 means at least one helper.
            EXPECT_GT(walking, 1);
        } else {
            EXPECT_EQ(walking, 1);
        }
    }
}

TEST(FolderStatistics, SystemMirrorPaths)
{
    // Whole path components are matched, from the root: a longer name such as VolumesX or .volume
    // is not a mirror, and the same names deeper down are not either.
    const struct {
        const char *path;
        bool mirror;
    } cases[] = {
        {"/System/Volumes", true}, {"/System/Volumes/Data", true}, {"/System/VolumesX", false},
        {"/.vol", true},           {"/.volume", false},            {"/.nofollow/x", true},
        {"/.resolve", true},       {"/", false},                   {"/home/System/Volumes", false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(isSystemMirrorPath(QString::fromUtf8(row.path)), row.mirror) << row.path;
    // A mirror has a known size of 0, which differs from the missing value a folder that cannot be
    // read gives.
    EXPECT_EQ(FolderStatsCalculator::totalSize(QStringLiteral("/System/Volumes/Data")), 0);
}

TEST(FolderStatistics, KnownFiguresAreFoundOnceEachAndACopyHeldElsewhereKeepsItsOwn)
{
    FolderStatsTable known;
    EXPECT_TRUE(known.isEmpty());
    QSet<QString> paths;
    for (int i = 0; i < 1000; ++i) {
        const QString path = QStringLiteral("/home/u/Folder %1").arg(i);
        // Subscripting adds the entry when the path is new. The count doubles as the number in the
        // path, so a figure filed under the wrong path shows up in the visit below.
        known[path].itemCount = i;
        paths.insert(path);
    }
    known[QStringLiteral("/home/u/Folder 7")].size = 70; // an entry taken again is the same one
    ASSERT_EQ(known.size(), 1000);

    // Writes to the table after this copy, to an entry both hold and to a new one, must not reach
    // the copy.
    const FolderStatsTable held = known;
    known[QStringLiteral("/home/u/Folder 7")].size = 700;
    known[QStringLiteral("/home/u/Folder new")].itemCount = 1;

    EXPECT_EQ(known.size(), 1001);
    EXPECT_EQ(held.size(), 1000);
    EXPECT_EQ(known.find(QStringLiteral("/home/u/Folder 7"))->size, 700);
    EXPECT_EQ(held.find(QStringLiteral("/home/u/Folder 7"))->size, 70);
    EXPECT_EQ(held.find(QStringLiteral("/home/u/Folder 7"))->itemCount, 7);
    // A path that is not in the table gives a null pointer, so callers test the result before
    // using it.
    EXPECT_EQ(held.find(QStringLiteral("/home/u/Folder new")), nullptr);
    // The numbers run from 0 to 999, so this is the first one never added.
    EXPECT_EQ(known.find(QStringLiteral("/home/u/Folder 1000")), nullptr);

    QSet<QString> visited;
    int visits = 0;
    held.forEach([&](const QString &path, const FolderStats &stats) {
        ++visits;
        visited.insert(path);
        EXPECT_EQ(path, QStringLiteral("/home/u/Folder %1").arg(stats.itemCount));
    });
    // The set alone would hide a path visited twice, and the count alone would hide a wrong one;
    // together they show each entry visited once. The order of visits is left open.
    EXPECT_EQ(visits, 1000);
    EXPECT_EQ(visited, paths);
}

TEST(FolderStatistics, QueueMovesASelectedFolderToTheFront)
{
    FolderQueue queue({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    // The queue goes from a, b, c to c, a, b; a path that is not waiting gives false and changes
    // nothing.
    EXPECT_TRUE(queue.moveToFront(QStringLiteral("/c")));
    EXPECT_FALSE(queue.moveToFront(QStringLiteral("/z")));
    EXPECT_EQ(queue.takeFirst(), QStringLiteral("/c"));
    EXPECT_EQ(queue.snapshot(), (QStringList {QStringLiteral("/a"), QStringLiteral("/b")}));
}

TEST(FolderStatistics, MeasuringStaysWithinItsWidth)
{
    FolderQueue queue;
    // Filled directly, which is done here before any thread takes from the queue.
    for (int i = 0; i < 40; ++i)
        queue.waiting << QStringLiteral("/f%1").arg(i);
    std::atomic_int running = 0;
    std::atomic_int most = 0;
    QStringList handled;
    measureQueuedFolders<int>(
        3, queue,
        [&](const QString &path) {
            // Counts this call too, so the value is the number of measurements under way at this
            // moment.
            const int now = ++running;
            int seen = most.load();
            // Raises the maximum without a lock. With now at 3 and most at 1, another thread may
            // store 2 first: the exchange then fails, seen becomes 2, and the next round stores 3.
            // The loop ends once the stored value is at least now.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            --running;
            // Drops the leading "/f", so "/f17" gives 17 and the result can be matched with its
            // path.
            return int(path.mid(2).toInt());
        },
        [&](const QString &path, int value) {
            EXPECT_EQ(QStringLiteral("/f%1").arg(value), path);
            // The list has no lock, so the test relies on results being delivered one at a time
            // and all before the call returns.
            handled << path;
        });
    EXPECT_EQ(handled.size(), 40);
    EXPECT_LE(most.load(), 3);
    EXPECT_TRUE(queue.snapshot().isEmpty());
}

TEST(FolderStatistics, AFolderBroughtForwardIsTheNextStarted)
{
    FolderQueue queue;
    for (int i = 0; i < 5; ++i)
        queue.waiting << QStringLiteral("/f%1").arg(i);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QStringList handled;
    // Measuring blocks its caller until the queue is done, so it gets a thread of its own while
    // this one rearranges the queue.
    std::thread caller([&] {
        measureQueuedFolders<int>(
            1, queue,
            [&](const QString &path) {
                if (path == QLatin1String("/f0"))
                    released.wait(); // holds the only slot
                return 0;
            },
            [&](const QString &path, int) { handled << path; });
    });
    // Only once /f0 is out of the queue, held in the single slot, is the next start still open to
    // change.
    while (queue.snapshot().size() > 4) // /f0 taken
        std::this_thread::yield();
    // Must come before the release: with the slot free, /f1 could start first.
    queue.moveToFront(QStringLiteral("/f4"));
    release.set_value();
    caller.join();
    EXPECT_EQ(handled, (QStringList {QStringLiteral("/f0"), QStringLiteral("/f4"), QStringLiteral("/f1"),
                                     QStringLiteral("/f2"), QStringLiteral("/f3")}));
}

TEST(FolderStatistics, APauseInTheResultsIsToldBeforeTheNextResult)
{
    // /b is measured only once the pause after /a is told: a caller gathering results
    // hands /a on without waiting for /b, however long /b takes.
    FolderQueue queue({QStringLiteral("/a"), QStringLiteral("/b")});
    std::promise<void> toldPause;
    std::shared_future<void> told = toldPause.get_future().share();
    QStringList seen;
    measureQueuedFolders<int>(
        1, queue,
        [told](const QString &path) {
            // The time limit turns a pause that never comes into a value of -1, and so a failed
            // comparison, instead of a test that hangs.
            if (path == QLatin1String("/b") && told.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
                return -1;
            return 1;
        },
        [&](const QString &path, int value) { seen << path + QString::number(value); },
        {}, [&] {
            // A promise can be fulfilled only once and throws on a second try. The list has one
            // entry only at the first pause, since the line below lengthens it.
            if (seen.size() == 1)
                toldPause.set_value();
            seen << QStringLiteral("pause");
        });
    // The list ends with /b1: no pause is told after the last result.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/a1"), QStringLiteral("pause"), QStringLiteral("/b1")}));
}

TEST(FolderStatistics, MeasuringReturnsAtOnceWhenCancelled)
{
    FolderQueue queue({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    int handled = 0;
    measureQueuedFolders<int>(
        1, queue, [](const QString &) { return 1; }, [&](const QString &, int) { ++handled; }, [] { return true; });
    // The stop test says yes from the start, so the folder already taken gives no result to the
    // caller either.
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(queue.snapshot().size(), 2); // nothing more was taken
}

TEST(FolderStatistics, AFolderOnAnotherMountIsMeasuredInThatMountsShare)
{
    // A slot goes on to the next folder itself, but only on its own mount: a folder on a
    // drive that stops answering holds that drive's share, not the share of the one before.
    const QString mount = QStringLiteral("/quendo-fixture-drive");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile table(dir.filePath(QStringLiteral("mountinfo")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // Two mounts, the second a child of the first: /a and /c lie on the root, and only /b lies on
    // the fixture drive.
    table.write("20 1 0:20 / / rw,relatime shared:1 - ext4 quendo-test rw\n"
                "21 20 0:21 / " + mount.toUtf8() + " rw,relatime shared:2 - ext4 quendo-test rw\n");
    // Closing writes out the buffered text, so the table is complete before it is read.
    table.close();
    WorkerPools::useMountTable(table.fileName());
    FolderQueue queue({QStringLiteral("/a"), mount + QStringLiteral("/b"), QStringLiteral("/c")});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QStringList handled;
    std::thread caller([&] {
        measureQueuedFolders<int>(
            1, queue,
            [released, mount](const QString &path) {
                if (path.startsWith(mount))
                    released.wait_for(std::chrono::seconds(30)); // a drive that does not answer
                return 0;
            },
            [&](const QString &path, int) { handled << path; });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends on a stall of either mount, so a wait charged to the root is caught below without
    // sitting out the deadline.
    while (!WorkerPools::isStalled(mount) && !WorkerPools::isStalled(QStringLiteral("/"))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // looked at again until one is stalled
    EXPECT_TRUE(WorkerPools::isStalled(mount));
    EXPECT_FALSE(WorkerPools::isStalled(QStringLiteral("/")));
    // Comes before the join, which would otherwise wait until the held measurement gives up by
    // itself.
    release.set_value();
    caller.join();
    // Drops the fixture's table before the temporary folder holding it is deleted.
    WorkerPools::useMountTable({});
    EXPECT_EQ(handled, (QStringList{QStringLiteral("/a"), mount + QStringLiteral("/b"), QStringLiteral("/c")}));
}

}
