#include "browser/search/SearchIndex.h"

#include "browser/search/IndexWorker.h"
#include "browser/search/ScanFilter.h"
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

namespace {

// Above every character in byte order, so [word, word + this) holds exactly the names that begin with word.
const QString kPastEveryCharacter = QString::fromUcs4(U"\U0010FFFF", 1);

QByteArray blobOf(sqlite3_stmt *statement, int column)
{
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

// A statement with its parameters, bound in order, never spliced into the text.
struct Bound {
    QByteArray sql;
    QList<QVariant> values;

    QByteArray next(const QVariant &value)
    {
        values.append(value);
        return "?" + QByteArray::number(values.size());
    }
};

void bindAll(sqlite3_stmt *statement, const QList<QVariant> &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

} // namespace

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
        QMetaObject::invokeMethod(m_worker, &IndexWorker::stop, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_worker;
        m_worker = nullptr;
        delete m_thread;
        m_thread = nullptr;
    }
    closeReader();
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
    connect(m_worker, &IndexWorker::building, this, [this] {
        closeReader();
        m_unavailableReason.clear();
        setState(State::building);
    });
    connect(m_worker, &IndexWorker::ready, this, [this] {
        closeReader();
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
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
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
    sqlite3 *db = m_state == State::off ? nullptr : reader();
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

namespace {

// One row of a look-up before it is kept: the path stays in its bytes until the row is kept.
struct Row {
    QByteArray path;
    int kind = 0;
    qint64 modified = 0;
};

// Steps `statement` to its end or `limit` rows; the failing code, or SQLITE_OK.
int readRows(sqlite3_stmt *statement, int limit, QList<Row> &rows)
{
    int code = SQLITE_ROW;
    while (rows.size() < limit && (code = sqlite3_step(statement)) == SQLITE_ROW)
        rows.append({blobOf(statement, 0), sqlite3_column_int(statement, 1), sqlite3_column_int64(statement, 2)});
    return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
}

int runRows(sqlite3 *db, const Bound &bound, int limit, QList<Row> &rows)
{
    sqlite3_stmt *statement = nullptr;
    int code = sqlite3_prepare_v2(db, bound.sql.constData(), int(bound.sql.size()), &statement, nullptr);
    if (code == SQLITE_OK) {
        bindAll(statement, bound.values);
        code = readRows(statement, limit, rows);
    }
    if (code != SQLITE_OK)
        qWarning("search index: %s", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return code;
}

} // namespace

int SearchIndex::lookUp(sqlite3 *db, const IndexQuery &query, QList<ComputerSearch::Hit> &hits)
{
    QStringList words;
    for (const QString &word : ComputerSearch::words(query.text))
        words.append(ComputerSearch::folded(word));
    if (!db || words.isEmpty() || query.limit <= 0)
        return SQLITE_OK;

    QStringList longWords;
    for (const QString &word : words)
        if (word.size() >= SearchIndex::kTrigram)
            longWords.append(word);
    // A name that is exactly the typed words.
    const QString exact = words.join(u' ');
    const bool prefix = query.match == IndexQuery::Match::prefix || longWords.isEmpty();
    const QString first = words.first();

    // The filters every form of the look-up shares.
    const auto filters = [&](Bound &bound) {
        QByteArray where = " AND e.parent != 0";
        for (const QString &word : words)
            where += " AND instr(e.folded, " + bound.next(word) + ") > 0";
        if (query.kinds == LiveWalk::Kinds::folders)
            where += " AND e.kind = 1";
        else if (query.kinds == LiveWalk::Kinds::files)
            where += " AND e.kind != 1";
        if (query.changedSince)
            where += " AND e.modified >= " + bound.next(query.changedSince->toMSecsSinceEpoch());
        if (!query.under.isEmpty()) {
            const QByteArray base = PathText::encode(QDir::cleanPath(query.under));
            const QByteArray root = base.endsWith('/') ? base.chopped(1) : base;
            where += " AND e.path >= " + bound.next(QByteArray(root + '/')) + " AND e.path < "
                + bound.next(QByteArray(root + '0'));
        }
        return where;
    };
    const auto prefixRange = [&](Bound &bound) -> QByteArray {
        return " AND e.folded >= " + bound.next(first) + " AND e.folded < " + bound.next(QString(first + kPastEveryCharacter));
    };
    const QByteArray columns = "SELECT e.path, e.kind, e.modified FROM ";

    // An exact name first, through the B-tree on the folded names.
    QList<Row> rows;
    Bound exactPass;
    exactPass.sql = columns + "entries e WHERE e.folded = " + exactPass.next(exact);
    exactPass.sql += filters(exactPass) + " LIMIT " + QByteArray::number(query.limit);
    if (const int code = runRows(db, exactPass, query.limit, rows); code != SQLITE_OK)
        return code;

    // Then the newest: names that begin with the first word, then (for `contains`) names that
    // hold the words anywhere. A look-up with few matches reads them all through the index that
    // narrows best and keeps the newest; one with many walks the date index newest first, where
    // the matches are dense enough that the limit ends the walk a few rows after what it keeps.
    QSet<QByteArray> seen;
    for (const Row &row : std::as_const(rows))
        seen.insert(row.path);
    const auto keep = [&](const QList<Row> &found) {
        for (const Row &row : found) {
            if (rows.size() >= query.limit)
                return;
            if (!seen.contains(row.path)) {
                seen.insert(row.path);
                rows.append(row);
            }
        }
    };
    // The entries, near enough: the highest id is read from the end of the table's B-tree.
    qint64 entries = 0;
    if (sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT max(id) FROM entries", -1, &statement, nullptr) == SQLITE_OK) {
        if (sqlite3_step(statement) == SQLITE_ROW)
            entries = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    const int sorted = int(std::max<double>(kLeastSorted, std::sqrt(double(query.limit) * double(entries))));
    const auto tier = [&](bool prefixTier) {
        // Rows already kept may come again: ask for as many more.
        const int wanted = query.limit - int(rows.size()) + int(seen.size());
        const bool narrows = prefixTier || !longWords.isEmpty();
        QList<Row> candidates;
        if (narrows) {
            Bound narrow;
            if (prefixTier) {
                narrow.sql = columns + "entries e WHERE 1" + prefixRange(narrow);
            } else {
                // The trigram table narrows by the longest word; the filters check every word.
                const QString longest = *std::max_element(longWords.cbegin(), longWords.cend(),
                                                          [](const QString &a, const QString &b) { return a.size() < b.size(); });
                narrow.sql = columns + "names JOIN entries e ON e.id = names.rowid WHERE names.folded GLOB "
                    + narrow.next(globPattern(longest));
            }
            narrow.sql += filters(narrow) + " LIMIT " + QByteArray::number(sorted + 1);
            if (const int code = runRows(db, narrow, sorted + 1, candidates); code != SQLITE_OK)
                return code;
        }
        if (narrows && candidates.size() <= sorted) {
            const auto newer = [](const Row &a, const Row &b) { return a.modified > b.modified; };
            const qsizetype kept = std::min<qsizetype>(wanted, candidates.size());
            std::partial_sort(candidates.begin(), candidates.begin() + kept, candidates.end(), newer);
            keep(candidates.mid(0, kept));
            return SQLITE_OK;
        }
        Bound walk;
        const QByteArray along = query.kinds == LiveWalk::Kinds::folders ? "entries_folders" : "entries_recent";
        walk.sql = columns + "entries e INDEXED BY " + along + " WHERE 1";
        if (prefixTier)
            walk.sql += prefixRange(walk);
        walk.sql += filters(walk) + " ORDER BY e.modified DESC LIMIT " + QByteArray::number(wanted);
        QList<Row> walked;
        const int code = runRows(db, walk, wanted, walked);
        keep(walked);
        return code;
    };
    if (prefix && rows.size() < query.limit)
        if (const int code = tier(true); code != SQLITE_OK)
            return code;
    if (query.match == IndexQuery::Match::contains && rows.size() < query.limit)
        if (const int code = tier(false); code != SQLITE_OK)
            return code;

    hits.reserve(rows.size());
    for (const Row &row : std::as_const(rows)) {
        ComputerSearch::Hit hit;
        hit.path = PathText::decode(row.path); // the name's own bytes, not a look-alike
        hit.isFolder = row.kind == 1;
        hit.changed = QDateTime::fromMSecsSinceEpoch(row.modified, Qt::UTC);
        hits.append(hit);
    }
    return SQLITE_OK;
}

QList<ComputerSearch::Hit> SearchIndex::find(const IndexQuery &query) const
{
    QList<ComputerSearch::Hit> hits;
    if (m_state == State::off || ComputerSearch::words(query.text).isEmpty() || query.limit <= 0)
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
                          QList<ComputerSearch::Hit> &hits) const
{
    sqlite3_stmt *statement = nullptr;
    if (const int code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr); code != SQLITE_OK) {
        qWarning("search index: %s", sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        readFailed(code);
        return false;
    }
    bindAll(statement, values);
    int code = SQLITE_ROW;
    while (hits.size() < limit && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        ComputerSearch::Hit hit;
        hit.path = PathText::decode(blobOf(statement, 0));
        hit.isFolder = sqlite3_column_int(statement, 1) == 1;
        hit.changed = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, 2), Qt::UTC);
        hits.append(hit);
    }
    sqlite3_finalize(statement);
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
    sqlite3 *db = m_state == State::off || filter.limit <= 0 ? nullptr : reader();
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
        from = "names JOIN entries e ON e.id = names.rowid";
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
    if (!collect(db, prelude + "SELECT e.path, e.kind, e.modified FROM " + from + " WHERE " + condition + files + " LIMIT "
                         + QByteArray::number(kSparseCandidates + 1),
                 bound.values, kSparseCandidates + 1, candidates))
        return hits;
    if (candidates.size() <= kSparseCandidates) {
        std::stable_sort(candidates.begin(), candidates.end(), ComputerSearch::newestFirst);
        hits = candidates.mid(0, wanted);
    } else if (!collect(db, "SELECT e.path, e.kind, e.modified FROM entries e INDEXED BY entries_recent WHERE " + test + files
                                + " ORDER BY e.modified DESC LIMIT " + QByteArray::number(wanted),
                        bound.values, wanted, hits)) {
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
