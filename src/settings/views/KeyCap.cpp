/*
 * Measures and paints key caps, singly or in a row. The static functions do the work, and the
 * widgets hand them their stored text, size and colour, so views that draw caps themselves get the
 * same look. Measuring and painting take their numbers from measuresOf and their font from font(),
 * so the two must keep using the same size for the text to fit its cap.
 */
#include "settings/views/KeyCap.h"

#include "settings/KeyNames.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ReaderHidden.h"
#include "settings/views/ViewColours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

struct Measures {
    double points;
    double padding; // each side, only for a cap of more than one character
    double minimum; // width and height
    double radius;
};

Measures measuresOf(KeyCap::Size size)
{
    return size == KeyCap::Size::small ? Measures{11, 4, 18, 4} : Measures{13, 6, 24, 5};
}

}

KeyCap::KeyCap(const QString &key, Size size, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_size(size)
{
    ReaderHidden::mark(this);
    // With a fixed policy the layout follows sizeHint(), so setKey has to report a changed hint
    // through updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCap::setKey(const QString &key)
{
    if (key == m_key)
        return;
    // Taken before m_key changes, because sizeHint() is computed from it. A new key of the same
    // size needs a repaint but no new layout.
    const QSize before = sizeHint();
    m_key = key;
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QFont KeyCap::font(Size size)
{
    // In the theme's typeface, as the words beside it and the Keyboard settings' own caps.
    return themedFont(measuresOf(size).points, QFont::Medium);
}

QSize KeyCap::capSize(const QString &key, Size size)
{
    const Measures m = measuresOf(size);
    const QFontMetricsF metrics(font(size));
    // A normal cap for a word 27.3 wide measures 28 + 2 * 6 = 40. A single letter gets no padding,
    // and the minimum of 24 widens it. The length counts UTF-16 units, so a character stored as a
    // surrogate pair is padded like a word.
    const double padding = key.size() > 1 ? m.padding : 0;
    const double width = std::max(m.minimum, std::ceil(metrics.horizontalAdvance(key)) + 2 * padding);
    const double height = std::max(m.minimum, std::ceil(metrics.height()) + 2);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void KeyCap::paint(QPainter &painter, const QRectF &rect, const QString &key, Size size, const QColor &primary)
{
    const Measures m = measuresOf(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a unit in from each edge, the 1-wide border falls wholly inside rect and is not cut
    // off.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), m.radius, m.radius);
    painter.fillPath(shape, ViewColours::withAlpha(primary, 0.08));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.16), 1));
    painter.drawPath(shape);
    // The foot: a 1-point line inset 3 from each side, along the bottom edge.
    QPainterPath foot;
    foot.addRoundedRect(QRectF(rect.left() + 3, rect.bottom() - 2, rect.width() - 6, 1), 1, 1);
    painter.fillPath(foot, ViewColours::withAlpha(primary, 0.14));
    painter.setFont(font(size));
    painter.setPen(primary);
    // The text's box ends 1 higher than the cap, which lifts the centred text a little away from
    // the foot.
    painter.drawText(rect.adjusted(0, 0, 0, -1), Qt::AlignCenter, key);
    painter.restore();
}

QSize KeyCap::sizeHint() const
{
    return capSize(m_key, m_size);
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_key, m_size, ViewColours::primary(this));
}

KeyCapRow::KeyCapRow(const QString &keys, KeyCap::Size size, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_spacing(spacing)
{
    ReaderHidden::mark(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setKeys(keys);
}

void KeyCapRow::setKeys(const QString &keys)
{
    // Empty text equals the initial m_keys, so the test on m_labels lets the constructor's first
    // call through even then.
    if (keys == m_keys && !m_labels.isEmpty())
        return;
    const QSize before = sizeHint();
    m_keys = keys;
    m_labels = KeyNames::keycapLabels(keys);
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QSize KeyCapRow::rowSize(const QStringList &labels, KeyCap::Size size, int spacing)
{
    QSize total(0, 0);
    for (const QString &label : labels) {
        const QSize cap = KeyCap::capSize(label, size);
        // The gap is added from the second cap on: caps 40 and 24 wide with spacing 3 make 67. No
        // labels give a size of 0 by 0.
        total.rwidth() += cap.width() + (total.width() > 0 ? spacing : 0);
        total.setHeight(std::max(total.height(), cap.height()));
    }
    return total;
}

void KeyCapRow::paintRow(QPainter &painter, QPointF topLeft, const QStringList &labels, KeyCap::Size size, int spacing,
                         const QColor &primary)
{
    // The tallest cap sets the height, and lower caps are centred against it.
    const int height = rowSize(labels, size, spacing).height();
    double x = topLeft.x();
    for (const QString &label : labels) {
        const QSize cap = KeyCap::capSize(label, size);
        KeyCap::paint(painter, QRectF(x, topLeft.y() + (height - cap.height()) / 2.0, cap.width(), cap.height()), label, size, primary);
        x += cap.width() + spacing;
    }
}

QSize KeyCapRow::sizeHint() const
{
    return rowSize(m_labels, m_size, m_spacing);
}

void KeyCapRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The row starts at the left edge and is centred in height, which shows when the widget is
    // taller than its hint.
    paintRow(painter, QPointF(0, (height() - sizeHint().height()) / 2.0), m_labels, m_size, m_spacing, ViewColours::primary(this));
}
