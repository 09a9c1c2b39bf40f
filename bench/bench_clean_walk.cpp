// Smart Clean's walk of the user's folders over a generated home of 500,000 files against
// find -printf of the same facts, warm, in the same run; then the whole search on that home
// with the longest wait of the main thread's event loop (no peer: its goal alone).
// Goals: ratio below 0.5; no main-thread turn above 16 ms.
#include "bench_clean_support.h"
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/FactsWalk.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>


namespace {

constexpr int kDefaultFiles = 500000;
constexpr int kRuns = 3;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = CleanBench::fileCount(kDefaultFiles);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("clean-walk"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString home = dir.path() + QStringLiteral("/home");
    CleanBench::makeHome(home, files);
    const BrushUp::Places places = BrushUp::Places::empty(home, QDateTime::currentDateTimeUtc());
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    const QStringList findArguments{home, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"),
                                    QStringLiteral("%s %b %T@\\n")};

    // Warm the inode and folder caches for both.
    qsizetype facts = BrushUp::gatherFileFacts(places, 500, {}).size();
    BenchFixtures::runPeer(find, findArguments);

    const double quendo = BenchFixtures::medianMs(kRuns, [&] { facts = BrushUp::gatherFileFacts(places, 500, {}).size(); });
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(find, findArguments); });
    BenchReport::ratio(QStringLiteral("clean-walk"), quendo, QStringLiteral("find -printf '%s %b %T@'"), peer, 0.5,
                       QStringLiteral("ms"), QStringLiteral("%1 files").arg(BenchFixtures::count(facts)));

    // The whole search, watched from the main thread.
    Defaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    BrushUpModel::Setup setup;
    setup.root = dir.path() + QStringLiteral("/root");
    QDir().mkpath(setup.root);
    setup.trashURL = dir.path() + QStringLiteral("/Trash");
    setup.defaults = &defaults;
    setup.places = [places] { return places; };
    setup.sound = [](SoundEffects::Effect) {};
    setup.isPreview = true;
    BrushUpModel model(setup);
    CleanBench::MainThreadTurns turns;
    QElapsedTimer whole;
    whole.start();
    turns.start();
    model.search();
    CleanBench::runUntil([&] { return !model.isSearching() && !model.isMeasuring(); });
    turns.stop();
    BenchReport::against(QStringLiteral("clean-search-turn-max"), turns.longestMs(), 16, QStringLiteral("ms"),
                         QStringLiteral("no peer: the longest main-thread turn of the whole search (%1 ms, %2 files); its "
                                        "own time %3 ms")
                             .arg(double(whole.nsecsElapsed()) / 1e6, 0, 'f', 0)
                             .arg(model.filesSeen())
                             .arg(turns.longestCpuMs(), 0, 'f', 1));
    return 0;
}
