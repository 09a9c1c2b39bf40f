/*
 * Draws the tile of one file and fills in its picture as the answers arrive. setFile() starts a
 * background read of the modification time; when that is in, load() asks the shared loader, and it
 * asks again when the loader signals that path as ready. load() does nothing until the time is
 * known and the window is showing, so its callers may come in either order. The path registered
 * through keepOnly() has to follow both the current file and the showing state.
 */
#include "home/views/WidgetThumbnail.h"

#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/ViewLook.h"
#include "browser/views/WindowShowing.h"
#include "home/HomeWidgetTasks.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kThumbnailRadius = 6;

QColor thumbnailAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

}

// Without a given height the product is rounded to the nearest whole: a side of 34 gives 40.8, so
// 41.
WidgetThumbnail::WidgetThumbnail(const WidgetFile &file, int side, std::optional<int> height, QWidget *parent)
    : QWidget(parent), m_side(side), m_height(height ? *height : int(std::lround(side * 1.2)))
{
    setObjectName(QStringLiteral("widgetThumbnail"));
    // One point of room below for the shadow.
    setFixedSize(m_side, m_height + 1);
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        // The loader is shared and signals for other tiles' files too, so only this tile's path
        // counts.
        if (path == m_file.path)
            load();
    });
    // Off screen the tile lets its thumbnail go; on screen again it asks for it.
    WindowShowing::follow(this, [this](bool showing) {
        if (showing) {
            // The path is registered before load() asks for it.
            ThumbnailLoader::shared().keepOnly(this, {m_file.path});
            load();
            return;
        }
        // Only the picture is dropped. m_modified stays, so the tile can ask again on its return
        // without another read of the file.
        ThumbnailLoader::shared().keepOnly(this, {});
        m_image = QImage();
        update();
    });
    setFile(file);
}

WidgetThumbnail::~WidgetThumbnail()
{
    // The loader was given this tile's pointer as a key and lives on, so the key is withdrawn
    // before the pointer goes stale.
    ThumbnailLoader::shared().release(this);
}

void WidgetThumbnail::setFile(const WidgetFile &file)
{
    m_file = file;
    const QString name = PathText::shown(WidgetReadings::fileName(file.path));
    setToolTip(name);
    setAccessibleName(name);
    // Off screen an empty set is registered; the showing handler puts the path in later.
    ThumbnailLoader::shared().keepOnly(this, WindowShowing::of(this) ? QSet<QString>{m_file.path} : QSet<QString>());
    readModified();
}

void WidgetThumbnail::readModified()
{
    // Numbers the reads so that a late one is ignored. If file A is replaced by B while A is being
    // read, A's answer carries 1, finds m_reading at 2 and is dropped.
    const int reading = ++m_reading;
    // Cleared at once, so load() cannot pair the new path with the old file's time.
    m_modified.reset();
    const QString path = m_file.path;
    HomeWidgetTasks::run<qint64>(this, [path] { return WidgetReadings::modifiedSeconds(path); },
                             [this, reading](qint64 modified) {
                                 if (reading != m_reading)
                                     return;
                                 m_modified = modified;
                                 load();
                             });
}

void WidgetThumbnail::load()
{
    if (!m_modified || !WindowShowing::of(this))
        return;
    const qreal ratio = devicePixelRatioF();
    // In device pixels: a 40 × 48 tile at ratio 2 asks for 120 × 144.
    const QSize pixels(int(std::ceil(m_side * 1.5 * ratio)), int(std::ceil(m_height * 1.5 * ratio)));
    // Folders and files with no thumbnail answer nothing for good: the symbol stays.
    if (const std::optional<QImage> image = ThumbnailLoader::shared().thumbnail(m_file.path, *m_modified, pixels);
        image && !image->isNull()) {
        m_image = *image;
        update();
    }
}

qreal WidgetThumbnail::symbolSize() const
{
    // Taken from the shorter side: a 40 × 48 tile gets a symbol of 16.
    return 0.4 * std::min(m_side, m_height);
}

QSize WidgetThumbnail::sizeHint() const
{
    return {m_side, m_height + 1};
}

void WidgetThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QRectF box(0, 0, m_side, m_height);
    QPainterPath shape;
    shape.addRoundedRect(box, kThumbnailRadius, kThumbnailRadius);
    // The shadow is the same shape one point lower. It is painted first, so the tile covers all
    // but its lower rim.
    painter.fillPath(shape.translated(0, 1), thumbnailAlpha(Qt::black, 0.18));
    painter.fillPath(shape, look.window);
    painter.save();
    // The clip rounds the corners of the tint and the picture, which are both drawn as plain
    // rectangles.
    painter.setClipPath(shape);
    painter.fillRect(box, thumbnailAlpha(look.primary, 0.06));
    if (!m_image.isNull()) {
        // The picture covers the whole box and its overflow is clipped: 200 × 100 in a 40 × 48 box
        // becomes 96 × 48, losing 28 on the left and on the right.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_image);
    } else {
        const qreal size = symbolSize();
        const QImage symbol = Symbols::image(QStringLiteral("doc"), int(std::lround(size)), look.secondary, devicePixelRatioF());
        painter.drawImage(QRectF(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size)), symbol);
    }
    painter.restore();
}
