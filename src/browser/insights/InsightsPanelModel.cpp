/*
 * Keeps one InsightsContent in step with a pane. Signals from the pane only set flags and schedule
 * a single refreshNow, which rebuilds the tally or takes new sizes into it, then renews
 * suggestions and the disk line. compose() gathers the results and emits contentChanged only when
 * something differs. Long listings and disk readings go to a worker and come back as calls queued
 * to the application object. The actions change the pane itself, and its signals bring the outcome
 * back here.
 */
#include "browser/insights/InsightsPanelModel.h"

#include "browser/model/DirectoryModel.h"
#include "platform/AssignChanged.h"
#include "platform/VolumeReadings.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFileInfo>

InsightsPanelModel::InsightsPanelModel(DirectoryModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
    // Without a model nothing is connected, and the public actions do nothing.
    if (!model)
        return;
    // Anything that changes the listing as the pane lists it is tallied anew on the next turn.
    const auto rebuild = [this] {
        m_needsRebuild = true;
        schedule();
    };
    connect(&model->history(), &PaneHistory::currentFolderChanged, this, rebuild);
    for (auto signal :
         {&DirectoryModel::stateChanged, &DirectoryModel::showHiddenChanged, &DirectoryModel::searchTextChanged})
        connect(model, signal, this, rebuild);
    // Folder sizes arriving, or the listing replaced: told apart when taken.
    connect(model, &DirectoryModel::folderFiguresArrived, this, [this](const QStringList &paths) {
        // Marks the next itemsChanged as one that brings only folder sizes. This relies on the
        // figures being announced before itemsChanged.
        m_figuresOnly = true;
        const QString &listed = m_model->listedFolder();
        for (const QString &path : paths) {
            // Splits off the parent: "/a/b" gives "/a". For "/b" the slash is at 0, and the
            // minimum of 1 keeps the parent as "/".
            const qsizetype slash = path.lastIndexOf(u'/');
            if (QStringView(path).first(std::max<qsizetype>(slash, 1)) != listed)
                m_takesAll = true; // an item listed from another folder (a drive's trash)
            else
                m_arrivedNames.append(path.mid(slash + 1));
        }
    });
    connect(model, &DirectoryModel::itemsChanged, this, [this] {
        // The flag is used up here, so an itemsChanged with no figures announced before it makes
        // every size be read again.
        if (!std::exchange(m_figuresOnly, false))
            m_takesAll = true;
        m_itemsChanged = true;
        schedule();
    });
    connect(model, &DirectoryModel::dismissedSuggestionsChanged, this, [this] {
        m_suggestionsChanged = true;
        schedule();
    });
    // Arrangements and kind groups of long listings arrive from a worker (told by the
    // listing's version); the end of measuring shows the total.
    for (auto signal : {&DirectoryModel::shownItemsReset, &DirectoryModel::groupedRowsChanged})
        connect(model, signal, this, &InsightsPanelModel::schedule);
    for (auto signal : {&PaneStatistics::isComputingSizesChanged, &PaneStatistics::availableSpaceChanged})
        connect(&model->statistics(), signal, this, &InsightsPanelModel::schedule);
    // The disk's line shows the figure every view of that volume shares.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        // Readings of other volumes are ignored, as are all of them while no disk line is held.
        if (!m_disk || m_diskDevice != device)
            return;
        m_disk = DiskUse::of(space);
        compose();
    });
    // Runs directly, not queued, so the content is filled when the constructor returns, if the
    // listing allows it.
    refreshNow();
}

void InsightsPanelModel::schedule()
{
    // Many signals in one turn of the event loop lead to one refresh.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Queued with this object as receiver, so Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(this, &InsightsPanelModel::refreshNow, Qt::QueuedConnection);
}

void InsightsPanelModel::refreshNow()
{
    // Cleared before the early returns; otherwise schedule() would refuse every later request. The
    // other flags stay set there, so their work waits for the next refresh.
    m_scheduled = false;
    // A first screenful tells nothing of the folder's totals: they come with the whole.
    if (m_model && m_model->firstRowsWhole())
        return;
    if (!m_model)
        return;
    // The version and folder are compared as well as the flag, so a replaced listing is noticed
    // whichever signal led here.
    const bool sameListing = !m_needsRebuild && m_model->listedVersion() == m_version
                             && m_model->currentFolder() == m_folder;
    if (!sameListing) {
        rebuild();
    } else if (m_itemsChanged && !m_tallying) {
        // Not reached while a worker is tallying: the flags then stay set, and the sizes are taken
        // once its tally has been stored.
        m_itemsChanged = false;
        const bool all = std::exchange(m_takesAll, false);
        const QStringList names = std::exchange(m_arrivedNames, {});
        // When takeSizes returns false, the tally is built anew instead of being updated.
        if (all ? m_tally.takeSizes(m_model->items()) : m_tally.takeSizes(m_model->items(), names))
            ++m_sizeUpdates;
        else
            rebuild();
    }
    if (m_suggestionsChanged) {
        m_suggestionsChanged = false;
        // The worker's list still contains dismissed kinds. Filtering it here lets a dismissal
        // take effect, or be undone, without another worker run.
        if (m_suggestionsOnWorker) {
            const QSet<DownloadSuggestion::Kind> dismissed = m_model->dismissedSuggestions();
            m_suggestions.clear();
            for (const DownloadSuggestion &suggestion : std::as_const(m_workerSuggestions))
                if (!dismissed.contains(suggestion.kind))
                    m_suggestions.append(suggestion);
        } else {
            m_suggestions = m_model->downloadSuggestions();
        }
    }
    updateDiskLine();
    compose();
}

