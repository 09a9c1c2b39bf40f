#include "tour/views/TourPaint.h"

#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"

#include "platform/Symbols.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/KeyCap.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QLayout>
#include <QWidget>
#include <QPainterPath>
#include <QPixmap>
#include <QScopeGuard>

#include <cmath>

#include <QCoreApplication>

namespace TourPaint {

QString tr(const char *text)
{
    return QCoreApplication::translate("Tour", text);
}

QFont font(double points, QFont::Weight weight, bool serif, bool mono)
{
    return themedFont(points, weight, mono ? FontDesign::monospaced : serif ? FontDesign::serif : FontDesign::standard);
}

QColor rgb(quint32 value, double opacity)
{
    QColor c = QColor::fromRgb(QRgb(value));
    c.setAlphaF(float(opacity));
    return c;
}

QColor primary(bool dark, double opacity)
{
    QColor c = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(float(opacity));
    return c;
}

QColor ink(bool dark)
{
    return dark ? rgb(0xF2F2F7) : rgb(0x1D1D1F);
}

QColor secondaryInk(bool dark)
{
    // Strong enough for 4.5:1 on the drawn windows' greys.
    return dark ? rgb(0xEBEBF5, 0.62) : rgb(0x636366);
}

QColor tertiaryInk(bool dark)
{
    return dark ? rgb(0xEBEBF5, 0.36) : rgb(0xAEAEB2);
}

QColor purple(bool dark)
{
    return dark ? rgb(0x9583EE) : rgb(0x6B56DC);
}

QColor card(bool dark)
{
    return dark ? rgb(0x2A2A2E) : rgb(0xFFFFFF);
}

QColor accent()
{
    return ThemePalette::current().accent.color();
}

QColor onAccent()
{
    return ThemePalette::current().onAccent.color();
}

namespace {

// The kept shadows and layers: freed when the tour ends.
QHash<QString, QImage> &keptShadows()
{
    static QHash<QString, QImage> cache;
    return cache;
}

QHash<QString, QImage> &keptLayers()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// A layer's picture at rest, by its key and box, with the scale it was made at and its
// shadow's room: a pop-in on its way draws it scaled instead of making the layer again.
struct RestLayer {
    QImage image;
    double scale = 1;
    int pad = 0;
};

QHash<QString, RestLayer> &keptRestLayers()
{
    static QHash<QString, RestLayer> cache;
    return cache;
}

QHash<QString, QSizeF> &keptSizes()
{
    static QHash<QString, QSizeF> cache;
    return cache;
}

// The slice of making ahead under way, if any.
struct Ahead {
    bool active = false;
    bool leftOut = false;
    bool madeOne = false; // every slice makes one picture at least, so a page always gets made
    int making = 0;       // kept pictures being made, one inside another
    qint64 budgetNs = 0;
    QElapsedTimer clock;
};
Ahead g_ahead;

// How many scaling or turning transforms (a pop-in on its way) the drawing is inside: their
// layers change size from frame to frame.
int g_scaling = 0;

}

void transformed(QPainter &p, const QRectF &box, double opacity, double scale, double offset,
                 const std::function<void()> &draw, double degrees)
{
    if (opacity <= 0)
        return;
    const bool scaling = scale != 1 || degrees != 0;
    g_scaling += scaling ? 1 : 0;
    const auto done = qScopeGuard([scaling] { g_scaling -= scaling ? 1 : 0; });
    p.save();
    p.setOpacity(p.opacity() * opacity);
    const QPointF c = box.center();
    p.translate(c.x(), c.y() + offset);
    if (degrees != 0)
        p.rotate(degrees);
    p.scale(scale, scale);
    p.translate(-c.x(), -c.y());
    draw();
    p.restore();
}

void popIn(QPainter &p, const QRectF &box, double progress, const std::function<void()> &draw)
{
    const auto pop = TourCurves::popIn(progress);
    transformed(p, box, pop.opacity, pop.scale, pop.offset, draw);
}

void symbol(QPainter &p, const QString &name, const QRectF &box, const QColor &tint)
{
    const int side = std::max(1, qRound(std::min(box.width(), box.height())));
    const qreal dpr = std::max<qreal>(1, TourPaint::deviceRatio(p)) * std::max(1.0, p.transform().m11());
    const QImage image = Symbols::image(name, side, tint, std::min<qreal>(dpr, 4));
    const QRectF target(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side);
    p.drawImage(target, image);
}

void folderIcon(QPainter &p, const QPointF &at, double width, std::optional<quint32> base, const QString &symbol)
{
    FolderIcon icon;
    icon.width = width;
    // The program's purple keeps its own tones, as its folders show it everywhere.
    if (base)
        icon.palette = (*base & 0xFFFFFF) == ThemePalette::kPurple ? FolderPalette::purple() : FolderPalette::fromBase(*base);
    icon.flat = ThemePalette::current().flatFolders;
    icon.symbol = symbol;
    icon.devicePixelRatio = 2;
    icon.paint(&p, at);
}

void roundRect(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border, double borderWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (fill.isValid() && fill.alpha() > 0) {
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (border.isValid() && border.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(border, borderWidth));
        const double h = borderWidth / 2;
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
    }
    p.restore();
}

void capsule(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border)
{
    roundRect(p, r, r.height() / 2, fill, border);
}

namespace {

QImage blurredShape(int w, int h, double radius, double blur)
{
    const int pad = qRound(blur * 2);
    QImage img(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setPen(Qt::NoPen);
        ip.setBrush(Qt::black);
        ip.drawRoundedRect(QRectF(pad, pad, w, h), radius, radius);
    }
    // Three box passes approximate a Gaussian. Every pass runs along rows, the columns' sums
    // carried side by side, and divides by a multiply: the same integers as a plain column
    // walk, several times faster (a page's window shadow is blurred before its first frame).
    const int rad = std::max(1, qRound(blur / 2));
    const int width = img.width(), height = img.height();
    const std::size_t stride = std::size_t(width);
    const quint32 taps = quint32(2 * rad + 1);
    // Exact for every sum of `taps` alphas (at most 255 × taps) while 255 × taps² < 2³².
    const bool byMultiply = quint64(255) * taps * taps < (quint64(1) << 32);
    const quint64 reciprocal = ((quint64(1) << 32) / taps) + 1;
    const auto divided = [&](quint32 sum) -> quint32 {
        return byMultiply ? quint32((quint64(sum) * reciprocal) >> 32) : sum / taps;
    };
    std::vector<quint32> alpha(stride * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        quint32 *to = alpha.data() + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            to[x] = quint32(qAlpha(row[x]));
    }
    std::vector<quint32> tmp(alpha.size());
    std::vector<quint32> sums(stride);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            const quint32 *from = alpha.data() + std::size_t(y) * stride;
            quint32 *to = tmp.data() + std::size_t(y) * stride;
            quint32 sum = 0;
            for (int x = -rad; x <= rad; ++x)
                sum += from[std::clamp(x, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                to[x] = divided(sum);
                sum += from[std::min(x + rad + 1, width - 1)] - from[std::max(x - rad, 0)];
            }
        }
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = -rad; y <= rad; ++y) {
            const quint32 *from = tmp.data() + std::size_t(std::clamp(y, 0, height - 1)) * stride;
            for (std::size_t x = 0; x < stride; ++x)
                sums[x] += from[x];
        }
        for (int y = 0; y < height; ++y) {
            quint32 *to = alpha.data() + std::size_t(y) * stride;
            const quint32 *entering = tmp.data() + std::size_t(std::min(y + rad + 1, height - 1)) * stride;
            const quint32 *leaving = tmp.data() + std::size_t(std::max(y - rad, 0)) * stride;
            for (std::size_t x = 0; x < stride; ++x) {
                to[x] = divided(sums[x]);
                sums[x] += entering[x] - leaving[x];
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        const quint32 *from = alpha.data() + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, int(from[x]));
    }
    return img;
}

}

