/*
 * Turns a pointer position and a drag's payload into either marks on rows or a change to the model
 * or the disk. A drag that starts here packs the row's index or path as text under one of the
 * sidebar's own types, and the drop side parses it back. Enter, move and drop events first pass
 * the payload through a check that ignores position, then ask small helpers, all built on one row
 * lookup, what the spot under the pointer means. The feedback and the drop use the same helpers,
 * so a change to one usually needs the matching change in the other. The marks live in the rows
 * themselves and are wiped before new ones are set.
 */
#include "browser/sidebar/views/SidebarView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/FolderGlance.h"
#include "browser/preview/views/FolderGlanceView.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/SidebarPhones.h"
#include "browser/sidebar/views/SidebarHeader.h"
#include "browser/sidebar/views/SidebarComputerRow.h"
#include "browser/sidebar/views/SidebarComputerSummary.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/model/PaneTransfers.h"
#include "browser/views/ItemDrag.h"
#include "browser/model/PaneActions.h"
#include "platform/Clock.h"
#include "platform/Opener.h"
#include "platform/ProcessInfo.h"
#include "platform/SystemLook.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/SidebarSize.h"
#include "settings/ThemePalette.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolTip>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Drags out of the sidebar and drops onto it: reordering favourites, collections and
// workspaces, folders and links saved, items copied or moved onto a place.

namespace {

// A null payload or one without URLs gives an empty list, so callers can test isEmpty() without
// checking the pointer first.
QList<QUrl> droppedWebLinks(const QMimeData *mime)
{
    return mime && mime->hasUrls() ? SidebarModel::webLinks(mime->urls()) : QList<QUrl>();
}

}

// The first index that is zero or more decides the type, so a row carries exactly one of the
// reorder or location types. An index travels as decimal text, for example 3 as "3", which
// handleDrop reads back with toInt. The bin is the one entry without an index that gives null.
QMimeData *SidebarView::dragData(const SidebarEntry &entry)
{
    auto *mime = new QMimeData;
    if (entry.workspaceIndex >= 0) {
        mime->setData(kWorkspaceMime, QByteArray::number(entry.workspaceIndex));
    } else if (entry.collectionIndex >= 0) {
        mime->setData(kCollectionMime, QByteArray::number(entry.collectionIndex));
    } else if (entry.favoriteIndex >= 0) {
        mime->setData(kFavoriteMime, QByteArray::number(entry.favoriteIndex));
    } else if (!entry.isBin) {
        mime->setData(kLocationMime, entry.path.toUtf8());
    } else {
        delete mime;
        return nullptr;
    }
    // Only an absolute path names a folder. This is added beside the main type, so handleDrop
    // still chooses by the main type.
    if (entry.path.startsWith(u'/'))
        mime->setData(kRowFolderMime, entry.path.toUtf8());
    return mime;
}

void SidebarView::startDrag(SidebarRow *row)
{
    QMimeData *mime = dragData(row->entry());
    if (!mime)
        return;
    auto *drag = new QDrag(row);
    // The drag owns the payload from here on, which is why it is not deleted in this method.
    drag->setMimeData(mime);
    drag->setPixmap(row->grab());
    // The resulting action is not read: a reorder is carried out by handleDrop on the receiving
    // side, so nothing has to be removed from the list here. Move is the default action when no
    // modifier key says otherwise.
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

SidebarRow *SidebarView::rowAt(const QPoint &pos) const
{
    for (SidebarRow *row : m_rows) {
        // Rows sit inside the scrolling list, so their origin is mapped into this widget's
        // coordinates, the ones the drag events and pos use. Scrolling is thereby accounted for.
        const QRect area(row->mapTo(this, QPoint(0, 0)), row->size());
        if (area.contains(pos) && row->isVisible())
            return row;
    }
    return nullptr;
}

// The result is a gap number, not a row number: 0 is before the first favourite and n is after the
// last of n. None means the spot is not between favourites, and callers then go on to treat the
// row itself as the target.
std::optional<int> SidebarView::favoritesInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().section != QLatin1String("Favorites"))
        return std::nullopt;
    // The header of an open section stands for the first place. A folded one shows no rows to
    // insert between, so it takes nothing.
    if (row->entry().type == SidebarEntry::Type::header)
        return row->entry().folded ? std::nullopt : std::optional<int>(0);
    // The outer quarters insert and the middle half does not. For favourite 2 in a row 40 high, y
    // from 0 to 9 gives 2, y from 30 to 39 gives 3, and 10 to 29 gives none.
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    const int index = row->entry().favoriteIndex;
    if (y < row->height() / 4)
        return index;
    if (y >= row->height() * 3 / 4)
        return index + 1;
    return std::nullopt; // the middle of a row: onto the folder itself
}

