// Listing a folder of 100,000 entries into FileItems, against ls on the same folder in
// the same run: unsorted (ls -lU) and sorted by name (ls -l), plus the memory per item; then
// the same at ten times the entries, with how each cost grew.
// Goals: faster than ls on both (ratio below 1.0), at most 300 bytes per listed item.
#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kEntries = 100000;
constexpr int kRuns = 5; // median of five, after one warm-up each
constexpr double kRatioGoal = 1.0;
constexpr double kBytesPerItemGoal = 300;

struct Figures {
    double unsorted = -1;
    double sorted = -1;
    double bytesPerItem = -1;
};

Figures measure(const QString &base, int entries, const QString &ls)
{
    const QString folder = base + QStringLiteral("/Many-") + QString::number(entries);
    BenchFixtures::makeFlatFolder(folder, entries);
    const QString suffix = entries == kEntries ? QString() : QStringLiteral("-x%1").arg(entries / kEntries);
    const QString size = BenchFixtures::count(entries) + QStringLiteral(" entries");
    const int runs = entries == kEntries ? kRuns : 3;
    Figures figures;

    // Warm both: the folder's inodes in the cache, the MIME database, the collators.
    Listing::list(folder);
    BenchFixtures::runPeer(ls, {QStringLiteral("-lU"), folder});

    Listing::Options unsorted;
    unsorted.nameKeys = false;
    figures.unsorted = BenchFixtures::medianMs(runs, [&] { (void)Listing::list(folder, unsorted).items.size(); });
    const double peer = BenchFixtures::medianMs(runs, [&] { BenchFixtures::runPeer(ls, {QStringLiteral("-lU"), folder}); });
    BenchReport::ratio(QStringLiteral("list-100k") + suffix, figures.unsorted, QStringLiteral("ls -lU"), peer, kRatioGoal,
                       QStringLiteral("ms"), size);

    figures.sorted = BenchFixtures::medianMs(runs, [&] {
        Listing::Result result = Listing::list(folder);
        SortKeys::sortByName(result.items);
    });
    const double peerSorted = BenchFixtures::medianMs(runs, [&] { BenchFixtures::runPeer(ls, {QStringLiteral("-l"), folder}); });
    BenchReport::ratio(QStringLiteral("list-100k-sorted") + suffix, figures.sorted, QStringLiteral("ls -l"), peerSorted,
                       kRatioGoal, QStringLiteral("ms"), size);

    const qint64 before = BenchFixtures::heapInUse();
    {
        Listing::Result kept = Listing::list(folder);
        SortKeys::sortByName(kept.items);
        const qint64 after = BenchFixtures::heapInUse();
        figures.bytesPerItem = double(after - before) / double(kept.items.size());
    }
    BenchReport::against(QStringLiteral("list-100k-memory") + suffix, figures.bytesPerItem, kBytesPerItemGoal,
                         QStringLiteral("bytes/item"),
                         QStringLiteral("no peer: heap held by the listed items with name keys, sorted; ") + size);
    return figures;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("list-100k"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));
    const Figures small = measure(dir.path(), kEntries, ls);
    const int scale = BenchFixtures::scale();
    if (scale <= 1)
        return 0;
    const Figures large = measure(dir.path(), kEntries * scale, ls);
    const QString sizes = BenchFixtures::count(kEntries) + QStringLiteral(" and ") + BenchFixtures::count(kEntries * scale)
        + QStringLiteral(" entries");
    BenchReport::growth(QStringLiteral("list-100k-growth"), small.unsorted, large.unsorted, scale, sizes);
    // Sorting n names costs n log n: ten times the names may cost about 12 times as much.
    BenchReport::growth(QStringLiteral("list-100k-sorted-growth"), small.sorted, large.sorted, scale, sizes,
                        QStringLiteral("ms"), scale * 1.25);
    BenchReport::growth(QStringLiteral("list-100k-memory-growth"), small.bytesPerItem, large.bytesPerItem, scale, sizes,
                        QStringLiteral("bytes/item"), 1.1);
    return 0;
}
