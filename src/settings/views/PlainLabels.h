#pragma once

#include <QString>

class QAbstractItemView;
class QColor;
class QEvent;
class QFont;
class QLabel;
class QWidget;

// Names (of files, folders, drives, layouts, workspaces) are shown as typed. A QLabel, and
// the labels inside a QMessageBox, guess from the text whether it is markup, so a file
// named "<b>notes</b>.txt" would be drawn bold and its tags hidden. Sheets and alerts that
// show a name fix their labels to plain text with this, once their labels exist; a label
// whose markup is meant (set to Qt::RichText, its names escaped) is left as it is.
namespace PlainLabels {

// Every label in `root` (itself included) that still guesses shows plain text.
void keep(QWidget *root);

// A label that shows `text` as typed, in `font`, and in `colour` when it is valid.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);

// A tooltip that shows `text` as typed (tooltips guess markup too).
QString tip(const QString &text);

// Shows the tooltip of the item under a help event in an item view as typed; true when
// the event is taken (a view's tooltip goes through here instead of Qt's own, which
// guesses markup).
bool showItemTip(QAbstractItemView *view, QEvent *event);

}
