#pragma once

#include "settings/ThemePalette.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;
struct FileItem;

// The colours and fonts of one paint of a browser view, read once from the theme palette
// in force (the palette is built anew on each call, so a view takes one snapshot per paint).
struct ViewLook {
    ThemePalette palette;
    bool dark = false;
    QColor accent;
    QColor onAccent;
    QColor selection;    // the fill of a selected item: the accent, shaded where onAccent would not read
    QColor primary;      // text
    QColor secondary;    // secondary text
    QColor tertiary;
    QColor card;         // file card background
    QColor cardWell;     // file card preview well
    QColor line;         // separators
    QColor window;       // the window background
    QColor content;      // behind a pane; invalid when the theme paints none
    double roundness = 1;
    qreal devicePixelRatio = 1;

    static ViewLook current(const QWidget *widget = nullptr);
    // The look in the light or the dark appearance, whichever is in force.
    static ViewLook of(bool dark, const QWidget *widget = nullptr);

    // The themed font at `points` (times the typeface's scale under a theme typeface).
    static QFont font(double points, QFont::Weight weight = QFont::Normal);
    // The caption and headline fonts of the theme.
    static QFont captionFont();
    static QFont headlineFont();

    // How opaque an item is drawn in every view: cut and not yet pasted, or hidden (shown
    // while hidden files are on, set apart as this desktop's file managers do), it is dimmed.
    static constexpr double kCutOpacity = 0.45;
    static constexpr double kHiddenOpacity = 0.6;
    static double itemOpacity(const FileItem &item);
};

// Drawing text the way the browser views set names.
namespace NameText {

// Lays `text` (with its break opportunities) into at most `maxLines` lines of `width`
// (0: no limit); the last line that does not fit is cut in the middle. Returns the lines.
QStringList lines(const QString &text, const QFont &font, qreal width, int maxLines);
// Draws lines centred (or leading) from the top of `rect`; returns the height used.
qreal drawLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFont &font,
                const QColor &colour, bool centred);
// The height of `count` lines of `font`.
qreal height(const QFont &font, int count);
// A continuous-looking rounded rectangle.
void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour);
void strokeRoundedInside(QPainter &painter, const QRectF &rect, qreal radius, qreal width, const QColor &colour);

}
