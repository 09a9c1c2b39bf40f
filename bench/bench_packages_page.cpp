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
#include <tuple>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFixture = 5000;
constexpr double kFrameMs = 16;
constexpr double kFirstRowsMs = 1000;

// With plain system calls: 50,000 folders made through QDir and QFile take minutes.
void makeNpm(const QString &root, int count)
{
    QDir().mkpath(root);
    const QByteArray base = QFile::encodeName(root);
    const auto put = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
        ::close(fd);
    };
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QStringLiteral("pkg-%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
        const QByteArray folder = base + '/' + name;
        ::mkdir(folder.constData(), 0755);
        const QByteArray n = QByteArray::number(i);
        put(folder + "/package.json", R"({"name":")" + name + R"(","version":"1.0.)" + n + R"(","description":"Package number )"
                                          + n + R"(","bin":{"p)" + n + R"(":"cli.js"}})");
        put(folder + "/cli.js", "#!/usr/bin/env node\n");
    }
}

// Runs the event loop one pass at a time until `done` holds, noting the longest pass: each
// pass is one turn of the main thread (what a user would feel as a stall), by the wall clock
// and by the main thread's own processor time (the machine is shared).
struct Turns {
    double longest = 0, longestCpu = 0;
    bool pumpUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QElapsedTimer turn;
            turn.start();
            const double cpu = BenchFixtures::threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            const double spent = BenchFixtures::threadCpuMs() - cpu;
            longestCpu = std::max(longestCpu, spent);
            if (spent > kFrameMs && qEnvironmentVariableIsSet("BENCH_EACH_TURN"))
                std::printf("  a turn of %.1f ms (own %.1f) at %lld ms\n", turn.nsecsElapsed() / 1e6, spent,
                            static_cast<long long>(clock.elapsed()));
            QThread::usleep(200);
        }
        return true;
    }
};

struct PageRun {
    double firstRows = -1, settled = -1;
    Turns arriving, scrolling;
    qint64 heapPerPackage = 0;
    int packages = 0;
    int firstCount = 0; // packages in the first rows shown
};

// The page opened again on a fixture already read (its folders in the kernel's caches),
// for QUENDO_BENCH_DETAIL: how much of the settle the first read's cold look-ups took.
std::tuple<double, double, double> settleAgain(const QString &home, const PackageSources::Environment &environment)
{
    const double cpu = BenchFixtures::threadCpuMs();
    const double all = BenchFixtures::processCpuMs();
    PackagesModel model([home, environment] { return PackageSources::standard(home, environment); }, nullptr);
    Turns turns;
    QElapsedTimer clock;
    clock.start();
    auto *view = new PackagesView(model, {});
    view->resize(1280, 800);
    view->QWidget::show();
    turns.pumpUntil([&] { return model.isReading(); }, 600000);
    turns.pumpUntil([&] { return !model.isReading(); }, 600000);
    const double settled = clock.nsecsElapsed() / 1e6;
    const double own = BenchFixtures::threadCpuMs() - cpu;
    const double every = BenchFixtures::processCpuMs() - all;
    delete view;
    return {settled, own, every};
}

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
    const double cpuBefore = BenchFixtures::processCpuMs();
    QElapsedTimer clock;
    clock.start();
    auto *view = new PackagesView(model, {});
    view->resize(1280, 800);
    view->QWidget::show();
    PackageTable *table = view->findChild<PackageTable *>();
    const bool shown = turns.pumpUntil([&] { return table && table->isVisible() && table->rows()->rowCount() > 0; }, 600000);
    out.firstRows = shown ? clock.nsecsElapsed() / 1e6 : -1;
    out.firstCount = model.report() ? int(model.report()->packages.size()) : 0;
    turns.pumpUntil([&] { return !model.isReading(); }, 600000);
    out.settled = clock.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL"))
        std::printf("  %d: all rows in %.0f ms, every thread's own %.0f ms\n", count, out.settled,
                    BenchFixtures::processCpuMs() - cpuBefore);
    QElapsedTimer rest;
    rest.start();
    turns.pumpUntil([&] { return rest.elapsed() > 400; }, 1000); // the arrival plays out
    out.arriving = turns;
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
    out.scrolling = scrolling;
    delete view;
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL"))
        for (int again = 0; again < 3; ++again) {
            const auto [settled, own, every] = settleAgain(home, environment);
            std::printf("  %d: opened again on the same folders, all rows in %.0f ms (the main thread's own %.0f ms, "
                        "every thread's %.0f ms)\n",
                        count, settled, own, every);
        }
    return out;
}

}