std::optional<int> SidebarView::collectionInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().collectionIndex < 0)
        return std::nullopt;
    // Split in halves, with no middle zone, because a collection dragged onto another is only ever
    // reordered. For collection 2 in a row 30 high, y 14 gives 2 and y 15 gives 3.
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    return row->entry().collectionIndex + (y >= row->height() / 2 ? 1 : 0);
}

std::optional<int> SidebarView::workspaceInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().workspaceIndex < 0)
        return std::nullopt;
    // The same half split as for collections, so each point of an active workspace's row gives a
    // place, either its own index or the next.
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    return row->entry().workspaceIndex + (y >= row->height() / 2 ? 1 : 0);
}

// Phone items dropped on an active workspace's row are copied for it.
static std::optional<QUuid> phoneDropWorkspace(SidebarRow *row)
{
    // The selection is optional, so it is tested before its kind and id are read.
    if (!row || row->entry().workspaceIndex < 0 || !row->entry().selection
        || row->entry().selection->kind != SidebarSelection::Kind::workspace)
        return std::nullopt;
    return row->entry().selection->id;
}

// Looks only at what is carried and where it comes from; whether the row under the pointer wants
// it is decided later. A null source means the drag began in another program.
bool SidebarView::accepts(const QMimeData *mime, QObject *source) const
{
    if (!mime)
        return false;
    // Phone items are settled here by the source alone and never fall through to the path and link
    // tests below.
    if (mime->hasFormat(QLatin1String(SidebarPhones::kItemsMime)))
        return source != nullptr;
    // The sidebar's own drag types are taken only from this program.
    if (source && (mime->hasFormat(kLocationMime) || mime->hasFormat(kFavoriteMime) || mime->hasFormat(kCollectionMime)
                   || mime->hasFormat(kWorkspaceMime)))
        return true;
    return !ItemDrag::droppedPaths(mime).isEmpty() || !droppedWebLinks(mime).isEmpty();
}

