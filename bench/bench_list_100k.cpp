// Listing a folder of 100,000 entries into FileItems, against ls on the same folder in
// the same run: unsorted (ls -lU) and sorted by name (ls -l), plus the memory per item.
#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "support/BenchFixtures.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kEntries = 100000;
constexpr int kRuns = 5; // median of five, after one warm-up each

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "list-100k: no temporary folder\n");
        return 1;
    }
    const QString folder = dir.path() + QStringLiteral("/Many");
    BenchFixtures::makeFlatFolder(folder, kEntries);
    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));

    // Warm both: the folder's inodes in the cache, the MIME database, the collators.
    Listing::list(folder);
    BenchFixtures::runPeer(ls, {QStringLiteral("-lU"), folder});

    Listing::Options unsorted;
    unsorted.nameKeys = false;
    qsizetype count = 0;
    const double quendo = BenchFixtures::medianMs(kRuns, [&] { count = Listing::list(folder, unsorted).items.size(); });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(ls, {QStringLiteral("-lU"), folder}); });
    std::printf("list-100k: quendo %.0f ms, ls -lU %.0f ms, ratio %.2f (%lld items)\n", quendo, peer, quendo / peer,
                (long long)count);

    const double quendoSorted = BenchFixtures::medianMs(kRuns, [&] {
        Listing::Result result = Listing::list(folder);
        SortKeys::sortByName(result.items);
    });
    const double peerSorted = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(ls, {QStringLiteral("-l"), folder}); });
    std::printf("list-100k-sorted: quendo %.0f ms, ls -l %.0f ms, ratio %.2f\n", quendoSorted, peerSorted,
                quendoSorted / peerSorted);

    const qint64 before = BenchFixtures::heapInUse();
    Listing::Result kept = Listing::list(folder);
    SortKeys::sortByName(kept.items);
    const qint64 after = BenchFixtures::heapInUse();
    std::printf("list-100k-memory: %.0f bytes per item (with name keys, sorted; goal at most 600)\n",
                double(after - before) / double(kept.items.size()));
    return 0;
}
