#pragma once

#include "browser/model/FileGroups.h"
#include "browser/model/FolderStatistics.h"
#include "browser/model/PaneSelection.h"
#include "browser/model/SortOrder.h"
#include "platform/FileItem.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DirectoryModel;

// What a pane shows of its listing, and in what order: the listing filtered by the search
// text, sorted and arranged once per change of its inputs and cached; its groups; the
// rows of the grouped list; and the display rows of the view mode (folders opened in place
// expanded, groups opened in place, folders folded away). Folder figures and screenshot
// marks are patched into the cached lists in place.
//
// Made and kept by its pane (DirectoryModel), on the main thread. It reads the pane's
// listing, choices, opened place and found items. Listings of kArrangeOnWorker items and
// more are arranged, filtered by a new search text and grouped on workers; the previous
// arrangement or result of the same listing stays shown meanwhile (isArranging()). The
// pane forwards its signals as its own.
class PaneShown : public QObject {
    Q_OBJECT
public:
    // One row of the grouped list: a folder shown apart from the groups, or a group.
    struct GroupedRow {
        enum class Kind : quint8 { folder, group };
        Kind kind = Kind::folder;
        FileItem folder;
        FileGroup group;
        friend bool operator==(const GroupedRow &, const GroupedRow &) = default;
    };

    explicit PaneShown(DirectoryModel &pane);
    ~PaneShown() override;

    // The listing filtered and arranged (what the folder shows with nothing opened over it).
    QList<FileItem> listedItems() const;
    // The same, or what is opened over the folder (found items, a review, a group).
    QList<FileItem> shownItems() const;
    QList<FileItem> listedFolders() const;
    // `rows` found by path through their arrangement's positions, when `rows` is the list of
    // an arrangement made (the listed items, or display rows that are those items).
    std::optional<PaneSelection::Rows> rowsOf(const QList<FileItem> &rows) const;
    // The rows in display order for the current view mode.
    QList<FileItem> displayRows() const;
    // The positions of the folders in `rows` (first, last + 1), when `rows` is a list of an
    // arrangement made here in name order, which keeps them together at one end: found by
    // walking that end alone. None for any other list.
    std::optional<std::pair<qsizetype, qsizetype>> folderSpan(const QList<FileItem> &rows) const;
    // Moves whenever the listed items may differ in members, order or files' values.
    int listedVersion() const { return m_listedVersion; }
    bool isArranging() const { return m_arranging.has_value() || m_filtering.has_value(); }
    // A new search text's result is being made on a worker.
    bool isFiltering() const { return m_filtering.has_value(); }
    // A long listing's groups are being made on a worker (the rows shown meanwhile stay).
    bool isGrouping() const { return m_grouping.has_value(); }

    QList<FileGroup> groups(GroupMode mode) const;
    bool showsGroups() const;
    QList<FileItem> foldersWhenGrouped() const;
    QList<GroupedRow> groupedRows() const;
    // The rows of the grouped list: `folders` and `groupsNow` in the order of the sort and
    // the files-first choice. Any thread.
    static QList<GroupedRow> groupedRowsOf(const QList<FileItem> &folders, const QList<FileGroup> &groupsNow,
                                           std::optional<SortField> field, bool ascending, bool filesFirst);

    // In-place patches of one listed item (and of the cached shown lists).
    void markListedScreenshot(const QString &path);
    void setListedSizes(const QString &path, qint64 size, qint64 onThisComputer);
    void applyListedSummary(const QString &path, const FolderSummary &summary);
    // The same for many items: one pass over the cached lists, as one batch of row signals.
    void setListedSizes(const QHash<QString, FolderStatsCalculator::Sizes> &sizes);
    void applyListedSummaries(const QHash<QString, FolderSummary> &summaries);

    // Listings this long are arranged on a worker when a choice changes; the previous
    // arrangement of the same listing stays shown until the new one arrives.
    static constexpr qsizetype kArrangeOnWorker = 20000;
    static constexpr qsizetype kPatchesReplayedOnWorker = 256; // patches logged while arranging

