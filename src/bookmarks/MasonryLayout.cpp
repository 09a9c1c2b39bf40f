#include "bookmarks/MasonryLayout.h"

#include <cmath>

namespace MasonryLayout {

Result place(double width, double spacing, double minimumColumn, int count, const std::function<double(int, double)> &heightFor)
{
    // An open proposal is answered at 800 points.
    constexpr double kOpenWidth = 800;
    if (!std::isfinite(width) || width <= 0)
        width = kOpenWidth;
    Result out;
    const int n = int(std::trunc((width + spacing) / (minimumColumn + spacing)));
    out.columns = n < 2 ? 1 : n;
    out.columnWidth = std::max(0.0, (width - (out.columns - 1) * spacing) / out.columns);
    QList<double> heights(out.columns, 0.0);
    out.frames.reserve(count);
    for (int i = 0; i < count; ++i) {
        int column = 0;
        for (int c = 1; c < out.columns; ++c) {
            if (heights.at(c) < heights.at(column))
                column = c;
        }
        const double h = heightFor(i, out.columnWidth);
        const double y = heights.at(column) == 0 ? 0 : heights.at(column) + spacing;
        out.frames.append(QRectF(column * (out.columnWidth + spacing), y, out.columnWidth, h));
        heights[column] = y + h;
    }
    for (double h : heights)
        out.height = std::max(out.height, h);
    return out;
}

}
