// The window turn drawn offscreen over its 3 s at 60 steps a second, at device-pixel
// ratios 1 and 2, on the software raster path: the 95th-percentile frame (no peer draws every
// frame). Then the mid-sweep frame against the same picture drawn in process by a peer: written
// by QSvgGenerator and loaded into a QSvgRenderer outside the timing, both drawn warm, median of
// several. Goals: p95 under 16 ms, the mid-sweep frame in at most half the peer's time.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include "welcome/TurnFrame.h"
#include "app/pictures/TurnPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSteps = 180; // 3 s at 60 steps a second
constexpr int kPeerRuns = 9;

TurnFrame::Moment momentAt(double time, double ratio)
{
    TurnFrame::Moment moment;
    moment.time = time;
    moment.accent = QColor(0x6B56DC);
    moment.heading = QStringLiteral("Welcome to Quendo");
    moment.devicePixelRatio = ratio;
    return moment;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (double ratio : {1.0, 2.0}) {
        QImage image(QSize(880, 680) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        std::vector<double> frames;
        for (int step = 0; step <= kSteps; ++step) {
            const double time = step / 60.0;
            QElapsedTimer timer;
            timer.start();
            image.fill(Qt::white);
            QPainter painter(&image);
            TurnFrame::paint(painter, momentAt(time, ratio));
            painter.end();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (qEnvironmentVariableIsSet("TURN_FRAMES_EACH"))
                std::printf("  t %.3f: %.2f ms\n", time, frames.back());
        }
        std::sort(frames.begin(), frames.end());
        const double p95 = frames[size_t(frames.size() * 0.95)];

        const QString suffix = ratio == 1.0 ? QString() : QStringLiteral("-ratio%1").arg(ratio);
        BenchReport::against(QStringLiteral("welcome-turn-frames") + suffix, p95, 16, QStringLiteral("ms"),
                             QStringLiteral("no peer draws every frame: the p95 of %1 frames at ratio %2 (median %3 ms)")
                                 .arg(frames.size())
                                 .arg(ratio)
                                 .arg(frames[frames.size() / 2], 0, 'f', 2));

        // The mid-sweep frame: ours, warm, and the same picture as SVG drawn by QSvgRenderer.
        const auto paintOurs = [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            TurnFrame::paint(painter, momentAt(1.0, ratio));
        };
        paintOurs();
        const double ours = BenchFixtures::medianMs(kPeerRuns, paintOurs);
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        {
            QSvgGenerator generator;
            generator.setOutputDevice(&svg);
            generator.setSize(QSize(880, 680));
            generator.setViewBox(QRect(0, 0, 880, 680));
            QPainter painter(&generator);
            TurnFrame::paint(painter, momentAt(1.0, ratio));
        }
        QSvgRenderer renderer(svg.data());
        const auto paintPeer = [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, 880, 680));
        };
        paintPeer();
        const double peer = BenchFixtures::medianMs(kPeerRuns, paintPeer);
        BenchReport::ratio(QStringLiteral("welcome-turn-frame-mid") + suffix, ours, QStringLiteral("QSvgRenderer"), peer, 0.5,
                           QStringLiteral("ms"), QStringLiteral("the same picture, both warm, median of %1").arg(kPeerRuns));
    }
    return 0;
}
