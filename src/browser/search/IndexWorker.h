#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>

class QSocketNotifier;
class QTimer;
struct sqlite3;
struct sqlite3_stmt;

// The search index's writer, living on the index's own thread: opens or builds the database,
// crawls the roots, holds the inotify watches and writes each batch of changes in one
// transaction. It talks to SearchIndex by queued signals only.
class IndexWorker : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString databasePath;
        QStringList roots;
        QString home;
        int watchBudget = -1;
        int rescanSeconds = 60;
        int retryMs = 0; // 0: a minute
    };
    explicit IndexWorker(const Setup &setup);
    ~IndexWorker() override;

    // Any thread: the crawl under way ends at its next folder.
    void abort() { m_aborted = true; }

public Q_SLOTS:
    void start();
    void stop();
    // Closes the database and opens (or builds) it again, then crawls.
    void rebuild();
    // Looks whether the open file is still the database and sound; rebuilds it if not.
    void verify();
    // A reader found the database damaged: it is moved aside and built anew.
    void rebuildDamaged();

Q_SIGNALS:
    void movedAside(const QString &path);
    // A crawl has begun; `answers`: the database can be read meanwhile (false while a new
    // one is filled bare).
    void building(bool answers);
    void ready();
    // Rows were written and are visible to readers (never sent for a rolled-back batch).
    void committed();
    // The database cannot be opened or written; tried again later. Searches walk instead.
    void unavailable(const QString &reason);
    void unwatchedChanged(int count);

private:
    struct Row {
        qint64 id = 0;
        int kind = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 recency = 0;
        bool misplaced = false;
    };
    // An entry's place in the order of the newest.
    struct Place {
        qint64 recency = 0;
        bool misplaced = false;
    };

    bool openDatabase();
    void moveAside();
    void removeFiles();
    void closeDatabase();
    bool prepare();
    void finalize();

    void reconcile();
    void syncFolder(const QByteArray &folder, qint64 folderId, bool recursive);
    qint64 insert(qint64 parent, const QByteArray &path, const QByteArray &name, int kind, qint64 size, qint64 modified,
                  qint64 born);
    void removeSubtree(qint64 id, const QByteArray &path, int kind);
    qint64 idOf(const QByteArray &path);
    void loadFolders();
    // The back of the order (the newest place), the newest time in place and how many are misplaced.
    void loadOrder();
    Place placeFor(qint64 modified);
    // Makes the order again when too many entries stand out of place.
    void reorderIfMany();
    void begin();
    void commit(bool force);

    void watch(const QByteArray &folder);
    void readEvents();
    void flush();
    void rescanUnwatched();
    bool failed(int code);
    // The crawl under way ends: the database is gone, damaged, not writable, or aborted.
    bool stopped() const;
    // After a whole pass: rebuilds a damaged database (from the top, queued) or reports a
    // failed write; true when the pass was sound.
    bool settle();
    void unavailableFor(const QString &reason);
    bool sameFileAsOpened() const;

    Setup m_setup;
    std::atomic_bool m_aborted = false;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_children = nullptr;
    sqlite3_stmt *m_deleteOne = nullptr;
    sqlite3_stmt *m_deleteBelow = nullptr;
    sqlite3_stmt *m_folders = nullptr;
    // A new database filled by its first crawl, before its order and indexes are made.
    bool m_bare = false;
    qint64 m_bareSerial = 0;
    QSet<qint64> m_bareSynced;
    qint64 m_back = 0;
    qint64 m_newestInPlace = 0;
    qint64 m_misplaced = 0;
    qint64 m_entries = 0;
    // Every indexed folder's id by its path, for the watches' events and the crawl.
    QHash<QByteArray, qint64> m_folderIds;
    bool m_inTransaction = false;
    int m_pendingWrites = 0;
    bool m_broken = false;
    bool m_writeFailed = false;
    QString m_writeError;
    quint64 m_openedDevice = 0;
    quint64 m_openedInode = 0;
    QSet<QByteArray> m_rootPaths;
    QSet<quint64> m_rootDevices;
    QElapsedTimer m_sinceCommit;

    int m_inotify = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QByteArray> m_watchedByDescriptor;
    QSet<QByteArray> m_unwatched;
    QSet<QByteArray> m_dirty;
    bool m_overflowed = false;
    QTimer *m_quiet = nullptr;
    QTimer *m_deadline = nullptr;
    QTimer *m_rescan = nullptr;
    QTimer *m_retry = nullptr;
    QTimer *m_look = nullptr;
};
