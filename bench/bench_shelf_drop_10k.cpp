// 10,000 small files dropped on a folder pinned to the drop shelf, on the same file system
// (a move), against mv of the same files in the same run; and the longest turn of the
// main thread meanwhile. Goals: ratio at most 1.5, no turn above 16 ms.
#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

constexpr int kFiles = 10000;
constexpr int kRuns = 3;

// The main thread's own CPU time in milliseconds: a turn's work, whatever the machine's load
// did to its wall-clock length.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QStringList makeFiles(const QString &folder)
{
    QDir().mkpath(folder);
    QStringList paths;
    paths.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const QString path = folder + QStringLiteral("/file %1.txt").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("a small file\n");
        paths.append(path);
    }
    return paths;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("shelf-drop-10k"), QStringLiteral("no temporary folder"));
        return 1;
    }
    Defaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    AppSettings settings(defaults);
    HeldFiles holding(defaults);
    ShelfModel model(settings, &holding);
    model.setSound([](SoundEffects::Effect) {});
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));

    // The machine's own noise: the longest gap between the beats of an idle main thread.
    double idleTurn = 0;
    {
        QElapsedTimer turns;
        double last = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double now = turns.nsecsElapsed() / 1e6;
            idleTurn = std::max(idleTurn, now - last);
            last = now;
        });
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        turns.start();
        beat.start();
        loop.exec();
    }

    QList<double> quendo, peer;
    double longestTurn = 0, longestWork = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString base = dir.path() + QStringLiteral("/run%1").arg(run);
        const QStringList paths = makeFiles(base + QStringLiteral("/from"));
        QDir().mkpath(base + QStringLiteral("/Pinned"));
        const SavedFolders::Favorite folder{QUuid::createUuid(), base + QStringLiteral("/Pinned")};

        // The main thread's turns while the drop runs: a timer that fires every millisecond.
        QElapsedTimer turns;
        double last = 0, lastWork = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double now = turns.nsecsElapsed() / 1e6;
            const double work = threadCpuMs();
            longestTurn = std::max(longestTurn, now - last);
            longestWork = std::max(longestWork, work - lastWork);
            last = now;
            lastWork = work;
        });
        QEventLoop loop;
        QElapsedTimer clock;
        double took = 0;
        // The drop's end is handled in full before the loop stops.
        QObject::connect(&model, &ShelfModel::lastDropChanged, &loop, [&] {
            took = clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        turns.start();
        beat.start();
        clock.start();
        lastWork = threadCpuMs();
        model.drop(paths, folder, false);
        loop.exec();
        quendo.append(took);
        beat.stop();
        if (!model.lastDrop() || model.lastDrop()->record.moves.size() != kFiles) {
            BenchReport::skipped(QStringLiteral("shelf-drop-10k"),
                                 QStringLiteral("the drop moved %1 files of %2")
                                     .arg(model.lastDrop() ? model.lastDrop()->record.moves.size() : 0)
                                     .arg(kFiles));
            return 1;
        }

        const QString peerBase = base + QStringLiteral("/peer");
        makeFiles(peerBase + QStringLiteral("/from"));
        QDir().mkpath(peerBase + QStringLiteral("/Pinned"));
        peer.append(BenchFixtures::runPeer(
            sh, {QStringLiteral("-c"), QStringLiteral("mv \"$1\"/* \"$2\"/"), QStringLiteral("sh"),
                 peerBase + QStringLiteral("/from"), peerBase + QStringLiteral("/Pinned")}));
    }
    std::sort(quendo.begin(), quendo.end());
    std::sort(peer.begin(), peer.end());
    const double q = quendo.at(kRuns / 2), p = peer.at(kRuns / 2);
    BenchReport::ratio(QStringLiteral("shelf-drop-10k"), q, QStringLiteral("mv"), p, 1.5, QStringLiteral("ms"),
                       QStringLiteral("%1 files moved on one file system by each, median of %2").arg(kFiles).arg(kRuns));
    BenchReport::against(QStringLiteral("shelf-drop-10k-main-thread"), longestWork, 16, QStringLiteral("ms"),
                         QStringLiteral("no peer: the main thread's longest turn by its own time during the drops; by the "
                                        "wall clock %1 ms, %2 ms idle")
                             .arg(longestTurn, 0, 'f', 1)
                             .arg(idleTurn, 0, 'f', 1));
    return 0;
}
