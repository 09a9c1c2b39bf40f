// Folders and groups opened in place inside the list: which are open (remembered per pane
// folder), each open folder's listing read on a worker and watched, its sorted children,
// and the flattened rows.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Defaults.h"
#include "platform/Listing.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A burst of changes in an open folder costs one read at once and one more this long
// after.
constexpr double kNestedReread = 0.3;

// The path is cleaned first, so "/data/a/" and "/data/a" share one stored entry.
QString openKey(const QString &folder)
{
    return QStringLiteral("openInPlace:") + QDir::cleanPath(folder);
}

QString openGroupsKey(const QString &folder)
{
    return QStringLiteral("openGroupsInPlace:") + QDir::cleanPath(folder);
}

// A missing array gives an empty list, and entries that are not strings are skipped, so a damaged
// setting costs only its bad entries.
QStringList storedStrings(const Defaults &store, const QString &key)
{
    QStringList strings;
    const std::optional<QVariantList> array = store.array(key);
    if (!array)
        return strings;
    for (const QVariant &value : *array)
        if (value.typeId() == QMetaType::QString)
            strings.append(value.toString());
    return strings;
}

} // namespace

// Stored entries are relative to the folder and come back as full paths: with base "/data", the
// entry "a/b" becomes "/data/a/b".
QSet<QString> DirectoryModel::storedOpenInPlace(const QString &folder, const Defaults &store)
{
    const QString base = QDir::cleanPath(folder);
    QSet<QString> open;
    for (const QString &entry : storedStrings(store, openKey(base))) {
        // An entry must stay below the base. Absolute entries are refused, and so is ".." as a
        // whole path part: "a/../../x" is dropped, while a folder named "a..b" passes.
        if (entry.isEmpty() || entry.startsWith(u'/') || entry.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral("..")))
            continue;
        open.insert(PaneModel::joinPath(base, entry));
    }
    return open;
}

