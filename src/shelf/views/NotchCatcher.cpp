/*
 * A frameless window that stays on top without taking focus and catches file drags: a drag with
 * paths runs the entered callback, and a drop passes its paths to the dropped callback. A
 * NotchHint child fills it, and that child's shape also serves as the window's outline when
 * cutting is on.
 */
#include "shelf/views/NotchCatcher.h"

#include "browser/views/ItemDrag.h"
#include "platform/PathText.h"
#include "shelf/views/HeldDragArea.h"
#include "shelf/views/NotchHint.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QRegion>

NotchCatcher::NotchCatcher(ShelfModel &model, int screen, const NotchSpot &spot, const QRectF &screenFrame,
                           std::function<void()> entered, std::function<void(const QStringList &)> dropped,
                           QWidget *parent)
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
    m_hint = new NotchHint(model, spot, this);
    connect(m_hint, &NotchHint::shapeChanged, this, &NotchCatcher::cut);
}

// Turning cutting off must clear the old mask, because cut() returns early then and would leave it
// in place.
void NotchCatcher::setCutsWindow(bool cut)
{
    m_cutsWindow = cut;
    m_hint->setOpaque(cut);
    if (!cut)
        clearMask();
    this->cut();
}

void NotchCatcher::cut()
{
    if (!m_cutsWindow)
        return;
    // The shape is in the hint's coordinates and the mask in the window's, hence the shift by the
    // hint's position.
    const QRegion region(m_hint->shape().toFillPolygon().toPolygon());
    // An empty mask would show the whole window: one pixel stands for none.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region.translated(m_hint->pos()));
}

void NotchCatcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_hint->setGeometry(rect());
}

void NotchCatcher::dragEnterEvent(QDragEnterEvent *event)
{
    // Held files pass here and in dragMoveEvent(), so dragging them over still runs the entered
    // callback; only dropEvent() turns them away.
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
    // Either callback may be empty, and calling an empty std::function throws.
    if (m_dropped)
        m_dropped(paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
