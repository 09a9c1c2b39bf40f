/*
 * Turns JSON log lines into token-count records, keeps one record per message key, and joins the
 * records of many files into one set. A line goes through claudeLine into a file's table, where
 * keep or keepMoved settles duplicates by the rule in replaces. readClaudeFiles fills these tables
 * through the cache, and joined merges them into 64 shards that hold pointers into the join's own
 * tables. readClaude gives every joined record. claudeChanges keeps the join in the cache's pass
 * memo, so a pass after logs merely grew can report just the entries added and dropped.
 */
#include "tools/usage/Usage.h"

#include "platform/WorkerPools.h"
#include "tools/usage/JSONBytes.h"
#include "tools/usage/UsageReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

using JSONBytes::Range;
using JSONBytes::Visit;
using namespace UsageDetail;

namespace UsageReader {


namespace {
struct Counters {
    // five and hour are parts of the same cache writes that cacheCreation counts as one sum, so
    // the three must not be added together.
    qint64 input = 0, output = 0, cacheCreation = 0, five = 0, hour = 0, cacheRead = 0;
    // Looked at before any count is added to another.
    bool damaged() const
    {
        return UsageEntry::isDamagedCount(input) || UsageEntry::isDamagedCount(output)
            || UsageEntry::isDamagedCount(cacheCreation) || UsageEntry::isDamagedCount(five)
            || UsageEntry::isDamagedCount(hour) || UsageEntry::isDamagedCount(cacheRead);
    }
    // The parts win over the sum when either is there: cacheCreation 300 with five 100 and hour
    // 200 gives 100 and 200, while cacheCreation 300 with no parts gives 300 and 0.
    void split(UsageEntry &e) const
    {
        e.input = input;
        e.output = output;
        if (five + hour > 0) {
            e.cacheWrite = five;
            e.cacheWriteLong = hour;
        } else {
            e.cacheWrite = cacheCreation;
            e.cacheWriteLong = 0;
        }
        e.cacheRead = cacheRead;
    }
    // Only once `damaged()` is false, so every count fits.
    void split(std::array<quint32, 5> &counts) const
    {
        // Keeps the same rule as the other split. The order of the array is a contract: the
        // ClaudeFound constructor writes the same positions and entry() reads them back by index.
        const bool rates = five + hour > 0;
        counts = {quint32(input), quint32(output), quint32(rates ? five : cacheCreation), quint32(rates ? hour : 0),
                  quint32(cacheRead)};
    }
};


// Reads from decoded JSON the fields that claudeLine reads from raw bytes; the advisor records use
// it. A field added to one must be added to the other. A missing cache_creation becomes an empty
// object, so its two lookups still work.
Counters countersOf(const QJsonObject &o)
{
    Counters c;
    c.input = jsonInt(o.value(QLatin1String("input_tokens")));
    c.output = jsonInt(o.value(QLatin1String("output_tokens")));
    c.cacheCreation = jsonInt(o.value(QLatin1String("cache_creation_input_tokens")));
    const QJsonObject creation = o.value(QLatin1String("cache_creation")).toObject();
    c.five = jsonInt(creation.value(QLatin1String("ephemeral_5m_input_tokens")));
    c.hour = jsonInt(creation.value(QLatin1String("ephemeral_1h_input_tokens")));
    c.cacheRead = jsonInt(o.value(QLatin1String("cache_read_input_tokens")));
    return c;
}
} // namespace

// Narrows the counts to 32 bits, so the entry's counts must have passed the damaged check first.
ClaudeFound::ClaudeFound(const UsageEntry &entry, bool sidechain, const QExplicitlySharedDataPointer<ClaudeNames> &shared)
    : ms(entry.time.toMSecsSinceEpoch()),
      counts{quint32(entry.input), quint32(entry.output), quint32(entry.cacheWrite), quint32(entry.cacheWriteLong),
             quint32(entry.cacheRead)},
      sidechain(sidechain)
{
    // The names object is reused only if model and folder both match. Otherwise a new one is made,
    // because other records may point to the shared one and changing it would rename them too. A
    // null shared pointer also ends up here.
    if (shared && shared->model == entry.model && shared->folder == entry.folder) {
        names = shared;
    } else {
        names = new ClaudeNames;
        names->model = entry.model;
        names->folder = entry.folder;
    }
}

// Rebuilds a full entry from the compact record. A record without names gives an entry whose model
// and folder keep their defaults.
UsageEntry ClaudeFound::entry() const
{
    UsageEntry e;
    e.source = UsageSource::claude;
    if (names) {
        e.model = names->model;
        e.folder = names->folder;
    }
    e.time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    e.input = counts[0];
    e.output = counts[1];
    e.cacheWrite = counts[2];
    e.cacheWriteLong = counts[3];
    e.cacheRead = counts[4];
    return e;
}

// The sum is 64 bits wide because five full 32-bit counts come to about 21 billion, which a
// quint32 can't hold.
qint64 ClaudeFound::total() const
{
    qint64 sum = 0;
    for (const quint32 count : counts)
        sum += count;
    return sum;
}

// The sidechain flag is left out on purpose of the comparison: two records that differ only there
// give equal entries. Equal names pointers settle the matter without comparing strings.
bool ClaudeFound::sameEntry(const ClaudeFound &other) const
{
    const auto model = [](const ClaudeFound &f) { return f.names ? f.names->model : QString(); };
    const auto folder = [](const ClaudeFound &f) { return f.names ? f.names->folder : std::nullopt; };
    return ms == other.ms && counts == other.counts
        && (names == other.names || (model(*this) == model(other) && folder(*this) == folder(other)));
}

namespace {
// Whether a record takes the place of the one kept for its key: more tokens, or as many
// and the kept one a sub-agent's copy.
bool replaces(const ClaudeFound &found, const ClaudeFound &kept)
{
    // With 500 tokens kept, a record of 501 replaces it and one of 499 doesn't. At 500 each, it is
    // replaced only if the kept one is a sidechain record and the new one isn't; otherwise the
    // first to come stays, which makes the order of merging matter.
    const qint64 now = found.total(), before = kept.total();
    return now > before || (now == before && kept.sidechain && !found.sidechain);
}
} // namespace

namespace {
// The same as keep, for a record the caller no longer needs.
void keepMoved(ClaudeTable &table, const QByteArray &key, ClaudeFound &&found)
{
    // The size has to be read before the lookup, since operator[] inserts a blank record for a
    // missing key. Growth means the slot is new and is filled without being compared with that
    // blank.
    const qsizetype size = table.size();
    ClaudeFound &slot = table[key];
    if (table.size() != size || replaces(found, slot))
        slot = std::move(found);
}
} // namespace

void keep(ClaudeTable &table, const QByteArray &key, const ClaudeFound &found)
{
    // One lookup: a new key grows the table.
    const qsizetype size = table.size();
    // A reference into the table, so nothing else may be inserted before the slot is written.
    ClaudeFound &slot = table[key];
    if (table.size() != size || replaces(found, slot))
        slot = found;
}

namespace {
// The text of a value, shared with the last line's when its bytes are the same.
template <typename T> const T &sharedText(Range v, QByteArray &bytes, T &text, T (*decode)(Range))
{
    // Remembers one value only, the last. Null bytes mean nothing has been decoded yet. The
    // comparison is on raw JSON bytes, so the decoder runs again whenever they differ, even if the
    // text would come out equal.
    if (bytes.isNull() || QByteArrayView(v.start, v.size()) != QByteArrayView(bytes)) {
        bytes = QByteArray(v.start, v.size());
        text = decode(v);
    }
    return text;
}
} // namespace

// Adds up to one record for the message itself and one for each usable advisor element. With
// texts, decoded strings and names carry over from line to line; without it, they last for this
// line only. A line that lacks a needed part leaves the table as it was.
void claudeLine(const char *line, qint64 length, ClaudeTable &table, ClaudeTexts *texts)
{
    ClaudeTexts own;
    ClaudeTexts &shared = texts ? *texts : own;
    std::optional<Range> message, timestamp, sessionId, cwd;
    bool apiError = false, sidechain = false;
    // Walks the top level once and notes where values lie, without copying them. The ranges point
    // into the line, so they are good only as long as its buffer is. Every visit goes on to the
    // end, so a repeated key takes its last value.
    const bool walked = JSONBytes::members(line, length, 0, [&](Range k, Range v) {
        if (JSONBytes::keyIs(k, "message"))
            message = v;
        else if (JSONBytes::keyIs(k, "timestamp"))
            timestamp = v;
        else if (JSONBytes::keyIs(k, "sessionId"))
            sessionId = v;
        else if (JSONBytes::keyIs(k, "isApiErrorMessage"))
            apiError = JSONBytes::boolean(v).value_or(false);
        else if (JSONBytes::keyIs(k, "isSidechain"))
            sidechain = JSONBytes::boolean(v).value_or(false);
        else if (JSONBytes::keyIs(k, "cwd"))
            cwd = v;
        return Visit::goOn;
    });
    // A walk that fails, as on a line cut short, drops the line before anything is stored.
    if (!walked || !message || message->start[0] != '{' || apiError || !timestamp)
        return;
    const std::optional<QDateTime> time = JSONBytes::date(*timestamp);
    if (!time)
        return;
    std::optional<QString> id;
    std::optional<Range> modelValue, usage;
    JSONBytes::members(message->start, message->size(), 0, [&](Range k, Range v) {
        if (JSONBytes::keyIs(k, "id"))
            id = JSONBytes::string(v);
        else if (JSONBytes::keyIs(k, "model"))
            modelValue = v;
        else if (JSONBytes::keyIs(k, "usage"))
            usage = v;
        return Visit::goOn;
    });
    if (!id || id->isEmpty() || !usage || usage->start[0] != '{')
        return;
    QByteArray key;
    // Ids with these prefixes serve as the key alone, so copies of one message in several lines or
    // files fall together. Other ids are joined with session and timestamp: id 7 in session s1
    // becomes 7, s1 and the stamp with bars between. A missing session leaves its place empty.
    if (id->startsWith(QLatin1String("msg_")) || id->startsWith(QLatin1String("resp_"))) {
        key = id->toUtf8();
    } else {
        const QString stampText = JSONBytes::string(*timestamp).value_or(QString());
        const QString session = sessionId ? JSONBytes::string(*sessionId).value_or(QString()) : QString();
        key = (*id + QLatin1Char('|') + session + QLatin1Char('|') + stampText).toUtf8();
    }
    // Counts missing from the usage object stay 0.
    Counters c;
    bool fast = false;
    std::optional<Range> iterations;
    JSONBytes::members(usage->start, usage->size(), 0, [&](Range k, Range v) {
        if (JSONBytes::keyIs(k, "input_tokens"))
            c.input = JSONBytes::integer(v);
        else if (JSONBytes::keyIs(k, "output_tokens"))
            c.output = JSONBytes::integer(v);
        else if (JSONBytes::keyIs(k, "cache_creation_input_tokens"))
            c.cacheCreation = JSONBytes::integer(v);
        else if (JSONBytes::keyIs(k, "cache_read_input_tokens"))
            c.cacheRead = JSONBytes::integer(v);
        else if (JSONBytes::keyIs(k, "cache_creation"))
            JSONBytes::members(v.start, v.size(), 0, [&](Range k2, Range v2) {
                if (JSONBytes::keyIs(k2, "ephemeral_5m_input_tokens"))
                    c.five = JSONBytes::integer(v2);
                else if (JSONBytes::keyIs(k2, "ephemeral_1h_input_tokens"))
                    c.hour = JSONBytes::integer(v2);
                return Visit::goOn;
            });
        else if (JSONBytes::keyIs(k, "speed"))
            fast = JSONBytes::isQuoted(v, "fast");
        else if (JSONBytes::keyIs(k, "iterations"))
            iterations = v;
        return Visit::goOn;
    });
    // Holds what the advisor records take from the line: source, time and folder. Each of them
    // starts as a copy of it.
    UsageEntry base;
    base.source = UsageSource::claude;
    base.time = *time;
    if (cwd)
        base.folder = sharedText<std::optional<QString>>(*cwd, shared.folderBytes, shared.folder, JSONBytes::string);
    const QString model = modelValue ? sharedText<QString>(*modelValue, shared.modelBytes, shared.model, [](Range v) {
        return JSONBytes::string(v).value_or(QStringLiteral("unknown"));
    }) : QStringLiteral("unknown");
    // An array with an element takes at least three bytes, as in [1], while the empty [] takes
    // two. This spares the full JSON decode below for empty lists.
    const bool advisors = iterations && iterations->size() >= 3;
    // A synthetic message gets no record of its own, but its advisor elements are still read.
    // Damaged counts in any other message end the line here, advisors included.
    if (model != QLatin1String("<synthetic>")) {
        if (c.damaged())
            return;
        const QString named = fast ? model + QLatin1String("-fast") : model;
        // Consecutive records with the same model and folder share one names object. A change
        // makes a new object rather than editing the old one, which earlier records in the table
        // still use. The fast suffix is part of the name, so fast and normal records don't share.
        if (!shared.names || shared.names->model != named || shared.names->folder != base.folder) {
            shared.names = new ClaudeNames;
            shared.names->model = named;
            shared.names->folder = base.folder;
        }
        ClaudeFound found;
        found.names = shared.names;
        found.ms = time->toMSecsSinceEpoch();
        found.sidechain = sidechain;
        c.split(found.counts);
        keepMoved(table, key, std::move(found));
    }
    if (!advisors)
        return;
    const auto decoded = JSONBytes::decode(*iterations);
    if (!decoded || !decoded->isArray())
        return;
    const QJsonArray list = decoded->toArray();
    // One element that isn't an object rejects the whole list, and this is checked before any
    // advisor record is stored.
    for (const QJsonValue &v : list)
        if (!v.isObject())
            return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject element = list.at(i).toObject();
        if (element.value(QLatin1String("type")).toString() != QLatin1String("advisor_message")
            || !element.value(QLatin1String("type")).isString())
            continue;
        const QJsonValue usageValue = element.value(QLatin1String("usage"));
        // The counts may sit in a usage object or directly in the element.
        const QJsonObject from = usageValue.isObject() ? usageValue.toObject() : element;
        UsageEntry e = base;
        const QJsonValue ownModel = element.value(QLatin1String("model"));
        // Falls back to the line's model without its fast suffix; the element's own speed decides
        // that below.
        e.model = ownModel.isString() ? ownModel.toString() : model;
        if (from.value(QLatin1String("speed")).toString() == QLatin1String("fast"))
            e.model += QLatin1String("-fast");
        const Counters counters = countersOf(from);
        // Damaged counts skip this element only; the others still count.
        if (counters.damaged())
            continue;
        counters.split(e);
        // The index counts all elements, also the skipped ones, so an element keeps its key when
        // the line is read again. For message msg_1 with an advisor in second place the key is
        // msg_1#1.
        keep(table, key + '#' + QByteArray::number(i), ClaudeFound(e, sidechain, shared.names));
    }
}

