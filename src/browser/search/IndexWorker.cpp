/*
 * Keeps an SQLite table of everything below the configured roots in step with the disk, first by a
 * crawl and then by resyncing folders that inotify reports as changed. Events mark folders dirty,
 * a short timer gathers them, and one pass compares each dirty folder with its rows inside a
 * transaction. SQLite errors are not handed up the call chain: they set a flag that ends the
 * crawl, makes the commit roll back, and is turned into a rebuild or an announced outage after the
 * pass. The start slot must run first, since the other slots rely on the timers it makes, and
 * stopping deletes them.
 */
#include "browser/search/IndexWorker.h"

#include "platform/ComputerSearch.h"
#include "browser/search/FolderEntries.h"
#include "browser/search/IndexSchema.h"
#include "browser/search/ScanFilter.h"
#include "platform/LogText.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>
#include <limits>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes are gathered until the folder has been quiet this long…
constexpr int kQuietMs = 100;
// …but never longer than this, so a folder that keeps changing still shows its changes.
constexpr int kLongestWaitMs = 500;
// During a crawl a commit every so many rows or milliseconds keeps the WAL small.
constexpr int kRowsPerCommit = 20000;
constexpr int kCommitEveryMs = 1000;
// A database that cannot be opened or written (a full disk, a folder made read-only) is
// tried again this often; meanwhile searches walk the folders themselves.
constexpr int kRetryMs = 60 * 1000;
// How often the worker looks whether its file is still the one at the database's path
// (a cleared cache folder deletes it under the open connection).
constexpr int kLookEveryMs = 20 * 1000;

// IN_CLOSE_WRITE stands in for IN_MODIFY, so a file being written is reported when its writer
// closes it and not at each write. IN_ONLYDIR makes the watch fail if the path has meanwhile
// become something other than a folder.
constexpr quint32 kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB
    | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// These numbers are stored in the kind column, and prepare() has kindFolder written out as "kind =
// 1", so changing one breaks existing databases and that query.
enum Kind : int { kindFile = 0, kindFolder = 1, kindLink = 2 };

// Whatever is neither a folder nor a link is stored as a file.
int kindOf(FolderEntries::Type type)
{
    switch (type) {
    case FolderEntries::Type::folder: return kindFolder;
    case FolderEntries::Type::link: return kindLink;
    default: return kindFile;
    }
}


} // namespace

IndexWorker::IndexWorker(const Setup &setup)
    : m_setup(setup)
{
}

IndexWorker::~IndexWorker()
{
    // Does nothing the second time: the pointers are null and the descriptor is -1 after an
    // earlier stop().
    stop();
}

void IndexWorker::start()
{
    // Made here and not in the constructor: a QTimer runs in the thread it lives in, and a child
    // must share its parent's thread, so this slot has to be called on the worker's own thread.
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(kQuietMs);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(kLongestWaitMs);
    connect(m_quiet, &QTimer::timeout, this, &IndexWorker::flush);
    connect(m_deadline, &QTimer::timeout, this, &IndexWorker::flush);
    m_rescan = new QTimer(this);
    m_rescan->setInterval(m_setup.rescanSeconds * 1000);
    connect(m_rescan, &QTimer::timeout, this, &IndexWorker::rescanUnwatched);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    // Zero or a negative setting means the default of one minute.
    m_retry->setInterval(m_setup.retryMs > 0 ? m_setup.retryMs : kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &IndexWorker::rebuild);
    m_look = new QTimer(this);
    m_look->setInterval(kLookEveryMs);
    connect(m_look, &QTimer::timeout, this, [this] {
        // Cheap: only whether the file is still there; its contents are checked when a read fails.
        if (m_db && !sameFileAsOpened())
            verify();
    });
    m_look->start();

    // IN_NONBLOCK is needed because readEvents() reads until nothing is left; a blocking
    // descriptor would hang the thread there. If this call fails, m_inotify stays negative,
    // watch() returns at once and the crawl still runs.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &IndexWorker::readEvents);
    }
    if (!openDatabase()) {
        unavailableFor(QStringLiteral("it cannot be opened"));
        return;
    }
    // A database being filled for the first time is bare, so this sends false; a finished one from
    // an earlier run sends true and can answer during the crawl.
    Q_EMIT building(!m_bare);
    reconcile();
}

