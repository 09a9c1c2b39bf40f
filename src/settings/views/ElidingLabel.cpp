/*
 * Paints a label's text cut to its present width while text() keeps it whole. shown() works out
 * the cut anew on each call, and painting and the tooltip test both use it, so they agree after a
 * resize.
 */
#include "settings/views/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

ElidingLabel::ElidingLabel(QWidget *parent, Qt::TextElideMode mode) : QLabel(parent), m_mode(mode) {}

QSize ElidingLabel::minimumSizeHint() const
{
    // Room for three ellipses is enough, so a layout may squeeze the label far below its text's
    // width.
    return {fontMetrics().horizontalAdvance(u'…') * 3, QLabel::minimumSizeHint().height()};
}

QString ElidingLabel::shown() const
{
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shown());
}

bool ElidingLabel::event(QEvent *event)
{
    // The whole text shows on hover only where it was cut (a tooltip of its own wins).
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shown() != text())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event counts as handled either way, so QLabel does not process a tooltip request
        // answered here.
        return true;
    }
    return QLabel::event(event);
}
