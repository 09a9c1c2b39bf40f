// What the Home page's blurred shadows cost on the main thread: a results panel (760 points
// wide, 18-point corners, 22 points soft) at 40 heights, as a search that lists more or
// fewer results gives it, and a widget card's shadow painted for a frame once it is kept.
// Each new height is painted from one blurred corner piece, its parts stretched. No other
// program draws these shadows; beside the figure stands the plain way in the same run, the
// whole padded shape blurred at each height, as a shadow made without the piece would be (an
// A/B of our own, not a peer: no ratio). Goals: a new height within 2 ms (a keystroke's turn
// is 16 ms), a kept shadow painted within 0.2 ms (a 60 Hz frame shares its 16 ms with
// everything else).

#include "home/views/HomeShadow.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kHeights = 40;
constexpr double kNewHeightGoalMs = 2;
constexpr double kKeptPaintGoalMs = 0.2;

// The plain way: the whole shape blurred at each new height.
QImage wholeBlur(int width, int height, qreal corner, qreal radius)
{
    return HomeShadow::wholeShape(width, height, int(1.5 * radius) + 2, corner, radius);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const qreal dpr : {1.0, 2.0}) {
        // The results panel's plate: the shadow painted afresh at each new height.
        QImage plate(QSize(860, 800) * dpr, QImage::Format_ARGB32_Premultiplied);
        plate.setDevicePixelRatio(dpr);
        plate.fill(Qt::white);
        double stretched = 0;
        double whole = 0;
        for (int i = 0; i < kHeights; ++i) {
            const int height = 160 + 11 * i;
            stretched += BenchFixtures::timedMs([&] {
                QPainter painter(&plate);
                HomeShadow::paintRoundedRect(painter, QRectF(36, 36, 760, height), 18, 22, QColor(0, 0, 0, 51), QPointF(0, 12));
            });
            whole += BenchFixtures::timedMs([&] { (void)wholeBlur(int(760 * dpr), int(height * dpr), 18 * dpr, 22 * dpr); });
        }
        stretched /= kHeights;
        whole /= kHeights;
        // A widget card's shadow, kept, painted for one frame.
        QImage frame(QSize(420, 260) * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        frame.fill(Qt::white);
        const double kept = BenchFixtures::medianMs(200, [&] {
            QPainter painter(&frame);
            HomeShadow::paintRoundedRect(painter, QRectF(30, 30, 346, 150), 18, 12, QColor(0, 0, 0, 36), QPointF(0, 5));
        });
        const QString suffix = dpr == 1.0 ? QString() : QStringLiteral("-ratio%1").arg(dpr);
        BenchReport::against(QStringLiteral("home-shadows-new-height") + suffix, stretched, kNewHeightGoalMs,
                             QStringLiteral("ms"),
                             QStringLiteral("no peer draws these shadows; the mean of %1 heights at ratio %2; the whole "
                                            "shape blurred instead takes %3 ms")
                                 .arg(kHeights)
                                 .arg(dpr)
                                 .arg(whole, 0, 'f', 2));
        BenchReport::against(QStringLiteral("home-shadows-kept-paint") + suffix, kept, kKeptPaintGoalMs, QStringLiteral("ms"),
                             QStringLiteral("no peer draws these shadows; a kept card shadow painted, median of 200 at ratio %1")
                                 .arg(dpr));
    }
    return 0;
}
