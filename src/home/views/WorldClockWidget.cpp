/*
 * Paints one row for each shown city: a day or night symbol, the name, and the local time against
 * the right edge. The cities are settled in the constructor, but the times are not stored: rows()
 * works them out on each paint, and the minute ticker merely asks for a repaint. sizeHint() and
 * paintEvent() both take the row height from the time font plus kRowSpacing, so a change to one
 * must be made in the other.
 */
#include "home/views/WorldClockWidget.h"

#include "browser/views/ViewLook.h"
#include "home/MinuteTicker.h"
#include "home/WorldCities.h"
#include "home/views/WidgetViewKit.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"

#include <QPainter>

namespace {

QColor clockOrange(bool dark)
{
    return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
}

QColor clockIndigo(bool dark)
{
    return dark ? QColor(0x5E, 0x5C, 0xE6) : QColor(0x58, 0x56, 0xD6);
}

QFont clockTimeFont()
{
    QFont font = ViewLook::font(17, QFont::DemiBold);
    // The hint guides the choice of a substitute if the font's family is not found.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

WorldClockWidget::WorldClockWidget(const QStringList &cities, QWidget *parent) : QWidget(parent), m_cities(cities)
{
    setObjectName(QStringLiteral("worldClockWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_shown = WorldCities::shownCities(cities);
    QStringList names;
    for (const QString &city : std::as_const(m_shown))
        names << WorldCities::cityName(city);
    // The rows are painted, not made of labels, so the city names are given to screen readers
    // here.
    setAccessibleName(names.join(QStringLiteral(", ")));
    // update() has several overloads; qOverload<>() picks the one without arguments to match the
    // slot.
    connect(&MinuteTicker::shared(), &MinuteTicker::minuteStarted, this, qOverload<>(&QWidget::update));
}

QSize WorldClockWidget::sizeHint() const
{
    const int line = QFontMetrics(clockTimeFont()).height();
    // The spacing is counted after the last row too: three cities take three lines and three gaps.
    return {151, int(m_shown.size()) * (line + kRowSpacing)};
}

QList<WorldClockWidget::Row> WorldClockWidget::rows() const
{
    // Read once for all rows, so two cities cannot show different minutes in one paint.
    const QDateTime now = Clock::shared().now();
    QList<Row> rows;
    for (const QString &city : m_shown) {
        const QTimeZone zone = WorldCities::clockZone(city);
        rows << Row{WorldCities::cityName(city), WorldCities::clockTimeText(now, zone), WorldCities::clockDayPeriod(now, zone),
                    WorldCities::isDaytime(WorldCities::clockHour(now, zone))};
    }
    return rows;
}

void WorldClockWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QFont nameFont = ViewLook::font(12.5);
    const QFont markerFont = ViewLook::font(10, QFont::DemiBold);
    const QFontMetricsF timeMetrics(clockTimeFont());
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF markerMetrics(markerFont);
    const qreal line = timeMetrics.height();
    qreal top = 0;
    for (const Row &row : rows()) {
        // Symbol, name, time and marker share this baseline, which comes from the time font.
        const qreal baseline = top + timeMetrics.ascent();
        // The day symbol, 11 points, sitting on the baseline.
        const qreal symbolSide = 11;
        const QString symbol = row.day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill");
        const QColor symbolColour = row.day ? clockOrange(look.dark) : clockIndigo(look.dark);
        // The empty source rectangle stands for the whole pixmap, which is fitted into the square
        // of 11 whatever its pixel size.
        painter.drawPixmap(QRectF(0, baseline - symbolSide, symbolSide, symbolSide),
                           Symbols::pixmap(symbol, int(symbolSide), symbolColour, devicePixelRatioF()), QRectF());
        // The time group keeps its room; the name gives way. It shrinks to 70% before that.
        qreal timeWidth = MonoDigits::width(row.time, clockTimeFont());
        // An empty marker takes no room; otherwise the 2 is the gap before it, matched where it is
        // drawn.
        qreal markerWidth = row.marker.isEmpty() ? 0 : 2 + markerMetrics.horizontalAdvance(row.marker);
        const qreal nameLeft = symbolSide + 7;
        // The name starts at 11 + 7 = 18 and keeps 4 clear of the time, so a widget 151 wide
        // leaves 129 for the time group.
        const qreal room = width() - nameLeft - 4;
        qreal scale = 1;
        // A group 100 wide in a room of 80 is drawn at 0.8; one of 160 would need 0.5 and is held
        // at 0.7.
        if (timeWidth + markerWidth > room)
            scale = std::max(0.7, room / (timeWidth + markerWidth));
        const qreal groupWidth = (timeWidth + markerWidth) * scale;
        const qreal groupLeft = width() - groupWidth;
        painter.save();
        // Moving before scaling puts the origin at the group's left end on the baseline, so the
        // group shrinks towards that point. The positions inside stay in unscaled units, which is
        // why the marker is placed by the full timeWidth.
        painter.translate(groupLeft, baseline);
        painter.scale(scale, scale);
        painter.setFont(clockTimeFont());
        painter.setPen(look.primary);
        MonoDigits::draw(painter, QPointF(0, 0), row.time);
        if (!row.marker.isEmpty()) {
            painter.setFont(markerFont);
            painter.setPen(look.secondary);
            painter.drawText(QPointF(timeWidth + 2, 0), row.marker);
        }
        // Undone before the name is drawn, which must be neither moved nor scaled.
        painter.restore();
        // The name gets what the group leaves: in a width of 151 with a group of 60 that is 91 - 4
        // - 18 = 69. It is held at 0 when the group takes everything.
        const qreal nameWidth = std::max<qreal>(0, groupLeft - 4 - nameLeft);
        painter.setFont(nameFont);
        painter.setPen(look.secondary);
        painter.drawText(QPointF(nameLeft, baseline), nameMetrics.elidedText(row.name, Qt::ElideRight, nameWidth));
        top += line + kRowSpacing;
    }
}
