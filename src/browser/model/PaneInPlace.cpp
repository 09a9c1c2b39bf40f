// Folders and groups opened in place inside the list: which are open (remembered per pane
// folder), each open folder's listing read on a worker and watched, its sorted children,
// and the flattened rows.
#include "browser/model/PaneInPlace.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/PaneListing.h"
#include "platform/Defaults.h"
#include "platform/FirstFrame.h"
#include "platform/Listing.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TrashFollower.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// A burst of changes in an open folder costs one read at once and one more this long
// after.
constexpr double kNestedReread = 0.3;

// Settings key for one pane folder. Cleaning the path makes "/a" and "/a/" share an entry.
QString openKey(const QString &folder)
{
    return QStringLiteral("openInPlace:") + QDir::cleanPath(folder);
}

QString openGroupsKey(const QString &folder)
{
    return QStringLiteral("openGroupsInPlace:") + QDir::cleanPath(folder);
}

// A missing key gives an empty list, and stored values that are not strings are skipped rather
// than converted.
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

PaneInPlace::PaneInPlace(DirectoryModel &pane)
    : m_pane(pane)
    , m_trashFollower(new TrashFollower(
          [this] {
              // Changes to the Trash matter here only while its files folder is itself open in
              // place.
              if (m_openInPlace.contains(Trash::homeFilesFolder()))
                  scheduleNestedRead(Trash::homeFilesFolder());
          },
          this))
{
    m_statistics.setSink([this](const PaneStatistics::Results &batch, bool, quint64) { return takeStats(batch); });
}

PaneInPlace::~PaneInPlace()
{
    // The waiting callbacks capture this object, so none may be left to fire after it is gone.
    for (const Clock::Handle handle : std::as_const(m_nestedReadSoon))
        Clock::shared().cancel(handle);
}

QSet<QString> PaneInPlace::storedOpenInPlace(const QString &folder, const Defaults &store)
{
    const QString base = QDir::cleanPath(folder);
    QSet<QString> open;
    for (const QString &entry : storedStrings(store, openKey(base))) {
        // Stored entries must be relative and stay below the folder. An empty one, "/etc" or
        // "a/../../b" is ignored, so the settings can't open a folder outside the pane's own.
        if (entry.isEmpty() || entry.startsWith(u'/') || entry.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral("..")))
            continue;
        open.insert(PaneModel::joinPath(base, entry));
    }
    return open;
}

QSet<QString> PaneInPlace::storedOpenGroupsInPlace(const QString &folder, const Defaults &store)
{
    const QStringList ids = storedStrings(store, openGroupsKey(folder));
    return QSet<QString>(ids.cbegin(), ids.cend());
}

void PaneInPlace::setOpenInPlace(const QSet<QString> &open)
{
    // The rows depend on the open set, so a real change announces both; setting an equal set
    // announces nothing.
    if (PaneModel::assign(this, m_openInPlace, open, &PaneInPlace::openInPlaceChanged))
        Q_EMIT rowsChanged();
}

void PaneInPlace::setOpenGroupsInPlace(const QSet<QString> &open)
{
    if (PaneModel::assign(this, m_openGroupsInPlace, open, &PaneInPlace::openGroupsInPlaceChanged))
        Q_EMIT rowsChanged();
}

// Stores the open folders relative to the pane's folder, the form storedOpenInPlace reads back.
// Called after the changes to the set, except in reset, which has just loaded it.
void PaneInPlace::saveOpenInPlace()
{
    const QString base = QDir::cleanPath(m_pane.currentFolder());
    QStringList relative;
    for (const QString &path : std::as_const(m_openInPlace))
        if (PaneModel::isInside(path, base))
            relative.append(base == QLatin1String("/") ? path.mid(1) : path.mid(base.size() + 1));
    // Set order varies, so sorting stores the same list for the same open folders.
    std::sort(relative.begin(), relative.end());
    if (relative.isEmpty())
        Defaults::shared().remove(openKey(base));
    else
        Defaults::shared().setValue(openKey(base), relative);
}

