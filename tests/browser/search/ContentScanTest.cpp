/*
 * Runs the text search over small trees in a temporary home and checks which files match, how many
 * are read and how soon it stops. Options carries the root, the words, the caps and a pointer to a
 * cancel flag; run() returns the hits with counts of files seen and read. Several threads walk and
 * read at once, so the tests compare sorted names or sets, never the order of hits. The threaded
 * tests use timeouts, so that a scan that hangs is reported as a failure.
 */
#include "browser/search/ContentScan.h"
#include "browser/search/FolderEntries.h"
#include "platform/WorkerPools.h"
#include "support/Fifo.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <climits>
#include <future>
#include <thread>

namespace {

// Cuts the root and the slash after it, so the root must be passed without a trailing slash.
// Sorting makes the list independent of which thread found a file first.
QStringList names(const ContentScan::Result &result, const QString &root)
{
    QStringList out;
    for (const ComputerSearch::Hit &hit : result.hits)
        out.append(hit.path.mid(root.size() + 1));
    out.sort();
    return out;
}

// The files of a tree in the order one thread walking alone meets them: the folder found last
// is entered first, each folder's files in the order it lists them.
QStringList walkOrder(const QString &root)
{
    QStringList files;
    QList<QByteArray> folders{QFile::encodeName(root)};
    while (!folders.isEmpty()) {
        const QByteArray folder = folders.takeLast();
        FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
            const QByteArray path = FolderEntries::joined(folder, entry.name);
            // Entries that are neither folder nor file, such as a FIFO, go on neither list.
            if (entry.type == FolderEntries::Type::folder)
                folders.append(path);
            else if (entry.type == FolderEntries::Type::file)
                files.append(QFile::decodeName(path));
        });
    }
    return files;
}

// Folders with folders in them, every file holding "budget".
QString manyFolders(TempHome &home, int folders)
{
    // Each numbered folder gives 15 files: 5 in itself, 5 in /a and 5 in /b/c, while /b holds only
    // a folder. So 60 folders make 900 files.
    const QString root = home.folder(QStringLiteral("Tree"));
    for (int folder = 0; folder < folders; ++folder)
        for (const QString &below : {QString(), QStringLiteral("/a"), QStringLiteral("/b/c")})
            for (int i = 0; i < 5; ++i)
                home.file(QStringLiteral("Tree/f%1%2/note%3.txt").arg(folder).arg(below).arg(i), "budget");
    return root;
}

