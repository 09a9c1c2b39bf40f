#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTrash.h"
#include "browser/model/DirectoryWatcher.h"
#include "browser/model/FileGroups.h"
#include "browser/model/FolderStatistics.h"
#include "browser/model/PaneShown.h"
#include "browser/model/PaneFileActions.h"
#include "browser/model/PaneHistory.h"
#include "browser/model/PaneInPlace.h"
#include "browser/model/PaneScreenshots.h"
#include "browser/model/PaneSelection.h"
#include "browser/model/PaneStatistics.h"
#include "browser/model/PaneServices.h"
#include "browser/model/PaneTypes.h"
#include "browser/model/PathComponent.h"
#include "browser/model/Peek.h"
#include "browser/model/SortOrder.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Defaults;
class QUndoStack;
struct PaneUndoEntry;

// The model of one pane: the folder it shows, how that folder is listed (off the main
// thread), remembered, filtered, sorted and grouped, and the view choices kept per folder
// and everywhere. Its other jobs are parts of their own, which it composes and the views
// reach through it: history(), selection(), statistics(), actions() (file actions with
// Undo, toasts), inPlace() (folders and groups opened in place) and screenshots().
//
// Ownership and threads: made and kept by the window's pane set; lives on the main thread,
// and every operation runs there. Listing, measuring and picture checks run on the
// program's pools with plain values and hand their results back through a queued call that
// is applied only while the model exists, the work was not superseded and the pane still
// shows the same folder. Every delay (0.25 s stale window, 0.3 s change debounce, toasts,
// the 0.1 s statistics flush, picture polls) goes through Clock::shared().
//
// Places are absolute cleaned paths (no "." or ".." parts, no trailing "/" but the root).
//
// What views read, and the signals that tell them to read again:
// - shownItems(): the pane's items, filtered, sorted and arranged (or what is opened
//   inside the folder). `shownItemsReset()` fires whenever the list may differ in members
//   or order: a new listing applied, another search text, hidden-items choice, sort order,
//   files-first choice, opened place or group mode, found items while a search is open,
//   the folder changing. `shownItemsPatched(rows)` fires when items at those rows changed
//   in place (folder sizes and summaries, screenshot marks) with order and members kept;
//   rows are ascending positions in shownItems(). A patch that may reorder the list (a
//   size arriving while sorted by size) fires shownItemsReset() instead.
//   Listings of 20,000 items and more are sorted on workers: a new listing arrives sorted,
//   and after a change of the sort order, files first or hidden items shownItems() keeps
//   giving the previous arrangement of the same listing (isArranging() is true) until the
//   new one is in, announced by another shownItemsReset(). Groupings of such listings are
//   made on workers too; groupedRowsChanged() and displayRowsReset() announce them.
// - displayRows(): the rows in display order for the current view mode (folders opened in
//   place expanded, groups opened in place, folders folded away). `displayRowsReset()` and
//   `displayRowsPatched(rows)` follow the same rules for it, and also fire on changes of
//   the view mode, folding, folders or groups opened in place and their listings.
// - groupedRows(): the rows of the grouped list; `groupedRowsChanged()` fires on any change
//   that may touch them, patches included.
// - Each tracked property has a `…Changed()` signal that fires only on a real change.
// A reset always comes after the property signals of the same change, so a view that
// re-reads on a reset sees the new state.
class DirectoryModel : public QObject {
    Q_OBJECT
public:
    using GroupedRow = PaneShown::GroupedRow;

    // `everywhere`: the store of view choices shared by all panes (none under a test host;
    // not owned). Lists `folder` in the background at once.
    DirectoryModel(const QString &folder, Defaults *everywhere, const QString &home, QObject *parent = nullptr);
    ~DirectoryModel() override;

    // ---- Wiring (set by the pane set and the window) ----
    void setServices(PaneServices services)
    {
        m_services = std::move(services);
        Q_EMIT servicesChanged();
    }
    const PaneServices &services() const { return m_services; }
    void setOtherPane(DirectoryModel *pane) { m_otherPane = pane; }
    DirectoryModel *otherPane() const { return m_otherPane; }
    void setSiblingPanes(const QList<DirectoryModel *> &panes);
    QList<DirectoryModel *> siblingPanes() const;
    Defaults *everywhere() const { return m_everywhere; }
    QString home() const { return m_home; }

