#pragma once

#include <QColor>

class QWidget;

// The colours the shared views draw with: the current theme's where it names one, else the
// widget's palette (the desktop's).
namespace ViewColours {

QColor primary(const QWidget *widget);   // text and strokes
QColor secondary(const QWidget *widget); // secondary text and symbols
QColor accent();
QColor textBackground(const QWidget *widget); // the background of text areas and documents
QColor withAlpha(QColor colour, double alpha);

}