// During a search the rows stay flat. The open set is kept, so the folders show open again once
// the search text is cleared.
bool PaneInPlace::canOpenInPlace() const
{
    return !m_pane.opened() && PaneModel::trimmedQuery(m_pane.searchText()).isEmpty();
}

// Drops all that belongs to the folder shown before, then loads the remembered open folders and
// groups of the current one. The old listings go first, so listeners to the new sets don't meet
// them. No read starts here; sync() does that from the pane's items.
void PaneInPlace::reset()
{
    m_statistics.stop();
    m_measuredIn.clear();
    m_nestedTasks.clear(); // their results find no task and are dropped
    for (Clock::Handle handle : std::as_const(m_nestedReadSoon))
        Clock::shared().cancel(handle);
    m_nestedReadSoon.clear();
    m_nestedReadAt.clear();
    m_nestedWatchers.clear(); // stopping each watcher
    m_trashFollower->stop();
    m_nestedNames.clear();
    if (!m_nested.isEmpty()) {
        m_nested.clear();
        Q_EMIT nestedChanged();
    }
    m_nestedUnreadable.clear();
    m_nestedSorted.clear();
    m_openingAllInside.clear();
    const Defaults &standard = Defaults::shared();
    setOpenInPlace(storedOpenInPlace(m_pane.currentFolder(), standard));
    setOpenGroupsInPlace(storedOpenGroupsInPlace(m_pane.currentFolder(), standard));
}

// Brings the open set in line with the pane's own items: direct children that are gone are closed,
// and open ones not yet read are loaded. Deeper levels are handled by applyNested as each parent's
// listing arrives.
void PaneInPlace::sync()
{
    if (m_openInPlace.isEmpty())
        return;
    const QString base = QDir::cleanPath(m_pane.currentFolder());
    QSet<QString> vanished;
    for (const QString &path : std::as_const(m_openInPlace))
        if (PaneModel::parentPath(path) == base && !m_pane.listsItem(path))
            vanished.insert(path);
    if (!vanished.isEmpty()) {
        setOpenInPlace(m_openInPlace - vanished);
        for (const QString &path : std::as_const(vanished))
            forgetNested(path);
        saveOpenInPlace();
    }
    for (const FileItem &item : m_pane.items()) {
        if (!item.isFolder)
            continue;
        const QString path = item.path();
        // A folder with a listing or a read under way is left alone, so repeated calls don't start
        // repeated reads.
        if (m_openInPlace.contains(path) && !m_nested.contains(path) && !m_nestedTasks.contains(path))
            loadNested(path);
    }
}

// Opens or closes one folder, or with allInside its whole tree, and saves the result. Opening
// reads the disk later, while closing takes effect at once.
void PaneInPlace::toggleOpenInPlace(const QString &given, bool open, bool allInside)
{
    const QString path = QDir::cleanPath(given);
    if (open) {
        // Noted before the read starts, because openChildrenInPlace looks here when the listing
        // arrives.
        if (allInside)
            m_openingAllInside.insert(path);
        const bool wasOpen = m_openInPlace.contains(path);
        if (!wasOpen) {
            setOpenInPlace(m_openInPlace + QSet<QString>{path});
            loadNested(path);
        } else if (allInside) {
            // An open folder may have its listing already, so its children can be opened now
            // instead of waiting for another read.
            openChildrenInPlace(path);
        }
        saveOpenInPlace();
        return;
    }

    // Closing ends any opening of whole trees begun at or below this folder. Without this, a
    // listing still to come would open children again.
    for (auto it = m_openingAllInside.begin(); it != m_openingAllInside.end();)
        it = PaneModel::isAtOrInside(*it, path) ? m_openingAllInside.erase(it) : std::next(it);
    QSet<QString> stillOpen = m_openInPlace;
    if (allInside) {
        for (auto it = stillOpen.begin(); it != stillOpen.end();)
            it = PaneModel::isAtOrInside(*it, path) ? stillOpen.erase(it) : std::next(it);
    } else {
        // Open folders inside stay in the set: closing /a keeps /a/b, so b shows open when /a is
        // opened again.
        stillOpen.remove(path);
    }
    setOpenInPlace(stillOpen);
    forgetNested(path);

    QSet<QString> hidden;
    PaneSelection &selection = m_pane.selection();
    // Rows inside the closed folder disappear and must not stay selected, or an action would reach
    // items out of sight. The folder is selected in their place if the pane can find it.
    for (const QString &selected : selection)
        if (PaneModel::isInside(selected, path))
            hidden.insert(selected);
    if (!hidden.isEmpty()) {
        selection.remove(hidden);
        if (m_pane.findItem(path))
            selection.add(path);
    }
    saveOpenInPlace();
}

