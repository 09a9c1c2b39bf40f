#pragma once

#include <QColor>

#include <functional>

class QWidget;

// The colours the shared views draw with: the current theme's where it names one, else the
// widget's palette (the desktop's).
namespace ViewColours {

// How strongly secondary text shows its text colour: enough for 4.5:1 on the window, the
// cards and the sidebar in both looks.
inline constexpr double kSecondaryAlpha = 0.65;

QColor primary(const QWidget *widget);   // text and strokes
QColor secondary(const QWidget *widget); // secondary text and symbols
// Makes `widget` draw its text in the secondary colour of whichever look is in force: the
// palette's PlaceholderText role, which the program's look sets to the secondary colour.
void setSecondary(QWidget *widget);
QColor accent();
// The accent as a fill behind the on-accent text, shaded where that text would not read.
QColor accentFill();
// `colour` where it reads against `against` at `ratio` (WCAG's 4.5:1 for text, 3:1 for large
// text and symbols), else `colour` made darker (against a light colour) or lighter (against
// a dark one) until it does, its hue and alpha kept: accents and tints as text or symbols,
// and fills behind text of a set colour.
QColor readable(const QColor &colour, const QColor &against, double ratio = 4.5);
QColor textBackground(const QWidget *widget);
// Applies colours worked out from the look in force now, and again after every change of
// look: for colours the palette cannot carry (a shade made readable, a tint of one's own).
void followLook(QWidget *widget, std::function<void()> apply); // the background of text areas and documents
QColor withAlpha(QColor colour, double alpha);
// `top` drawn over the opaque `under`, as the screen shows it.
QColor over(const QColor &top, const QColor &under);

}
