// The Installed page opened on a home of global npm packages, at the fixture (5,000) and at
// ten times it (50,000): from the page shown to its first rows on screen, the longest
// main-thread turn while the scan's phases arrive and the table is scrolled, and the heap
// the page holds per package. No peer shows such a page: the figures stand against their
// goals (first rows within 1 s, every turn under 16 ms).
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/PackageSources.h"
#include "tools/packages/views/PackageTable.h"
#include "tools/packages/views/PackagesView.h"

#include <QWidget>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <cstdio>

namespace {

constexpr int kFixture = 5000;
constexpr double kFrameMs = 16;
constexpr double kFirstRowsMs = 1000;

void makeNpm(const QString &root, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("pkg-%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString folder = root + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QFile json(folder + QStringLiteral("/package.json"));
        if (json.open(QIODevice::WriteOnly))
            json.write(QStringLiteral(R"({"name":"%1","version":"1.0.%2","description":"Package number %2","bin":{"p%2":"cli.js"}})")
                           .arg(name)
                           .arg(i)
                           .toUtf8());
        QFile cli(folder + QStringLiteral("/cli.js"));
        if (cli.open(QIODevice::WriteOnly))
            cli.write("#!/usr/bin/env node\n");
    }
}

// Runs the event loop one pass at a time until `done` holds, noting the longest pass: each
// pass is one turn of the main thread (what a user would feel as a stall).
struct Turns {
    double longest = 0;
    bool pumpUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            QThread::usleep(200);
        }
        return true;
    }
};

struct PageRun {
    double firstRows = -1, settled = -1, longestTurn = 0, scrollTurn = 0;
    qint64 heapPerPackage = 0;
    int packages = 0;
};

PageRun run(int count)
{
    PageRun out;
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path() + QStringLiteral("/home");
    makeNpm(home + QStringLiteral("/.npm-global/lib/node_modules"), count);
    PackageSources::Environment environment;
    environment.root = dir.path() + QStringLiteral("/root");
    environment.cacheHome = home + QStringLiteral("/.cache");
    const qint64 heapBefore = BenchFixtures::heapInUse();
    PackagesModel model([home, environment] { return PackageSources::standard(home, environment); }, nullptr);
    Turns turns;
    QElapsedTimer clock;
    clock.start();
    auto *view = new PackagesView(model, {});
    view->resize(1280, 800);
    view->QWidget::show();
    PackageTable *table = view->findChild<PackageTable *>();
    const bool shown = turns.pumpUntil([&] { return table && table->isVisible() && table->rows()->rowCount() > 0; }, 600000);
    out.firstRows = shown ? clock.nsecsElapsed() / 1e6 : -1;
    turns.pumpUntil([&] { return !model.isReading(); }, 600000);
    out.settled = clock.nsecsElapsed() / 1e6;
    QElapsedTimer rest;
    rest.start();
    turns.pumpUntil([&] { return rest.elapsed() > 400; }, 1000); // the arrival plays out
    out.longestTurn = turns.longest;
    out.packages = model.report() ? int(model.report()->packages.size()) : 0;
    out.heapPerPackage = out.packages ? (BenchFixtures::heapInUse() - heapBefore) / out.packages : 0;
    // Scrolled top to bottom in twenty steps, each painted.
    Turns scrolling;
    if (auto *scroll = view->findChild<QScrollArea *>(QStringLiteral("pageScroll"))) {
        QScrollBar *bar = scroll->verticalScrollBar();
        for (int step = 0; step <= 20; ++step) {
            bar->setValue(bar->maximum() * step / 20);
            QElapsedTimer pause;
            pause.start();
            scrolling.pumpUntil([&] { return pause.elapsed() > 20; }, 1000);
        }
    }
    out.scrollTurn = scrolling.longest;
    delete view;
    return out;
}

}