qreal deviceRatio(const QPainter &p)
{
    const QPaintDevice *device = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

QImage devicePixels(const QImage &image)
{
    if (image.devicePixelRatio() == 1)
        return image;
    if (image.colorCount() > 0) { // its colours go with a copy
        QImage copy = image;
        copy.setDevicePixelRatio(1);
        return copy;
    }
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
}

void blit(QPainter &p, const QPointF &at, const QImage &image, bool untransformed, QPoint shift)
{
    blitAtRatio(p, at, image, image.devicePixelRatio(), untransformed, shift);
}

void blitAtRatio(QPainter &p, const QPointF &at, const QImage &image, qreal ratio, bool untransformed, QPoint shift)
{
    // At whole device pixels and without smoothing the image is copied row by row; any
    // scaling or smoothing sends it through the slow sampled path.
    // The painter's own scale for the screen's ratio is undone as well, so the engine sees no
    // transform at all and takes its straight blend (a scale of exactly 1 still goes through
    // its sampling loop).
    p.save();
    const qreal deviceRatio = TourPaint::deviceRatio(p);
    const QPointF device = (untransformed ? at : p.worldTransform().map(at)) * deviceRatio;
    p.setWorldTransform(QTransform::fromScale(1 / deviceRatio, 1 / deviceRatio));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (qFuzzyCompare(ratio, deviceRatio)) {
        p.drawImage(QPointF(std::round(device.x()) + shift.x(), std::round(device.y()) + shift.y()), devicePixels(image));
    } else {
        p.drawImage(QRectF(std::round(device.x()), std::round(device.y()), image.width() * deviceRatio / ratio,
                           image.height() * deviceRatio / ratio),
                    image, QRectF(image.rect()));
    }
    p.restore();
}

void shadow(QPainter &p, const QRectF &r, double radius, double blur, double dy, double opacity)
{
    // Blurred once per size and resolution, then drawn without a transform where it can be.
    QHash<QString, QImage> &cache = keptShadows();
    const QTransform t = p.worldTransform();
    const bool plain = t.type() <= QTransform::TxScale;
    const qreal dpr = TourPaint::deviceRatio(p);
    const double scale = plain ? std::max(0.05, std::abs(t.m11())) : 1.0;
    const double px = scale * dpr;
    const int w = std::max(1, qRound(r.width() * px)), h = std::max(1, qRound(r.height() * px));
    const QString key = QStringLiteral("%1x%2r%3b%4").arg(w).arg(h).arg(radius * px).arg(blur * px);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (!mayMake())
            return;
        const Making making;
        if (cache.size() > 300)
            cache.clear();
        it = cache.insert(key, blurredShape(w, h, radius * px, blur * px));
    }
    const double pad = qRound(blur * px * 2);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    if (plain) {
        const QPointF topLeft = t.map(QPointF(r.left(), r.top() + dy));
        blitAtRatio(p, QPointF(topLeft.x() - pad / dpr, topLeft.y() - pad / dpr), *it, dpr, true);
    } else {
        p.drawImage(QRectF(r.left() - pad / px, r.top() - pad / px + dy, (w + 2 * pad) / px, (h + 2 * pad) / px), *it);
    }
    p.restore();
}

