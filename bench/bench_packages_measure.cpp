// The sizes pass of the Installed page (every package folder walked, hard links once) on a
// generated home, against du -s of the same folders in the same run.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/PackageHomes.h"
#include "tools/packages/PackageReport.h"
#include "tools/packages/PackageSources.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kRuns = 5;
// Files in each package folder besides its own, so that the walk has a tree to go through.
constexpr int kFilesPerPackage = 12;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "packages-measure: no temporary folder\n");
        return 1;
    }
    const QString home = dir.path() + QStringLiteral("/home");
    PackageHomes::Counts counts;
    counts.filesPerPackage = kFilesPerPackage;
    PackageHomes::make(home, counts);
    PackageSources::Environment environment;
    environment.root = dir.path() + QStringLiteral("/root");
    const QList<Package> first = PackageReport::settle(PackageReport::read(PackageSources::standard(home, environment)));
    QStringList folders;
    for (const Package &package : first)
        if (!package.size)
            folders << package.measure.value_or(package.location);

    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    PackageReport::measure(first); // warm the inode cache for both
    qint64 total = 0;
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        total = 0;
        for (const Package &package : PackageReport::settle(PackageReport::measure(first)))
            total += package.size.value_or(0);
    });
    QStringList arguments{QStringLiteral("-s")};
    arguments += folders;
    const double peer = du.isEmpty() ? -1 : BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, arguments); });
    if (peer < 0) {
        BenchReport::skipped(QStringLiteral("packages-measure"), QStringLiteral("du not found"));
        return 0;
    }
    BenchReport::ratio(QStringLiteral("packages-measure"), quendo, QStringLiteral("du -s"), peer, 1.0, QStringLiteral("ms"),
                       QStringLiteral("%1 folders, %2 bytes").arg(folders.size()).arg(total));
    return 0;
}