void IndexWorker::rebuild()
{
    // A null m_retry means that start() has not run yet or stop() already has.
    if (m_aborted || !m_retry)
        return;
    m_retry->stop();
    // Both flags must be cleared before the crawl: begin() refuses to open a transaction and
    // stopped() ends every folder while either is set.
    m_broken = false;
    m_writeFailed = false;
    closeDatabase();
    if (!openDatabase()) {
        unavailableFor(QStringLiteral("it cannot be opened"));
        return;
    }
    Q_EMIT building(!m_bare);
    reconcile();
}

void IndexWorker::verify()
{
    // With no database and a retry already waiting, the timer does the work, so repeated calls
    // cannot bring the next attempt forward.
    if (m_aborted || !m_retry || (!m_db && m_retry->isActive()))
        return;
    if (!m_db) {
        rebuild();
        return;
    }
    if (!sameFileAsOpened()) {
        // Deleted or replaced under the open connection: build a new one where it belongs.
        qWarning("search index: %s went away while open; building it anew",
                 qUtf8Printable(LogText::cut(m_setup.databasePath)));
        rebuild();
        return;
    }
    // quick_check answers with a single row "ok" for a sound database and with descriptions of the
    // damage otherwise, so the first row is enough. An error while preparing or stepping counts as
    // damage too.
    sqlite3_stmt *statement = nullptr;
    const bool sound = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW
        && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    if (!sound) {
        qWarning("search index: the database is damaged; building it anew");
        // The connection is closed before the file is renamed, so that SQLite is done with it and
        // its journal. The closeDatabase() inside rebuild() then finds nothing left to do.
        closeDatabase();
        moveAside();
        rebuild();
    }
}

void IndexWorker::rebuildDamaged()
{
    if (m_aborted || !m_retry)
        return;
    qWarning("search index: a look-up found the database damaged; building it anew");
    closeDatabase();
    moveAside();
    rebuild();
}

void IndexWorker::unavailableFor(const QString &reason)
{
    closeDatabase();
    qWarning("search index: not available: %s", qUtf8Printable(reason));
    Q_EMIT unavailable(reason);
    // The timer is single-shot, so each failed attempt arms the next one here.
    if (m_retry)
        m_retry->start();
}

bool IndexWorker::sameFileAsOpened() const
{
    // Device and inode together identify a file, so another file put at the same path is noticed
    // although the name is unchanged. A path that cannot be looked up counts as a different file.
    struct stat now;
    if (::stat(QFile::encodeName(m_setup.databasePath).constData(), &now) != 0)
        return false;
    return quint64(now.st_dev) == m_openedDevice && quint64(now.st_ino) == m_openedInode;
}

bool IndexWorker::settle()
{
    // Expects the pass to have ended with commit(true), which leaves no transaction open. Damage
    // is handled before a failed write, since a new database makes the write error moot.
    if (m_broken) {
        // Rebuilt from the top, never inside the crawl that found the damage.
        m_broken = false;
        closeDatabase();
        moveAside();
        // Queued because this can run inside rebuild() through reconcile(); a direct call would
        // nest one rebuild in another.
        QMetaObject::invokeMethod(this, &IndexWorker::rebuild, Qt::QueuedConnection);
        return false;
    }
    if (m_writeFailed) {
        m_writeFailed = false;
        unavailableFor(m_writeError);
        return false;
    }
    return true;
}

