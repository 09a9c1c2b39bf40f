#pragma once

#include "settings/IconSize.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The measures of the icon grid at one icon size, and where its sections, headings and
// tiles lie. Tiles of one section all have one size, so every position is worked out by
// arithmetic: laying out 100,000 items costs nothing and any tile is found in O(1).
namespace IconGrid {

// The measures of one icon size (columns are adaptive between min and max).
struct SizeSpec {
    qreal folderColumnMin, folderColumnMax;
    qreal fileColumnMin, fileColumnMax;
    qreal folderWidth;     // the folder icon's width
    qreal labelSize;       // the name's point size
    qreal previewHeight;   // the file card's preview well
    qreal tilesIcon;       // the Tiles layout's icon
    bool showsDetails;     // facts on the folder's face
    bool countUnderName;   // facts under the name
    bool sizeUnderName;    // the caption under the name may add the size
    bool compactCard;      // smaller file card name row
    bool miniCard;         // file card shows the name alone
    qreal renameFontSize;  // the rename field of a file card
};

SizeSpec spec(IconSize size);

constexpr int kNameLines = 2;
constexpr qreal kPadding = 24;           // around the page
constexpr qreal kSectionSpacing = 14;    // between the page's children
constexpr qreal kSectionExtra = 10;      // above a heading that follows a shown section
constexpr qreal kHeaderToGrid = 8;       // between a heading and its grid
constexpr qreal kFolderSpacing = 20;     // folder and group grids, both ways
constexpr qreal kFileSpacing = 16;       // file grid, both ways
constexpr qreal kTilesColumnMin = 230;
constexpr qreal kTilesColumnMax = 320;
constexpr qreal kTilesRowSpacing = 12;

struct Section {
    enum class Kind { folders, files, groups };
    Kind kind = Kind::folders;
    int count = 0;          // shown in the heading
    bool folded = false;    // the folders' grid is folded away
    int firstRow = 0;       // the section's first tile in the item model
    int rowCount = 0;       // tiles (0 while folded)
    qreal columnMin = 0;
    qreal columnMax = 0;
    qreal columnSpacing = 0;
    qreal rowSpacing = 0;
    QSizeF tile;            // a tile's size; width 0 fills the column
};

class Layout {
public:
    // Lays the sections out for a page `width` wide, headings `headerHeight` high; the page
    // is at least `minHeight` high.
    void layout(const QList<Section> &sections, qreal width, qreal headerHeight, qreal minHeight);

    const QList<Section> &sections() const { return m_sections; }
    qreal contentHeight() const { return m_height; }
    qreal width() const { return m_width; }
    int sectionCount() const { return int(m_sections.size()); }
    QRectF headerRect(int section) const;
    int columns(int section) const;
    // The section holding a model row, or -1.
    int sectionOfRow(int row) const;
    QRectF tileRect(int row) const;
    // The tile under a point of the page, or -1.
    int rowAt(const QPointF &point) const;
    // The heading under a point of the page, or -1.
    int headerAt(const QPointF &point) const;
    // Tiles whose rectangles meet `rect`, in row order.
    QList<int> rowsIn(const QRectF &rect) const;
    int rowCount() const;

private:
    struct Placed {
        QRectF header;
        qreal gridTop = 0;
        int columns = 1;
        qreal columnWidth = 0;
        int gridRows = 0;
    };
    QList<Section> m_sections;
    QList<Placed> m_placed;
    qreal m_width = 0;
    qreal m_height = 0;
};

}
