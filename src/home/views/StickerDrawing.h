#pragma once

#include "home/HomeStickers.h"

#include <QImage>
#include <QString>

class QPainter;
class QWidget;

// Draws one sticker of any kind in a square of `side` points: emoji and flags as text with a
// white die-cut edge of `edges` copies, stamps as perforated postage stamps, the user's
// pictures as they were made; a missing stamp or picture draws the "photo" symbol. Every
// kind gets a soft drop shadow. Images are cached by kind and size. Main thread.
namespace StickerDrawing {

// The sticker with its shadow, `side` × `side` points at `devicePixelRatio`.
QImage image(const HomeSticker::Kind &kind, double side, int edges, qreal devicePixelRatio, const QWidget *lookOf);
// The spoken name of a kind.
QString label(const HomeSticker::Kind &kind);
// The perforated stamp, 0.86 × side wide and side high, drawn with its top-left at (0, 0).
void paintStamp(QPainter &painter, quint32 colour, const QString &path, double side);

}
