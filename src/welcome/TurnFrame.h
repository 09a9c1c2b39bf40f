#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <utility>

class QPainter;

// One moment of the window turn, drawn from its time alone: the two window pictures with
// the program's window uncovered up to the sweep (or the compare line), the glowing sweep
// line, the compare line with its handle and tags, the drag hint, the caption, and the icon
// with the heading written a letter at a time. The buttons are the screen's own widgets.
namespace TurnFrame {

struct Moment {
    double time = -1;                // −1 before the turn
    std::optional<double> split;     // the user's compare position
    std::optional<double> stillSplit;
    QColor accent;
    bool dark = false;
    QString heading;
    double devicePixelRatio = 1;
};

// A cubic Bézier timing curve through (0, 0) and (1, 1), by 40 bisections.
double bezierEase(double x, double x1, double y1, double x2, double y2);
// The sweep's progress, 0 at 0.2 s to 1 at 1.672 s.
double sweepProgress(double time);
// The compare position in effect.
double shownSplit(const Moment &moment);
// The icon's (scale, opacity).
std::pair<double, double> iconPop(double time);
// The intro's opacity (caption and Turn button).
double introOpacity(double time);
// Get Started's (opacity, scale) and Play again's opacity.
std::pair<double, double> startButton(double time);
double againOpacity(double time);
// Where the heading's baseline block and the buttons sit (in the 880 × 680 screen).
constexpr double kHeadingTop = 486 + 20 + 64 + 6;

// Draws the screen (880 × 680 points) without its buttons.
void paint(QPainter &painter, const Moment &moment);

}