    // ---- The parts ----
    // Where the pane stands and has been: the current place, back and forward.
    PaneHistory &history() { return m_history; }
    const PaneHistory &history() const { return m_history; }
    // The selected items, the anchor and the cursor.
    PaneSelection &selection() { return m_selection; }
    const PaneSelection &selection() const { return m_selection; }
    // The listed folders' summaries and sizes, and the free space of the folder's volume.
    PaneStatistics &statistics() { return m_statistics; }
    const PaneStatistics &statistics() const { return m_statistics; }
    // The pane's file actions with Undo, their toast and alert, and the rename under way.
    PaneFileActions &actions() { return m_actions; }
    const PaneFileActions &actions() const { return m_actions; }
    // The folders and groups opened in place inside the list, with their listings.
    PaneInPlace &inPlace() { return m_inPlace; }
    const PaneInPlace &inPlace() const { return m_inPlace; }
    // The screenshots found after a listing: late capture marks and Exif comments.
    PaneScreenshots &screenshots() { return m_screenshots; }
    // What is shown of the listing and in what order: filtered, sorted, grouped, the rows.
    PaneShown &shown() { return m_shown; }
    const PaneShown &shown() const { return m_shown; }

    // ---- Folder and listing ----
    QString currentFolder() const { return m_history.currentFolder(); }
    // The raw listing as last applied, hidden items included, in file-system order. Views
    // read shownItems() or displayRows() instead.
    const QList<FileItem> &items() const { return m_items; }
    // Whether the listing as last applied (hidden items too) holds `path`.
    bool listsItem(const QString &path) const { return positionOf(path) >= 0; }
    // The item's position in items(); -1 when it is not listed.
    int positionOf(const QString &path) const;
    // The folder the listing was read from, and a number that moves with each listing.
    const QString &listedFolder() const { return m_listedFolder; }
    quint64 listingGeneration() const { return m_listingGeneration; }
    LoadState state() const { return m_state; }
    // True while a listing of the current folder is under way (also behind items on screen).
    bool isListing() const { return m_listingsInFlight > 0; }
    // True while a long listing is being sorted again on a worker after a change of the
    // sort order, files first or hidden items; shownItems() gives the previous arrangement
    // of the same listing meanwhile, and shownItemsReset() fires when the new one is in.
    bool isArranging() const { return m_shown.isArranging(); }
    // True while the previous folder's items stay on screen as the new one loads.
    bool showsPreviousFolder() const { return m_showsPreviousFolder; }
    // Counts arrivals in another folder; views animate on its change, forward or back.
    int arrival() const { return m_arrival; }

    // Moves the pane to `folder` (history is navigation's business).
    void changeFolder(const QString &folder);
    // Lists the folder again; `quiet` (after changes on disk) measures only stale folders.
    void reload(bool quiet = false);
    // True when two listings hold the same items (paths, names, dates, sizes, hidden
    // flags), in any order.
    static bool sameListing(const QList<FileItem> &shown, const QList<FileItem> &fresh);
    // The folders whose listings are remembered, oldest first (at most 8, 60,000 items).
    QStringList rememberedFolders() const { return m_rememberedOrder; }

    // Seconds: how long the previous folder's items stay; the change debounce; the
    // longest a folder that keeps changing waits for a reload.
    static constexpr double kStaleWindow = 0.25;
    static constexpr double kChangeDebounce = 0.3;
    static constexpr double kChangeReloadCap = 2.0;
    // Seconds a listing with nothing of its folder on screen may take before the pane says
    // it waits on the folder's drive: far longer than any answering disk needs.
    static constexpr double kWaitingAfter = 1.5;
    // Ends a wait on a drive that does not answer (state waiting): back where the pane came
    // from, or a note where it came from nowhere. A late answer is dropped.
    void stopWaiting();

