/*
 * Prepares static text for repeated drawing and places it in a box by its measured size.
 */
#include "browser/views/LaidOutText.h"

#include <QPainter>
#include <QTransform>

QStaticText LaidOutText::make(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    // Plain format keeps markup characters in a name as they are.
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing with the painter's later font spares the first draw a new layout.
    laid.prepare(QTransform(), font);
    return laid;
}

void LaidOutText::draw(QPainter &painter, const QRectF &box, const QStaticText &laid, Qt::Alignment align)
{
    const QSizeF size = laid.size();
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - size.width();
    else if (align & Qt::AlignHCenter)
        x = box.center().x() - size.width() / 2;
    painter.drawStaticText(QPointF(x, box.center().y() - size.height() / 2), laid);
}
