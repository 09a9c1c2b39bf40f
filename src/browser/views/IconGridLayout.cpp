/*
 * Works out where the headings and tiles of the grid lie from a few stored numbers per section.
 * The layout step stacks the sections downwards and keeps each one's heading, column count and
 * grid top; the queries then turn a row into a rectangle, or a point or area into rows, from
 * those. They answer for the last layout run, so it must run again when the sections or the width
 * change. Coordinates are those of the page, with no scrolling applied.
 */
#include "browser/views/IconGridLayout.h"

#include <algorithm>
#include <cmath>

namespace IconGrid {

SizeSpec spec(IconSize size)
{
    //                 folder cols   file cols   width label preview tiles details under size  compact mini rename
    static const SizeSpec table[] = {
        {84, 98, 104, 120, 64, 10.5, 54, 24, false, true, false, true, true, 10.5},
        {106, 122, 128, 146, 84, 11, 70, 30, false, true, true, true, true, 11},
        {132, 150, 150, 175, 110, 11, 88, 36, false, false, false, true, false, 12},
        {174, 195, 190, 230, 165, 12, 122, 48, true, false, false, false, false, 13},
        {232, 260, 240, 290, 220, 13, 156, 64, true, false, false, false, false, 13},
    };
    // A value outside the table takes the nearest end: 7 would give the last line.
    return table[std::clamp(int(size), 0, 4)];
}

void Layout::layout(const QList<Section> &sections, qreal width, qreal headerHeight, qreal minHeight)
{
    m_sections = sections;
    m_placed.clear();
    m_width = width;
    // A page 40 wide would leave -8 between the paddings; the floor of 1 keeps the column
    // arithmetic positive.
    const qreal inner = std::max<qreal>(1, width - 2 * kPadding);
    qreal y = kPadding;
    bool first = true;
    for (const Section &section : m_sections) {
        if (!first)
            y += kSectionSpacing + kSectionExtra;
        first = false;
        Placed placed;
        placed.header = QRectF(kPadding, y, inner, headerHeight);
        y += headerHeight;
        // Adaptive columns: as many as fit at the minimum width, then widened up to the maximum.
        const qreal s = section.columnSpacing;
        // The extra spacing is added because n columns have only n - 1 gaps. With 800 inside, a
        // minimum of 106 and spacing 20, 820 / 126 gives 6 columns, each (800 - 100) / 6, about
        // 116.7 wide. A page narrower than one column still gets one, at its minimum width.
        placed.columns = std::max(1, int(std::floor((inner + s) / (section.columnMin + s))));
        placed.columnWidth = std::clamp((inner - (placed.columns - 1) * s) / placed.columns, section.columnMin,
                                        section.columnMax);
        // Rounds up, so a part-filled last line counts: 13 tiles in 6 columns need 3.
        placed.gridRows = (section.rowCount + placed.columns - 1) / placed.columns;
        // A folded or empty section takes up its heading alone; the formula below would otherwise
        // subtract a row's spacing for zero rows.
        if (section.rowCount > 0) {
            y += kHeaderToGrid;
            placed.gridTop = y;
            y += placed.gridRows * section.tile.height() + (placed.gridRows - 1) * section.rowSpacing;
        } else {
            placed.gridTop = y;
        }
        m_placed.append(placed);
    }
    y += kPadding;
    m_height = std::max(y, minHeight);
}

QRectF Layout::headerRect(int section) const
{
    return section >= 0 && section < m_placed.size() ? m_placed.at(section).header : QRectF();
}

int Layout::columns(int section) const
{
    return section >= 0 && section < m_placed.size() ? m_placed.at(section).columns : 1;
}

// Searches the few sections, not the rows. The end is exclusive, so a section without tiles
// matches nothing, even when it shares its first row with the next.
int Layout::sectionOfRow(int row) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        if (row >= s.firstRow && row < s.firstRow + s.rowCount)
            return i;
    }
    return -1;
}

QRectF Layout::tileRect(int row) const
{
    const int i = sectionOfRow(row);
    if (i < 0)
        return {};
    const Section &s = m_sections.at(i);
    const Placed &p = m_placed.at(i);
    // Row 18 of a section that starts at row 5 is tile 13; with 6 columns that is column 1 of grid
    // row 2, both counted from 0.
    const int k = row - s.firstRow;
    const int column = k % p.columns;
    const int gridRow = k / p.columns;
    // A width of 0 fills the column; a fixed width is cut to the column and centred in it below.
    const qreal tileWidth = s.tile.width() <= 0 ? p.columnWidth : std::min(s.tile.width(), p.columnWidth);
    const qreal cellX = kPadding + column * (p.columnWidth + s.columnSpacing);
    return QRectF(cellX + (p.columnWidth - tileWidth) / 2, p.gridTop + gridRow * (s.tile.height() + s.rowSpacing),
                  tileWidth, s.tile.height());
}

int Layout::rowAt(const QPointF &point) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        const Placed &p = m_placed.at(i);
        if (s.rowCount == 0 || point.y() < p.gridTop)
            continue;
        const qreal pitch = s.tile.height() + s.rowSpacing;
        // This finds the cell including the gap beneath it. With tiles 150 high and a gap of 20, a
        // point 330 down falls in grid row 1 but 160 into it, so the final rectangle test rejects
        // it.
        const int gridRow = int(std::floor((point.y() - p.gridTop) / pitch));
        if (gridRow >= p.gridRows)
            continue;
        const int column = int(std::floor((point.x() - kPadding) / (p.columnWidth + s.columnSpacing)));
        // The point is level with this section's grid, so no later section can hold it and the
        // search ends.
        if (column < 0 || column >= p.columns)
            return -1;
        const int row = s.firstRow + gridRow * p.columns + column;
        if (row >= s.firstRow + s.rowCount)
            return -1;
        return tileRect(row).contains(point) ? row : -1;
    }
    return -1;
}

int Layout::headerAt(const QPointF &point) const
{
    for (int i = 0; i < m_placed.size(); ++i) {
        if (m_placed.at(i).header.contains(point))
            return i;
    }
    return -1;
}

QList<int> Layout::rowsIn(const QRectF &rect) const
{
    QList<int> rows;
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        const Placed &p = m_placed.at(i);
        if (s.rowCount == 0)
            continue;
        const qreal pitch = s.tile.height() + s.rowSpacing;
        // The pitch counts a gap after the last grid row too, which is taken off again.
        const qreal bottom = p.gridTop + p.gridRows * pitch - s.rowSpacing;
        if (rect.bottom() < p.gridTop || rect.top() > bottom)
            continue;
        // Only the grid rows the area reaches are visited, so the cost follows the area's size,
        // not the folder's. At a pitch of 170, an area from 400 to 900 below the grid's top covers
        // grid rows 2 to 5.
        const int firstGridRow = std::max(0, int(std::floor((rect.top() - p.gridTop) / pitch)));
        const int lastGridRow = std::min(p.gridRows - 1, int(std::floor((rect.bottom() - p.gridTop) / pitch)));
        for (int g = firstGridRow; g <= lastGridRow; ++g) {
            for (int c = 0; c < p.columns; ++c) {
                const int row = s.firstRow + g * p.columns + c;
                if (row >= s.firstRow + s.rowCount)
                    break;
                if (tileRect(row).intersects(rect))
                    rows.append(row);
            }
        }
    }
    return rows;
}

int Layout::rowCount() const
{
    int count = 0;
    for (const Section &s : m_sections)
        count = std::max(count, s.firstRow + s.rowCount);
    return count;
}

}
