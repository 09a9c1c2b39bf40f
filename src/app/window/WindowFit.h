#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Every window of the program opens whole inside the free area of its screen, its frame
// included: no larger than the area leaves (a resizable window's least size gives way to a
// screen smaller than it; a fixed one keeps its size and shows its top), and moved in where
// it would stick out. A window manager places and frames a window itself once it is mapped,
// so a window is fitted on its first show and again as the window manager frames and places
// it (a move it reports, or the window mapped, its frame known), until a placement leaves it
// whole: a move after that is the user's and stays.
// Windows that place themselves on purpose (frameless panels, popups, tool windows, views
// drawn off screen) are left alone. Main thread only.
namespace WindowFit {

struct Fit {
    QRect frame;   // where the window's frame goes
    QSize size;    // the window's own size inside it
    QSize minimum; // its least size
    bool operator==(const Fit &) const = default;
};

// Where a window whose own rectangle is `window`, with `frame` around it and the size limits
// `minimum`–`maximum`, goes on a screen whose free area is `available`.
Fit fitted(const QRect &window, const QMargins &frame, const QSize &minimum, const QSize &maximum,
           const QRect &available);

// Fits `window` to its screen now, when it is a window the rule is for.
void fit(QWidget &window);
// Before `window` first shows: puts it on the screen `over` stands on, centred on `over`'s
// frame and fitted to that screen's free area (its frame taken as `over`'s).
void centreOn(QWidget &window, const QWidget &over);
// Fits `window` on its first show and as the window manager frames and places it.
void follow(QWidget &window);
// The same for every window the program opens from now on.
void install();

}