namespace {

// Pixels per point for a cached layer: the device's ratio times the painter's scale, in
// quarter steps, so a pop-in's changing scale reuses a few images.
double layerScale(const QPainter &p)
{
    const qreal dpr = TourPaint::deviceRatio(p);
    const QTransform &t = p.worldTransform();
    const double m = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
    return std::clamp(std::ceil(dpr * m * 4) / 4, 0.25, 6.0);
}

}

QPalette widgetPalette(bool dark)
{
    QPalette palette;
    const QColor ground = dark ? QColor(0x25, 0x25, 0x25) : QColor(Qt::white);
    const QColor ink = dark ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1D, 0x1D, 0x1F);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, ground);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ink);
    return palette;
}

namespace {

struct ShadowSpec {
    double radius, blur, dy, opacity;
};

void keptLayer(QPainter &p, const QString &key, const QRectF &box, const ShadowSpec *under,
               const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QHash<QString, QImage> &cache = keptLayers();
    // A layer at rest is kept at the exact scale it lands at and copied pixel for pixel; one
    // inside a pop-in (its scale changing every frame) uses the nearest quarter step, smoothed.
    const qreal dpr = TourPaint::deviceRatio(p);
    const QTransform &world = p.worldTransform();
    const bool plain = world.type() <= QTransform::TxScale && world.m11() > 0 && qFuzzyCompare(world.m11(), world.m22());
    const double exact = std::round(dpr * world.m11() * 1000) / 1000;
    // The theme's typeface is part of every layer's key, so a layer never keeps texts set in an earlier one.
    QString base = key + u'@' + QString::number(box.width()) + u'x' + QString::number(box.height()) + u'@'
                   + TourPaint::font(12).key() + u'@';
    if (under)
        base += QStringLiteral("shadow %1 %2 %3 %4@").arg(under->radius).arg(under->blur).arg(under->dy).arg(under->opacity);
    const bool atRest = plain && g_scaling == 0 && exact >= 0.25 && exact <= 6;
    const double scale = atRest ? exact : layerScale(p);
    // The shadow's room around the box, in whole pixels, so the box lands where it would alone.
    const int pad = under ? qCeil((2 * under->blur + std::abs(under->dy) + 1) * scale) : 0;
    const QString full = base + QString::number(scale);
    auto it = cache.find(full);
    if (it == cache.end() && !atRest) {
        // On its way in: the picture made at rest, scaled, so no view is built again at each
        // step of the pop-in (the tour makes each page once at rest before showing it).
        const auto rest = keptRestLayers().constFind(base);
        if (rest != keptRestLayers().cend()) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const double margin = rest->pad / rest->scale;
            p.drawImage(box.adjusted(-margin, -margin, margin, margin), rest->image);
            p.restore();
            return;
        }
    }
    if (it == cache.end()) {
        if (!mayMake())
            return;
        const Making making;
        const QSize pixels(std::max(1, qCeil(box.width() * scale)) + 2 * pad, std::max(1, qCeil(box.height() * scale)) + 2 * pad);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setRenderHint(QPainter::TextAntialiasing);
            ip.setRenderHint(QPainter::SmoothPixmapTransform);
            ip.translate(pad, pad);
            ip.scale(scale, scale);
            if (under)
                shadow(ip, QRectF(QPointF(0, 0), box.size()), under->radius, under->blur, under->dy, under->opacity);
            draw(ip, QRectF(QPointF(0, 0), box.size()));
        }
        if (cache.size() > 600) {
            cache.clear();
            keptRestLayers().clear();
        }
        it = cache.insert(full, image);
        if (atRest)
            keptRestLayers().insert(base, RestLayer{image, scale, pad});
    }
    if (atRest) {
        blitAtRatio(p, box.topLeft(), *it, dpr, false, QPoint(-pad, -pad));
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double margin = pad / scale;
    p.drawImage(box.adjusted(-margin, -margin, margin, margin), *it);
    p.restore();
}

}

