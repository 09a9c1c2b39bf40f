#pragma once

#include "browser/model/DirectoryWatcher.h"
#include "browser/model/PaneShown.h"
#include "browser/model/PaneStatistics.h"
#include "browser/model/PaneTypes.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"
#include "platform/Listing.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DirectoryModel;

// The listing of the folder a pane shows: read on a worker (a long one also arranged
// there), applied on the main thread while it is still wanted, remembered for coming back
// (at most 8 folders, 60,000 items), watched for changes on disk, and the load state. The
// previous folder's items stay on screen for kStaleWindow while the next one is read.
// Folder figures and screenshot marks are put into the listing in place when nothing but
// this pane and its views holds it.
//
// Made and kept by its pane (DirectoryModel), on the main thread. It reads the pane's
// current folder and choices; after each listing applied it says so (applied()) and the
// pane brings its selection, opened folders and measuring along. Every delay goes through
// Clock::shared().
class PaneListing : public QObject {
    Q_OBJECT
public:
    explicit PaneListing(DirectoryModel &pane);
    ~PaneListing() override;

    // The raw listing as last applied, hidden items included, in file-system order.
    const QList<FileItem> &items() const { return m_items; }
    // The item's position in items(); -1 when it is not listed.
    int positionOf(const QString &path) const;
    // The folder the listing was read from, and a number that moves with each listing.
    const QString &listedFolder() const { return m_listedFolder; }
    quint64 generation() const { return m_listingGeneration; }
    LoadState state() const { return m_state; }
    // True while a listing of the current folder is under way (also behind items on screen).
    bool isListing() const { return m_listingsInFlight > 0; }
    // While only the first screenful of a long folder is in, still loading: how many items,
    // and of them folders, the whole listing shows.
    struct WholeCounts {
        qsizetype items = 0;
        qsizetype folders = 0;
    };
    std::optional<WholeCounts> firstRowsWhole() const { return m_firstRowsWhole; }
    // How many rows that first screenful holds: more than any screen shows.
    static constexpr qsizetype kFirstRows = 400;
    // True while the previous folder's items stay on screen as the new one loads.
    bool showsPreviousFolder() const { return m_showsPreviousFolder; }
    // Counts arrivals in another folder; views animate on its change, forward or back.
    int arrival() const { return m_arrival; }
    // The folders whose listings are remembered, oldest first.
    QStringList rememberedFolders() const { return m_rememberedOrder; }

    // Lists the current folder again; `quiet` (after changes on disk) measures only stale
    // folders.
    void reload(bool quiet = false);
    // The folders to measure that a quiet reload found for listing `generation` while it
    // read it; taken once.
    std::optional<PaneStatistics::Stale> takeStaleFolders(quint64 generation);
    // Ends a wait on a drive that does not answer (state waiting): back where the pane came
    // from, or a note where it came from nowhere. A late answer is dropped.
    void stopWaiting();
    // True when two listings hold the same items (paths, names, dates, sizes, hidden
    // flags), in any order.
    static bool sameListing(const QList<FileItem> &shown, const QList<FileItem> &fresh);
    // The row of `path` in `items`, a listing of `listedFolder` whose names (and, for items
    // listed from another folder, paths) `positions` indexes; -1 when `path` is not there.
    static int positionIn(const NameIndex &positions, const QList<FileItem> &items, const QString &listedFolder,
                          const QString &path);

    // Seconds: how long the previous folder's items stay; the change debounce; the
    // longest a folder that keeps changing waits for a reload.
    static constexpr double kStaleWindow = 0.25;
    static constexpr double kChangeDebounce = 0.3;
    static constexpr double kChangeReloadCap = 2.0;
    // Seconds a listing with nothing of its folder on screen may take before the pane says
    // it waits on the folder's drive: far longer than any answering disk needs.
    static constexpr double kWaitingAfter = 1.5;

    // ---- For the pane ----
    // The pane leaves for `folder`: a long listing keeps its arrangement with its remembered
    // listing, and the items on screen stay for the stale window.
    void leave(const QString &folder);
    // Shows `folder`'s remembered listing at once, if there is one. The folder's choices
    // wait until its items show when the previous folder's items stay meanwhile.
    void arrive(const QString &folder);
    // The statistics' sink: puts a batch of figures into the listing and the shown lists.
    PaneStatistics::Taken takeStats(const PaneStatistics::Results &stats, bool urgent, quint64 batchId);
    // Marks listed pictures as screenshots, as one batch of patches.
    void markScreenshots(const QStringList &paths);

Q_SIGNALS:
    void itemsChanged();
    // Folder figures were put into the items at these paths; itemsChanged follows.
    void folderFiguresArrived(const QStringList &paths);
    void stateChanged();
    void arrivalChanged();
    // A listing of `folder` was applied without error: the pane follows it (selection,
    // folders opened in place, measuring), before the folder is watched again.
    void applied(const QString &folder, bool quiet);
    // A long listing's values are about to change in place: a view holding the listing
    // lets go of it, and takes it again on returned(), which follows before any other signal.
    void lending();
    void returned();

public:
    // Folder figures into the items of a listing of `listedFolder` (`positions`: its names'
    // positions, and others' paths); true when any value differed.
    static bool mergePendingStats(QList<FileItem> &items, const NameIndex &positions,
                                  const QString &listedFolder, const PaneStatistics::Results &stats);

private:
    using PendingStats = PaneStatistics::Results;
    using PreArranged = PaneShown::PreArranged;
    using ListedCache = PaneShown::ListedCache;
    // A listing with results merged in; `changed` when any value differed.
    struct PatchedListing {
        QList<FileItem> items;
        bool changed = false;
    };