TEST(ContentScan, MatchesEveryWordFoldedAndPassesOverBinaries)
{
    // All the words must be present, in any order. The words here are already lower case and
    // without accents; the text is what gets folded. A NUL byte marks the content as binary even
    // though the word stands before it, and its length is given because a plain literal would end
    // there. A byte that is not UTF-8 still reads as its Latin-1 letter, so "caf\xe9" matches
    // "cafe".
    const struct {
        QByteArray bytes;
        QStringList words;
        bool holds;
    } cases[] = {
        {"The Quarterly BUDGET", {QStringLiteral("budget"), QStringLiteral("quarterly")}, true},
        {"The Quarterly BUDGET", {QStringLiteral("budget"), QStringLiteral("annual")}, false},
        {"Mon résumé", {QStringLiteral("resume")}, true},
        {"ZÜRICH office", {QStringLiteral("zurich")}, true},
        {"zurich office", {QStringLiteral("zurich")}, true},
        {QByteArray("budget\0budget", 13), {QStringLiteral("budget")}, false},
        {"caf\xe9 budget", {QStringLiteral("cafe")}, true},
        {"", {QStringLiteral("x")}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ContentScan::holdsAll(c.bytes, c.words), c.holds) << c.bytes.constData();
}

TEST(ContentScan, ScansTheTreeWithinItsCaps)
{
    TempHome home;
    const QString root = home.folder(QStringLiteral("Work"));
    home.file(QStringLiteral("Work/plan.txt"), "the budget for May");
    home.file(QStringLiteral("Work/deep/er/notes.md"), "Budget talk");
    home.file(QStringLiteral("Work/other.txt"), "nothing to see");
    home.file(QStringLiteral("Work/picture.bin"), QByteArray("budget\0\0\0", 9));
    home.file(QStringLiteral("Work/node_modules/lib.js"), "budget");
    home.file(QStringLiteral("Work/.git/HEAD"), "budget");
    home.file(QStringLiteral("Work/late.log"), QByteArray(64 * 1024, 'x') + "budget");
    // The folder behind this link holds a match, so following it would add a hit from outside the
    // root.
    home.link(QStringLiteral("Work/outside"), home.folder(QStringLiteral("Elsewhere")));
    home.file(QStringLiteral("Elsewhere/budget.txt"), "budget");

    ContentScan::Options options;
    options.root = root;
    options.home = home.path();
    // Given in upper case while the files also hold "budget" and "Budget", so run() has to fold
    // the words it is given as well as the text.
    options.words = {QStringLiteral("BUDGET")};
    // The word in late.log starts at byte 65,536, past this cap of 32,768, so the file does not
    // match yet.
    options.bytesPerFile = 32 * 1024;
    const ContentScan::Result result = ContentScan::run(options);
    // Also missing are the binary file and the matches inside node_modules and .git, which a scan
    // passes over.
    EXPECT_EQ(names(result, root), (QStringList{QStringLiteral("deep/er/notes.md"), QStringLiteral("plan.txt")}));

    options.bytesPerFile = 1024 * 1024;
    EXPECT_EQ(names(ContentScan::run(options), root),
              (QStringList{QStringLiteral("deep/er/notes.md"), QStringLiteral("late.log"), QStringLiteral("plan.txt")}))
        << "the word past the first cap is found with a larger one";

    options.limit = 1;
    EXPECT_EQ(ContentScan::run(options).hits.size(), 1);

    // Already set when the scan starts, so not a single file may be read. The scan keeps a pointer
    // to the flag, which must therefore live until run() returns.
    std::atomic_bool cancelled = true;
    options.cancelled = &cancelled;
    const ContentScan::Result stopped = ContentScan::run(options);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.hits.isEmpty());
    EXPECT_EQ(stopped.filesRead, 0);
}