void layer(QPainter &p, const QString &key, const QRectF &box, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    keptLayer(p, key, box, nullptr, draw);
}

void shadowedLayer(QPainter &p, const QString &key, const QRectF &box, double radius, double blur, double dy,
                   double opacity, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    const ShadowSpec under{radius, blur, dy, opacity};
    keptLayer(p, key, box, &under, draw);
}

qint64 keptBytes()
{
    qint64 bytes = 0;
    for (const QImage &image : std::as_const(keptShadows()))
        bytes += image.sizeInBytes();
    for (const QImage &image : std::as_const(keptLayers()))
        bytes += image.sizeInBytes();
    return bytes;
}

void releaseKept()
{
    keptShadows() = {};
    keptLayers() = {};
    keptRestLayers() = {};
    keptSizes() = {};
}

AheadSlice::AheadSlice(qint64 budgetMs)
{
    g_ahead.active = true;
    g_ahead.leftOut = false;
    g_ahead.madeOne = false;
    g_ahead.budgetNs = budgetMs * 1'000'000;
    g_ahead.clock.start();
}

AheadSlice::~AheadSlice()
{
    g_ahead.active = false;
}

bool AheadSlice::done() const
{
    return !g_ahead.leftOut;
}

bool mayMake()
{
    if (!g_ahead.active || g_ahead.making > 0 || !g_ahead.madeOne)
        return true;
    if (g_ahead.clock.nsecsElapsed() < g_ahead.budgetNs)
        return true;
    g_ahead.leftOut = true;
    return false;
}