// Reads one folder on a worker and hands the result to applyNested. The path is captured by value,
// since the worker runs apart from this object.
void PaneInPlace::loadNested(const QString &path)
{
    // Marks this read as the latest for its path. If read 5 is still running when read 6 starts, 5
    // finds token 6 on its return and is dropped.
    const quint64 token = ++m_nestedTaskCounter;
    m_nestedTasks.insert(path, token);
    struct Read {
        Listing::Result result;
        bool present = true; // something is at the path (told by its bytes)
    };
    PaneModel::runOnDisk<Read>(
        path, this,
        [path] {
            Read read{Trash::listAsShown(path)};
            if (!read.result.ok()) {
                // Tells a folder that is gone from one that can't be read. lstat does not follow
                // links, so a link whose target is missing still counts as present.
                struct stat status;
                read.present = ::lstat(PathText::encode(path).constData(), &status) == 0;
            }
            return read;
        },
        [path, token](PaneInPlace *part, Read read) {
            // The world may have moved on during the read: a newer read or forgetNested took the
            // token away, the folder was closed, or the pane went to a folder that does not
            // contain it.
            if (part->m_nestedTasks.value(path) != token || !part->m_openInPlace.contains(path)
                || !PaneModel::isInside(path, QDir::cleanPath(part->m_pane.currentFolder())))
                return;
            part->m_nestedTasks.remove(path);
            part->applyNested(read.result.ok() ? std::optional<QList<FileItem>>(std::move(read.result.items))
                                               : std::nullopt,
                              read.present, path);
        });
}

