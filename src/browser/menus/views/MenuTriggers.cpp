/*
 * Opens the quick bar or the item menu from one event filter on the whole application. A left
 * press on an item notes its view, pane, path and position and starts a timer; moving away,
 * releasing or another press cancels it, otherwise holdFired shows the bar. The menu key and
 * Shift+F10 lead to openKeyboardMenu, which runs the menu until it closes. Mouse events are passed
 * on in every case, so the views still select and drag as usual.
 */
#include "browser/menus/views/MenuTriggers.h"

#include "browser/menus/QuickActions.h"
#include "browser/menus/QuickBar.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/QuickBarPanel.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/PaneItemModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>

#include <optional>
#include <utility>

namespace {

// Set once by install and not reset here. The object is a child of qApp and is destroyed with it.
MenuTriggers *g_instance = nullptr;

// The column of the column browser whose rows `view` lists; none for other views.
Columns::Column *columnOf(QAbstractItemView *view)
{
    auto *column = view ? qobject_cast<Columns::Column *>(view->parentWidget()) : nullptr;
    // The parent test alone would also accept another item view placed in the column, so the view
    // must be the column's own list.
    return column && column->list() == view ? column : nullptr;
}

// The icon grid, list or column browser column whose viewport `widget` is.
QAbstractItemView *viewOfViewport(QObject *widget)
{
    auto *w = qobject_cast<QWidget *>(widget);
    if (!w)
        return nullptr;
    auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget());
    // An item view has other child widgets besides its viewport, such as scroll bar containers; a
    // press on those holds no item.
    if (!view || view->viewport() != w)
        return nullptr;
    if (qobject_cast<IconGridView *>(view) || qobject_cast<FileListView *>(view) || columnOf(view))
        return view;
    return nullptr;
}

// The pane and the path of the item held at `index` of `view`; none for a group, a heading,
// or a row of a column left of the current folder's (its items are no part of the pane's
// selection).
std::optional<std::pair<DirectoryModel *, QString>> heldItem(QAbstractItemView *view, const QModelIndex &index)
{
    if (Columns::Column *column = columnOf(view)) {
        const std::optional<Columns::Row> row = column->rowsModel()->rowAt(index.row());
        if (!row || row->kind != Columns::Row::Kind::item || column->role() == Columns::Column::Role::listing)
            return std::nullopt;
        // The pane is asked of the ColumnsView around the column, however many widgets lie between
        // them.
        QWidget *w = column;
        while (w && !qobject_cast<ColumnsView *>(w))
            w = w->parentWidget();
        auto *columns = qobject_cast<ColumnsView *>(w);
        if (!columns || !columns->pane())
            return std::nullopt;
        return std::pair(columns->pane(), row->item().path());
    }
    if (index.data(PaneItemModel::IsGroupRole).toBool())
        return std::nullopt;
    // The path is read from column 0, so a press on another column of a list row still yields that
    // row's item.
    const QString path = index.siblingAtColumn(0).data(PaneItemModel::PathRole).toString();
    DirectoryModel *pane = nullptr;
    if (auto *grid = qobject_cast<IconGridView *>(view))
        pane = grid->pane();
    else if (auto *list = qobject_cast<FileListView *>(view))
        pane = list->pane();
    if (!pane || path.isEmpty())
        return std::nullopt;
    return std::pair(pane, path);
}

// Finds the nearest browser view at or above the widget. *view is written just on a match, so
// callers set it to null first; the returned pane can be null even when a view was found.
DirectoryModel *paneOf(QWidget *widget, QWidget **view)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<IconGridView *>(w)) {
            *view = grid;
            return grid->pane();
        }
        if (auto *list = qobject_cast<FileListView *>(w)) {
            *view = list;
            return list->pane();
        }
        if (auto *columns = qobject_cast<ColumnsView *>(w)) {
            *view = columns;
            return columns->pane();
        }
    }
    return nullptr;
}

}

void MenuTriggers::install()
{
    // A second call does nothing; the filter exists once however often the menus are installed.
    if (g_instance)
        return;
    g_instance = new MenuTriggers();
    qApp->installEventFilter(g_instance);
}

MenuTriggers *MenuTriggers::instance()
{
    return g_instance;
}

MenuTriggers::MenuTriggers() : QObject(qApp) {}

// Zero means that no timer is running, so calling this with no hold under way just clears the
// fields.
void MenuTriggers::cancelHold()
{
    if (m_timer)
        Clock::shared().cancel(m_timer);
    m_timer = 0;
    m_view = nullptr;
    m_pane = nullptr;
    m_pressed.clear();
}

void MenuTriggers::holdFired()
{
    // The timer has already fired, so its handle is dropped before cancelHold could cancel it. The
    // other fields are copied first because cancelHold clears them.
    m_timer = 0;
    QPointer<QAbstractItemView> view = m_view;
    QPointer<DirectoryModel> pane = m_pane;
    const QString pressed = m_pressed;
    const QPoint at = m_pressPos;
    cancelHold();
    // The view or the pane may have been closed, or the view hidden, while the button was held.
    if (!view || !pane || pressed.isEmpty() || !view->isVisible())
        return;
    if (qobject_cast<FileListView *>(view)) {
        // A list finds the pane that lists the held row.
        pane = QuickBar::paneFor(pressed);
        // The press registered its pane, but the listing may have changed since; with no pane
        // listing the path, no bar opens.
        if (!pane)
            return;
    }
    // Holding an item that is still selected keeps the selection: with a, b and c selected,
    // holding b opens the bar for all three, while holding d selects d alone.
    if (!pane->selection().contains(pressed))
        pane->selection().set({pressed});
    QWidget *window = view->window();
    // The press was noted in viewport coordinates, and the panel is placed in those of the window.
    QuickBarPanel::show(pane, pane->selection().paths(), window, true, view->viewport()->mapTo(window, at));
}

