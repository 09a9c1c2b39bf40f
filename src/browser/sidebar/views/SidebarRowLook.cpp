/*
 * Paints the rounded background of a sidebar line in two layers: at most one fill, then the focus
 * ring on top, leaving the painter's pen and brush as they were.
 */
#include "browser/sidebar/views/SidebarRowLook.h"

#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

void SidebarRowLook::paintBand(QPainter &painter, const QWidget &widget, const QRectF &band, qreal radius,
                               const QColor &mark, bool hovered)
{
    QPainterPath path;
    path.addRoundedRect(band, radius, radius);
    if (mark.isValid())
        painter.fillPath(path, mark);
    else if (hovered && widget.isEnabled())
        painter.fillPath(path, ViewColours::withAlpha(ViewColours::primary(&widget), 0.06));
    if (widget.hasFocus()) {
        const QColor accent = ThemePalette::current().accent.color(SystemLook::shared().isDark());
        painter.save();
        painter.setPen(QPen(ViewColours::withAlpha(accent, 0.8), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-wide pen is centred on its path, so the half-unit inset keeps the whole stroke
        // inside the band.
        painter.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.restore();
    }
}
