/*
 * Draws a dash, a square and a cross side by side as line glyphs, and leaves the painter's state
 * as it found it.
 */
#include "settings/WindowButtons.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace WindowButtons {

void paint(QPainter &painter, const QPointF &topLeft, const QColor &ink, double side, double gap)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The line is an eighth of the side but at least 1: side 12 gives 1.5, side 6 gives 1.
    painter.setPen(QPen(ink, std::max(1.0, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double inset = side * 0.2;
    for (int i = 0; i < 3; ++i) {
        // With side 12 and gap 8 the cells start at 0, 20 and 40 and end at 52, which is what
        // width() returns.
        const QRectF cell(topLeft.x() + i * (side + gap), topLeft.y(), side, side);
        const QRectF glyph = cell.adjusted(inset, inset, -inset, -inset);
        switch (i) {
        case 0: painter.drawLine(QPointF(glyph.left(), glyph.center().y()), QPointF(glyph.right(), glyph.center().y())); break;
        case 1: painter.drawRect(glyph); break;
        default:
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.bottomLeft(), glyph.topRight());
            break;
        }
    }
    painter.restore();
}

}