    void setItems(const QList<FileItem> &items);
    // Whether the first screenful arranged by `expected` is the top of the whole arrangement
    // the pane will show.
    bool streamsFirstRows(const PaneShown::ArrangeInputs &expected) const;
    // Lists `folder` on a worker, posting its first screenful to the pane on the way.
    static Listing::Result listWithFirstRows(const QPointer<PaneListing> &guard, quint64 generation,
                                             const QString &folder, const PaneShown::ArrangeInputs &expected,
                                             const FolderStatsTable &stats);
    void showFirstRows(quint64 generation, const QString &folder, const QList<FileItem> &rows, WholeCounts whole,
                       const PaneShown::ArrangeInputs &pickedFor);
    void setState(const LoadState &state);
    // Empties the listing (the previous folder's items leave the screen).
    void clear();
    // Says the pane waits on the folder's drive once the listing `generation` is long.
    void waitForListing(quint64 generation, const QString &folder);
    // `positions`: each name's position in `items`, when the worker made them.
    void applyListing(const QList<FileItem> &items, int error, const QString &folder, bool quiet,
                      std::optional<PreArranged> arranged = std::nullopt, NameIndex positions = {});
    void rememberListing(const QList<FileItem> &items, const QString &folder, const NameIndex &positions);
    void scheduleReload();
    void keepStaleFolders(std::optional<PaneStatistics::Stale> stale, quint64 generation);
    void watchFolder(const QString &folder);
    void setArrivalFor(const QString &folder);

    // Makes m_items the only holder of its items before they change. Returns the list as it
    // was when others held it.
    std::optional<QList<FileItem>> detachItems();
    // Makes `change` to m_items itself when every other holder of the listing is one that
    // takes the change anyway (the pane's shown lists and the views); none when another
    // still holds it (a worker), and m_items is left as it was. `change` says whether any
    // value differed.
    std::optional<PatchedListing> patchInPlace(const std::function<bool(QList<FileItem> &)> &change);
    // Takes a listing changed by patchInPlace, or changes a copy of m_items made the only
    // holder of its items; m_items as it was comes back when it was kept apart.
    std::optional<QList<FileItem>> takePatched(std::optional<PatchedListing> patched,
                                               const std::function<bool(QList<FileItem> &)> &change,
                                               bool &changed);
    void applyStats(const PendingStats &stats, std::optional<PatchedListing> patched);
    // After a patch: the remembered listing follows, the one replaced is freed off this thread.
    void settlePatched(std::optional<QList<FileItem>> before);

    DirectoryModel &m_pane;
    QList<FileItem> m_items;
    std::optional<PaneStatistics::Stale> m_staleFolders;
    quint64 m_staleFoldersOf = 0; // the listing generation they were found for
    NameIndex m_itemPositions; // of m_items, by file name: every listed item lies in m_listedFolder
    QString m_listedFolder;
    quint64 m_listingGeneration = 1;
    LoadState m_state;
    bool m_showsPreviousFolder = false;
    std::optional<WholeCounts> m_firstRowsWhole;
    bool m_choicesWaiting = false;
    quint64 m_loadGeneration = 0;
    int m_listingsInFlight = 0;
    Clock::Handle m_staleTimer = 0;
    Clock::Handle m_waitingTimer = 0;
    Clock::Handle m_debounceTimer = 0;
    double m_changeBurstStart = -1; // monotonic time of the first unreloaded change event
    DirectoryWatcher m_watcher;
    // The shown subfolders, so a folder card's count and size follow a change inside it.
    QHash<QString, std::shared_ptr<DirectoryWatcher>> m_childWatchers;
    QHash<QString, QList<FileItem>> m_remembered;
    QHash<QString, NameIndex> m_rememberedPositions; // of the remembered listings
    QHash<QString, PreArranged> m_rememberedArranged; // the arrangement a large folder had when left
    QStringList m_rememberedOrder;
    std::optional<QList<FileItem>> m_shownFromMemory;
    int m_arrival = 0;
    QString m_arrivedFolder;
};
