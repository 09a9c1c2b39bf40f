/*
 * Turns pointer and key events over the grid into calls on the controller, the pane and the drag
 * helper. A press only records what it landed on; later moves decide whether it grows into a drag
 * or a band, and the release settles a plain click if neither happened. The press fields are
 * shared by those handlers, so they rely on press, move and release arriving in that order. Arrow
 * keys hand the controller the rows and tile frames as they stand at that moment. Pointer
 * positions arrive in viewport coordinates and get the scroll offset added before they meet the
 * layout.
 */
#include "browser/views/IconGridView.h"

#include "browser/views/ItemTile.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/DragUrls.h"
#include "browser/views/IconGridAccessible.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/preview/ThumbnailLoader.h"
#include "platform/PathText.h"
#include "settings/AppSettings.h"
#include "settings/views/PlainLabels.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

// The pointer and the keys over the icon grid: clicks, the band, drags and the arrows.

namespace {
// The pointer must travel this far before a press on empty space starts the band.
constexpr qreal kBandDistance = 4;
}

void IconGridView::mousePressEvent(QMouseEvent *event)
{
    // Another button leaves the press fields alone, so a right press during a left drag of the
    // band doesn't disturb it.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_pressing = true;
    m_dragging = false;
    m_doubleClick = false;
    if (m_showsKeyCursor) {
        m_showsKeyCursor = false; // the pointer took over
        viewport()->update();
    }
    m_pressPos = event->position().toPoint();
    m_pressModifiers = event->modifiers();
    // The click later acts on this row, not on the one under the pointer at release, so a small
    // slip between the two doesn't change the target.
    m_pressRow = rowAt(m_pressPos);
    m_pressHeader = -1;
    // An empty band doubles as the flag for "no band yet": the move and release handlers test it
    // instead of a separate field.
    m_band = QRectF();
    const QPointF at = toContent(m_pressPos);
    if (m_pressRow < 0) {
        const int header = m_layout.headerAt(at);
        if (header >= 0 && m_layout.sections().at(header).kind == IconGrid::Section::Kind::folders) {
            const IconGrid::Section &section = m_layout.sections().at(header);
            // Only the rectangle worked out from the title and the count folds the section. A
            // press elsewhere on the heading's row leaves m_pressHeader at -1 and is treated as a
            // press on empty space.
            const QRectF hit = TilePainter::foldingHeaderHitRect(
                m_layout.headerRect(header), TilePainter::sectionTitle(section, GroupMode::off), section.count,
                m_metrics);
            if (hit.contains(at))
                m_pressHeader = header;
        }
    }
    event->accept();
}

void IconGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so the press fields have to be filled
    // here. The call also clears m_doubleClick, which is why the flag is set after it.
    mousePressEvent(event);
    // The second click opens only when it lands where the first one did.
    m_doubleClick = m_pressRow >= 0 && m_pressRow == m_lastClickRow;
}

void IconGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With no left press under way a move only tracks hovering. It repaints just at the sizes with
    // countUnderName, where a hovered folder gets its whole name drawn.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressing) {
        const int row = rowAt(pos);
        if (row != m_hoverRow) {
            m_hoverRow = row;
            if (m_metrics.spec.countUnderName)
                viewport()->update();
        }
        event->accept();
        return;
    }
    if (m_dragging)
        return;
    const QPointF travel = QPointF(pos - m_pressPos);
    const qreal distance = std::hypot(travel.x(), travel.y());
    if (m_pressRow >= 0) {
        // A modifier counts if it was down at the press or is down now. Returning below leaves
        // m_pressing set, so a short or shifted move still ends as a click.
        const Qt::KeyboardModifiers modifiers = event->modifiers() | m_pressModifiers;
        // Ctrl held from the press drags to copy; Shift extends the selection instead.
        if (distance < DragUrls::kDragDistance || modifiers & Qt::ShiftModifier)
            return;
        // A group tile has no item, so it can't be dragged; as it is a tile, a press on it doesn't
        // start a band either.
        const FileItem *item = m_model->itemAt(m_model->index(m_pressRow, 0));
        if (!item || !m_pane)
            return;
        // Both flags change before the drag starts, so events that arrive during it find no press
        // in progress, and a release that follows is swallowed instead of clicking the item.
        m_dragging = true;
        m_pressing = false;
        QStringList shown;
        // The paths in shown order are gathered only when the pressed item belongs to a selection
        // of several; dragging a lone item in a long folder skips that walk.
        const QSet<QString> &selection = m_pane->selection().paths();
        if (selection.size() > 1 && selection.contains(item->path())) {
            for (const FileItem &s : m_pane->shownItems())
                shown.append(s.path());
        }
        ItemDrag::start(this, DragUrls::forPress(item->path(), selection, shown), [this](const QString &path) {
            const FileItem *listed = m_pane ? m_pane->findItem(path) : nullptr;
            return listed && listed->isFolder;
        });
        return;
    }
    if (m_pressHeader >= 0)
        return;
    // Travel of 3 across and 2 down is about 3.6, too short for a band; 3 and 3 is about 4.2 and
    // starts one. Once the band has an area it follows the pointer even back to within this
    // distance.
    if (m_band.isEmpty() && distance < kBandDistance)
        return;
    if (m_band.isEmpty())
        m_controller.beginBand((event->modifiers() | m_pressModifiers) & (Qt::ShiftModifier | Qt::ControlModifier));
    const QPointF start = toContent(m_pressPos);
    const QPointF now = toContent(pos);
    // Sorting the corners keeps width and height from going negative when the pointer moves up or
    // left. A press at (100, 80) dragged to (60, 120) gives a band from (60, 80) to (100, 120).
    m_band = QRectF(QPointF(std::min(start.x(), now.x()), std::min(start.y(), now.y())),
                    QPointF(std::max(start.x(), now.x()), std::max(start.y(), now.y())));
    QSet<QString> touched;
    for (int row : m_layout.rowsIn(m_band)) {
        if (const FileItem *item = m_model->itemAt(m_model->index(row, 0)))
            touched.insert(item->path());
    }
    m_controller.updateBand(touched);
    viewport()->update();
    event->accept();
}

void IconGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Read before it is cleared, as the test for a plain click below still needs to know whether a
    // press was in progress.
    const bool wasPressing = m_pressing;
    m_pressing = false;
    if (!m_band.isEmpty()) {
        m_band = QRectF();
        m_controller.endBand();
        viewport()->update();
        return;
    }
    if (m_dragging || !wasPressing) {
        m_dragging = false;
        return;
    }
    handleClickRelease(event);
}

// Works from what the press recorded and tries the targets in turn: folding heading, empty space,
// group card, the buttons on a card, then the item itself. The first match ends the click, so a
// button on a card must be tested before the general click.
void IconGridView::handleClickRelease(QMouseEvent *event)
{
    if (!m_pane)
        return;
    if (m_pressHeader >= 0) {
        m_pane->setFoldersFolded(!m_pane->foldersFolded());
        return;
    }
    // Forgetting the row keeps a double click that follows from pairing with an item clicked
    // earlier.
    if (m_pressRow < 0) {
        m_lastClickRow = -1;
        m_controller.emptyClick();
        return;
    }
    const QModelIndex index = m_model->index(m_pressRow, 0);
    const QPointF at = toContent(m_pressPos);
    if (const FileGroup *group = m_model->groupAt(index)) {
        m_lastClickRow = -1;
        if (m_pane->groupMode() != GroupMode::off) {
            m_pane->selection().set({});
            m_pane->setOpened(OpenedPlace::group(group->id));
        }
        return;
    }
    const FileItem *found = m_model->itemAt(index);
    if (!found)
        return;
    // A copy, because the calls below change the selection or run a menu, and the model's items
    // may be replaced meanwhile.
    const FileItem item = *found;
    const QRectF tile = m_layout.tileRect(m_pressRow);
    // The second click of a double click skips this button and reaches the controller as an
    // ordinary second click. The menu acts on the whole selection if the item is part of it,
    // otherwise on the item alone.
    if (!m_tiles && !item.isFolder && BrowserHooks::menuFiller() && m_metrics.fileMenuRect(tile).contains(at)
        && !m_doubleClick) {
        // The card's "More" button: the item menu, without changing the selection.
        const QSet<QString> paths = m_pane->selection().contains(item.path()) ? m_pane->selection().paths()
                                                                              : QSet<QString>{item.path()};
        if (const auto &filler = BrowserHooks::menuFiller()) {
            // The button's rectangle is in page coordinates, so the offset comes off before it is
            // mapped to the screen: a bottom edge at 900 with 600 scrolled away opens the menu at
            // viewport height 300.
            QMenu menu(this);
            filler(menu, m_pane, paths);
            if (!menu.isEmpty())
                menu.exec(viewport()->mapToGlobal(m_metrics.fileMenuRect(tile).bottomLeft().toPoint()
                                                  - QPoint(0, verticalOffset())));
        }
        return;
    }
    if (!m_tiles && item.isFolder && InstalledFeatures::has(InstalledFeatures::Feature::previewPane)
        && m_metrics.folderInfoRect(tile, TilePainter::systemLook(ViewLook::current(this))).contains(at)
        && !m_doubleClick) {
        // Selected first, so the pane already holds this folder when its preview is switched on.
        m_pane->selection().set({item.path()});
        m_pane->setShowPreview(true);
        return;
    }
    const int count = m_doubleClick ? 2 : 1;
    // After a double click the row is forgotten, so the next double click needs a fresh single
    // click on the same tile before it counts.
    m_lastClickRow = count == 1 ? m_pressRow : -1;
    m_controller.click(item, count, event->modifiers());
}

void IconGridView::leaveEvent(QEvent *event)
{
    if (m_hoverRow >= 0) {
        m_hoverRow = -1;
        if (m_metrics.spec.countUnderName)
            viewport()->update();
    }
    QAbstractItemView::leaveEvent(event);
}

// ---- Keys ----

