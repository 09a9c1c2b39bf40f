/*
 * Turns one moment into one frame. Small timing functions map the time to a progress, scale or
 * opacity, and paint calls them while it stacks the layers from back to front: shadow, window
 * pictures, sweep or compare line, hint, hairline, then caption, icon and heading. Costly parts
 * (shadow, hairline, sweep line, icon) are drawn once into static caches keyed by device-pixel
 * ratio and, where it matters, colour. The shadow and hairline are copied only when the painter's
 * state allows an exact copy; otherwise they are drawn directly.
 */
#include "welcome/TurnFrame.h"

#include "platform/Symbols.h"
#include "welcome/LetterReveal.h"
#include "app/pictures/TurnPictures.h"
#include "welcome/TurnTimeline.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace TurnFrame {

namespace {

// In points of the 880 × 680 screen. The area ends at y = 46 + 440 = 486, the number from which
// the positions of the caption, icon and heading are counted; moving or resizing it means changing
// those too.
constexpr QRectF kTurnArea(20, 46, 840, 440);

QString frameTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TurnFrame", text, comment);
}

QFont frameFont(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    // Sizes are logical pixels.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

void frameGlow(QPainter &painter, const QRectF &r, const QColor &colour, double radius)
{
    // A soft glow: widening translucent strokes around the shape.
    const int steps = 6;
    // Six overlapping fills, widest first, each with 15 % of the colour's alpha, so the glow is
    // densest next to the line. They grow to the left and right only: a radius of 12 gives 12, 10,
    // 8, 6, 4 and 2 points on each side.
    for (int i = steps; i >= 1; --i) {
        QColor c = colour;
        c.setAlphaF(colour.alphaF() / steps * 0.9);
        const double grow = radius * i / steps;
        painter.fillRect(r.adjusted(-grow, 0, grow, 0), c);
    }
}

void frameTag(QPainter &painter, const QString &text, const QColor &fill, const QPointF &at, bool alignRight)
{
    painter.setFont(frameFont(10.5, QFont::Bold));
    // The 16 leaves 8 points on both sides of the text. With alignRight, `at` is the tag's top
    // right corner instead of its top left, so a longer translation grows to the left.
    const double w = painter.fontMetrics().horizontalAdvance(text) + 16;
    const QRectF r(alignRight ? at.x() - w : at.x(), at.y(), w, 20);
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    painter.fillPath(path, fill);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, text);
}

// A picture kept per device-pixel ratio, made by `make` the first time.
template <typename Picture, typename Make>
const Picture &perRatio(QHash<int, Picture> &kept, double ratio, Make make)
{
    // The ratio is rounded to hundredths to make a whole-number key: 1.25 becomes 125. The
    // returned reference points into the hash, and a later insertion may move the entry, so use it
    // before asking for another picture.
    const int key = int(std::lround(ratio * 100));
    auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    return *kept.insert(key, make());
}

// Half the width of the sweep line with its glow.
constexpr double kSweepHalfWidth = 40;

