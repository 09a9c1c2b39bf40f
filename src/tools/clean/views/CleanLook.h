#pragma once

#include "tools/clean/BrushUp.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QMessageBox;
class QPainter;

// What Smart Clean's views draw with: their fixed colours, themed fonts, the kind icon,
// the safety label and the green stripes of what could go.
namespace CleanLook {

QColor savingGreen();  // #157A3A / #8CE8A8
QColor cautionAmber(); // #9A5B00 / #F8CB7A
QColor trashColour();  // #E5485F / #FF6B81
QColor systemGreen();
QColor systemOrange();
// The primary text colour of `widget` at `alpha`.
QColor primary(const QWidget *widget, double alpha = 1.0);
QColor secondary(const QWidget *widget);

// A text at `points` and `weight` in the theme's typeface, else the desktop's font.
QFont font(double points, QFont::Weight weight = QFont::Normal);
QFont monoDigits(double points, QFont::Weight weight = QFont::Normal);

// The kind's folder icon (its symbol on a folder of its colour), `width` points wide.
QPixmap kindIcon(BrushUp::Kind kind, double width, double devicePixelRatio, bool desaturated = false);

// The safety label: "Safe to clear" with a shield, or "Your call" with a warning sign.
QString safetyText(bool isSafe);
QSize safetySize(bool isSafe);
void paintSafety(QPainter *painter, const QRectF &rect, bool isSafe, double devicePixelRatio);

// Gives an alert of the page the width its words read at (its title on one line, its
// message in a few lines), where a bare window manager would make it narrow.
void readableAlert(QMessageBox *box);

// Green stripes rising to the right, 9 points apart along the bottom edge.
void paintStripes(QPainter *painter, const QRectF &rect);

// The small label widget of the safety label.
class SafetyLabel : public QWidget {
public:
    SafetyLabel(bool isSafe, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool isSafe() const { return m_isSafe; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSafe;
};

}
