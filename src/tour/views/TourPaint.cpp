#include "tour/views/TourPaint.h"

#include "platform/Symbols.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>

#include <QCoreApplication>

namespace TourPaint {

QString tr(const char *text)
{
    return QCoreApplication::translate("Tour", text);
}

QFont font(double points, QFont::Weight weight, bool serif, bool mono)
{
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    if (serif)
        f.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")});
    f.setPixelSize(std::max(1, qRound(points)));
    f.setWeight(weight);
    return f;
}

QColor rgb(quint32 value, double opacity)
{
    QColor c = QColor::fromRgb(QRgb(value));
    c.setAlphaF(float(opacity));
    return c;
}

QColor primary(bool dark, double opacity)
{
    QColor c = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(float(opacity));
    return c;
}

QColor ink(bool dark)
{
    return dark ? rgb(0xF2F2F7) : rgb(0x1D1D1F);
}

QColor secondaryInk(bool dark)
{
    return dark ? rgb(0xEBEBF5, 0.62) : rgb(0x6E6E73);
}

QColor tertiaryInk(bool dark)
{
    return dark ? rgb(0xEBEBF5, 0.36) : rgb(0xAEAEB2);
}

QColor purple(bool dark)
{
    return dark ? rgb(0x8A76EA) : rgb(0x6B56DC);
}

QColor card(bool dark)
{
    return dark ? rgb(0x2A2A2E) : rgb(0xFFFFFF);
}

QColor accent()
{
    return ThemePalette::current().accent.color();
}

QColor onAccent()
{
    return ThemePalette::current().onAccent.color();
}

void transformed(QPainter &p, const QRectF &box, double opacity, double scale, double offset,
                 const std::function<void()> &draw, double degrees)
{
    if (opacity <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * opacity);
    const QPointF c = box.center();
    p.translate(c.x(), c.y() + offset);
    if (degrees != 0)
        p.rotate(degrees);
    p.scale(scale, scale);
    p.translate(-c.x(), -c.y());
    draw();
    p.restore();
}

void popIn(QPainter &p, const QRectF &box, double progress, const std::function<void()> &draw)
{
    const auto pop = TourCurves::popIn(progress);
    transformed(p, box, pop.opacity, pop.scale, pop.offset, draw);
}

void symbol(QPainter &p, const QString &name, const QRectF &box, const QColor &tint)
{
    const int side = std::max(1, qRound(std::min(box.width(), box.height())));
    const qreal dpr = std::max<qreal>(1, p.device() ? p.device()->devicePixelRatioF() : 1) * std::max(1.0, p.transform().m11());
    const QImage image = Symbols::image(name, side, tint, std::min<qreal>(dpr, 4));
    const QRectF target(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side);
    p.drawImage(target, image);
}

void roundRect(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border, double borderWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (fill.isValid() && fill.alpha() > 0) {
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (border.isValid() && border.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(border, borderWidth));
        const double h = borderWidth / 2;
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
    }
    p.restore();
}

void capsule(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border)
{
    roundRect(p, r, r.height() / 2, fill, border);
}

void shadow(QPainter &p, const QRectF &r, double radius, double blur, double dy, double opacity)
{
    // Blurred once per size: a box blur of a rounded rectangle's alpha, scaled to the blur.
    const int w = std::max(1, qRound(r.width())), h = std::max(1, qRound(r.height()));
    const int pad = qRound(blur * 2);
    const QString key = QStringLiteral("%1x%2r%3b%4").arg(w).arg(h).arg(radius).arg(blur);
    static QHash<QString, QImage> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage img(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setPen(Qt::NoPen);
            ip.setBrush(Qt::black);
            ip.drawRoundedRect(QRectF(pad, pad, w, h), radius, radius);
        }
        // Three box passes approximate a Gaussian.
        const int rad = std::max(1, qRound(blur / 2));
        for (int pass = 0; pass < 3; ++pass) {
            QImage out(img.size(), img.format());
            for (int y = 0; y < img.height(); ++y) {
                const QRgb *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
                int sum = 0;
                for (int x = -rad; x <= rad; ++x)
                    sum += qAlpha(src[std::clamp(x, 0, img.width() - 1)]);
                for (int x = 0; x < img.width(); ++x) {
                    dst[x] = qRgba(0, 0, 0, sum / (2 * rad + 1));
                    sum += qAlpha(src[std::min(x + rad + 1, img.width() - 1)]) - qAlpha(src[std::max(x - rad, 0)]);
                }
            }
            for (int x = 0; x < out.width(); ++x) {
                int sum = 0;
                for (int y = -rad; y <= rad; ++y)
                    sum += qAlpha(out.pixel(x, std::clamp(y, 0, out.height() - 1)));
                for (int y = 0; y < out.height(); ++y) {
                    img.setPixel(x, y, qRgba(0, 0, 0, sum / (2 * rad + 1)));
                    sum += qAlpha(out.pixel(x, std::min(y + rad + 1, out.height() - 1)))
                        - qAlpha(out.pixel(x, std::max(y - rad, 0)));
                }
            }
        }
        if (cache.size() > 200)
            cache.clear();
        it = cache.insert(key, img);
    }
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QPointF(r.left() - pad, r.top() - pad + dy), *it);
    p.restore();
}

void text(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &colour, int flags,
          Qt::TextElideMode elide)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    if (flags & Qt::TextWordWrap) {
        p.drawText(r, flags, text); // wraps inside the box, cut at its bottom
    } else {
        const QFontMetricsF m(font);
        p.drawText(r, flags, m.elidedText(text, elide, r.width() + 0.5));
    }
    p.restore();
}

double textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

}
