#pragma once

#include "browser/model/DirectoryWatcher.h"
#include "browser/model/NameIndex.h"
#include "browser/model/PaneStatistics.h"
#include "browser/model/SortOrder.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class Defaults;
class DirectoryModel;
class TrashFollower;

// The folders and groups a pane's list opens in place: which are open (remembered per
// folder the pane shows), each open folder's listing, read on a worker and watched, its
// children arranged as the pane arranges its own items, and the rows they expand to. The
// folders in each open folder are measured as the pane's own are, on their own run.
//
// Made and kept by its pane (DirectoryModel), on the main thread. It reads the pane's
// current folder, listing, choices and selection, and takes items out of the selection
// that it hides. Every delay goes through Clock::shared().
class PaneInPlace : public QObject {
    Q_OBJECT
public:
    explicit PaneInPlace(DirectoryModel &pane);
    ~PaneInPlace() override;

    // The open folders (absolute paths) and open groups (their ids).
    const QSet<QString> &openInPlace() const { return m_openInPlace; }
    const QSet<QString> &openGroupsInPlace() const { return m_openGroupsInPlace; }
    // Each open folder's listing, as read, by its path.
    const QHash<QString, QList<FileItem>> &nested() const { return m_nested; }
    // False while a place is opened over the folder or a search text filters it.
    bool canOpenInPlace() const;
    bool isOpenInPlace(const QString &path) const { return m_openInPlace.contains(path); }
    // True for an open folder that exists but could not be read (shown open, unreadable).
    bool isNestedUnreadable(const QString &path) const { return m_nestedUnreadable.contains(path); }
    // Opens or closes one folder; `allInside` opens every folder inside it too (up to
    // kOpenAllLimit open folders) or closes them all.
    void toggleOpenInPlace(const QString &path, bool open, bool allInside = false);
    void toggleGroupInPlace(const QString &id, bool open);
    // The open folder's children, filtered and sorted as the pane's own items.
    QList<FileItem> nestedItems(const QString &path) const;
    // `rows` with each open folder's children after it, in the list view.
    QList<FileItem> expandedRows(const QList<FileItem> &rows) const;
    void appendExpanded(const QList<FileItem> &items, int depth, QList<FileItem> &into) const;
    // The item at `path` in an open folder's listing; none when there is none. Valid until
    // the next change.
    const FileItem *findNested(const QString &path) const;
    // Whether an open folder's listing holds `path` (by the names of each listing).
    bool holdsNested(const QString &path) const;

    static QSet<QString> storedOpenInPlace(const QString &folder, const Defaults &store);
    static QSet<QString> storedOpenGroupsInPlace(const QString &folder, const Defaults &store);
    // Automatic opening of whole trees stops at this many open folders; rows expand at most
    // this deep.
    static constexpr int kOpenAllLimit = 400;
    static constexpr int kExpandDepth = 64;

    // ---- For the pane ----
    // Forgets every listing and takes the open folders and groups stored for the folder.
    void reset();
    // After a new listing: closes open folders gone from it, reads those not read yet.
    void sync();
    void setOpenInPlace(const QSet<QString> &open);
    void setOpenGroupsInPlace(const QSet<QString> &open);

Q_SIGNALS:
    void openInPlaceChanged();
    void openGroupsInPlaceChanged();
    void nestedChanged();
    // The rows the pane displays may differ (the pane resets its display rows).
    void rowsChanged();

private:
    struct NestedSort {
        bool showHidden = false;
        SortOrder sortOrder;
        bool filesFirst = false;
        qsizetype count = 0;
        QList<FileItem> items;
    };

    void loadNested(const QString &path);
    void applyNested(std::optional<QList<FileItem>> listing, bool present, const QString &path);
    void openChildrenInPlace(const QString &path);
    void forgetNested(const QString &path);
    void scheduleNestedRead(const QString &path);
    void saveOpenInPlace();
    void setListing(const QString &path, QList<FileItem> listing);
    bool dropListing(const QString &path);
    // Measures the folders of every open folder's listing not measured yet (or changed since).
    void measureNested();
    PaneStatistics::Taken takeStats(const PaneStatistics::Results &batch);

    DirectoryModel &m_pane;
    QSet<QString> m_openInPlace;
    QSet<QString> m_openGroupsInPlace;
    QHash<QString, QList<FileItem>> m_nested;
    // Each listing's names to their positions in it, so a lookup never scans a listing.
    QHash<QString, NameIndex> m_nestedNames; // of m_nested's listings
    QSet<QString> m_nestedUnreadable;
    QHash<QString, std::shared_ptr<DirectoryWatcher>> m_nestedWatchers;
    // The Trash opened in place also follows the drives' trashes and the drives coming and going.
    TrashFollower *m_trashFollower = nullptr;
    QHash<QString, quint64> m_nestedTasks;
    quint64 m_nestedTaskCounter = 0;
    mutable QHash<QString, NestedSort> m_nestedSorted;
    QHash<QString, double> m_nestedReadAt;
    QHash<QString, Clock::Handle> m_nestedReadSoon;
    QSet<QString> m_openingAllInside;
    PaneStatistics m_statistics;
    // The open folder whose listing holds each folder being measured.
    QHash<QString, QString> m_measuredIn;
};
