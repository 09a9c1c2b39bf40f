// The folder sizes walk of a tree of 200,000 files against du -s on the same tree in the
// same run. Goal: ratio at most 1.0.
#include "browser/model/FolderStatistics.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>


namespace {

constexpr int kFiles = 200000;
constexpr int kRuns = 5;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("sizes-tree-200k"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString root = dir.path() + QStringLiteral("/Tree");
    BenchFixtures::makeTree(root, kFiles);
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));

    FolderStatsCalculator::sizes(root); // warm the inode cache for both
    BenchFixtures::runPeer(du, {QStringLiteral("-s"), root});

    qint64 onDisk = 0;
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        onDisk = FolderStatsCalculator::sizes(root).value_or(FolderStatsCalculator::Sizes()).onThisComputer;
    });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, {QStringLiteral("-s"), root}); });
    BenchReport::ratio(QStringLiteral("sizes-tree-200k"), quendo, QStringLiteral("du -s"), peer, 1.0, QStringLiteral("ms"),
                       QStringLiteral("%1 files, %2 bytes on disk").arg(BenchFixtures::count(kFiles)).arg(onDisk));
    return 0;
}