GridNavigation::Rows IconGridView::navigationRows() const
{
    // Group tiles are not rows: only items are.
    GridNavigation::Rows rows;
    // Takes the furthest end of the item sections, not the sum of their sizes. Folders in rows 0
    // to 4 and 20 files from row 5 give 25. Should group tiles lie inside that range, indexOf
    // answers -1 for them.
    int count = 0;
    for (const IconGrid::Section &section : m_model->sections()) {
        if (section.kind != IconGrid::Section::Kind::groups)
            count = std::max(count, section.firstRow + section.rowCount);
    }
    rows.count = count;
    rows.pathAt = [this](int row) { return m_model->pathOfRow(row); };
    rows.indexOf = [this](const QString &path) {
        const int row = m_model->rowOfPath(path);
        return row >= 0 && m_model->itemAt(m_model->index(row, 0)) ? row : -1;
    };
    return rows;
}

GridNavigation::Frames IconGridView::framesNear(const QString &path) const
{
    // The tiles on screen and those within a screen of the current one, as a lazily built
    // grid would have them.
    QRectF area = QRectF(viewport()->rect()).translated(0, verticalOffset());
    // With a viewport 600 high and the tile at 2000, 150 high, the added area runs from 1400 to
    // 2750. Uniting it with the screen also takes in whatever lies between the two when the cursor
    // is scrolled far away.
    const int row = path.isEmpty() ? -1 : m_model->rowOfPath(path);
    if (row >= 0) {
        const QRectF tile = m_layout.tileRect(row);
        area = area.united(QRectF(0, tile.top() - viewport()->height(), viewport()->width(),
                                  tile.height() + 2 * viewport()->height()));
    }
    GridNavigation::Frames frames;
    for (int r : m_layout.rowsIn(area)) {
        if (m_model->itemAt(m_model->index(r, 0)))
            frames.insert(m_model->pathOfRow(r), m_layout.tileRect(r));
    }
    return frames;
}

void IconGridView::keyPressEvent(QKeyEvent *event)
{
    if (m_controller.settlesKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Space:
        handled = m_controller.space(modifiers);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Breaking off leaves the key unhandled, so it is ignored below and passes on to the
        // parent.
        if (!m_pane->actions().renaming().isEmpty() || modifiers & Qt::ControlModifier)
            break;
        const auto key = event->key() == Qt::Key_Left    ? GridNavigation::ArrowKey::Left
            : event->key() == Qt::Key_Right              ? GridNavigation::ArrowKey::Right
            : event->key() == Qt::Key_Up                 ? GridNavigation::ArrowKey::Up
                                                         : GridNavigation::ArrowKey::Down;
        // Without a cursor some selected item stands in. The selection is a set, so which one it
        // is has no meaning; it only centres the search for frames.
        QString near = m_pane->selection().cursor();
        if (near.isEmpty() && !m_pane->selection().isEmpty())
            near = *m_pane->selection().begin();
        m_controller.moveGridSelection(key, modifiers & Qt::ShiftModifier, navigationRows(), framesNear(near));
        handled = true;
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        // With or without Ctrl: the first or the last item; Shift selects up to it.
        if (!m_pane->actions().renaming().isEmpty())
            break;
        const GridNavigation::Rows rows = navigationRows();
        const bool end = event->key() == Qt::Key_End;
        QString edge;
        // Walks inwards from the chosen end and stops at the first row that is an item, so group
        // tiles are passed over. With no items the edge stays empty.
        for (int i = 0; i < rows.count && edge.isEmpty(); ++i) {
            const QString path = rows.pathAt(end ? rows.count - 1 - i : i);
            if (rows.indexOf(path) >= 0)
                edge = path;
        }
        m_controller.selectEdge(edge, modifiers & Qt::ShiftModifier);
        // A cursor change starts the scroll animation through scrollToCursor. Left running, its
        // next step would overwrite the jump to the top.
        if (!end) {
            // The first item shows with its section's header above it: the very top.
            if (m_scroll)
                m_scroll->stop();
            verticalScrollBar()->setValue(0);
        }
        handled = true;
        break;
    }
    // Goes past QAbstractItemView, whose paging asks moveCursor for an index and gets none here.
    // The scroll area moves by the page step set in updateGeometries.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (handled)
        event->accept();
    else
        event->ignore();
}

void IconGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Come to from the keyboard, the grid rings the item the keys will act on.
    const Qt::FocusReason reason = event->reason();
    m_showsKeyCursor = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    viewport()->update();
    IconGridAccessible::cursorMoved(this);
}

void IconGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_showsKeyCursor = false;
    viewport()->update();
}

// Gives paintEvent the row for the ring: the cursor's own, or the first item if the cursor has no
// row. A grid of nothing but group cards gives -1 and no ring.
int IconGridView::keyCursorRow() const
{
    if (!m_pane || !m_model)
        return -1;
    if (const int row = m_model->rowOfPath(m_pane->selection().cursor()); row >= 0)
        return row;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->itemAt(m_model->index(row, 0)))
            return row;
    return -1;
}
