/*
 * Paints the card's fill and edge from the look current at each paint, so a new look needs only a
 * repaint.
 */
#include "tools/archive/views/ArchiveCard.h"

#include "browser/views/ViewLook.h"

#include <QPainter>
#include <QPainterPath>

void ArchiveCard::paintEvent(QPaintEvent *)
{
    const ViewLook look = ViewLook::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(box, 12 * look.roundness, 12 * look.roundness);
    painter.fillPath(path, look.dark ? QColor(0x1B, 0x1B, 0x1E) : QColor(Qt::white));
    QColor line = look.primary;
    line.setAlphaF(0.08);
    painter.setPen(QPen(line, 1));
    painter.drawPath(path);
}
