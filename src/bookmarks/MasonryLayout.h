#pragma once

#include <QList>
#include <QRectF>

#include <functional>

// The masonry wall's column pass: tiles of one width stacked in columns, each new tile in
// the shortest column (the leftmost of equal ones). Pure; costs tiles × columns.
namespace MasonryLayout {

struct Result {
    int columns = 1;
    double columnWidth = 0;
    QList<QRectF> frames;
    double height = 0;
};

// `heightFor` gives a tile's height at the column width. A width that is not finite or not
// positive is taken as 800.
Result place(double width, double spacing, double minimumColumn, int count, const std::function<double(int index, double width)> &heightFor);

}
