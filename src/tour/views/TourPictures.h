#pragma once

#include "tour/TourPage.h"
#include "workspaces/views/SideCard.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The tour's drawn pictures, each a pure function of the page clock t. Painters draw in
// design points from (0, 0); callers scale.
namespace TourPictures {

// The drawn program window with the page's picture, 800 × 419 points (every page but `more`).
// Given the opaque colour it lies on, `ground`, the window and its shadow are copied as one
// opaque picture over everything under keptWindowRect().
inline constexpr QSizeF kWindowSize{800, 419};
void paintWindow(QPainter &p, TourPage page, double t, bool reduceMotion, bool dark, const QColor &ground = QColor());
// What paintWindow covers, its shadow included, in window points.
QRectF keptWindowRect();

// The bytes of every picture the tour keeps between frames, and freeing them all (called
// when the tour ends).
qint64 keptBytes();
void releaseKept();

// The grid of twelve features, 840 × 426 points at text scale 1; gridSize() is its size at
// the text scale in force, grown so every name and blurb stands whole.
inline constexpr QSizeF kGridSize{840, 426};
QSizeF gridSize();
void paintMoreGrid(QPainter &p, double t, bool dark);
// Where feature tile `index` lies in the grid, and the key shown on it (none when it has none).
QRectF featureTile(int index);
// Where a tile's parts and texts are drawn, in grid points.
struct FeatureTileLayout {
    QRectF tile;
    QRectF well;
    QString key;
    double keyScale = 1;
    QRectF keyCap; // empty without a key
    QRectF name;
    QFont nameFont;
    QRectF line;
    QFont lineFont;
    int lineFlags = 0;
};
FeatureTileLayout featureLayout(int index);
QString featureKeyText(int index);
// The scale the tile's key cap is drawn at: 1, or down to 0.85 so the name fits beside it,
// and the font of the name in `width`: its own, or smaller down to three quarters.
double featureKeyScale(int index);
QFont featureNameFont(int index, double width);

// Words the pictures show that the pages themselves own: the Bookmarks page's filters, the
// empty Home field's first example, the Installed page's filters over its table (All first),
// its Tidy up lists and sample row `index`'s reason chip.
QStringList bookmarksFilterTitles();
QString homeFieldPlaceholder();
QStringList installedFilterTitles();
QStringList installedLensTitles();
QString installedReasonText(int index);
// The lines of example `index`'s link `link` on the workspace picture's side cards.
SideCard::Lines workspaceLinkLines(int index, int link);

// The drop shelf dropping from the top edge, 626 × 340 points, always dark.
inline constexpr QSizeF kShelfSize{626, 340};
void paintShelfDemo(QPainter &p, double t);

// The system tray's panel opening, 640 points wide.
inline constexpr QSizeF kTraySize{640, 330};
void paintTrayDemo(QPainter &p, double t, bool dark);

// Page contents, each on its own canvas (the page area divided by the page's scale).
void paintHome(QPainter &p, const QSizeF &canvas, double t, bool dark);
void paintClean(QPainter &p, const QSizeF &canvas, double t, bool dark);
// Where the Smart Clean picture draws its storage card: as tall as the page's card at its width.
QRectF cleanStorageCard(const QSizeF &canvas);
void paintWorkspace(QPainter &p, const QSizeF &canvas, int index, double local, bool dark);
void paintBookmarks(QPainter &p, const QSizeF &canvas, double t, bool dark);
void paintAgents(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark);
void paintInstalled(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark);
// Where the Installed picture draws its Refresh or Save List… button, measured from its words.
QRectF installedButton(const QSizeF &canvas, bool refresh);

// A numbered marker (1…4) centred on `centre`.
void paintMarker(QPainter &p, const QPointF &centre, int number, double local, int marks);

}
