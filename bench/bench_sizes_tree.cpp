// The folder sizes walk of a tree of 200,000 files against du -s on the same tree in the
// same run.
#include "browser/model/FolderStatistics.h"
#include "support/BenchFixtures.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFiles = 200000;
constexpr int kRuns = 5;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "sizes-tree: no temporary folder\n");
        return 1;
    }
    const QString root = dir.path() + QStringLiteral("/Tree");
    BenchFixtures::makeTree(root, kFiles);
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));

    FolderStatsCalculator::sizes(root); // warm the inode cache for both
    BenchFixtures::runPeer(du, {QStringLiteral("-s"), root});

    qint64 onDisk = 0;
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        onDisk = FolderStatsCalculator::sizes(root).value_or(FolderStatsCalculator::Sizes()).onThisMac;
    });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, {QStringLiteral("-s"), root}); });
    std::printf("sizes-tree-200k: quendo %.0f ms, du -s %.0f ms, ratio %.2f (%lld bytes)\n", quendo, peer,
                quendo / peer, (long long)onDisk);
    return 0;
}
