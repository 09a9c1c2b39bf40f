#include "browser/search/SearchIndex.h"

#include "browser/search/IndexStatements.h"
#include "browser/search/IndexWorker.h"
#include "browser/search/ScanFilter.h"
#include "platform/AssignChanged.h"
#include "platform/PathText.h"
#include "platform/Screenshots.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <sqlite3.h>

#include <cmath>

using namespace IndexStatements;


SearchIndex::SearchIndex(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    if (m_options.home.isEmpty())
        m_options.home = QDir::homePath();
    if (m_options.roots.isEmpty())
        m_options.roots = {m_options.home};
    for (QString &root : m_options.roots)
        root = QDir::cleanPath(root);
    if (m_options.databasePath.isEmpty())
        m_options.databasePath = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/quendo/search-index.sqlite");
}

SearchIndex::~SearchIndex()
{
    stop();
}

void SearchIndex::stop()
{
    if (m_thread) {
        m_worker->abort();
        // Queued, never waited on without end: a crawl stuck on a dead mount would otherwise
        // hold the caller (the program's end) for as long as the mount stays dead.
        QMetaObject::invokeMethod(m_worker, &IndexWorker::stop, Qt::QueuedConnection);
        m_thread->quit();
        if (m_thread->wait(kStopWaitMs)) {
            delete m_worker;
            delete m_thread;
        } else {
            // Left to end with the process; the index on disk stays whole (each write is a
            // transaction).
            qWarning("search index: the crawl did not stop; leaving it to the program's end");
            m_thread->setParent(nullptr);
            disconnect(m_worker, nullptr, this, nullptr);
        }
        m_worker = nullptr;
        m_thread = nullptr;
    }
    closeReader();
    m_readable = false;
    setState(State::off);
}

SearchIndex &SearchIndex::shared()
{
    static SearchIndex *index = [] {
        Options options;
        options.mountPoints = [] {
            QStringList mounts;
            for (const Volume &volume : Volumes::shared().volumes())
                mounts << volume.mountPoint;
            return mounts;
        };
        return new SearchIndex(options);
    }();
    return *index;
}

void SearchIndex::start()
{
    if (m_thread)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("search index"));
    m_worker = new IndexWorker({m_options.databasePath, m_options.roots, m_options.home, m_options.watchBudget,
                                m_options.rescanSeconds, m_options.retryMs});
    m_worker->moveToThread(m_thread);
    connect(m_worker, &IndexWorker::movedAside, this, [this](const QString &path) {
        m_movedAside = path;
        closeReader();
    });
    connect(m_worker, &IndexWorker::building, this, [this](bool answers) {
        closeReader();
        m_readable = answers;
        m_unavailableReason.clear();
        setState(State::building);
    });
    connect(m_worker, &IndexWorker::ready, this, [this] {
        closeReader();
        m_readable = true;
        m_unavailableReason.clear();
        setState(State::ready);
        Q_EMIT updated();
    });
    connect(m_worker, &IndexWorker::unavailable, this, [this](const QString &reason) {
        closeReader();
        m_unavailableReason = reason;
        setState(State::unavailable);
    });
    connect(m_worker, &IndexWorker::committed, this, [this] {
        if (m_state == State::ready)
            Q_EMIT updated();
    });
    connect(m_worker, &IndexWorker::unwatchedChanged, this, [this](int count) { m_unwatched = count; });
    m_thread->start(QThread::LowPriority);
    setState(State::building);
    QMetaObject::invokeMethod(m_worker, &IndexWorker::start, Qt::QueuedConnection);
}

void SearchIndex::setState(State state)
{
    assignChanged(this, m_state, state, &SearchIndex::stateChanged);
}

bool SearchIndex::covers(const QString &folder) const
{
    if (m_state != State::ready)
        return false;
    const QString path = QDir::cleanPath(folder);
    if (skipsWhenScanning(path, m_options.home))
        return false;
    const auto under = [](const QString &inner, const QString &outer) {
        return inner == outer || outer == QLatin1String("/") || inner.startsWith(outer + u'/');
    };
    for (const QString &root : m_options.roots) {
        if (!under(path, root))
            continue;
        // A file system mounted between the root and the folder is not in the index.
        const QStringList mounts = m_options.mountPoints ? m_options.mountPoints() : QStringList();
        for (const QString &mount : mounts)
            if (mount != root && under(mount, root) && under(path, mount))
                return false;
        return true;
    }
    return false;
}

void SearchIndex::readFailed(int code) const
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_INTERRUPT || !m_worker)
        return;
    auto *self = const_cast<SearchIndex *>(this);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        // No answer from a damaged file: searches walk the folders until it is built anew
        // (asked once: later failing look-ups while it is built ask nothing more).
        if (m_state != State::ready)
            return;
        closeReader();
        self->setState(State::building);
        QMetaObject::invokeMethod(m_worker, &IndexWorker::rebuildDamaged, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(m_worker, &IndexWorker::verify, Qt::QueuedConnection);
}