void IndexWorker::stop()
{
    // The timers belong to this thread: they go with it, not with the object's deletion elsewhere.
    for (QTimer **timer : {&m_quiet, &m_deadline, &m_rescan, &m_retry, &m_look}) {
        delete *timer;
        *timer = nullptr;
    }
    if (m_notifier) {
        // The notifier goes before the descriptor is closed, or it would go on watching a number
        // the system may hand out again for another file.
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (m_inotify >= 0) {
        ::close(m_inotify);
        // Closing the inotify descriptor drops all its watches at once, and -1 turns later calls
        // of watch() into no-ops.
        m_inotify = -1;
    }
    closeDatabase();
}

// ---- The database ----

bool IndexWorker::openDatabase()
{
    QDir().mkpath(QFileInfo(m_setup.databasePath).absolutePath());
    // Two attempts: if the first meets a file that is unfinished, damaged or of another format,
    // that file is cleared out of the way and the second can start from an empty one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QByteArray path = QFile::encodeName(m_setup.databasePath);
        // SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so it and its
        // statements must not be used by two threads at once.
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            == SQLITE_OK) {
            sqlite3_busy_timeout(m_db, 2000);
            // Stays -1 when the file cannot be read as a database, which matches no accepted
            // version and sends it to moveAside(). A newly created file reports 0, so it passes as
            // sound, is marked bare and gets its tables.
            int version = -1;
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                version = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
            if (version == IndexSchema::kUnfinished) {
                // A first crawl that was cut off: nothing in it is worth keeping.
                closeDatabase();
                removeFiles();
                continue;
            }
            const bool finished = version == IndexSchema::kFormat;
            bool sound = finished || version == 0;
            if (sound && finished) {
                statement = nullptr;
                sound = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK
                    && sqlite3_step(statement) == SQLITE_ROW
                    && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
                sqlite3_finalize(statement);
            }
            // Has to be set before loadOrder(), which skips its queries for a bare database.
            m_bare = !finished;
            m_bareSerial = 0;
            if (sound && (finished || IndexSchema::createTables(m_db)) && prepare()) {
                loadFolders();
                loadOrder();
                // Remembered for sameFileAsOpened(), which compares the path against this pair
                // later.
                struct stat opened;
                if (::stat(path.constData(), &opened) == 0) {
                    m_openedDevice = quint64(opened.st_dev);
                    m_openedInode = quint64(opened.st_ino);
                }
                return true;
            }
        }
        // Unreadable, damaged, or of another format: keep it aside and start a new one.
        closeDatabase();
        moveAside();
    }
    qWarning("search index: cannot open %s", qUtf8Printable(LogText::cut(m_setup.databasePath)));
    return false;
}

void IndexWorker::moveAside()
{
    // Milliseconds in the stamp keep two files set aside within the same second apart.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_setup.databasePath + QStringLiteral(".bad-") + stamp;
    if (QFileInfo::exists(m_setup.databasePath) && Mover::move(m_setup.databasePath, aside) == 0)
        Q_EMIT movedAside(aside);
    // After a successful move this clears the journals; after a failed one it also deletes the
    // database itself, to free the path for a new one.
    removeFiles();
}

void IndexWorker::removeFiles()
{
    QFile::remove(m_setup.databasePath);
    // The journal files belong to the file gone; a new database must not read them.
    QFile::remove(m_setup.databasePath + QStringLiteral("-wal"));
    QFile::remove(m_setup.databasePath + QStringLiteral("-shm"));
}

bool IndexWorker::prepare()
{
    // In WAL mode readers on other connections can go on reading while this one writes. With
    // synchronous=NORMAL a power cut may lose the latest commits but does not damage the file.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // The recursive delete starts from the children of ?1 and so leaves the row of ?1 itself,
    // which m_deleteOne removes.
    const std::pair<sqlite3_stmt **, const char *> statements[] = {
        {&m_insert, "INSERT INTO entries(parent, path, folded, kind, size, modified, born, recency, misplaced) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"},
        {&m_update, "UPDATE entries SET size = ?2, modified = ?3, born = ?4, recency = ?5, misplaced = ?6 WHERE id = ?1"},
        {&m_children, "SELECT id, path, kind, size, modified, recency, misplaced FROM entries WHERE parent = ?1"},
        {&m_deleteOne, "DELETE FROM entries WHERE id = ?1"},
        {&m_deleteBelow, "WITH RECURSIVE below(id) AS (SELECT id FROM entries WHERE parent = ?1 UNION ALL "
                         "SELECT e.id FROM entries e JOIN below b ON e.parent = b.id) "
                         "DELETE FROM entries WHERE id IN below"},
        {&m_folders, "SELECT id, path FROM entries WHERE kind = 1"},
    };
    // On a failure the statements already made stay in their slots, and openDatabase() frees them
    // through closeDatabase().
    for (const auto &[slot, sql] : statements)
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK)
            return false;
    return true;
}

