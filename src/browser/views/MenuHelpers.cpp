/*
 * Makes the round colour icons of the menus and draws them when they are painted.
 * folderColourSwatch() looks a colour up in a static cache and on a miss wraps a new SwatchEngine
 * in a QIcon, which then owns the engine. Direct painting and pixmaps both end in
 * drawFolderColourSwatch(), so they look alike.
 */
#include "browser/views/MenuHelpers.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace MenuHelpers {

void drawFolderColourSwatch(QPainter &painter, const QRectF &rect, std::optional<quint32> colour, const QColor &lineColour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 16-point rectangle leaves a circle 13 across. The 1-point outline reaches 0.5 beyond it,
    // which still lies inside the rectangle.
    const QRectF circle = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    if (colour) {
        // 0xFF3366CC becomes 0x3366CC, drawn as red 0x33, green 0x66, blue 0xCC.
        const quint32 rgb = *colour & 0xFFFFFF;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        painter.drawEllipse(circle);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(lineColour, 1.0));
        painter.drawEllipse(circle);
        // The cross sits at fixed points of the 16-point image.
        const qreal sx = rect.width() / 16.0;
        const qreal sy = rect.height() / 16.0;
        // In a 32 × 32 rectangle both scales are 2, so at(5.5, 5.5) lies 11 points in from the
        // left and the top.
        const auto at = [&](qreal x, qreal y) { return QPointF(rect.left() + x * sx, rect.top() + y * sy); };
        painter.setPen(QPen(lineColour, 1.4));
        painter.drawLine(at(5.5, 5.5), at(10.5, 10.5));
        painter.drawLine(at(10.5, 5.5), at(5.5, 10.5));
    }
    painter.restore();
}

namespace {

// Draws on demand, so the swatch follows the resolution and the appearance it is shown in.
class SwatchEngine final : public QIconEngine {
public:
    explicit SwatchEngine(std::optional<quint32> colour) : m_colour(colour) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // Read at each paint and not stored, so a cached icon still follows a palette change.
        const QColor line = QGuiApplication::palette().color(QPalette::PlaceholderText);
        drawFolderColourSwatch(*painter, QRectF(rect), m_colour, line);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Size 16 at scale 2 gives 32 pixels. With the ratio set, the painter still works in 0 to
        // 16, so paint() needs no scaling of its own.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new SwatchEngine(m_colour); }
    QString key() const override { return QStringLiteral("quendo-swatch"); }

private:
    std::optional<quint32> m_colour;
};

}

QIcon folderColourSwatch(std::optional<quint32> colour)
{
    // Keyed by the whole value: the absent value is a key of its own.
    static QHash<qint64, QIcon> cache;
    // Any quint32 fits in a qint64 as a value of 0 or more, so -1 cannot clash with a colour.
    const qint64 key = colour ? qint64(*colour) : -1;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QIcon(new SwatchEngine(colour)));
    return it.value();
}

}