QSet<QString> DirectoryModel::storedOpenGroupsInPlace(const QString &folder, const Defaults &store)
{
    const QStringList ids = storedStrings(store, openGroupsKey(folder));
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Rows are rebuilt only when the set really changed, so callers may pass an equal set at no cost.
// This neither loads listings nor writes the setting; callers do both themselves.
void DirectoryModel::setOpenInPlace(const QSet<QString> &open)
{
    if (assign(m_openInPlace, open, &DirectoryModel::openInPlaceChanged))
        resetRows(Rows::display);
}

void DirectoryModel::setOpenGroupsInPlace(const QSet<QString> &open)
{
    if (assign(m_openGroupsInPlace, open, &DirectoryModel::openGroupsInPlaceChanged))
        resetRows(Rows::display);
}

// Writes the open folders relative to the current folder, leaving out paths that are not inside
// it. An empty result removes the key instead of storing an empty list.
void DirectoryModel::saveOpenInPlace()
{
    const QString base = QDir::cleanPath(currentFolder());
    QStringList relative;
    // The root already ends in its slash, so only one character is cut there: "/usr" gives "usr".
    // For base "/data", six characters go, and "/data/a/b" gives "a/b".
    for (const QString &path : std::as_const(m_openInPlace))
        if (PaneModel::isInside(path, base))
            relative.append(base == QLatin1String("/") ? path.mid(1) : path.mid(base.size() + 1));
    // A set has no stable order; sorting makes equal sets store equal lists.
    std::sort(relative.begin(), relative.end());
    if (relative.isEmpty())
        Defaults::shared().remove(openKey(base));
    else
        Defaults::shared().setValue(openKey(base), relative);
}

bool DirectoryModel::canOpenInPlace() const
{
    return !m_opened && PaneModel::trimmedQuery(m_searchText).isEmpty();
}

// Drops everything held for open folders, then takes up what is remembered for currentFolder(),
// which must therefore already name the new folder. No listing is read here: syncOpenInPlace()
// starts those once the folder's items are known.
void DirectoryModel::resetOpenInPlace()
{
    m_nestedTasks.clear(); // their results find no task and are dropped
    // Timers are cancelled while their handles are still held; after the clear below they could no
    // longer be reached and would fire for a folder already left.
    for (Clock::Handle handle : std::as_const(m_nestedReadSoon))
        Clock::shared().cancel(handle);
    m_nestedReadSoon.clear();
    m_nestedReadAt.clear();
    m_nestedWatchers.clear(); // stopping each watcher
    if (!m_nested.isEmpty()) {
        m_nested.clear();
        Q_EMIT nestedChanged();
    }
    m_nestedUnreadable.clear();
    m_nestedSorted.clear();
    m_openingAllInside.clear();
    const Defaults &standard = Defaults::shared();
    setOpenInPlace(storedOpenInPlace(currentFolder(), standard));
    setOpenGroupsInPlace(storedOpenGroupsInPlace(currentFolder(), standard));
    // A folder with no stored flag counts as not folded.
    if (assign(m_foldersFolded, standard.boolean(PaneModel::foldedKey(currentFolder())).value_or(false),
               &DirectoryModel::foldersFoldedChanged))
        resetRows(Rows::display);
}

// Brings the open set in line with the pane's own items. Only direct children of the current
// folder are judged here; deeper ones are checked against their parent's listing in applyNested().
void DirectoryModel::syncOpenInPlace()
{
    if (m_openInPlace.isEmpty())
        return;
    const QString base = QDir::cleanPath(currentFolder());
    QSet<QString> vanished;
    // The vanished paths are collected first because setOpenInPlace() replaces the very set being
    // walked.
    for (const QString &path : std::as_const(m_openInPlace))
        if (PaneModel::parentPath(path) == base && positionOf(path) < 0)
            vanished.insert(path);
    if (!vanished.isEmpty()) {
        setOpenInPlace(m_openInPlace - vanished);
        for (const QString &path : std::as_const(vanished))
            forgetNested(path);
        saveOpenInPlace();
    }
    for (const FileItem &item : std::as_const(m_items)) {
        if (!item.isFolder)
            continue;
        const QString path = item.path();
        // A folder that has a listing or a read under way is left alone, so repeated calls start
        // no second read.
        if (m_openInPlace.contains(path) && !m_nested.contains(path) && !m_nestedTasks.contains(path))
            loadNested(path);
    }
}

// Opens or closes one folder, with allInside extending this to the folders below it. Closing
// without allInside leaves inner folders in the open set, so they show open again when this one is
// reopened.
void DirectoryModel::toggleOpenInPlace(const QString &given, bool open, bool allInside)
{
    const QString path = QDir::cleanPath(given);
    if (open) {
        // Recorded before the read starts: the listing arrives later, and openChildrenInPlace()
        // then looks here to learn that the children are to be opened too.
        if (allInside)
            m_openingAllInside.insert(path);
        const bool wasOpen = m_openInPlace.contains(path);
        if (!wasOpen) {
            setOpenInPlace(m_openInPlace + QSet<QString>{path});
            loadNested(path);
        } else if (allInside) {
            // If the listing has not arrived yet, this finds no children, and applyNested() does
            // the work when it does.
            openChildrenInPlace(path);
        }
        saveOpenInPlace();
        return;
    }

    // Ends any open-all begun at this folder or below it, so listings still arriving do not go on
    // opening folders for it.
    for (auto it = m_openingAllInside.begin(); it != m_openingAllInside.end();)
        it = PaneModel::isAtOrInside(*it, path) ? m_openingAllInside.erase(it) : std::next(it);
    QSet<QString> stillOpen = m_openInPlace;
    if (allInside) {
        for (auto it = stillOpen.begin(); it != stillOpen.end();)
            it = PaneModel::isAtOrInside(*it, path) ? stillOpen.erase(it) : std::next(it);
    } else {
        stillOpen.remove(path);
    }
    setOpenInPlace(stillOpen);
    forgetNested(path);

    // Selected items inside the closed folder lose their rows, so the selection moves to the
    // folder itself, provided it can be found.
    QSet<QString> hidden;
    for (const QString &selected : std::as_const(m_selection))
        if (PaneModel::isInside(selected, path))
            hidden.insert(selected);
    if (!hidden.isEmpty()) {
        m_selection.remove(hidden);
        if (findItem(path))
            m_selection.add(path);
    }
    saveOpenInPlace();
}

// Each read takes a new token, and a result counts only while its token is the one stored for the
// path. A second read of the same folder thus overrides the first, whichever finishes first.
void DirectoryModel::loadNested(const QString &path)
{
    const quint64 token = ++m_nestedTaskCounter;
    m_nestedTasks.insert(path, token);
    PaneModel::runOnDisk<Listing::Result>(
        path, this, [path] { return Trash::listAsShown(path); },
        [path, token](DirectoryModel *model, Listing::Result result) {
            // The folder may have been closed, or the pane moved elsewhere, while the disk was
            // read. A path without a task yields 0 here, which does not match a token counted up
            // from zero.
            if (model->m_nestedTasks.value(path) != token || !model->m_openInPlace.contains(path)
                || !PaneModel::isInside(path, QDir::cleanPath(model->currentFolder())))
                return;
            model->m_nestedTasks.remove(path);
            model->applyNested(result.ok() ? std::optional<QList<FileItem>>(result.items) : std::nullopt, path);
        });
}

// Takes in a finished read, where nullopt means that it failed. The listing is stored before
// selection, watcher and inner folders are dealt with, since openChildrenInPlace() at the end
// reads it from m_nested.
void DirectoryModel::applyNested(const std::optional<QList<FileItem>> &listing, const QString &path)
{
    if (!listing) {
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, hence the separate test for a
        // link.
        if (info.exists() || info.isSymLink()) {
            // It is there but cannot be read: shown open and marked unreadable, not empty.
            m_nested.insert(path, {});
            m_nestedUnreadable.insert(path);
            m_nestedSorted.remove(path);
            Q_EMIT nestedChanged();
            resetRows(Rows::display);
        } else {
            setOpenInPlace(m_openInPlace - QSet<QString>{path});
            forgetNested(path);
            saveOpenInPlace();
        }
        return;
    }

    m_nested.insert(path, *listing);
    m_nestedUnreadable.remove(path);
    // The sorted copy is checked by item count, not by content, so a new listing of equal length
    // would otherwise show the old items.
    m_nestedSorted.remove(path);
    Q_EMIT nestedChanged();
    resetRows(Rows::display);

    QSet<QString> names;
    for (const FileItem &item : *listing)
        names.insert(item.name);
    QSet<QString> gone;
    // Only direct children are compared with the names; selected items deeper down belong to other
    // listings.
    for (const QString &selected : std::as_const(m_selection))
        if (PaneModel::parentPath(selected) == path && !names.contains(PaneModel::fileName(selected)))
            gone.insert(selected);
    m_selection.remove(gone);

    PaneSelection::Pending &pending = m_selection.pending();
    if (!pending.path.isEmpty() && PaneModel::parentPath(pending.path) == path
        && names.contains(PaneModel::fileName(pending.path))) {
        // The pending path is emptied as it is taken, so a later reread does not select the item
        // again.
        const QString picked = std::exchange(pending.path, QString());
        m_selection.set({picked});
        if (std::exchange(pending.rename, false))
            m_actions.startRename(QString(), false);
    }

    // Rereads keep the existing watcher; it goes when forgetNested() or resetOpenInPlace() drops
    // its entry.
    if (!m_nestedWatchers.contains(path)) {
        auto watcher = std::make_shared<DirectoryWatcher>();
        watcher->watch(path, [this, path] { scheduleNestedRead(path); });
        m_nestedWatchers.insert(path, watcher);
    }

    QSet<QString> vanished;
    for (const QString &open : std::as_const(m_openInPlace))
        if (PaneModel::parentPath(open) == path && !names.contains(PaneModel::fileName(open)))
            vanished.insert(open);
    if (!vanished.isEmpty()) {
        setOpenInPlace(m_openInPlace - vanished);
        for (const QString &folder : std::as_const(vanished))
            forgetNested(folder);
        saveOpenInPlace();
    }
    openChildrenInPlace(path);
}

// Goes one level down. Each child loaded here returns through applyNested() to this method, so an
// open-all spreads level by level as listings arrive.
void DirectoryModel::openChildrenInPlace(const QString &path)
{
    const bool covered = std::any_of(m_openingAllInside.cbegin(), m_openingAllInside.cend(),
                                     [&](const QString &root) { return PaneModel::isAtOrInside(path, root); });
    const QList<FileItem> children = m_nested.value(path);
    bool added = false;
    for (const FileItem &child : children) {
        if (!child.isFolder)
            continue;
        const QString childPath = PaneModel::joinPath(path, child.name);
        // The limit counts all open folders of the pane and is tested before each insertion, so an
        // open-all stops adding once it is reached. Folders already open are still loaded.
        if (covered && m_openInPlace.size() < kOpenAllLimit && !m_openInPlace.contains(childPath)) {
            setOpenInPlace(m_openInPlace + QSet<QString>{childPath});
            added = true;
        }
        if (m_openInPlace.contains(childPath) && !m_nested.contains(childPath) && !m_nestedTasks.contains(childPath))
            loadNested(childPath);
    }
    if (added)
        saveOpenInPlace();
}

// Releases what is held for the folder and everything below it, but does not touch m_openInPlace,
// which callers change first.
void DirectoryModel::forgetNested(const QString &path)
{
    // Keys are gathered from four maps because a folder may be in just one of them, such as one
    // whose first read is still running. Copying them also allows removal during the loop below.
    QSet<QString> keys;
    for (auto it = m_nested.cbegin(); it != m_nested.cend(); ++it)
        keys.insert(it.key());
    for (auto it = m_nestedTasks.cbegin(); it != m_nestedTasks.cend(); ++it)
        keys.insert(it.key());
    for (auto it = m_nestedWatchers.cbegin(); it != m_nestedWatchers.cend(); ++it)
        keys.insert(it.key());
    for (auto it = m_nestedReadSoon.cbegin(); it != m_nestedReadSoon.cend(); ++it)
        keys.insert(it.key());
    bool listingsChanged = false;
    for (const QString &key : std::as_const(keys)) {
        if (!PaneModel::isAtOrInside(key, path))
            continue;
        m_nestedTasks.remove(key);
        if (const Clock::Handle soon = m_nestedReadSoon.take(key))
            Clock::shared().cancel(soon);
        m_nestedReadAt.remove(key);
        m_nestedWatchers.remove(key);
        listingsChanged |= m_nested.remove(key) > 0;
        m_nestedSorted.remove(key);
        m_nestedUnreadable.remove(key);
    }
    if (listingsChanged) {
        Q_EMIT nestedChanged();
        resetRows(Rows::display);
    }
}

// Limits how often a changing folder is read. With a read at 10.0 s, a change at 10.1 sets a timer
// for 10.4, one at 10.2 adds nothing, and the read at 10.4 covers both.
void DirectoryModel::scheduleNestedRead(const QString &path)
{
    const double now = Clock::shared().monotonic();
    const auto readAt = m_nestedReadAt.constFind(path);
    if (readAt != m_nestedReadAt.cend() && now - *readAt < kNestedReread) {
        if (m_nestedReadSoon.contains(path))
            return;
        m_nestedReadSoon.insert(path, Clock::shared().after(kNestedReread, this, [this, path] {
                                    // The handle is removed first, so a change arriving after this
                                    // can set a new timer.
                                    m_nestedReadSoon.remove(path);
                                    if (!m_openInPlace.contains(path))
                                        return;
                                    m_nestedReadAt.insert(path, Clock::shared().monotonic());
                                    loadNested(path);
                                }));
        return;
    }
    m_nestedReadAt.insert(path, now);
    loadNested(path);
}

// Gives an open folder's visible children in the pane's order, or nothing if it has no listing.
// The sorted result is kept with the settings it was made under, and a change in any of them makes
// it anew.
QList<FileItem> DirectoryModel::nestedItems(const QString &given) const
{
    const QString path = QDir::cleanPath(given);
    const auto listing = m_nested.constFind(path);
    if (listing == m_nested.cend())
        return {};
    const auto cached = m_nestedSorted.constFind(path);
    if (cached != m_nestedSorted.cend() && cached->showHidden == m_showHidden && cached->sortOrder == m_sortOrder
        && cached->filesFirst == m_filesFirst && cached->count == listing->size())
        return cached->items;
    QList<FileItem> visible;
    for (const FileItem &item : *listing)
        if (m_showHidden || !item.isHidden)
            visible.append(item);
    QList<FileItem> arranged = SortOrders::arranged(visible, m_sortOrder, m_filesFirst);
    m_nestedSorted.insert(path, NestedSort{m_showHidden, m_sortOrder, m_filesFirst, listing->size(), arranged});
    return arranged;
}

// Outside list view, during a search or with nothing open, the rows are returned as they came.
QList<FileItem> DirectoryModel::expandedRows(const QList<FileItem> &rows) const
{
    if (m_viewMode != ViewMode::list || !canOpenInPlace() || m_openInPlace.isEmpty())
        return rows;
    QList<FileItem> expanded;
    expanded.reserve(rows.size());
    appendExpanded(rows, 0, expanded);
    return expanded;
}

// Each folder is followed directly by its children: rows A and B, with A open and holding A1, give
// A, A1, B. The depth bound ends the recursion however deeply folders are open.
void DirectoryModel::appendExpanded(const QList<FileItem> &items, int depth, QList<FileItem> &into) const
{
    for (const FileItem &item : items) {
        into.append(item);
        if (item.isFolder && depth < kExpandDepth) {
            const QString path = item.path();
            if (m_openInPlace.contains(path))
                appendExpanded(nestedItems(path), depth + 1, into);
        }
    }
}

// Closing a group also takes its files out of the selection, as their rows disappear. The files
// are looked up only while the pane shows groups.
void DirectoryModel::toggleGroupInPlace(const QString &id, bool open)
{
    QSet<QString> groups = m_openGroupsInPlace;
    if (open) {
        groups.insert(id);
        setOpenGroupsInPlace(groups);
    } else {
        groups.remove(id);
        setOpenGroupsInPlace(groups);
        if (showsGroups()) {
            const QList<FileGroup> groupsNow = this->groups(m_groupMode);
            for (const FileGroup &group : groupsNow) {
                if (group.id != id)
                    continue;
                QSet<QString> paths;
                for (const FileItem &item : group.items)
                    paths.insert(item.path());
                m_selection.remove(paths);
                break;
            }
        }
    }
    QStringList ids(m_openGroupsInPlace.cbegin(), m_openGroupsInPlace.cend());
    std::sort(ids.begin(), ids.end());
    if (ids.isEmpty())
        Defaults::shared().remove(openGroupsKey(currentFolder()));
    else
        Defaults::shared().setValue(openGroupsKey(currentFolder()), ids);
}
