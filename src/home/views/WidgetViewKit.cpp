/*
 * Makes themed labels, draws text whose digits all take equal room, and provides a button without
 * chrome. positions() is the one source of measurement: width() takes its last edge, draw() places
 * characters by its edges, and MonoDigitsLabel asks for its size through width() and paints
 * through draw(). positions() and draw() must therefore split a text into digits and runs in the
 * same way, and choose the right-to-left case by the same test.
 */
#include "home/views/WidgetViewKit.h"

#include "browser/views/ViewLook.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace WidgetViewKit {

void setColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *label(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setFont(ViewLook::font(points, weight));
    const ViewLook look = ViewLook::current(parent);
    setColour(made, secondary ? look.secondary : look.primary);
    // Plain text, so a name such as "<b>" is shown as it is written and not read as markup.
    made->setTextFormat(Qt::PlainText);
    return made;
}

}

namespace MonoDigits {

namespace {

// Text in a right-to-left script is drawn as the font lays it out.
bool hasRightToLeft(const QString &text)
{
    for (const QChar ch : text) {
        const QChar::Direction direction = ch.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

}

// Finds the script's zero by taking the digit's value from its code: '7' is 0x37, less 7 is 0x30,
// and '0' to '9' are measured. A character that is no digit has the value -1, raised to 0, so the
// ten characters starting with it are measured.
qreal cell(const QFont &font, QChar digit)
{
    const QFontMetricsF metrics(font);
    const int value = std::max(0, digit.digitValue());
    const char16_t zero = char16_t(digit.unicode() - value);
    qreal widest = 0;
    for (char16_t each = zero; each < zero + 10; ++each)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(each)));
    return widest;
}

// Gives one edge more than there are characters, except for right-to-left text, which gives two.
// With digit cells of 10 and a colon of 4, "12:30" yields 0, 10, 20, 24, 34, 44. An empty text
// yields the single edge 0.
QList<qreal> positions(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QList<qreal> edges;
    edges.reserve(text.size() + 1);
    if (hasRightToLeft(text)) {
        // Laid out whole: only the ends are known.
        edges.append(0);
        edges.append(metrics.horizontalAdvance(text));
        return edges;
    }
    qreal x = 0;
    int i = 0;
    while (i < text.size()) {
        edges.append(x);
        if (text.at(i).isDigit()) {
            x += cell(font, text.at(i));
            ++i;
            continue;
        }
        // A run of other characters keeps its own shaping; its characters share its start.
        int end = i;
        while (end < text.size() && !text.at(end).isDigit())
            ++end;
        // Each inner edge is measured as the width of the run up to it, not as a sum of single
        // characters, so kerning is counted.
        for (int k = i + 1; k < end; ++k)
            edges.append(x + metrics.horizontalAdvance(text.mid(i, k - i)));
        x += metrics.horizontalAdvance(text.mid(i, end - i));
        i = end;
    }
    edges.append(x);
    return edges;
}

qreal width(const QString &text, const QFont &font)
{
    // The list holds at least one edge whatever the text, so taking the last is valid even when
    // the text is empty.
    return positions(text, font).constLast();
}

void draw(QPainter &painter, QPointF baseline, const QString &text)
{
    // This has to come before the loop: positions() gives only two edges here, too few to look up
    // by character.
    if (hasRightToLeft(text)) {
        painter.drawText(baseline, text);
        return;
    }
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const QList<qreal> edges = positions(text, font);
    int i = 0;
    while (i < text.size()) {
        if (text.at(i).isDigit()) {
            // Centred in its cell.
            const qreal own = metrics.horizontalAdvance(text.at(i));
            // The end edge makes i + 1 valid for the last character too. A digit 7 wide in a cell
            // of 10 starts 1.5 in.
            const qreal room = edges.at(i + 1) - edges.at(i);
            painter.drawText(QPointF(baseline.x() + edges.at(i) + (room - own) / 2, baseline.y()), QString(text.at(i)));
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && !text.at(end).isDigit())
            ++end;
        // A run is drawn in one call, so the font shapes it just as positions() measured it.
        painter.drawText(QPointF(baseline.x() + edges.at(i), baseline.y()), text.mid(i, end - i));
        i = end;
    }
}

}

MonoDigitsLabel::MonoDigitsLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MonoDigitsLabel::setText(const QString &text)
{
    // An unchanged text costs neither a new layout nor a repaint, which suits callers that set it
    // every minute.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout must be told before the new text can get
    // its room.
    updateGeometry();
    update();
}

void MonoDigitsLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize MonoDigitsLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with one pixel to spare: a text 43.2 wide asks for 45.
    return {int(std::ceil(MonoDigits::width(m_text, font()))) + 1, int(std::ceil(metrics.height()))};
}

void MonoDigitsLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // Until a colour is set, the palette's text colour is used.
    painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    // Bottom-aligned like a label: the text's descent sits on the bottom edge.
    MonoDigits::draw(painter, QPointF(0, height() - metrics.descent()), m_text);
}

WidgetPlainButton::WidgetPlainButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The button can be reached with the Tab key, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // Both callbacks are looked up at the click, so they may be set or replaced after
    // construction. An empty `editing` counts as not editing, and an empty `action` makes the
    // click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (editing && editing())
            return;
        if (action)
            action();
    });
}

void WidgetPlainButton::paintEvent(QPaintEvent *)
{
    // No chrome: a faint press shade only.
    if (!isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = ViewLook::current(this).primary;
    shade.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
