#pragma once

#include <QRectF>
#include <QStaticText>
#include <QString>

class QFont;
class QPainter;

// A plain text shaped once and drawn many times, and where a single line of it sits in a box.
namespace LaidOutText {

QStaticText make(const QString &text, const QFont &font);
// Draws `laid` centred down `box`, at its left, centre or right as `align` says.
void draw(QPainter &painter, const QRectF &box, const QStaticText &laid, Qt::Alignment align = Qt::AlignLeft);

} // namespace LaidOutText
