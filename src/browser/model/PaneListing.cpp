// Folder loading: moving to a folder, listing it on a worker, applying the listing on the
// main thread when it is still wanted, remembered listings, the stale window, and
// reloading after changes on disk.
#include "browser/model/PaneListing.h"

#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/ViewChoices.h"
#include "platform/Arrivals.h"
#include "platform/Defaults.h"
#include "platform/FirstFrame.h"
#include "platform/Listing.h"
#include "platform/Trash.h"
#include "platform/VolumeSpace.h"
#include "platform/WorkerPools.h"
#include "settings/SystemFolderIcon.h"

#include <QCoreApplication>
#include <utility>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

namespace {

// At most this many folders' listings are remembered, and, while more than one is, at
// most this many items in all: enough to come back to recent folders at once without
// holding a large tree in memory.
constexpr int kRememberedFolders = 8;
constexpr qsizetype kRememberedItems = 60000;

// The listing with the folder statistics already known copied into its folders. Only a
// folder whose figures differ is written, so a listing that already holds them (merged on
// the worker) stays shared, never copied here. The figures are found through `positions`
// (PaneListing::positionIn) when there are fewer of them than items.
QList<FileItem> mergeStats(const QList<FileItem> &listing, const FolderStatsTable &stats,
                           const NameIndex &positions = {}, const QString &listedFolder = {})
{
    QList<FileItem> merged = listing;
    if (stats.isEmpty())
        return merged;
    const auto differs = [](const FileItem &item, const FolderStats &known) {
        return item.size != known.size || item.onThisComputer() != known.onThisComputer
            || item.itemCount() != known.itemCount || item.contents() != known.contents
            || item.lastAdded() != known.lastAdded;
    };
    const auto put = [&merged](qsizetype i, const FolderStats &known) {
        FileItem &target = merged[i];
        target.size = known.size;
        target.setOnThisComputer(known.onThisComputer);
        target.setItemCount(known.itemCount);
        target.setContents(known.contents);
        target.setLastAdded(known.lastAdded);
    };
    if (!positions.isEmpty() && stats.size() < listing.size()) {
        stats.forEach([&](const QString &path, const FolderStats &known) {
            const int i = PaneListing::positionIn(positions, listing, listedFolder, path);
            if (i >= 0 && listing.at(i).isDirectoryOnDisk && listing.at(i).path() == path && differs(listing.at(i), known))
                put(i, known);
        });
        return merged;
    }
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const FileItem &item = listing.at(i);
        if (!item.isDirectoryOnDisk)
            continue;
        const FolderStats *known = stats.find(item.path());
        if (known && differs(item, *known))
            put(i, *known);
    }
    return merged;
}

} // namespace

PaneListing::PaneListing(DirectoryModel &pane)
    : m_pane(pane)
{
}

PaneListing::~PaneListing()
{
    // Running work finds no listing and drops its results.
    for (const Clock::Handle handle : {m_staleTimer, m_waitingTimer, m_debounceTimer})
        if (handle)
            Clock::shared().cancel(handle);
}

void PaneListing::leave(const QString &folder)
{
    // A long listing keeps its arrangement with its remembered listing, for the way back.
    const ListedCache *arrangement = m_pane.shown().latestArrangement();
    if (m_items.size() >= PaneShown::kArrangeOnWorker && arrangement && arrangement->listing == m_listingGeneration
        && m_remembered.contains(m_listedFolder))
        m_rememberedArranged.insert(m_listedFolder,
                                    PreArranged{{arrangement->showHidden, arrangement->sortOrder,
                                                 arrangement->filesFirst, 0},
                                                m_items, arrangement->base,
                                                arrangement->basePositions.value_or(NameIndex())});
    m_showsPreviousFolder = !m_items.isEmpty();
    m_firstRowsWhole.reset();
    PaneModel::cancelTimer(m_staleTimer);
    if (!m_showsPreviousFolder)
        return;
    m_staleTimer = Clock::shared().after(kStaleWindow, this, [this, folder] {
        m_staleTimer = 0;
        if (m_pane.currentFolder() != folder || !m_showsPreviousFolder)
            return;
        m_showsPreviousFolder = false;
        if (m_choicesWaiting) {
            m_choicesWaiting = false;
            m_pane.loadFolderChoices();
        }
        clear();
        setState(LoadState::loading());
    });
}

