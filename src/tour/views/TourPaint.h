#pragma once

#include "tour/TourCurves.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Small drawing helpers every tour picture shares: fonts in points, the appearance's inks,
// the pop-in transform, symbols and rounded shapes.
namespace TourPaint {

// A text of the tour, through the translation table.
QString tr(const char *text);

QFont font(double points, QFont::Weight weight = QFont::Normal, bool serif = false, bool mono = false);
QColor rgb(quint32 value, double opacity = 1.0);
// The primary ink of the appearance at an opacity (black or white).
QColor primary(bool dark, double opacity = 1.0);
QColor ink(bool dark);          // primary text
QColor secondaryInk(bool dark); // secondary text
QColor tertiaryInk(bool dark);
QColor purple(bool dark);       // the program's purple
QColor card(bool dark);
QColor accent();
QColor onAccent();
// The picture's appearance for another view painted into it, whatever the window's own.
QPalette widgetPalette(bool dark);

// Draws `draw` (in the painter's current coordinates) with a pop-in at progress p about the
// centre of `box`; nothing at opacity 0.
void popIn(QPainter &p, const QRectF &box, double progress, const std::function<void()> &draw);
// The same with explicit opacity, scale about the centre and downward offset.
void transformed(QPainter &p, const QRectF &box, double opacity, double scale, double offset,
                 const std::function<void()> &draw, double degrees = 0);

void symbol(QPainter &p, const QString &name, const QRectF &box, const QColor &tint);
// The program's folder icon `width` wide with its top left at `at`: the default folder, or
// one of `base`'s colour, with `symbol` on it.
void folderIcon(QPainter &p, const QPointF &at, double width, std::optional<quint32> base = std::nullopt,
                const QString &symbol = {});
void roundRect(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border = QColor(),
               double borderWidth = 1);
void capsule(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border = QColor());
// Draws `image` (marked with the device's pixel ratio) with its top left at `at`, rounded to
// whole device pixels and unscaled: the fast copy for kept layers. `at` is in the painter's
// coordinates, or in device-independent pixels of the device when `untransformed`.
// `shift` moves it by whole device pixels after the rounding.
void blit(QPainter &p, const QPointF &at, const QImage &image, bool untransformed, QPoint shift = QPoint());
// The same, for pixels made at `ratio` whatever the ratio `image` is marked with.
void blitAtRatio(QPainter &p, const QPointF &at, const QImage &image, qreal ratio, bool untransformed, QPoint shift = QPoint());
// The pixels per point of what `p` really paints on: a widget rendered into a picture of
// another ratio paints at the picture's ratio, not at its own screen's.
qreal deviceRatio(const QPainter &p);
// `image`'s pixels marked at ratio 1, sharing its memory: setting the ratio of a shared
// image copies it whole (megabytes a frame at ratio 2). Valid while `image` lives.
QImage devicePixels(const QImage &image);
// A soft shadow under a rounded rectangle, drawn once per size and kept.
void shadow(QPainter &p, const QRectF &r, double radius, double blur, double dy, double opacity);
// Draws `draw` (given a painter and the box in its own coordinates) into a cached image of
// `box`'s size at the painter's resolution, then that image at `box`. For parts that do not
// change from frame to frame: their key names everything they show.
void layer(QPainter &p, const QString &key, const QRectF &box, const std::function<void(QPainter &, const QRectF &)> &draw);
// The same with shadow(…, radius, blur, dy, opacity) under `box` kept in the same picture: one
// copy a frame for both.
void shadowedLayer(QPainter &p, const QString &key, const QRectF &box, double radius, double blur, double dy,
                   double opacity, const std::function<void(QPainter &, const QRectF &)> &draw);

// What `measure` gives, kept by `key` (which names everything the size depends on): the
// program's own views are built to be measured once, not at every frame. Freed with the
// kept layers.
QSizeF measured(const QString &key, const std::function<QSizeF()> &measure);

// A slice of making kept pictures ahead of time (the next page, while this one shows): while
// one lives, a kept picture not yet made is made only within `budgetMs` of its start; past
// that it is left out of what is drawn, and done() is false. A picture once begun is made
// whole, parts and all. Main thread; one at a time.
class AheadSlice {
public:
    explicit AheadSlice(qint64 budgetMs);
    ~AheadSlice();
    AheadSlice(const AheadSlice &) = delete;
    AheadSlice &operator=(const AheadSlice &) = delete;
    // Nothing was left out: every kept picture drawn in the slice is made.
    bool done() const;
};
// Whether a kept picture not yet made may be made now (always, outside a slice), and the
// bracket around making one, so that its parts are never left out.
bool mayMake();
class Making {
public:
    Making();
    ~Making();
    Making(const Making &) = delete;
    Making &operator=(const Making &) = delete;
};

// The bytes the kept shadows and layers hold, and freeing them (the tour has ended).
qint64 keptBytes();
void releaseKept();

// Paints the program's own view `view` (not shown on screen) with its top-left corner at `at`,
// laid out at `size` (its size hint when empty), as it would paint itself on the page.
void paintView(QPainter &p, QWidget &view, const QPointF &at, const QSize &size = QSize());
// Lays `view` out `width` wide as a shown view is laid out (its children get their resize
// events, so parts that take their height from their width take it), never on screen, and
// gives the height it then asks for.
int settledHeight(QWidget &view, int width);

// The program's own key caps, a cap for each label ("Ctrl+K" whole is one cap), small or
// normal, with their top left at `at` on whole device pixels, scaled by `scale` from there;
// gives their width.
double keyCaps(QPainter &p, const QPointF &at, const QStringList &labels, bool small, bool dark, double scale = 1);
QSizeF keyCapsSize(const QStringList &labels, bool small, double scale = 1);

// Text in a box; elided on the right (or in the middle) when it does not fit.
void text(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &colour,
          int flags = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideRight);
double textWidth(const QString &text, const QFont &font);

}