// A report of `count` packages arriving at a shown page: the main thread's whole part of it,
// by the wall clock and in its own time.
std::pair<double, double> arrivalTurn(int count)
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
    const double cpu = BenchFixtures::threadCpuMs();
    const double arrival = BenchFixtures::timedMs([&] { model.setReportForTesting(PackageReport{packages}, std::move(digest)); });
    const double arrivalCpu = BenchFixtures::threadCpuMs() - cpu;
    rest.restart();
    turns.pumpUntil([&] { return rest.elapsed() > 300; }, 1000);
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        double paint = 0;
        for (int i = 0; i < 5; ++i)
            paint = std::max(paint, BenchFixtures::timedMs([&] { view.repaint(); }));
        std::printf("  %d: the change itself %.1f ms (own %.1f), the longest turn after it %.1f ms (own %.1f), a whole "
                    "repaint %.1f ms\n",
                    count, arrival, arrivalCpu, turns.longest, turns.longestCpu, paint);
    }
    return {std::max(arrival, turns.longest), std::max(arrivalCpu, turns.longestCpu)};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    arrivalTurn(kFixture); // the program's first page: fonts, styles and caches made once
    const auto [arrivalSmall, arrivalSmallCpu] = arrivalTurn(kFixture);
    const auto [arrivalLarge, arrivalLargeCpu] = arrivalTurn(kFixture * 10);
    for (const auto &[label, wall, cpu] : {std::tuple{QStringLiteral("5k"), arrivalSmall, arrivalSmallCpu},
                                           std::tuple{QStringLiteral("50k"), arrivalLarge, arrivalLargeCpu}}) {
        const QString what = QStringLiteral("a report of %1 packages reaching the shown page, its digest made ahead")
                                 .arg(label == QLatin1String("5k") ? kFixture : kFixture * 10);
        BenchReport::against(QStringLiteral("installed-page-%1-arrival-turn").arg(label), wall, kFrameMs,
                             QStringLiteral("ms"), what + QStringLiteral(", by the wall clock"));
        BenchReport::against(QStringLiteral("installed-page-%1-arrival-turn-cpu").arg(label), cpu, kFrameMs,
                             QStringLiteral("ms"), what + QStringLiteral(", in the main thread's own time"));
    }
    BenchReport::growth(QStringLiteral("installed-page-arrival-turn-cpu-growth"), arrivalSmallCpu, arrivalLargeCpu, 10,
                        QStringLiteral("5,000 and 50,000 packages"));
    if (qEnvironmentVariableIsSet("BENCH_ARRIVAL_ONLY"))
        return 0;
    const PageRun small = run(kFixture);
    const PageRun large = run(kFixture * 10);
    for (const auto &[label, r] : {std::pair{QStringLiteral("5k"), small}, std::pair{QStringLiteral("50k"), large}}) {
        const QString size = QStringLiteral("%1 npm packages").arg(r.packages);
        BenchReport::against(QStringLiteral("installed-page-%1-first-rows").arg(label), r.firstRows, kFirstRowsMs,
                             QStringLiteral("ms"),
                             size + QStringLiteral(", page shown to first rows on screen (%1 of them then; all in %2 ms)")
                                        .arg(r.firstCount)
                                        .arg(r.settled, 0, 'f', 0));
        BenchReport::against(QStringLiteral("installed-page-%1-longest-turn").arg(label), r.arriving.longest, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", while the scan's phases arrive, by the wall clock"));
        BenchReport::against(QStringLiteral("installed-page-%1-longest-turn-cpu").arg(label), r.arriving.longestCpu, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", the same turns in the main thread's own time"));
        BenchReport::against(QStringLiteral("installed-page-%1-scroll-turn").arg(label), r.scrolling.longest, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", scrolled top to bottom, by the wall clock"));
        BenchReport::against(QStringLiteral("installed-page-%1-scroll-turn-cpu").arg(label), r.scrolling.longestCpu, kFrameMs,
                             QStringLiteral("ms"), size + QStringLiteral(", the same turns in the main thread's own time"));
        BenchReport::shown(QStringLiteral("installed-page-%1-heap-per-package").arg(label), double(r.heapPerPackage),
                           QStringLiteral("bytes"), size + QStringLiteral(", the heap the page and its model hold"));
    }
    const QString sizes = QStringLiteral("5,000 and 50,000 npm packages");
    BenchReport::growth(QStringLiteral("installed-page-first-rows-growth"), small.firstRows, large.firstRows, 10, sizes,
                        QStringLiteral("ms"), 2.0);
    BenchReport::growth(QStringLiteral("installed-page-settled-growth"), small.settled, large.settled, 10, sizes);
    BenchReport::growth(QStringLiteral("installed-page-longest-turn-cpu-growth"), small.arriving.longestCpu,
                        large.arriving.longestCpu, 10, sizes);
    BenchReport::growth(QStringLiteral("installed-page-heap-growth"), double(small.heapPerPackage) * small.packages,
                        double(large.heapPerPackage) * large.packages, 10, sizes, QStringLiteral("bytes"));
    return 0;
}
