/*
 * Paints a checkable tool button that draws its own rounded fill and label while checked, and
 * leaves the unchecked look to QToolButton. The fill is mixed anew from the widget's palette at
 * each paint, so no colour is cached that could go stale when the palette changes.
 */
#include "settings/views/SegmentButton.h"

#include "settings/ColourMath.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

SegmentButton::SegmentButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
}

QColor SegmentButton::chosenFill(const QPalette &palette)
{
    const quint32 ground = ColourMath::toRGB(palette.color(QPalette::Window));
    const quint32 ink = ColourMath::toRGB(palette.color(QPalette::WindowText));
    // A dark window needs more of the text's light to show the choice.
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    return ColourMath::fromRGB(ColourMath::blendRGB(ground, ink, dark ? 0.3 : 0.16));
}

void SegmentButton::paintEvent(QPaintEvent *event)
{
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chosenFill(palette()));
    // The inset of 1 on each side keeps the smoothed edge off the widget's border, where it would
    // be cut.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    // The label on the fill, in the window's text colour, as an unpressed button draws it.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::WindowText));
    // Only the label element is drawn: the whole tool button would bring the style's own panel,
    // which could cover the fill.
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
