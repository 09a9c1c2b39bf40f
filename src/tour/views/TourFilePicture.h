#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

// Small drawings of the made-up files the Home picture shows: every length a fraction of the
// size they are drawn at, the same in the light and dark appearances, nothing drawn outside
// their rectangle.
namespace TourFilePicture {

enum class Kind { invoice, beach, notes, budget, photo, screenshot, scan };

void paint(QPainter &p, Kind kind, const QRectF &r);

// A mountain in `r`: its summit `peak` of the height down, its feet at `left` and `right` of
// the width; with `cap`, only the snow cap at its summit.
QPainterPath mountain(const QRectF &r, double peak, double left, double right, bool cap);

}
