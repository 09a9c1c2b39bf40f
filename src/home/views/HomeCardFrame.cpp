/*
 * Fills a window with the card colour and draws a line around it.
 */
#include "home/views/HomeCardFrame.h"

#include "browser/views/ViewLook.h"

#include <QPainter>
#include <QWidget>

namespace HomeCardFrame {

void paint(QWidget &window)
{
    const ViewLook look = ViewLook::current(&window);
    QPainter painter(&window);
    painter.fillRect(window.rect(), look.card);
    painter.setPen(QPen(look.line, kEdge));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so half a unit inwards keeps the line inside.
    painter.drawRect(QRectF(window.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}