    // ---- Navigation and history ----
    void navigate(const QString &folder, bool startsColumns = false);
    void goBack();
    void goForward();
    void goUp();
    // Goes to `path`: into it when it is a folder, else to its folder with it selected. The
    // path is looked at on a worker unless the listing shows it, so the move may come later.
    void goTo(const QString &path);
    // Opens the folder holding `path` with it selected (with `alongside`, items of the same
    // folder, selected too) and scrolled into view.
    void showInEnclosingFolder(const QString &path, const QSet<QString> &alongside = {});
    // What goTo finds at its path.
    enum class Found { nothing, folder, other };
    // True while goTo waits on the look at its path.
    bool isLookingAtPath() const { return m_lookTimer != 0; }

    // ---- View choices ----
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool show);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool filesFirst() const { return m_filesFirst; }
    void setFilesFirst(bool filesFirst); // stores and announces the choice
    const SortOrder &sortOrder() const { return m_sortOrder; }
    void setSortOrder(const SortOrder &order); // stores and announces the choice
    std::optional<SortField> sortField() const { return SortOrders::fieldOf(m_sortOrder); }
    GroupMode groupMode() const { return m_groupMode; }
    void setGroupMode(GroupMode mode); // stores, announces and closes anything opened
    bool showPreview() const { return m_showPreview; }
    void setShowPreview(bool show);
    // The folder's group mode and sort order, from the stores.
    void loadFolderChoices();
    // Applies a choice another pane announced.
    void applyEverywhereChoices();
    bool isDownloads() const;

    // ---- Shown items (shown()) ----
    QList<FileItem> listedItems() const { return m_shown.listedItems(); }
    QList<FileItem> shownItems() const { return m_shown.shownItems(); }
    QList<FileItem> listedFolders() const { return m_shown.listedFolders(); }
    int listedVersion() const { return m_shown.listedVersion(); }
    const std::optional<OpenedPlace> &opened() const { return m_opened; }
    void setOpened(const std::optional<OpenedPlace> &place);
    void closeOpened();

    // ---- Grouping (shown()) ----
    QList<FileGroup> groups(GroupMode mode) const { return m_shown.groups(mode); }
    bool showsGroups() const { return m_shown.showsGroups(); }
    QList<FileItem> foldersWhenGrouped() const { return m_shown.foldersWhenGrouped(); }
    QList<GroupedRow> groupedRows() const { return m_shown.groupedRows(); }

    // ---- Downloads suggestions ----
    enum class KnownFolder : quint8 { none, downloads, documents };
    KnownFolder specialFolder() const;
    QList<DownloadSuggestion> downloadSuggestions() const;
    QSet<DownloadSuggestion::Kind> dismissedSuggestions() const { return m_dismissedSuggestions; }
    void setDismissedSuggestions(const QSet<DownloadSuggestion::Kind> &kinds);

    // ---- Path bar ----
    QList<PathComponent> pathComponents() const;

    // ---- Selection over the shown rows (the set itself: selection()) ----
    // `rows`: the rows to range over; none: displayRows().
    void selectRange(const QString &path, bool adding, const std::optional<QList<FileItem>> &rows = std::nullopt);
    void selectAll();
    QList<FileItem> displayRows() const { return m_shown.displayRows(); }
    QList<FileItem> selectedItems() const;
    std::optional<FileItem> selectedItem() const;
    bool foldersFolded() const { return m_foldersFolded; }
    void setFoldersFolded(bool folded);
    bool foldersShownFolded() const { return m_viewMode == ViewMode::icons && m_foldersFolded; }
    // Asks the pane's key-handling view to take keyboard focus.
    int keysWanted() const { return m_keysWanted; }
    void wantKeys();

    // ---- Opening and previews ----
    void open(const FileItem &item);
    void openItems(const QSet<QString> &paths);
    // A program a double-click would start waits here for the user's answer.
    std::optional<LaunchRequest> launchRequest() const { return m_launchRequest; }
    void answerLaunch(const QUuid &id, LaunchAnswer answer);
    // Opens a copy taken out of an archive: one that would run code is only offered as a
    // document (asked first); a refused or failed open shows in the alert.
    void openArchiveCopy(const QString &path);
    // Hands files to the system the given way, off the main thread (opening reads the file
    // and starts programs); `done` gets why each could not be opened (empty: it opened), on
    // the main thread while the pane exists.
    void handToSystem(const QStringList &paths, OpenWay way,
                      std::function<void(DirectoryModel &pane, const QStringList &problems)> done);
    // Whether an opening is still being checked or handed over on its worker.
    bool isOpening() const { return m_openings > 0; }
    void answerLaunch(const QUuid &id, bool start) { answerLaunch(id, start ? LaunchAnswer::run : LaunchAnswer::cancel); }
    std::optional<Peek> peek() const { return m_peek; }
    void togglePeek();
    void closePeek();
    void movePeek(int by);
    std::optional<FileItem> peekedItem() const;
    QString quickLookPath() const { return m_quickLookPath; }
    void toggleQuickLook();

    // ---- Search inside contents (owned by the search; held here) ----
    const QList<FileItem> &found() const { return m_found; }
    void setFound(const QList<FileItem> &found);
    bool isFinding() const { return m_isFinding; }
    void setFinding(bool finding);
    bool searchesContents() const { return m_searchesContents; }
    void setSearchesContents(bool contents);
    void cancelFind();

    // The listing, the listings of folders opened in place, and found items while a
    // search is open: for lookups, not for display order.
    QList<FileItem> allItems() const;
    // The item at `path` among the same; none when there is none. Valid until the next change.
    const FileItem *findItem(const QString &path) const;

