// Every tour page drawn offscreen over one cycle of its clock at 60 steps a second, at
// device-pixel ratios 1 and 2: the 95th-percentile frame on the software raster path. The
// peer draws a sample of the same frames (every 30th at ratio 1) in process from the same
// picture: each written by QSvgGenerator and loaded into a QSvgRenderer outside the timing,
// then drawn twice, the second time timed, as ours are drawn with warm caches. Each frame's
// processor time (all threads) is shown beside its wall time, so a figure taken on a busy
// machine can be read for what the drawing costs. The tour is shown as a user sees it: between
// frames the event loop turns, as it does between the tour's ticks, and makes the next page's
// views ahead in slices; the longest of those turns stands beside the frames.
// Goals: p95 under 16 ms; a sampled frame in at most half the peer's time; every turn between
// frames under 16 ms.
#include "tour/DevTour.h"
#include "tour/TourPage.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourFrame.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double cycleOf(TourPage page)
{
    switch (page) {
    case TourPage::home: return 10;
    case TourPage::workspaces: return WorkspacesDemo::kSlot * WorkspacesDemo::kExampleCount;
    case TourPage::developer: return DevTour::kSlot * DevTour::pages().size();
    default: return 4;
    }
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(std::min<qsizetype>(values.size() - 1, qsizetype(q * values.size())));
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QSize size(1000, 760);
    TourFrame frame;
    frame.resize(size);
    frame.show();
    QCoreApplication::processEvents();
    double longestTurn = 0, longestTurnCpu = 0;
    const bool peer = !qEnvironmentVariableIsSet("TOUR_FRAMES_NO_PEER");
    QList<double> ours, theirs, oursSampled;
    QElapsedTimer timer;
    QList<qreal> ratios{1.0, 2.0};
    if (qEnvironmentVariableIsSet("TOUR_FRAMES_DPR")) // one ratio only, for a quick look
        ratios = {qEnvironmentVariable("TOUR_FRAMES_DPR").toDouble()};
    for (const qreal dpr : ratios) {
        QList<double> frames, cpu;
        QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        for (TourPage page : TourPages::all()) {
            QList<double> pageFrames, pageCpu;
            const int steps = int(cycleOf(page) * 60);
            for (int i = 0; i < steps; ++i) {
                const double t = i / 60.0;
                timer.start();
                const double cpuStart = cpuMs();
                frame.display(page, t, false);
                image.fill(Qt::white);
                QPainter p(&image);
                frame.render(&p);
                p.end();
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                const double cpuSpent = cpuMs() - cpuStart;
                cpu << cpuSpent;
                pageCpu << cpuSpent;
                frames << ms;
                pageFrames << ms;
                ours << ms;
                // The turn between this frame and the next, as the tour's tick leaves it.
                timer.start();
                const double turnCpuStart = cpuMs();
                QCoreApplication::processEvents();
                longestTurn = std::max(longestTurn, double(timer.nsecsElapsed()) / 1e6);
                longestTurnCpu = std::max(longestTurnCpu, cpuMs() - turnCpuStart);
                // The peer draws every 30th frame at ratio 1.
                if (peer && dpr == 1.0 && i % 30 == 0) {
                    oursSampled << ms;
                    QBuffer svg;
                    svg.open(QIODevice::WriteOnly);
                    QSvgGenerator generator;
                    generator.setOutputDevice(&svg);
                    generator.setSize(size);
                    generator.setViewBox(QRect(QPoint(0, 0), size));
                    QPainter sp(&generator);
                    frame.render(&sp);
                    sp.end();
                    QSvgRenderer renderer(svg.data());
                    const auto draw = [&] {
                        image.fill(Qt::white);
                        QPainter rp(&image);
                        renderer.render(&rp, QRectF(QPointF(0, 0), size));
                    };
                    draw(); // warm, as our frames are
                    timer.start();
                    draw();
                    theirs << double(timer.nsecsElapsed()) / 1e6;
                }
            }
            std::printf("tour-frames dpr %.0f %s: p95 %.2f ms, median %.2f ms; processor p95 %.2f ms, median %.2f ms\n",
                        dpr, qPrintable(TourPages::name(page)), percentile(pageFrames, 0.95),
                        percentile(pageFrames, 0.5), percentile(pageCpu, 0.95), percentile(pageCpu, 0.5));
        }
        std::printf("tour-frames dpr %.0f: %lld frames, p95 %.2f ms, median %.2f ms, max %.2f ms; processor p95 %.2f ms, "
                    "median %.2f ms\n",
                    dpr, qlonglong(frames.size()), percentile(frames, 0.95), percentile(frames, 0.5),
                    percentile(frames, 1.0), percentile(cpu, 0.95), percentile(cpu, 0.5));
    }
    BenchReport::against(QStringLiteral("tour-frames"), percentile(ours, 0.95), 16, QStringLiteral("ms"),
                         QStringLiteral("no peer draws every frame: the p95 over %1 frames at ratios 1 and 2").arg(ours.size()));
    BenchReport::against(QStringLiteral("tour-between-frames-turn"), longestTurn, 16, QStringLiteral("ms"),
                         QStringLiteral("no peer: the longest turn of the event loop between two frames (the shown frame "
                                        "repainted, the next page made ahead in slices); its processor time %1 ms")
                             .arg(longestTurnCpu, 0, 'f', 1));
    if (peer && !theirs.isEmpty()) {
        double a = 0, b = 0;
        for (double v : oursSampled)
            a += v;
        for (double v : theirs)
            b += v;
        BenchReport::ratio(QStringLiteral("tour-frames-sampled"), a / oursSampled.size(), QStringLiteral("QSvgRenderer"),
                           b / theirs.size(), 0.5, QStringLiteral("ms"),
                           QStringLiteral("the mean of %1 sampled frames, the same pictures, both warm").arg(theirs.size()));
    } else {
        BenchReport::skipped(QStringLiteral("tour-frames-sampled"), QStringLiteral("peer left out (TOUR_FRAMES_NO_PEER)"));
    }
    return 0;
}
