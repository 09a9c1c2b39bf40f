#include "settings/views/ViewColours.h"

#include "settings/ThemePalette.h"

#include <QPalette>
#include <QWidget>

namespace ViewColours {

QColor primary(const QWidget *widget)
{
    if (const auto text = ThemePalette::current().text)
        return text->color();
    return widget ? widget->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

QColor secondary(const QWidget *widget)
{
    if (const auto text = ThemePalette::current().secondaryText)
        return text->color();
    const QColor base = primary(widget);
    return withAlpha(base, 0.55);
}

QColor accent()
{
    return ThemePalette::current().accent.color();
}

QColor textBackground(const QWidget *widget)
{
    if (const auto content = ThemePalette::current().content)
        return content->color();
    return widget ? widget->palette().color(QPalette::Base) : QColor(Qt::white);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

}
