/*
 * Turns mouse, key, menu and drop events into changes of the pane's selection, opened place and
 * folders. A press only records where it began; the release makes it a click through clickRow(),
 * unless a move has already made it a drag. Group rows are not files, so their picks live in
 * m_pickedGroups beside the pane's selection, and rowsFor() joins the two for opening and for
 * menus. Steps that pick files alone clear m_pickedGroups, or old groups would stay picked.
 */
#include "browser/views/FileListView.h"

// The list's input: opening rows and groups, the mouse, the keys, the right-click menu and
// drops onto its folders.

#include "browser/model/DirectoryModel.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/DragUrls.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/ListRows.h"
#include "browser/views/PaneItemModel.h"
#include "settings/views/PlainLabels.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

// ---- Opening ----

void FileListView::openGroup(const QString &id)
{
    if (!m_pane || m_pane->groupMode() == GroupMode::off)
        return;
    m_pane->selection().set({});
    m_pane->setOpened(OpenedPlace::group(id));
}

// A picked group wins over everything else: with one group and three files picked, the group opens
// and the files are left alone.
void FileListView::openRows(const QSet<QString> &paths)
{
    if (!m_pane)
        return;
    // Group rows open one at a time: the first of them as the list shows them.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (const FileGroup *group = m_model->groupAt(m_model->index(r, 0))) {
            if (paths.contains(ListRows::groupRowPath(group->id))) {
                openGroup(group->id);
                return;
            }
        }
    }
    m_pane->opening().openItems(paths);
}

QSet<QString> FileListView::rowsFor(const QModelIndex &index) const
{
    const QString path = m_model->pathAt(index.siblingAtColumn(0));
    if (path.isEmpty() || !m_pane)
        return {};
    // A row inside the pick stands for the whole pick, any other row for itself: with a and b
    // picked, b gives both and c gives c alone.
    QSet<QString> all = m_pane->selection().paths();
    all.unite(m_pickedGroups);
    return all.contains(path) ? all : QSet<QString>{path};
}

// ---- Pointer ----

bool FileListView::onDisclosure(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !m_model->canExpand(index))
        return false;
    // The arrow sits in the strip one indentation wide, just left of the first cell: with the cell
    // at 40 and an indentation of 20, x from 20 to 39 counts.
    const QRect cell = visualRect(index.siblingAtColumn(0));
    return point.x() < cell.left() && point.x() >= cell.left() - indentation();
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && onDisclosure(point)) {
        QTreeView::mousePressEvent(event);
        // The base class opens or closes the row but may also make it current; that is undone
        // because the pane keeps the cursor.
        selectionModel()->clearCurrentIndex();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_pressing = true;
    m_dragging = false;
    m_doubleClick = false;
    m_pressPos = point;
    // Kept so that Ctrl or Shift let go before the mouse button still counts at the release.
    m_pressModifiers = event->modifiers();
    m_pressIndex = indexAt(point).siblingAtColumn(0);
    event->accept();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The first press has already worked the arrow, so the second does nothing here.
    if (onDisclosure(point))
        return;
    mousePressEvent(event);
    // Has to follow the press handler, which resets m_doubleClick. Two quick clicks on different
    // rows stay two single clicks, because the row must match the last one clicked.
    m_doubleClick = m_pressIndex.isValid() && m_model->pathAt(m_pressIndex) == m_lastClickPath;
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressing || !(event->buttons() & Qt::LeftButton) || m_dragging) {
        event->accept();
        return;
    }
    const QPointF travel = event->position() - QPointF(m_pressPos);
    // A travel of 2 across and 2 down is about 2.8 and still a press; 3 straight across starts a
    // drag.
    if (std::hypot(travel.x(), travel.y()) < DragUrls::kDragDistance || !m_pressIndex.isValid() || !m_pane)
        return;
    // Ctrl held from the press drags to copy; Shift extends the selection instead.
    if ((event->modifiers() | m_pressModifiers) & Qt::ShiftModifier)
        return;
    const FileItem *item = m_model->itemAt(m_pressIndex);
    if (!item)
        return; // group rows are not dragged
    m_dragging = true;
    // With the press ended here, the release after the drag cannot also count as a click.
    m_pressing = false;
    const QString path = item->path();
    QStringList paths;
    if (m_pane->selection().size() > 1 && m_pane->selection().contains(path)) {
        // The selected rows in row order.
        for (const FileItem &row : rowsForRanges()) {
            if (m_pane->selection().contains(row.path()))
                paths.append(row.path());
        }
    } else {
        if (!m_pane->selection().contains(path))
            m_pane->selection().select(path, false);
        paths = {path};
    }
    ItemDrag::start(this, paths, [this](const QString &shown) {
        const FileItem *listed = m_pane ? m_pane->findItem(shown) : nullptr;
        return listed && listed->isFolder;
    });
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressing = m_pressing;
    m_pressing = false;
    // Ends a drag, or a press that was never recorded, such as one on an arrow; neither is a
    // click.
    if (m_dragging || !wasPressing) {
        m_dragging = false;
        return;
    }
    if (!m_pressIndex.isValid()) {
        m_lastClickPath.clear();
        m_pickedGroups.clear();
        m_controller.emptyClick();
        viewport()->update();
        return;
    }
    clickRow(m_pressIndex, m_doubleClick ? 2 : 1, event->modifiers() | m_pressModifiers);
}

