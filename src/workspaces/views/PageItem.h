#pragma once

#include <QPoint>
#include <QUrl>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

// The menu of an item, filled when it is shown.
using WorkspaceMenu = std::function<void(QMenu &)>;

// What every clickable item of a workspace page shares: the right-click menu and the More
// button's menu come from one `menu`, filled when shown; the pointer's hover is tracked and
// redraws the item; Return (and Space where asked) runs `activate`, and so does a click
// when the item opens on click; an item given a drag URL hands it over when dragged (a copy
// or a link, never a move).
class PageItem : public QWidget {
    Q_OBJECT
public:
    bool isHovered() const { return m_hovered; }
    const WorkspaceMenu &menu() const { return m_menu; }

    // Fills `menu` from a menu filler; false when there is nothing to show.
    static bool fill(QMenu &menu, const WorkspaceMenu &filler);
    // Pressed and not yet released, or being dragged: a redraw that replaced it now would
    // end the press before it can become a drag.
    bool isHeld() const { return m_pressed || m_dragging; }
    // Dragging the item hands over `url`.
    void setDragUrl(const QUrl &url, Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction);

protected:
    enum class Click : quint8 { none, activates };

    PageItem(WorkspaceMenu menu, QWidget *parent);
    void setActivate(std::function<void()> activate, Click click, bool spaceActivates = false);
    // A round menu button whose menu is this item's, filled each time it opens.
    QToolButton *makeMenuButton(const QString &symbol, const QString &accessibleName);
    // The hover changed: show or hide what only a hovered item shows.
    virtual void hoverChanged() {}

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    WorkspaceMenu m_menu;
    bool m_hovered = false;

private:
    std::function<void()> m_activate;
    Click m_click = Click::none;
    bool m_spaceActivates = false;
    QUrl m_dragUrl;
    Qt::DropActions m_dragActions = Qt::CopyAction | Qt::LinkAction;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_dragging = false;
};