namespace {

QList<FileItem> foldersOf(const QList<FileItem> &listed)
{
    QList<FileItem> folders;
    for (const FileItem &item : listed)
        if (item.isFolder)
            folders.append(item);
    return folders;
}

}

// Reads the listing from the pane and makes a new tally, at once for a short listing or on a
// worker for a long one. Call it only with a live model. The flags for arrived sizes are cleared
// because the items read here already include them.
void InsightsPanelModel::rebuild()
{
    ++m_rebuilds;
    m_needsRebuild = false;
    // refreshNow looks at this flag right after calling rebuild, so suggestions follow the new
    // listing.
    m_suggestionsChanged = true;
    m_itemsChanged = false;
    m_takesAll = false;
    m_arrivedNames.clear();
    // Must be compared before m_folder is overwritten on the next line.
    const bool newFolder = m_model->currentFolder() != m_folder;
    m_folder = m_model->currentFolder();
    const QList<FileItem> listed = m_model->listedItems();
    m_version = m_model->listedVersion();
    const QList<FileItem> items = m_model->items();

    // The file name is only a first choice. The title of the matching path component, searched
    // from the end, replaces it, and the whole path is used when both are empty, as for "/".
    m_title = QFileInfo(m_folder).fileName();
    const QList<PathComponent> trail = m_model->pathComponents();
    for (auto part = trail.crbegin(); part != trail.crend(); ++part) {
        if (!part->isGroup && part->path == m_folder) {
            m_title = part->title;
            break;
        }
    }
    if (m_title.isEmpty())
        m_title = m_folder;
    m_inDownloads = m_model->specialFolder() == DirectoryModel::KnownFolder::downloads;
    m_canTidy = m_model->actions().canTidy() && m_model->actions().hasLooseFiles();

    // Raised for short listings too, so a worker still busy with an earlier long one finds its
    // number out of date and its result is dropped.
    const quint64 generation = ++m_tallyGeneration;
    if (items.size() < kTallyOnWorker) {
        m_tallying = false;
        m_suggestionsOnWorker = false;
        m_tally.rebuild(items, foldersOf(listed), Insights::kindTotals(listed));
        return;
    }
    // A long listing is tallied on a worker, its suggestions worked out with it; sizes that
    // arrive meanwhile are taken after.
    if (newFolder) {
        m_tally = InsightsTally(); // the figures of the folder left go at once
        m_workerSuggestions.clear();
    }
    m_tallying = true;
    m_suggestionsOnWorker = true;
    std::function<QList<DownloadSuggestion>(const QList<FileItem> &, const QDateTime &)> suggest;
    // Left empty in other folders or before loading is done; the worker then offers no
    // suggestions.
    if (m_inDownloads && m_model->state().isLoaded())
        suggest = m_model->services().downloadSuggestions;
    // The time, lists and suggestion function are taken here, so the worker needs nothing from the
    // pane's model. It only passes the guard along; the guard is tested in the queued call.
    const QDateTime now = Clock::shared().now();
    QPointer<InsightsPanelModel> guard(this);
    WorkerPools::start(WorkerPools::Pool::Insights, [guard, generation, items, listed, suggest, now] {
        auto tally = std::make_shared<InsightsTally>();
        tally->rebuild(items, foldersOf(listed), Insights::kindTotals(listed));
        QList<DownloadSuggestion> offered = suggest ? suggest(items, now) : QList<DownloadSuggestion>();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, tally, offered = std::move(offered)] {
                if (!guard || generation != guard->m_tallyGeneration)
                    return; // a newer tally was asked for
                // The tally is replaced and m_tallying cleared before scheduling, so that the
                // coming refresh can take the sizes.
                guard->m_tally = std::move(*tally);
                guard->m_tallying = false;
                guard->m_workerSuggestions = offered;
                guard->m_suggestionsChanged = true;
                guard->m_itemsChanged = true; // catch up with the sizes that came meanwhile
                guard->m_takesAll = true;
                guard->schedule();
            },
            Qt::QueuedConnection);
    });
}

