/*
 * Recolours a scroll area through its viewport's palette, so the viewport fills itself with the
 * Base role. A gradient takes the place of the flat colour, but is used only when a colour is
 * given as well.
 */
#include "settings/views/ThemeListBackground.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLinearGradient>

namespace ThemeLook {

void applyListBackground(QAbstractScrollArea *area, const std::optional<ThemeColour> &colour,
                         const QLinearGradient *gradient)
{
    if (!area || !colour)
        return;
    // Alternate rows would paint their own colour over the new background.
    if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->setAlternatingRowColors(false);
    QPalette palette = area->viewport()->palette();
    if (gradient)
        palette.setBrush(QPalette::Base, QBrush(*gradient));
    else
        palette.setColor(QPalette::Base, colour->color());
    area->viewport()->setPalette(palette);
    area->viewport()->setBackgroundRole(QPalette::Base);
    area->viewport()->setAutoFillBackground(true);
}

}
