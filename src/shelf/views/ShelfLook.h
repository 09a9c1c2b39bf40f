#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

// The drop shelf's own look: it is always dark, whatever the desktop's appearance, with
// three fixed colours, the tile background its tiles share, and the accent mixed toward
// white for what lights up. Main thread.
namespace ShelfLook {

QColor brightText(); // white 0.95: the default foreground, the last drop's text
QColor dimText();    // white 0.64: headings, hints, the footer
QColor amber();      // 245, 181, 68: everything that belongs to Holding
// The theme's accent mixed 35 % toward white: what a dragged file lights up.
QColor lit();
// The tray's fill: near-black, a little transparent (no blur behind it).
QColor trayFill();

// A tile's background: a rounded rectangle, white 6 % with a 10 % edge, or lit (accent 30 %
// with the lit colour's 1.5-point edge).
void paintTileBackground(QPainter *painter, const QRectF &rect, bool lit, double radius);
// A rounded rectangle path (radius clipped to the rectangle).
QPainterPath rounded(const QRectF &rect, double radius);

// The system font at `points` with `weight`.
QFont font(double points, QFont::Weight weight = QFont::Normal);

// A held item's icon: the desktop's folder icon for a folder, else its file type's.
QIcon itemIcon(const QString &path, bool folder);

// The desktop's Reduce Motion setting.
bool reduceMotion();

}
