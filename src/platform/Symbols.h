#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// System symbols by the names the features use ("folder", "doc.richtext",
// "arrow.down.circle"), drawn from the Breeze icon theme's SVGs and tinted with any
// colour at any size. An unknown name draws a visible fallback and logs once.
//
// image() and filePath() may be called from any thread (thumbnails are drawn off the
// main thread); pixmap() and icon() only on the main thread. Rendered images are cached
// by name, pixel size, tint and device-pixel ratio, and each file's own drawing by pixel size.
namespace Symbols {

bool isKnown(const QString &name);
// Every name in the table.
QStringList names();
// The SVG file that stands for `name` (empty when the name or the file is missing).
QString filePath(const QString &name);

// The symbol at `logicalSize` points, filled with `tint` (an invalid colour keeps the
// icon's own colours), for a screen of `devicePixelRatio`.
QImage image(const QString &name, int logicalSize, const QColor &tint = QColor(), qreal devicePixelRatio = 1.0);
QPixmap pixmap(const QString &name, int logicalSize, const QColor &tint = QColor(), qreal devicePixelRatio = 1.0);
// Draws at any size the icon is asked for; disabled icons are drawn faded. A tint taken
// from the look in force follows the look when it changes (setTintFollowing).
QIcon icon(const QString &name, const QColor &tint = QColor());

// How an icon's tint, taken in one look, is drawn in the look in force: `look` names the
// look now (any number), `follow` gives a tint taken in look `madeIn` in the look now. The
// program's look installs it; without it a tint stays as it was given.
struct TintFollowing {
    std::function<int()> look;
    std::function<QColor(const QColor &tint, int madeIn)> follow;
};
void setTintFollowing(TintFollowing following);

// The program's own icon, in its own colours: one QIcon for every window, and its drawing
// for views that paint it (drawn as the QIcon draws it). Icon: main thread only.
QIcon programIcon();
QImage programImage(int logicalSize, qreal devicePixelRatio = 1.0);

// How many SVG files have been parsed so far: on the main thread each file once, elsewhere
// once for each pixel size, while its drawing stays cached.
int parseCount();

// One row of the symbol table: a symbol name and the Breeze icon names that may stand
// for it, separated by spaces and tried in order.
struct TableRow {
    const char *name;
    const char *iconNames;
};
std::span<const TableRow> table();
// The Breeze file of one icon name ("go-home"): the first size and context that has it,
// small monochrome sizes first. Empty when the theme lacks it.
QString iconFilePath(const QString &iconName);

}