void PaneListing::arrive(const QString &folder)
{
    m_shownFromMemory.reset();
    m_choicesWaiting = m_showsPreviousFolder;
    if (!m_choicesWaiting)
        m_pane.loadFolderChoices();

    const auto remembered = m_remembered.constFind(folder);
    if (remembered != m_remembered.cend()) {
        const QList<FileItem> listing = *remembered;
        const auto arranged = m_rememberedArranged.constFind(folder);
        applyListing(listing, 0, folder, false,
                     arranged != m_rememberedArranged.cend() ? std::optional<PreArranged>(*arranged) : std::nullopt,
                     m_rememberedPositions.value(folder));
        m_shownFromMemory = listing;
    }
    reload(false);
}

void PaneListing::clear()
{
    m_firstRowsWhole.reset();
    m_itemPositions.clear();
    ++m_listingGeneration;
    setItems({});
    m_pane.shown().dropListedCache();
}

void PaneListing::setItems(const QList<FileItem> &items)
{
    const qsizetype oldCount = m_items.size();
    if (m_items != items) {
        m_items = items;
        Q_EMIT itemsChanged();
    }
    m_pane.opening().followListing(items.size() == oldCount);
}

void PaneListing::setState(const LoadState &state)
{
    PaneModel::assign(this, m_state, state, &PaneListing::stateChanged);
}

int PaneListing::positionOf(const QString &path) const
{
    return positionIn(m_itemPositions, m_items, m_listedFolder, path);
}

int PaneListing::positionIn(const NameIndex &positions, const QList<FileItem> &items, const QString &listedFolder,
                            const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return -1;
    const QString parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
    // An item listed from another folder (a drive's trash in the Trash) is known by its path.
    return parent == listedFolder ? positions.value(items, QStringView(path).sliced(slash + 1)) : positions.value(items, path);
}

namespace {

// Whether a fresh listing holds exactly the items on screen, in any order, every value the
// same but the figures the pane measured itself (a folder's size and summary) and a
// screenshot mark found after the listing: stricter than sameListing, since a reload after
// a change of attributes must show them.
bool sameItems(const QList<FileItem> &shown, const QList<FileItem> &fresh)
{
    if (shown.size() != fresh.size())
        return false;
    auto same = [](const FileItem &onScreen, FileItem item) {
        if (onScreen.isDirectoryOnDisk && item.isDirectoryOnDisk) {
            item.size = onScreen.size;
            item.setOnThisComputer(onScreen.onThisComputer());
            item.setItemCount(onScreen.itemCount());
            item.setContents(onScreen.contents());
            item.setLastAdded(onScreen.lastAdded());
        }
        if (onScreen.isScreenshot)
            item.isScreenshot = true;
        return onScreen == item;
    };
    qsizetype i = 0;
    while (i < shown.size() && same(shown.at(i), fresh.at(i)))
        ++i;
    if (i == shown.size())
        return true;
    QHash<QString, qsizetype> byPath;
    byPath.reserve(fresh.size() - i);
    for (qsizetype j = fresh.size() - 1; j >= i; --j)
        byPath.insert(fresh.at(j).path(), j);
    if (byPath.size() != fresh.size() - i)
        return false; // a name twice
    for (qsizetype j = i; j < shown.size(); ++j) {
        const auto found = byPath.constFind(shown.at(j).path());
        if (found == byPath.cend() || !same(shown.at(j), fresh.at(*found)))
            return false;
    }
    return true;
}

} // namespace

bool PaneListing::streamsFirstRows(const PaneShown::ArrangeInputs &expected) const
{
    return m_pane.groupMode() == GroupMode::off && m_pane.viewMode() != ViewMode::columns && !m_pane.opened()
        && PaneModel::trimmedQuery(m_pane.searchText()).isEmpty()
        && SortOrders::firstArrangedPositions({}, expected.sortOrder, expected.filesFirst, expected.showHidden, 0);
}

Listing::Result PaneListing::listWithFirstRows(const QPointer<PaneListing> &guard, quint64 generation,
                                               const QString &folder, const PaneShown::ArrangeInputs &expected,
                                               const FolderStatsTable &stats)
{
    Listing::Options options;
    WholeCounts whole;
    options.pickFirst = [&expected, &whole](const QList<FileItem> &named) {
        if (named.size() < PaneShown::kArrangeOnWorker)
            return std::vector<int>();
        for (const FileItem &item : named) {
            if (expected.showHidden || !item.isHidden) {
                ++whole.items;
                whole.folders += item.isFolder;
            }
        }
        return SortOrders::firstArrangedPositions(named, expected.sortOrder, expected.filesFirst, expected.showHidden,
                                                  kFirstRows)
            .value_or(std::vector<int>());
    };
    options.first = [&](QList<FileItem> built) {
        if (built.isEmpty())
            return;
        built = mergeStats(built, stats);
        // Their icons are ready before they show, as the whole listing's are.
        SystemFolderIcon::prepareFileIcons(SystemFolderIcon::fileIconExtensions(built));
        Arrivals::post([guard, generation, folder, built = std::move(built), whole, expected] {
            if (guard)
                guard->showFirstRows(generation, folder, built, whole, expected);
        });
    };
    return Listing::list(folder, options);
}