// A report of `count` packages arriving at a shown page: the main thread's whole part of it.
double arrivalTurn(int count)
{
    QList<Package> packages;
    const QList<PackageTool> tools = PackageTools::all();
    for (int i = 0; i < count; ++i) {
        Package package;
        package.tool = tools[i % tools.size()];
        package.name = QStringLiteral("pkg-%1").arg(i, 5, 10, QLatin1Char('0'));
        package.version = QStringLiteral("1.0.%1").arg(i);
        package.summary = QStringLiteral("Package number %1").arg(i);
        package.size = qint64(i % 997) * 4096 + 1;
        package.installed = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addSecs(qint64(i) * 3571);
        package.askedFor = i % 3 == 0;
        package.location = QStringLiteral("/nowhere/%1").arg(i);
        packages << package;
    }
    PackagesModel model([] { return PackageSources{}; }, nullptr);
    model.setReportForTesting(PackageReport{{packages.first()}});
    PackagesView view(model, {});
    view.resize(1280, 800);
    view.QWidget::show();
    Turns settle;
    QElapsedTimer rest;
    rest.start();
    settle.pumpUntil([&] { return rest.elapsed() > 300; }, 1000);
    Turns turns;
    // The digest is the worker's part, as in a scan.
    PackageDigest digest = PackageDigest::of(PackageReport{packages}, QDateTime::currentDateTimeUtc(), model.order());
    const double arrival = BenchFixtures::timedMs([&] { model.setReportForTesting(PackageReport{packages}, std::move(digest)); });
    rest.restart();
    turns.pumpUntil([&] { return rest.elapsed() > 300; }, 1000);
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        double paint = 0;
        for (int i = 0; i < 5; ++i)
            paint = std::max(paint, BenchFixtures::timedMs([&] { view.repaint(); }));
        std::printf("  %d: the change itself %.1f ms, the longest turn after it %.1f ms, a whole repaint %.1f ms\n", count,
                    arrival, turns.longest, paint);
    }
    return std::max(arrival, turns.longest);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    arrivalTurn(kFixture); // the program's first page: fonts, styles and caches made once
    const double arrivalSmall = arrivalTurn(kFixture);
    const double arrivalLarge = arrivalTurn(kFixture * 10);
    BenchReport::against(QStringLiteral("installed-page-5k-arrival-turn"), arrivalSmall, kFrameMs, QStringLiteral("ms"),
                         QStringLiteral("a report of 5000 packages reaching the shown page, its digest made ahead"));
    BenchReport::against(QStringLiteral("installed-page-50k-arrival-turn"), arrivalLarge, kFrameMs, QStringLiteral("ms"),
                         QStringLiteral("a report of 50000 packages reaching the shown page, its digest made ahead"));
    std::printf("installed-page arrival growth (50k / 5k): %.1f×\n", arrivalLarge / std::max(arrivalSmall, 0.1));
    if (qEnvironmentVariableIsSet("BENCH_ARRIVAL_ONLY"))
        return 0;
    const PageRun small = run(kFixture);
    const PageRun large = run(kFixture * 10);
    for (const auto &[label, r] : {std::pair{QStringLiteral("5k"), small}, std::pair{QStringLiteral("50k"), large}}) {
        const QString size = QStringLiteral("%1 npm packages").arg(r.packages);
        BenchReport::against(QStringLiteral("installed-page-%1-first-rows").arg(label), r.firstRows, kFirstRowsMs,
                             QStringLiteral("ms"), size + QStringLiteral(", page shown to first rows on screen"));
        BenchReport::against(QStringLiteral("installed-page-%1-longest-turn").arg(label), r.longestTurn, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", while the scan's phases arrive"));
        BenchReport::against(QStringLiteral("installed-page-%1-scroll-turn").arg(label), r.scrollTurn, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", scrolled top to bottom"));
        std::printf("installed-page-%s: settled in %.0f ms, heap %lld bytes per package\n", qPrintable(label), r.settled,
                    static_cast<long long>(r.heapPerPackage));
    }
    std::printf("installed-page growth (50k / 5k): first rows %.1f×, longest turn %.1f×, settled %.1f×, heap per package %.1f×\n",
                large.firstRows / std::max(small.firstRows, 0.1), large.longestTurn / std::max(small.longestTurn, 0.1),
                large.settled / std::max(small.settled, 0.1),
                double(large.heapPerPackage) / double(std::max<qint64>(small.heapPerPackage, 1)));
    return 0;
}