void FileListView::clickRow(const QModelIndex &index, int clickCount, Qt::KeyboardModifiers modifiers)
{
    if (!m_pane)
        return;
    const QString path = m_model->pathAt(index);
    // Cleared by a double click, so the next one has to begin with a single click again.
    m_lastClickPath = clickCount == 1 ? path : QString();
    if (clickCount == 2) {
        if (!m_pane->actions().renaming().isEmpty() && m_pane->actions().renaming() == path)
            return;
        m_pane->wantKeys();
        openRows(rowsFor(index));
        return;
    }
    if (m_model->groupAt(index)) {
        m_pane->wantKeys();
        if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
            // remove() tells whether the group was picked, so this toggles it. The file selection
            // is left as it is, which lets groups and files be picked together.
            if (!m_pickedGroups.remove(path))
                m_pickedGroups.insert(path);
        } else {
            m_pickedGroups = {path};
            m_pane->selection().set({});
        }
        viewport()->update();
        return;
    }
    const FileItem *item = m_model->itemAt(index);
    if (!item)
        return;
    if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
        m_pickedGroups.clear();
    m_controller.click(*item, 1, modifiers, rowsForRanges());
    viewport()->update();
}

void FileListView::focusInEvent(QFocusEvent *event)
{
    // The pane keeps the cursor; the table sets no current row of its own.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

// ---- Keys ----

void FileListView::keyPressEvent(QKeyEvent *event)
{
    if (m_controller.settlesKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool handled = false;
    bool typed = false;
    switch (event->key()) {
    case Qt::Key_Space:
        handled = m_controller.space(modifiers);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Leaving the switch here keeps handled false, so the key is ignored below and passes on
        // to the parent widget.
        if (!m_pane->actions().renaming().isEmpty() || modifiers & Qt::ControlModifier)
            break;
        m_pickedGroups.clear();
        m_controller.moveListSelection(event->key() == Qt::Key_Down, modifiers & Qt::ShiftModifier, rowsForRanges());
        handled = true;
        break;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        if (!m_pane->actions().renaming().isEmpty() || modifiers & Qt::ControlModifier)
            break;
        // Right opens the selected row in place, Left closes it.
        const std::optional<FileItem> item = m_pane->selectedItem();
        const QModelIndex index = item ? m_model->indexOfPath(item->path()) : QModelIndex();
        if (index.isValid() && m_model->canExpand(index)) {
            const bool open = event->key() == Qt::Key_Right;
            // Left on a closed row or Right on an open one changes nothing, yet the key still
            // counts as handled.
            if (open != m_model->isExpanded(index))
                m_pane->inPlace().toggleOpenInPlace(item->path(), open, modifiers & Qt::AltModifier);
        }
        handled = true;
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        // With or without Ctrl: the first or the last row; Shift selects up to it.
        if (!m_pane->actions().renaming().isEmpty())
            break;
        const QList<FileItem> rows = rowsForRanges();
        if (!rows.isEmpty()) {
            m_pickedGroups.clear();
            const FileItem &edge = event->key() == Qt::Key_End ? rows.last() : rows.first();
            m_controller.selectEdge(edge.path(), modifiers & Qt::ShiftModifier, rows);
        }
        handled = true;
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Calls the scroll area directly, past QTreeView, whose own handling would move the
        // current row; the page keys just scroll.
        m_controller.endTypeAhead();
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default: {
        const QList<FileItem> rows = rowsForRanges();
        // No value means the key was not taken; a negative one means it was taken without finding
        // a row, and the picked groups then stay.
        const std::optional<int> picked = m_controller.typeAhead(
            event, int(rows.size()), [&rows](int i) -> const QString & { return rows.at(i).name; },
            [&rows](int i) { return rows.at(i).path(); });
        if (picked && *picked >= 0)
            m_pickedGroups.clear();
        handled = picked.has_value();
        typed = true;
        break;
    }
    }
    // Any other key that gets this far ends the typed run, so the next letter starts a new search.
    if (!typed)
        m_controller.endTypeAhead();
    if (handled) {
        viewport()->update();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Menus ----

void FileListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_pane)
        return;
    const QModelIndex index = indexAt(event->pos()).siblingAtColumn(0);
    QSet<QString> rows = index.isValid() ? rowsFor(index) : QSet<QString>();
    // A row outside the selection becomes the one selected before its menu shows.
    if (rows.size() == 1 && !isPicked(index) && !m_pane->selection().contains(*rows.begin())) {
        const QString path = *rows.begin();
        m_pickedGroups.clear();
        if (ListRows::isGroupRow(path)) {
            m_pickedGroups = {path};
            m_pane->selection().set({});
        } else {
            rows = m_controller.menuTargets(path);
        }
        viewport()->update();
    }
    // Groups are split from files: groups alone get just Open, while a mixed pick passes on only
    // its files. On empty space the filler gets an empty set.
    QSet<QString> items;
    bool groups = false;
    for (const QString &row : rows) {
        if (ListRows::isGroupRow(row))
            groups = true;
        else
            items.insert(row);
    }
    QMenu menu(this);
    if (groups && items.isEmpty()) {
        menu.addAction(tr("Open"), this, [this, rows] { openRows(rows); });
    } else {
        const auto &filler = BrowserHooks::menuFiller();
        if (filler)
            filler(menu, m_pane, items);
    }
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

// ---- Drops ----

QString FileListView::dropFolderAt(const QPoint &point) const
{
    if (!m_pane)
        return {};
    const QModelIndex index = indexAt(point).siblingAtColumn(0);
    if (const FileItem *item = m_model->itemAt(index)) {
        // A file takes drops into the folder that holds it (a folder opened in place).
        return item->isFolder ? item->path() : QFileInfo(item->path()).path();
    }
    // Group rows and the space beside the rows have no item, so a drop there goes to the pane's
    // own folder.
    return m_pane->currentFolder();
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    ItemDrag::enter(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    ItemDrag::move(m_pane, event, dropFolderAt(event->position().toPoint()));
}

void FileListView::dropEvent(QDropEvent *event)
{
    // The folder is worked out again from the drop point, by the same rule as during the move, so
    // both agree on the target.
    ItemDrag::drop(m_pane, event, dropFolderAt(event->position().toPoint()));
}

bool FileListView::viewportEvent(QEvent *event)
{
    return PlainLabels::showItemTip(this, event) || QTreeView::viewportEvent(event); // names as typed
}
