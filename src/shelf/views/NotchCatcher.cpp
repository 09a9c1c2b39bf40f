#include "shelf/views/NotchCatcher.h"

#include "browser/views/ItemDrag.h"
#include "platform/PathText.h"
#include "shelf/views/HeldDragArea.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

NotchCatcher::NotchCatcher(int screen, const NotchSpot &spot, const QRectF &screenFrame, std::function<void()> entered,
                           std::function<void(const QStringList &)> dropped, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      m_screen(screen), m_spot(spot), m_screenFrame(screenFrame), m_entered(std::move(entered)),
      m_dropped(std::move(dropped))
{
    setObjectName(QStringLiteral("notchCatcher"));
    setWindowTitle(QCoreApplication::translate("NotchCatcher", "Drop Shelf"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
}

void NotchCatcher::paintEvent(QPaintEvent *)
{
    // A faint lip at the top centre: where the shelf comes out.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = std::max(120.0, m_spot.rect.width());
    const QRectF lip((width() - w) / 2, 0, w, std::max(6.0, m_spot.barHeight * 0.4));
    painter.fillPath(ShelfLook::rounded(lip.adjusted(0, -10, 0, 0), 10), QColor(12, 12, 14, ShelfLook::reduceMotion() ? 150 : 120));
}

void NotchCatcher::dragEnterEvent(QDragEnterEvent *event)
{
    if (ItemDrag::droppedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    if (m_entered)
        m_entered();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NotchCatcher::dragMoveEvent(QDragMoveEvent *event)
{
    if (ItemDrag::droppedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NotchCatcher::dropEvent(QDropEvent *event)
{
    const QStringList paths = ItemDrag::droppedPaths(event->mimeData());
    // Held files dropped back on the screen's top stay as they are.
    if (paths.isEmpty() || event->mimeData()->hasFormat(QLatin1String(HeldDragArea::kHeldMime))) {
        event->ignore();
        return;
    }
    if (m_dropped)
        m_dropped(paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