// The order of the branches matters: phone items, then collection and workspace reorders, then
// drops on workspace and link rows, then insertion into Favorites, and last a transfer into the
// folder of the row. Each earlier branch returns, so later ones need not exclude its payload.
// False tells dropEvent to ignore the event.
bool SidebarView::handleDrop(const QMimeData *mime, const QPoint &pos, QObject *source, Qt::KeyboardModifiers modifiers,
                             Qt::DropActions offered)
{
    if (!accepts(mime, source))
        return false;
    if (mime->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        if (const std::optional<QUuid> workspace = phoneDropWorkspace(rowAt(pos))) {
            const auto &drop = SidebarPhones::shared().dropForWorkspace;
            // The handler may be unset, in which case the drop is refused instead of calling an
            // empty function.
            return drop && drop(*workspace, m_model.activePane());
        }
        const std::optional<QString> folder = phoneDropFolder(pos);
        const auto &drop = SidebarPhones::shared().dropItems;
        return folder && drop && drop(*folder, m_model.activePane());
    }
    if (mime->hasFormat(kCollectionMime)) {
        bool ok = false;
        const int from = mime->data(kCollectionMime).toInt(&ok);
        const std::optional<int> index = collectionInsertIndex(pos);
        // The payload is text, so a failed parse is refused just like a spot that is not a
        // collection row. Nothing in the model is touched before all three checks pass.
        if (!source || !ok || !index)
            return false;
        // The place is counted with the dragged row still in the list. Dragging collection 0 to
        // the lower half of collection 2 passes from 0 and place 3, with no adjustment for the gap
        // it leaves.
        m_model.moveCollections({from}, *index);
        return true;
    }
    if (mime->hasFormat(kWorkspaceMime)) {
        bool ok = false;
        const int from = mime->data(kWorkspaceMime).toInt(&ok);
        const std::optional<int> index = workspaceInsertIndex(pos);
        if (!source || !ok || !index)
            return false;
        m_model.moveWorkspaces({from}, *index);
        return true;
    }
    // Files and folders dropped on an active workspace join it.
    if (SidebarRow *row = rowAt(pos); row && row->entry().workspaceIndex >= 0 && !mime->hasFormat(kFavoriteMime)
        && !mime->hasFormat(kLocationMime) && !mime->hasFormat(kCollectionMime))
        return m_model.dropOnWorkspace(mime->urls(), row->entry().selection->id);
    // Web links dropped on All Bookmarks or a collection are saved there.
    if (SidebarRow *row = rowAt(pos); row && row->entry().takesLinks) {
        // Read without a test, so an entry that sets takesLinks must also carry a selection. It is
        // copied so that it does not depend on the row while the model saves.
        const SidebarSelection selection = *row->entry().selection;
        return m_model.saveDroppedLinks(mime->urls(), selection.scope.kind == BookmarkScope::Kind::collection
                                                          ? std::optional<QUuid>(selection.scope.collection)
                                                          : std::nullopt);
    }
    // Has to come before the transfer below: the edges of a favourite's row insert beside it, and
    // only its middle gets through to copy or move into the folder.
    if (const std::optional<int> index = favoritesInsertIndex(pos)) {
        if (source && mime->hasFormat(kFavoriteMime)) {
            bool ok = false;
            const int from = mime->data(kFavoriteMime).toInt(&ok);
            if (!ok)
                return false;
            m_model.moveFavorites({from}, *index);
            return true;
        }
        QStringList paths;
        // A Locations row carries its path under its own type, so it is pinned from there. Any
        // other payload gives its paths through ItemDrag.
        if (source && mime->hasFormat(kLocationMime))
            paths << QString::fromUtf8(mime->data(kLocationMime));
        else
            paths = ItemDrag::droppedPaths(mime);
        m_model.insertFolders(paths, *index);
        return true;
    }
    SidebarRow *row = rowAt(pos);
    // Favourite and location rows are dragged to be placed in a list. Dropped on a row instead of
    // between rows they are refused, so a slip of the pointer does not move or copy the folder
    // they stand for.
    if (!row || !row->entry().selection || mime->hasFormat(kFavoriteMime) || mime->hasFormat(kLocationMime))
        return false;
    const QStringList paths = ItemDrag::droppedPaths(mime);
    DirectoryModel *pane = m_model.activePane();
    if (paths.isEmpty() || !pane)
        return false;
    const SidebarSelection selection = *row->entry().selection;
    QString target;
    if (selection.kind == SidebarSelection::Kind::favorite) {
        // Looked up again by id at the moment of the drop, since the favourite may have been
        // removed or its volume disconnected after the row was built.
        const auto favorite = m_model.saved().favorite(selection.id);
        if (!favorite || favorite->isNotConnected || favorite->missing())
            return false;
        target = favorite->resolvedPath();
    } else if (selection.kind == SidebarSelection::Kind::location) {
        const auto location = m_model.locations().row(selection.text);
        if (!location || location->kind == SidebarLocation::Kind::bin)
            return false;
        target = location->path;
    } else {
        return false;
    }
    // Another program's drag copies: this call is not told what it proposed.
    return ItemDrag::dropInto(pane, paths, target, modifiers, source, Qt::CopyAction, offered);
}

// Mirrors the order of handleDrop for reorders, link rows, insertion and folder rows, so that the
// mark shown matches the branch a drop would take.
void SidebarView::showDropFeedback(const QPoint &pos, const QMimeData *mime, QObject *source)
{
    clearDropFeedback();
    if (!accepts(mime, source))
        return;
    if (mime->hasFormat(kWorkspaceMime)) {
        if (const std::optional<int> index = workspaceInsertIndex(pos))
            showInsertLine(*index, &SidebarEntry::workspaceIndex);
        return;
    }
    if (mime->hasFormat(kCollectionMime)) {
        if (const std::optional<int> index = collectionInsertIndex(pos))
            showInsertLine(*index, &SidebarEntry::collectionIndex);
        return;
    }
    if (SidebarRow *row = rowAt(pos); row && row->entry().takesLinks) {
        if (!droppedWebLinks(mime).isEmpty())
            row->setDropTarget(true);
        return;
    }
    if (const std::optional<int> index = favoritesInsertIndex(pos)) {
        showInsertLine(*index, &SidebarEntry::favoriteIndex, QStringLiteral("Favorites"));
        return;
    }
    if (SidebarRow *row = rowAt(pos); row && row->entry().selection && !row->entry().isBin && !row->entry().secondary
        && (row->entry().favoriteIndex >= 0 || row->entry().section == QLatin1String("Locations")))
        row->setDropTarget(true);
}