void PaneListing::showFirstRows(quint64 generation, const QString &folder, const QList<FileItem> &rows, WholeCounts whole,
                                const PaneShown::ArrangeInputs &pickedFor)
{
    // Only while nothing else is on screen and the choices are still those the rows were
    // picked for.
    const PaneShown::ArrangeInputs now = m_pane.shown().currentArrangeInputs();
    if (generation != m_loadGeneration || m_pane.currentFolder() != folder || !m_items.isEmpty() || m_shownFromMemory
        || m_showsPreviousFolder || m_state.kind != LoadState::Kind::loading || now.sortOrder != pickedFor.sortOrder
        || now.filesFirst != pickedFor.filesFirst || now.showHidden != pickedFor.showHidden || !streamsFirstRows(now))
        return;
    m_firstRowsWhole = whole;
    m_listedFolder = folder;
    m_itemPositions = PaneModel::positionsByName(rows);
    ++m_listingGeneration;
    setArrivalFor(folder);
    setItems(rows);
    m_pane.shown().dropListedCache();
}

void PaneListing::reload(bool quiet)
{
    const QString folder = m_pane.currentFolder();
    // A folder shown from memory is loaded, empty or not, until its listing says otherwise.
    if (m_items.isEmpty() && !m_shownFromMemory)
        setState(LoadState::loading());
    const quint64 generation = ++m_loadGeneration;
    ++m_listingsInFlight;

    // A long listing is also arranged on the worker, for the choices expected at apply.
    PaneShown::ArrangeInputs expected = m_pane.shown().currentArrangeInputs();
    if (m_choicesWaiting)
        expected.sortOrder = ViewChoices::settle(m_pane.isDownloads(), m_pane.everywhere(),
                                                 ViewChoices::folderGroupMode(Defaults::shared(), folder), m_pane.sortOrder())
                                 .sortOrder;
    const FolderStatsTable stats = m_pane.statistics().known();
    const quint64 knownVersion = m_pane.statistics().knownVersion();
    struct Listed {
        Listing::Result result;
        std::optional<PreArranged> arranged;
        NameIndex positions;
        bool unchanged = false; // the same items as the listing on screen when it started
        std::optional<PaneStatistics::Stale> stale = std::nullopt;
    };
    // The listing on screen, compared on the worker: a folder that did not change is not
    // applied again. Only folder figures and screenshot marks may reach it meanwhile; any
    // other change moves the listing's generation.
    const bool compares = !m_shownFromMemory && m_listedFolder == folder && m_state.isLoaded() && !m_items.isEmpty();
    const QList<FileItem> onScreen = compares ? m_items : QList<FileItem>();
    const quint64 listedAt = m_listingGeneration;
    // A folder with nothing of it on screen shows its first screenful while the rest is read,
    // when that screenful is known from the names alone and stays in place once all is in.
    const bool streams = m_items.isEmpty() && !m_shownFromMemory && !m_choicesWaiting && !m_showsPreviousFolder
        && streamsFirstRows(expected) && folder != Trash::homeFilesFolder();
    QPointer<PaneListing> guard(this);
    PaneModel::runOnDisk<Listed>(
        folder, this,
        [folder, expected, stats, knownVersion, onScreen, quiet, streams, guard, generation] {
            // The home trash's files folder is the Trash: it shows every trash of the user.
            Listed listed{streams ? listWithFirstRows(guard, generation, folder, expected, stats)
                                  : Trash::listAsShown(folder),
                          std::nullopt, {}};
            QList<FileItem> &items = listed.result.items;
            // In the order the pane will hold them, as a scan there would find them.
            const auto findStale = [&](const QList<FileItem> &held) {
                if (quiet && listed.result.ok())
                    listed.stale = PaneStatistics::staleFolders(held, stats, knownVersion);
            };
            if (listed.result.ok() && !onScreen.isEmpty() && sameItems(onScreen, items)) {
                listed.unchanged = true; // kept whole: the pane may have moved on meanwhile
                findStale(onScreen);
                return listed;
            }
            // The figures known are put in here, so applying the listing copies nothing.
            if (listed.result.ok())
                items = mergeStats(items, stats);
            // The files' icons are read before the listing returns, so the rows show them from
            // their first frame.
            const QStringList iconExtensions = SystemFolderIcon::fileIconExtensions(items);
            if (!listed.result.ok() || items.size() < PaneShown::kArrangeOnWorker) {
                SystemFolderIcon::prepareFileIcons(iconExtensions);
                listed.positions = PaneModel::positionsByName(items);
                findStale(items);
                return listed;
            }
            // A long listing reads them on another worker while it is arranged here, which
            // takes longer; a look-up not started by then is run here.
            QFuture<void> icons = QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::DesktopEntries),
                                                    [iconExtensions] { SystemFolderIcon::prepareFileIcons(iconExtensions); });
            // The listing itself is put in the expected arrangement (hidden items in their
            // place), so the arrangement shares its items instead of being a second list of
            // them: most of the memory a long folder takes.
            const std::vector<int> order =
                SortOrders::arrangedPositions(items, expected.sortOrder, expected.filesFirst, true);
            SortOrders::permute(items, order);
            listed.positions = PaneModel::positionsByName(items);
            QList<FileItem> base = expected.showHidden ? items : SortOrders::withoutHidden(items);
            NameIndex basePositions =
                base.size() == items.size() ? listed.positions : PaneModel::positionsByName(base);
            listed.arranged = PreArranged{expected, items, std::move(base), std::move(basePositions)};
            findStale(items);
            icons.waitForFinished();
            return listed;
        },
        [generation, folder, quiet, listedAt](PaneListing *model, Listed listed) {
            --model->m_listingsInFlight;
            if (generation != model->m_loadGeneration || model->m_pane.currentFolder() != folder)
                return; // superseded
            PaneModel::cancelTimer(model->m_waitingTimer);
            model->m_staleFolders.reset();
            if (listed.unchanged && model->m_listingGeneration == listedAt && model->m_listedFolder == folder
                && model->m_state.isLoaded() && !model->m_shownFromMemory) {
                // Nothing changed: the rows and their arrangement stay; the pane still follows
                // the listing (a selection, a pending pick, the folders measured again). The
                // fresh copy of a long listing is freed off this thread.
                model->keepStaleFolders(std::move(listed.stale), model->m_listingGeneration);
                const qsizetype count = listed.result.items.size();
                PaneModel::releaseInBackground(std::move(listed), count);
                Q_EMIT model->applied(folder, quiet);
                return;
            }
            const Listing::Result &result = listed.result;
            if (model->m_shownFromMemory) {
                const QList<FileItem> shown = std::move(*model->m_shownFromMemory);
                model->m_shownFromMemory.reset();
                if (result.ok() && sameListing(shown, result.items))
                    return;
            }
            model->keepStaleFolders(std::move(listed.stale), model->m_listingGeneration + 1);
            model->applyListing(result.items, result.ok() ? 0 : (result.error ? result.error : EIO), folder, quiet,
                                std::move(listed.arranged), std::move(listed.positions));
        });
    waitForListing(generation, folder);
}

