// The look-up of names in the search index: every form reads its rows newest first (the order
// of the entries' places, newest last, which the trigram tables take as their row numbers), so
// the limit ends the read at the rows it returns; misplaced entries met on the way are sorted in.
#include "browser/search/IndexStatements.h"
#include "browser/search/SearchIndex.h"
#include "platform/PathText.h"

#include <QDir>
#include <QSet>

#include <sqlite3.h>

#include <cmath>

using namespace IndexStatements;

namespace {

qsizetype characters(const QString &word)
{
    qsizetype count = 0;
    for (const QChar c : word)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

// One row of a look-up before it is kept: the path stays in its bytes until the row is kept.
struct Row {
    QByteArray path;
    int kind = 0;
    qint64 modified = 0;
    bool misplaced = false;
};

bool newer(const Row &a, const Row &b)
{
    return a.modified > b.modified;
}

// Steps `statement` to its end or until `limit` rows in their place; the misplaced ones met on
// the way are read too (they stand before where they belong). The failing code, or SQLITE_OK.
int readRows(sqlite3_stmt *statement, int limit, QList<Row> &rows)
{
    int code = SQLITE_ROW;
    int placed = 0;
    while (placed < limit && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        const bool misplaced = sqlite3_column_int(statement, 3) != 0;
        rows.append({blobOf(statement, 0), sqlite3_column_int(statement, 1), sqlite3_column_int64(statement, 2), misplaced});
        placed += misplaced ? 0 : 1;
    }
    return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
}

// A walk may be bounded by the candidates it reads, counted in the statement's steps: about
// this many steps read one candidate of a walk (its key, its row and the tests on it).
constexpr int kStepsPerCandidate = 8;
constexpr int kStepsPerCall = 100;

// Runs one bound statement, appending up to `limit` rows. With `candidates` at 0 or more, the
// walk stops after reading about that many and says so in `cut` (its rows so far stand).
int runRows(sqlite3 *db, const Bound &bound, int limit, QList<Row> &rows, qint64 candidates = -1, bool *cut = nullptr)
{
    sqlite3_stmt *statement = nullptr;
    int code = sqlite3_prepare_v2(db, bound.sql.constData(), int(bound.sql.size()), &statement, nullptr);
    qint64 calls = candidates * kStepsPerCandidate / kStepsPerCall + 1;
    if (code == SQLITE_OK) {
        bindAll(statement, bound.values);
        if (candidates >= 0)
            sqlite3_progress_handler(db, kStepsPerCall, [](void *left) { return --*static_cast<qint64 *>(left) < 0 ? 1 : 0; },
                                     &calls);
        code = readRows(statement, limit, rows);
        if (candidates >= 0)
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
    if (candidates >= 0 && code == SQLITE_INTERRUPT && calls < 0) {
        *cut = true;
        code = SQLITE_OK;
    }
    if (code != SQLITE_OK)
        qWarning("search index: %s", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return code;
}

// How many names begin with `first`, counted in the names' B-tree up to `most` + 1.
int countBeginning(sqlite3 *db, const QString &first, int most, int &count)
{
    Bound bound;
    bound.sql = "SELECT count(*) FROM (SELECT 1 FROM entries INDEXED BY entries_folded WHERE folded >= "
        + bound.next(first) + " AND folded < " + bound.next(QString(first + kPastEveryCharacter)) + " LIMIT "
        + bound.next(qint64(most) + 1) + ")";
    sqlite3_stmt *statement = nullptr;
    int code = sqlite3_prepare_v2(db, bound.sql.constData(), int(bound.sql.size()), &statement, nullptr);
    if (code == SQLITE_OK) {
        bindAll(statement, bound.values);
        code = sqlite3_step(statement);
        count = code == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
        code = code == SQLITE_ROW ? SQLITE_OK : code;
    }
    sqlite3_finalize(statement);
    return code;
}

// The id of the folder's own entry, found through the names' B-tree; none when not indexed.
int folderId(sqlite3 *db, const QString &folder, std::optional<qint64> &id)
{
    const QString clean = QDir::cleanPath(folder);
    const QString name = clean.mid(clean.lastIndexOf(u'/') + 1);
    id.reset();
    if (name.isEmpty())
        return SQLITE_OK;
    Bound bound;
    bound.sql = "SELECT id FROM entries INDEXED BY entries_folded WHERE folded = " + bound.next(ComputerSearch::folded(name))
        + " AND path = " + bound.next(PathText::encode(clean));
    sqlite3_stmt *statement = nullptr;
    int code = sqlite3_prepare_v2(db, bound.sql.constData(), int(bound.sql.size()), &statement, nullptr);
    if (code == SQLITE_OK) {
        bindAll(statement, bound.values);
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW)
            id = sqlite3_column_int64(statement, 0);
        code = code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    }
    sqlite3_finalize(statement);
    return code;
}

} // namespace

QString SearchIndex::trigramQuery(const QStringList &foldedWords)
{
    // Trigrams that cover each word (every third, and the last): a name holding them all is
    // read and checked for the whole word; the overlapping ones would only narrow it more slowly.
    QStringList terms;
    for (const QString &word : foldedWords) {
        const QList<uint> points = word.toUcs4();
        const qsizetype count = points.size();
        for (qsizetype at = 0; count >= kTrigram; at += kTrigram) {
            const qsizetype from = std::min(at, count - kTrigram);
            QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, kTrigram);
            trigram.replace(u'"', QStringLiteral("\"\""));
            const QString term = u'"' + trigram + u'"';
            if (!terms.contains(term))
                terms.append(term);
            if (from + kTrigram >= count)
                break;
        }
    }
    return terms.join(u' ');
}

int SearchIndex::lookUp(sqlite3 *db, const IndexQuery &query, QList<ComputerSearch::Hit> &hits)
{
    QStringList words;
    for (const QString &word : ComputerSearch::words(query.text))
        words.append(ComputerSearch::folded(word));
    if (!db || words.isEmpty() || query.limit <= 0)
        return SQLITE_OK;

    QStringList longWords;
    for (const QString &word : words)
        if (characters(word) >= kTrigram)
            longWords.append(word);
    // A name that is exactly the typed words.
    const QString exact = words.join(u' ');
    const bool prefix = query.match == IndexQuery::Match::prefix || longWords.isEmpty();
    const QString first = words.first();
    const bool folders = query.kinds == LiveWalk::Kinds::folders;

    // The filters every form of the look-up shares.
    const auto filters = [&](Bound &bound) -> QByteArray {
        QByteArray where = " AND e.parent != 0";
        for (const QString &word : words)
            where += " AND instr(e.folded, " + bound.next(word) + ") > 0";
        if (folders)
            where += " AND e.kind = 1";
        else if (query.kinds == LiveWalk::Kinds::files)
            where += " AND e.kind != 1";
        if (query.changedSince) {
            const qint64 since = query.changedSince->toMSecsSinceEpoch();
            where += " AND e.modified >= " + bound.next(since);
        }
        if (!query.under.isEmpty()) {
            const QByteArray base = PathText::encode(QDir::cleanPath(query.under));
            const QByteArray root = base.endsWith('/') ? base.chopped(1) : base;
            where += " AND e.path >= " + bound.next(QByteArray(root + '/')) + " AND e.path < "
                + bound.next(QByteArray(root + '0'));
        }
        return where;
    };
    const auto beginning = [&](Bound &bound) -> QByteArray {
        return " AND e.folded >= " + bound.next(first) + " AND e.folded < " + bound.next(QString(first + kPastEveryCharacter));
    };
    const QByteArray columns = "SELECT e.path, e.kind, e.modified, e.misplaced FROM ";
    const auto limited = [](int rows) -> QByteArray { return " LIMIT " + QByteArray::number(rows); };

    // An exact name first, through the B-tree on the folded names.
    QList<Row> rows;
    Bound exactPass;
    exactPass.sql = columns + "entries e INDEXED BY entries_folded WHERE e.folded = " + exactPass.next(exact);
    exactPass.sql += filters(exactPass) + " ORDER BY e.modified DESC" + limited(query.limit);
    if (const int code = runRows(db, exactPass, query.limit, rows); code != SQLITE_OK)
        return code;

    // Then the newest: names that begin with the first word, then (for `contains`) names that
    // hold the words anywhere, each read newest first until the limit.
    QSet<QByteArray> seen;
    for (const Row &row : std::as_const(rows))
        seen.insert(row.path);
    const auto keep = [&](QList<Row> &found) {
        std::stable_sort(found.begin(), found.end(), newer);
        for (const Row &row : std::as_const(found)) {
            if (rows.size() >= query.limit)
                return;
            if (!seen.contains(row.path)) {
                seen.insert(row.path);
                rows.append(row);
            }
        }
    };
    // The trigram table holds the words' trigrams in the order of the newest.
    const auto alongTrigrams = [&](Bound &bound, const QStringList &matched) -> QByteArray {
        const QByteArray table = folders ? "folder_names" : "names";
        bound.sql = columns + table + " CROSS JOIN entries e ON e.recency = " + table + ".rowid WHERE " + table
            + " MATCH " + bound.next(trigramQuery(matched));
        return table + ".rowid";
    };
    // Names that begin with the two characters, newest first.
    const auto alongLead = [&](Bound &bound) -> QByteArray {
        bound.sql = columns + "entries e INDEXED BY entries_lead WHERE substr(e.folded, 1, 2) = " + bound.next(first);
        return QByteArray("e.recency");
    };
    const auto alongDates = [&](Bound &bound) -> QByteArray {
        bound.sql = columns + "entries e INDEXED BY " + (folders ? "entries_folders" : "entries_walk") + " WHERE 1";
        return QByteArray("e.recency");
    };
    // How many candidates a walk reads before the few it looks among are read and sorted instead:
    // the root of the limit times the entries, where both cost alike.
    const auto fewEnough = [&] {
        qint64 entries = 0;
        if (sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT max(id) FROM entries", -1, &statement, nullptr) == SQLITE_OK) {
            if (sqlite3_step(statement) == SQLITE_ROW)
                entries = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        return int(std::max<double>(kLeastSorted, std::sqrt(double(query.limit) * double(entries))));
    };
    const auto tier = [&](bool prefixTier) {
        // Rows already kept may come again: ask for as many more.
        const int wanted = query.limit - int(rows.size()) + int(seen.size());
        Bound bound;
        if (prefixTier) {
            // Names that begin with the word are walked newest first. Where the walk reads many
            // names before it meets a few such, few enough begin with the word to be read
            // through the names' B-tree and kept newest first.
            // Read only when needed: a count within kLeastSorted is within it, whatever the index holds.
            std::optional<int> fewRead;
            const auto few = [&] {
                if (!fewRead)
                    fewRead = fewEnough();
                return *fewRead;
            };
            const auto walk = [&](Bound &bound) {
                const qsizetype length = characters(first);
                const QByteArray key = length >= kTrigram ? alongTrigrams(bound, longWords)
                    : length == 2 && !folders           ? alongLead(bound)
                                                        : alongDates(bound);
                bound.sql += beginning(bound) + filters(bound) + " ORDER BY " + key + " DESC";
            };
            // No more than it keeps: read at once.
            int count = 0;
            if (const int code = countBeginning(db, first, wanted, count); code != SQLITE_OK)
                return code;
            if (count > wanted) {
                Bound bounded;
                walk(bounded);
                QList<Row> found;
                bool cut = false;
                if (const int code = runRows(db, bounded, wanted, found, few(), &cut); code != SQLITE_OK || !cut) {
                    keep(found);
                    return code;
                }
                if (const int code = countBeginning(db, first, few(), count); code != SQLITE_OK)
                    return code;
            }
            if (count <= kLeastSorted || count <= few()) {
                bound.sql = columns + "entries e INDEXED BY entries_folded WHERE 1" + beginning(bound);
                bound.sql += filters(bound) + " ORDER BY e.modified DESC" + limited(wanted);
            } else {
                walk(bound);
            }
        } else {
            const auto walk = [&](Bound &bound) {
                const QByteArray key = longWords.isEmpty() ? alongDates(bound) : alongTrigrams(bound, longWords);
                bound.sql += filters(bound) + " ORDER BY " + key + " DESC";
            };
            // Inside one folder the walk may meet few of the folder's entries: once it has read
            // as many as a look-up may sort, the folder's own entries are read and the newest kept.
            std::optional<qint64> folder;
            if (!query.under.isEmpty()) {
                Bound bounded;
                walk(bounded);
                QList<Row> found;
                bool cut = false;
                if (const int code = runRows(db, bounded, wanted, found, fewEnough(), &cut); code != SQLITE_OK || !cut) {
                    keep(found);
                    return code;
                }
                if (const int code = folderId(db, query.under, folder); code != SQLITE_OK)
                    return code;
            }
            if (folder) {
                bound.sql = "WITH RECURSIVE below(id, kind) AS (SELECT id, 1 FROM entries WHERE id = " + bound.next(*folder)
                    + " UNION ALL SELECT c.id, c.kind FROM below b JOIN entries c ON c.parent = b.id WHERE b.kind = 1) "
                    + columns + "below JOIN entries e ON e.id = below.id WHERE 1";
                bound.sql += filters(bound) + " ORDER BY e.modified DESC" + limited(wanted);
            } else {
                walk(bound);
            }
        }
        QList<Row> found;
        const int code = runRows(db, bound, wanted, found);
        keep(found);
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
