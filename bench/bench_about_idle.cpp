// About This Computer left open: the process CPU time a stretch of seconds costs with only the
// shared model watching (its reads), then with the page shown as well (the difference is the
// page's own), then with the sidebar's computer card open beside it: one loop of reads for
// both, the whole under 0.1 s a minute. Also counts the relayouts over the stretch.
//   bench_about_idle [seconds]   (60 by default)
#include "about/views/AboutMacView.h"
#include "browser/sidebar/AboutMacModel.h"
#include "browser/sidebar/SidebarMacFacts.h"
#include "browser/sidebar/SidebarMacHover.h"
#include "browser/sidebar/views/SidebarMacSummary.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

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

    AboutMacModel &model = AboutMacModel::shared();
    model.startWatching(); // the reads alone, as the sidebar's card keeps them going
    while (!model.details())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double reads = idle(seconds);

    AboutMacView view(model, [] {});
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
    SidebarMacHover hover(model, nullptr);
    SidebarMacSummary card(hover, SidebarMacFacts::shared());
    card.resize(260, 220);
    hover.setOverSummary(true);
    card.show();
    idle(6);
    const int readsBefore = model.readsStarted();
    const double both = idle(seconds);
    const int reads2 = model.readsStarted() - readsBefore;
    std::printf("about-idle-%ds: model reads %.3f s of CPU, with the page shown %.3f s, the page's own %.3f s "
                "(%d layouts done again, %d resizes); page and card %.3f s, %d reads (one loop: %d)\n",
                seconds, reads, withPage, withPage - reads, counter.requests, counter.resizes, both, reads2,
                int(seconds / AboutMacModel::kRefreshSeconds));
    hover.close();
    return 0;
}
