#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// Which item an arrow key leads to in a grid whose items are laid out freely, found from
// the frames of the items that are laid out (items far off screen may have none).
namespace GridNavigation {

enum class ArrowKey { Left, Right, Up, Down };

// Items whose centres lie less than this far apart vertically share a row.
constexpr qreal kRowTolerance = 3;
// How far a neighbour's centre may overlap the start's edge and still count as beyond it.
constexpr qreal kEdgeOverlap = 2;

// Items are known by their paths.
using Frames = QHash<QString, QRectF>;

// The rows in display order, read through accessors so that a long listing is neither
// copied nor scanned for every key press.
struct Rows {
    int count = 0;
    std::function<QString(int)> pathAt;
    std::function<int(const QString &)> indexOf; // -1 when the path is not a row
};

// The item `key` leads to from `start` over the rows with the laid-out frames in
// `frames`; none when there are no rows. Left and Right step through the order; Up and
// Down go to the item of the next laid-out row whose centre is nearest, or, when that row
// has no frames yet, jump by the number of items in the start's row.
std::optional<QString> gridNeighbour(const std::optional<QString> &start, ArrowKey key, const Rows &rows,
                                     const Frames &frames);
// The same over a list of paths.
std::optional<QString> gridNeighbour(const std::optional<QString> &start, ArrowKey key, const QStringList &paths,
                                     const Frames &frames);

}
