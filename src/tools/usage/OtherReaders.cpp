/*
 * Turns the records of several command-line agents into usage entries that hold fresh input,
 * cached input and output apart. Each reader has its own guard against counting twice:
 * readGemini() keeps the latest record of a session and message id, readCopilot() takes
 * differences between running totals, and readOpenCode() keeps the first usable row of an id.
 * Damaged counts are refused before sums or differences are made of them. A record that cannot be
 * used is skipped and the reader goes on with the next. openCodeEntries() stands in front of
 * readOpenCode() and answers from the caller's memo while the databases and the window start stay
 * the same.
 */
#include "tools/usage/Usage.h"

#include "tools/usage/JSONBytes.h"
#include "tools/usage/UsageReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

using JSONBytes::Range;
using JSONBytes::Visit;
using namespace UsageDetail;

namespace UsageReader {

// Gemini CLI and Copilot CLI --------------------------------------------------------------

namespace {
// Adds one message to `results`, or nothing unless it is of type "gemini" with a tokens object, a
// text id and a readable time. The caller can therefore pass in every object it meets.
void geminiMessage(const QJsonObject &m, QHash<QString, UsageEntry> &results, const QString &session,
                   const std::optional<QString> &folder)
{
    const QJsonValue tokensValue = m.value(QLatin1String("tokens"));
    const QJsonValue id = m.value(QLatin1String("id"));
    if (m.value(QLatin1String("type")).toString() != QLatin1String("gemini") || !tokensValue.isObject() || !id.isString())
        return;
    const std::optional<QDateTime> time = geminiTime(m.value(QLatin1String("timestamp")));
    if (!time)
        return;
    const QJsonObject t = tokensValue.toObject();
    const qint64 input = jsonInt(t.value(QLatin1String("input"))), cached = jsonInt(t.value(QLatin1String("cached"))),
                 tool = jsonInt(t.value(QLatin1String("tool"))), output = jsonInt(t.value(QLatin1String("output"))),
                 thoughts = jsonInt(t.value(QLatin1String("thoughts")));
    // Refused before any count is added to another.
    for (const qint64 count : {input, cached, tool, output, thoughts})
        if (UsageEntry::isDamagedCount(count))
            return;
    UsageEntry e;
    e.source = UsageSource::gemini;
    const QJsonValue model = m.value(QLatin1String("model"));
    e.model = model.isString() ? model.toString() : QStringLiteral("unknown");
    e.time = *time;
    e.folder = folder;
    // The recorded input includes the cached part, which is taken out here so that it is not
    // counted twice. Input 1000, cached 800 and tool 50 give 200 + 50 = 250 input and 800 cache
    // read; cached above input gives 0 fresh rather than a negative count.
    const qint64 fresh = input - cached;
    e.input = (fresh < 1 ? 0 : fresh) + tool;
    e.output = output + thoughts;
    e.cacheRead = cached;
    // Checked again because the sums above are new numbers that the check of the single counts did
    // not cover.
    if (e.isDamaged())
        return;
    // A later record with the same key replaces the earlier one, so a message written several
    // times counts once, with its last totals. The session is part of the key because ids are not
    // assumed to be unique between sessions.
    results.insert(session + QLatin1Char('|') + id.toString(), e);
}
} // namespace

// Collects across all roots into one hash, so a message found in two files is still one entry.
// `windowStart` is only handed to logFiles(); message times are not compared with it here. The
// order of the result is that of a hash, which is to say none.
QList<UsageEntry> readGemini(const QStringList &roots, const QDateTime &windowStart)
{
    QHash<QString, UsageEntry> results;
    for (const QString &root : roots) {
        const QFileInfoList projects = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo &project : projects) {
            std::optional<QString> recorded;
            QFile rootFile(project.filePath() + QLatin1String("/.project_root"));
            if (rootFile.open(QIODevice::ReadOnly))
                recorded = QString::fromUtf8(rootFile.read(64 * 1024)).trimmed();
            const QStringList files = logFiles(project.filePath() + QLatin1String("/chats"),
                                               {QStringLiteral(".jsonl"), QStringLiteral(".json")}, windowStart);
            for (const QString &file : files) {
                const QFileInfo info(file);
                // The file's name stands in for the session until a sessionId is read.
                QString session = info.completeBaseName();
                std::optional<QString> folder = recorded;
                if (info.suffix() != QLatin1String("json")) {
                    forEachObject(file, {}, chunkBytes, [&](const QJsonObject &o) {
                        // A header line has a sessionId and no type. It sets the session and
                        // folder for the lines after it, which is why the lambda holds both by
                        // reference and the lines must be taken in file order. The folder from
                        // .project_root wins over the header's directories.
                        if (!o.contains(QLatin1String("type")) && o.value(QLatin1String("sessionId")).isString()) {
                            session = o.value(QLatin1String("sessionId")).toString();
                            if (!folder) {
                                const QJsonArray dirs = o.value(QLatin1String("directories")).toArray();
                                if (!dirs.isEmpty() && dirs.first().isString())
                                    folder = dirs.first().toString();
                            }
                        } else {
                            geminiMessage(o, results, session, folder);
                        }
                    });
                } else {
                    QFile whole(file);
                    // A session document is read whole; a cap keeps a damaged one from filling memory.
                    if (!whole.open(QIODevice::ReadOnly) || whole.size() > 512LL * 1024 * 1024)
                        continue;
                    const QJsonDocument doc = QJsonDocument::fromJson(whole.readAll());
                    if (!doc.isObject())
                        continue;
                    const QJsonObject o = doc.object();
                    // Must come before the loop over the messages, since the session is part of
                    // each message's key.
                    if (o.value(QLatin1String("sessionId")).isString())
                        session = o.value(QLatin1String("sessionId")).toString();
                    for (const QJsonValue &m : o.value(QLatin1String("messages")).toArray())
                        if (m.isObject())
                            geminiMessage(m.toObject(), results, session, folder);
                }
            }
        }
    }
    return results.values();
}

