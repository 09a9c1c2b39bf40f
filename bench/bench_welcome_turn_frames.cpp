// The window turn drawn offscreen over its 3 s at 60 steps a second, at device-pixel
// ratios 1 and 2, on the software raster path: the 95th-percentile frame, against the same
// frame written by QSvgGenerator and drawn by rsvg-convert in the same run. Goal: p95 under
// 16 ms, ratio at most 0.5.
#include "support/BenchFixtures.h"

#include "welcome/TurnFrame.h"
#include "app/pictures/TurnPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSteps = 180; // 3 s at 60 steps a second
constexpr int kPeerRuns = 5;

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
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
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

        // The peer: the mid-sweep frame as SVG, drawn by rsvg-convert at the same size.
        const QString svg = dir.filePath(QStringLiteral("frame.svg"));
        {
            QSvgGenerator generator;
            generator.setFileName(svg);
            generator.setSize(QSize(880, 680));
            generator.setViewBox(QRect(0, 0, 880, 680));
            QPainter painter(&generator);
            TurnFrame::paint(painter, momentAt(1.0, ratio));
        }
        const QStringList arguments{QStringLiteral("-z"), QString::number(ratio), QStringLiteral("-o"),
                                    dir.filePath(QStringLiteral("frame.png")), svg};
        const double peer = rsvg.isEmpty() ? -1 : BenchFixtures::medianMs(kPeerRuns, [&] {
            BenchFixtures::runPeer(rsvg, arguments);
        });
        std::printf("welcome-turn-frames (ratio %.0f): quendo p95 %.2f ms (median %.2f, first %.2f), rsvg-convert %.2f ms, "
                    "ratio %.3f (goal p95 under 16 ms, ratio at most 0.5)\n",
                    ratio, p95, frames[frames.size() / 2], frames.front(), peer, peer > 0 ? p95 / peer : -1.0);
    }
    return 0;
}