// Reads a file from start to end without the cache and without shared texts.
ClaudeTable claudeFile(const QString &path)
{
    ClaudeTable table;
    forEachLine(path, QByteArrayLiteral("\"usage\""), chunkBytes,
                [&table](const char *line, qint64 length) { claudeLine(line, length, table); });
    return table;
}

namespace {
// Merges by the rule in replaces, so on a tie the record already in the target normally stays. An
// empty target takes the other table as it is.
void keepAll(ClaudeTable &into, const ClaudeTable &from)
{
    if (into.isEmpty()) {
        into = from;
        return;
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        keep(into, it.key(), it.value());
}

// What one file gave in this pass. fresh stays empty for a file whose table came from the cache.
struct ClaudeRead {
    ClaudeTable table; // the file's records
    ClaudeTable fresh; // the records of the bytes read in this pass
    UsageCache::How how = UsageCache::How::whole;
};

// The result has one element per file, in the order of files, which joined relies on for ties. All
// work in alongside is done when this returns, whichever branch runs it.
QList<ClaudeRead> readClaudeFiles(const QStringList &files, UsageCache &cache,
                                  const QList<std::function<void()>> &alongside = {})
{
    QList<ClaudeRead> reads(files.size());
    // Unchanged files first, here: a pass after a log grew hands no work to other threads.
    std::vector<qsizetype> pending;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (std::optional<ClaudeTable> kept = cache.keptValue<ClaudeTable>(QStringLiteral("claude"), files[i])) {
            reads[i].table = std::move(*kept);
            reads[i].how = UsageCache::How::kept;
        } else {
            pending.push_back(i);
        }
    }
    // Writes only to the slot of its own file and has its own texts, so several threads can run it
    // for different files.
    const auto one = [&](int i) {
        ClaudeRead &r = reads[i];
        ClaudeTexts texts;
        // Reads on from byte offset from, collects the new records in fresh and merges them into
        // the table. The room reserved for a file of 10 MiB is 20480 records; the cap of 1048576
        // is reached at 512 MiB.
        const std::function<qint64(ClaudeTable &, const QString &, qint64, QByteArray &)> readOn =
            [&r, &texts](ClaudeTable &table, const QString &path, qint64 from, QByteArray &tail) {
                // Room for a record in every half kilobyte, so the table is not built again as it grows.
                if (from == 0)
                    if (const std::optional<UsageCache::Stamp> st = UsageCache::stamp(path))
                        r.fresh.reserve(qsizetype(std::min<qint64>(st->size / 512, 1 << 20)));
                const qint64 whole = forEachWholeLine(
                    path, from, QByteArrayLiteral("\"usage\""), chunkBytes,
                    [&r, &texts](const char *line, qint64 length) { claudeLine(line, length, r.fresh, &texts); }, tail);
                keepAll(table, r.fresh);
                return whole;
            };
        // The last line without its line feed counts now; its bytes are read again next time.
        const std::function<ClaudeTable(const ClaudeTable &, const QByteArray &)> finish =
            [&r](const ClaudeTable &table, const QByteArray &tail) {
                // The passed table is left without the unfinished line's record; only the returned
                // copy and fresh get it. When the finished line is read later it has the same key,
                // so it replaces or loses to the earlier record instead of counting twice.
                if (!tail.contains("\"usage\""))
                    return table;
                ClaudeTable last;
                claudeLine(tail.constData(), tail.size(), last);
                ClaudeTable done = table;
                keepAll(done, last);
                keepAll(r.fresh, last);
                return done;
            };
        r.table = cache.growingRead<ClaudeTable, ClaudeTable>(QStringLiteral("claude"), files[i], readOn, finish, &r.how);
    };
    // A single pending file is read on the calling thread, and then the other work runs there one
    // after another.
    if (pending.size() > 1) {
        // The other work first in the pool's queue, so it is never the last to finish.
        QList<QFuture<void>> aside;
        for (const std::function<void()> &work : alongside)
            aside << QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::UsageReads), work);
        inParallel(qsizetype(pending.size()), [&](qsizetype k) { one(int(pending[size_t(k)])); });
        for (QFuture<void> &work : aside)
            work.waitForFinished();
    } else {
        for (const qsizetype i : pending)
            one(int(i));
        for (const std::function<void()> &work : alongside)
            work();
    }
    return reads;
}

