#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// What every clickable line of the sidebar draws behind its content, so the place rows
// and the computer's row look and react alike.
namespace SidebarRowLook {

// The rounded band: filled with `mark` when valid (the current place, an open page, a
// drop target), else faintly while `hovered`; ringed in the accent while `widget` has the
// keyboard focus.
void paintBand(QPainter &painter, const QWidget &widget, const QRectF &band, qreal radius, const QColor &mark,
               bool hovered);

}