void IndexWorker::finalize()
{
    for (sqlite3_stmt **slot : {&m_insert, &m_update, &m_children, &m_deleteOne, &m_deleteBelow, &m_folders}) {
        // sqlite3_finalize() accepts null, so this also works after prepare() stopped halfway.
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
}

void IndexWorker::closeDatabase()
{
    // Statements go first: sqlite3_close_v2() keeps a connection alive in the background for as
    // long as one of its statements exists.
    finalize();
    if (m_db) {
        if (m_inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool IndexWorker::failed(int code)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return false;
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        m_broken = true;
    } else if (!m_writeFailed) {
        // A full disk, an I/O error, a file made read-only …: this batch is lost; the crawl
        // stops and the index says it is unavailable until a later try succeeds.
        m_writeFailed = true;
        // The message is copied now because the next call on the connection may replace it. Only
        // the first failure is kept, as later ones may merely follow from it.
        m_writeError = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
    }
    return true;
}

bool IndexWorker::stopped() const
{
    return !m_db || m_broken || m_writeFailed || m_aborted;
}

void IndexWorker::begin()
{
    if (m_inTransaction || !m_db || m_broken || m_writeFailed)
        return;
    // IMMEDIATE takes the write lock here, waiting up to the busy timeout of two seconds, so that
    // a competing writer shows up now and not at some row in the middle of a batch.
    if (failed(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)))
        return;
    m_inTransaction = true;
    m_pendingWrites = 0;
    m_sinceCommit.start();
}

void IndexWorker::commit(bool force)
{
    if (!m_inTransaction)
        return;
    // Without force, 19,999 writes after 400 ms stay in the open transaction; one more write, or a
    // full second since it began, lets it commit.
    if (!force && !m_broken && !m_writeFailed && m_pendingWrites < kRowsPerCommit
        && m_sinceCommit.elapsed() < kCommitEveryMs)
        return;
    // A step that failed earlier in the batch spoils all of it, even if COMMIT itself would
    // succeed.
    const bool sound = !m_broken && !m_writeFailed;
    if (!sound || failed(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr))) {
        // Nothing of this transaction is kept: its rows are not announced, and the ids it
        // handed out are forgotten.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        // m_folderIds may hold ids of rows just rolled back, and new children would be filed under
        // parents that do not exist. The order's counters have run ahead in the same way.
        loadFolders();
        loadOrder();
        return;
    }
    m_inTransaction = false;
    Q_EMIT committed();
    // An unforced commit comes in the middle of a crawl, so the next batch opens at once; a forced
    // one ends the pass.
    if (!force)
        begin();
}

// ---- Crawling ----

void IndexWorker::reconcile()
{
    if (!m_db)
        return;
    sqlite3_stmt *count = nullptr;
    // Asked before the crawl adds rows; it decides whether the query planner's statistics are
    // gathered at the end.
    bool wasEmpty = true;
    if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM entries LIMIT 1", -1, &count, nullptr) == SQLITE_OK)
        wasEmpty = sqlite3_step(count) != SQLITE_ROW;
    sqlite3_finalize(count);

    begin();
    m_rootPaths.clear();
    m_rootDevices.clear();
    for (const QString &root : m_setup.roots) {
        const QByteArray path = PathText::encode(QDir::cleanPath(root));
        FolderEntries::Status status;
        qint64 id = idOf(path);
        // A root that is a link (a home reached through one) is followed, once, here.
        if (!FolderEntries::status(path, status, FolderEntries::Link::followed)
            || status.type != FolderEntries::Type::folder) {
            // A root that is gone, or is no longer a folder, takes all its rows with it.
            if (id)
                removeSubtree(id, path, kindFolder);
            continue;
        }
        m_rootPaths.insert(path);
        m_rootDevices.insert(status.device);
        // Roots have parent 0, which is no row's id. The name is what follows the last slash: in
        // "/home/docs" that slash is at 5, so mid(6) gives "docs"; for "/" the name is empty.
        if (!id)
            id = insert(0, path, path.mid(path.lastIndexOf('/') + 1), kindFolder, 0, status.modifiedMs, status.bornMs);
        syncFolder(path, id, true);
    }
    commit(true);
    if (m_aborted || !settle())
        return;
    if (m_bare) {
        // The first crawl is in: the indexes and trigram tables are made in one pass.
        begin();
        // failed() is called for its side effect: it sets the flag that commit() and settle() act
        // on.
        failed(IndexSchema::finish(m_db));
        commit(true);
        if (!settle())
            return;
        // Cleared only once the indexes are committed, and before loadOrder(), which returns early
        // while it is set and names those indexes in its queries.
        m_bare = false;
        m_bareSynced.clear();
        loadOrder();
        // The journal held the whole first crawl: written home, it need not stay that large.
        sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    } else {
        reorderIfMany();
    }
    // The limit keeps ANALYZE from reading whole indexes; it samples roughly that many rows of
    // each.
    if (wasEmpty && m_db)
        sqlite3_exec(m_db, "PRAGMA analysis_limit=400; ANALYZE", nullptr, nullptr, nullptr);
    if (!m_unwatched.isEmpty())
        m_rescan->start();
    Q_EMIT unwatchedChanged(int(m_unwatched.size()));
    Q_EMIT ready();
}

