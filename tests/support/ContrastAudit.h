#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

// Reads a window as a person would and finds text and glyphs that cannot be told from what
// is behind them. Every visible, enabled widget is painted again into a recorder that keeps
// each run of text with the colour it was drawn in (and each small one-colour picture, the
// tinted symbols of buttons); what lies behind is read from the window's own grab. A run
// needs WCAG's 4.5:1 against it, large text and symbols 3:1. Widgets that draw their text
// into a picture first are not seen by the recorder: `sampleText` reads such places from
// the grab alone.
namespace ContrastAudit {

struct Finding {
    QString widget;   // class and object name of the widget that drew it
    QString text;     // the text, or "symbol"
    QColor colour;    // as drawn (over the background)
    QColor background;
    double ratio = 0;
    double needed = 0;
    QRectF rect;      // in the window
    QString describe() const;
};

// The findings of `window` (shown, laid out) in the look it is drawn in now.
QList<Finding> audit(QWidget *window);
// The contrast of the strongest ink in `rect` of `window`'s grab against the colour that
// covers most of it: the check for text drawn from a picture.
double sampleText(QWidget *window, const QRect &rect);

// WCAG 2's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b);

}
