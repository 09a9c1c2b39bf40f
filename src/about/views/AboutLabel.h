#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Plain text in the theme's typeface; secondary text takes the secondary colour.
QLabel *aboutLabel(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent,
                   bool wrap = true);
