/*
 * Makes a label whose words are shown literally, so markup characters in them stay visible, and
 * gives secondary text a colour read from the parent when the label is made.
 */
#include "about/views/AboutLabel.h"

#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QLabel>

QLabel *aboutLabel(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setFont(themedFont(points, weight));
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, ViewColours::secondary(parent));
        label->setPalette(colours);
    }
    return label;
}
