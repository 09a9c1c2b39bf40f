#pragma once

#include "tour/TourCurves.h"

#include <QSizeF>

// The timelines of the tour's smaller pictures: the downloads toast, the Smart Clean blocks,
// the bookmarks story, the shelf and tray demonstrations and the feature grid. Each value is
// a pure function of the page clock t.
namespace TourTimelines {

// The Tidy toast on the downloads page.
double toastProgress(double t);

// Smart Clean: the header at 0.1 s, the storage card at 0.3 s, cards of the safe row and
// then the other row 0.16 s apart from 0.6 s.
double cleanHeaderStart();
double cleanStorageStart();
double cleanCardStart(bool safeRow, int position);

// Bookmarks.
double bookmarksHeader(double t);
double bookmarksFilters(double t);
double bookmarksCard(int index, double t);
double pasteChip(double t); // the hint shows at 1 − this
double pastedCard(double t);
bool pastedHighlighted(double t);
double notice(double t);   // opacity; offset 20 (1 − o)

// The drop shelf demo.
struct Shelf {
    double drop = 0;           // vertical offset of the shelf (negative: above)
    double fileOpacity = 0;
    double fileX = 150, fileY = 300, fileScale = 1, fileAngle = -8;
    bool landed = false;
    double glow = 0;
};
Shelf shelf(double t);

// The tray panel demo.
struct Tray {
    TourCurves::PopIn bar;
    double highlight = 0;
    double itemScale = 1;
    double panelOpacity = 0, panelScale = 0.97, panelOffset = -8;
    double tile[5]{};
    double chip[3]{};
    double addChip = 0;
};
Tray tray(double t);

// The feature grid: tile i's entrance progress.
double gridTile(int index, double t);

// A page picture's canvas: the drawn window's page area (1132 × 661 points, 25 less with a
// status line, 34 less with a path bar) divided by the page's scale.
QSizeF fittedCanvas(double scale, bool status, bool pathBar = false);

// The workspace picture: item of slot k.
double workspaceItem(int slot, double local);

// The developer sub-pages' regions and markers.
double regionProgress(double local, double start);
struct Marker {
    bool shown = false;
    double scale = 0.4;
    double opacity = 0;
    bool halo = false;
};
Marker marker(int number, double local, int marks);

}