void InsightsPanelModel::updateDiskLine()
{
    const QString folder = m_model->currentFolder();
    // -1 stands for unknown space. Folder and free space form the key, such as "/|5000", so the
    // volume is read again only when one of them changes.
    const qint64 free = m_model->statistics().availableSpace().value_or(-1);
    const QString key = folder + u'|' + QString::number(free);
    if (key == m_diskKey)
        return;
    m_diskKey = key;
    QPointer<InsightsPanelModel> guard(this);
    WorkerPools::start(WorkerPools::Pool::Insights, folder, [guard, folder] {
        const std::optional<VolumeReadings::Reading> reading = DiskUse::ofVolumeRoot(folder);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, folder, reading] {
                if (!guard)
                    return;
                // Kept even when superseded: compose() shows it only for its own folder.
                guard->m_diskFolder = folder;
                // With no reading the device is 0 and m_disk is none, which hides the line and
                // makes the changed handler skip it.
                guard->m_diskDevice = reading ? reading->device : 0;
                guard->m_disk = reading ? std::optional<DiskUse>(DiskUse::of(reading->space)) : std::nullopt;
                if (reading)
                    VolumeReadings::shared().take(*reading);
                guard->compose();
            },
            Qt::QueuedConnection);
    });
}

// Puts the panel's values together from the fields and the pane's present state. It can be called
// at any time, as it reads no files and starts no work.
void InsightsPanelModel::compose()
{
    if (!m_model)
        return;
    InsightsContent next;
    const bool computing = m_model->statistics().isComputingSizes();
    next.title = m_title;
    // Both totals are none while sizes are being added up or a worker is tallying, even if older
    // figures are still held.
    next.total = m_tally.total(computing || m_tallying);
    next.onThisComputer = m_tally.onThisComputer(computing || m_tallying);
    next.folderCount = m_tally.folderCount();
    next.fileCount = m_tally.fileCount();
    Insights::Entries entries = m_tally.entries(Insights::kEntryLimit);
    next.entries = std::move(entries.entries);
    next.more = entries.more;
    // A reading made for another folder is not shown, so the line is missing until this folder's
    // own reading arrives.
    if (m_diskFolder == m_model->currentFolder())
        next.disk = m_disk;
    next.hiddenBytes = m_tally.hiddenBytes();
    next.showsHidden = m_model->showHidden();
    next.suggestions = m_suggestions;
    next.inDownloads = m_inDownloads;
    next.canTidy = m_canTidy;
    // Comparing whole values spares the view a redraw when a refresh changed nothing it shows.
    if (next == m_content)
        return;
    m_content = std::move(next);
    Q_EMIT contentChanged();
}

// ---- Actions

void InsightsPanelModel::open(const Insights::Entry &entry)
{
    if (!m_model)
        return;
    switch (entry.target.kind) {
    case Insights::Target::Kind::folder:
        m_model->navigate(entry.target.value, false);
        return;
    case Insights::Target::Kind::group:
        // The entry's id names a kind group, so the pane is switched to grouping by kind before
        // the group is opened.
        if (m_model->groupMode() != GroupMode::kind)
            m_model->setGroupMode(GroupMode::kind);
        m_model->selection().set({});
        m_model->setOpened(OpenedPlace::group(entry.target.value));
        return;
    }
}

void InsightsPanelModel::act(const DownloadSuggestion &suggestion)
{
    if (!m_model)
        return;
    // Installers are not trashed here: the suggestion is kept as pending until trashPending() is
    // called. The other kinds open a review with their files selected.
    if (suggestion.kind == DownloadSuggestion::Kind::installers) {
        setPendingTrash(suggestion);
        return;
    }
    m_model->setOpened(OpenedPlace::reviewOf(suggestion.kind));
    m_model->selection().set(QSet<QString>(suggestion.paths.cbegin(), suggestion.paths.cend()));
}

void InsightsPanelModel::dismiss(const DownloadSuggestion &suggestion)
{
    if (!m_model)
        return;
    // Dismissal is per kind, not per file, so a later suggestion of the same kind stays hidden too
    // while the kind is in this set.
    QSet<DownloadSuggestion::Kind> dismissed = m_model->dismissedSuggestions();
    dismissed.insert(suggestion.kind);
    m_model->setDismissedSuggestions(dismissed);
}

void InsightsPanelModel::tidy()
{
    if (m_model)
        m_model->actions().tidyFolder();
}

void InsightsPanelModel::setShowsHidden(bool shows)
{
    if (m_model)
        m_model->setShowHidden(shows);
}

void InsightsPanelModel::setPendingTrash(const std::optional<DownloadSuggestion> &suggestion)
{
    assignChanged(this, m_pendingTrash, suggestion, &InsightsPanelModel::pendingTrashChanged);
}

void InsightsPanelModel::trashPending()
{
    // Trashes the paths recorded when the suggestion was made, not a fresh search of the folder.
    if (m_pendingTrash && m_model)
        m_model->actions().moveToTrash(QSet<QString>(m_pendingTrash->paths.cbegin(), m_pendingTrash->paths.cend()));
    // Cleared even when nothing was moved, so a second call does nothing.
    setPendingTrash(std::nullopt);
}
