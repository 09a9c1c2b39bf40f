#include "home/views/HomeShadow.h"

#include "settings/ImageEffects.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Kept shadows, in kilobytes: a screenful of cards and panels at twice the resolution.
constexpr int kShadowKeptKilobytes = 24 * 1024;

int shadowMarginPixels(qreal radiusPixels)
{
    // Three standard deviations hold all but a trace of a Gaussian.
    return int(std::ceil(1.5 * radiusPixels)) + 1;
}

QImage shadowBlurredShape(int width, int height, int marginPx, qreal cornerPx, qreal radiusPx)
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

// The blurred corners of a square just large enough that its middle row and column are
// flat; any larger shape is these corners with the middle stretched.
QImage shadowCornerPiece(int cornerPx, qreal radiusPx, int marginPx)
{
    static QCache<QString, QImage> pieces(64);
    const QString key = QStringLiteral("%1/%2").arg(cornerPx).arg(radiusPx);
    if (const QImage *kept = pieces.object(key))
        return *kept;
    const int side = 2 * (cornerPx + marginPx) + 1;
    QImage piece = shadowBlurredShape(side, side, marginPx, cornerPx, radiusPx);
    pieces.insert(key, new QImage(piece));
    return piece;
}

// Stretches `piece` (edge e on every side, one pixel in the middle) to `width` × `height`.
QImage shadowStretched(const QImage &piece, int edge, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int e = edge, far = edge + 1, midW = width - 2 * e, midH = height - 2 * e;
    painter.drawImage(QRect(0, 0, e, e), piece, QRect(0, 0, e, e));
    painter.drawImage(QRect(width - e, 0, e, e), piece, QRect(far, 0, e, e));
    painter.drawImage(QRect(0, height - e, e, e), piece, QRect(0, far, e, e));
    painter.drawImage(QRect(width - e, height - e, e, e), piece, QRect(far, far, e, e));
    painter.drawImage(QRect(e, 0, midW, e), piece, QRect(e, 0, 1, e));
    painter.drawImage(QRect(e, height - e, midW, e), piece, QRect(e, far, 1, e));
    painter.drawImage(QRect(0, e, e, midH), piece, QRect(0, e, e, 1));
    painter.drawImage(QRect(width - e, e, e, midH), piece, QRect(far, e, e, 1));
    painter.fillRect(QRect(e, e, midW, midH), piece.pixelColor(e, e));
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

qreal spread(qreal radius)
{
    return 1.5 * radius + 2;
}

QImage roundedRect(const QSizeF &size, qreal corner, qreal radius, const QColor &colour, qreal devicePixelRatio)
{
    static QCache<QString, QImage> kept(kShadowKeptKilobytes);
    const qreal dpr = std::max<qreal>(devicePixelRatio, 1);
    const int width = std::max(1, int(std::lround(size.width() * dpr)));
    const int height = std::max(1, int(std::lround(size.height() * dpr)));
    const qreal radiusPx = std::max<qreal>(0, radius * dpr);
    const int cornerPx = std::clamp(int(std::ceil(corner * dpr)), 0, std::min(width, height) / 2);
    const int marginPx = shadowMarginPixels(radiusPx);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5").arg(width).arg(height).arg(cornerPx).arg(radiusPx).arg(colour.rgb());
    if (const QImage *image = kept.object(key))
        return *image;
    const int edge = cornerPx + 2 * marginPx;
    QImage image = width > 2 * (cornerPx + marginPx) && height > 2 * (cornerPx + marginPx)
        ? shadowStretched(shadowCornerPiece(cornerPx, radiusPx, marginPx), edge, width + 2 * marginPx, height + 2 * marginPx)
        : shadowBlurredShape(width, height, marginPx, cornerPx, radiusPx);
    image = shadowInColour(std::move(image), colour);
    image.setDevicePixelRatio(dpr);
    kept.insert(key, new QImage(image), std::max<int>(1, int(image.sizeInBytes() / 1024)));
    return image;
}

void paintRoundedRect(QPainter &painter, const QRectF &shape, qreal corner, qreal radius, const QColor &colour,
                      QPointF offset)
{
    if (colour.alpha() == 0 || shape.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QImage image = roundedRect(shape.size(), corner, radius, colour, dpr);
    const qreal margin = shadowMarginPixels(std::max<qreal>(0, radius * std::max<qreal>(dpr, 1))) / image.devicePixelRatio();
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(shape.topLeft() + offset - QPointF(margin, margin),
                             QSizeF(image.width(), image.height()) / image.devicePixelRatio()),
                      image);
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