// The join of every file's records, cut by their keys' hash into tables that are filled on
// several threads at once.
constexpr int kJoinShards = 64;
// The shift by 58 leaves 6 bits, a number from 0 to 63, which must match kJoinShards. joined and
// shardOf both go through here, so a key is looked up in the shard it was filed in.
int claudeJoinShard(const QByteArray &key)
{
    // The top bits of a mixed hash, so that no shard's keys share the bits its own table uses.
    return int((quint64(qHash(key, size_t(0x2545F491))) * 0x9E3779B97F4A7C15ULL) >> 58);
}


// Works in two parallel steps: each file's records are grouped by shard, then each shard is merged
// across files. The shards hold pointers to keys and records inside join.tables, so those tables
// must stay unchanged while the shards are in use. start is only stored, not used to filter.
ClaudeJoin joined(const QStringList &files, qint64 start, const QList<ClaudeRead> &reads)
{
    ClaudeJoin join{files, start, {}, {}, std::vector<ClaudeJoin::Shard>(kJoinShards)};
    for (const ClaudeRead &r : reads)
        join.tables << r.table;
    // Each file's records grouped by shard.
    struct Grouped {
        std::vector<std::pair<const QByteArray *, const ClaudeFound *>> records;
        std::array<quint32, kJoinShards + 1> starts{};
    };
    std::vector<Grouped> grouped(static_cast<size_t>(join.tables.size()));
    inParallel(join.tables.size(), [&](qsizetype f) {
        const ClaudeTable &table = join.tables.at(f);
        Grouped &g = grouped[size_t(f)];
        std::vector<quint8> shards;
        shards.reserve(size_t(table.size()));
        // A counting sort: each shard's count goes one place up, and the running sum then gives
        // where each shard starts. Records in shards 0, 2 and 0 count as 0, 2, 0, 1 and sum to 0,
        // 2, 2, 3, so shard 0 has places 0 and 1, shard 1 is empty and shard 2 has place 2.
        std::array<quint32, kJoinShards + 1> next{};
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            shards.push_back(quint8(claudeJoinShard(it.key())));
            ++next[shards.back() + 1];
        }
        for (int i = 0; i < kJoinShards; ++i)
            next[i + 1] += next[i];
        // The starts are saved first, because the loop below uses next as write positions and
        // moves them on.
        g.starts = next;
        g.records.resize(shards.size());
        size_t i = 0;
        // Must walk the unchanged table in the same order as the first loop, as shards[i] is
        // matched by position.
        for (auto it = table.cbegin(); it != table.cend(); ++it, ++i)
            g.records[next[shards[i]]++] = {&it.key(), &it.value()};
    });
    // Each task fills one shard and only reads the groups, so no locks are needed.
    inParallel(kJoinShards, [&](qsizetype shard) {
        qsizetype count = 0;
        // Counts a key once per file that has it, so the reserved room may exceed what the shard
        // ends up holding.
        for (const Grouped &g : grouped)
            count += g.starts[size_t(shard) + 1] - g.starts[size_t(shard)];
        ClaudeJoin::Shard &into = join.shards[size_t(shard)];
        into.reserve(count);
        // Files in their order, so a tie goes to the same record as in a join of one table.
        for (const Grouped &g : grouped)
            for (quint32 r = g.starts[size_t(shard)]; r < g.starts[size_t(shard) + 1]; ++r) {
                const qsizetype size = into.size();
                const ClaudeFound *&slot = into[QByteArrayView(*g.records[r].first)];
                // The size test has to come first: a new slot holds a null pointer, which replaces
                // must not be given. When a later record wins, the key view still points to the
                // first file's key, whose table the join holds as well.
                if (into.size() != size || replaces(*g.records[r].second, *slot))
                    slot = g.records[r].second;
            }
    });
    return join;
}

} // namespace

} // namespace UsageReader