qint64 IndexWorker::idOf(const QByteArray &path)
{
    // Gives 0 for a path that is not an indexed folder, and callers test for that.
    return m_folderIds.value(path);
}

void IndexWorker::loadFolders()
{
    m_folderIds.clear();
    if (!m_folders)
        return;
    // Reset before and after: a statement left in the middle of its rows would hold a read
    // transaction open and keep the journal from being written home completely.
    sqlite3_reset(m_folders);
    while (sqlite3_step(m_folders) == SQLITE_ROW)
        m_folderIds.insert(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_folders, 1)),
                                      sqlite3_column_bytes(m_folders, 1)),
                           sqlite3_column_int64(m_folders, 0));
    sqlite3_reset(m_folders);
}

void IndexWorker::loadOrder()
{
    m_back = 0;
    // The lowest possible value, so that the first entry placed in an empty table counts as in
    // place.
    m_newestInPlace = std::numeric_limits<qint64>::min();
    m_misplaced = 0;
    m_entries = 0;
    if (!m_db || m_bare)
        return;
    // max() over an empty table still returns one row, holding NULL; the type check turns that
    // into the fallback.
    const auto number = [this](const char *sql, qint64 fallback) {
        sqlite3_stmt *statement = nullptr;
        qint64 value = fallback;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
            && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    };
    m_back = number("SELECT max(recency) FROM entries", 0);
    // INDEXED BY makes preparing fail if the index is missing, where a plain query would quietly
    // scan and sort; the fallback is used then.
    m_newestInPlace = number("SELECT modified FROM entries INDEXED BY entries_recency WHERE misplaced = 0 "
                             "ORDER BY recency DESC LIMIT 1",
                             std::numeric_limits<qint64>::min());
    m_misplaced = number("SELECT count(*) FROM entries INDEXED BY entries_misplaced WHERE misplaced = 1", 0);
    m_entries = number("SELECT count(*) FROM entries", 0);
}

// Gives the next place at the back of the order and says whether the time fits there. With the
// newest time in place at 100, an entry of 120 is in place and raises it to 120; one of 110 after
// that is misplaced and leaves it at 120. An equal time counts as in place.
IndexWorker::Place IndexWorker::placeFor(qint64 modified)
{
    // The bare first crawl is ordered when it ends; until then each entry's place is its turn.
    if (m_bare)
        return {++m_bareSerial, false};
    ++m_entries;
    // After every other entry: in place when it is the newest, else misplaced.
    const bool misplaced = modified < m_newestInPlace;
    if (misplaced)
        ++m_misplaced;
    else
        m_newestInPlace = modified;
    return {++m_back, misplaced};
}

void IndexWorker::reorderIfMany()
{
    if (!m_db || m_bare || !IndexSchema::wantsReorder(m_misplaced, m_entries))
        return;
    begin();
    failed(IndexSchema::reorder(m_db));
    commit(true);
    // Reordering rewrites places in the table, so the counters kept in memory are read again.
    loadOrder();
}

