#include "app/window/PaneBackground.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ItemDrag.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QWidget>

PaneBackground::PaneBackground(QWidget *content, DirectoryModel *pane, Role role)
    : QObject(content), m_pane(pane), m_role(role)
{
    content->installEventFilter(this);
    if (role == Role::drops)
        content->setAcceptDrops(true);
    else
        content->setContextMenuPolicy(Qt::DefaultContextMenu);
}

PaneBackground *PaneBackground::emptySpaceMenu(QWidget *content, DirectoryModel *pane)
{
    return new PaneBackground(content, pane, Role::menu);
}

PaneBackground *PaneBackground::dropIntoCurrentFolder(QWidget *content, DirectoryModel *pane)
{
    return new PaneBackground(content, pane, Role::drops);
}

bool PaneBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_pane)
        return false;
    if (m_role == Role::menu && event->type() == QEvent::ContextMenu) {
        const BrowserHooks::MenuFiller &fill = BrowserHooks::menuFiller();
        if (!fill)
            return false; // the menus come with their own feature
        QMenu menu;
        fill(menu, m_pane, {});
        if (!menu.isEmpty())
            menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (m_role != Role::drops)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // No highlight of its own: the content only says whether it takes the files. That is
        // read once as the drag comes in; each move of the same drag keeps the answer.
        if (event->type() == QEvent::DragEnter)
            m_takesDrag = !ItemDrag::droppedPaths(drag->mimeData()).isEmpty();
        if (m_takesDrag)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_pane)
            ItemDrag::drop(m_pane, drop, m_pane->currentFolder());
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    Q_UNUSED(watched)
    return false;
}