sqlite3 *SearchIndex::reader() const
{
    if (!m_reader) {
        const QByteArray path = QFile::encodeName(m_options.databasePath);
        const int code = sqlite3_open_v2(path.constData(), &m_reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_close_v2(m_reader);
            m_reader = nullptr;
            readFailed(code);
        }
    }
    return m_reader;
}

void SearchIndex::closeReader() const
{
    if (m_reader)
        sqlite3_close_v2(m_reader);
    m_reader = nullptr;
}

qint64 SearchIndex::entryCount() const
{
    sqlite3 *db = m_state == State::off || !m_readable ? nullptr : reader();
    if (!db)
        return 0;
    sqlite3_stmt *statement = nullptr;
    qint64 count = 0;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM entries WHERE parent != 0", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

QString SearchIndex::globPattern(const QString &foldedWord)
{
    QString pattern = QStringLiteral("*");
    for (const QChar c : foldedWord) {
        if (c == u'*' || c == u'?' || c == u'[') {
            pattern.append(u'[');
            pattern.append(c);
            pattern.append(u']');
        } else {
            pattern.append(c);
        }
    }
    pattern.append(u'*');
    return pattern;
}

QList<ComputerSearch::Hit> SearchIndex::find(const IndexQuery &query) const
{
    QList<ComputerSearch::Hit> hits;
    if (m_state == State::off || !m_readable || ComputerSearch::words(query.text).isEmpty() || query.limit <= 0)
        return hits;
    if (const int code = lookUp(reader(), query, hits); code != SQLITE_OK)
        readFailed(code);
    return hits;
}

SearchIndex::Lookup SearchIndex::lookup() const
{
    Lookup lookup;
    lookup.m_databasePath = m_options.databasePath;
    lookup.m_index = const_cast<SearchIndex *>(this);
    lookup.m_answers = m_state == State::ready;
    return lookup;
}

QList<ComputerSearch::Hit> SearchIndex::Lookup::find(const IndexQuery &query) const
{
    QList<ComputerSearch::Hit> hits;
    if (!m_answers || ComputerSearch::words(query.text).isEmpty() || query.limit <= 0)
        return hits;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(m_databasePath);
    int code = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK)
        code = lookUp(db, query, hits);
    sqlite3_close_v2(db);
    if (code != SQLITE_OK) {
        // The index hears of it on its own thread, when it is still there.
        QPointer<SearchIndex> index = m_index;
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [index, code] {
                if (index)
                    index->readFailed(code);
            }, Qt::QueuedConnection);
    }
    return hits;
}

namespace {

// A filter with at most this many candidates reads them through its own index and sorts
// them; a denser one walks the date index newest first, where the limit ends the walk early.
constexpr int kSparseCandidates = 4000;

// A GLOB pattern for names ending in `suffix`, its own wildcard characters taken literally.
QString indexSuffixPattern(const QString &suffix)
{
    QString pattern = QStringLiteral("*");
    for (const QChar c : suffix) {
        if (c == u'*' || c == u'?' || c == u'[') {
            pattern.append(u'[');
            pattern.append(c);
            pattern.append(u']');
        } else {
            pattern.append(c);
        }
    }
    return pattern;
}

} // namespace

bool SearchIndex::collect(sqlite3 *db, const QByteArray &sql, const QList<QVariant> &values, int limit,
                          QList<ComputerSearch::Hit> &hits, bool inPlaceOnly, qint64 rows, bool *cut) const
{
    sqlite3_stmt *statement = nullptr;
    if (const int code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr); code != SQLITE_OK) {
        qWarning("search index: %s", sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        readFailed(code);
        return false;
    }
    bindAll(statement, values);
    // About this many steps of the statement read one row of a walk (its key and the tests on it).
    constexpr qint64 kStepsPerRow = 8;
    constexpr int kStepsPerCall = 100;
    qint64 calls = rows * kStepsPerRow / kStepsPerCall + 1;
    if (cut) {
        *cut = false;
        sqlite3_progress_handler(db, kStepsPerCall, [](void *left) { return --*static_cast<qint64 *>(left) < 0 ? 1 : 0; },
                                 &calls);
    }
    int code = SQLITE_ROW;
    int counted = 0;
    while (counted < limit && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        ComputerSearch::Hit hit;
        hit.path = PathText::decode(blobOf(statement, 0));
        hit.isFolder = sqlite3_column_int(statement, 1) == 1;
        hit.changed = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, 2), Qt::UTC);
        hits.append(hit);
        counted += inPlaceOnly && sqlite3_column_int(statement, 3) != 0 ? 0 : 1;
    }
    sqlite3_finalize(statement);
    if (cut) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        if (code == SQLITE_INTERRUPT && calls < 0) {
            *cut = true;
            return true;
        }
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        qWarning("search index: %s", sqlite3_errmsg(db));
        readFailed(code);
        return false;
    }
    return true;
}

