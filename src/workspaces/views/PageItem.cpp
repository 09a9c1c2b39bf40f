/*
 * Gives page entries their shared mouse, keyboard, menu and hover behaviour. A left press is
 * remembered, and then either a long enough move turns it into a drag of the item's address or a
 * release inside the item activates it, never both. The menu button and the context menu are
 * filled by the same callback each time they open, so both show the current entries.
 */
#include "workspaces/views/PageItem.h"

#include "platform/Symbols.h"
#include "settings/views/ViewColours.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QPointer>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QMimeData>
#include <QToolButton>

bool PageItem::fill(QMenu &menu, const WorkspaceMenu &filler)
{
    if (filler)
        filler(menu);
    // An unset filler leaves the menu as it was; the result says whether there is anything to
    // show.
    return !menu.isEmpty();
}

PageItem::PageItem(WorkspaceMenu menu, QWidget *parent) : QWidget(parent), m_menu(std::move(menu))
{
}

void PageItem::setActivate(std::function<void()> activate, Click click, bool spaceActivates)
{
    m_activate = std::move(activate);
    m_click = click;
    m_spaceActivates = spaceActivates;
}

void PageItem::setDragUrl(const QUrl &url, Qt::DropActions actions)
{
    // An empty address turns dragging off, as mouseMoveEvent() checks for it.
    m_dragUrl = url;
    m_dragActions = actions;
}

namespace {
// A menu button drawn without the style's menu arrow. (A style sheet per button did the
// same at a cost a page of hundreds of items feels.)
class BareMenuButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override
    {
        QToolButton::initStyleOption(option);
        // Changes only what is drawn; the button keeps its menu and still opens it.
        option->features &= ~QStyleOptionToolButton::HasMenu;
    }
};
}

QToolButton *PageItem::makeMenuButton(const QString &symbol, const QString &accessibleName)
{
    auto *button = new BareMenuButton(this);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(Symbols::icon(symbol, ViewColours::secondary(this)));
    button->setAccessibleName(accessibleName);
    // Owned by the button, since setMenu() does not take ownership.
    auto *menu = new QMenu(button);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        // Menus made for an earlier showing (a saved link's) go with their entries.
        for (QMenu *old : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        // Comes after the old submenus were collected, or the new ones would be deleted with them.
        fill(*menu, m_menu);
    });
    button->setMenu(menu);
    return button;
}

void PageItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        m_pressed = true;
        m_dragged = false;
    }
    QWidget::mousePressEvent(event);
}

void PageItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragUrl.isEmpty() || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_pressed = false;
    // Keeps a release after the drag from counting as a click.
    m_dragged = true;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls({m_dragUrl});
    // An address that is not a local file also travels as text, for targets that accept only text.
    if (!m_dragUrl.isLocalFile())
        data->setText(m_dragUrl.toString());
    drag->setMimeData(data);
    m_dragging = true;
    // The item may be deleted while exec() runs its event loop.
    QPointer<PageItem> self(this);
    drag->exec(m_dragActions, m_dragActions & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    if (self)
        m_dragging = false;
}

void PageItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before m_pressed is cleared; letting go outside the item cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && !m_dragged && m_click == Click::activates && m_activate) {
        m_activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PageItem::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Return and Enter work whenever an action is set, Space only if asked for; other keys go on
    // to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || (m_spaceActivates && key == Qt::Key_Space)) && m_activate) {
        m_activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageItem::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    if (fill(menu, m_menu))
        menu.exec(event->globalPos());
}

void PageItem::enterEvent(QEnterEvent *event)
{
    // Set first, so that hoverChanged() sees the new state.
    m_hovered = true;
    hoverChanged();
    update();
    QWidget::enterEvent(event);
}

void PageItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    hoverChanged();
    update();
    QWidget::leaveEvent(event);
}