qint64 IndexWorker::insert(qint64 parent, const QByteArray &path, const QByteArray &name, int kind, qint64 size,
                           qint64 modified, qint64 born)
{
    const Place place = placeFor(modified);
    // Only the entry's own name is folded for matching; the path is stored as raw bytes, since
    // file names need not be valid UTF-8.
    const QByteArray folded = ComputerSearch::folded(PathText::decode(name)).toUtf8();
    sqlite3_reset(m_insert);
    sqlite3_bind_int64(m_insert, 1, parent);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the statement outlives the arrays
    // bound to it.
    sqlite3_bind_blob(m_insert, 2, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_insert, 3, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(m_insert, 4, kind);
    sqlite3_bind_int64(m_insert, 5, size);
    sqlite3_bind_int64(m_insert, 6, modified);
    sqlite3_bind_int64(m_insert, 7, born);
    sqlite3_bind_int64(m_insert, 8, place.recency);
    sqlite3_bind_int(m_insert, 9, place.misplaced ? 1 : 0);
    const int code = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    ++m_pendingWrites;
    if (failed(code))
        return 0;
    // Read right after the insert, since the next insert on this connection changes it. The 0
    // returned above means failure, as SQLite numbers these rows from 1.
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    if (kind == kindFolder)
        m_folderIds.insert(path, id);
    return id;
}

void IndexWorker::removeSubtree(qint64 id, const QByteArray &path, int kind)
{
    if (kind == kindFolder) {
        sqlite3_reset(m_deleteBelow);
        sqlite3_bind_int64(m_deleteBelow, 1, id);
        failed(sqlite3_step(m_deleteBelow));
        sqlite3_reset(m_deleteBelow);
        // The slash keeps siblings: removing "/a/b" must drop "/a/b/c" from the map but not
        // "/a/bc".
        const QByteArray below = path + '/';
        m_folderIds.remove(path);
        for (auto it = m_folderIds.begin(); it != m_folderIds.end();)
            it = it.key().startsWith(below) ? m_folderIds.erase(it) : std::next(it);
    }
    sqlite3_reset(m_deleteOne);
    sqlite3_bind_int64(m_deleteOne, 1, id);
    failed(sqlite3_step(m_deleteOne));
    sqlite3_reset(m_deleteOne);
    ++m_pendingWrites;
}

// Makes the rows of one folder match the disk. All its rows start out in `known`; each entry found
// is taken out and updated if it changed, entries without a row are inserted, and what remains in
// `known` is gone from the disk and deleted. Subfolders come last, after the folder's own rows are
// complete.
void IndexWorker::syncFolder(const QByteArray &folder, qint64 folderId, bool recursive)
{
    if (stopped())
        return;
    QHash<QByteArray, Row> known;
    if (m_bare) {
        // Everything the first crawl meets is new: nothing to read back (the table has no
        // index on parents yet), but a folder reached twice is not filled twice.
        if (m_bareSynced.contains(folderId))
            return;
        m_bareSynced.insert(folderId);
    }
    // Watched before it is read, so that a change made during the reading still raises an event;
    // the other way round it could fall between the two and be missed.
    watch(folder);
    // Stays SQLITE_DONE for a bare database, so the check below passes without a query.
    int read = SQLITE_DONE;
    if (!m_bare) {
        sqlite3_reset(m_children);
        sqlite3_bind_int64(m_children, 1, folderId);
        // Read to the end into `known` before anything else, because the recursion below uses this
        // same statement for the subfolders.
        while ((read = sqlite3_step(m_children)) == SQLITE_ROW) {
            const QByteArray path(static_cast<const char *>(sqlite3_column_blob(m_children, 1)),
                                  sqlite3_column_bytes(m_children, 1));
            known.insert(path, Row{sqlite3_column_int64(m_children, 0), sqlite3_column_int(m_children, 2),
                                   sqlite3_column_int64(m_children, 3), sqlite3_column_int64(m_children, 4),
                                   sqlite3_column_int64(m_children, 5), sqlite3_column_int(m_children, 6) != 0});
        }
        sqlite3_reset(m_children);
    }
    // What cannot be read cannot be compared: a damaged table is rebuilt, nothing guessed.
    if (failed(read))
        return;

    struct Found {
        QByteArray path;
        qint64 id;
        bool isNew;
    };
    QList<Found> folders;
    // Other file systems mounted in this folder are listed by name and never looked at: a
    // dead one would hold the crawl (and the program's end) for good.
    QSet<QByteArray> mountedHere;
    // Picks the mount points whose parent is this folder: for "/mnt/usb" the slash is at 4, so
    // "usb" is noted when the folder is "/mnt". "/data" has its slash at 0 and belongs to "/",
    // while "/" itself has no name after the slash and is passed over.
    for (const QString &point : WorkerPools::mountPoints()) {
        const QByteArray bytes = PathText::encode(point);
        const qsizetype slash = bytes.lastIndexOf('/');
        if (slash >= 0 && bytes.size() > slash + 1 && (slash == 0 ? QByteArray("/") : bytes.left(slash)) == folder)
            mountedHere.insert(bytes.mid(slash + 1));
    }
    const auto unlooked = [&mountedHere](const QByteArray &name) { return mountedHere.contains(name); };
    FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
        const QByteArray path = FolderEntries::joined(folder, entry.name);
        // Returning here leaves the entry's row in `known`, so a path that has come to be skipped
        // also disappears from the table.
        if (skipsWhenScanning(PathText::decode(path), m_setup.home))
            return;
        // Stands in for a mount point that was not looked at: it is stored as a folder with the
        // default times. Other entries without a status are passed over.
        FolderEntries::Status unknown;
        unknown.type = FolderEntries::Type::folder;
        if (!entry.hasStatus && !mountedHere.contains(entry.name))
            return;
        const FolderEntries::Status &status = entry.hasStatus ? entry.status : unknown;
        const int kind = kindOf(status.type);
        // A file system mounted below a root (a drive, a network share) is listed by name
        // but never entered: the bounded walk searches it.
        const bool enters = kind == kindFolder && recursive
            && (m_rootDevices.isEmpty() || m_rootDevices.contains(status.device));
        // Folders and links are stored with size 0, so a change in a folder's own size alone does
        // not count as a change.
        const qint64 size = kind == kindFile ? status.size : 0;
        const auto it = known.constFind(path);
        if (it != known.cend()) {
            // Copied before erase(), which makes the iterator unusable.
            const Row row = *it;
            known.erase(it);
            // For example a file replaced by a folder of the same name: the old row and all below
            // it go, and the code falls through to insert the entry as new.
            if (row.kind != kind) {
                removeSubtree(row.id, path, row.kind);
            } else {
                if (row.size != size || row.modified != status.modifiedMs) {
                    // A new time moves the entry in the order of the newest.
                    const Place place = row.modified == status.modifiedMs ? Place{row.recency, row.misplaced}
                                                                          : placeFor(status.modifiedMs);
                    if (row.misplaced && !place.misplaced)
                        --m_misplaced;
                    sqlite3_reset(m_update);
                    sqlite3_bind_int64(m_update, 1, row.id);
                    sqlite3_bind_int64(m_update, 2, size);
                    sqlite3_bind_int64(m_update, 3, status.modifiedMs);
                    sqlite3_bind_int64(m_update, 4, status.bornMs);
                    sqlite3_bind_int64(m_update, 5, place.recency);
                    sqlite3_bind_int(m_update, 6, place.misplaced ? 1 : 0);
                    failed(sqlite3_step(m_update));
                    sqlite3_reset(m_update);
                    ++m_pendingWrites;
                }
                if (enters)
                    folders.append({path, row.id, false});
                return;
            }
        }
        const qint64 id = insert(folderId, path, entry.name, kind, size, status.modifiedMs, status.bornMs);
        // A new folder is entered even when the pass is not recursive: one moved in with its
        // contents raises an event for itself only, and nothing below it has a row yet.
        if (kind == kindFolder && id && (m_rootDevices.isEmpty() || m_rootDevices.contains(status.device)))
            folders.append({path, id, true});
    }, true, m_rootPaths.contains(folder) ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed, unlooked);
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        removeSubtree(it->id, it.key(), it->kind);
    // Committing between folders keeps one folder's rows in a single transaction, and the ids in
    // `folders` are settled before children are filed under them.
    commit(false);
    for (const Found &child : folders) {
        if (stopped())
            return;
        // In a pass over changed folders, known subfolders are left alone and a new one is crawled
        // to the bottom.
        syncFolder(child.path, child.id, recursive || child.isNew);
    }
}

