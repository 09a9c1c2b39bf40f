/*
 * Keeps the listings of the folders shown as columns, reads them off the main thread and refreshes
 * them when they change on disk. sync() takes the wanted folders, drops watchers for the others
 * and starts a chain in readNext() that reads one folder after another. Watchers and the trash
 * follower call scheduleReread(), which waits briefly and reads a single folder. Both ways end in
 * store(), which announces real changes only. Late results are told apart by a generation number
 * for a chain and a token for a reread. The static functions work out which columns a folder needs
 * and which one is open.
 */
#include "browser/model/ColumnListings.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/DirectoryWatcher.h"
#include "platform/Listing.h"
#include "platform/Volumes.h"
#include "platform/SortKeys.h"
#include "platform/Trash.h"
#include "platform/TrashFollower.h"
#include "settings/SystemFolderIcon.h"

#include <QDir>

ColumnListings::ColumnListings(QObject *parent)
    : QObject(parent)
    , m_trashFollower(new TrashFollower([this] { scheduleReread(Trash::homeFilesFolder()); }, this))
{
}

ColumnListings::~ColumnListings()
{
    // The pending timers call back into this object, so they are cancelled before it goes.
    for (const Clock::Handle handle : std::as_const(m_rereads))
        Clock::shared().cancel(handle);
}

std::optional<QList<FileItem>> ColumnListings::listing(const QString &folder) const
{
    const auto it = m_listings.constFind(QDir::cleanPath(folder));
    // No value means the folder has not been read yet. An unreadable folder does have an entry,
    // with an empty list, and isUnreadable() tells it from a folder that is really empty.
    if (it == m_listings.cend())
        return std::nullopt;
    return it->items;
}

bool ColumnListings::isUnreadable(const QString &folder) const
{
    return m_listings.value(QDir::cleanPath(folder)).unreadable;
}

void ColumnListings::sync(const QStringList &folders, bool showHidden)
{
    m_showHidden = showHidden;
    QSet<QString> wanted;
    QStringList cleaned;
    for (const QString &folder : folders) {
        // Paths are cleaned before they serve as keys, so "/data/in/" and "/data/in" share one
        // watcher and one listing.
        cleaned.append(QDir::cleanPath(folder));
        wanted.insert(cleaned.last());
    }
    // keys() returns a separate list, so removing entries inside the loop does not disturb the
    // iteration.
    for (const QString &path : m_watchers.keys()) {
        if (wanted.contains(path))
            continue;
        m_watchers.remove(path);
        if (path == Trash::homeFilesFolder())
            m_trashFollower->stop();
        if (const Clock::Handle handle = m_rereads.take(path))
            Clock::shared().cancel(handle);
        // Without its token, a reread already running for this folder is dropped when it arrives.
        // The stored listing is left in place, so a column opened again has rows to show before
        // its new read is done.
        m_rereadTokens.remove(path);
    }
    // Raising the generation ends an older chain at its next result. Folders that already have a
    // listing are read again too.
    readNext(++m_syncGeneration, cleaned, 0);
}

namespace {

// A column's folder read on its worker, with its files' icons looked up there before its
// rows show.
std::optional<QList<FileItem>> readListedFolder(const QString &folder, bool showHidden)
{
    std::optional<QList<FileItem>> items = ColumnListings::readFolder(folder, showHidden);
    if (items)
        SystemFolderIcon::prepareFileIcons(*items);
    return items;
}

}

void ColumnListings::readNext(quint64 generation, const QStringList &folders, qsizetype index)
{
    if (index >= folders.size()) {
        m_syncing = false;
        return;
    }
    m_syncing = true;
    const QString path = folders.at(index);
    // Watching starts before the read, so a change made while the folder is being read still leads
    // to a reread. A folder kept from the previous sync keeps its watcher.
    if (!m_watchers.contains(path)) {
        auto watcher = std::make_shared<DirectoryWatcher>();
        watcher->watch(path, [this, path] { scheduleReread(path); });
        m_watchers.insert(path, watcher);
    }
    // Copied on this side so that the worker does not read a member of the object.
    const bool showHidden = m_showHidden;
    PaneModel::runOnDisk<std::optional<QList<FileItem>>>(
        path, this, [path, showHidden] { return readListedFolder(path, showHidden); },
        [generation, folders, index, path](ColumnListings *self, std::optional<QList<FileItem>> items) {
            // Leaving here drops the result and the rest of the old chain; m_syncing stays set
            // because the newer chain clears it at its own end.
            if (generation != self->m_syncGeneration)
                return; // a newer sync took over
            self->store(path, items);
            self->readNext(generation, folders, index + 1);
        });
}

