#pragma once

#include "platform/Clock.h"
#include "platform/FileItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class DirectoryWatcher;
class TrashFollower;

// The listings of the column view: one per folder of the chain from the first column to
// the pane's folder, each read on a worker, sorted by name (not by the pane's order),
// watched, and read again 0.3 s after its last change. Made and owned by the column view;
// main thread only. Listings are kept for every folder ever shown; watchers only for the
// folders of the last sync.
class ColumnListings : public QObject {
    Q_OBJECT
public:
    explicit ColumnListings(QObject *parent = nullptr);
    ~ColumnListings() override;

    // The last listing of a column folder; none when it was never read.
    std::optional<QList<FileItem>> listing(const QString &folder) const;
    // True when the folder exists but could not be read (shown as unreadable, not empty).
    bool isUnreadable(const QString &folder) const;

    // Brings watchers and listings up to the chain, reading the folders one after another
    // in column order. A new sync supersedes a running one.
    void sync(const QStringList &folders, bool showHidden);
    // True while a sync is still reading its folders.
    bool isSyncing() const { return m_syncing; }

    // Path rules (cleaned paths).
    static bool folderContains(const QString &start, const QString &folder);
    static QString columnRoot(const QString &folder, const QString &home);
    // Root first, the folder last; `start` (empty: none) is the root when it holds the folder.
    static QStringList columnFolders(const QString &folder, const QString &home, const QString &start = {});

    using Column = std::pair<QString, QList<FileItem>>; // folder path, its items
    // The column to treat as open: `path` when a column has it; else, for a single selected
    // item, the first column holding it; else empty.
    static QString openGroupPath(const QString &path, const QSet<QString> &selection, const QList<Column> &columns);
    static bool holdsSelectedFolder(const QSet<QString> &selection, const QList<FileItem> &items);

    // One listing, any thread: none when the folder cannot be read.
    static std::optional<QList<FileItem>> readFolder(const QString &folder, bool showHidden);

    // A burst of change events in a column folder gives one read this long after the last.
    static constexpr double kRereadDelay = 0.3;

Q_SIGNALS:
    // Some folder's listing (or its unreadable mark) changed.
    void listingsChanged();

private:
    struct Entry {
        QList<FileItem> items;
        bool unreadable = false;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    void readNext(quint64 generation, const QStringList &folders, qsizetype index);
    void scheduleReread(const QString &folder);
    void store(const QString &path, const std::optional<QList<FileItem>> &items);

    QHash<QString, Entry> m_listings;
    QHash<QString, std::shared_ptr<DirectoryWatcher>> m_watchers;
    // The Trash's column also follows the drives' trashes and the drives coming and going.
    TrashFollower *m_trashFollower = nullptr;
    QHash<QString, Clock::Handle> m_rereads;
    QHash<QString, quint64> m_rereadTokens;
    quint64 m_nextToken = 0;
    quint64 m_syncGeneration = 0;
    bool m_showHidden = false;
    bool m_syncing = false;
};