TEST(ContentScan, AFifoInPlaceOfAFileIsNeverWaitedOn)
{
    TempHome home;
    home.file(QStringLiteral("Work/plan.txt"), "the budget");
    // Ends after the FIFO, whose end lets a reader stuck on it go.
    std::future<QByteArray> read;
    // A future from std::async waits for its thread when destroyed. The FIFO, declared later, goes
    // first, so even a reader that is stuck can finish and the test can end.
    const Fifo fifo(home.path(QStringLiteral("Work/notes.txt")));
    ASSERT_TRUE(fifo.made());
    // Opening a FIFO for reading normally blocks until a writer comes. Reading on another thread
    // lets the test give up after 10 seconds instead of hanging.
    read = std::async(std::launch::async, [&] { return ContentScan::readStart(QFile::encodeName(fifo.path()), 4096); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(read.get().isEmpty());
    EXPECT_EQ(ContentScan::readStart(QFile::encodeName(home.path(QStringLiteral("Work/plan.txt"))), 4096), "the budget");

    ContentScan::Options options;
    options.root = home.path(QStringLiteral("Work"));
    options.home = home.path();
    options.words = {QStringLiteral("budget")};
    EXPECT_EQ(names(ContentScan::run(options), options.root), QStringList{QStringLiteral("plan.txt")});
}

} // namespace

TEST(ContentScan, StopsReadingAndWalkingOnceEnoughFilesMatched)
{
    TempHome home;
    const QString root = home.folder(QStringLiteral("Many"));
    for (int folder = 0; folder < 50; ++folder)
        for (int i = 0; i < 100; ++i)
            home.file(QStringLiteral("Many/f%1/note%2.txt").arg(folder).arg(i), "budget");
    ContentScan::Options options;
    options.root = root;
    options.home = home.path();
    options.words = {QStringLiteral("budget")};
    options.limit = 10;
    options.stopAtLimit = true;
    const ContentScan::Result stopped = ContentScan::run(options);
    // More files than this may have been read by the time the scan stops, but the hits are still
    // cut to the limit.
    EXPECT_EQ(stopped.hits.size(), 10);
    EXPECT_FALSE(stopped.cancelled);
    // Threads already reading finish their file; the rest are never read. The walk runs a
    // few batches ahead of the reads at most, never through the whole tree.
    EXPECT_LT(stopped.filesRead, 100);
    EXPECT_LT(stopped.filesSeen, 2500);
    // Without the early stop the limit bounds only the hits that are returned: all 50 × 100 files
    // are walked and read.
    options.stopAtLimit = false;
    const ContentScan::Result whole = ContentScan::run(options);
    EXPECT_EQ(whole.filesSeen, 5000);
    EXPECT_EQ(whole.filesRead, 5000);
}

// However many threads list the folders, a scan capped at a number of files looks at the first
// ones a walk in order meets, whether it stops at its limit or not.
TEST(ContentScan, ACappedScanLooksAtTheFilesAWalkInOrderMeetsFirst)
{
    TempHome home;
    const QString root = manyFolders(home, 60);
    // Uses the same folder listing as a reference for the order, so nothing may be written to the
    // tree between this call and the scans.
    const QStringList order = walkOrder(root);
    ASSERT_EQ(order.size(), 900);
    ContentScan::Options options;
    options.root = root;
    options.home = home.path();
    options.words = {QStringLiteral("budget")};
    // Keeps the limit on hits out of the way, leaving maxFiles as the one cap that can cut the
    // scan short.
    options.limit = INT_MAX;
    // The caps fall at different places: 1 inside the first folder with files, 250 at the end of
    // the fiftieth group of 5, 599 one file short of a group's end.
    for (const int cap : {1, 250, 599}) {
        for (const bool stopAtLimit : {false, true}) {
            options.maxFiles = cap;
            options.stopAtLimit = stopAtLimit;
            // Every file holds the word, so the hits are exactly the files looked at.
            QSet<QString> found;
            for (const ComputerSearch::Hit &hit : ContentScan::run(options).hits)
                found.insert(hit.path);
            const QStringList first = order.first(cap);
            EXPECT_EQ(found, QSet<QString>(first.cbegin(), first.cend())) << cap << " files, stopping " << stopAtLimit;
        }
    }
}

// A cancelled scan leaves no thread listing folders for it.
TEST(ContentScan, ACancelStopsEveryThreadOfTheWalk)
{
    TempHome home;
    const QString root = manyFolders(home, 200);
    // Declared before the future, so it outlives the scan's thread, which goes on reading it until
    // the scan ends.
    std::atomic_bool cancelled = false;
    ContentScan::Options options;
    options.root = root;
    options.home = home.path();
    // None of the 3,000 files holds this word, so the scan cannot end early through matches.
    options.words = {QStringLiteral("quasar")};
    options.cancelled = &cancelled;
    std::future<ContentScan::Result> scan = std::async(std::launch::async, [&] { return ContentScan::run(options); });
    QThreadPool *search = WorkerPools::pool(WorkerPools::Pool::Search);
    // Cancelled once the walk's helpers are at work (or it has ended).
    while (search->activeThreadCount() == 0 && scan.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    cancelled = true;
    ASSERT_EQ(scan.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    scan.get();
    QElapsedTimer waited;
    waited.start();
    // run() may return shortly before its helpers have left the pool, so they get up to 10 seconds
    // to go before the count is checked.
    while (search->activeThreadCount() > 0 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(search->activeThreadCount(), 0);
}
