// The tray panel's scan of a Downloads folder of 50,000 files for its five newest, warm,
// against `ls -t --time=birth | head -5` in the same run. Goal: ratio at most 0.7.
#include "shelf/LatestDownloads.h"
#include "support/BenchFixtures.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFiles = 50000;
constexpr int kRuns = 5; // median of five, after one warm-up each

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "downloads-50k: no temporary folder\n");
        return 1;
    }
    const QString folder = dir.path() + QStringLiteral("/Downloads");
    BenchFixtures::makeFlatFolder(folder, kFiles);
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const QStringList peerArguments{QStringLiteral("-c"), QStringLiteral("ls -t --time=birth \"$1\" | head -5"),
                                    QStringLiteral("sh"), folder};

    // Warm both: the folder's inodes in the cache, the MIME database.
    qsizetype found = LatestDownloads::scan(folder, 5).downloads.size();
    BenchFixtures::runPeer(sh, peerArguments);

    const double quendo = BenchFixtures::medianMs(kRuns, [&] { found = LatestDownloads::scan(folder, 5).downloads.size(); });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(sh, peerArguments); });
    std::printf("downloads-50k: quendo %.0f ms, ls -t --time=birth | head -5 %.0f ms, ratio %.2f (goal at most 0.7; "
                "%lld listed)\n",
                quendo, peer, quendo / peer, (long long)found);
    return 0;
}