    // ---- For the pane ----
    struct ListedCache {
        bool showHidden = false;
        QString query;
        SortOrder sortOrder;
        QList<FileItem> base;
        QList<FileItem> items;
        std::optional<NameIndex> positions;     // of items, by name: every item lies in the listed folder
        std::optional<NameIndex> basePositions; // of base, by name
        bool filesFirst = false;  // what else the arrangement was made from: the choice
        quint64 listing = 0;      // and the listing (its generation)
        // `items` are an earlier result, shown until `query`'s is made from `base` on a worker.
        bool earlier = false;
        // Where the folders lie in `items`, when made on a worker with them.
        std::optional<std::vector<int>> folderRows = std::nullopt;
    };
    // The inputs of an arrangement made on a worker.
    struct ArrangeInputs {
        bool showHidden = false;
        SortOrder sortOrder;
        bool filesFirst = false;
        quint64 listing = 0;
        friend bool operator==(const ArrangeInputs &, const ArrangeInputs &) = default;
    };
    // A listing's arrangement made on the listing worker for the choices expected at apply.
    struct PreArranged {
        ArrangeInputs inputs;
        QList<FileItem> merged; // the listing with the folder statistics known at reload
        QList<FileItem> base;
        NameIndex positions; // of base
    };
    ArrangeInputs currentArrangeInputs() const;

    // Change fan-out to the row signals.
    enum class Rows : quint8 { shown, display };
    void resetRows(Rows from);
    void dropListedCache();
    void storeListedCache(std::optional<ListedCache> cache) const;
    // Keeps `cache` shown until the listing is arranged again (the cache itself dropped).
    void keepShownUntilArranged(ListedCache cache);
    // The last arrangement made, current or kept shown; none when there is none.
    const ListedCache *latestArrangement() const;
    // Hands each cached list to `visit` (a patch in place lends them out and back).
    void visitCachedLists(const std::function<void(QList<FileItem> &)> &visit);
    // Patches made between begin and end reach the views as one signal of each kind.
    void beginPatches();
    void endPatches();
    // While patches follow changes already made to the listing: the listing as it was
    // before them. A shown list that is that same list takes the listing instead of being
    // copied and patched.
    void setListingBefore(std::optional<QList<FileItem>> before) { m_itemsBefore = std::move(before); }
    // While lending() and returned() are emitted: the shown list lent out, and then the
    // same list changed, to take back.
    const QList<FileItem> *lentList() const { return m_lent; }

Q_SIGNALS:
    // A search text's result made on a worker is shown (after shownItemsReset).
    void searchFiltered();
    void shownItemsReset();
    void shownItemsPatched(const QList<int> &rows);
    void displayRowsReset();
    void displayRowsPatched(const QList<int> &rows);
    void groupedRowsChanged();
    // A long shown list is changed in place: whoever holds it (lentList()) lets go, and
    // takes it back on returned().
    void lending();
    void returned();

private:
    // An arrangement made on a worker: the arranged listing and each name's position in it.
    struct Arranged {
        QList<FileItem> base;
        NameIndex positions; // of base
        std::vector<int> folderRows;
        bool reorder = false; // a replayed patch may have moved an item in this order
    };
    struct LoggedPatch {
        QString path;
        std::function<void(FileItem &)> change;
        bool mayReorder = false;
    };
    struct GroupsKey {
        int version = 0;
        GroupMode mode = GroupMode::off;
        QDate day;
        QString sort;
        friend bool operator==(const GroupsKey &, const GroupsKey &) = default;
    };
    struct GroupsCache {
        GroupsKey key;
        QList<FileGroup> groups;
    };
    // The folders and grouped rows of one list of listed items, made once for it.
    struct GroupedCache {
        int version = 0;
        const FileItem *listed = nullptr;
        qsizetype count = 0;
        QList<FileItem> folders;
        std::vector<int> folderRows; // where each folder lies in the listed items
        std::optional<QList<GroupedRow>> rows;
        quint64 groupsStamp = 0; // what the rows were made from besides the folders
        SortOrder sortOrder;
        bool filesFirst = false;
        quint64 listing = 0; // the listing (its generation) and the mode it was made for
        GroupMode mode = GroupMode::off;
    };
    struct ListedChange {
        QString path;
        std::function<void(FileItem &)> change;
    };
    struct PatchBatch {
        QList<int> shownRows;
        QList<int> displayRows;
        bool resetShown = false;
        bool resetDisplay = false;
        bool any = false;
        bool groupedKept = false; // the folders and grouped rows were patched in place
    };

