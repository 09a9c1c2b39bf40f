#include "shelf/views/HeldDragArea.h"

#include "browser/views/ItemDrag.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "platform/PathText.h"
#include "settings/SystemFolderIcon.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace {

QString areaTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("HeldDragArea", text, comment);
}

// The icons of the dragged files fanned out 4 points apart from the pointer.
QPixmap heldFanOf(const HeldFiles &holding, const QStringList &paths, int count, qreal ratio)
{
    const int shown = std::min<int>(count, HeldDragArea::kIcons);
    const int side = 48 + 4 * (shown - 1);
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = shown - 1; i >= 0; --i) {
        const QIcon icon = ShelfLook::itemIcon(paths.at(i), holding.isFolder(paths.at(i)));
        painter.drawPixmap(QPointF(4.0 * i, 4.0 * i), icon.pixmap(QSize(48, 48), ratio));
    }
    return pixmap;
}

}

HeldDragArea::HeldDragArea(ShelfModel &model, const std::optional<QString> &one,
                           const std::optional<QPointF> &landing, QWidget *parent)
    : QWidget(parent), m_model(model), m_one(one), m_landing(landing)
{
    setAcceptDrops(true);
    setToolTip(one ? PathText::shown(*one)
                   : areaTr("Drop files here to keep them for another app; drag Holding out to take them all"));
}

QStringList HeldDragArea::takes() const
{
    return m_one ? QStringList{*m_one} : m_model.holding().paths();
}

void HeldDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_downAt = event->position();
        // A drag out may follow: the held files are checked again first (off the main thread,
        // a check of local files is done long before the pointer has moved far enough), so a
        // file replaced by a link since the last check is not handed out as the held one.
        m_model.holding().refresh();
    }
    // Holding takes its own clicks: they never reach the shelf's background.
    event->accept();
}

void HeldDragArea::mouseReleaseEvent(QMouseEvent *event)
{
    m_downAt.reset();
    event->accept();
}

void HeldDragArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_downAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = event->position() - *m_downAt;
    if (std::hypot(delta.x(), delta.y()) <= kDragDistance)
        return;
    // One press starts one drag at most.
    m_downAt.reset();
    startDrag(event->position());
}

void HeldDragArea::startDrag(const QPointF &at)
{
    const QStringList dragged = takes();
    if (dragged.isEmpty())
        return;
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : dragged)
        urls.append(PathText::fileUrl(path));
    mime->setUrls(urls);
    mime->setData(QLatin1String(kHeldMime), QByteArrayLiteral("1"));
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(heldFanOf(model().holding(), dragged, int(dragged.size()), devicePixelRatioF()));
    drag->setHotSpot(QPoint(24, 24));
    Q_UNUSED(at)
    m_model.setDraggingOut(true);
    // The receiver chooses: a copy, a move or a link all take the files out of Holding.
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_model.dragOutEnded(dragged, result != Qt::IgnoreAction);
}

bool HeldDragArea::acceptsDrag(const QMimeData *mime) const
{
    // Held files are not taken again by dropping them on Holding.
    if (!mime || mime->hasFormat(QLatin1String(kHeldMime)))
        return false;
    return !ItemDrag::droppedPaths(mime).isEmpty();
}

void HeldDragArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    m_model.setHoldTargeted(true);
    event->setDropAction((event->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : event->proposedAction());
    event->accept();
}

void HeldDragArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    m_model.setHoldTargeted(true);
    event->setDropAction((event->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : event->proposedAction());
    event->accept();
}

void HeldDragArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_model.setHoldTargeted(false);
    event->accept();
}

void HeldDragArea::dropEvent(QDropEvent *event)
{
    m_model.setHoldTargeted(false);
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    std::optional<QSizeF> offset;
    if (m_landing && !ShelfLook::reduceMotion()) {
        const QPointF delta = event->position() - *m_landing;
        offset = QSizeF(delta.x(), delta.y());
    }
    m_model.hold(ItemDrag::droppedPaths(event->mimeData()), offset);
    // Held, not moved: the source keeps its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

QMenu *HeldDragArea::makeMenu(QWidget *parent)
{
    const QStringList paths = takes();
    if (paths.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("heldMenu"));
    QAction *show = menu->addAction(areaTr("Open Item Location"));
    show->setObjectName(QStringLiteral("showInBrowser"));
    // Every file it holds, each selected in its folder.
    connect(show, &QAction::triggered, menu, [paths] { BrowserWindows::revealPaths(paths); });
    menu->addSeparator();
    ShelfModel *model = &m_model;
    if (m_one) {
        QAction *out = menu->addAction(areaTr("Take Out of Holding", "A held file's menu: it leaves Holding and "
                                                                     "stays where it is"));
        out->setObjectName(QStringLiteral("takeOut"));
        const QString one = *m_one;
        connect(out, &QAction::triggered, menu, [model, one] { model->holding().remove({one}); });
    } else {
        QAction *clear = menu->addAction(areaTr("Clear Holding", "Holding's menu: empties it; the files stay where "
                                                                 "they are"));
        clear->setObjectName(QStringLiteral("clearHolding"));
        connect(clear, &QAction::triggered, menu, [model] { model->holding().clear(); });
    }
    return menu;
}

void HeldDragArea::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = makeMenu(this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
    event->accept();
}
