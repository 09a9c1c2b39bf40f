/*
 * Two painted buttons that share one hover fill: a chip for a place and a tile for a downloaded
 * file. The chip leaves clicking to its base class. The tile handles the mouse itself, because one
 * press can end as a click or as a drag: the press stores a point, a move beyond the threshold
 * clears it and starts the drag, and a release clicks only if the point is still there.
 */
#include "shelf/views/PanelTiles.h"

#include "settings/ThemeTypeface.h"

#include "platform/Clock.h"
#include "platform/PathText.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

QString tilesTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("PanelTiles", text, comment);
}

void tilePaintHoverFill(QPainter &painter, const QWidget *widget, double radius, bool hovering)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(widget);
    // Moved in by half a pixel, so that the outline, 1 wide, covers whole pixels and stays inside
    // the widget.
    const QRectF box = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(ShelfLook::rounded(box, radius), ViewColours::withAlpha(primary, hovering ? 0.10 : 0.05));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.10), 1));
    painter.drawPath(ShelfLook::rounded(box, radius));
}

}

// ---- Place chip

PlaceChip::PlaceChip(const QString &title, const std::optional<FolderPalette> &palette, const QString &help,
                     QWidget *parent)
    : QAbstractButton(parent), m_palette(palette)
{
    setObjectName(QStringLiteral("placeChip"));
    setText(title);
    setToolTip(help);
    setAccessibleName(title);
    setAccessibleDescription(help);
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(kMaxWidth);
}

std::optional<FolderPalette> PlaceChip::paletteOf(std::optional<quint32> colour)
{
    if (!colour)
        return std::nullopt;
    // The program's purple has a palette of its own, so it must be caught before one is derived
    // from the base colour.
    if (*colour == ThemePalette::kPurple)
        return FolderPalette::purple();
    return FolderPalette::fromBase(*colour);
}

QSize PlaceChip::sizeHint() const
{
    const int wide = fontMetrics().horizontalAdvance(text());
    // Left margin 8, icon 18, gap 7, title, right margin 11: a title 60 wide gives 104, while one
    // of 200 would give 244 and is held at 210. paintEvent uses the same numbers, so change them
    // together.
    return {std::min(kMaxWidth, 8 + 18 + 7 + wide + 11), 32};
}

void PlaceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tilePaintHoverFill(painter, this, 9, m_hovering);
    FolderIcon icon;
    icon.width = 18;
    icon.palette = m_palette;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    icon.paint(&painter, QPointF(8, (height() - 16) / 2.0));
    painter.setPen(ViewColours::primary(this));
    // The title starts at 33 and stops 11 before the right edge. In a chip 104 wide that leaves
    // 60, just what sizeHint counted for it; a narrower chip shortens the title.
    const QRect room(8 + 18 + 7, 0, width() - (8 + 18 + 7) - 11, height());
    painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
}

void PlaceChip::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlaceChip::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- Download tile

DownloadTile::DownloadTile(const LatestDownloads::Download &download, QWidget *parent)
    : QAbstractButton(parent), m_download(download)
{
    // A click, Return or the screen reader's press all open the file.
    connect(this, &QAbstractButton::clicked, this, &DownloadTile::opened);
    setObjectName(QStringLiteral("downloadTile"));
    const QString name = PathText::shown(QFileInfo(download.path).fileName());
    setToolTip(name);
    setAccessibleName(tilesTr("Open %1", "Tray panel: a download's tile; the value is the file's name").arg(name));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(10, 92);
}

QString DownloadTile::shownName(const QString &path)
{
    const QString name = PathText::shown(QFileInfo(path).fileName());
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 starts a hidden file's name and is no extension, so ".profile" stays
    // whole; with no dot the result is -1 and the name stays whole too.
    return dot > 0 ? name.left(dot) : name;
}

QFont DownloadTile::nameFont() const
{
    QFont name = font();
    ThemeFonts::setPoints(name, 11);
    name.setWeight(QFont::DemiBold);
    return name;
}

void DownloadTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tilePaintHoverFill(painter, this, 10, m_hovering);
    const QIcon icon = SystemFolderIcon::fileIconForName(QFileInfo(m_download.path).fileName());
    painter.drawPixmap(QPointF((width() - 42) / 2.0, 10), icon.pixmap(QSize(42, 42), devicePixelRatioF()));
    const QFont name = nameFont();
    painter.setFont(name);
    painter.setPen(ViewColours::primary(this));
    // Below the icon: 10 above it, 42 of icon and a gap of 6 put the name at 58. Its width comes
    // from nameWidth(), so whoever asks for that width gets the one painted with.
    const QRectF nameBox(4, 10 + 42 + 6, nameWidth(), 15);
    painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetrics(name).elidedText(shownName(m_download.path), Qt::ElideMiddle, int(nameBox.width())));
    QFont small = name;
    small.setWeight(QFont::Normal);
    painter.setFont(small);
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(QRectF(4, nameBox.bottom() + 6, width() - 8, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                     LatestDownloads::ago(m_download.added, Clock::shared().now()));
}

void DownloadTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_downAt = event->position();
    // The base class is not called, so its own pressed state never starts and cannot add a second
    // click on release.
    event->accept();
}

void DownloadTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_downAt)
        return;
    const QPointF delta = event->position() - *m_downAt;
    // The straight distance counts: 3 to the side is still a click, 3 to the side and 1 down
    // (about 3.16) is a drag.
    if (std::hypot(delta.x(), delta.y()) <= kDragDistance)
        return;
    // The gesture is a drag now: the coming release is no click.
    m_downAt.reset();
    auto *mime = new QMimeData;
    mime->setUrls({PathText::fileUrl(m_download.path)});
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QIcon icon = SystemFolderIcon::fileIconForName(QFileInfo(m_download.path).fileName());
    drag->setPixmap(icon.pixmap(QSize(48, 48), devicePixelRatioF()));
    drag->setHotSpot(QPoint(24, 24));
    // Blocks until the drag ends, so draggedOut comes after the drop or its cancelling. The drag
    // owns the mime data, and Qt disposes of the drag.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    Q_EMIT draggedOut();
}

void DownloadTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The point survives only if the pointer never went beyond the drag distance, so the release
    // position needs no test of its own.
    if (m_downAt && event->button() == Qt::LeftButton)
        click();
    m_downAt.reset();
    event->accept();
}

void DownloadTile::keyPressEvent(QKeyEvent *event)
{
    // Handled on the press and kept from the base class, so letting go of Space does not click
    // again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DownloadTile::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DownloadTile::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
