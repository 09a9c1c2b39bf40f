#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

// Drawing helpers the workspace page's views share: colours kept as 0xRRGGBB, the grey of
// unreachable items, the card and well fills of the theme, dashed "add" outlines and
// symbols with a fallback for names the symbol table lacks. Main thread.
namespace WorkspaceLook {

// The grey missing and unplugged items are drawn in.
constexpr quint32 kUnreachableGrey = 0x7A7A84;

// An opaque sRGB colour from 0xRRGGBB.
QColor rgb(quint32 colour);
bool isDark();
// The theme's card fill, else white / 0x2A2A2E.
QColor cardFill();
// The theme's well fill, else 0xF2F2F5 / 0x232326.
QColor wellFill();
// A font of `points` and `weight` through the theme's typeface.
QFont font(double points, QFont::Weight weight = QFont::Normal);
// `name` when the symbol table has it, else `fallback`.
QString symbol(const QString &name, const QString &fallback);
// A rounded outline dashed 6 on, 5 off, 1.5 wide, drawn inside `rect` in the primary
// colour at 16 %: the look of the cards that add items.
void paintDashedOutline(QPainter &painter, const QRectF &rect, double radius, const QWidget *widget);
// A tile's card: the card fill, the hover or selection wash, the edge (accent when
// selected) and the focus ring, inside `widget`'s rect with corners of `radius`.
void paintTileCard(QPainter &painter, const QWidget *widget, double radius, bool selected, bool hovered);
// A button's text tinted with a workspace colour (the prominent bordered look).
void tintButton(QWidget *button, quint32 colour);

}
