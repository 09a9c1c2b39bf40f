/*
 * Draws a workspace's images as tiles that fetch a picture only while both the tile and its window
 * are showing. A shown tile asks the shared thumbnail loader for its picture; if none comes back,
 * the loader's ready signal for the same path makes it ask again. A new picture sets the tile's
 * width through sizeHint(), and taking the tile off the page drops both picture and size. Mouse
 * events select, open or drag out the file, the first two through callbacks the shelf binds to
 * each entry. The shelf puts the tiles and a closing add cell into a grid, placed directly or
 * inside a sideways scroll area.
 */
#include "workspaces/views/ImageShelf.h"

#include "browser/views/SizeText.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "platform/PathText.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/AddItemsCard.h"
#include "workspaces/views/WorkspaceGrid.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <cmath>

namespace {

constexpr int kThumbnailSide = 300;
constexpr double kTileCorner = 14;

}

int ImageTile::widthFor(const QSize &thumbnail)
{
    // A null or empty size would divide by zero below.
    if (thumbnail.width() <= 0 || thumbnail.height() <= 0)
        return kDefaultWidth;
    // Scales the picture to the tile's height, then limits the width. 1600 by 1200 gives 168 *
    // 1600 / 1200 = 224; 400 by 100 gives 672, cut to 300; 100 by 400 gives 42, raised to 140. The
    // conversion to double keeps the division from dropping fractions.
    const double width = double(kHeight) * thumbnail.width() / thumbnail.height();
    return int(std::round(std::clamp(width, 140.0, 300.0)));
}

ImageTile::ImageTile(const WorkspacePage::FileEntry &entry, bool selected, std::function<void()> select,
                     std::function<void()> open, WorkspaceMenu menu, QWidget *parent)
    : QWidget(parent), m_entry(entry), m_selected(selected), m_select(std::move(select)), m_open(std::move(open)),
      m_menu(std::move(menu))
{
    setFocusPolicy(Qt::TabFocus);
    setToolTip(entry.file.path());
    const QString name = QFileInfo(entry.file.path()).fileName();
    setAccessibleName(name + QStringLiteral(", ") + subtitle());
    setAccessibleDescription(selected ? tr("Selected", "Accessibility: the chosen image") : QString());
    // Only a shown tile holds a picture; one taken while hidden would widen it unseen.
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        // The loader is shared by all tiles, so ready also arrives for other tiles' paths.
        if (path == m_entry.file.path() && isVisible())
            loadThumbnail();
    });
    // A window off screen for a while holds no pictures; the tile keeps its width meanwhile.
    WindowShowing::follow(this, [this](bool showing) {
        if (showing) {
            // The window can come back while this tile itself is still hidden; showEvent() loads
            // it later.
            if (isVisible())
                loadThumbnail();
            return;
        }
        m_thumbnail.reset();
        ThumbnailLoader::shared().keepOnly(this, {});
        update();
    });
}

ImageTile::~ImageTile()
{
    // The shared loader knows the tile by its pointer, which must not stay there once the tile is
    // gone.
    ThumbnailLoader::shared().release(this);
}

void ImageTile::setFacts(const WorkspacePage::FileEntry &entry)
{
    // Compared before m_entry is overwritten, or the two dates would always be equal. The old
    // picture stays up until loadThumbnail() gets a different one.
    const bool newPicture = entry.modified != m_entry.modified;
    m_entry = entry;
    setAccessibleName(QFileInfo(entry.file.path()).fileName() + QStringLiteral(", ") + subtitle());
    if (newPicture && isVisible())
        loadThumbnail();
    update();
}

QString ImageTile::subtitle() const
{
    // Without a known size the line is the place alone, with no trailing dot.
    if (!m_entry.size)
        return m_entry.place.text;
    return m_entry.place.text + QStringLiteral(" · ") + SizeText::byteCount(*m_entry.size);
}

QSize ImageTile::sizeHint() const
{
    // Room for the selection ring 4 points outside the tile.
    const int width = m_pictureSize ? widthFor(*m_pictureSize) : kDefaultWidth;
    // The 12 points are the 6-point inset paintEvent() takes off each side: a tile without a
    // picture asks for 212 by 180 and draws 200 by 168.
    return {width + 12, kHeight + 12};
}

void ImageTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadThumbnail();
}

void ImageTile::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A tile taken off the page holds no picture; one whose window hides waits for the
    // window's report.
    if (event->spontaneous())
        return;
    // Forgetting the size as well returns the tile to its default width, and makes the next
    // picture count as resized, so the layout is told again.
    m_thumbnail.reset();
    m_pictureSize.reset();
    ThumbnailLoader::shared().release(this);
}

