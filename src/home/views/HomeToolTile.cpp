/*
 * Paints the rounded symbol tile and builds the quick chip around it. A chip looks up its symbol
 * and colour by filter, paints its capsule, then hands both to HomeToolTile::paint for a small
 * tinted tile and writes its title beside it. The tile painter holds no state: shadow, corners and
 * symbol are worked out from the rectangle's width on each call, so one routine serves every tile
 * size.
 */
#include "home/views/HomeToolTile.h"

#include "browser/views/ViewLook.h"
#include "home/views/HomeShadow.h"
#include "platform/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

struct HomeChipLook {
    HomeFilter filter;
    const char *symbol;
    quint32 colour;
};

// Rows are found by position, with the filter's numeric value as the index, so their order must
// follow HomeFilter's values and a new filter needs its row at the matching place.
constexpr std::array<HomeChipLook, 4> kHomeChipLooks = {{
    {HomeFilter::addedThisWeek, "plus", 0x3DAA6A},
    {HomeFilter::screenshots, "camera.viewfinder", 0x3D9BEA},
    {HomeFilter::largeFiles, "externaldrive.fill", 0xF0A73A},
    {HomeFilter::pdfs, "doc.richtext.fill", 0xE2506B},
}};

constexpr int kChipTile = 22;
constexpr int kChipHeight = 32;

// Replaces the alpha rather than multiplying it, so a colour that was already translucent loses
// its old value.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

namespace HomeToolTile {

qreal cornerRadius(qreal size)
{
    return 0.28 * size;
}

qreal symbolSize(qreal size, bool tinted)
{
    return (tinted ? 0.45 : 0.4) * size;
}

void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const std::optional<QColor> &tint, bool dark)
{
    // The saved state keeps the render hint and the edge pen from reaching the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = rect.width();
    const qreal radius = cornerRadius(size);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    // A soft shadow a little below the tile, in the tint when there is one.
    const QColor shadow = tint ? withAlpha(*tint, dark ? 0.45 : 0.35) : withAlpha(Qt::black, dark ? 0.3 : 0.12);
    HomeShadow::paintRoundedRect(painter, rect, radius, (tint ? 0.14 : 0.09) * size, shadow, QPointF(0, 0.05 * size));
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    QLinearGradient edge(rect.topLeft(), rect.bottomLeft());
    QColor glyph;
    if (tint) {
        fill.setColorAt(0, withAlpha(*tint, 0.95));
        fill.setColorAt(1, withAlpha(*tint, 0.72));
        edge.setColorAt(0, withAlpha(Qt::white, 0.35));
        edge.setColorAt(1, withAlpha(Qt::white, 0.05));
        glyph = Qt::white;
    } else {
        fill.setColorAt(0, QColor::fromRgbF(dark ? 0.34f : 0.99f, dark ? 0.34f : 0.99f, dark ? 0.34f : 0.99f));
        fill.setColorAt(1, QColor::fromRgbF(dark ? 0.24f : 0.91f, dark ? 0.24f : 0.91f, dark ? 0.24f : 0.91f));
        edge.setColorAt(0, dark ? withAlpha(Qt::white, 0.28) : withAlpha(Qt::black, 0.06));
        edge.setColorAt(1, dark ? withAlpha(Qt::white, 0.05) : withAlpha(Qt::black, 0.14));
        glyph = dark ? QColor(0x8A76EA) : QColor(0x6B56DC);
    }
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QBrush(edge), 0.8));
    // Inset by half the 0.8 pen, so that the stroke's outer side ends on the tile's edge instead
    // of spilling over it.
    painter.drawRoundedRect(rect.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);
    const qreal glyphSize = symbolSize(size, tint.has_value());
    // The pixmap is requested in whole points, rounded up, and then drawn into the exact
    // fractional square: a tinted 22-point tile asks for 10 and draws at 9.9. The device's pixel
    // ratio keeps it sharp on dense screens.
    const QPixmap pixmap = Symbols::pixmap(symbol, int(std::ceil(glyphSize)), glyph, painter.device()->devicePixelRatioF());
    const QRectF glyphRect(rect.center().x() - glyphSize / 2, rect.center().y() - glyphSize / 2, glyphSize, glyphSize);
    painter.drawPixmap(glyphRect, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

}

HomeChipButton::HomeChipButton(HomeFilter filter, QWidget *parent) : QAbstractButton(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("homeChip.") + HomeFilters::rawValue(filter));
    setText(HomeFilters::title(filter));
    setAccessibleName(HomeFilters::title(filter));
    setCursor(Qt::PointingHandCursor);
    setFont(ViewLook::font(12.5, QFont::Medium));
}

QString HomeChipButton::symbol(HomeFilter filter)
{
    return QString::fromLatin1(kHomeChipLooks[size_t(filter)].symbol);
}

QColor HomeChipButton::colour(HomeFilter filter)
{
    return QColor(QRgb(kHomeChipLooks[size_t(filter)].colour));
}

QSize HomeChipButton::sizeHint() const
{
    // Left inset, tile, gap, title and right inset: 49 points plus the title's width. paintEvent
    // repeats these numbers, so the two must change together or the title is cut.
    return {6 + kChipTile + 8 + fontMetrics().horizontalAdvance(text()) + 13, kChipHeight};
}

void HomeChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QColor fill = look.window.lighter(look.dark ? 130 : 104);
    // Pressed is tested first because the pointer is usually still over a pressed chip.
    if (isDown())
        fill = fill.darker(108);
    else if (underMouse())
        fill = fill.lighter(look.dark ? 115 : 102);
    NameText::fillRounded(painter, box, radius, fill);
    NameText::strokeRoundedInside(painter, box, radius, 1, withAlpha(look.primary, hasFocus() ? 0.4 : 0.1));
    // Centred in the height: at 32 points the tile starts 5 down and ends at x 28, so the title
    // begins at 36.
    const QRectF tile(6, (height() - kChipTile) / 2.0, kChipTile, kChipTile);
    HomeToolTile::paint(painter, tile, symbol(m_filter), colour(m_filter), look.dark);
    painter.setPen(look.primary);
    painter.setFont(font());
    painter.drawText(QRectF(tile.right() + 8, 0, width() - tile.right() - 8 - 13, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