void PaneListing::keepStaleFolders(std::optional<PaneStatistics::Stale> stale, quint64 generation)
{
    m_staleFolders = std::move(stale);
    m_staleFoldersOf = generation;
}

std::optional<PaneStatistics::Stale> PaneListing::takeStaleFolders(quint64 generation)
{
    if (generation != m_staleFoldersOf)
        return std::nullopt;
    return std::exchange(m_staleFolders, std::nullopt);
}

void PaneListing::waitForListing(quint64 generation, const QString &folder)
{
    PaneModel::cancelTimer(m_waitingTimer);
    m_waitingTimer = Clock::shared().after(kWaitingAfter, this, [this, generation, folder] {
        m_waitingTimer = 0;
        if (generation != m_loadGeneration || m_pane.currentFolder() != folder)
            return;
        // The folder's own items on screen stay while a reload of them waits; a folder whose
        // first screenful came answers.
        if ((!m_showsPreviousFolder && m_state.kind != LoadState::Kind::loading) || m_firstRowsWhole)
            return;
        PaneModel::cancelTimer(m_staleTimer);
        if (m_showsPreviousFolder) {
            m_showsPreviousFolder = false;
            clear();
        }
        const QString mount = WorkerPools::mountOf(folder);
        setState(LoadState::waiting(mount.isEmpty() || mount == QLatin1String("/") ? folder : mount));
    });
}