// The files hold running totals per model, and an entry is the growth since the checkpoint before.
// `folder` and `last` start anew for each file, so totals of one file are never subtracted from
// another's.
QList<UsageEntry> readCopilot(const QStringList &files)
{
    QList<UsageEntry> out;
    for (const QString &file : files) {
        std::optional<QString> folder;
        // The last accepted totals by model, in the order input, output, cache read, cache write;
        // `counts` and `delta` below use the same positions.
        QHash<QString, std::array<qint64, 4>> last;
        const std::optional<UsageCache::Stamp> st = UsageCache::stamp(file);
        // Used for a checkpoint without a readable timestamp: the file's modification time, in
        // milliseconds, or the present when the file gives no stamp.
        const QDateTime fileTime = st ? QDateTime::fromMSecsSinceEpoch(st->modifiedNs / 1'000'000, Qt::UTC)
                                      : QDateTime::currentDateTimeUtc();
        forEachObject(file, QByteArrayLiteral("\"session."), chunkBytes, [&](const QJsonObject &o) {
            const QString type = o.value(QLatin1String("type")).toString();
            const QJsonObject data = o.value(QLatin1String("data")).toObject();
            if (type == QLatin1String("session.start")) {
                // The first place that has the key decides, even when its value is not text; the
                // folder is then none and the later places are not asked.
                QJsonValue chosen;
                if (data.contains(QLatin1String("cwd")))
                    chosen = data.value(QLatin1String("cwd"));
                else if (data.value(QLatin1String("context")).toObject().contains(QLatin1String("cwd")))
                    chosen = data.value(QLatin1String("context")).toObject().value(QLatin1String("cwd"));
                else
                    chosen = data.value(QLatin1String("workingDirectory"));
                folder = chosen.isString() ? std::optional<QString>(chosen.toString()) : std::nullopt;
            }
            if (type != QLatin1String("session.usage_checkpoint") && type != QLatin1String("session.shutdown"))
                return;
            const QJsonValue metricsValue = data.value(QLatin1String("modelMetrics"));
            if (!metricsValue.isObject())
                return;
            const QDateTime time = geminiTime(o.value(QLatin1String("timestamp"))).value_or(fileTime);
            const QJsonObject metrics = metricsValue.toObject();
            for (auto it = metrics.constBegin(); it != metrics.constEnd(); ++it) {
                const QJsonValue usageValue = it.value().toObject().value(QLatin1String("usage"));
                if (!it.value().isObject() || !usageValue.isObject())
                    continue;
                const QJsonObject u = usageValue.toObject();
                const std::array<qint64, 4> counts{jsonInt(u.value(QLatin1String("inputTokens"))),
                                                   jsonInt(u.value(QLatin1String("outputTokens"))),
                                                   jsonInt(u.value(QLatin1String("cacheReadTokens"))),
                                                   jsonInt(u.value(QLatin1String("cacheWriteTokens")))};
                // Running totals of the session: a damaged one is refused, and the last sound
                // totals stay what the next checkpoint is counted from.
                if (std::any_of(counts.begin(), counts.end(), &UsageEntry::isDamagedRunningCount))
                    continue;
                // A model's first checkpoint is measured from zero and counts in full. With input
                // totals of 1000 and then 1500, the entries stand for 1000 and 500.
                const std::array<qint64, 4> previous = last.value(it.key(), {0, 0, 0, 0});
                // Stored before the growth is looked at, so totals that fall become the new base:
                // after 1500, a total of 200 adds no input, and a following 500 adds 300.
                last.insert(it.key(), counts);
                std::array<qint64, 4> delta;
                for (int i = 0; i < 4; ++i)
                    delta[i] = counts[i] - previous[i];
                if (std::none_of(delta.begin(), delta.end(), [](qint64 d) { return d > 0; }))
                    continue;
                UsageEntry e;
                e.source = UsageSource::copilot;
                e.model = it.key();
                e.time = time;
                e.folder = folder;
                // Held at zero or above before the subtraction below, where a negative cache
                // growth would otherwise raise the input.
                e.cacheRead = std::max<qint64>(delta[2], 0);
                e.cacheWrite = std::max<qint64>(delta[3], 0);
                // Input totals include the cache counts: a growth of 1000 with 700 read and 100
                // written leaves 200 fresh.
                const qint64 in = delta[0] - e.cacheRead - e.cacheWrite;
                e.input = in < 1 ? 0 : in;
                e.output = delta[1] < 1 ? 0 : delta[1];
                if (!e.isDamaged())
                    out << e;
            }
        });
    }
    return out;
}

