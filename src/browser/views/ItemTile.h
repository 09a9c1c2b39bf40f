#pragma once

#include <QRectF>
#include <QString>

struct FileItem;
class QPainter;

// One tile of the icon grid's Tiles layout: the icon at the leading side (a folder drawn
// with its picked colour and symbol, else the file's thumbnail), and beside it the name
// (on the accent while selected), the kind and the item count or size in the secondary
// colour. Drawn, not a widget; the grid gives the frame and the states.
namespace ItemTile {

// Points of padding around the tile and between the icon and the text.
inline constexpr double kPadding = 4;
inline constexpr double kSpacing = 8;

// The kind line ("Folder" for a folder) and the detail line ("Counting…", "12 items", a size).
QString kindLine(const FileItem &item);
QString detailLine(const FileItem &item);

// The frame the name takes (for the rename field the grid puts in its place).
QRectF nameRect(const QRectF &tile, double icon);

// Draws the tile into `tile`; `editing` leaves the name line to the rename field. A picture's
// thumbnail is asked for only when `loadsPictures`; otherwise the type's icon stands in.
void paint(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, double icon, bool editing,
           bool loadsPictures = true);

}
