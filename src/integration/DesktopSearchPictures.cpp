/*
 * Makes the PNG bytes shown beside a search item. Folders and symbol tiles are painted on a
 * transparent square, and cached() keeps their encoded form by key, so a repeated request skips
 * the drawing. Site icons take a separate path: linkIcon() reads the file, and reencoded() checks,
 * decodes, shrinks and encodes it. That path leaves the cache alone, which matters because the
 * cache has no lock and linkIcon() is meant for a worker.
 */
#include "integration/DesktopSearchPictures.h"

#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr quint32 kDefaultFolderColour = 0x6B56DC;
constexpr double kScale = 2.0;
// The painters are scaled by kScale, so the sizes here are in points. kCanvas times kScale must
// stay equal to kSide (128 × 2 = 256), or the drawing is cut off or fills just a part of the
// image.
constexpr double kCanvas = 128;     // points
constexpr double kFolderWidth = 104;
constexpr double kTileSide = 112;
constexpr double kTileRadius = 28;
constexpr int kSymbolPoints = 54;
const QColor kTileColour(0x7A, 0x65, 0xE6);

QHash<QString, QByteArray> &pictureCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

std::optional<QByteArray> png(const QImage &image)
{
    // A failed drawing arrives here as a null image and becomes none.
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

QImage canvas()
{
    QImage image(DesktopSearchPictures::kSide, DesktopSearchPictures::kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed before anything is painted.
    image.fill(Qt::transparent);
    return image;
}

std::optional<QByteArray> cached(const QString &key, const std::function<QImage()> &draw)
{
    QHash<QString, QByteArray> &cache = pictureCache();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const std::optional<QByteArray> data = png(draw());
    // Only successes are stored: after a failure the next request draws again.
    if (data)
        cache.insert(key, *data);
    return data;
}

QImage drawTile(const QString &symbol)
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    // (128 − 112) / 2 = 8, so the tile spans points 8 to 120, which are pixels 16 to 240.
    const double inset = (kCanvas - kTileSide) / 2;
    const QRectF square(inset, inset, kTileSide, kTileSide);
    QPainterPath path;
    path.addRoundedRect(square, kTileRadius, kTileRadius);
    // A gentle top-to-bottom gradient of the tile's colour.
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, kTileColour.lighter(112));
    gradient.setColorAt(1, kTileColour);
    painter.fillPath(path, gradient);
    const QImage glyph = Symbols::image(symbol, kSymbolPoints, Qt::white, kScale);
    // Without a glyph the plain tile is still returned, so an unknown symbol does not cost the
    // item its picture.
    if (!glyph.isNull()) {
        // The glyph's size is in pixels and is brought back to points for centring: 108 × 96
        // pixels are 54 × 48 points, placed at 37, 40.
        const QSizeF size = QSizeF(glyph.size()) / kScale;
        painter.drawImage(QRectF(QPointF((kCanvas - size.width()) / 2, (kCanvas - size.height()) / 2), size), glyph);
    }
    return image;
}

QImage drawFolder(quint32 colour)
{
    FolderIcon icon;
    icon.width = kFolderWidth;
    icon.palette = FolderPalette::fromBase(colour);
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = kScale;
    const QImage folder = icon.image();
    if (folder.isNull())
        return {};
    QImage image = canvas();
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    painter.drawImage(QRectF(QPointF((kCanvas - icon.width) / 2, (kCanvas - icon.height()) / 2),
                             QSizeF(icon.width, icon.height())),
                      folder);
    return image;
}

}

namespace DesktopSearchPictures {

std::optional<QByteArray> folderPicture(quint32 colour)
{
    // The colour is written in decimal: 0x6B56DC gives "folder-7034588". The prefix keeps folders
    // apart from tiles in the shared cache.
    return cached(QStringLiteral("folder-") + QString::number(colour), [colour] { return drawFolder(colour); });
}

std::optional<QByteArray> tilePicture(const QString &symbol, const QString &key)
{
    // The cache looks at the key alone, so a caller must use a different key for each symbol; a
    // reused key returns the picture drawn first.
    return cached(key, [symbol] { return drawTile(symbol); });
}

std::optional<QByteArray> picture(const DesktopSearchItem &item)
{
    switch (item.kind) {
    case DesktopSearchItem::Kind::workspace:
        return folderPicture(item.colour.value_or(kDefaultFolderColour));
    case DesktopSearchItem::Kind::collection: {
        const QString symbol = item.symbol.value_or(BookmarkCollection::defaultSymbol());
        return tilePicture(symbol, QStringLiteral("tile-") + symbol);
    }
    case DesktopSearchItem::Kind::link:
        break;
    }
    return tilePicture(QStringLiteral("link"), QStringLiteral("tile-link"));
}

std::optional<QByteArray> reencoded(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaxSourceBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so a picture over the limit is refused without the
    // memory for its pixels; one whose size can't be told is refused too. A stored rotation may
    // swap the sides later, which is harmless as both have the same limit.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSourceSide || size.height() > kMaxSourceSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only shrinks, keeping the proportions: 512 × 128 becomes 256 × 64, and a 32 × 32 icon stays
    // as it is.
    if (image.width() > kSide || image.height() > kSide)
        image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return png(image);
}

std::optional<QByteArray> linkIcon(const QString &iconFile)
{
    // Only a regular file: a pipe or device in its place would block the read.
    if (!QFileInfo(iconFile).isFile())
        return std::nullopt;
    QFile file(iconFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSourceBytes)
        return std::nullopt;
    // The extra byte catches a file that grew after the size check: the data then exceeds the
    // limit and reencoded() refuses it, where a read cut at the limit would pass for a whole file.
    return reencoded(file.read(kMaxSourceBytes + 1));
}

QStringList cachedKeys()
{
    QStringList keys = pictureCache().keys();
    keys.sort();
    return keys;
}

void clearCache()
{
    pictureCache().clear();
}

}
