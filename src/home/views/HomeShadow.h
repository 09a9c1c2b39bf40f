#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// The soft drop shadows of the Home page. A shadow is a Gaussian blur of the shape, made
// once and kept, so a frame that moves or fades a shadow only draws pictures. A rounded
// rectangle large enough is made from one small blurred corner piece per corner size and
// softness, its middle stretched: upright and large, it is painted straight from that
// piece, part by part; otherwise it is kept whole per size. Main thread.
namespace HomeShadow {

// Room the blur of `radius` points spreads past the shape, in points.
qreal spread(qreal radius);

// The shadow of a `size` rounded rectangle with `corner` corners, softened by `radius`
// points (a blur of standard deviation radius / 2), in `colour` at full strength; it
// reaches spread(radius) past the shape on every side. Kept after the first call.
QImage roundedRect(const QSizeF &size, qreal corner, qreal radius, const QColor &colour, qreal devicePixelRatio);

// The whole `width` × `height` pixel shape blurred at once inside a margin of `marginPx`:
// what the kept corner pieces stand in for, and the plain way a shadow is made.
QImage wholeShape(int width, int height, int marginPx, qreal cornerPx, qreal radiusPx);

// Paints the shadow of `shape` moved by `offset`, as strong as `colour`'s alpha times
// the painter's opacity, under the painter's transform.
void paintRoundedRect(QPainter &painter, const QRectF &shape, qreal corner, qreal radius, const QColor &colour,
                      QPointF offset);

// The coverage of `image` in `colour`, blurred by `radius` pixels; same size, so the
// image needs its own margin for the spread. Not kept: callers keep what they make.
QImage blurredSilhouette(const QImage &image, const QColor &colour, qreal radius);

}
