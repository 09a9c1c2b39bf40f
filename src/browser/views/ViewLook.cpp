/*
 * Gathers the theme's colours into a snapshot for painting and offers the text and shape helpers
 * that draw with them. Colours the theme leaves unset fall back to fixed light or dark values, or
 * are derived from ones already filled in. For names, lines() does the breaking and its result
 * goes to drawLines(), so both need the same font and width.
 */
#include "browser/views/ViewLook.h"

#include "browser/fileops/FileClipboard.h"
#include "platform/FileItem.h"

#include "settings/views/ViewColours.h"

#include "settings/ThemeTypeface.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

ViewLook ViewLook::current(const QWidget *widget)
{
    return of(ThemeAppearance::isDark(), widget);
}

ViewLook ViewLook::of(bool dark, const QWidget *widget)
{
    ViewLook look;
    look.palette = ThemePalette::current();
    look.dark = dark;
    const ThemePalette &p = look.palette;
    const QPalette system = widget ? widget->palette() : QApplication::palette();
    look.accent = p.accent.color(look.dark);
    look.onAccent = p.onAccent.color(look.dark);
    look.selection = ViewColours::readable(look.accent, look.onAccent);
    // Must be set before the secondary, tertiary and line colours, which may be faded copies of
    // it.
    look.primary = p.text ? p.text->color(look.dark) : (look.dark ? QColor(0xEB, 0xEB, 0xF0) : QColor(0x1D, 0x1D, 0x1F));
    if (p.secondaryText) {
        look.secondary = p.secondaryText->color(look.dark);
    } else {
        look.secondary = look.primary;
        look.secondary.setAlphaF(ViewColours::kSecondaryAlpha);
    }
    look.tertiary = look.primary;
    look.tertiary.setAlphaF(0.3);
    look.card = p.card ? p.card->color(look.dark) : (look.dark ? QColor(0x2A2A2E) : QColor(Qt::white));
    look.cardWell = p.cardWell ? p.cardWell->color(look.dark) : (look.dark ? QColor(0x232326) : QColor(0xF2F2F5));
    if (p.line) {
        look.line = p.line->color(look.dark);
    } else {
        look.line = look.primary;
        look.line.setAlphaF(0.12);
    }
    // The system palette is consulted only here, for a light window without a theme background.
    look.window = p.background ? p.background->color(look.dark)
                               : (look.dark ? QColor(0x1E1E20) : system.color(QPalette::Window));
    if (p.content)
        look.content = p.content->color(look.dark);
    look.roundness = p.roundness;
    look.devicePixelRatio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    return look;
}

QFont ViewLook::font(double points, QFont::Weight weight)
{
    return themedFont(points, weight);
}

QFont ViewLook::captionFont()
{
    return themedFont(TextStyle::caption);
}

QFont ViewLook::headlineFont()
{
    return themedFont(TextStyle::headline);
}

namespace NameText {

// Uses a text layout only to find where lines break; nothing is drawn from it. Break opportunities
// such as zero-width spaces stay in the text while it is measured. Without a positive width the
// text comes back as a single entry, untouched.
QStringList lines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    if (width <= 0)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no extent until its width is set, so this comes before its start and length
        // are read.
        line.setLineWidth(width);
        // With maxLines 2, the first pass appends a normal line; on the second, size 1 equals 2 -
        // 1, so everything left goes into that line. With maxLines 1 this happens at once, and
        // with 0 it never does.
        if (maxLines > 0 && result.size() == maxLines - 1) {
            // The last line takes the rest, cut in the middle when it does not fit.
            const QString rest = text.mid(line.textStart());
            result.append(metrics.elidedText(rest, Qt::ElideMiddle, width));
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Removed only now because the layout's positions index the original text; stripping earlier
    // would shift them and lose the break points.
    static const QChar zeroWidthSpace(0x200B);
    for (QString &line : result) {
        line.remove(zeroWidthSpace);
        // A line break eats the space it broke at.
        if (line.endsWith(QLatin1Char(' ')) && line.size() > 1)
            line.chop(1);
    }
    return result;
}

qreal height(const QFont &font, int count)
{
    // Rounded up to whole units: two lines spaced 14.4 apart need 28.8 and give 29. drawLines()
    // returns the unrounded sum.
    return std::ceil(QFontMetricsF(font).lineSpacing() * count);
}

qreal drawLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFont &font,
                const QColor &colour, bool centred)
{
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    qreal y = rect.top();
    for (const QString &line : lines) {
        const QRectF lineRect(rect.left(), y, rect.width(), metrics.lineSpacing());
        painter.drawText(lineRect, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
    painter.restore();
    return y - rect.top();
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour)
{
    // An invalid colour means nothing is to be painted, so callers can pass an optional theme
    // colour straight through.
    if (!colour.isValid() || colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void strokeRoundedInside(QPainter &painter, const QRectF &rect, qreal radius, qreal width, const QColor &colour)
{
    if (!colour.isValid() || colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width to keep the stroke within
    // the rectangle. For width 2 and radius 8 it is inset by 1 with radius 7, which puts the
    // stroke's outer edge back on radius 8. The radius stops at 0 for strokes wider than twice the
    // radius.
    const qreal half = width / 2;
    const qreal r = std::max<qreal>(0, radius - half);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), r, r);
    painter.restore();
}

}

double ViewLook::itemOpacity(const FileItem &item)
{
    // Cut is tested first, so an item both cut and hidden is drawn at 0.45; the two factors are
    // not multiplied.
    if (FileClipboard::shared().isCut(item.path()))
        return kCutOpacity;
    return item.isHidden ? kHiddenOpacity : 1.0;
}
