/*
 * Turns a sticker kind into a finished image. image() looks in a cache first; on a miss it draws
 * the bare sticker, makes a blurred shadow from it and lays the sticker over the shadow. Sizes are
 * in points, while the images hold side times the device pixel ratio in pixels and carry that
 * ratio, so the painters work in points. The cache has no lock, so image() has to stay on one
 * thread.
 */
#include "home/views/StickerDrawing.h"

#include "browser/views/ViewLook.h"
#include "home/StampPath.h"
#include "home/StickerCatalog.h"
#include "home/StickerPictures.h"
#include "home/views/HomeShadow.h"
#include "platform/Symbols.h"

#include <QCache>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <unicode/locid.h>

#include <cmath>

namespace StickerDrawing {

namespace {

// A white silhouette of `image`: white where it is drawn, with its alpha.
QImage stickerSilhouette(const QImage &image, const QColor &colour)
{
    QImage out = image;
    QPainter painter(&out);
    // SourceIn puts down the colour scaled by the alpha already there, so a half-covered edge
    // pixel becomes the colour at half strength and the outline stays smooth. The painter detaches
    // `out`, so the caller's image keeps its own pixels.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), colour);
    return out;
}

QImage stickerBlank(double side, qreal dpr)
{
    // Rounded up so that no part of a point is lost, and at least one pixel so that the image can
    // be painted on: 34 points at 1.25 are 42.5, so 43 pixels.
    const int pixels = std::max(1, int(std::ceil(side * dpr)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage has uninitialised pixels, so it has to be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

// The content of a sticker without its shadow.
QImage stickerContent(const HomeSticker::Kind &kind, double side, int edges, qreal dpr, const ViewLook &look)
{
    QImage image = stickerBlank(side, dpr);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF box(0, 0, side, side);
    auto placeholder = [&] {
        // The symbol takes 40% of the side, centred: for 34 points it is 13.6 wide with 10.2 left
        // on either side.
        const double symbol = 0.4 * side;
        painter.drawPixmap(QRectF((side - symbol) / 2, (side - symbol) / 2, symbol, symbol),
                           Symbols::pixmap(QStringLiteral("photo"), int(std::ceil(symbol)), look.secondary, dpr), QRectF());
    };
    switch (kind.type) {
    case HomeSticker::Type::emoji:
    case HomeSticker::Type::flag: {
        const QString text = kind.type == HomeSticker::Type::flag ? StickerPack::flagEmoji(kind.payload) : kind.payload;
        QFont font = ViewLook::font(0.78 * side);
        // QFont doesn't take a pixel size of 0, hence the lower limit of 1; a side of 34 gives 26.
        font.setPixelSize(std::max(1, int(0.78 * side)));
        // The text goes onto an image of its own because the edge is made from its alpha alone.
        QImage glyph = stickerBlank(side, dpr);
        {
            QPainter text_(&glyph);
            text_.setRenderHint(QPainter::TextAntialiasing);
            text_.setFont(font);
            text_.setPen(Qt::black);
            text_.drawText(box, Qt::AlignCenter, text);
        }
        const QImage white = stickerSilhouette(glyph, Qt::white);
        // The factor gives 0.95 at 34 points, so the limit of 1.2 applies there; from about 43
        // points on the factor takes over.
        const double w = std::max(0.028 * side, 1.2);
        for (int i = 0; i < edges; ++i) {
            // The copies stand evenly on a circle of radius w: four edges put them right, below,
            // left and above. With edges at 0 the loop doesn't run, so nothing is divided by it
            // and the glyph has no edge.
            const double a = double(i) / edges * 2 * M_PI;
            painter.drawImage(QPointF(std::cos(a) * w, std::sin(a) * w), white);
        }
        painter.drawImage(QPointF(0, 0), glyph);
        break;
    }
    case HomeSticker::Type::stamp:
        if (const std::optional<StickerStamp> stamp = StickerStamp::named(kind.payload)) {
            // The stamp is 0.86 of the side wide, so it moves right by 0.07 of the side to stand
            // centred, 7 points at 100.
            painter.translate((side - 0.86 * side) / 2, 0);
            paintStamp(painter, stamp->colour, stamp->path, side);
        } else {
            placeholder();
        }
        break;
    case HomeSticker::Type::picture:
        if (const StickerPictures::Look picture = StickerPictures::shared().picture(kind.payload);
            picture.state == StickerPictures::State::ready) {
            // The whole picture is kept and fitted: 400 × 200 in a side of 34 becomes 34 × 17,
            // with 8.5 free above and below.
            const QSizeF fitted = QSizeF(picture.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted), picture.image);
        } else {
            placeholder();
        }
        break;
    }
    return image;
}

QString stickerCacheKey(const HomeSticker::Kind &kind, double side, int edges, qreal dpr, bool dark)
{
    // Whatever changes the drawing has to be in this key, or a wrong image is returned. `dark` is
    // there because the placeholder is drawn in a colour of the look.
    return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(int(kind.type)).arg(kind.payload).arg(side).arg(edges).arg(dpr).arg(dark);
}

}

void paintStamp(QPainter &painter, quint32 colour, const QString &path, double side)
{
    const double w = 0.86 * side;
    const double h = side;
    // The stamp is made on its own sheet because the bites erase what lies beneath them; cut
    // directly with `painter`, they would also take away what it had drawn before.
    QImage paper(int(std::ceil(w * painter.device()->devicePixelRatioF())), int(std::ceil(h * painter.device()->devicePixelRatioF())),
                 QImage::Format_ARGB32_Premultiplied);
    paper.setDevicePixelRatio(painter.device()->devicePixelRatioF());
    paper.fill(Qt::transparent);
    {
        QPainter p(&paper);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0.985f, 0.985f, 0.985f));
        // The perforation: half-round bites cut out along every edge.
        const double r = std::max(0.035 * side, 1.4);
        // Bites are 2r wide and 2.9r apart, which leaves 0.9r of paper between them. At a side of
        // 100, r is 3.5 and the centres are 10.15 apart, the first at 5.075.
        const double s = 2.9 * r;
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.setPen(Qt::NoPen);
        // DestinationOut uses only the alpha of the brush, so any opaque colour would cut the
        // same.
        p.setBrush(Qt::black);
        for (double x = s / 2; x < w; x += s) {
            p.drawEllipse(QPointF(x, 0), r, r);
            p.drawEllipse(QPointF(x, h), r, r);
        }
        for (double y = s / 2; y < h; y += s) {
            p.drawEllipse(QPointF(0, y), r, r);
            p.drawEllipse(QPointF(w, y), r, r);
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const double inset = std::max(0.08 * side, 3.0);
        const QRectF inner = QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset);
        p.fillRect(inner, QColor::fromRgb(QRgb(0xFF000000u | colour)));
        // The path is laid out in a 24 × 24 box with its middle at 12, and is scaled to 66% of the
        // shorter inner side. At a side of 100 the inset is 8, the inner field 70 × 84 and k is
        // 1.925.
        const double k = std::min(inner.width(), inner.height()) * 0.66 / 24;
        QTransform transform;
        transform.translate(inner.center().x() - 12 * k, inner.center().y() - 12 * k);
        transform.scale(k, k);
        QPen pen(Qt::white, std::max(1.9 * k, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The path is mapped instead of scaling the painter, because the pen width already
        // contains k and would otherwise be scaled twice.
        p.drawPath(transform.map(StampPath::path(path)));
    }
    painter.drawImage(QPointF(0, 0), paper);
}

QImage image(const HomeSticker::Kind &kind, double side, int edges, qreal devicePixelRatio, const QWidget *lookOf)
{
    // Each image counts as 1, so up to 400 are held and the least recently used go first. The
    // cache owns its objects and may delete them at a later insert, so callers get a QImage by
    // value and never the pointer.
    static QCache<QString, QImage> cache(400);
    const ViewLook look = ViewLook::current(lookOf);
    const QString key = stickerCacheKey(kind, side, edges, devicePixelRatio, look.dark);
    if (const QImage *cached = cache.object(key))
        return *cached;
    const QImage content = stickerContent(kind, side, edges, devicePixelRatio, look);
    // The shadow: the silhouette in black at 0.32, blurred, moved down.
    const double radius = std::max(0.05 * side, 1.0) * devicePixelRatio;
    // The alpha comes to 81 of 255. The radius is in pixels: 34 points at a ratio of 2 give 1.7 ×
    // 2 = 3.4.
    const QImage shadow = HomeShadow::blurredSilhouette(content, QColor(0, 0, 0, int(0.32 * 255)), radius);
    QImage result = stickerBlank(side, devicePixelRatio);
    {
        QPainter painter(&result);
        painter.drawImage(QPointF(0, 0.04 * side), shadow);
        painter.drawImage(QPointF(0, 0), content);
    }
    // A picture still being read is not cached here: it shows once loaded() comes.
    if (kind.type != HomeSticker::Type::picture
        || StickerPictures::shared().picture(kind.payload).state != StickerPictures::State::loading)
        cache.insert(key, new QImage(result));
    return result;
}

QString label(const HomeSticker::Kind &kind)
{
    switch (kind.type) {
    case HomeSticker::Type::emoji: return kind.payload;
    case HomeSticker::Type::stamp: return QCoreApplication::translate("StickerDrawing", "Stamp: %1").arg(kind.payload);
    case HomeSticker::Type::flag: {
        // A locale with an empty language and only a region, such as "JP", is enough for ICU to
        // name the country in the language of the second locale.
        const icu::Locale region("", kind.payload.toUpper().toLatin1().constData());
        icu::UnicodeString name;
        region.getDisplayCountry(icu::Locale(QLocale().name().toLatin1().constData()), name);
        // This constructor copies the UTF-16 text, which it must, as `name` ends with this block.
        const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
        return text.isEmpty() ? kind.payload : text;
    }
    case HomeSticker::Type::picture: return QCoreApplication::translate("StickerDrawing", "Your picture");
    }
    return {};
}

}