namespace UsageDetail {

ClaudeJoin::Shard &ClaudeJoin::shardOf(const QByteArray &key) { return shards[size_t(UsageReader::claudeJoinShard(key))]; }

// Filters each shard on its own thread and then strings the parts together. The result is in shard
// order, not by time, and its pointers last only as long as the join's records. A record exactly
// at windowStart is included.
std::vector<const UsageReader::ClaudeFound *> joinedEntries(const ClaudeJoin &join, const QDateTime &windowStart)
{
    const qint64 start = windowStart.toMSecsSinceEpoch();
    std::vector<std::vector<const UsageReader::ClaudeFound *>> parts(join.shards.size());
    inParallel(qsizetype(parts.size()), [&](qsizetype shard) {
        const ClaudeJoin::Shard &table = join.shards[size_t(shard)];
        auto &part = parts[size_t(shard)];
        part.reserve(size_t(table.size()));
        for (const UsageReader::ClaudeFound *found : table)
            if (found->ms >= start)
                part.push_back(found);
    });
    std::vector<const UsageReader::ClaudeFound *> out;
    // Counted first, so the output is allocated once.
    size_t count = 0;
    for (const auto &part : parts)
        count += part.size();
    out.reserve(count);
    for (const auto &part : parts)
        out.insert(out.end(), part.cbegin(), part.cend());
    return out;
}

} // namespace UsageDetail