void ImageTile::loadThumbnail()
{
    // A file that is only in the cloud or was not found keeps its icon. The window is checked too,
    // since a tile can count as visible in a window that is not showing.
    if (m_entry.isOnlyInCloud || !m_entry.file.state.isFound() || !WindowShowing::of(this))
        return;
    const QString path = m_entry.file.path();
    // A missing date goes to the loader as 0.
    const qint64 mtime = m_entry.modified ? m_entry.modified->toSecsSinceEpoch() : 0;
    // The loader works in pixels, not points: at a ratio of 1.5 this asks for 450 by 450.
    const int pixels = int(kThumbnailSide * devicePixelRatioF());
    ThumbnailLoader::shared().keepOnly(this, {path});
    const auto image = ThumbnailLoader::shared().thumbnail(path, mtime, QSize(pixels, pixels));
    // An empty result leaves the tile as it is until ready comes. The cache key tells whether this
    // is the image already held, so repeated ready signals cause no repaint or new layout.
    if (image && !image->isNull() && (!m_thumbnail || m_thumbnail->cacheKey() != image->cacheKey())) {
        m_thumbnail = *image;
        const bool resized = m_pictureSize != image->size();
        m_pictureSize = image->size();
        if (resized)
            updateGeometry();
        update();
    }
}

void ImageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 6 points left free on each side take the shadow and the ring, both drawn outside the
    // tile.
    const QRectF tile = QRectF(rect()).adjusted(6, 6, -6, -6);
    QPainterPath shape;
    shape.addRoundedRect(tile, kTileCorner, kTileCorner);
    // Shadow: black at 16 %, 4 points down.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        // Three rounds from the widest to the narrowest, with alpha 10, 13 and 20; where they
        // overlap they add up, so the shadow fades outwards.
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.16 / (i + 1))));
        painter.drawRoundedRect(tile.translated(0, 3).adjusted(-i, -i + 1, i, i), kTileCorner + i, kTileCorner + i);
    }
    // The clip keeps picture, shade and text inside the rounded corners. It has to be lifted by
    // restore() before the ring, which lies outside the shape.
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, WorkspaceLook::wellFill());
    if (m_thumbnail) {
        const QSizeF source = QSizeF(m_thumbnail->size()) / m_thumbnail->devicePixelRatio();
        // The larger ratio fills the tile and lets the rest be clipped. A 300 by 150 picture in a
        // 300 by 168 tile takes max(1, 1.12), is drawn 336 by 168 and loses 18 points at each
        // side.
        const double scale = std::max(tile.width() / source.width(), tile.height() / source.height());
        const QSizeF drawn = source * scale;
        painter.drawImage(QRectF(tile.center().x() - drawn.width() / 2, tile.center().y() - drawn.height() / 2,
                                 drawn.width(), drawn.height()),
                          *m_thumbnail);
    } else {
        const QIcon icon = SystemFolderIcon::fileIconForName(QFileInfo(m_entry.file.path()).fileName());
        painter.drawPixmap(QPointF(tile.center().x() - 32, tile.center().y() - 32),
                           icon.pixmap(QSize(64, 64), devicePixelRatioF()));
    }
    QLinearGradient shade(0, tile.bottom() - 74, 0, tile.bottom());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, int(255 * 0.7)));
    painter.fillRect(QRectF(tile.left(), tile.bottom() - 74, tile.width(), 74), shade);
    const QFont nameFont = WorkspaceLook::font(13, QFont::DemiBold);
    const QFont subFont = WorkspaceLook::font(11);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF subMetrics(subFont);
    const double textWidth = tile.width() - 24;
    // The lines are placed from the bottom up, so the font's real height pushes the name upwards
    // and never the place line out of the tile.
    const double subTop = tile.bottom() - 10 - subMetrics.height();
    const double nameTop = subTop - 1 - nameMetrics.height();
    const QString name = nameMetrics.elidedText(QFileInfo(m_entry.file.path()).fileName(), Qt::ElideMiddle, textWidth);
    const QString sub = subMetrics.elidedText(subtitle(), Qt::ElideRight, textWidth);
    auto text = [&](double top, const QFont &font, const QString &value, double alpha) {
        painter.setFont(font);
        // A dark copy one point lower goes first, so the light text over it stays readable on a
        // bright picture.
        painter.setPen(QColor(0, 0, 0, int(255 * 0.35)));
        painter.drawText(QRectF(tile.left() + 12, top + 1, textWidth, QFontMetricsF(font).height()), Qt::AlignLeft, value);
        painter.setPen(QColor(255, 255, 255, int(255 * alpha)));
        painter.drawText(QRectF(tile.left() + 12, top, textWidth, QFontMetricsF(font).height()), Qt::AlignLeft, value);
    };
    text(nameTop, nameFont, name, 1);
    text(subTop, subFont, sub, 0.85);
    painter.restore();
    if (m_selected || hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        QColor ring = ViewColours::accent();
        // A tile with only keyboard focus gets the ring at half strength, to tell it from the
        // selected one.
        if (!m_selected)
            ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 2));
        // Three points out plus half the 2-point pen reaches 4 points, within the 6-point margin;
        // the radius 17 is the tile's 14 plus those 3.
        painter.drawRoundedRect(tile.adjusted(-3, -3, 3, 3), 17, 17);
    }
}

void ImageTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        // Set before m_select() runs, so isHeld() is already true if selecting makes the page look
        // at its tiles again.
        m_pressed = true;
        if (m_select)
            m_select();
    }
    QWidget::mousePressEvent(event);
}

void ImageTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void ImageTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Returns without the base call, whose default is to run mousePressEvent() and so select and
    // hold the tile again.
    if (event->button() == Qt::LeftButton && m_open) {
        m_open();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ImageTile::mouseMoveEvent(QMouseEvent *event)
{
    // Moves shorter than the system's drag distance still count as part of a click.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Dragged out, the tile hands over its file.
    m_pressed = false;
    // m_dragging takes over from m_pressed, so isHeld() stays true through the drag even though
    // the release may never reach the tile.
    m_dragging = true;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls({PathText::fileUrl(m_entry.file.path())});
    drag->setMimeData(data);
    drag->setPixmap(grab().scaledToHeight(80, Qt::SmoothTransformation));
    // exec() runs its own event loop, in which the tile can be deleted; members may be touched
    // afterwards only if it still exists.
    QPointer<ImageTile> self(this);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    if (self)
        m_dragging = false;
}

void ImageTile::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu)
        return;
    QMenu menu(this);
    m_menu(menu);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

ImageShelf::ImageShelf(const QList<WorkspacePage::FileEntry> &entries, const std::optional<QUuid> &selected, bool wraps,
                       std::function<void(const WorkspacePage::FileEntry &)> select,
                       std::function<void(const WorkspacePage::FileEntry &)> open, std::function<void()> addImages,
                       std::function<void(QMenu &, const WorkspacePage::FileEntry &)> menu, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageShelf"));
    auto *grid = new WorkspaceGrid(wraps ? WorkspaceGrid::Mode::flow : WorkspaceGrid::Mode::strip, 0, 0, 2, 2);
    for (const WorkspacePage::FileEntry &entry : entries) {
        WorkspaceMenu tileMenu;
        // Left empty when the shelf has no menu callback, which makes the tile ignore context menu
        // requests.
        if (menu)
            tileMenu = [menu, entry](QMenu &m) { menu(m, entry); };
        // The callbacks capture the entry by value, as they outlive the list passed in. select and
        // open are called unchecked and must be set; menu and addImages may be empty.
        auto *tile = new ImageTile(
            entry, selected && *selected == entry.file.id, [select, entry] { select(entry); },
            [open, entry] { open(entry); }, tileMenu);
        grid->addItem(tile);
        m_tiles.append(tile);
    }
    auto *add = AddItemsCard::images(nullptr);
    connect(add, &QAbstractButton::clicked, this, [addImages] {
        if (addImages)
            addImages();
    });
    // The add tile sits in the same 6-point margin the image tiles keep for their ring.
    auto *addCell = new QWidget;
    auto *addLayout = new QVBoxLayout(addCell);
    addLayout->setContentsMargins(6, 6, 6, 6);
    addLayout->addWidget(add);
    addCell->setFixedSize(add->width() + 12, add->height() + 12);
    grid->addItem(addCell);

    auto *layout = new QVBoxLayout(this);
    // The negative side margins cancel the tiles' own 6 points, so their drawn edges line up with
    // the shelf's.
    layout->setContentsMargins(-6, 0, -6, 0);
    if (wraps) {
        layout->addWidget(grid);
        return;
    }
    auto *strip = new QScrollArea(this);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidget(grid);
    strip->setWidgetResizable(false);
    strip->viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    // With widgetResizable off the scroll area leaves the grid's size alone, so it is set here,
    // after all items are in.
    grid->resize(grid->sizeHint());
    // The 14 points over the grid's height leave room for the sideways scroll bar; the vertical
    // bar is off.
    strip->setFixedHeight(grid->sizeHint().height() + 14);
    layout->addWidget(strip);
}
