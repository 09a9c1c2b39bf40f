/*
 * Supplies the colours, fonts, icon and small painted pieces that the Smart Clean views share.
 * Callers pass their own widget, painter or pixel ratio, and nothing is kept between calls. The
 * safety label is split into text, size and painting so that a card can paint it inside its own
 * area, while SafetyLabel wraps the same three as a widget. The size and the painting repeat the
 * same paddings and font, and have to be changed together.
 */
#include "tools/clean/views/CleanLook.h"

#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace CleanLook {

void readableAlert(QMessageBox *box)
{
    // QMessageBox sizes itself to its longest unbroken line, which a short title makes
    // narrow: its message holds a width the title and the message read at. Called once
    // its texts and buttons are set (setting them lays the box out anew).
    constexpr int kReadableWidth = 400;
    // These are the object names QMessageBox gives its own labels. The informative label exists
    // once an informative text is set, and a name that is not found is skipped.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto *label = box->findChild<QLabel *>(QLatin1String(name)))
            label->setMinimumWidth(kReadableWidth);
}

QColor savingGreen()
{
    return ThemeColour::pair(0x157A3A, 0x8CE8A8).color();
}

QColor cautionAmber()
{
    return ThemeColour::pair(0x9A5B00, 0xF8CB7A).color();
}

QColor trashColour()
{
    return ThemeColour::pair(0xE5485F, 0xFF6B81).color();
}

// Used at low alpha for the safety capsule and as the ground of the stripes; the label's words
// start from savingGreen instead.
QColor systemGreen()
{
    return ThemeColour::pair(0x34C759, 0x30D158).color();
}

QColor systemOrange()
{
    return ThemeColour::pair(0xFF9500, 0xFF9F0A).color();
}

QColor primary(const QWidget *widget, double alpha)
{
    return ViewColours::withAlpha(ViewColours::primary(widget), alpha);
}

QColor secondary(const QWidget *widget)
{
    return ViewColours::secondary(widget);
}

QFont font(double points, QFont::Weight weight)
{
    return themedFont(points, weight);
}

QFont monoDigits(double points, QFont::Weight weight)
{
    QFont f = themedFont(points, weight);
    return f;
}

QPixmap kindIcon(BrushUp::Kind kind, double width, double devicePixelRatio, bool desaturated)
{
    FolderIcon icon;
    icon.width = width;
    icon.palette = FolderPalette::fromBase(BrushUp::baseColour(kind));
    icon.symbol = BrushUp::symbol(kind);
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatio;
    QImage image = icon.image();
    if (desaturated) {
        // In this format each pixel is one QRgb with colours not multiplied by alpha, which the
        // cast below relies on. It also makes the grey of half-transparent edges come out right.
        QImage grey = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                const int g = qGray(line[x]);
                // Alpha is kept, so the icon's outline stays the same; pure red, for example,
                // becomes a grey of 87.
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
        // The ratio has to stay with the grey copy, or the icon would be drawn larger on a dense
        // screen and the cards would centre it wrongly.
        grey.setDevicePixelRatio(image.devicePixelRatio());
        image = grey;
    }
    return QPixmap::fromImage(image);
}

QString safetyText(bool isSafe)
{
    return isSafe ? QCoreApplication::translate("SmartClean", "Safe to clear", "Smart Clean: the safety label of a kind")
                  : QCoreApplication::translate("SmartClean", "Your call", "Smart Clean: the safety label of a kind");
}

QSize safetySize(bool isSafe)
{
    const QFontMetricsF metrics(font(10.5, QFont::DemiBold));
    // Padding 8, symbol 11, gap 4, the text and padding 8 again. A text 60.3 wide gives 91.3,
    // rounded up to 92 so that the last letter keeps its room.
    return QSize(int(std::ceil(8 + 11 + 4 + metrics.horizontalAdvance(safetyText(isSafe)) + 8)), 20);
}

void paintSafety(QPainter *painter, const QRectF &rect, bool isSafe, double devicePixelRatio)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor base = isSafe ? systemGreen() : systemOrange();
    QColor fill = base;
    fill.setAlphaF(0.14);
    QColor stroke = base;
    stroke.setAlphaF(0.4);
    // Keeps the 1-point outline within the rectangle; 20 points of height leave a capsule of 19
    // with a corner radius of 9.5.
    const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(stroke, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // The word keeps 4.5:1 on its capsule.
    const QColor ink = ViewColours::readable(isSafe ? savingGreen() : cautionAmber(),
                                             ViewColours::over(fill, QApplication::palette().color(QPalette::Window)));
    const QPixmap symbol = Symbols::pixmap(isSafe ? QStringLiteral("checkmark.shield") : QStringLiteral("exclamationmark.triangle"),
                                           11, ink, devicePixelRatio);
    // Half of the 11-point symbol is 5.5, so it is centred on the height of the label.
    painter->drawPixmap(QPointF(rect.left() + 8, rect.center().y() - 5.5), symbol);
    painter->setPen(ink);
    painter->setFont(font(10.5, QFont::DemiBold));
    painter->drawText(rect.adjusted(8 + 11 + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, safetyText(isSafe));
    painter->restore();
}

void paintStripes(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setClipRect(rect);
    QColor fill = systemGreen();
    fill.setAlphaF(0.4);
    painter->fillRect(rect, fill);
    painter->setRenderHint(QPainter::Antialiasing);
    QColor line = QColor::fromRgbF(0.2f, 0.78f, 0.35f, 0.95f);
    painter->setPen(QPen(line, 4));
    const double h = rect.height();
    // Each line rises by the full height over an equal distance to the right, so it slants at 45
    // degrees. Starting one height left of the rectangle fills its left corner too, and the clip
    // cuts off what sticks out.
    for (double x = -h; x < rect.width() + h; x += 9)
        painter->drawLine(QPointF(rect.left() + x, rect.bottom()), QPointF(rect.left() + x + h, rect.top()));
    painter->restore();
}

SafetyLabel::SafetyLabel(bool isSafe, QWidget *parent) : QWidget(parent), m_isSafe(isSafe)
{
    // The words are painted and not held by a text widget, so screen readers get them from here.
    setAccessibleName(safetyText(isSafe));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SafetyLabel::sizeHint() const
{
    return safetySize(m_isSafe);
}

void SafetyLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSafety(&painter, QRectF(rect()), m_isSafe, devicePixelRatioF());
}

}