// The glowing sweep line, drawn once per device-pixel ratio: a frame only copies it.
const QImage &sweepImage(double ratio)
{
    static QHash<int, QImage> images;
    return perRatio(images, ratio, [ratio] {
        QImage image(QSize(int(std::ceil(2 * kSweepHalfWidth * ratio)), int(std::ceil(kTurnArea.height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The line is 6 points wide in the middle of an 80-point image. The wider glow reaches 3 +
        // 34 = 37 points from the centre, which stays inside the half width of 40; a larger radius
        // needs a larger kSweepHalfWidth or the glow is cut off.
        const QRectF line(kSweepHalfWidth - 3, 0, 6, kTurnArea.height());
        frameGlow(painter, line, QColor(0x7A, 0x65, 0xE6, 90), 34);
        frameGlow(painter, line, QColor(0x7A, 0x65, 0xE6, 190), 12);
        QLinearGradient core(line.topLeft(), line.bottomLeft());
        core.setColorAt(0, QColor(0xC3, 0xB8, 0xF8, 0));
        core.setColorAt(0.2, QColor(0xC3B8F8));
        core.setColorAt(0.5, Qt::white);
        core.setColorAt(0.8, QColor(0xC3B8F8));
        core.setColorAt(1, QColor(0xC3, 0xB8, 0xF8, 0));
        painter.fillRect(line, core);
        // Ended by hand because locals are destroyed only after the return value is made; the
        // image must not leave while a painter is still active on it.
        painter.end();
        return image;
    });
}

// A picture that only shows around the windows area's edges (its shadow, its hairline),
// drawn once per look and device-pixel ratio at the pixels it lands on, then copied band by
// band so that no frame rasterises its curves again nor copies the transparent middle.
struct Ring {
    QImage image; // device pixels, from `origin`
    QPoint origin;
};

// Where `box` (points) lies in whole device pixels.
QRect ringPixels(const QRectF &box, double ratio)
{
    // Rounds outwards to whole pixels, so nothing at the edge is lost: at ratio 1.25 a box from x
    // = 2 with width 876 spans 2.5 to 1097.5 and becomes the pixels 2 to 1098.
    return QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect();
}

// On a hit the bounds, ratio and draw function are ignored, so the key has to name everything the
// picture depends on. The shadow's key holds the ratio; the hairline's also holds its colour.
const Ring &keptRing(const QString &key, const QRectF &bounds, double ratio, const std::function<void(QPainter &)> &draw)
{
    static QHash<QString, Ring> rings;
    auto found = rings.constFind(key);
    if (found != rings.constEnd())
        return *found;
    Ring ring;
    const QRect pixels = ringPixels(bounds, ratio);
    ring.origin = pixels.topLeft();
    ring.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    ring.image.fill(Qt::transparent);
    {
        QPainter painter(&ring.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift comes before the scale, so it counts in device pixels, while `draw` goes on
        // working in points of the screen.
        painter.translate(-ring.origin);
        painter.scale(ratio, ratio);
        draw(painter);
    }
    // Clearing comes before the insertion, so the reference returned here is to a live entry.
    // References from earlier calls do not outlast it, which is why paint copies each ring before
    // it asks for the next.
    if (rings.size() > 16)
        rings.clear();
    return *rings.insert(key, ring);
}

// Copies the ring's pixels outside `inside` (points), unscaled onto whole device pixels.
void paintRing(QPainter &painter, const Ring &ring, const QRectF &inside, double ratio)
{
    const QRect all(ring.origin, ring.image.size());
    const QRect hole = ringPixels(inside, ratio).intersected(all);
    // Full-width bands above and below the hole, then the pieces left and right of it, so no
    // translucent pixel is copied twice. QRect's right() and bottom() are the last pixel inside,
    // hence the + 1: with pixels 0 to 9 and a hole from 3 to 6, the lower band starts at 7 and is
    // 9 − 6 = 3 high.
    const QRect bands[] = {
        QRect(all.left(), all.top(), all.width(), hole.top() - all.top()),
        QRect(all.left(), hole.bottom() + 1, all.width(), all.bottom() - hole.bottom()),
        QRect(all.left(), hole.top(), hole.left() - all.left(), hole.height()),
        QRect(hole.right() + 1, hole.top(), all.right() - hole.right(), hole.height()),
    };
    painter.save();
    const QTransform world = painter.worldTransform();
    // Dividing by the ratio makes one unit one device pixel, which matches the ring image, whose
    // own ratio is left at 1. Only the translation of the old transform is carried over, so this
    // relies on ringsCopy having ruled out scaling and rotation.
    painter.setWorldTransform(QTransform(1 / ratio, 0, 0, 1 / ratio, world.dx(), world.dy()));
    for (const QRect &band : bands)
        if (!band.isEmpty())
            painter.drawImage(band.topLeft(), ring.image, band.translated(-ring.origin));
    painter.restore();
}

// Copied bands stand for drawing straight only where they give the same pixels: upright,
// unscaled on whole device pixels and at full strength (translucent layers drawn one by one
// differ from their sum drawn translucent).
bool ringsCopy(const QPainter &painter, double ratio)
{
    const QTransform world = painter.worldTransform();
    // An offset has to land on whole pixels: at ratio 1.5 an offset of 2 points is 3 pixels and
    // passes, an offset of 1 is 1.5 pixels and fails. The tolerance absorbs floating-point error.
    const auto whole = [ratio](double v) { return std::abs(v * ratio - std::round(v * ratio)) < 1e-6; };
    return world.type() <= QTransform::TxTranslate && painter.opacity() >= 1 && whole(world.dx()) && whole(world.dy())
        && painter.device() && std::abs(painter.device()->devicePixelRatioF() - ratio) < 1e-6;
}

// The program's icon at the ratio it is drawn at; reading its picture again each frame would
// read and draw the file each time.
const QPixmap &iconPixmap(double ratio)
{
    static QHash<int, QPixmap> icons;
    // Asked for with a tenth more pixels than its resting size needs, because iconPop scales the
    // icon up to 1.06 for a moment.
    return perRatio(icons, ratio, [ratio] { return QIcon(QStringLiteral(":/icons/quendo.svg")).pixmap(QSize(64, 64), ratio * 1.1); });
}

}

double bezierEase(double x, double x1, double y1, double x2, double y2)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    double low = 0;
    double high = 1;
    auto curve = [](double m, double a, double b) {
        return m * m * m + 3 * (1 - m) * (1 - m) * m * a + 3 * (1 - m) * m * m * b;
    };
    // The bisection finds the curve parameter whose horizontal value is x; the height is then read
    // at that parameter. It needs a horizontal curve that never turns back, so x1 and x2 belong
    // between 0 and 1. Forty halvings narrow the parameter to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        const double m = (low + high) / 2;
        if (x > curve(m, x1, x2))
            low = m;
        else
            high = m;
    }
    return curve((low + high) / 2, y1, y2);
}

double sweepProgress(double time)
{
    // The 1.472 is the sweep's length in seconds. The curve is symmetric, so half of that time,
    // 0.736 s after the start, gives a progress of 0.5. Clamping holds it at 0 before the sweep
    // and at 1 after it.
    return bezierEase(std::clamp((time - TurnTimeline::kSweepFrom) / 1.472, 0.0, 1.0), 0.65, 0, 0.35, 1);
}

double shownSplit(const Moment &moment)
{
    // The user's position wins over the still one, and both win over the clock. Without either,
    // the time of −1 gives 0, which leaves the plain window whole.
    if (moment.split)
        return *moment.split;
    if (moment.stillSplit)
        return *moment.stillSplit;
    return moment.time > -1 ? sweepProgress(moment.time) : 0;
}

std::pair<double, double> iconPop(double time)
{
    // The pop lasts half a second. In the first 0.3 s the icon grows from 0.6 to 1.06 while it
    // fades in, then it settles to 1 in 0.2 s. At 0.15 s, a is 0.3 and b is 0.125, so the scale is
    // 0.6 + 0.46 × 0.875 = 1.0025 and the opacity 0.875. Both branches give 1.06 at a = 0.6, so
    // there is no jump.
    const double a = std::min((time - TurnTimeline::kIconFrom) * 2, 1.0);
    if (a <= 0)
        return {0.6, 0};
    if (a <= 0.6) {
        const double b = std::pow(1 - a / 0.6, 3);
        return {0.6 + 0.46 * (1 - b), 1 - b};
    }
    const double c = (a - 0.6) / 0.4;
    return {1.06 - 0.06 * c * c * (3 - 2 * c), 1};
}

double introOpacity(double time)
{
    return time <= 0 ? 1 : 1 - std::min(1.0, time / 0.2);
}

std::pair<double, double> startButton(double time)
{
    const double x = std::clamp((time - TurnTimeline::kButtonFrom) / 0.4, 0.0, 1.0);
    // Runs from 0 to 1 but goes past 1 on the way, up to about 1.1, so the scale starts at 0.9,
    // peaks near 1.01 and comes back to 1. The opacity is full after two thirds of the 0.4 s.
    const double overshoot = 1 + 2.70158 * std::pow(x - 1, 3) + 1.70158 * std::pow(x - 1, 2);
    return {std::clamp(1.5 * x, 0.0, 1.0), 0.9 + 0.1 * overshoot};
}

double againOpacity(double time)
{
    return std::clamp((time - TurnTimeline::kAgainFrom) / 0.4, 0.0, 1.0);
}

void paint(QPainter &painter, const Moment &m)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The windows area: shadow, the two pictures, the sweep or the compare line.
    QPainterPath area;
    area.addRoundedRect(kTurnArea, 12, 12);
    // Under the area the opaque pictures cover all but their cut corners: the shadow is only
    // filled where it can show.
    const double ratio = m.devicePixelRatio;
    const bool copyRings = ringsCopy(painter, ratio);
    const auto paintShadow = [](QPainter &p) {
        p.save();
        QRegion showing(QRect(0, 0, 880, 680).adjusted(-100, -100, 100, 100));
        // The two strips overlap as a cross. What stays open inside the area is its four 12-point
        // corner squares and a rim one point wide.
        showing -= kTurnArea.adjusted(12, 1, -12, -1).toRect();
        showing -= kTurnArea.adjusted(1, 12, -1, -12).toRect();
        p.setClipRegion(showing, Qt::IntersectClip);
        // Four stacked fills of alpha 9, widest first, make the shadow darker towards the area.
        // The widest reaches 16 points sideways and 18 + 16 = 34 below the area, which has to stay
        // within the 18 and 40 allowed for the kept ring further down.
        for (int i = 4; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(kTurnArea.translated(0, 18).adjusted(-i * 4, -i * 2, i * 4, i * 4), 12 + i * 4, 12 + i * 4);
            p.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.3 / 8)));
        }
        p.restore();
    };
    if (copyRings) {
        const QString key = QStringLiteral("shadow/%1").arg(ratio);
        paintRing(painter, keptRing(key, kTurnArea.adjusted(-18, -18, 18, 40), ratio, paintShadow),
                  kTurnArea.adjusted(12, 12, -12, -12), ratio);
    } else {
        paintShadow(painter);
    }
    painter.save();
    // The pictures come with their corners cut: plain image copies and a rectangular clip
    // keep every frame cheap.
    painter.setClipRect(kTurnArea);
    const QImage plain = TurnPictures::plainWindow(int(kTurnArea.width()), ratio, m.dark);
    // Source rectangles count in the image's own pixels, target rectangles in points, hence the
    // ratio on this side only.
    const QRectF whole(0, 0, kTurnArea.width() * ratio, kTurnArea.height() * ratio);
    const double split = shownSplit(m);
    // The seam is moved to a whole device pixel so that the copies are not resampled: a split of
    // 0.333 is 279.72 points, at ratio 2 that is 559.44 pixels, rounded to 559 and so 279.5
    // points.
    const double shown = split > 0 ? std::round(kTurnArea.width() * split * ratio) / ratio : 0;
    // The plain window only where the other does not cover it: right of the split, and in the
    // rows of the cut corners, where both show through each other's edge.
    const auto plainPart = [&](double x, double y, double width, double height) {
        painter.drawImage(QRectF(kTurnArea.x() + x, kTurnArea.y() + y, width, height), plain,
                          QRectF(x * ratio, y * ratio, width * ratio, height * ratio));
    };
    constexpr double kCutRows = 12;
    if (shown <= 0) {
        painter.drawImage(kTurnArea, plain, whole);
    } else {
        if (shown < kTurnArea.width())
            plainPart(shown, 0, kTurnArea.width() - shown, kTurnArea.height());
        plainPart(0, 0, shown, kCutRows);
        plainPart(0, kTurnArea.height() - kCutRows, shown, kCutRows);
    }
    if (split > 0) {
        const QImage quendo = TurnPictures::downloadsWindow(int(kTurnArea.width()), ratio, m.dark);
        painter.drawImage(QRectF(kTurnArea.x(), kTurnArea.y(), shown, kTurnArea.height()), quendo,
                          QRectF(0, 0, shown * ratio, whole.height()));
    }
    const bool userSplit = m.split || m.stillSplit;
    if (m.time > -1 && !userSplit && m.time >= TurnTimeline::kSweepFrom) {
        // The line stays at full strength until kSweepTo and then fades out within 0.128 s. It is
        // left out altogether once a compare position is set.
        const double opacity = 1 - std::clamp((m.time - TurnTimeline::kSweepTo) / 0.128, 0.0, 1.0);
        if (opacity > 0) {
            painter.setOpacity(opacity);
            const double x = kTurnArea.x() + kTurnArea.width() * sweepProgress(m.time);
            painter.drawImage(QPointF(x - kSweepHalfWidth, kTurnArea.y()), sweepImage(m.devicePixelRatio));
            painter.setOpacity(1);
        }
    }
    if (userSplit) {
        const double x = kTurnArea.x() + kTurnArea.width() * (m.split ? *m.split : *m.stillSplit);
        const QRectF line(x - 1, kTurnArea.y(), 2, kTurnArea.height());
        frameGlow(painter, line, QColor(0x7A, 0x65, 0xE6, 200), 6);
        painter.fillRect(line, Qt::white);
        // The handle is 30 points high and starts at 205, so its centre is at 220, half the area's
        // height.
        const QRectF disc(x - 15, kTurnArea.y() + 205, 30, 30);
        QPainterPath discShadow;
        discShadow.addEllipse(disc.translated(0, 4).adjusted(-2, -2, 2, 2));
        painter.fillPath(discShadow, QColor(0, 0, 0, 60));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(disc);
        const QPixmap arrows = Symbols::pixmap(QStringLiteral("arrow.left.and.right"), 14, QColor(0x5B46D0),
                                               m.devicePixelRatio);
        painter.drawPixmap(QRectF(disc.center().x() - 7, disc.center().y() - 7, 14, 14), arrows, arrows.rect());
        // The tags keep fixed places and do not follow the split. The right one ends at 828, 12
        // points before the area's edge.
        frameTag(painter, QStringLiteral("Quendo"), m.accent, QPointF(kTurnArea.x() + 152, kTurnArea.y() + 398), false);
        frameTag(painter,
            frameTr("Before", "Welcome: tag on the plain window's side of the compare line, before Quendo (the other "
                              "side is tagged Quendo); not the Bookmarks group"),
            QColor(0, 0, 0, 153), QPointF(kTurnArea.x() + 828, kTurnArea.y() + 398), true);
    }
    // The drag hint, until the user drags.
    if (!userSplit) {
        const double hint = std::clamp((m.time - TurnTimeline::kHintFrom) / 0.4, 0.0, 1.0);
        if (hint > 0) {
            painter.setOpacity(hint);
            painter.setFont(frameFont(11, QFont::DemiBold));
            const QString text = frameTr("Drag across to compare");
            // The 20 is a padding of 10 at both ends, the 18 is the 12-point arrows with a gap of
            // 6. The text therefore starts 10 + 18 = 28 points into the pill, as in the drawText
            // call below.
            const double w = painter.fontMetrics().horizontalAdvance(text) + 20 + 18;
            const QRectF pill(kTurnArea.center().x() - w / 2, kTurnArea.bottom() - 12 - 22, w, 22);
            QPainterPath path;
            path.addRoundedRect(pill, 11, 11);
            painter.fillPath(path, QColor(0x14, 0x12, 0x1E, 158));
            const QPixmap arrows = Symbols::pixmap(QStringLiteral("arrow.left.and.right"), 12, Qt::white,
                                                   m.devicePixelRatio);
            painter.drawPixmap(QRectF(pill.x() + 10, pill.center().y() - 6, 12, 12), arrows, arrows.rect());
            painter.setPen(Qt::white);
            painter.drawText(pill.adjusted(28, 0, -10, 0), Qt::AlignVCenter, text);
            painter.setOpacity(1);
        }
    }
    // The rectangular clip ends before the hairline: its pen is centred on the area's edge, so
    // half of its width lies outside.
    painter.restore();
    const QColor hairline = m.dark ? QColor(255, 255, 255, 41) : QColor(255, 255, 255, 153);
    const auto paintHairline = [&area, hairline](QPainter &p) {
        p.setPen(QPen(hairline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(area);
    };
    if (copyRings) {
        const QString key = QStringLiteral("edge/%1/%2").arg(ratio).arg(hairline.rgba());
        // The corner arcs end 12 points inside the area and the pen adds half a point, so a hole
        // that starts 14 points in leaves out nothing that was drawn.
        paintRing(painter, keptRing(key, kTurnArea.adjusted(-2, -2, 2, 2), ratio, paintHairline),
                  kTurnArea.adjusted(14, 14, -14, -14), ratio);
    } else {
        paintHairline(painter);
    }

    // The controls area: the caption before the turn, then the icon and the heading.
    const double intro = introOpacity(m.time);
    if (intro > 0) {
        painter.setOpacity(intro);
        painter.setFont(frameFont(14));
        // Strong enough for 4.5:1 on the window behind it.
        painter.setPen(m.dark ? QColor(0xA0A0A8) : QColor(0x636366));
        painter.drawText(QRectF(0, 486 + 44, 880, 24), Qt::AlignCenter,
                         frameTr("Thirty made-up files, the way Downloads piles up."));
        painter.setOpacity(1);
    }
    if (m.time > -1) {
        const auto [scale, opacity] = iconPop(m.time);
        if (opacity > 0) {
            painter.save();
            painter.setOpacity(opacity);
            const QPointF centre(440, 486 + 20 + 32);
            // Moving the origin to the icon's centre makes it grow from the middle. At rest it
            // spans y from 506 to 570, 6 points above kHeadingTop.
            painter.translate(centre);
            painter.scale(scale, scale);
            const QPixmap &icon = iconPixmap(m.devicePixelRatio);
            painter.drawPixmap(QRectF(-32, -32, 64, 64), icon, icon.rect());
            // Restoring before the heading drops the pop's scale and opacity; LetterReveal
            // multiplies by the painter's opacity, so the letters would otherwise fade with the
            // icon as well.
            painter.restore();
            QTextLayout layout(m.heading, frameFont(22, QFont::Bold));
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // Only one line is created, so the heading has to fit into 880 points. The line starts
            // at x = 0 of the layout; the centring comes from the origin given to draw.
            line.setLineWidth(880);
            layout.endLayout();
            const double width = line.naturalTextWidth();
            painter.setPen(m.dark ? QColor(0xF2F2F7) : QColor(0x1D1D1F));
            // Before kHeadingFrom the elapsed time is negative, which gives each glyph an opacity
            // of 0, so nothing is drawn yet.
            LetterReveal reveal{m.time - TurnTimeline::kHeadingFrom, TurnTimeline::kLetterGap, TurnTimeline::kLetterSeconds};
            reveal.draw(&painter, layout, QPointF(440 - width / 2, kHeadingTop));
        }
    }
    painter.restore();
}

}
