/*
 * Turns theme state and 0xRRGGBB values into the colours, fonts, outlines and button style that
 * the workspace views draw with. Fills come from the current palette first and fall back to fixed
 * light or dark colours. The functions hold no state, so a view picks up a theme change the next
 * time it calls them. The two paint helpers draw with the caller's painter.
 */
#include "workspaces/views/WorkspaceLook.h"

#include "platform/Symbols.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWidget>

namespace WorkspaceLook {

// Takes one byte per channel and ignores the top eight bits: 0x2A2A2E gives red 42, green 42, blue
// 46.
QColor rgb(quint32 colour)
{
    return QColor::fromRgb((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

bool isDark()
{
    return ThemeAppearance::isDark();
}

QColor cardFill()
{
    if (const auto card = ThemePalette::current().card)
        return card->color();
    return isDark() ? rgb(0x2A2A2E) : QColor(Qt::white);
}

QColor wellFill()
{
    if (const auto well = ThemePalette::current().cardWell)
        return well->color();
    return isDark() ? rgb(0x232326) : rgb(0xF2F2F5);
}

QFont font(double points, QFont::Weight weight)
{
    return themedFont(points, weight);
}

QString symbol(const QString &name, const QString &fallback)
{
    return Symbols::isKnown(name) ? name : fallback;
}

void paintDashedOutline(QPainter &painter, const QRectF &rect, double radius, const QWidget *widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ViewColours::withAlpha(ViewColours::primary(widget), 0.16), 1.5);
    // Qt counts dashes in pen widths, so the lengths are divided by 1.5: 4 widths of 1.5 points
    // make the 6-point dash.
    pen.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width, so the stroke's outer edge falls on `rect` and not beyond it.
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    painter.restore();
}

// Leaves its last pen and brush set on `painter`, and takes antialiasing as the caller set it.
void paintTileCard(QPainter &painter, const QWidget *widget, double radius, bool selected, bool hovered)
{
    const QRectF shape = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = ViewColours::primary(widget);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardFill());
    painter.drawRoundedRect(shape, radius, radius);
    if (selected || hovered) {
        // Selection wins over hover, so a selected tile looks the same with the pointer on it.
        painter.setBrush(selected ? ViewColours::withAlpha(ViewColours::accent(), 0.12) : ViewColours::withAlpha(primary, 0.035));
        painter.drawRoundedRect(shape, radius, radius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? ViewColours::accent() : ViewColours::withAlpha(primary, 0.08), selected ? 1.5 : 1));
    painter.drawRoundedRect(shape, radius, radius);
    if (widget->hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        // The radius shrinks with the inset, which keeps the ring's corners concentric with the
        // card's.
        painter.drawRoundedRect(shape.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}

void tintButton(QWidget *button, quint32 colour)
{
    // Black text only on light colours: 0x7A7A84 has a lightness near 0.5 and gets white.
    const QColor text = rgb(colour).lightnessF() > 0.7 ? QColor(Qt::black) : QColor(Qt::white);
    // The workspace's colour, shaded where its text would not read.
    const QColor fill = ViewColours::readable(rgb(colour), text);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                         " padding: 4px 12px; font-weight: 600; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:pressed { background: %4; }"
                                         "QPushButton:disabled { background: %5; color: %6; }")
                              .arg(fill.name(), text.name(), fill.lighter(110).name(), fill.darker(115).name(),
                                   ViewColours::withAlpha(fill, 0.35).name(QColor::HexArgb),
                                   ViewColours::withAlpha(text, 0.7).name(QColor::HexArgb)));
}

}
