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
    };
    explicit IndexWorker(const Setup &setup);
    ~IndexWorker() override;

    // Database format; a file of another format is moved aside and built anew.
    static constexpr int kFormat = 2;

    // Any thread: the crawl under way ends at its next folder.
    void abort() { m_aborted = true; }

public Q_SLOTS:
    void start();
    void stop();

Q_SIGNALS:
    void movedAside(const QString &path);
    void building();
    void ready();
    void committed();
    void unwatchedChanged(int count);

private:
    struct Row {
        qint64 id = 0;
        int kind = 0;
        qint64 size = 0;
        qint64 modified = 0;
    };

    bool openDatabase();
    bool createSchema();
    void moveAside();
    void closeDatabase();
    bool prepare();
    void finalize();

    void reconcile();
    void syncFolder(const QByteArray &folder, qint64 folderId, bool recursive);
    qint64 insert(qint64 parent, const QByteArray &path, const QByteArray &name, int kind, qint64 size, qint64 modified);
    void removeSubtree(qint64 id, const QByteArray &path, int kind);
    qint64 idOf(const QByteArray &path);
    void loadFolders();
    void begin();
    void commit(bool force);

    void watch(const QByteArray &folder);
    void readEvents();
    void flush();
    void rescanUnwatched();
    bool failed(int code);

    Setup m_setup;
    std::atomic_bool m_aborted = false;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_children = nullptr;
    sqlite3_stmt *m_deleteOne = nullptr;
    sqlite3_stmt *m_deleteBelow = nullptr;
    sqlite3_stmt *m_folders = nullptr;
    // Every indexed folder's id by its path, for the watches' events and the crawl.
    QHash<QByteArray, qint64> m_folderIds;
    bool m_inTransaction = false;
    int m_pendingWrites = 0;
    bool m_broken = false;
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
};
