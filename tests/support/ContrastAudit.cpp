#include "ContrastAudit.h"

#include "settings/ColourMath.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>
#include <QWidget>

#include <cmath>
#include <optional>

namespace ContrastAudit {

namespace {

struct Drawn {
    QString text; // empty for a symbol
    QColor colour;
    QRectF rect;  // in the recorder's device
    double pixelSize = 0;
    bool bold = false;
};

// A paint engine that draws nothing and keeps what it was asked to draw.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyOpacity)
            m_opacity = state.opacity();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text().trimmed();
        if (text.isEmpty())
            return;
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        QColor colour = m_pen.color();
        colour.setAlphaF(colour.alphaF() * m_opacity);
        const QFont font = item.font();
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        drawn.append({text, colour, m_transform.mapRect(local), size * std::sqrt(std::abs(m_transform.determinant())),
                      font.weight() >= QFont::DemiBold});
    }
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &source) override
    {
        symbol(r, pixmap.toImage().copy(source.toRect()));
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        symbol(r, image.copy(source.toRect()));
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}

    QList<Drawn> drawn;

private:
    // A small picture of one colour (a tinted symbol) is a glyph; anything else is a picture.
    void symbol(const QRectF &r, const QImage &picture)
    {
        const QRectF shown = m_transform.mapRect(r);
        // Under half strength it is shading (a shadow, a glow), not a symbol to read.
        if (shown.width() > 40 || shown.height() > 40 || shown.width() < 6 || picture.isNull() || m_opacity < 0.5)
            return;
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        double red = 0, green = 0, blue = 0, count = 0, inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                inked += c.alphaF() > 0.1 ? 1 : 0;
                if (c.alphaF() < 0.6)
                    continue;
                red += c.redF(), green += c.greenF(), blue += c.blueF(), ++count;
            }
        // A glyph is solid strokes with room between them: a soft picture is a shadow, a
        // picture filled to its edges a tile, a dot or a swatch behind a glyph.
        if (count < 6 || count < 0.5 * inked || count > 0.6 * image.width() * image.height())
            return;
        const QColor mean = QColor::fromRgbF(float(red / count), float(green / count), float(blue / count));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alphaF() >= 0.6
                    && std::abs(c.red() - mean.red()) + std::abs(c.green() - mean.green()) + std::abs(c.blue() - mean.blue()) > 60)
                    return; // more than one colour: a picture, not a symbol
            }
        QColor colour = mean;
        colour.setAlphaF(m_opacity);
        drawn.append({QString(), colour, shown, 0, false});
    }

    QTransform m_transform;
    QPen m_pen;
    double m_opacity = 1;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

quint32 rgbOf(const QColor &colour)
{
    return ColourMath::toRGB(colour);
}

// The colour that covers most of `area` of the grab (within `limit`), by buckets of 16
// levels a channel, as the mean of its bucket.
QColor mostCommon(const QImage &grab, const QRegion &area, std::optional<QColor> except = std::nullopt, double *share = nullptr)
{
    qint64 all = 0;
    // The bucket of a colour left out (the ink itself, when the box is read).
    const auto bucketOf = [](int r, int g, int b) { return quint32(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); };
    const bool leaves = except.has_value();
    const quint32 left = leaves ? bucketOf(except->red(), except->green(), except->blue()) : 0;
    QHash<quint32, int> counts;
    QHash<quint32, std::array<qint64, 3>> sums;
    for (const QRect &part : area)
        for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb pixel = grab.pixel(x, y);
            const quint32 bucket = bucketOf(qRed(pixel), qGreen(pixel), qBlue(pixel));
            ++all;
            if (leaves && bucket == left)
                continue;
            ++counts[bucket];
            auto &sum = sums[bucket];
            sum[0] += qRed(pixel), sum[1] += qGreen(pixel), sum[2] += qBlue(pixel);
        }
    quint32 best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), best = it.key();
    if (most <= 0)
        return {};
    if (share)
        *share = double(most) / double(all);
    const auto &sum = sums.value(best);
    return QColor(int(sum[0] / most), int(sum[1] / most), int(sum[2] / most));
}

// What lies behind text or a symbol in `rect`: the ring of pixels just round it (inside
// `limit`, the widget's own visible area), else the rect itself. Where the ring and the rect's
// own pixels (the ink left out) disagree and one colour fills much of the rect, the text sits
// on a shape smaller than its box (a small drawn button), and what is under it is that colour.
// Text the colour of all round it leaves only its fringe in the rect: the ring holds then.
QColor backgroundIn(const QImage &grab, const QRect &rect, const QRect &limit, const QColor &ink)
{
    const QRect bounds = limit.intersected(grab.rect());
    const QRegion ring = QRegion(rect.adjusted(-3, -3, 3, 3).intersected(bounds)) - QRegion(rect);
    qsizetype count = 0;
    for (const QRect &part : ring)
        count += qsizetype(part.width()) * part.height();
    const QRegion box(rect.intersected(bounds));
    if (count < 12)
        return mostCommon(grab, box);
    QColor opaqueInk = ink;
    opaqueInk.setAlpha(255);
    const QColor around = mostCommon(grab, ring);
    double share = 0;
    const QColor under = mostCommon(grab, box, opaqueInk, &share);
    return under.isValid() && under != around && share >= 0.4 ? under : around;
}

QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
            name += QStringLiteral(" in ") + QString::fromLatin1(up->metaObject()->className()) + u'#' + up->objectName();
            break;
        }
    return name;
}

}

double contrast(const QColor &a, const QColor &b)
{
    return ColourMath::contrastRatio(rgbOf(a), rgbOf(b));
}

QString Finding::describe() const
{
    return QStringLiteral("%1: \"%2\" %3 on %4 is %5:1 (needs %6:1) at %7,%8")
        .arg(widget, text, colour.name(), background.name(), QString::number(ratio, 'f', 2), QString::number(needed, 'f', 1))
        .arg(rect.x())
        .arg(rect.y());
}

QList<Finding> audit(QWidget *window)
{
    QList<Finding> findings;
    const QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = grab.width() / double(std::max(1, window->width()));
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window)
            continue;
        const QRegion visible = widget->visibleRegion();
        if (visible.isEmpty())
            continue;
        const QPoint offset = widget->mapTo(window, QPoint(0, 0));
        RecordingDevice device(window->size());
        {
            QPainter painter(&device);
            widget->render(&painter, offset, visible, QWidget::RenderFlags());
        }
        const QRect shownRect = visible.boundingRect().translated(offset);
        const QList<Drawn> &all = device.engine().drawn;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Drawn &drawn = all.at(i);
            // The same text drawn again a pixel or two away at once is a shadow under it: the
            // text is judged against its shadow, which outlines it, and the shadow not at all.
            auto shadowOf = [&all](qsizetype under, qsizetype over) {
                return under >= 0 && over < all.size() && !all.at(under).text.isEmpty()
                    && all.at(under).text == all.at(over).text
                    && QLineF(all.at(under).rect.topLeft(), all.at(over).rect.topLeft()).length() <= 2.5
                    && all.at(under).rect.size() == all.at(over).rect.size();
            };
            if (shadowOf(i, i + 1))
                continue;
            const std::optional<QColor> shadow = shadowOf(i - 1, i) ? std::optional(all.at(i - 1).colour) : std::nullopt;
            const QRectF where = drawn.rect.intersected(shownRect);
            if (where.width() < 2 || where.height() < 4)
                continue;
            const QRect inGrab(QPointF(where.topLeft() * scale).toPoint(), QPointF(where.bottomRight() * scale).toPoint());
            const QRect limit(QPointF(QPointF(shownRect.topLeft()) * scale).toPoint(),
                              QPointF(QPointF(shownRect.bottomRight()) * scale).toPoint());
            // Letters drawn under 6 pixels are a picture's marking (a kind on a tiny file icon),
            // not text to read.
            if (!drawn.text.isEmpty() && drawn.pixelSize < 6)
                continue;
            // Drawn to be unseen (a button fading in, an empty field's hint kept in place).
            if (drawn.colour.alphaF() < 0.1)
                continue;
            const QColor background = backgroundIn(grab, inGrab, limit, drawn.colour);
            if (!background.isValid())
                continue;
            const QColor colour = over(drawn.colour, background);
            const bool large = drawn.text.isEmpty() || drawn.pixelSize >= 24 || (drawn.bold && drawn.pixelSize >= 18.66);
            const double needed = large ? 3.0 : 4.5;
            double ratio = contrast(colour, background);
            if (shadow)
                ratio = std::max(ratio, contrast(colour, over(*shadow, background)));
            if (ratio + 1e-6 < needed)
                findings.append({nameOf(widget), drawn.text.isEmpty() ? QStringLiteral("symbol") : drawn.text, colour,
                                 background, ratio, needed, where});
        }
    }
    return findings;
}

double sampleText(QWidget *window, const QRect &rect)
{
    const QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = grab.width() / double(std::max(1, window->width()));
    const QRect inGrab(QPointF(QPointF(rect.topLeft()) * scale).toPoint(), QPointF(QPointF(rect.bottomRight()) * scale).toPoint());
    const QColor background = mostCommon(grab, QRegion(inGrab.intersected(grab.rect())));
    if (!background.isValid())
        return 0;
    double best = 1;
    const QRect inside = inGrab.intersected(grab.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(QColor::fromRgb(grab.pixel(x, y)), background));
    return best;
}

}