void PaneListing::stopWaiting()
{
    if (m_state.kind != LoadState::Kind::waiting)
        return;
    const QString waitedFor = m_state.message;
    ++m_loadGeneration; // an answer that comes after all is dropped
    if (!m_pane.history().backStack().isEmpty()) {
        m_pane.goBack();
        return;
    }
    setState(LoadState::failed(
        tr("Stopped waiting for “%1”, which isn't answering. Its drive may be disconnected or busy.",
           "A folder's listing never came back and the user stopped waiting; the value is the drive or folder")
            .arg(waitedFor)));
}

void PaneListing::applyListing(const QList<FileItem> &listing, int error, const QString &folder, bool quiet,
                                  std::optional<PreArranged> arranged, NameIndex positions)
{
    ++m_listingGeneration;
    m_firstRowsWhole.reset();
    m_showsPreviousFolder = false;
    PaneModel::cancelTimer(m_staleTimer);
    if (m_choicesWaiting) {
        m_choicesWaiting = false;
        m_pane.loadFolderChoices();
    }

    if (error) {
        m_itemPositions.clear();
        m_listedFolder = folder;
        setItems({});
        m_pane.shown().dropListedCache();
        setState(error == EACCES || error == EPERM ? LoadState::noPermission()
                                                   : LoadState::failed(Listing::errorText(error)));
        // A failed load ends the measuring of the previous folder: its note must not stay.
        m_pane.statistics().abandon();
        watchFolder(folder);
        return;
    }

    if (positions.isEmpty() && !listing.isEmpty())
        positions = PaneModel::positionsByName(listing);
    const QList<FileItem> merged = mergeStats(listing, m_pane.statistics().known(), positions, folder);
    // Remembered as shown: one list of the items, which later measurements keep following.
    rememberListing(merged, folder, positions);

    // Positions first (untracked), so that Peek's check on the new items can look them up.
    m_listedFolder = folder;
    m_itemPositions = std::move(positions);
    setItems(merged);
    setArrivalFor(folder);
    if (arranged && arranged->inputs.showHidden == m_pane.showHidden() && arranged->inputs.sortOrder == m_pane.sortOrder()
        && arranged->inputs.filesFirst == m_pane.filesFirst()) {
        // Arranged on the worker: no sort here. With other folder statistics than the
        // worker knew it is shown while it is arranged once more.
        const QString query = PaneModel::trimmedQuery(m_pane.searchText());
        const ListedCache cache{m_pane.showHidden(),
                                query,
                                m_pane.sortOrder(),
                                arranged->base,
                                query.isEmpty() ? arranged->base : SortOrders::matching(arranged->base, query),
                                query.isEmpty() && !arranged->positions.isEmpty()
                                    ? std::optional(arranged->positions)
                                    : std::nullopt,
                                arranged->positions.isEmpty() ? std::nullopt : std::optional(arranged->positions),
                                m_pane.filesFirst(),
                                m_listingGeneration};
        if (arranged->merged == merged) {
            m_pane.shown().storeListedCache(cache);
        } else {
            m_pane.shown().keepShownUntilArranged(cache);
        }
        m_pane.shown().resetRows(PaneShown::Rows::shown);
    } else {
        m_pane.shown().dropListedCache();
    }
    setState(LoadState::loaded());

    Q_EMIT applied(folder, quiet);
    watchFolder(folder);
}

void PaneListing::setArrivalFor(const QString &folder)
{
    if (!m_arrivedFolder.isEmpty() && m_arrivedFolder != folder) {
        ++m_arrival;
        Q_EMIT arrivalChanged();
    }
    m_arrivedFolder = folder;
}

void PaneListing::rememberListing(const QList<FileItem> &listing, const QString &folder,
                                     const NameIndex &positions)
{
    const QString key = QDir::cleanPath(folder);
    m_remembered.insert(key, listing);
    m_rememberedPositions.insert(key, positions);
    m_rememberedOrder.removeAll(key);
    m_rememberedOrder.append(key);
    auto total = [this] {
        qsizetype count = 0;
        for (const QList<FileItem> &items : std::as_const(m_remembered))
            count += items.size();
        return count;
    };
    m_rememberedArranged.remove(key);
    while (m_rememberedOrder.size() > kRememberedFolders
           || (m_rememberedOrder.size() >= 2 && total() > kRememberedItems)) {
        const QString evicted = m_rememberedOrder.takeFirst();
        m_remembered.remove(evicted);
        m_rememberedPositions.remove(evicted);
        m_rememberedArranged.remove(evicted);
    }
}

