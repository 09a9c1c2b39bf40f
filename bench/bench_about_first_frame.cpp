// About This Computer from asking for the page to its first frame with every group filled
// (offscreen, warm); then the page and the sidebar's card left open for a while: one loop of
// reads, and the CPU time it costs. No peer draws this page: neofetch, a shell script, starts
// dozens of processes and prints other facts, so its time is not a comparison.
// Goals: the first frame within 100 ms, one loop of reads, under 0.1 s of CPU a minute.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include "about/views/AboutComputerView.h"
#include "browser/sidebar/AboutComputerModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>


namespace {

double cpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double firstFrame()
{
    QElapsedTimer timer;
    timer.start();
    AboutComputerModel model;
    AboutComputerView view(model, [] {});
    view.resize(1100, 800);
    view.show();
    while (!model.details())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    (void)view.grab(); // the first frame with every group
    return double(timer.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    firstFrame(); // warm
    std::vector<double> times;
    for (int i = 0; i < 7; ++i)
        times.push_back(firstFrame());
    std::sort(times.begin(), times.end());
    const double frame = times.at(times.size() / 2);
    BenchReport::against(QStringLiteral("about-first-frame"), frame, 100, QStringLiteral("ms"),
                         QStringLiteral("no peer draws this page; median of 7, warm, offscreen"));

    // The page and the card both watch the shared model.
    AboutComputerModel &model = AboutComputerModel::shared();
    AboutComputerView view(model, [] {});
    view.show();
    model.startWatching(); // the sidebar's card
    while (!model.details())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const int before = model.readsStarted();
    const double cpu = cpuSeconds();
    QEventLoop wait;
    QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    const double used = cpuSeconds() - cpu;
    const int loop = int(seconds / AboutComputerModel::kRefreshSeconds);
    BenchReport::against(QStringLiteral("about-open-reads"), model.readsStarted() - before, loop + 1, QStringLiteral("reads"),
                         QStringLiteral("no peer: the page and the card share one loop (%1 reads expected in %2 s)")
                             .arg(loop)
                             .arg(seconds));
    BenchReport::against(QStringLiteral("about-open-cpu"), used * 60.0 / seconds, 0.1, QStringLiteral("s/min"),
                         QStringLiteral("no peer: CPU of the page and the card open for %1 s").arg(seconds));
    model.stopWatching();
    return 0;
}