// ---- Watching ----

void IndexWorker::watch(const QByteArray &folder)
{
    if (m_inotify < 0)
        return;
    // A negative budget sets no limit here; with 0 no folder is watched and the periodic rescan
    // does all the work.
    if (m_setup.watchBudget >= 0 && m_watchedByDescriptor.size() >= m_setup.watchBudget) {
        m_unwatched.insert(folder);
        return;
    }
    // A root that is a link is watched through it; no other link is followed.
    const quint32 mask = m_rootPaths.contains(folder) ? (kWatchMask & ~quint32(IN_DONT_FOLLOW)) : kWatchMask;
    // For a folder already watched, the kernel returns the same descriptor, so the insert below
    // only replaces its path. That is how a renamed folder gets its new one.
    const int descriptor = ::inotify_add_watch(m_inotify, folder.constData(), mask);
    if (descriptor < 0) {
        // Out of watches (ENOSPC): this folder is looked at again from time to time instead.
        if (errno == ENOSPC)
            m_unwatched.insert(folder);
        // Other errors, such as a folder that vanished in the meantime, are not noted for a
        // rescan.
        return;
    }
    m_unwatched.remove(folder);
    m_watchedByDescriptor.insert(descriptor, folder);
}

void IndexWorker::readEvents()
{
    // Aligned because the events are read in place through a cast. The kernel hands over whole
    // events only, so none is cut off at the buffer's end.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Each event is a 16-byte header followed by a padded name of event->len bytes: with a
            // length of 16 the next one starts 32 bytes on. Advanced before the checks, so that
            // `continue` cannot loop on the same event.
            offset += ssize_t(sizeof(inotify_event)) + event->len;
            // Tested before the look-up, because an overflow event has descriptor -1 and belongs
            // to no folder.
            if (event->mask & IN_Q_OVERFLOW) {
                m_overflowed = true;
                continue;
            }
            // Events queued before their watch was removed can still arrive; they no longer have a
            // folder.
            const auto it = m_watchedByDescriptor.constFind(event->wd);
            if (it == m_watchedByDescriptor.cend())
                continue;
            const QByteArray folder = *it;
            if (event->mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF)) {
                // Its parent hears of it too; a moved folder is watched again under its new path.
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_inotify, event->wd);
                m_watchedByDescriptor.remove(event->wd);
                continue;
            }
            // Only the folder is kept, not the name or the kind of change: flush() compares the
            // whole folder, so a hundred events in it cost one comparison.
            m_dirty.insert(folder);
        }
    }
    if (m_dirty.isEmpty() && !m_overflowed)
        return;
    // Restarted by each batch of events, while the deadline keeps running: with changes every 50
    // ms the quiet timer never fires, and the deadline flushes 500 ms after the first.
    m_quiet->start();
    if (!m_deadline->isActive())
        m_deadline->start();
}