Making::Making()
{
    ++g_ahead.making;
    g_ahead.madeOne = true;
}

Making::~Making()
{
    --g_ahead.making;
}

QSizeF measured(const QString &key, const std::function<QSizeF()> &measure)
{
    QHash<QString, QSizeF> &sizes = keptSizes();
    const auto kept = sizes.constFind(key);
    if (kept != sizes.cend())
        return *kept;
    // A window dragged wider asks for a new width at every step: the oldest are not worth keeping.
    if (sizes.size() > 256)
        sizes.clear();
    const QSizeF size = measure();
    sizes.insert(key, size);
    return size;
}

void paintView(QPainter &p, QWidget &view, const QPointF &at, const QSize &size)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.ensurePolished();
    if (view.layout())
        view.layout()->activate();
    view.resize(size.isEmpty() ? view.sizeHint() : size);
    if (view.layout())
        view.layout()->activate();
    p.save();
    p.translate(at);
    view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.restore();
}

QSizeF keyCapsSize(const QStringList &labels, bool small, double scale)
{
    return QSizeF(KeyCapRow::rowSize(labels, small ? KeyCap::Size::small : KeyCap::Size::normal, 3)) * scale;
}

double keyCaps(QPainter &p, const QPointF &at, const QStringList &labels, bool small, bool dark, double scale)
{
    const QPointF device = p.deviceTransform().map(at);
    p.save();
    p.translate(p.deviceTransform().inverted().map(QPointF(std::round(device.x()), std::round(device.y()))));
    p.scale(scale, scale);
    KeyCapRow::paintRow(p, QPointF(0, 0), labels, small ? KeyCap::Size::small : KeyCap::Size::normal, 3, ink(dark));
    p.restore();
    return keyCapsSize(labels, small, scale).width();
}

int settledHeight(QWidget &view, int width)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.ensurePolished();
    // Hidden, a view's children never get their resize events: shown off screen they do.
    view.show();
    int height = -1;
    for (int pass = 0; pass < 4 && view.height() != height; ++pass) {
        height = view.height();
        if (view.layout())
            view.layout()->activate();
        const int wanted = view.hasHeightForWidth() ? view.heightForWidth(width) : view.sizeHint().height();
        view.resize(width, std::max(wanted, view.minimumSizeHint().height()));
        // Only the probe's own layouts: never the program's other pending layout work, which
        // may be waiting on the very paint that measures this.
        QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
        for (QWidget *child : view.findChildren<QWidget *>())
            QCoreApplication::sendPostedEvents(child, QEvent::LayoutRequest);
    }
    return view.height();
}

void text(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &colour, int flags,
          Qt::TextElideMode elide)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    if (flags & Qt::TextWordWrap) {
        p.drawText(r, flags, text); // wraps inside the box, cut at its bottom
    } else {
        const QFontMetricsF m(font);
        p.drawText(r, flags, m.elidedText(text, elide, r.width() + 0.5));
    }
    p.restore();
}

double textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

}
