/*
 * Paints one item in the middle of a fixed-height box and lays a child video surface over it on
 * request. A new item, or a change WindowShowing reports, first settles which path the shared
 * ThumbnailLoader keeps for this widget, then asks for a repaint. Painting chooses between folder
 * icon, thumbnail and type icon; when the loader later reports the item's path as ready, another
 * repaint picks the thumbnail up.
 */
#include "browser/preview/views/PreviewPicture.h"

#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture box is this tall (the retro frame a little less); the picture inside this big.
constexpr int kPictureBoxHeight = 200;
constexpr int kRetroPictureBoxHeight = 190;
// Fits both box heights: 15 points stay free above and below in the rounded box, 10 in the retro
// one.
constexpr int kPictureSide = 170;
// A file without a thumbnail shows its type's icon this big meanwhile.
constexpr int kPictureIconSide = 96;

}

PreviewPicture::PreviewPicture(QWidget *parent, Frame frame)
    : QWidget(parent), m_frame(frame)
{
    setFixedHeight(frame == Frame::retro ? kRetroPictureBoxHeight : kPictureBoxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        if (m_item && path == m_item->path())
            update();
    });
    // Off screen the picture is let go; on screen again it is asked for.
    WindowShowing::follow(this, [this](bool) {
        keepItsPicture();
        update();
    });
}

// The loader knows this widget by its pointer, so what is kept under it has to be given up before
// the pointer dies.
PreviewPicture::~PreviewPicture() { ThumbnailLoader::shared().release(this); }

void PreviewPicture::setItem(const std::optional<FileItem> &item)
{
    if (item == m_item)
        return;
    m_item = item;
    // Has to follow the assignment above, as it reads m_item to choose the path.
    keepItsPicture();
    setAccessibleName(m_item ? QCoreApplication::translate("PreviewPane", "Picture of %1").arg(m_item->name) : QString());
    update();
}

void PreviewPicture::keepItsPicture()
{
    // No item, a folder or a window off screen all lead to the empty set, which keeps nothing for
    // this widget.
    const bool keeps = m_item && !m_item->isFolder && WindowShowing::of(this);
    ThumbnailLoader::shared().keepOnly(this, keeps ? QSet<QString>{m_item->path()} : QSet<QString>{});
}

// Repeated calls with the same `show` change nothing; `player` is used only when a surface is
// made.
void PreviewPicture::showVideo(PreviewPlayer *player, bool show)
{
    if (show && !m_surface) {
        m_surface = new PreviewVideoSurface(player, this, cornerRadius());
        m_surface->setGeometry(surfaceRect());
        m_surface->show();
    } else if (!show && m_surface) {
        delete m_surface;
        // resizeEvent and paintEvent test this pointer, and surface() hands it out, so it must not
        // outlast the surface.
        m_surface = nullptr;
    }
}

qreal PreviewPicture::cornerRadius() const
{
    // With a roundness of 0.5 the radius is 5.
    return m_frame == Frame::retro ? 0 : 10 * ViewLook::current(this).roundness;
}

void PreviewPicture::resizeEvent(QResizeEvent *)
{
    if (m_surface)
        m_surface->setGeometry(surfaceRect());
}

// The retro frame's outline stays drawn around the playing video.
QRect PreviewPicture::surfaceRect() const
{
    return m_frame == Frame::retro ? rect().adjusted(1, 1, -1, -1) : rect();
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ViewLook look = ViewLook::current(this);
    QPainterPath box;
    if (m_frame == Frame::retro) {
        box.addRect(QRectF(rect()));
        painter.fillPath(box, Qt::white);
        painter.setPen(QPen(look.palette.line ? look.palette.line->color() : QColor(Qt::gray), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset puts the middle of the 1-wide pen inside the edge; drawn on the
        // edge itself, half the line would be cut off.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        const qreal radius = cornerRadius();
        QColor back = look.primary;
        back.setAlphaF(0.05);
        box.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(box, back);
    }
    if (m_surface)
        m_surface->setCornerRadius(cornerRadius());
    if (!m_item)
        return;
    painter.setClipPath(box);
    const QPointF centre = QRectF(rect()).center();
    if (m_item->isFolder) {
        FolderIcon folder;
        folder.width = kPictureSide * 0.8;
        folder.palette = TilePainter::folderPalette(m_item->pickedColour());
        folder.symbol = TilePainter::folderSymbol(*m_item);
        folder.flat = look.palette.flatFolders;
        folder.devicePixelRatio = devicePixelRatioF();
        folder.paint(&painter, centre - QPointF(folder.width / 2, folder.height() / 2));
        return;
    }
    if (TilePainter::showsThumbnail(*m_item) && WindowShowing::of(this)) {
        const qint64 mtime = m_item->modified ? m_item->modified->toSecsSinceEpoch() : 0;
        // Asked for in device pixels: at a ratio of 2 this is 340 by 340.
        const QSize pixels = (QSizeF(kPictureSide, kPictureSide) * devicePixelRatioF()).toSize();
        if (const auto image = ThumbnailLoader::shared().thumbnail(m_item->path(), mtime, pixels)) {
            QSizeF size = QSizeF(image->size());
            // Fits the longer side to 170, enlarging small images too: 400 by 200 becomes 170 by
            // 85.
            size.scale(kPictureSide, kPictureSide, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), *image);
            return;
        }
    }
    SystemFolderIcon::fileIconForName(m_item->name)
        .paint(&painter, QRectF(centre - QPointF(kPictureIconSide / 2.0, kPictureIconSide / 2.0), QSizeF(kPictureIconSide, kPictureIconSide))
                             .toAlignedRect());
}
