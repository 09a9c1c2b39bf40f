// A workspace of 20 folders (one of 100,000 files) and 200 files, its page shown with its
// views (offscreen, in the folder-card look): the time from opening the page to the page
// complete (cards, changed lately, sizes), the time to its first cards drawn, the longest
// turn of the main thread meanwhile (its wall time, and the processor time the busiest turn
// took), and how often the page's views were built again while
// the counts and sizes came in (each size is taken by its card in place). The peer is du -s
// over the same folders in the same run. It runs at its fixture and at ten times it (200
// folders, 2,000 files), with the growth of each cost.
#include "app/ContentState.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "workspaces/WorkspacePage.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/WorkspaceView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kFolders = 20;
constexpr int kBigFolderFiles = 100000;
constexpr int kSmallFolderFiles = 300;
constexpr int kFiles = 200;
constexpr int kRuns = 3;

// The main thread's own processor time: on a busy machine a turn's wall time is mostly
// waiting for a core, its processor time what the page itself spent.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Figures {
    double firstCardsMs = 0;
    double completeMs = 0;
    double longestTurnMs = 0;
    double longestTurnCpuMs = 0; // the most processor time one turn took
    int builds = 0;      // times the views were built, the first included
    int inPlace = 0;     // times the cards took new facts where they stand
};

Figures openPage(Workspaces &store, const QUuid &id, Defaults &defaults, ContentState &window)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    auto page = std::make_unique<WorkspacePage>(id, store, defaults, WorkspaceDesktopSearch::none());
    WorkspacePage *model = page.get();
    page->refresh();
    WorkspaceView view(window, std::move(page));
    view.resize(1200, 900);
    view.show();
    QApplication::processEvents();
    figures.firstCardsMs = clock.nsecsElapsed() / 1e6;
    figures.builds = 1;
    QObject::connect(&view, &WorkspaceView::redrawn, [&] { ++figures.builds; });
    QObject::connect(&view, &WorkspaceView::factsUpdated, [&] { ++figures.inPlace; });
    // A zero timer fires once per turn of the loop; the gap between two fires is the
    // longest the loop was busy.
    QElapsedTimer turn;
    double turnCpu = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestTurnMs = std::max(figures.longestTurnMs, turn.nsecsElapsed() / 1e6);
        turn.restart();
        const double cpu = threadCpuMs();
        figures.longestTurnCpuMs = std::max(figures.longestTurnCpuMs, cpu - turnCpu);
        turnCpu = cpu;
    });
    QEventLoop loop;
    QObject::connect(model, &WorkspacePage::loadFinished, &loop, &QEventLoop::quit);
    turn.start();
    turnCpu = threadCpuMs();
    ticker.start();
    loop.exec();
    // The last facts reach the cards on the next turn.
    QApplication::processEvents();
    figures.completeMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    return figures;
}

// The page's figures for a workspace of `scale` times the fixture, reported as rows.
struct Measured {
    double complete = 0;
    double firstCards = 0;
    double turn = 0;
    double turnCpu = 0;
};

Measured measure(const QString &base, int scale)
{
    const QString root = base + QStringLiteral("/x%1").arg(scale);
    QDir().mkpath(root);
    QStringList folders;
    for (int i = 0; i < kFolders * scale; ++i) {
        const QString folder = root + QStringLiteral("/Project %1").arg(i);
        BenchFixtures::makeTree(folder, i == 0 ? kBigFolderFiles : kSmallFolderFiles);
        folders.append(folder);
    }
    QList<QUrl> items;
    for (const QString &folder : folders)
        items.append(QUrl::fromLocalFile(folder));
    const QString loose = root + QStringLiteral("/Loose");
    BenchFixtures::makeFlatFolder(loose, kFiles * scale * 2);
    int files = 0;
    for (const QString &name : QDir(loose).entryList(QDir::Files, QDir::Name)) {
        if (files++ == kFiles * scale)
            break;
        items.append(QUrl::fromLocalFile(loose + QLatin1Char('/') + name));
    }

    Defaults defaults(root + QStringLiteral("/defaults.json"));
    Workspaces store(defaults, Workspaces::defaultEnvironment());
    const QUuid id = *store.create(QStringLiteral("Bench"), {}, 0x6B56DC, items);
    const Workspace &w = *store.find(id);

    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    BenchFixtures::runPeer(du, QStringList{QStringLiteral("-s")} + folders); // warm the inode cache
    AppSettings settings(defaults);
    settings.setWorkspaceDocumentsAsTiles(true);
    settings.setWorkspaceTilesAsCards(false);
    ContentState window(settings, root);
    QList<Figures> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.append(openPage(store, id, defaults, window));
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(du, QStringList{QStringLiteral("-s")} + folders); });
    const auto median = [&runs](auto Figures::*field) {
        QList<double> values; // counts too
        for (const Figures &f : runs)
            values.append(f.*field);
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    const QString name = scale == 1 ? QStringLiteral("workspace-page-200") : QStringLiteral("workspace-page-200-x%1").arg(scale);
    const QString sizes = QStringLiteral("%1 folders, %2 files").arg(w.folders.size()).arg(w.files.size());
    Measured m{median(&Figures::completeMs), median(&Figures::firstCardsMs), median(&Figures::longestTurnMs),
               median(&Figures::longestTurnCpuMs)};

    BenchReport::Figure complete;
    complete.name = name + QStringLiteral("-complete");
    complete.ours = m.complete;
    complete.peerName = QStringLiteral("du -s");
    complete.peer = peer;
    complete.note = QStringLiteral("%1: cards, changed lately and sizes in; du -s only sums the same folders; median of %2")
                        .arg(sizes)
                        .arg(kRuns);
    BenchReport::report(complete);
    BenchReport::against(name + QStringLiteral("-first-cards"), m.firstCards, 100, QStringLiteral("ms"), sizes);
    BenchReport::against(name + QStringLiteral("-turn-max"), m.turn, 16, QStringLiteral("ms"),
                         QStringLiteral("longest main-thread turn by wall clock while the load arrives; ") + sizes);
    BenchReport::against(name + QStringLiteral("-turn-max-cpu"), m.turnCpu, 16, QStringLiteral("ms"),
                         QStringLiteral("the main thread's own processor time in its busiest turn; ") + sizes);
    BenchReport::shown(name + QStringLiteral("-builds"), median(&Figures::builds), QStringLiteral("times"),
                       QStringLiteral("views built while loading (%1 cards updated in place)").arg(median(&Figures::inPlace)));
    return m;
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(BenchFixtures::cacheBase());
    // Nothing of the real home is read or written.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("workspace-page-200"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const Measured small = measure(dir.path(), 1);
    const int scale = BenchFixtures::scale();
    if (scale > 1) {
        const Measured large = measure(dir.path(), scale);
        const QString sizes = QStringLiteral("%1 and %2 folders").arg(kFolders).arg(kFolders * scale);
        BenchReport::growth(QStringLiteral("workspace-page-200-complete-growth"), small.complete, large.complete, scale, sizes);
        BenchReport::growth(QStringLiteral("workspace-page-200-turn-max-cpu-growth"), small.turnCpu, large.turnCpu, scale, sizes);
    }
    return 0;
}
