// The caches pass of the Installed page (Homebrew's downloads and old kegs, npm's cache of
// 100,000 files, pip's cache) on a generated home, against du -s of the three caches.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/PackageHomes.h"
#include "tools/packages/PackageCache.h"
#include "tools/packages/PackageSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kRuns = 5;
constexpr int kCacheFiles = 100000;

void fillCache(const QString &folder, int files, int size)
{
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/item%1").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(size, 'b'));
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "packages-caches: no temporary folder\n");
        return 1;
    }
    const QString home = dir.path() + QStringLiteral("/home");
    PackageHomes::Counts counts;
    counts.npm = counts.pip = counts.pipx = counts.gems = counts.crates = counts.goPrograms = 0;
    counts.cacheFiles = kCacheFiles;
    PackageHomes::make(home, counts);
    fillCache(home + QStringLiteral("/.cache/Homebrew/downloads"), 200, 200000);
    fillCache(home + QStringLiteral("/.cache/pip/http"), 2000, 20000);
    PackageSources::Environment environment;
    environment.root = dir.path() + QStringLiteral("/root");
    environment.cacheHome = home + QStringLiteral("/.cache");
    const PackageSources sources = PackageSources::standard(home, environment);

    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    const QStringList arguments{QStringLiteral("-s"), *sources.homebrewCache, *sources.npmCache, *sources.pipCache};
    PackageCache::read(sources); // warm the inode cache for both
    qint64 total = 0;
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        total = 0;
        for (const PackageCache &cache : PackageCache::read(sources))
            total += cache.size();
    });
    const double peer = du.isEmpty() ? -1 : BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, arguments); });
    if (peer < 0) {
        BenchReport::skipped(QStringLiteral("packages-caches"), QStringLiteral("du not found"));
        return 0;
    }
    BenchReport::ratio(QStringLiteral("packages-caches"), quendo, QStringLiteral("du -s"), peer, 1.0, QStringLiteral("ms"),
                       QStringLiteral("%1 bytes").arg(total));
    return 0;
}