// OpenCode --------------------------------------------------------------------------------

namespace {
using SqlRow = QList<std::optional<QString>>;
// Gives each row as texts, with none for an SQL NULL. A statement that cannot be prepared, for
// instance because a column is absent, gives no rows, the same as an empty table.
QList<SqlRow> sqlRows(sqlite3 *db, const char *statement)
{
    QList<SqlRow> rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return rows;
    }
    const int columns = sqlite3_column_count(stmt);
    // Any result but a row ends the loop, an error as much as the end of the data, and the rows
    // read up to then are returned.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its byte count, since the fetch may convert the value and
            // change its length. SQLite owns the bytes only until the next step, so they are
            // copied into the row.
            const unsigned char *text = sqlite3_column_text(stmt, c);
            if (!text)
                row << std::nullopt;
            else
                row << QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(stmt, c));
        }
        rows << row;
    }
    sqlite3_finalize(stmt);
    return rows;
}
} // namespace

// Reads the databases in the order given, and an id already kept is not replaced, so an earlier
// database wins over a later one. `order` remembers the ids as they were accepted, because the
// hash alone would lose that order.
QList<UsageEntry> readOpenCode(const QStringList &databases, const QDateTime &windowStart)
{
    QHash<QString, UsageEntry> messages;
    QStringList order;
    for (const QString &path : databases) {
        sqlite3 *db = nullptr;
        // Read-only through a URI, so nothing of the agent's database is ever written.
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
        // Percent-encoding keeps a `?`, `#` or `%` in the path from being read as part of the URI,
        // while slashes stay as they are. The handle is closed on failure too, because SQLite
        // usually hands one out even then.
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK || !db) {
            sqlite3_close(db);
            continue;
        }
        // No waiting on a lock: a query that meets a busy database fails at once and gives no
        // rows.
        sqlite3_busy_timeout(db, 0);
        QSet<QString> tables;
        // The table names are read first because a query that names an absent table would fail as
        // a whole; each layout gets a query it can answer, with a NULL folder where no session
        // table exists.
        for (const SqlRow &row : sqlRows(db, "SELECT name FROM sqlite_master WHERE type = 'table'"))
            if (!row.isEmpty() && row[0])
                tables.insert(*row[0]);
        QList<SqlRow> rows;
        if (tables.contains(QStringLiteral("message")))
            rows += sqlRows(db, tables.contains(QStringLiteral("session"))
                                    ? "SELECT m.id, m.data, s.directory FROM message m LEFT JOIN session s ON s.id = m.session_id"
                                    : "SELECT m.id, m.data, NULL FROM message m");
        // In a forked session with a boundary of 12, the message with seq 12 is left out and the
        // one with seq 13 counts. The LEFT JOIN keeps a message without a session row, since its
        // fork columns are then NULL and pass the condition.
        if (tables.contains(QStringLiteral("session_message")))
            rows += sqlRows(db, tables.contains(QStringLiteral("session_v2"))
                                    ? "SELECT m.id, m.data, s.directory FROM session_message m LEFT JOIN session_v2 s ON s.id = "
                                      "m.session_id WHERE s.fork_session_id IS NULL OR s.fork_boundary IS NULL OR m.seq > "
                                      "s.fork_boundary"
                                    : "SELECT m.id, m.data, NULL FROM session_message m");
        // The rows are copies and sqlRows() has finalized its statements, so the database can be
        // closed before the JSON is parsed.
        sqlite3_close(db);
        for (const SqlRow &row : std::as_const(rows)) {
            // Only an accepted message takes its id: a row skipped below leaves the id free for a
            // later row.
            if (row.size() < 3 || !row[0] || !row[1] || messages.contains(*row[0]))
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(row[1]->toUtf8());
            if (!doc.isObject())
                continue;
            const QJsonObject o = doc.object();
            const QJsonValue role = o.value(QLatin1String("role"));
            const QJsonValue type = o.value(QLatin1String("type"));
            // A text `role` is preferred, and `type` is asked only where there is none, so both
            // record layouts go through the same test.
            const QJsonValue kind = role.isString() ? role : type;
            if (!kind.isString() || kind.toString() != QLatin1String("assistant"))
                continue;
            const QJsonValue tokensValue = o.value(QLatin1String("tokens"));
            const QJsonValue created = o.value(QLatin1String("time")).toObject().value(QLatin1String("created"));
            if (!tokensValue.isObject() || !created.isDouble())
                continue;
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(created.toDouble()), Qt::UTC);
            // `created` is in milliseconds. A message exactly at the window's start is kept.
            if (time < windowStart)
                continue;
            const QJsonObject tokens = tokensValue.toObject();
            const QJsonObject cache = tokens.value(QLatin1String("cache")).toObject();
            UsageEntry e;
            e.source = UsageSource::opencode;
            const QJsonValue modelID = o.value(QLatin1String("modelID"));
            const QJsonValue modelObject = o.value(QLatin1String("model"));
            if (modelID.isString())
                e.model = modelID.toString();
            else if (modelObject.isObject() && modelObject.toObject().value(QLatin1String("id")).isString())
                e.model = modelObject.toObject().value(QLatin1String("id")).toString();
            else
                e.model = QStringLiteral("unknown");
            e.time = time;
            e.folder = row[2];
            const qint64 output = jsonInt(tokens.value(QLatin1String("output")));
            const qint64 reasoning = jsonInt(tokens.value(QLatin1String("reasoning")));
            // Taken as recorded: unlike in the Gemini and Copilot readers, the cache counts are
            // not subtracted from the input.
            e.input = jsonInt(tokens.value(QLatin1String("input")));
            e.cacheWrite = jsonInt(cache.value(QLatin1String("write")));
            e.cacheRead = jsonInt(cache.value(QLatin1String("read")));
            // Refused before the output and the reasoning are added up.
            if (UsageEntry::isDamagedCount(output) || UsageEntry::isDamagedCount(reasoning) || e.isDamaged())
                continue;
            e.output = output + reasoning;
            // Set only when the record holds a number, so a missing cost is left at the entry's
            // default.
            if (o.value(QLatin1String("cost")).isDouble())
                e.recordedCost = o.value(QLatin1String("cost")).toDouble();
            messages.insert(*row[0], e);
            order << *row[0];
        }
    }
    QList<UsageEntry> out;
    for (const QString &id : std::as_const(order))
        out << messages.value(id);
    return out;
}

} // namespace UsageReader