// Returns false when the focus is in no browser view, so the key goes on to its widget. Once a
// pane is found the key counts as answered, even if the menu came out empty.
bool MenuTriggers::openKeyboardMenu(QWidget *focus)
{
    QWidget *view = nullptr;
    DirectoryModel *pane = focus ? paneOf(focus, &view) : nullptr;
    if (!pane || !view)
        return false;
    const QSet<QString> paths = pane->selection().paths();
    // Under the item the keyboard is on (the cursor, else a selected item) where the view
    // shows it, as this desktop's file managers place it; else in the view's middle.
    QString at = pane->selection().cursor();
    // A cursor outside the selection gives way to a selected item, whichever the set yields first.
    // With nothing selected the cursor is kept, so the folder's menu still opens beside it.
    if ((at.isEmpty() || !paths.contains(at)) && !paths.isEmpty())
        at = *paths.cbegin();
    QRect rect;
    QWidget *surface = view;
    if (!at.isEmpty()) {
        if (auto *grid = qobject_cast<IconGridView *>(view)) {
            rect = grid->tileRect(at);
            surface = grid->viewport();
        } else if (auto *list = qobject_cast<FileListView *>(view)) {
            rect = list->rowRect(at);
            surface = list->viewport();
        } else if (auto *columns = qobject_cast<ColumnsView *>(view)) {
            // This rectangle is used in the coordinates of the ColumnsView itself, so surface
            // stays the view and not a viewport.
            rect = columns->rowRect(pane->currentFolder(), at);
        }
    }
    QPoint global = view->mapToGlobal(view->rect().center());
    // An item scrolled out of sight does not meet the surface, and the menu then stays at the
    // view's middle.
    if (rect.isValid() && surface->rect().intersects(rect))
        global = surface->mapToGlobal(rect.bottomLeft());
    QMenu menu(view);
    ContextMenus::fill(menu, pane, paths);
    if (!menu.isEmpty())
        menu.exec(global);
    // exec returned when the menu closed, so the half second tested in eventFilter counts from the
    // closing and not from the key press; a menu left open for ten seconds is covered as well.
    // Without a key press before it there is no time to renew.
    if (m_keyMenuAt)
        m_keyMenuAt = Clock::shared().monotonic();
    return true;
}

bool MenuTriggers::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Comes before the button test, so a right press during a hold ends it too.
        cancelHold();
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return false;
        QAbstractItemView *view = viewOfViewport(watched);
        // The setting is read at each press, so switching it takes effect from the next press.
        if (!view || !QuickActions::shared().layout().opensOnHold)
            return false;
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        const auto held = index.isValid() ? heldItem(view, index) : std::nullopt;
        if (!held)
            return false;
        const auto [pane, path] = *held;
        // holdFired looks the pane up again by path among the registered ones, so it has to be
        // registered before the timer starts.
        if (qobject_cast<FileListView *>(view))
            QuickBar::registerPane(pane);
        m_view = view;
        m_pane = pane;
        m_pressed = path;
        m_pressPos = mouse->position().toPoint();
        m_timer = Clock::shared().after(kHoldSeconds, this, [this] { holdFired(); });
        return false;
    }
    case QEvent::MouseMove:
        if (m_timer && m_view && watched == m_view->viewport()) {
            const QPoint now = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Horizontal and vertical distance are added: 2 right and 1 down make 3 and cancel, 1
            // and 1 make 2 and keep the hold.
            if ((now - m_pressPos).manhattanLength() >= kDragDistance)
                cancelHold(); // it becomes a drag
        }
        return false;
    case QEvent::MouseButtonRelease:
    // Qt sends the second press of a double click as this event, so it starts no hold of its own.
    // After a hold has fired the handle is 0 and the release passes without effect.
    case QEvent::MouseButtonDblClick:
        if (m_timer)
            cancelHold();
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (!shiftF10 && key->key() != Qt::Key_Menu)
            return false;
        m_keyMenuAt = Clock::shared().monotonic();
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sees the key again for each object it is delivered to, so just the widget
        // with the focus answers. Text fields are left out and keep the key for themselves.
        if (!widget || widget->window()->focusWidget() != widget || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QTextEdit *>(widget))
            return false;
        return openKeyboardMenu(widget);
    }
    case QEvent::ContextMenu: {
        // Menus asked for with the mouse are left to the views.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window()->focusWidget() != widget)
            return false;
        QWidget *view = nullptr;
        if (!paneOf(widget, &view))
            return false;
        // The same key, made into a menu event by the window system: already answered.
        if (m_keyMenuAt && Clock::shared().monotonic() - *m_keyMenuAt < 0.5)
            return true;
        return openKeyboardMenu(widget);
    }
    default:
        return false;
    }
}
