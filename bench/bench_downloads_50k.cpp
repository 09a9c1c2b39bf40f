// The tray panel's scan of a Downloads folder of 50,000 files for its five newest, warm,
// against `ls -t --time=birth | head -5` in the same run; then at ten times the files, with
// how the cost grew. Goal: ratio at most 0.7.
#include "shelf/LatestDownloads.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int kFiles = 50000;
constexpr int kRuns = 5; // median of five, after one warm-up each
constexpr double kRatioGoal = 0.7;

double measure(const QString &base, int files)
{
    const QString folder = base + QStringLiteral("/Downloads-") + QString::number(files);
    BenchFixtures::makeFlatFolder(folder, files);
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const QStringList peerArguments{QStringLiteral("-c"), QStringLiteral("ls -t --time=birth \"$1\" | head -5"),
                                    QStringLiteral("sh"), folder};

    // Warm both: the folder's inodes in the cache, the MIME database.
    qsizetype found = LatestDownloads::scan(folder, 5).downloads.size();
    BenchFixtures::runPeer(sh, peerArguments);

    const double quendo = BenchFixtures::medianMs(kRuns, [&] { found = LatestDownloads::scan(folder, 5).downloads.size(); });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(sh, peerArguments); });
    BenchReport::ratio(files == kFiles ? QStringLiteral("downloads-50k") : QStringLiteral("downloads-50k-x%1").arg(files / kFiles),
                       quendo, QStringLiteral("ls -t --time=birth | head -5"), peer, kRatioGoal, QStringLiteral("ms"),
                       QStringLiteral("%1 files, %2 listed").arg(BenchFixtures::count(files)).arg(found));
    return quendo;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("downloads-50k"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const double small = measure(dir.path(), kFiles);
    const int scale = BenchFixtures::scale();
    if (scale > 1)
        BenchReport::growth(QStringLiteral("downloads-50k-growth"), small, measure(dir.path(), kFiles * scale), scale,
                            BenchFixtures::count(kFiles) + QStringLiteral(" and ") + BenchFixtures::count(kFiles * scale)
                                + QStringLiteral(" files"));
    return 0;
}
