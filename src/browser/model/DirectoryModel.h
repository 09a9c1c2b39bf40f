#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTrash.h"
#include "browser/model/DirectoryWatcher.h"
#include "browser/model/FileGroups.h"
#include "browser/model/FolderStatistics.h"
#include "browser/model/PaneFileActions.h"
#include "browser/model/PaneHistory.h"
#include "browser/model/PaneInPlace.h"
#include "browser/model/PaneListing.h"
#include "browser/model/PaneOpening.h"
#include "browser/model/PaneScreenshots.h"
#include "browser/model/PaneSelection.h"
#include "browser/model/PaneServices.h"
#include "browser/model/PaneShown.h"
#include "browser/model/PaneStatistics.h"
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

// The model of one pane, the object the views hold: the folder it shows and the view
// choices kept per folder and everywhere. Its jobs are parts of their own, which it
// composes and the views reach through it: listing() (the folder's listing, remembered
// and watched), shown() (what is shown of it and in what order; see PaneShown for when its
// row signals fire, which the pane forwards as its own), history(), selection(),
// statistics(), actions() (file actions with Undo, toasts), inPlace() (folders and groups
// opened in place), opening() (opening items, Peek, the single Peek) and screenshots().
//
// Ownership and threads: made and kept by the window's pane set; lives on the main thread,
// and every operation runs there. Listing, measuring, opening and picture checks run on
// the program's pools with plain values and hand their results back through a queued call
// that is applied only while the model exists, the work was not superseded and the pane
// still shows the same folder. Every delay goes through Clock::shared().
//
// Places are absolute cleaned paths (no "." or ".." parts, no trailing "/" but the root).
// Each tracked property has a `…Changed()` signal that fires only on a real change. A row
// reset always comes after the property signals of the same change, so a view that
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
    void setServices(PaneServices services);
    const PaneServices &services() const { return m_services; }
    void setOtherPane(DirectoryModel *pane) { m_otherPane = pane; }
    DirectoryModel *otherPane() const { return m_otherPane; }
    void setSiblingPanes(const QList<DirectoryModel *> &panes);
    QList<DirectoryModel *> siblingPanes() const;
    Defaults *everywhere() const { return m_everywhere; }
    QString home() const { return m_home; }

    // ---- The parts ----
    PaneListing &listing() { return m_listing; }
    const PaneListing &listing() const { return m_listing; }
    PaneShown &shown() { return m_shown; }
    const PaneShown &shown() const { return m_shown; }
    PaneHistory &history() { return m_history; }
    const PaneHistory &history() const { return m_history; }
    PaneSelection &selection() { return m_selection; }
    const PaneSelection &selection() const { return m_selection; }
    PaneStatistics &statistics() { return m_statistics; }
    const PaneStatistics &statistics() const { return m_statistics; }
    PaneFileActions &actions() { return m_actions; }
    const PaneFileActions &actions() const { return m_actions; }
    PaneInPlace &inPlace() { return m_inPlace; }
    const PaneInPlace &inPlace() const { return m_inPlace; }
    PaneOpening &opening() { return m_opening; }
    const PaneOpening &opening() const { return m_opening; }
    PaneScreenshots &screenshots() { return m_screenshots; }

    // ---- Folder and listing (listing()) ----
    QString currentFolder() const { return m_history.currentFolder(); }
    // The raw listing as last applied, hidden items included, in file-system order. Views
    // read shownItems() or displayRows() instead.
    const QList<FileItem> &items() const { return m_listing.items(); }
    // Whether the listing as last applied (hidden items too) holds `path`.
    bool listsItem(const QString &path) const { return positionOf(path) >= 0; }
    int positionOf(const QString &path) const { return m_listing.positionOf(path); }
    const QString &listedFolder() const { return m_listing.listedFolder(); }
    quint64 listingGeneration() const { return m_listing.generation(); }
    LoadState state() const { return m_listing.state(); }
    bool isListing() const { return m_listing.isListing(); }
    bool showsPreviousFolder() const { return m_listing.showsPreviousFolder(); }
    // While only the first screenful of a long folder is in: how many items and folders the
    // whole shows.
    std::optional<PaneListing::WholeCounts> firstRowsWhole() const { return m_listing.firstRowsWhole(); }
    int arrival() const { return m_listing.arrival(); }
    void reload(bool quiet = false) { m_listing.reload(quiet); }
    void stopWaiting() { m_listing.stopWaiting(); }
    // Moves the pane to `folder` (history is navigation's business).
    void changeFolder(const QString &folder);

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
    // The list's column widths once the user set them (a divider dragged, a column fitted),
    // kept for the pane so a list made again (another grouping) keeps them; empty till then.
    const QList<int> &listColumnWidths() const { return m_listColumnWidths; }
    void setListColumnWidths(const QList<int> &widths) { m_listColumnWidths = widths; }
    // The folder's group mode and sort order, from the stores.
    void loadFolderChoices();
    // Applies a choice another pane announced.
    void applyEverywhereChoices();
    bool isDownloads() const;
    bool foldersFolded() const { return m_foldersFolded; }
    void setFoldersFolded(bool folded);
    bool foldersShownFolded() const { return m_viewMode == ViewMode::icons && m_foldersFolded; }

    // ---- What is shown, in what order (shown()) ----
    QList<FileItem> listedItems() const { return m_shown.listedItems(); }
    QList<FileItem> shownItems() const { return m_shown.shownItems(); }
    QList<FileItem> listedFolders() const { return m_shown.listedFolders(); }
    QList<FileItem> displayRows() const { return m_shown.displayRows(); }
    int listedVersion() const { return m_shown.listedVersion(); }
    bool isArranging() const { return m_shown.isArranging(); }
    QList<FileGroup> groups(GroupMode mode) const { return m_shown.groups(mode); }
    bool showsGroups() const { return m_shown.showsGroups(); }
    QList<FileItem> foldersWhenGrouped() const { return m_shown.foldersWhenGrouped(); }
    QList<GroupedRow> groupedRows() const { return m_shown.groupedRows(); }
    // What is opened over the folder's own rows (a group, a review, found items).
    const std::optional<OpenedPlace> &opened() const { return m_opened; }
    void setOpened(const std::optional<OpenedPlace> &place);
    void closeOpened();

    // ---- Downloads suggestions and the path bar ----
    enum class KnownFolder : quint8 { none, downloads, documents };
    KnownFolder specialFolder() const;
    QList<DownloadSuggestion> downloadSuggestions() const;
    QSet<DownloadSuggestion::Kind> dismissedSuggestions() const { return m_dismissedSuggestions; }
    void setDismissedSuggestions(const QSet<DownloadSuggestion::Kind> &kinds);
    QList<PathComponent> pathComponents() const;

    // ---- Selection over the shown rows (the set itself: selection()) ----
    // `rows`: the rows to range over; none: displayRows().
    void selectRange(const QString &path, bool adding, const std::optional<QList<FileItem>> &rows = std::nullopt);
    void selectAll();
    QList<FileItem> selectedItems() const;
    std::optional<FileItem> selectedItem() const;
    // The bytes of the selected items that have a size, added up; none when none has one.
    // A long selection of rows is added up row by row, with no path made for each.
    std::optional<qint64> selectedTotalSize() const;
    // Asks the pane's key-handling view to take keyboard focus.
    int keysWanted() const { return m_keysWanted; }
    void wantKeys();

    // ---- Opening (opening()) ----
    void handToSystem(const QStringList &paths, OpenWay way,
                      std::function<void(DirectoryModel &pane, const QStringList &problems)> done)
    {
        m_opening.handToSystem(paths, way, std::move(done));
    }
    bool isOpening() const { return m_opening.isOpening(); }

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
    // Forwarded from listing().
    void itemsChanged();
    void folderFiguresArrived(const QStringList &paths);
    void stateChanged();
    void arrivalChanged();
    void shownItemsLending();
    void shownItemsReturned();
    // Forwarded from shown().
    void shownItemsReset();
    void shownItemsPatched(const QList<int> &rows);
    void displayRowsReset();
    void displayRowsPatched(const QList<int> &rows);
    void groupedRowsChanged();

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
    void foundChanged();
    void isFindingChanged();
    void searchesContentsChanged();