bool PaneListing::sameListing(const QList<FileItem> &shown, const QList<FileItem> &fresh)
{
    if (shown.size() != fresh.size())
        return false;
    auto matches = [](const FileItem &a, const FileItem &b) {
        // A folder's size is the one this model measured, which a fresh listing lacks.
        const bool sizesMatch = (a.isDirectoryOnDisk && b.isDirectoryOnDisk) || a.size == b.size;
        return a.folder == b.folder && a.name == b.name && a.modified == b.modified && sizesMatch
               && a.isHidden == b.isHidden;
    };
    qsizetype i = 0;
    while (i < shown.size() && matches(shown.at(i), fresh.at(i)))
        ++i;
    if (i == shown.size())
        return true;
    // Order given up: index the rest of the fresh list by path, first item of a path wins.
    QHash<QString, qsizetype> byPath;
    for (qsizetype j = fresh.size() - 1; j >= i; --j)
        byPath.insert(fresh.at(j).path(), j);
    for (qsizetype j = i; j < shown.size(); ++j) {
        const auto found = byPath.constFind(shown.at(j).path());
        if (found == byPath.cend() || !matches(shown.at(j), fresh.at(*found)))
            return false;
    }
    return true;
}

void PaneListing::scheduleReload()
{
    // Coalesce a burst into one quiet reload 0.3 s after the last event, but let a folder
    // that never stops changing refresh at least every 2 s.
    const double now = Clock::shared().monotonic();
    if (m_changeBurstStart < 0)
        m_changeBurstStart = now;
    PaneModel::cancelTimer(m_debounceTimer);
    const double delay = std::min(kChangeDebounce, std::max(0.0, m_changeBurstStart + kChangeReloadCap - now));
    m_debounceTimer = Clock::shared().after(delay, this, [this] {
        m_debounceTimer = 0;
        m_changeBurstStart = -1;
        reload(true);
    });
}

void PaneListing::watchFolder(const QString &folder)
{
    // The first window's folder is watched once that window is drawn: a kernel watch for it
    // and each shown subfolder is nothing its first frame shows.
    if (!FirstFrame::isDrawn()) {
        FirstFrame::whenDrawn(this, [this, folder, generation = m_listingGeneration] {
            if (generation == m_listingGeneration)
                watchFolder(folder); // a later listing watches its own folder
        });
        return;
    }
    // A long folder's watches are all asked on a worker: the kernel holds one lock for every
    // watch of the program while it marks that folder's entries.
    const bool large = m_items.size() >= PaneShown::kArrangeOnWorker;
    if (!m_watcher.isWatching() || m_watcher.path() != folder)
        m_watcher.watch(folder, [this] { scheduleReload(); }, large);
    // A change inside a shown subfolder changes its date, so the reload measures it again.
    // A bounded number: each is a kernel watch of the user's limited supply.
    constexpr int kMaxChildWatches = 256;
    QHash<QString, std::shared_ptr<DirectoryWatcher>> kept;
    for (const FileItem &item : std::as_const(m_items)) {
        if (!item.isDirectoryOnDisk)
            continue;
        if (kept.size() >= kMaxChildWatches)
            break;
        const QString path = item.path();
        std::shared_ptr<DirectoryWatcher> watcher = m_childWatchers.take(path);
        if (!watcher) {
            watcher = std::make_shared<DirectoryWatcher>();
            watcher->watch(path, [this] { scheduleReload(); }, large);
        }
        kept.insert(path, std::move(watcher));
    }
    // The Trash also follows the drives' trashes it lists, empty ones too.
    const QStringList drivesTrashes = folder == Trash::homeFilesFolder() ? Trash::listedFilesFolders() : QStringList();
    for (const QString &files : drivesTrashes) {
        if (files == folder || kept.contains(files))
            continue;
        std::shared_ptr<DirectoryWatcher> watcher = m_childWatchers.take(files);
        if (!watcher) {
            watcher = std::make_shared<DirectoryWatcher>();
            watcher->watch(files, [this] { scheduleReload(); });
        }
        kept.insert(files, std::move(watcher));
    }
    m_childWatchers = std::move(kept); // the rest stop as they go
}
