// A workspace of 20 folders (one of 100,000 files) and 200 files: the time from opening its
// page to the page complete (cards, changed lately, sizes), the time to its first cards,
// and the longest turn of the main thread meanwhile. The peer is du -s over the same
// folders in the same run.
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "workspaces/WorkspacePage.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kFolders = 20;
constexpr int kBigFolderFiles = 100000;
constexpr int kSmallFolderFiles = 300;
constexpr int kFiles = 200;
constexpr int kRuns = 3;

struct Figures {
    double firstCardsMs = 0;
    double completeMs = 0;
    double longestTurnMs = 0;
};

Figures openPage(Workspaces &store, const QUuid &id, Defaults &defaults)
{
    Figures figures;
    WorkspacePage page(id, store, defaults, WorkspaceSpotlight::none());
    // A zero timer fires once per turn of the loop; the gap between two fires is the
    // longest the loop was busy.
    QElapsedTimer turn;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestTurnMs = std::max(figures.longestTurnMs, turn.nsecsElapsed() / 1e6);
        turn.restart();
    });
    QEventLoop loop;
    QObject::connect(&page, &WorkspacePage::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    page.refresh();
    figures.firstCardsMs = clock.nsecsElapsed() / 1e6;
    turn.start();
    ticker.start();
    loop.exec();
    figures.completeMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    return figures;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "workspace-page-200: no temporary folder\n");
        return 1;
    }
    QStringList folders;
    for (int i = 0; i < kFolders; ++i) {
        const QString folder = dir.path() + QStringLiteral("/Project %1").arg(i);
        BenchFixtures::makeTree(folder, i == 0 ? kBigFolderFiles : kSmallFolderFiles);
        folders.append(folder);
    }
    QList<QUrl> items;
    for (const QString &folder : folders)
        items.append(QUrl::fromLocalFile(folder));
    const QString loose = dir.path() + QStringLiteral("/Loose");
    BenchFixtures::makeFlatFolder(loose, kFiles * 2);
    int files = 0;
    for (const QString &name : QDir(loose).entryList(QDir::Files, QDir::Name)) {
        if (files++ == kFiles)
            break;
        items.append(QUrl::fromLocalFile(loose + QLatin1Char('/') + name));
    }

    Defaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    Workspaces store(defaults, Workspaces::defaultEnvironment());
    const QUuid id = *store.create(QStringLiteral("Bench"), {}, 0x6B56DC, items);
    const Workspace &w = *store.find(id);

    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    BenchFixtures::runPeer(du, QStringList{QStringLiteral("-s")} + folders); // warm the inode cache
    QList<Figures> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.append(openPage(store, id, defaults));
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, QStringList{QStringLiteral("-s")} + folders); });
    const auto median = [&runs](double Figures::*field) {
        QList<double> values;
        for (const Figures &f : runs)
            values.append(f.*field);
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    std::printf("workspace-page-200 (%lld folders, %lld files): complete %.0f ms, du -s %.0f ms, ratio %.2f\n",
                (long long)w.folders.size(), (long long)w.files.size(), median(&Figures::completeMs), peer,
                median(&Figures::completeMs) / peer);
    std::printf("workspace-page-200: first cards %.1f ms (goal 100 ms), longest main-thread turn %.1f ms (goal 16 ms)\n",
                median(&Figures::firstCardsMs), median(&Figures::longestTurnMs));
    return 0;
}