    void patchListed(const QList<ListedChange> &changes, bool mayReorder);
    // True when `list` is the listing as it was before the changes being patched (or the
    // listing): the changes are already in it.
    bool isPatchedListing(const QList<FileItem> &list) const;
    GroupsKey groupsKey(GroupMode mode) const;
    void requestGrouping(const GroupsKey &key, const QList<FileItem> &listed) const;
    void requestArrangement() const;
    QList<FileItem> foldersOf(const QList<FileItem> &listed, std::vector<int> &rows) const;
    // The folders and grouped rows made for the listed items, when they still are.
    bool groupedIsCurrent() const;
    // Puts the listed items at `rows` (patched folders) into the kept folders and grouped
    // rows at their places: the places, none when one of them is no kept folder.
    // `displayShared`: the display rows were those folders, and are the patched ones.
    std::optional<std::vector<qsizetype>> patchGrouped(GroupedCache &grouped, const QList<FileItem> &listed,
                                                       const QList<int> &rows, bool &displayShared) const;
    void dropGrouped() const;
    // The last grouping made of a long listing, shown while its next one is made on a worker
    // for the listed items now; none when there is none or none is being made.
    const GroupedCache *lastGroupingShown(const QList<FileItem> &listed) const;
    // Filters the cached arrangement by `query` on a worker.
    struct Filtering {
        ArrangeInputs inputs;
        QString query;
    };
    struct Filtered {
        QList<FileItem> base; // the arrangement filtered
        QList<FileItem> items;
        std::vector<int> positions; // of the items in base
        std::vector<int> folderRows; // of the folders in items
    };
    void requestFiltering(const QString &query) const;
    void takeFiltered(quint64 generation, const Filtering &asked, Filtered filtered);
    // An arrangement of the current listing made for other choices; none when there is none.
    const ListedCache *previousArrangement() const;
    void takeArrangement(quint64 generation, const ArrangeInputs &inputs, Arranged arranged);
    void installArrangement(const ArrangeInputs &inputs, Arranged arranged);
    static bool replayPatches(Arranged &arranged, const QList<LoggedPatch> &patches, const QString &listedFolder,
                              const SortOrder &order);

    DirectoryModel &m_pane;
    mutable std::optional<ListedCache> m_listedCache;
    mutable std::optional<ListedCache> m_lastArranged;
    mutable std::optional<ArrangeInputs> m_arranging;
    mutable quint64 m_arrangeGeneration = 0;
    mutable QList<LoggedPatch> m_patchLog;
    mutable std::optional<Filtering> m_filtering;
    mutable quint64 m_filterGeneration = 0;
    // The newest filter asked for, read by the workers: one overtaken by a later keystroke
    // does no work.
    std::shared_ptr<std::atomic<quint64>> m_latestFilter = std::make_shared<std::atomic<quint64>>(0);
    mutable bool m_changingFolderOnly = false;
    mutable bool m_folderOnlyPending = false;
    mutable int m_listedVersion = 0;
    mutable std::optional<GroupsCache> m_groupsCache;
    mutable quint64 m_groupsStamp = 0; // moves whenever m_groupsCache is replaced
    mutable std::optional<GroupedCache> m_grouped;
    mutable std::optional<GroupedCache> m_lastGrouped; // see lastGroupingShown()
    // Groupings of long listings are made on a worker.
    mutable std::optional<GroupsKey> m_grouping;
    mutable quint64 m_groupingGeneration = 0;
    // The listed items the pending grouping was asked for, and the rows of folder figures
    // patched into them since (put into the grouping's folders when it arrives).
    mutable const FileItem *m_groupingListed = nullptr;
    mutable QList<int> m_groupingPatched;
    mutable std::optional<QList<FileItem>> m_displayRows;
    mutable std::optional<NameIndex> m_displayPositions; // of m_displayRows
    mutable QDate m_displayDay;
    std::optional<PatchBatch> m_patches;
    std::optional<QList<FileItem>> m_itemsBefore;
    const QList<FileItem> *m_lent = nullptr;
};