private:
    // Back or forward one stop: the place left goes on the other stack.
    void stepThroughHistory(bool forward);
    // Hands what is at `path` to `found`, at once when the listing shows it, else once a
    // worker looked (nothing when the pane moved meanwhile).
    void lookAt(const QString &path, std::function<void(Found)> found);
    void cancelLook();
    void showFound(const QString &path, const QSet<QString> &alongside);
    // After a listing applied: the selection, the folders opened in place, a rename and a
    // pending selection follow it, and the folder is measured.
    void followListing(const QString &folder, bool quiet);
    void selectionDidChange();
    void pruneHiddenSelection();
    std::optional<qint64> addUpSelectedSizes() const;

    PaneServices m_services;
    Defaults *m_everywhere = nullptr; // not owned; outlives the panes
    QString m_home;
    QPointer<DirectoryModel> m_otherPane;
    QList<QPointer<DirectoryModel>> m_siblingPanes;

    PaneHistory m_history;
    PaneFileActions m_actions;
    quint64 m_lookGeneration = 0;
    Clock::Handle m_lookTimer = 0;

    ViewMode m_viewMode = ViewMode::icons;
    bool m_showHidden = false;
    QString m_searchText;
    bool m_filesFirst = false;
    SortOrder m_sortOrder;
    GroupMode m_groupMode = GroupMode::off;
    bool m_showPreview = true;
    QList<int> m_listColumnWidths;
    std::optional<OpenedPlace> m_opened;
    QSet<DownloadSuggestion::Kind> m_dismissedSuggestions;
    bool m_foldersFolded = false;
    int m_keysWanted = 0;

    QList<FileItem> m_found;
    bool m_isFinding = false;
    QString m_selectAllWhenListed; // Select All asked while only a first screenful was in

    bool m_searchesContents = false;

    PaneListing m_listing;
    PaneShown m_shown;
    PaneSelection m_selection;
    PaneStatistics m_statistics;
    PaneInPlace m_inPlace;
    PaneOpening m_opening;
    PaneScreenshots m_screenshots;
    // The selected items' total, kept from its first reader to the next change of what it
    // adds up (the status bar and the preview ask in the same turn); none: not known.
    mutable std::optional<std::optional<qint64>> m_selectedTotal;
};
