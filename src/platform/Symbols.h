#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// System symbols by the names the features use ("folder", "doc.richtext",
// "arrow.down.circle"), drawn from the Breeze icon theme's SVGs and tinted with any
// colour at any size. An unknown name draws a visible fallback and logs once.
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
QIcon icon(const QString &name, const QColor &tint = QColor());

}