// Takes in one finished read. A folder that is gone gets closed, an unreadable one stays open
// without rows, and a listing replaces the former one. The selection, watcher and open children
// are then brought in line with it.
void PaneInPlace::applyNested(std::optional<QList<FileItem>> listing, bool present, const QString &path)
{
    if (!listing) {
        if (present) {
            // It is there but cannot be read: shown open and marked unreadable, not empty.
            setListing(path, {});
            m_nestedUnreadable.insert(path);
            m_nestedSorted.remove(path);
            Q_EMIT nestedChanged();
            Q_EMIT rowsChanged();
        } else {
            setOpenInPlace(m_openInPlace - QSet<QString>{path});
            forgetNested(path);
            saveOpenInPlace();
        }
        return;
    }

    setListing(path, std::move(*listing));
    m_nestedUnreadable.remove(path);
    // The sorted copy is checked by settings and count alone. A rename leaves the count as it was,
    // so without this the old names would be shown.
    m_nestedSorted.remove(path);
    Q_EMIT nestedChanged();
    Q_EMIT rowsChanged();

    // Local copies, because the steps below may change the listings while these are still needed.
    const NameIndex names = m_nestedNames.value(path);
    const QList<FileItem> listed = m_nested.value(path);
    QSet<QString> gone;
    PaneSelection &selection = m_pane.selection();
    // Selected children missing from the new listing are let go. Only direct children are judged,
    // as this listing says nothing about deeper ones.
    for (const QString &selected : selection)
        if (PaneModel::parentPath(selected) == path && !names.contains(listed, PaneModel::fileName(selected)))
            gone.insert(selected);
    selection.remove(gone);

    PaneSelection::Pending &pending = selection.pending();
    if (!pending.path.isEmpty() && PaneModel::parentPath(pending.path) == path
        && names.contains(listed, PaneModel::fileName(pending.path))) {
        // The pending path waited for its row to be listed. It is emptied before use, so the next
        // read of this folder doesn't select it, or start its rename, a second time.
        const QString picked = std::exchange(pending.path, QString());
        selection.set({picked});
        if (std::exchange(pending.rename, false))
            m_pane.actions().startRename(QString(), false);
    }

    if (path == Trash::homeFilesFolder())
        m_trashFollower->follow();
    // The watcher outlives rereads, so one is made on the first listing and kept until the folder
    // is forgotten.
    if (!m_nestedWatchers.contains(path)) {
        auto watcher = std::make_shared<DirectoryWatcher>();
        watcher->watch(path, [this, path] { scheduleNestedRead(path); });
        m_nestedWatchers.insert(path, watcher);
    }

    // The same check sync() makes for the pane's own items, one level further down.
    QSet<QString> vanished;
    for (const QString &open : std::as_const(m_openInPlace))
        if (PaneModel::parentPath(open) == path && !names.contains(listed, PaneModel::fileName(open)))
            vanished.insert(open);
    if (!vanished.isEmpty()) {
        setOpenInPlace(m_openInPlace - vanished);
        for (const QString &folder : std::as_const(vanished))
            forgetNested(folder);
        saveOpenInPlace();
    }
    openChildrenInPlace(path);
    // As the pane's own figures, once the first window is drawn.
    FirstFrame::whenDrawn(this, [this] { measureNested(); });
}

// Gathers the directories of all open listings into one measurement, and notes for each which
// listing holds it so that takeStats can put the figures back there.
void PaneInPlace::measureNested()
{
    QList<FileItem> folders;
    m_measuredIn.clear();
    for (auto listing = m_nested.cbegin(); listing != m_nested.cend(); ++listing)
        for (const FileItem &item : *listing)
            if (item.isDirectoryOnDisk) {
                folders.append(item);
                m_measuredIn.insert(item.path(), listing.key());
            }
    m_statistics.start(folders, true);
}

PaneStatistics::Taken PaneInPlace::takeStats(const PaneStatistics::Results &batch)
{
    // Each figure into the open folder's listing that holds its folder.
    QHash<QString, PaneStatistics::Results> byListing;
    for (auto it = batch.summaries.cbegin(); it != batch.summaries.cend(); ++it)
        if (const auto in = m_measuredIn.constFind(it.key()); in != m_measuredIn.cend())
            byListing[*in].summaries.insert(it.key(), *it);
    for (auto it = batch.sizes.cbegin(); it != batch.sizes.cend(); ++it)
        if (const auto in = m_measuredIn.constFind(it.key()); in != m_measuredIn.cend())
            byListing[*in].sizes.insert(it.key(), *it);
    bool changed = false;
    for (auto it = byListing.cbegin(); it != byListing.cend(); ++it) {
        const auto listing = m_nested.find(it.key());
        // The listing may have been dropped since the measurement began.
        if (listing == m_nested.end())
            continue;
        if (PaneListing::mergePendingStats(*listing, m_nestedNames.value(it.key()), it.key(), *it)) {
            // New figures can change the order, for instance when sorting by size, so the sorted
            // copy is made again on demand.
            m_nestedSorted.remove(it.key());
            changed = true;
        }
    }
    // One pair of signals for the whole batch, however many listings it touched.
    if (changed) {
        Q_EMIT nestedChanged();
        Q_EMIT rowsChanged();
    }
    return PaneStatistics::Taken::taken;
}