Q_SIGNALS:
    void itemsChanged();
    void stateChanged();
    void arrivalChanged();
    void viewModeChanged();
    void showHiddenChanged();
    void searchTextChanged();
    void filesFirstChanged();
    void sortOrderChanged();
    void groupModeChanged();
    void showPreviewChanged();
    void openedChanged();
    // Features wired in later (the path trail's starts among them) ask to be shown.
    void servicesChanged();
    void dismissedSuggestionsChanged();
    void foldersFoldedChanged();
    void keysWantedChanged();
    void launchRequestChanged();
    void peekChanged();
    void quickLookPathChanged();
    void foundChanged();
    void isFindingChanged();
    void searchesContentsChanged();

    void shownItemsReset();
    void shownItemsPatched(const QList<int> &rows);
    void displayRowsReset();
    void displayRowsPatched(const QList<int> &rows);
    void groupedRowsChanged();
    // A long listing's values are about to change in place: a view holding the listing
    // (items()) lets go of it, so that it is not copied for the change, and takes
    // items() again on shownItemsReturned, which follows before any other signal.
    void shownItemsLending();
    void shownItemsReturned();

private:
    // Back or forward one stop: the place left goes on the other stack.
    void stepThroughHistory(bool forward);
    // Hands what is at `path` to `found`, at once when the listing shows it, else once a
    // worker looked (nothing when the pane moved meanwhile).
    void lookAt(const QString &path, std::function<void(Found)> found);
    void cancelLook();
    void showFound(const QString &path, const QSet<QString> &alongside);

    using ListedCache = PaneShown::ListedCache;
    using ArrangeInputs = PaneShown::ArrangeInputs;
    using PreArranged = PaneShown::PreArranged;
    using Rows = PaneShown::Rows;
    void setItems(const QList<FileItem> &items);
    // Makes m_items the only holder of its items before they change; remembers the list as
    // it was in m_itemsBefore when others held it. Returns that list, if any.
    std::optional<QList<FileItem>> detachItems();
    void setState(const LoadState &state);
    // Says the pane waits on the folder's drive once the listing `generation` is long.
    void waitForListing(quint64 generation, const QString &folder);
    template <typename T>
    bool assign(T &member, const T &value, void (DirectoryModel::*signal)())
    {
        if (member == value)
            return false;
        member = value;
        Q_EMIT(this->*signal)();
        return true;
    }

    // Loading.
    // `positions`: each name's position in `items`, when the worker made them.
    void applyListing(const QList<FileItem> &items, int error, const QString &folder, bool quiet,
                      std::optional<PreArranged> arranged = std::nullopt, QHash<QString, int> positions = {});
    void rememberListing(const QList<FileItem> &items, const QString &folder, const QHash<QString, int> &positions);
    void scheduleReload();
    void cancelTimer(Clock::Handle &handle);
    void watchFolder(const QString &folder);
    void setArrivalFor(const QString &folder);

    // Selection.
    void selectionDidChange();
    void pruneHiddenSelection();
    QString displayIdentity() const;

    // Folder figures and pictures.
    using PendingStats = PaneStatistics::Results;
    // A listing with results merged in; `changed` when any value differed.
    struct PatchedListing {
        QList<FileItem> items;
        bool changed = false;
    };
    static bool mergePendingStats(QList<FileItem> &items, const QHash<QString, int> &positions,
                                  const QString &listedFolder, const PendingStats &stats);
    static int positionIn(const QHash<QString, int> &positions, const QString &listedFolder, qsizetype count,
                          const QString &path);
    // The statistics' sink: puts a batch of figures into the listing and the shown lists.
    PaneStatistics::Taken takeStats(const PendingStats &stats, bool urgent, quint64 batchId);
    // Makes `change` to m_items itself when every other holder of the listing is one that
    // takes the change anyway (this model's shown lists and the views); none when another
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
    // Marks listed pictures as screenshots, as one batch of patches.
    void markScreenshots(const QStringList &paths);

    // Opening.
    void openFile(const FileItem &item, bool single);
    void launch(const QStringList &paths);
    void reportOpenProblems(QStringList problems);
    struct OpeningResult {
        QStringList risky;    // would start a program: waits for the user's answer
        QStringList problems; // why others could not be opened
    };
    void startOpening(const QString &path, std::function<OpeningResult()> work,
                      std::function<void(DirectoryModel &, const OpeningResult &)> apply);
    // Opens each file unless it would start a program, which is asked about first (as a
    // document only, when `documentOnly`); a chosen `application` is tried first.
    void openChecked(const QStringList &paths, bool documentOnly, const QString &application = QString());

    // ---- State ----
    PaneServices m_services;
    Defaults *m_everywhere = nullptr; // not owned; outlives the panes
    QString m_home;
    QPointer<DirectoryModel> m_otherPane;
    QList<QPointer<DirectoryModel>> m_siblingPanes;

    PaneHistory m_history;
    PaneFileActions m_actions;
    QList<FileItem> m_items;
    QHash<QString, int> m_itemPositions; // by file name: every listed item lies in m_listedFolder
    QString m_listedFolder;
    LoadState m_state;
    bool m_showsPreviousFolder = false;
    bool m_preferencesWaiting = false;
    quint64 m_loadGeneration = 0;
    int m_listingsInFlight = 0;
    Clock::Handle m_staleTimer = 0;
    Clock::Handle m_waitingTimer = 0;
    quint64 m_lookGeneration = 0;
    Clock::Handle m_lookTimer = 0;
    Clock::Handle m_debounceTimer = 0;
    double m_changeBurstStart = -1; // monotonic time of the first unreloaded change event
    DirectoryWatcher m_watcher;
    // The shown subfolders, so a folder card's count and size follow a change inside it.
    QHash<QString, std::shared_ptr<DirectoryWatcher>> m_childWatchers;
    QHash<QString, QList<FileItem>> m_remembered;
    QHash<QString, QHash<QString, int>> m_rememberedPositions;
    QHash<QString, PreArranged> m_rememberedArranged; // the arrangement a large folder had when left
    QStringList m_rememberedOrder;
    std::optional<QList<FileItem>> m_shownFromMemory;
    int m_arrival = 0;
    QString m_arrivedFolder;


    ViewMode m_viewMode = ViewMode::icons;
    bool m_showHidden = false;
    QString m_searchText;
    bool m_filesFirst = false;
    SortOrder m_sortOrder;
    GroupMode m_groupMode = GroupMode::off;
    bool m_showPreview = true;
    std::optional<OpenedPlace> m_opened;
    QSet<DownloadSuggestion::Kind> m_dismissedSuggestions;

    quint64 m_listingGeneration = 1;
    PaneShown m_shown;

    PaneSelection m_selection;
    PaneStatistics m_statistics;
    PaneInPlace m_inPlace;
    bool m_foldersFolded = false;
    int m_keysWanted = 0;

    std::optional<LaunchRequest> m_launchRequest;
    int m_openings = 0; // openings on their workers
    std::optional<Peek> m_peek;
    QString m_quickLookPath;

    QList<FileItem> m_found;
    bool m_isFinding = false;
    bool m_searchesContents = false;

    PaneScreenshots m_screenshots;

};
