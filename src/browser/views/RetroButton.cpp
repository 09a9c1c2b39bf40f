/*
 * A flat tool button that paints itself completely: a rounded plate for its state, then a picture
 * or symbol, the title and a small arrow if it has a menu. Setters that change the content ask for
 * a new layout and a repaint, while changes of state only repaint. sizeHint() and paintEvent()
 * both take their image from symbolPixmap() and use the same inset and spacing, so a change to one
 * needs the same change in the other.
 */
#include "browser/views/RetroButton.h"

#include "platform/Symbols.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Horizontal inset of the label and spacing between symbol and word, in points.
constexpr int kRetroButtonInset = 6;
constexpr int kSpacing = 4;
constexpr int kMinimumHeight = 28;
constexpr double kCorner = 3;
}

RetroButton::RetroButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    // Focus comes by Tab only, so a click does not take the keyboard from the widget that has it.
    setFocusPolicy(Qt::TabFocus);
}

void RetroButton::setLabel(const QString &title, const QString &symbol, const ThemeColour &colour, int size)
{
    m_title = title;
    m_symbol = symbol;
    m_colour = colour;
    m_size = size;
    setText(title);
    // A name set beforehand for screen readers is kept.
    if (accessibleName().isEmpty())
        setAccessibleName(title);
    updateGeometry();
    update();
}

// The picture takes the place of the symbol; a null pixmap brings the symbol back.
void RetroButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

void RetroButton::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

// Chooses fill strength, white or black fill, and border strength. Pressed wins over on, and both
// win over hover: a button that is on and pressed gets black at 0.1, one merely on gets 0.06. A
// disabled button shows no hover plate.
RetroButton::Plate RetroButton::plateFor(bool pressed, bool on, bool hovered, bool enabled)
{
    if (pressed || on)
        return {pressed ? 0.1 : 0.06, false, 0.25};
    if (hovered && enabled)
        return {0.6, true, 0.15};
    return {0, false, 0};
}

QPixmap RetroButton::symbolPixmap() const
{
    if (!m_picture.isNull())
        return m_picture;
    if (m_symbol.isEmpty())
        return {};
    const qreal ratio = devicePixelRatioF();
    const QColor colour = m_colour.color();
    if (!m_symbol.endsWith(QLatin1String(".circle.fill")))
        return Symbols::pixmap(m_symbol, m_size, colour, ratio);
    // A white glyph on a disc of the colour.
    QPixmap disc(QSize(m_size, m_size) * ratio);
    // The pixmap is allocated in device pixels but drawn on in logical units: size 16 at ratio 2
    // gives 32 by 32 pixels, painted as 16 by 16.
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
    // Symbols is asked for the bare glyph with a left or right direction:
    // "chevron.backward.circle.fill" becomes "chevron.left".
    QString glyph = m_symbol.chopped(int(QStringLiteral(".circle.fill").size()));
    glyph.replace(QLatin1String("backward"), QLatin1String("left")).replace(QLatin1String("forward"), QLatin1String("right"));
    // The glyph is centred on the disc: for size 16 it is 9 wide and starts at 3.5.
    const int inner = int(m_size * 0.6);
    const QPixmap white = Symbols::pixmap(glyph, inner, Qt::white, ratio);
    painter.drawPixmap(QPointF((m_size - inner) / 2.0, (m_size - inner) / 2.0), white);
    return disc;
}

// For example, a 16 by 16 symbol, a title 40 wide and a menu give 12 + 16 + 4 + 40 + 10 = 82 by
// 28. A picture 24 high raises the height to 30.
QSize RetroButton::sizeHint() const
{
    const QPixmap picture = symbolPixmap();
    int width = 2 * kRetroButtonInset;
    int height = kMinimumHeight;
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize();
        width += int(size.width());
        height = std::max(height, int(size.height()) + 6);
    }
    if (!m_title.isEmpty())
        width += (picture.isNull() ? 0 : kSpacing) + fontMetrics().horizontalAdvance(m_title);
    if (menu())
        width += 10;
    return {width, height};
}

// The base class is not called, so nothing of the style's own button drawing appears.
void RetroButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const Plate plate = plateFor(isDown(), m_on || isChecked(), m_hovered, isEnabled());
    // Half a unit in on each side, so the border, one unit wide and centred on the path, is not
    // cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kCorner, kCorner);
    if (plate.fill > 0) {
        QColor fill = plate.whiteFill ? QColor(Qt::white) : QColor(Qt::black);
        fill.setAlphaF(plate.fill);
        painter.fillPath(shape, fill);
    }
    if (plate.border > 0) {
        QColor border(Qt::black);
        border.setAlphaF(plate.border);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }
    const QPixmap picture = symbolPixmap();
    qreal x = kRetroButtonInset;
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF(x, (height() - size.height()) / 2), picture);
        x += size.width() + kSpacing;
    }
    if (!m_title.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    }
    if (menu()) {
        // A small arrow tells that the button opens a menu.
        const QPointF tip(width() - 7, height() / 2.0 + 2);
        QPainterPath arrow;
        arrow.moveTo(tip + QPointF(-3, -3));
        arrow.lineTo(tip);
        arrow.lineTo(tip + QPointF(3, -3));
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1.2));
        painter.drawPath(arrow);
    }
}

void RetroButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void RetroButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}
