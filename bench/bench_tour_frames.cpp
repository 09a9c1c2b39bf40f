// Every tour page drawn offscreen over one cycle of its clock at 60 steps a second, at
// device-pixel ratios 1 and 2: the 95th-percentile frame on the software raster path. The
// peer draws a sample of the same frames the other way: written by QSvgGenerator and drawn
// by rsvg-convert, in the same run. Each frame's processor time (all threads) is shown beside
// its wall time, so a figure taken on a busy machine can be read for what the drawing costs.
#include "tour/DevTour.h"
#include "tour/TourPage.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>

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
    QTemporaryDir dir;
    const bool peer = QFile::exists(QStringLiteral("/usr/bin/rsvg-convert")) && !qEnvironmentVariableIsSet("TOUR_FRAMES_NO_PEER");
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
                // The peer draws every 30th frame at ratio 1.
                if (peer && dpr == 1.0 && i % 30 == 0) {
                    oursSampled << ms;
                    const QString svg = dir.filePath(QStringLiteral("frame.svg"));
                    const QString png = dir.filePath(QStringLiteral("frame.png"));
                    timer.start();
                    QSvgGenerator generator;
                    generator.setFileName(svg);
                    generator.setSize(size);
                    generator.setViewBox(QRect(QPoint(0, 0), size));
                    QPainter sp(&generator);
                    frame.render(&sp);
                    sp.end();
                    QProcess::execute(QStringLiteral("/usr/bin/rsvg-convert"), {QStringLiteral("-o"), png, svg});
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
    std::printf("tour-frames: quendo p95 %.2f ms over %lld frames (goal under 16 ms)\n", percentile(ours, 0.95),
                qlonglong(ours.size()));
    if (peer && !theirs.isEmpty()) {
        double a = 0, b = 0;
        for (double v : oursSampled)
            a += v;
        for (double v : theirs)
            b += v;
        std::printf("tour-frames: quendo %.2f ms, QSvgGenerator + rsvg-convert %.2f ms per frame, ratio %.3f\n",
                    a / oursSampled.size(), b / theirs.size(), a / b);
    } else if (qEnvironmentVariableIsSet("TOUR_FRAMES_NO_PEER")) {
        std::printf("tour-frames: peer left out (TOUR_FRAMES_NO_PEER)\n");
    } else {
        std::printf("tour-frames: rsvg-convert is not installed (scripts/install-deps --bench), no peer figure\n");
    }
    return 0;
}
