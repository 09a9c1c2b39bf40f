/*
 * Turns session logs of one JSON object per line into usage entries. codexLine digests one line at
 * a time into a CodexState, which carries the folder, the model and the last running totals on to
 * later lines, so the lines of a file must be fed in order. codexPairs closes a file by adding the
 * held records whose ids were named as compacted. readCodex does this for many files, through the
 * cache and if asked on several threads, then merges the results by key so that an event found in
 * two files counts once.
 */
#include "tools/usage/Usage.h"

#include "tools/usage/JSONBytes.h"
#include "tools/usage/UsageReading.h"

#include <QSet>

#include <algorithm>

using JSONBytes::Range;
using JSONBytes::Visit;
using namespace UsageDetail;

namespace UsageReader {


namespace {
// One set of token counts, used both for running totals and for single increments. Equality over
// all six fields is how codexLine knows a repeated total.
struct Six {
    qint64 input = 0, cached = 0, cacheWrite = 0, output = 0, reasoning = 0, total = 0;
    bool operator==(const Six &) const = default;
    // Whether any count fails `damaged`: looked at before one count is taken from another.
    bool any(bool (*damaged)(qint64)) const
    {
        return damaged(input) || damaged(cached) || damaged(cacheWrite) || damaged(output) || damaged(reasoning)
            || damaged(total);
    }
};

// The same key names serve the running totals, the last usage and the compaction records, so all
// three are read here.
Six codexCounters(const QJsonObject &o)
{
    return Six{jsonInt(o.value(QLatin1String("input_tokens"))),       jsonInt(o.value(QLatin1String("cached_input_tokens"))),
               jsonInt(o.value(QLatin1String("cache_write_input_tokens"))), jsonInt(o.value(QLatin1String("output_tokens"))),
               jsonInt(o.value(QLatin1String("reasoning_output_tokens"))), jsonInt(o.value(QLatin1String("total_tokens")))};
}

// What one file has told so far. It holds decoded values and no ranges into a line, so it can be
// copied and outlive the line buffer.
struct CodexState {
    std::optional<QString> folder;
    QString model = QStringLiteral("unknown");
    // The last accepted running totals; empty until the first token count, whose totals then stand
    // as the increment if it brings none of its own.
    std::optional<Six> last;
    // Ids named by compacted lines. They may come after the record they name, so records are
    // matched against them only in codexPairs.
    QSet<QString> compactions;
    struct Pending {
        QString id;
        QJsonObject usage;
        QDateTime time;
    };
    QList<Pending> pending;
    // Entries with the key by which readCodex drops duplicates across files.
    CodexPairs pairs;
};

UsageEntry codexEntry(const Six &c, const QDateTime &time, const CodexState &state)
{
    UsageEntry e;
    e.source = UsageSource::codex;
    e.model = state.model;
    e.time = time;
    e.folder = state.folder;
    // The input count is taken to include the cached and cache-write tokens, which the entry lists
    // apart. Input 1000 with 600 cached and 100 written gives 300. Negative parts count as 0 so
    // that they cannot raise the result, and a result below 1 becomes 0.
    const qint64 in = std::max<qint64>(c.input, 0) - std::max<qint64>(c.cached, 0) - std::max<qint64>(c.cacheWrite, 0);
    e.input = in < 1 ? 0 : in;
    e.output = c.output < 1 ? 0 : c.output;
    e.cacheWrite = std::max<qint64>(c.cacheWrite, 0);
    e.cacheRead = std::max<qint64>(c.cached, 0);
    return e;
}

// Works in two walks: the outer members are only noted, then the payload is read as the type
// demands. The keys may thus come in any order, with the payload ahead of the type.
void codexLine(const char *line, qint64 length, CodexState &state)
{
    enum class Type { none, meta, context, compacted, record, event } type = Type::none;
    std::optional<Range> payload, timestamp;
    bool other = false;
    JSONBytes::members(line, length, 0, [&](Range k, Range v) {
        if (JSONBytes::keyIs(k, "type")) {
            if (JSONBytes::isQuoted(v, "session_meta"))
                type = Type::meta;
            else if (JSONBytes::isQuoted(v, "turn_context"))
                type = Type::context;
            else if (JSONBytes::isQuoted(v, "compacted"))
                type = Type::compacted;
            else if (JSONBytes::isQuoted(v, "token_usage_record"))
                type = Type::record;
            else if (JSONBytes::isQuoted(v, "event_msg"))
                type = Type::event;
            else {
                // A line of another type has nothing to give, so the walk ends before the rest of
                // it is scanned.
                other = true;
                return Visit::stop;
            }
        } else if (JSONBytes::keyIs(k, "payload")) {
            payload = v;
        } else if (JSONBytes::keyIs(k, "timestamp")) {
            timestamp = v;
        }
        return Visit::goOn;
    });
    // The walks below need an object as payload; a line without one changes nothing in the state.
    if (other || type == Type::none || !payload || payload->start[0] != '{')
        return;
    const auto text = [](Range v) { return JSONBytes::string(v); };
    switch (type) {
    // Both kinds set the folder, but only a turn context sets the model. A value that does not
    // read as a string leaves the earlier one in force.
    case Type::meta:
    case Type::context:
        JSONBytes::members(payload->start, payload->size(), 0, [&](Range k, Range v) {
            if (JSONBytes::keyIs(k, "cwd")) {
                if (const auto s = text(v))
                    state.folder = *s;
            } else if (type == Type::context && JSONBytes::keyIs(k, "model")) {
                if (const auto s = text(v))
                    state.model = *s;
            }
            return Visit::goOn;
        });
        return;
    case Type::compacted:
        JSONBytes::members(payload->start, payload->size(), 0, [&](Range k, Range v) {
            if (JSONBytes::keyIs(k, "compaction_response_id"))
                if (const auto s = text(v))
                    state.compactions.insert(*s);
            return Visit::goOn;
        });
        return;
    case Type::record: {
        std::optional<QString> id;
        std::optional<QJsonObject> usage;
        JSONBytes::members(payload->start, payload->size(), 0, [&](Range k, Range v) {
            if (JSONBytes::keyIs(k, "response_id"))
                id = text(v);
            else if (JSONBytes::keyIs(k, "usage"))
                if (const auto d = JSONBytes::decode(v); d && d->isObject())
                    usage = d->toObject();
            return Visit::goOn;
        });
        const std::optional<QDateTime> time = timestamp ? JSONBytes::date(*timestamp) : std::nullopt;
        // A record counts only with id, usage and time together. It waits here, as the line naming
        // its id may still follow.
        if (id && usage && time)
            state.pending << CodexState::Pending{*id, *usage, *time};
        return;
    }
    case Type::event: {
        bool tokenCount = false;
        std::optional<Range> info;
        JSONBytes::members(payload->start, payload->size(), 0, [&](Range k, Range v) {
            if (JSONBytes::keyIs(k, "type"))
                tokenCount = JSONBytes::isQuoted(v, "token_count");
            else if (JSONBytes::keyIs(k, "info"))
                info = v;
            return Visit::goOn;
        });
        if (!tokenCount || !info)
            return;
        // Decoded only once the event is known to be a token count; other events cost no more than
        // the walk.
        const auto decoded = JSONBytes::decode(*info);
        if (!decoded || !decoded->isObject())
            return;
        const QJsonObject infoObject = decoded->toObject();
        if (infoObject.isEmpty() || !infoObject.value(QLatin1String("total_token_usage")).isObject() || !timestamp)
            return;
        const std::optional<QDateTime> time = JSONBytes::date(*timestamp);
        if (!time)
            return;
        const Six totals = codexCounters(infoObject.value(QLatin1String("total_token_usage")).toObject());
        // A damaged running total is refused; the last sound one stays what the next is
        // counted from.
        if (totals.any(&UsageEntry::isDamagedRunningCount) || (state.last && *state.last == totals))
            return;
        // The increment is the event's own last usage if present, else the difference from the
        // last totals, else the totals themselves. With totals of 1000 and then 1500 and no last
        // usage, the entries stand for 1000 and 500.
        Six increment = totals;
        const QJsonValue lastUsage = infoObject.value(QLatin1String("last_token_usage"));
        if (lastUsage.isObject()) {
            increment = codexCounters(lastUsage.toObject());
            if (increment.any(&UsageEntry::isDamagedCount))
                return;
        } else if (state.last) {
            const Six &l = *state.last;
            increment = Six{totals.input - l.input,         totals.cached - l.cached, totals.cacheWrite - l.cacheWrite,
                            totals.output - l.output,       totals.reasoning - l.reasoning, totals.total - l.total};
        }
        // Built from the event alone, not from the file: time T, total 1500 and increment 500 give
        // "T|1500|500" wherever the line is found.
        const QString key = JSONBytes::string(*timestamp).value_or(QString()) + QLatin1Char('|')
            + QString::number(totals.total) + QLatin1Char('|') + QString::number(increment.total);
        // Set after the difference is taken, which needs the earlier totals, and before the entry
        // is judged: a damaged entry is left out, yet the next difference starts from these
        // totals.
        state.last = totals;
        const UsageEntry entry = codexEntry(increment, *time, state);
        if (!entry.isDamaged())
            state.pairs << qMakePair(key, entry);
        return;
    }
    case Type::none:
        return;
    }
}
} // namespace

namespace {
// The record lines of compacted responses count too; they are known only at the end.
CodexPairs codexPairs(CodexState state)
{
    for (const CodexState::Pending &record : std::as_const(state.pending)) {
        const Six counters = codexCounters(record.usage);
        // The prefix keeps these keys apart from those of token events. The entry gets the model
        // and folder the file ended with, since the state is complete by now.
        if (state.compactions.contains(record.id) && !counters.any(&UsageEntry::isDamagedCount))
            state.pairs << qMakePair(QStringLiteral("record|") + record.id, codexEntry(counters, record.time, state));
    }
    return state.pairs;
}
} // namespace

CodexPairs codexFile(const QString &path)
{
    CodexState state;
    forEachLine(path, {}, chunkBytes, [&state](const char *line, qint64 length) { codexLine(line, length, state); });
    return codexPairs(std::move(state));
}

QList<UsageEntry> readCodex(QStringList files, UsageCache &cache, bool onSeveralThreads)
{
    // The order of the files decides which of two equal keys wins below, so sorting makes the
    // result independent of the order given.
    std::sort(files.begin(), files.end());
    if (files.isEmpty())
        return {};
    const std::function<qint64(CodexState &, const QString &, qint64, QByteArray &)> readOn =
        [](CodexState &state, const QString &path, qint64 from, QByteArray &tail) {
            return forEachWholeLine(
                path, from, {}, chunkBytes, [&state](const char *line, qint64 length) { codexLine(line, length, state); },
                tail);
        };
    const std::function<CodexPairs(const CodexState &, const QByteArray &)> finish = [](const CodexState &state,
                                                                                       const QByteArray &tail) {
        // The tail is read into a copy, so the state handed in stays free of a last line that may
        // still be growing.
        CodexState done = state;
        if (!tail.isEmpty())
            codexLine(tail.constData(), tail.size(), done);
        return codexPairs(std::move(done));
    };
    // One slot per file, sized beforehand: each thread writes only its own slot and needs no lock.
    // The list must not be copied or resized while they run.
    QList<CodexPairs> results(files.size());
    std::vector<qsizetype> pending;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (std::optional<CodexPairs> kept = cache.keptValue<CodexPairs>(QStringLiteral("codex"), files[i]))
            results[i] = std::move(*kept);
        else
            pending.push_back(i);
    }
    // Here k counts the files still to be read, while i is the file's place in the sorted list and
    // in the results.
    const auto one = [&](qsizetype k) {
        const qsizetype i = pending[size_t(k)];
        results[i] = cache.growingRead<CodexState, CodexPairs>(QStringLiteral("codex"), files[i], readOn, finish);
    };
    if (onSeveralThreads) {
        inParallel(qsizetype(pending.size()), one);
    } else {
        for (qsizetype k = 0; k < qsizetype(pending.size()); ++k)
            one(k);
    }
    // The first entry with a key is kept, later ones are dropped, within a file as well as across
    // files.
    QSet<QString> taken;
    QList<UsageEntry> entries;
    for (const CodexPairs &pairs : std::as_const(results))
        for (const auto &pair : pairs)
            if (!taken.contains(pair.first)) {
                taken.insert(pair.first);
                entries << pair.second;
            }
    return entries;
}

} // namespace UsageReader