void ColumnListings::scheduleReread(const QString &path)
{
    // Each change restarts the wait: three changes in quick succession cancel two timers and cause
    // one read, kRereadDelay after the last.
    if (const Clock::Handle handle = m_rereads.take(path))
        Clock::shared().cancel(handle);
    // Cancelling the timer does not stop a read that has already begun. If a change raises the
    // token from 7 to 8 during such a read, the result for 7 is discarded and the timer for 8
    // reads again.
    const quint64 token = ++m_nextToken;
    m_rereadTokens.insert(path, token);
    m_rereads.insert(path, Clock::shared().after(kRereadDelay, this, [this, path, token] {
                         // The timer has fired, so its handle is taken out before a later change
                         // could try to cancel it.
                         m_rereads.remove(path);
                         if (m_rereadTokens.value(path) != token || !m_watchers.contains(path))
                             return;
                         const bool showHidden = m_showHidden;
                         PaneModel::runOnDisk<std::optional<QList<FileItem>>>(
                             path, this, [path, showHidden] { return readListedFolder(path, showHidden); },
                             [path, token](ColumnListings *self, std::optional<QList<FileItem>> items) {
                                 if (self->m_rereadTokens.value(path) != token || !self->m_watchers.contains(path))
                                     return;
                                 self->store(path, items);
                             });
                     }));
}

void ColumnListings::store(const QString &path, const std::optional<QList<FileItem>> &items)
{
    // The follower runs only while the trash is among the watched columns; sync() stops it when
    // that column goes.
    if (m_watchers.contains(path) && path == Trash::homeFilesFolder())
        m_trashFollower->follow();
    const Entry entry{items.value_or(QList<FileItem>()), !items.has_value()};
    const auto existing = m_listings.constFind(path);
    // A reread that finds the same rows emits nothing, so views are not rebuilt for a change that
    // made no difference.
    if (existing != m_listings.cend() && *existing == entry)
        return;
    m_listings.insert(path, entry);
    Q_EMIT listingsChanged();
}

std::optional<QList<FileItem>> ColumnListings::readFolder(const QString &folder, bool showHidden)
{
    Listing::Result result = Trash::listAsShown(folder);
    if (!result.ok())
        return std::nullopt;
    QList<FileItem> items;
    items.reserve(result.items.size());
    // Items are moved out of the local result, which is not used afterwards. Hidden ones are left
    // out before sorting.
    for (FileItem &item : result.items)
        if (showHidden || !item.isHidden)
            items.append(std::move(item));
    SortKeys::sortByName(items, true);
    return items;
}

bool ColumnListings::folderContains(const QString &start, const QString &folder)
{
    const QString s = QDir::cleanPath(start);
    const QString f = QDir::cleanPath(folder);
    // A folder counts as containing itself, so a start equal to the folder gives a single column.
    return PaneModel::isAtOrInside(f, s);
}

QString ColumnListings::columnRoot(const QString &folder, const QString &home)
{
    const QString f = QDir::cleanPath(folder);
    const QString h = QDir::cleanPath(home);
    // Home comes before the drive, so "/home/u/Docs" starts at "/home/u" even if home lies on a
    // drive of its own. An empty home is skipped, and a folder on no known drive starts at "/".
    if (!h.isEmpty() && PaneModel::isAtOrInside(f, h))
        return h;
    const QString drive = Volumes::driveRootOf(f, Volumes::currentUser());
    return drive.isEmpty() ? QStringLiteral("/") : drive;
}

QStringList ColumnListings::columnFolders(const QString &folder, const QString &home, const QString &start)
{
    const QString f = QDir::cleanPath(folder);
    // The given start is used only if the folder lies in it; after moving elsewhere, columnRoot()
    // decides.
    const QString root = !start.isEmpty() && folderContains(start, f) ? QDir::cleanPath(start) : columnRoot(f, home);
    QStringList chain{f};
    while (chain.last() != root) {
        const QString parent = PaneModel::parentPath(chain.last());
        // The topmost folder is its own parent; stopping there ends the loop even if the root is
        // never met.
        if (parent == chain.last())
            break;
        chain.append(parent);
    }
    // The chain was collected upwards. For "/home/u/Docs/Work" with home "/home/u" and no start,
    // it becomes "/home/u", "/home/u/Docs", "/home/u/Docs/Work", from the leftmost column to the
    // last.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QString ColumnListings::openGroupPath(const QString &path, const QSet<QString> &selection, const QList<Column> &columns)
{
    // A path that is itself a column wins. Otherwise a single selected item decides, by the column
    // that lists it; no selection, several items or an item in no column give an empty string.
    if (!path.isEmpty())
        for (const Column &column : columns)
            if (column.first == path)
                return path;
    if (selection.size() != 1)
        return {};
    const QString only = *selection.cbegin();
    for (const Column &column : columns)
        for (const FileItem &item : column.second)
            if (item.path() == only)
                return column.first;
    return {};
}

bool ColumnListings::holdsSelectedFolder(const QSet<QString> &selection, const QList<FileItem> &items)
{
    if (selection.isEmpty())
        return false;
    // Selected files do not count, and neither do selected folders that belong to another column's
    // items.
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const FileItem &item) { return item.isFolder && selection.contains(item.path()); });
}
