// Smart Clean's storage measures over a generated volume (the users' folders and the
// system's top-level folders) against du -sx on the same folders, warm, in the same run.
// Goal: ratio below 0.5.
#include "bench_clean_support.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/clean/Storage.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>


namespace {

// Stands unless QUENDO_BENCH_CLEAN_FILES holds a positive number. At 400,000, home is asked for
// 200,000 files, usr for 100,000, and var and etc for 50,000 each.
constexpr int kDefaultFiles = 400000;
constexpr int kRuns = 3;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = CleanBench::fileCount(kDefaultFiles);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("storage-measure"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString root = dir.path() + QStringLiteral("/volume");
    // Half the files are the users', half the system's.
    CleanBench::makeHome(root + QStringLiteral("/home/ann"), files / 2);
    // The system's shares add up to the other half, a quarter and two eighths, so both measures
    // have about as many files to visit.
    BenchFixtures::makeTree(root + QStringLiteral("/usr"), files / 4);
    BenchFixtures::makeTree(root + QStringLiteral("/var"), files / 8);
    BenchFixtures::makeTree(root + QStringLiteral("/etc"), files / 8);
    const QString users = root + QStringLiteral("/home");
    // The folders made beside home, listed by name for du; a folder added to the volume above
    // belongs here too, or du would walk less than the volume holds.
    const QStringList system{root + QStringLiteral("/etc"), root + QStringLiteral("/usr"), root + QStringLiteral("/var")};
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));

    auto quendoRun = [&] {
        // A measure that gives no value shows as -1 bytes in the note.
        const qint64 yours = BrushUp::measuredFolder(users, nullptr).value_or(-1);
        const qint64 rest = BrushUp::systemFolderBytes(root, {users}, nullptr).value_or(-1);
        return std::pair{yours, rest};
    };
    // Two du runs timed as one, to match the two measures taken in quendoRun.
    auto peerRun = [&] {
        BenchFixtures::runPeer(du, {QStringLiteral("-sx"), users});
        BenchFixtures::runPeer(du, QStringList{QStringLiteral("-sx")} + system);
    };
    // This first pass is untimed; each timed pass overwrites sizes, so the note shows the last
    // one's.
    std::pair<qint64, qint64> sizes = quendoRun(); // warm for both
    peerRun();
    const double quendo = BenchFixtures::medianMs(kRuns, [&] { sizes = quendoRun(); });
    const double peer = BenchFixtures::medianMs(kRuns, peerRun);
    BenchReport::ratio(QStringLiteral("storage-measure"), quendo, QStringLiteral("du -sx"), peer, 0.5, QStringLiteral("ms"),
                       QStringLiteral("%1 files; your files %2 bytes, the system %3 bytes")
                           .arg(BenchFixtures::count(files))
                           .arg(sizes.first)
                           .arg(sizes.second));
    return 0;
}
