#pragma once

#include <QIcon>

#include <optional>

// Small helpers the right-click menus call while they build their entries.
namespace MenuHelpers {

// The 16-point circle that stands for a folder colour in the colour row: filled with
// 0xRRGGBB (the top byte is never drawn), or, for no colour, an outlined circle with a
// cross in the palette's secondary text colour. Drawn when shown, at the screen's
// resolution and in the appearance then in force. The same value always gives the same
// icon (kept for the life of the program), handed out as a copy: a reference into the
// growing cache would not outlive the next colour's entry. Main thread.
QIcon folderColourSwatch(std::optional<quint32> colour);

// The swatch's drawing into a 16 × 16 rectangle.
void drawFolderColourSwatch(QPainter &painter, const QRectF &rect, std::optional<quint32> colour, const QColor &lineColour);

}
