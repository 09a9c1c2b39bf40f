/*
 * Draws a coloured capsule with a symbol, a text that may shrink, and a detail that is not
 * shortened. Setting new content asks the layout for a new size and repaints, while blanking only
 * repaints, so the pill's place is unchanged. The size hint and the painting share the same side,
 * gap and symbol measures and the same font. They must change together, or a pill at its hinted
 * width would start cutting its text.
 */
#include "workspaces/views/WorkspacePill.h"

#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPillSide = 7;
constexpr double kPillGap = 3;
constexpr double kPillSymbol = 8;

struct PillColours {
    QColor text, fill, border;
};

// The git and warning styles have fixed colours, with paler text in dark mode; plain leaves the
// switch and takes its colours from the widget's theme.
PillColours pillColours(WorkspacePill::Style style, const QWidget *widget)
{
    const bool dark = WorkspaceLook::isDark();
    switch (style) {
    case WorkspacePill::Style::git: {
        const QColor green(52, 199, 89);
        return {WorkspaceLook::rgb(dark ? 0x8CE8A8 : 0x157A3A), ViewColours::withAlpha(green, 0.14),
                ViewColours::withAlpha(green, 0.4)};
    }
    case WorkspacePill::Style::warning: {
        const QColor orange(255, 149, 0);
        return {WorkspaceLook::rgb(dark ? 0xF8CB7A : 0x9A5B00), ViewColours::withAlpha(orange, 0.14),
                ViewColours::withAlpha(orange, 0.4)};
    }
    case WorkspacePill::Style::plain:
        break;
    }
    const QColor primary = ViewColours::primary(widget);
    return {ViewColours::secondary(widget), ViewColours::withAlpha(primary, 0.05), ViewColours::withAlpha(primary, 0.08)};
}

}

WorkspacePill::WorkspacePill(QWidget *parent) : QWidget(parent)
{
    // The hint is the widest the pill gets: a tight layout may narrow it down to the minimum hint,
    // but its height is fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void WorkspacePill::set(const QString &text, const std::optional<QString> &detail, const QString &symbol, Style style)
{
    // Setting the same content again costs no layout pass or repaint.
    if (text == m_text && detail == m_detail && symbol == m_symbol && style == m_style)
        return;
    m_text = text;
    m_detail = detail;
    m_symbol = symbol;
    m_style = style;
    setAccessibleName(detail ? text + QLatin1Char(' ') + *detail : text);
    updateGeometry();
    update();
}

void WorkspacePill::setBlank(bool blank)
{
    if (blank == m_blank)
        return;
    m_blank = blank;
    update();
}

QSize WorkspacePill::sizeHint() const
{
    const QFontMetricsF metrics(WorkspaceLook::font(10, QFont::Medium));
    // Sides, symbol and gap take 7 + 7 + 8 + 3 = 25 points. A 40-point text makes the pill 65
    // wide, and a 20-point detail with its gap makes it 88.
    double width = kPillSide * 2 + kPillSymbol + kPillGap + metrics.horizontalAdvance(m_text);
    if (m_detail)
        width += kPillGap + metrics.horizontalAdvance(*m_detail);
    return {int(std::ceil(width)), kHeight};
}

QSize WorkspacePill::minimumSizeHint() const
{
    return {int(kPillSide * 2 + kPillSymbol + 20), kHeight};
}

void WorkspacePill::paintEvent(QPaintEvent *)
{
    if (m_blank)
        return;
    const PillColours colours = pillColours(m_style, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, colours.fill);
    painter.setPen(QPen(colours.border, 1));
    painter.drawPath(capsule);
    // Whatever is drawn from here on is cut at the capsule's curve when the pill is very narrow.
    painter.setClipPath(capsule);

    double x = kPillSide;
    // The symbol is drawn 2 points larger than its measure, so it takes 2 of the 3 points of gap
    // after it.
    const QPixmap icon = Symbols::pixmap(m_symbol, int(kPillSymbol + 2), colours.text, devicePixelRatioF());
    painter.drawPixmap(QPointF(x, (height() - kPillSymbol - 2) / 2.0), icon);
    x += kPillSymbol + kPillGap;

    QFont textFont = WorkspaceLook::font(10, QFont::Medium);
    const double right = width() - kPillSide;
    double detailWidth = 0;
    if (m_detail)
        detailWidth = QFontMetricsF(textFont).horizontalAdvance(*m_detail) + kPillGap;
    // At 88 points wide with a 20-point detail, this is 81 - 18 - 23 = 40, just what a 40-point
    // text needs.
    double available = right - x - detailWidth;
    // The text shrinks to 0.8 of its size before it is cut in the middle.
    if (QFontMetricsF(textFont).horizontalAdvance(m_text) > available) {
        ThemeFonts::setPoints(textFont, ThemeFonts::pointsOf(textFont) * 0.8);
    }
    painter.setPen(colours.text);
    painter.setFont(textFont);
    const QFontMetricsF metrics(textFont);
    // A pill narrower than its detail makes `available` negative, hence the floor of 0.
    const QString shown = metrics.elidedText(m_text, Qt::ElideMiddle, std::max(0.0, available));
    painter.drawText(QRectF(x, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (m_detail) {
        // The painter may still hold the shrunken font, while `detailWidth` was measured at full
        // size.
        painter.setFont(WorkspaceLook::font(10, QFont::Medium));
        painter.drawText(QRectF(right - detailWidth + kPillGap, 0, detailWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         *m_detail);
    }
}