QList<ComputerSearch::Hit> SearchIndex::find(const IndexFilter &filter) const
{
    QList<ComputerSearch::Hit> hits;
    sqlite3 *db = m_state == State::off || !m_readable || filter.limit <= 0 ? nullptr : reader();
    if (!db)
        return hits;
    // The condition of each form, once over the filter's own index (`from`) and once as a
    // plain test of the row for the walk along the dates (`test`).
    Bound bound;
    QByteArray from = "entries e";
    QByteArray condition;
    QByteArray test;
    QByteArray prelude; // a WITH clause the condition reads
    switch (filter.kind) {
    case IndexFilter::Kind::bornSince:
        condition = "e.born >= " + bound.next(filter.number);
        break;
    case IndexFilter::Kind::largerThan:
        condition = "e.size > " + bound.next(filter.number);
        break;
    case IndexFilter::Kind::extension: {
        const QString extension = ComputerSearch::folded(filter.texts.value(0));
        if (extension.isEmpty())
            return hits;
        const QByteArray pattern = bound.next(indexSuffixPattern(u'.' + extension));
        from = "names JOIN entries e ON e.recency = names.rowid";
        condition = "names.folded GLOB " + pattern;
        test = "e.folded GLOB " + pattern;
        break;
    }
    case IndexFilter::Kind::screenshot: {
        // Each name range reads the B-tree of folded names; the folder is found by its own
        // name and its insides through the parent index, so no statement reads every row.
        QByteArrayList ranges;
        for (const QString &name : Screenshots::names()) {
            const QString folded = ComputerSearch::folded(name);
            ranges.append("(e.folded >= " + bound.next(folded) + " AND e.folded < "
                          + bound.next(QString(folded + kPastEveryCharacter)) + ")");
        }
        QByteArrayList tests = ranges;
        QByteArrayList unions;
        for (const QByteArray &range : ranges)
            unions.append("SELECT e.id FROM entries e WHERE " + range);
        if (!filter.under.isEmpty()) {
            const QByteArray base = PathText::encode(QDir::cleanPath(filter.under));
            const QString baseName = ComputerSearch::folded(PathText::decode(base.mid(base.lastIndexOf('/') + 1)));
            unions.append("SELECT id FROM below");
            from = "entries e";
            condition = "WITH RECURSIVE below(id) AS (SELECT id FROM entries WHERE folded = " + bound.next(baseName)
                + " AND path = " + bound.next(base) + " UNION ALL SELECT c.id FROM entries c JOIN below b ON c.parent = b.id) ";
            tests.append("(e.path >= " + bound.next(QByteArray(base + '/')) + " AND e.path < "
                         + bound.next(QByteArray(base + '0')) + ")");
        }
        prelude = condition;
        condition = "e.id IN (" + unions.join(" UNION ") + ")";
        test = "(" + tests.join(" OR ") + ")";
        break;
    }
    }
    if (test.isEmpty())
        test = condition;
    const QByteArray files = " AND e.parent != 0 AND e.kind != 1";
    // The screenshot test ends in code (the picture kind and the word's end), so more rows are read.
    const bool checked = filter.kind == IndexFilter::Kind::screenshot;
    const int wanted = checked ? kSparseCandidates : filter.limit;

    QList<ComputerSearch::Hit> candidates;
    const QByteArray columns = "SELECT e.path, e.kind, e.modified, e.misplaced FROM ";
    const QByteArray walk = columns + "entries e INDEXED BY entries_walk WHERE " + test + files + " ORDER BY e.recency DESC";
    if (filter.kind == IndexFilter::Kind::extension) {
        // A name's test reads the walk's own index, so walking newest first costs little a row:
        // a common ending meets its limit long before its candidates would all be read.
        bool cut = false;
        if (!collect(db, walk, bound.values, wanted, hits, true, kSparseCandidates, &cut))
            return {};
        if (!cut) {
            std::stable_sort(hits.begin(), hits.end(), ComputerSearch::newestFirst);
            if (hits.size() > wanted)
                hits.resize(wanted);
            return hits;
        }
        hits.clear();
    }
    if (!collect(db, prelude + columns + from + " WHERE " + condition + files + " LIMIT " + QByteArray::number(kSparseCandidates + 1),
                 bound.values, kSparseCandidates + 1, candidates))
        return hits;
    if (candidates.size() <= kSparseCandidates) {
        std::stable_sort(candidates.begin(), candidates.end(), ComputerSearch::newestFirst);
        hits = candidates.mid(0, wanted);
    } else if (collect(db, walk, bound.values, wanted, hits, true)) {
        // Entries out of place met on the way are sorted in by their times.
        std::stable_sort(hits.begin(), hits.end(), ComputerSearch::newestFirst);
        if (hits.size() > wanted)
            hits.resize(wanted);
    } else {
        return {};
    }
    if (checked) {
        const QString below = filter.under.isEmpty() ? QString() : QDir::cleanPath(filter.under) + u'/';
        hits.removeIf([&below](const ComputerSearch::Hit &hit) {
            return !Screenshots::isScreenshotPath(hit.path, below);
        });
        if (hits.size() > filter.limit)
            hits.resize(filter.limit);
    }
    return hits;
}
