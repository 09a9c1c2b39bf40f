#include "home/views/HomeShadow.h"

#include "settings/ImageEffects.h"

#include <QCache>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Kept shadows, in kilobytes: a screenful of cards and panels at twice the resolution.
constexpr int kShadowKeptKilobytes = 24 * 1024;

int shadowMarginPixels(qreal radiusPixels)
{
    // Three standard deviations hold all but a trace of a Gaussian.
    return int(std::ceil(1.5 * radiusPixels)) + 1;
}


// The blurred corners of a square just large enough that its middle row and column are
// flat; any larger shape is these corners with the middle stretched.
QImage shadowCornerPiece(int cornerPx, qreal radiusPx, int marginPx)
{
    static QCache<QString, QImage> pieces(64);
    const QString key = QStringLiteral("%1/%2").arg(cornerPx).arg(radiusPx);
    if (const QImage *kept = pieces.object(key))
        return *kept;
    const int side = 2 * (cornerPx + marginPx) + 1;
    QImage piece = HomeShadow::wholeShape(side, side, marginPx, cornerPx, radiusPx);
    pieces.insert(key, new QImage(piece));
    return piece;
}

// Stretches `piece` (edge e on every side, one pixel in the middle) to `width` × `height`,
// row by row: each row is its source row's left edge, its middle pixel repeated, its right edge.
QImage shadowStretched(const QImage &piece, int edge, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const int e = edge, far = edge + 1, middle = width - 2 * e;
    uchar *bits = image.bits();
    const uchar *source = piece.constBits();
    for (int y = 0; y < height; ++y) {
        const int sourceRow = y < e ? y : y >= height - e ? far + (y - (height - e)) : e;
        const QRgb *from = reinterpret_cast<const QRgb *>(source + qsizetype(sourceRow) * piece.bytesPerLine());
        QRgb *to = reinterpret_cast<QRgb *>(bits + qsizetype(y) * image.bytesPerLine());
        std::copy(from, from + e, to);
        std::fill(to + e, to + e + middle, from[e]);
        std::copy(from + far, from + far + e, to + e + middle);
    }
    return image;
}

QImage shadowInColour(QImage image, const QColor &colour)
{
    QColor opaque = colour.toRgb();
    opaque.setAlpha(255);
    if (opaque == QColor(Qt::black))
        return image;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), opaque);
    return image;
}

} // namespace

namespace HomeShadow {

QImage wholeShape(int width, int height, int marginPx, qreal cornerPx, qreal radiusPx)
{
    QImage image(width + 2 * marginPx, height + 2 * marginPx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(marginPx, marginPx, width, height), cornerPx, cornerPx);
    }
    return ImageEffects::blurred(image, radiusPx / 2);
}

qreal spread(qreal radius)
{
    return 1.5 * radius + 2;
}

namespace {

// One shadow's measures in device pixels.
struct ShadowPixels {
    int width, height, corner, margin;
    qreal radius, dpr;