// Opens further levels after a listing is in. Below a folder opened with everything inside, child
// folders join the open set; those already in it get their read. Each read ends here again through
// applyNested, so the tree opens level by level.
void PaneInPlace::openChildrenInPlace(const QString &path)
{
    const bool covered = std::any_of(m_openingAllInside.cbegin(), m_openingAllInside.cend(),
                                     [&](const QString &root) { return PaneModel::isAtOrInside(path, root); });
    const QList<FileItem> children = m_nested.value(path);
    bool added = false;
    for (const FileItem &child : children) {
        if (!child.isFolder)
            continue;
        const QString childPath = PaneModel::joinPath(path, child.name);
        // The limit counts every folder open in the pane, not just this tree. Folders already in
        // the set are still loaded once it is reached.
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

// Drops the listings, reads, timers and watchers of a folder and all below it. The open set is
// left to the caller, since closing one folder keeps those inside it remembered.
void PaneInPlace::forgetNested(const QString &path)
{
    // Keys come from four maps, as a folder still being read has a task but no listing. They are
    // collected first because the loop removes from those maps.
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
        // A read already running can't be called back; without its token the result is dropped on
        // arrival.
        m_nestedTasks.remove(key);
        if (const Clock::Handle soon = m_nestedReadSoon.take(key))
            Clock::shared().cancel(soon);
        m_nestedReadAt.remove(key);
        m_nestedWatchers.remove(key);
        if (key == Trash::homeFilesFolder())
            m_trashFollower->stop();
        listingsChanged |= dropListing(key);
        m_nestedSorted.remove(key);
        m_nestedUnreadable.remove(key);
    }
    if (listingsChanged) {
        Q_EMIT nestedChanged();
        Q_EMIT rowsChanged();
    }
}

// Limits how often a changing folder is read. With changes at 0, 0.1 and 0.2 seconds, the first
// reads at once, the second sets a timer for 0.4, and the third finds that timer and returns: two
// reads for three changes, the last one seen.
void PaneInPlace::scheduleNestedRead(const QString &path)
{
    const double now = Clock::shared().monotonic();
    const auto readAt = m_nestedReadAt.constFind(path);
    if (readAt != m_nestedReadAt.cend() && now - *readAt < kNestedReread) {
        if (m_nestedReadSoon.contains(path))
            return;
        m_nestedReadSoon.insert(path, Clock::shared().after(kNestedReread, this, [this, path] {
                                    m_nestedReadSoon.remove(path);
                                    // The folder may have been closed while the timer ran.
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

// The folder's visible children in the pane's order. An unread folder gives an empty list, and the
// sorted result is kept so that building the rows again costs no new sort.
QList<FileItem> PaneInPlace::nestedItems(const QString &given) const
{
    const QString path = QDir::cleanPath(given);
    const auto listing = m_nested.constFind(path);
    if (listing == m_nested.cend())
        return {};
    const auto cached = m_nestedSorted.constFind(path);
    const bool showHidden = m_pane.showHidden();
    const SortOrder &sortOrder = m_pane.sortOrder();
    const bool filesFirst = m_pane.filesFirst();
    // Any difference in the settings or the count makes a new sort. Changes that keep the count
    // must remove the entry themselves, as applyNested and takeStats do.
    if (cached != m_nestedSorted.cend() && cached->showHidden == showHidden && cached->sortOrder == sortOrder
        && cached->filesFirst == filesFirst && cached->count == listing->size())
        return cached->items;
    QList<FileItem> visible;
    for (const FileItem &item : *listing)
        if (showHidden || !item.isHidden)
            visible.append(item);
    QList<FileItem> arranged = SortOrders::arranged(visible, sortOrder, filesFirst);
    m_nestedSorted.insert(path, NestedSort{showHidden, sortOrder, filesFirst, listing->size(), arranged});
    return arranged;
}

// Puts the children of open folders below them. Outside the list view, during a search or with
// nothing open, the given rows come back unchanged.
QList<FileItem> PaneInPlace::expandedRows(const QList<FileItem> &rows) const
{
    if (m_pane.viewMode() != ViewMode::list || !canOpenInPlace() || m_openInPlace.isEmpty())
        return rows;
    QList<FileItem> expanded;
    expanded.reserve(rows.size());
    appendExpanded(rows, 0, expanded);
    return expanded;
}

void PaneInPlace::appendExpanded(const QList<FileItem> &items, int depth, QList<FileItem> &into) const
{
    for (const FileItem &item : items) {
        into.append(item);
        // Bounds the recursion: rows at kExpandDepth are still listed, but their folders are not
        // expanded.
        if (item.isFolder && depth < kExpandDepth) {
            const QString path = item.path();
            // An open folder whose read is not finished adds no rows yet.
            if (m_openInPlace.contains(path))
                appendExpanded(nestedItems(path), depth + 1, into);
        }
    }
}

// Opens or closes a group and saves the open ones under the pane's folder. Closing also deselects
// the group's items, and unlike a closed folder nothing is selected in their place.
void PaneInPlace::toggleGroupInPlace(const QString &id, bool open)
{
    QSet<QString> groups = m_openGroupsInPlace;
    if (open) {
        groups.insert(id);
        setOpenGroupsInPlace(groups);
    } else {
        groups.remove(id);
        setOpenGroupsInPlace(groups);
        // Which items the group holds is known only by grouping the pane anew, so this is skipped
        // when groups are not shown.
        if (m_pane.showsGroups()) {
            const QList<FileGroup> groupsNow = m_pane.groups(m_pane.groupMode());
            for (const FileGroup &group : groupsNow) {
                if (group.id != id)
                    continue;
                QSet<QString> paths;
                for (const FileItem &item : group.items)
                    paths.insert(item.path());
                m_pane.selection().remove(paths);
                break;
            }
        }
    }
    QStringList ids(m_openGroupsInPlace.cbegin(), m_openGroupsInPlace.cend());
    std::sort(ids.begin(), ids.end());
    if (ids.isEmpty())
        Defaults::shared().remove(openGroupsKey(m_pane.currentFolder()));
    else
        Defaults::shared().setValue(openGroupsKey(m_pane.currentFolder()), ids);
}

// Stores a listing and its name index together, since findNested needs the two to match. Sends no
// signal; the caller does so once its other state is set.
void PaneInPlace::setListing(const QString &path, QList<FileItem> listing)
{
    // A folder measured before keeps its figures while it is measured again.
    for (FileItem &item : listing)
        if (item.isDirectoryOnDisk)
            if (const std::optional<FolderStats> known = m_statistics.statsFor(item.path())) {
                item.size = known->size;
                item.setOnThisComputer(known->onThisComputer);
                item.setItemCount(known->itemCount);
                item.setContents(known->contents);
                item.setLastAdded(known->lastAdded);
            }
    // Built before the move below, which takes the items out of `listing`.
    m_nestedNames.insert(path, PaneModel::positionsByName(listing));
    m_nested.insert(path, std::move(listing));
}

// Returns whether there was a listing, so forgetNested can announce one change after its loop.
bool PaneInPlace::dropListing(const QString &path)
{
    m_nestedNames.remove(path);
    return m_nested.remove(path) > 0;
}

// Finds an item through its parent's name index instead of a search over the rows. Null means that
// the parent has no listing or does not hold the name. The pointer leads into the stored listing,
// so it must not be kept once that listing is replaced or dropped.
const FileItem *PaneInPlace::findNested(const QString &path) const
{
    const QString parent = PaneModel::parentPath(path);
    const auto names = m_nestedNames.constFind(parent);
    if (names == m_nestedNames.cend())
        return nullptr;
    const auto listing = m_nested.constFind(parent);
    if (listing == m_nested.cend())
        return nullptr;
    const int index = names->value(*listing, PaneModel::fileName(path));
    if (index < 0)
        return nullptr;
    return &listing->at(index);
}

bool PaneInPlace::holdsNested(const QString &path) const
{
    return findNested(path) != nullptr;
}