namespace UsageReader {


// Gives entries of all times, since no window is applied. They are built as values, so they
// outlive the local join.
QList<UsageEntry> readClaude(const QStringList &files, UsageCache &cache)
{
    const ClaudeJoin join = joined(files, 0, readClaudeFiles(files, cache));
    QList<UsageEntry> entries;
    for (const ClaudeJoin::Shard &shard : join.shards)
        for (const ClaudeFound *found : shard)
            entries << found->entry();
    return entries;
}

// Answers in one of two ways: entries holds the whole window after a new join, or added and
// dropped hold the differences from the last pass.
ClaudeChange claudeChanges(const QStringList &files, const QDateTime &windowStart, UsageCache &cache,
                           const QList<std::function<void()>> &alongside)
{
    QList<ClaudeRead> reads = readClaudeFiles(files, cache, alongside);
    std::any &memo = cache.passMemo(QStringLiteral("claude"));
    // Null when no join is stored yet, which leads to a whole answer.
    ClaudeJoin *last = std::any_cast<ClaudeJoin>(&memo);
    const qint64 start = windowStart.toMSecsSinceEpoch();
    // Going on from the last join needs the same files in the same order, the same window start
    // and no file read whole. A file read anew may have lost records, and the merge below can only
    // add or replace.
    const bool onward = last && last->files == files && last->start == start
        && std::none_of(reads.cbegin(), reads.cend(), [](const ClaudeRead &r) { return r.how == UsageCache::How::whole; });
    ClaudeChange change;
    if (!onward) {
        memo.reset(); // the last join goes before the new one is made
        // Moved in, never copied: its shards point into its own records.
        memo = joined(files, start, reads);
        // These pointers lead into the join in the memo, so they hold only until a later pass
        // replaces it.
        change.entries = joinedEntries(*std::any_cast<ClaudeJoin>(&memo), windowStart);
        return change;
    }
    change.whole = false;
    QHash<QString, QList<ModelPrices::Row>> prices;
    // Records before the window are still merged into the join but not reported.
    const auto shown = [&](const ClaudeFound &f, QList<UsageEntry> &into) {
        if (f.ms >= start)
            into << ModelPrices::priced(f.entry(), prices);
    };
    // Only grown files bring new records; kept ones are already in the join.
    for (const ClaudeRead &r : std::as_const(reads)) {
        if (r.how != UsageCache::How::grown)
            continue;
        for (auto it = r.fresh.cbegin(); it != r.fresh.cend(); ++it) {
            ClaudeJoin::Shard &merged = last->shardOf(it.key());
            const auto held = merged.find(QByteArrayView(it.key()));
            // Also skips records seen before, such as a last line read a second time with the same
            // counts.
            if (held != merged.end() && !replaces(it.value(), **held))
                continue;
            // The record is copied into the join because reads ends with this call, while the
            // shard keeps a view of the key and a pointer to the record. later must therefore keep
            // its elements in place as it grows.
            const auto &[key, found] = last->later.emplace_back(it.key(), it.value());
            if (held == merged.end()) {
                merged.insert(QByteArrayView(key), &found);
                shown(found, change.added);
                continue;
            }
            // Taken before the slot is pointed at the new record, because the old one is needed
            // for dropped.
            const ClaudeFound &before = **held;
            // A record growing from 300 to 500 tokens gives the 300 as dropped and the 500 as
            // added. If only the sidechain flag changed, nothing is reported, but the slot still
            // moves to the new record so that later ties are judged by it.
            if (!found.sameEntry(before)) {
                shown(before, change.dropped);
                shown(found, change.added);
            }
            *held = &found;
        }
    }
    return change;
}

} // namespace UsageReader
