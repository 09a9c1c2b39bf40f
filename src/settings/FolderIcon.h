#pragma once

#include "settings/FolderPalette.h"
#include "settings/FolderStyle.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The one drawing of a folder anywhere in the program: the glass, plain and flat looks,
// the classic look of the Retro Blue theme and the desktop's own folder recoloured, with
// an optional symbol on its front, closed or opening. Always width × 0.88 width points.
// A still icon (closed, not live) is drawn once per look, colour, symbol, width and screen
// scale and then kept as an image (200 at most). Reads the process-wide folder style and
// folder colour, so views redraw on AppSettings::folderStyleChanged / folderColourChanged.
// Main thread.
struct FolderIcon {
    double width = 64;                     // points
    std::optional<FolderPalette> palette;  // none: FolderPalette::defaultPalette()
    QString symbol;                        // a Symbols name on the front; empty: none
    bool flat = false;                     // the classic look: pass ThemePalette::current().flatFolders
    std::optional<FolderStyle> style;      // none: FolderStyles::current()
    double opening = 0;                    // 0 closed … 1 fully open
    bool live = false;                     // never use the image cache
    double devicePixelRatio = 1;           // pixels per point of the screen

    double height() const { return width * 0.88; }

    // Draws the icon with its top-left corner at `topLeft` (points), from the cache when it
    // may.
    void paint(QPainter *painter, const QPointF &topLeft) const;
    // The icon as an image of width × height points at devicePixelRatio (its DPR set).
    QImage image() const;
    QPixmap pixmap() const;

    // The image-cache key, e.g. "base-2f6fdb||64.0|glass|2.0"; none when the icon is never
    // cached (empty palette id).
    std::optional<QString> cacheKey() const;

    // Font size of the symbol: 0.36 × width under 40 points, else 0.2 × width.
    static double symbolPointSize(double width);
    // Line width of the classic look: width / 48 kept within 0.75 … 1.5.
    static double classicLineWidth(double width);
    // Numbers as the cache key writes them: shortest exact decimal, ".0" for whole numbers.
    static QString keyNumber(double value);
    // Where the front face lies in an icon box of `width` × 0.88 `width`: for the desktop's
    // folder image (its face measured as `systemFace`, in unit coordinates) or this drawing.
    static QRectF faceRect(bool systemLook, double width, const QRectF &systemFace = QRectF(0.043, 0.262, 0.914, 0.606));
    static void clearCache();
    static int cachedCount();

    // The live drawing, ignoring the cache.
    void paintLive(QPainter *painter, const QPointF &topLeft) const;
};