// The line between rows where a reordered item lands: above the row that has its place, or
// below the one before it; the first place of a section is under the section's header.
void SidebarView::showInsertLine(int index, int SidebarEntry::*place, const QString &headerSection)
{
    // Both neighbours of the gap are marked. For place 2, the row with index 2 gets a line above
    // (0) and the row with index 1 a line below (1). For a place after the last item only the
    // second test matches, so the end of the list still shows a line.
    for (SidebarRow *row : std::as_const(m_rows)) {
        const SidebarEntry &entry = row->entry();
        if (entry.*place == index)
            row->setDropLine(0);
        else if (entry.*place == index - 1
                 || (index == 0 && !headerSection.isEmpty() && entry.type == SidebarEntry::Type::header
                     && entry.section == headerSection))
            row->setDropLine(1);
    }
}

void SidebarView::clearDropFeedback()
{
    // Which rows were marked is not remembered, so each one is reset; -1 means no line.
    for (SidebarRow *row : std::as_const(m_rows)) {
        row->setDropLine(-1);
        row->setDropTarget(false);
    }
}

// Phone items go to a favourite's folder while it is there; no other row takes them.
std::optional<QString> SidebarView::phoneDropFolder(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || !row->entry().selection || row->entry().selection->kind != SidebarSelection::Kind::favorite)
        return std::nullopt;
    const std::optional<SavedFolders::Favorite> favourite = m_model.saved().favorite(row->entry().selection->id);
    // The folder is checked on disk at each call, so one that disappears during the drag stops
    // being a target.
    if (!favourite || favourite->missing() || !QFileInfo(favourite->resolvedPath()).isDir())
        return std::nullopt;
    return favourite->resolvedPath();
}

void SidebarView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        // Accepted wherever the pointer enters, because Qt sends no move events to a widget that
        // refused the enter. The move handler then decides row by row.
        if (event->source())
            event->acceptProposedAction();
        return;
    }
    if (accepts(event->mimeData(), event->source())) {
        event->acceptProposedAction();
        showDropFeedback(event->position().toPoint(), event->mimeData(), event->source());
    }
}

void SidebarView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!accepts(event->mimeData(), event->source()))
        return;
    if (event->mimeData()->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        clearDropFeedback();
        const QPoint pos = event->position().toPoint();
        if (!phoneDropFolder(pos) && !phoneDropWorkspace(rowAt(pos))) {
            event->ignore();
            return;
        }
        // The row cannot be null here: one of the two helpers just found a target, and both need a
        // row at this position.
        rowAt(pos)->setDropTarget(true);
        event->acceptProposedAction();
        return;
    }
    // Web links alone are taken only by the rows that save them.
    const QMimeData *mime = event->mimeData();
    if (ItemDrag::droppedPaths(mime).isEmpty() && !(event->source() && (mime->hasFormat(kCollectionMime) || mime->hasFormat(kWorkspaceMime)))
        && !mime->hasFormat(kFavoriteMime) && !mime->hasFormat(kLocationMime)) {
        SidebarRow *row = rowAt(event->position().toPoint());
        if (!row || !row->entry().takesLinks) {
            clearDropFeedback();
            event->ignore();
            return;
        }
    }
    event->acceptProposedAction();
    showDropFeedback(event->position().toPoint(), event->mimeData(), event->source());
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent *)
{
    clearDropFeedback();
}

void SidebarView::dropEvent(QDropEvent *event)
{
    // Cleared before the drop is handled, so no mark is left behind whether it is taken or
    // refused.
    clearDropFeedback();
    if (handleDrop(event->mimeData(), event->position().toPoint(), event->source(), event->modifiers(),
                   event->possibleActions()))
        event->acceptProposedAction();
    else
        event->ignore();
}
