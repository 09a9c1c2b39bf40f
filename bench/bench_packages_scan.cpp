// The first report of the Installed page (every tool's packages read and settled) on a
// generated home, against npm's and pip's own listings of their parts of it in the same run.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/PackageHomes.h"
#include "tools/packages/PackageReport.h"
#include "tools/packages/PackageSources.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 5;

// The interpreter itself, not a launcher script in front of it.
QString realPython()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess ask;
    ask.start(python, {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
    if (!ask.waitForFinished(30000) || ask.exitCode() != 0)
        return {};
    return QString::fromUtf8(ask.readAllStandardOutput()).trimmed();
}

bool runs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "packages-scan: no temporary folder\n");
        return 1;
    }
    const QString home = dir.path() + QStringLiteral("/home");
    PackageHomes::make(home, PackageHomes::Counts());
    PackageSources::Environment environment;
    environment.root = dir.path() + QStringLiteral("/root");
    environment.cacheHome = home + QStringLiteral("/.cache");
    const PackageSources sources = PackageSources::standard(home, environment);

    int packages = 0;
    PackageReport::settle(PackageReport::read(sources)); // warm the caches for every reader
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        packages = int(PackageReport::settle(PackageReport::read(PackageSources::standard(home, environment))).size());
    });

    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    const QStringList npmArguments{QStringLiteral("ls"), QStringLiteral("-g"), QStringLiteral("--depth=0"),
                                   QStringLiteral("--json"), QStringLiteral("--prefix"), PackageHomes::npmPrefix(home)};
    double npmMs = -1;
    if (!npm.isEmpty()) {
        runs(npm, npmArguments);
        npmMs = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(npm, npmArguments); });
    }
    const QString python = realPython();
    const QStringList pipArguments{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("list"), QStringLiteral("--path"),
                                   PackageHomes::sitePackages(home), QStringLiteral("--format=json")};
    double pipMs = -1;
    if (!python.isEmpty() && runs(python, pipArguments))
        pipMs = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(python, pipArguments); });

    const auto peerText = [](double ms) { return ms < 0 ? QStringLiteral("skipped") : QStringLiteral("%1 ms").arg(ms, 0, 'f', 0); };
    const double faster = npmMs < 0 ? pipMs : pipMs < 0 ? npmMs : std::min(npmMs, pipMs);
    if (faster < 0) {
        BenchReport::skipped(QStringLiteral("packages-scan"), QStringLiteral("neither npm nor pip found"));
        return 0;
    }
    BenchReport::ratio(QStringLiteral("packages-scan"), quendo, QStringLiteral("the faster of npm ls -g and pip list"), faster, 0.5,
                       QStringLiteral("ms"),
                       QStringLiteral("%1 packages; npm ls -g %2, pip list %3").arg(packages).arg(peerText(npmMs), peerText(pipMs)));
    return 0;
}