    ShadowPixels(const QSizeF &size, qreal cornerPoints, qreal radiusPoints, qreal devicePixelRatio)
        : dpr(std::max<qreal>(devicePixelRatio, 1))
    {
        width = std::max(1, int(std::lround(size.width() * dpr)));
        height = std::max(1, int(std::lround(size.height() * dpr)));
        radius = std::max<qreal>(0, radiusPoints * dpr);
        corner = std::clamp(int(std::ceil(cornerPoints * dpr)), 0, std::min(width, height) / 2);
        margin = shadowMarginPixels(radius);
    }
    // Large enough to be the corner piece stretched.
    bool stretches() const { return width > 2 * (corner + margin) && height > 2 * (corner + margin); }
    int edge() const { return corner + 2 * margin; }
};

// Upright shadows larger than this many pixels are painted part by part, not kept whole
// (a results panel at each of its heights would otherwise keep a megabyte a height).
constexpr qint64 kShadowWholeAtMost = 150 * 1000;

// `at` moved to the nearest whole device pixel under the painter's translation.
QPointF onDevicePixels(const QPainter &painter, QPointF at, qreal dpr)
{
    const QPointF shift = painter.worldTransform().map(QPointF(0, 0));
    return {std::round((at.x() + shift.x()) * dpr) / dpr - shift.x(), std::round((at.y() + shift.y()) * dpr) / dpr - shift.y()};
}

QImage colouredCornerPiece(const ShadowPixels &px, const QColor &colour)
{
    static QCache<QString, QImage> pieces(64);
    const QString key = QStringLiteral("%1/%2/%3").arg(px.corner).arg(px.radius).arg(colour.rgb());
    if (const QImage *kept = pieces.object(key))
        return *kept;
    QImage piece = shadowInColour(shadowCornerPiece(px.corner, px.radius, px.margin), colour);
    pieces.insert(key, new QImage(piece));
    return piece;
}

// The piece's edges stretched to at least `length` pixels and kept: the top and bottom edges
// side by side across (2e rows), or the left and right ones down (2e columns). Drawn unscaled,
// a part of them costs a tenth of the piece's one-pixel middle stretched at paint time.
QImage colouredEdges(const ShadowPixels &px, const QColor &colour, Qt::Orientation along, int length)
{
    static QCache<QString, QImage> edges(kShadowKeptKilobytes / 4);
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(px.corner).arg(px.radius).arg(colour.rgb()).arg(int(along));
    if (const QImage *kept = edges.object(key); kept && (along == Qt::Horizontal ? kept->width() : kept->height()) >= length)
        return *kept;
    const QImage piece = colouredCornerPiece(px, colour);
    const int e = px.edge(), far = e + 1;
    // Rounded up, so a panel that grows a little reuses what is kept.
    const int made = (std::max(length, 1) + 255) / 256 * 256;
    QImage image = along == Qt::Horizontal ? QImage(made, 2 * e, QImage::Format_ARGB32_Premultiplied)
                                           : QImage(2 * e, made, QImage::Format_ARGB32_Premultiplied);
    const auto pixelAt = [&](int x, int y) { return reinterpret_cast<const QRgb *>(piece.constScanLine(y))[x]; };
    for (int y = 0; y < image.height(); ++y) {
        QRgb *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (along == Qt::Horizontal) {
            std::fill(to, to + made, pixelAt(e, y < e ? y : far + (y - e)));
        } else {
            const QRgb *from = reinterpret_cast<const QRgb *>(piece.constScanLine(e));
            std::copy(from, from + e, to);
            std::copy(from + far, from + far + e, to + e);
        }
    }
    edges.insert(key, new QImage(image), std::max<int>(1, int(image.sizeInBytes() / 1024)));
    return image;
}

// `image` with a painter's constant alpha `alpha` (0–255, as the raster engine turns an
// opacity into one) multiplied into every pixel, rounded as the engine rounds it: drawn at full
// opacity it gives the very pixels the image drawn at that opacity gives, in about half the time.
QImage withConstantAlpha(const QImage &image, uint alpha)
{
    QImage made = image;
    for (int y = 0; y < made.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(made.scanLine(y));
        for (int x = 0; x < made.width(); ++x) {
            uint pixel = row[x];
            uint t = (pixel & 0xff00ff) * alpha;
            t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
            pixel = ((pixel >> 8) & 0xff00ff) * alpha;
            pixel = (pixel + ((pixel >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
            row[x] = pixel | t;
        }
    }
    return made;
}

// The same parts with the constant alpha in them, for a shadow drawn again at the opacity it
// was drawn at before; a fade, at a new opacity each frame, makes none and keeps none.
struct AlphaParts {
    QImage piece, across, down;
};

std::optional<AlphaParts> partsWithAlpha(const ShadowPixels &px, const QColor &colour, uint alpha, const QImage &piece,
                                         const QImage &across, const QImage &down)
{
    static QHash<QString, int> seen;
    static QCache<QString, AlphaParts> kept(kShadowKeptKilobytes / 4);
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(px.corner).arg(px.radius).arg(colour.rgb()).arg(alpha);
    if (AlphaParts *parts = kept.object(key)) {
        // A longer edge than the one kept (a taller panel): that edge alone is made again.
        if (parts->across.width() < across.width())
            parts->across = withConstantAlpha(across, alpha);
        if (parts->down.height() < down.height())
            parts->down = withConstantAlpha(down, alpha);
        return *parts;
    }
    if (seen.size() > 64)
        seen.clear();
    if (++seen[key] < 2)
        return std::nullopt;
    auto *parts = new AlphaParts{withConstantAlpha(piece, alpha), withConstantAlpha(across, alpha), withConstantAlpha(down, alpha)};
    const AlphaParts copy = *parts;
    kept.insert(key, parts,
                std::max<int>(1, int((parts->piece.sizeInBytes() + parts->across.sizeInBytes() + parts->down.sizeInBytes()) / 1024)));
    return copy;
}

// Draws the corner piece's nine parts straight onto whole device pixels, each part copied
// unscaled: no picture of the whole shadow is made, so a panel that changes height costs no
// new memory and no stretching.
void paintStretched(QPainter &painter, const ShadowPixels &px, QPointF topLeft, const QColor &colour)
{
    const qreal d = px.dpr;
    const int e = px.edge(), far = e + 1;
    const int w = px.width + 2 * px.margin, h = px.height + 2 * px.margin;
    const QImage coloured = colouredCornerPiece(px, colour);
    QImage piece = coloured;
    QImage across = colouredEdges(px, colour, Qt::Horizontal, w - 2 * e);
    QImage down = colouredEdges(px, colour, Qt::Vertical, h - 2 * e);
    // The raster engine's constant alpha for the painter's opacity.
    const qreal opacity = painter.opacity();
    const int engineOpacity = int(opacity * 256);
    std::optional<AlphaParts> withAlpha;
    if (engineOpacity > 0 && engineOpacity < 256)
        withAlpha = partsWithAlpha(px, colour, uint((engineOpacity * 255) >> 8), piece, across, down);
    if (withAlpha) {
        piece = withAlpha->piece;
        across = withAlpha->across;
        down = withAlpha->down;
        painter.setOpacity(1);
    }
    // Onto whole device pixels, so the parts meet without seams; then in device pixels, so
    // every part is a plain copy whatever the ratio.
    const QPointF origin = onDevicePixels(painter, topLeft, d) * d;
    const QTransform world = painter.worldTransform();
    painter.setWorldTransform(QTransform(1 / d, 0, 0, 1 / d, world.dx(), world.dy()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto part = [&](const QImage &from, int x, int y, int width, int height, int sx, int sy) {
        painter.drawImage(QRectF(origin.x() + x, origin.y() + y, width, height), from, QRectF(sx, sy, width, height));
    };
    part(piece, 0, 0, e, e, 0, 0);
    part(piece, w - e, 0, e, e, far, 0);
    part(piece, 0, h - e, e, e, 0, far);
    part(piece, w - e, h - e, e, e, far, far);
    part(across, e, 0, w - 2 * e, e, 0, 0);
    part(across, e, h - e, w - 2 * e, e, 0, e);
    part(down, 0, e, e, h - 2 * e, 0, 0);
    part(down, w - e, e, e, h - 2 * e, e, 0);
    if (withAlpha)
        painter.setOpacity(opacity);
    painter.fillRect(QRectF(origin.x() + e, origin.y() + e, w - 2 * e, h - 2 * e), coloured.pixelColor(e, e));
}

} // namespace

QImage roundedRect(const QSizeF &size, qreal corner, qreal radius, const QColor &colour, qreal devicePixelRatio)
{
    static QCache<QString, QImage> kept(kShadowKeptKilobytes);
    const ShadowPixels px(size, corner, radius, devicePixelRatio);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5").arg(px.width).arg(px.height).arg(px.corner).arg(px.radius).arg(colour.rgb());
    if (const QImage *image = kept.object(key))
        return *image;
    QImage image = px.stretches()
        ? shadowStretched(colouredCornerPiece(px, colour), px.edge(), px.width + 2 * px.margin, px.height + 2 * px.margin)
        : shadowInColour(HomeShadow::wholeShape(px.width, px.height, px.margin, px.corner, px.radius), colour);
    image.setDevicePixelRatio(px.dpr);
    kept.insert(key, new QImage(image), std::max<int>(1, int(image.sizeInBytes() / 1024)));
    return image;
}

void paintRoundedRect(QPainter &painter, const QRectF &shape, qreal corner, qreal radius, const QColor &colour,
                      QPointF offset)
{
    if (colour.alpha() == 0 || shape.isEmpty())
        return;
    const ShadowPixels px(shape.size(), corner, radius, painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    const QPointF topLeft = shape.topLeft() + offset - QPointF(px.margin, px.margin) / px.dpr;
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    const bool upright = painter.worldTransform().type() <= QTransform::TxTranslate;
    const qint64 pixels = qint64(px.width + 2 * px.margin) * (px.height + 2 * px.margin);
    if (upright && px.stretches() && pixels > kShadowWholeAtMost) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        paintStretched(painter, px, topLeft, colour);
    } else {
        // One kept picture of the whole shadow: copied upright, smoothly turned or scaled.
        const QImage image = roundedRect(shape.size(), corner, radius, colour, px.dpr);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !upright);
        painter.drawImage(QRectF(upright ? onDevicePixels(painter, topLeft, px.dpr) : topLeft,
                                 QSizeF(image.width(), image.height()) / px.dpr),
                          image);
    }
    painter.restore();
}

QImage blurredSilhouette(const QImage &image, const QColor &colour, qreal radius)
{
    QImage shape = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), colour);
    }
    QImage result = ImageEffects::blurred(shape, radius / 2);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

}