void IndexWorker::flush()
{
    // Either timer leads here, and the other must not fire again for the same batch.
    m_quiet->stop();
    m_deadline->stop();
    if (!m_db)
        return;
    if (m_overflowed) {
        // Events were lost: only a walk of everything can tell what changed.
        m_overflowed = false;
        m_dirty.clear();
        reconcile();
        return;
    }
    if (!sameFileAsOpened()) {
        m_dirty.clear();
        verify();
        return;
    }
    // Taken out in one go, leaving m_dirty empty for later events. A folder that an earlier one in
    // this loop removed has no id any more and is passed over.
    const QSet<QByteArray> dirty = std::exchange(m_dirty, {});
    begin();
    for (const QByteArray &folder : dirty)
        if (const qint64 id = idOf(folder))
            syncFolder(folder, id, false);
    commit(true);
    if (settle())
        reorderIfMany();
}

void IndexWorker::rescanUnwatched()
{
    if (!m_db || m_unwatched.isEmpty())
        return;
    // A copy, because watch(), called by syncFolder(), adds to and removes from m_unwatched during
    // the loop.
    const QSet<QByteArray> folders = m_unwatched;
    begin();
    for (const QByteArray &folder : folders) {
        const qint64 id = idOf(folder);
        // No longer indexed, so there is nothing to look at again.
        if (!id) {
            m_unwatched.remove(folder);
            continue;
        }
        // Tries for a watch first, so a folder leaves the set by itself once one can be had.
        syncFolder(folder, id, false);
    }
    commit(true);
    if (!settle())
        return;
    reorderIfMany();
    Q_EMIT unwatchedChanged(int(m_unwatched.size()));
}
