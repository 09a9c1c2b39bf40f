#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// This desktop's three window buttons (minimise, maximise, close) as plain line glyphs, for
// every drawn window: `side` square and `gap` apart, at `topLeft`, in `ink`.
namespace WindowButtons {

void paint(QPainter &painter, const QPointF &topLeft, const QColor &ink, double side = 12, double gap = 8);
inline double width(double side = 12, double gap = 8) { return 3 * side + 2 * gap; }

}
