// About This Computer left open: the process CPU time a stretch of seconds costs with only the
// shared model watching (its reads), then with the page shown as well (the difference is the
// page's own), then with the sidebar's computer card open beside it: one loop of reads for
// both, the whole under 0.1 s a minute. Also counts the relayouts over the stretch, and gives
// the CPU of one refresh's read by a kept reader, warm. No peer runs in the same run: no other
// program keeps this page open; each figure stands against its goal.
//   bench_about_idle [seconds]   (60 by default)
#include "about/views/AboutComputerView.h"
#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/views/SidebarComputerSummary.h"
#include "platform/ComputerDetails.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double cpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the layouts done again (layout requests to widgets with a layout) and resizes
// anywhere under the page.
class LayoutCounter : public QObject {
public:
    int requests = 0;
    int resizes = 0;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && object->isWidgetType() && static_cast<QWidget *>(object)->layout()) {
            ++requests;
            if (qEnvironmentVariableIsSet("QUENDO_BENCH_SHOW_LAYOUTS"))
                std::printf("layout: %s %s\n", object->metaObject()->className(), qPrintable(object->objectName()));
        }
        else if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One refresh's read, warm: the mean thread CPU of `runs` reads by one kept reader.
double refreshReadMs(int runs)
{
    ComputerDetailsReader::Session session;
    (void)session.read({}, {});
    const double before = threadCpuSeconds();
    for (int i = 0; i < runs; ++i)
        (void)session.read({}, {});
    return (threadCpuSeconds() - before) / runs * 1000;
}

double idle(int seconds)
{
    const double before = cpuSeconds();
    QEventLoop wait;
    QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    return cpuSeconds() - before;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    const double readMs = refreshReadMs(200);
    AboutComputerModel &model = AboutComputerModel::shared();
    model.startWatching(); // the reads alone, as the sidebar's card keeps them going
    while (!model.details())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double reads = idle(seconds);

    AboutComputerView view(model, [] {});
    view.resize(1100, 800);
    view.show();
    QCoreApplication::processEvents();
    idle(6); // settled: the first refresh over the page has passed
    LayoutCounter counter;
    app.installEventFilter(&counter);
    const double withPage = idle(seconds);
    app.removeEventFilter(&counter);
    model.stopWatching(); // the page and the card keep it going from here

    // The sidebar's card open over the computer row, beside the page.
    SidebarComputerHover hover(model, nullptr);
    SidebarComputerSummary card(hover, SidebarComputerFacts::shared());
    card.resize(260, 220);
    hover.setOverSummary(true);
    card.show();
    idle(6);
    const int readsBefore = model.readsStarted();
    const double both = idle(seconds);
    const int reads2 = model.readsStarted() - readsBefore;
    const double perMinute = 60.0 / seconds;
    const QString stretch = QStringLiteral("no peer keeps this page open; CPU over %1 s, a minute's worth").arg(seconds);
    BenchReport::against(QStringLiteral("about-idle-reads"), reads * perMinute, 0.1, QStringLiteral("s/min"),
                         stretch + QStringLiteral(": the shared model's reads alone"));
    BenchReport::shown(QStringLiteral("about-idle-page"), (withPage - reads) * perMinute, QStringLiteral("s/min"),
                       stretch + QStringLiteral(": the page's own share (%1 layouts done again, %2 resizes); no goal of its own")
                             .arg(counter.requests)
                             .arg(counter.resizes));
    BenchReport::against(QStringLiteral("about-idle-page-and-card"), both * perMinute, 0.1, QStringLiteral("s/min"),
                         stretch + QStringLiteral(": page, card and reads, %1 reads (one loop: %2)")
                                       .arg(reads2)
                                       .arg(int(seconds / AboutComputerModel::kRefreshSeconds)));
    BenchReport::shown(QStringLiteral("about-idle-read"), readMs, QStringLiteral("ms"),
                       QStringLiteral("no peer: the CPU of one refresh's read by a kept reader, warm; no goal of its own"));
    hover.close();
    return 0;
}
