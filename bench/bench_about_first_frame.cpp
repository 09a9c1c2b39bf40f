// About This Computer from asking for the page to its first frame with every group filled
// (offscreen, warm), against `neofetch --stdout` in the same run; then the page and the
// sidebar's card left open for a while: one loop, and the CPU time it costs.
#include "support/BenchFixtures.h"

#include "about/views/AboutMacView.h"
#include "browser/sidebar/AboutMacModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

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
    AboutMacModel model;
    AboutMacView view(model, [] {});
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
    const QString neofetch = QStandardPaths::findExecutable(QStringLiteral("neofetch"));
    const double peer = neofetch.isEmpty() ? -1 : BenchFixtures::medianMs(5, [&] {
        BenchFixtures::runPeer(neofetch, {QStringLiteral("--stdout")});
    });
    std::printf("about-first-frame: quendo %.1f ms, neofetch --stdout %.1f ms, ratio %.3f\n", frame, peer,
                peer > 0 ? frame / peer : -1.0);

    // The page and the card both watch the shared model.
    AboutMacModel &model = AboutMacModel::shared();
    AboutMacView view(model, [] {});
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
    std::printf("about-open-%ds: %d reads (one loop: %d expected), %.3f s of CPU\n", seconds, model.readsStarted() - before,
                int(seconds / AboutMacModel::kRefreshSeconds), used);
    model.stopWatching();
    return 0;
}