namespace UsageDetail {

// Reads the databases again only when the list of paths, a stamp or the window start differs from
// the last kept pass. The start is compared to the millisecond, so a caller gains from the memo
// only while it passes the same start. No lock is taken here for `memo`.
QList<UsageEntry> openCodeEntries(const QStringList &databases, const QDateTime &start, std::any &memo)
{
    QList<std::optional<UsageCache::Stamp>> stamps;
    // The -wal file is stamped as well because in SQLite's write-ahead mode new rows land there
    // first, and the main file can stay unchanged. The stamps are taken before the read, so a
    // write during it shows as a difference on the next pass.
    for (const QString &path : databases)
        stamps << UsageCache::stamp(path) << UsageCache::stamp(path + QLatin1String("-wal"));
    struct Kept {
        QStringList databases;
        QList<std::optional<UsageCache::Stamp>> stamps;
        qint64 start = 0;
        QList<UsageEntry> entries;
    };
    // A null pointer comes back when the memo is empty or holds another type, and that counts as
    // nothing kept.
    const Kept *kept = std::any_cast<Kept>(&memo);
    const qint64 startMs = start.toMSecsSinceEpoch();
    if (kept && kept->databases == databases && kept->stamps == stamps && kept->start == startMs)
        return kept->entries;
    Kept fresh{databases, stamps, startMs, UsageReader::readOpenCode(databases, start)};
    // A database seen busy gives nothing; it is read again on the next pass.
    if (fresh.entries.isEmpty())
        memo.reset();
    else
        memo = fresh;
    // An empty result is never kept, so databases with no usable message in the window are also
    // read on each pass.
    return fresh.entries;
}

}
