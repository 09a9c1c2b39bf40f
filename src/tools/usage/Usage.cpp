#include "tools/usage/Usage.h"

#include "tools/usage/JSONBytes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <numeric>

using JSONBytes::Range;
using JSONBytes::Visit;

namespace {
QString usageText(const char *text) { return QCoreApplication::translate("Usage", text); }

// Calls `work(i)` for every i in [0, count) on the shared pool and the calling thread.
template <typename F> void inParallel(qsizetype count, F &&work)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(qsizetype(0));
        return;
    }
    std::vector<qsizetype> slots(static_cast<size_t>(count));
    std::iota(slots.begin(), slots.end(), qsizetype(0));
    QtConcurrent::blockingMap(slots, [&work](qsizetype i) { work(i); });
}

// An entry's place in report order, with its index among the entries it came from last so
// that equal times keep that order.
struct OrderKey {
    qint64 ms = 0;
    int source = 0;
    quint32 index = 0;
    bool operator<(const OrderKey &o) const
    {
        return ms != o.ms ? ms < o.ms : source != o.source ? source < o.source : index < o.index;
    }
};

OrderKey orderKey(const UsageEntry &e, qsizetype index)
{
    return OrderKey{e.time.toMSecsSinceEpoch(), int(e.source), quint32(index)};
}

// Sorted in parts on several threads, the parts then merged pairwise.
void sortKeys(std::vector<OrderKey> &keys)
{
    const qsizetype n = qsizetype(keys.size());
    const qsizetype parts = std::clamp<qsizetype>(QThreadPool::globalInstance()->maxThreadCount(), 1, 16);
    if (n < 65536 || parts == 1) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<qsizetype> bounds(static_cast<size_t>(parts + 1));
    for (qsizetype p = 0; p <= parts; ++p)
        bounds[size_t(p)] = n * p / parts;
    const auto at = [&](qsizetype p) { return keys.begin() + bounds[size_t(std::min(p, parts))]; };
    inParallel(parts, [&](qsizetype p) { std::sort(at(p), at(p + 1)); });
    for (qsizetype width = 1; width < parts; width *= 2) {
        std::vector<qsizetype> lefts;
        for (qsizetype p = 0; p + width < parts; p += 2 * width)
            lefts.push_back(p);
        inParallel(qsizetype(lefts.size()), [&](qsizetype k) {
            const qsizetype p = lefts[size_t(k)];
            std::inplace_merge(at(p), at(p + width), at(p + 2 * width));
        });
    }
}
} // namespace

// Records ---------------------------------------------------------------------------------

QString usageSourceRaw(UsageSource source)
{
    switch (source) {
    case UsageSource::claude: return QStringLiteral("claude");
    case UsageSource::codex: return QStringLiteral("codex");
    case UsageSource::gemini: return QStringLiteral("gemini");
    case UsageSource::copilot: return QStringLiteral("copilot");
    case UsageSource::opencode: return QStringLiteral("opencode");
    }
    return {};
}

QString usageSourceTitle(UsageSource source)
{
    switch (source) {
    case UsageSource::claude: return QStringLiteral("Claude Code");
    case UsageSource::codex: return QStringLiteral("Codex");
    case UsageSource::gemini: return QStringLiteral("Gemini CLI");
    case UsageSource::copilot: return QStringLiteral("Copilot CLI");
    case UsageSource::opencode: return QStringLiteral("OpenCode");
    }
    return {};
}

const QList<UsageSource> &allUsageSources()
{
    static const QList<UsageSource> all{UsageSource::claude, UsageSource::codex, UsageSource::gemini, UsageSource::copilot,
                                        UsageSource::opencode};
    return all;
}

QString usageSpanTitle(UsageSpan span)
{
    switch (span) {
    case UsageSpan::today: return usageText("Today");
    case UsageSpan::week: return usageText("Week");
    case UsageSpan::month: return usageText("Month");
    }
    return {};
}

QString usageSpanWords(UsageSpan span)
{
    switch (span) {
    case UsageSpan::today: return usageText("today");
    case UsageSpan::week: return usageText("in the last 7 days");
    case UsageSpan::month: return usageText("in the last 30 days");
    }
    return {};
}

const QList<UsageSpan> &allUsageSpans()
{
    static const QList<UsageSpan> all{UsageSpan::today, UsageSpan::week, UsageSpan::month};
    return all;
}

QDateTime usageSpanStart(UsageSpan span, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    const int back = span == UsageSpan::today ? 0 : span == UsageSpan::week ? 6 : 29;
    const QDate first = today.addDays(-back);
    const QDateTime start = first.isValid() ? first.startOfDay() : today.startOfDay();
    return start.isValid() ? start : today.startOfDay();
}

qint64 UsageSlot::totalTokens() const
{
    qint64 sum = 0;
    for (qint64 n : tokens)
        sum += n;
    return sum;
}

bool toolOrder(const SourceTokens &a, const SourceTokens &b)
{
    if (a.tokens != b.tokens)
        return a.tokens > b.tokens;
    return usageSourceTitle(a.source) < usageSourceTitle(b.source);
}

// Entries ---------------------------------------------------------------------------------

void UsageEntries::const_iterator::seek(qsizetype index)
{
    m_index = index;
    if (!m_data || m_data->starts.empty()) {
        m_block = 0;
        return;
    }
    const auto after = std::upper_bound(m_data->starts.cbegin(), m_data->starts.cend(), index);
    m_block = std::max<qsizetype>(0, (after - m_data->starts.cbegin()) - 1);
}

UsageEntries UsageEntries::fromSorted(std::vector<std::shared_ptr<const Block>> blocks)
{
    UsageEntries out;
    auto data = std::make_shared<Data>();
    for (std::shared_ptr<const Block> &block : blocks) {
        if (!block || block->empty())
            continue;
        data->starts.push_back(data->size);
        data->size += qsizetype(block->size());
        data->blocks.push_back(std::move(block));
    }
    if (data->size > 0)
        out.m_data = std::move(data);
    return out;
}

UsageEntries UsageEntries::fromOrdered(qsizetype count, const std::function<void(qsizetype, qsizetype, Block &)> &fill)
{
    std::vector<std::shared_ptr<const Block>> blocks(size_t((std::max<qsizetype>(count, 0) + kBlock - 1) / kBlock));
    inParallel(qsizetype(blocks.size()), [&](qsizetype b) {
        auto block = std::make_shared<Block>();
        const qsizetype first = b * kBlock, last = std::min(count, first + kBlock);
        block->reserve(size_t(last - first));
        fill(first, last, *block);
        blocks[size_t(b)] = std::move(block);
    });
    return fromSorted(std::move(blocks));
}

UsageEntries::UsageEntries(QList<UsageEntry> entries)
{
    // Each entry is moved once, straight into its block; only small keys are sorted.
    UsageEntry *raw = entries.data();
    const qsizetype n = entries.size();
    std::vector<OrderKey> keys;
    if (!std::is_sorted(raw, raw + n, usageEarlier)) {
        keys.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            keys[size_t(i)] = orderKey(raw[i], i);
        sortKeys(keys);
    }
    *this = fromOrdered(n, [&](qsizetype first, qsizetype last, Block &block) {
        for (qsizetype i = first; i < last; ++i)
            block.push_back(std::move(raw[keys.empty() ? i : qsizetype(keys[size_t(i)].index)]));
    });
}

bool UsageEntries::operator==(const UsageEntries &other) const
{
    return m_data == other.m_data || (size() == other.size() && std::equal(begin(), end(), other.begin()));
}

qsizetype UsageEntries::sharedBlocks(const UsageEntries &other) const
{
    if (!m_data || !other.m_data)
        return 0;
    QSet<const Block *> mine;
    for (const auto &block : m_data->blocks)
        mine.insert(block.get());
    qsizetype n = 0;
    for (const auto &block : other.m_data->blocks)
        n += mine.contains(block.get()) ? 1 : 0;
    return n;
}

std::optional<UsageEntries> UsageEntries::edited(const QList<UsageEntry> &removed, const QList<UsageEntry> &added) const
{
    if (removed.isEmpty() && added.isEmpty())
        return *this;
    std::vector<std::shared_ptr<const Block>> blocks = m_data ? m_data->blocks : std::vector<std::shared_ptr<const Block>>{};
    if (blocks.empty())
        blocks.push_back(std::make_shared<const Block>());
    // Each change goes to the block its time falls in, by the blocks' first entries as they
    // were; a block is copied once, on its first change.
    std::vector<UsageEntry> firsts;
    std::vector<UsageEntry> lasts;
    for (const auto &block : blocks) {
        firsts.push_back(block->empty() ? UsageEntry{} : block->front());
        lasts.push_back(block->empty() ? UsageEntry{} : block->back());
    }
    QHash<qsizetype, std::shared_ptr<Block>> copies;
    const auto own = [&](qsizetype b) -> Block & {
        auto it = copies.find(b);
        if (it == copies.end())
            it = copies.insert(b, std::make_shared<Block>(*blocks[size_t(b)]));
        return **it;
    };
    const auto home = [&](const UsageEntry &e) {
        const auto after = std::upper_bound(firsts.cbegin(), firsts.cend(), e, usageEarlier);
        return std::max<qsizetype>(0, (after - firsts.cbegin()) - 1);
    };
    for (const UsageEntry &gone : removed) {
        bool found = false;
        // Equal times may run over a block's edge: look back while a block can hold it.
        for (qsizetype b = home(gone); b >= 0 && !found; --b) {
            if (usageEarlier(lasts[size_t(b)], gone))
                break;
            const Block &current = copies.contains(b) ? *copies.value(b) : *blocks[size_t(b)];
            const auto [from, to] = std::equal_range(current.cbegin(), current.cend(), gone, usageEarlier);
            const auto hit = std::find(from, to, gone);
            if (hit == to)
                continue;
            Block &mine = own(b);
            mine.erase(mine.begin() + (hit - current.cbegin()));
            found = true;
        }
        if (!found)
            return std::nullopt;
    }
    for (const UsageEntry &e : added) {
        Block &mine = own(home(e));
        mine.insert(std::upper_bound(mine.begin(), mine.end(), e, usageEarlier), e);
    }
    std::vector<std::shared_ptr<const Block>> out;
    out.reserve(blocks.size() + 1);
    for (qsizetype b = 0; b < qsizetype(blocks.size()); ++b) {
        const auto copy = copies.constFind(b);
        if (copy == copies.cend()) {
            out.push_back(blocks[size_t(b)]);
            continue;
        }
        const Block &changed = **copy;
        // A block grown to twice its size is cut in two.
        if (qsizetype(changed.size()) >= 2 * kBlock) {
            const auto middle = changed.begin() + qsizetype(changed.size()) / 2;
            out.push_back(std::make_shared<const Block>(changed.begin(), middle));
            out.push_back(std::make_shared<const Block>(middle, changed.end()));
        } else {
            out.push_back(*copy);
        }
    }
    return fromSorted(std::move(out));
}

// Cache -----------------------------------------------------------------------------------

std::optional<UsageCache::Stamp> UsageCache::stamp(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<UsageCache::Found> UsageCache::look(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Found{Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec},
                 quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray UsageCache::headOf(const QString &path, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool UsageCache::stillStarts(const QString &path, const Mark &mark)
{
    if (mark.whole <= 0 || mark.head.isEmpty())
        return false;
    if (headOf(path, std::min(mark.whole, kHeadBytes)) != mark.head)
        return false;
    QFile file(path);
    char last = 0;
    return file.open(QIODevice::ReadOnly) && file.seek(mark.whole - 1) && file.getChar(&last) && last == '\n';
}

void UsageCache::openPass()
{
    const QMutexLocker lock(&m_lock);
    m_current.clear();
    m_reading = 0;
    m_bytesReading = 0;
}

void UsageCache::closePass()
{
    const QMutexLocker lock(&m_lock);
    m_kept = std::move(m_current);
    m_current.clear();
    m_filesRead = m_reading;
    m_bytesRead = m_bytesReading;
}

qint64 UsageCache::filesRead() const
{
    const QMutexLocker lock(&m_lock);
    return m_filesRead;
}

qint64 UsageCache::bytesRead() const
{
    const QMutexLocker lock(&m_lock);
    return m_bytesRead;
}

// Files and lines -------------------------------------------------------------------------

namespace UsageReader {

QStringList logFiles(const QString &root, const QStringList &endings, const QDateTime &earliest)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const qint64 earliestNs = earliest.toMSecsSinceEpoch() * 1'000'000;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        bool matches = false;
        for (const QString &ending : endings)
            matches = matches || name.endsWith(ending);
        if (!matches)
            continue;
        const std::optional<UsageCache::Stamp> st = UsageCache::stamp(path);
        if (!st || st->modifiedNs < earliestNs)
            continue;
        found << path;
    }
    return found;
}

namespace {
// Hands the lines from `from` over; the bytes after the last line feed go to `tail` when
// given, else they are the last line. Gives the offset after the last line feed.
qint64 cutLines(const QString &path, qint64 from, const QByteArray &required, qint64 chunk,
                const std::function<void(const char *, qint64)> &handler, QByteArray *tail)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return from;
    if (from > 0 && !file.seek(from))
        return from;
    const QByteArrayView needle(required);
    chunk = std::max<qint64>(chunk, 1);
    // One buffer per thread, kept between files: a fresh one would fault in new pages each time.
    thread_local std::vector<char> storage;
    qint64 used = 0;     // bytes of the buffer holding the file's bytes not yet handed over
    qint64 scanFrom = 0; // where the search for the next line feed goes on
    qint64 base = from;  // file offset of the buffer's first byte
    const auto hand = [&](const char *line, qint64 length) {
        if (length == 0)
            return;
        if (needle.isEmpty() || QByteArrayView(line, length).contains(needle))
            handler(line, length);
    };
    for (;;) {
        if (qint64(storage.size()) < used + chunk)
            storage.resize(size_t(used + chunk));
        const qint64 got = file.read(storage.data() + used, chunk);
        const bool atEnd = got <= 0;
        used += std::max<qint64>(got, 0);
        const char *data = storage.data();
        qint64 lineStart = 0;
        while (lineStart < used) {
            const qint64 start = lineStart == 0 ? scanFrom : lineStart;
            const void *hit = start < used ? std::memchr(data + start, '\n', size_t(used - start)) : nullptr;
            if (hit) {
                const qint64 p = static_cast<const char *>(hit) - data;
                hand(data + lineStart, p - lineStart);
                lineStart = p + 1;
            } else if (atEnd && !tail) {
                hand(data + lineStart, used - lineStart);
                lineStart = used;
            } else {
                break;
            }
        }
        if (atEnd) {
            if (tail)
                *tail = QByteArray(data + lineStart, used - lineStart);
            const qint64 end = tail ? base + lineStart : base + used;
            // A buffer grown for a very long line is not kept.
            if (qint64(storage.size()) > 4 * std::max<qint64>(chunk, chunkBytes))
                std::vector<char>().swap(storage);
            return end;
        }
        // A line longer than the reads so far stays where it is: moving it onto itself on
        // every read would make a long line cost its length squared.
        if (lineStart > 0)
            std::memmove(storage.data(), data + lineStart, size_t(used - lineStart));
        used -= lineStart;
        base += lineStart;
        scanFrom = used;
    }
}
} // namespace

void forEachLine(const QString &path, const QByteArray &required, qint64 chunk,
                 const std::function<void(const char *, qint64)> &handler)
{
    cutLines(path, 0, required, chunk, handler, nullptr);
}

qint64 forEachWholeLine(const QString &path, qint64 from, const QByteArray &required, qint64 chunk,
                        const std::function<void(const char *, qint64)> &handler, QByteArray &tail)
{
    tail.clear();
    return cutLines(path, from, required, chunk, handler, &tail);
}

void forEachObject(const QString &path, const QByteArray &required, qint64 chunk,
                   const std::function<void(const QJsonObject &)> &handler)
{
    forEachLine(path, required, chunk, [&handler](const char *line, qint64 length) {
        const auto value = JSONBytes::decode(Range{line, line + length});
        if (value && value->isObject())
            handler(value->toObject());
    });
}

// Claude Code -----------------------------------------------------------------------------

namespace {
struct Counters {
    qint64 input = 0, output = 0, cacheCreation = 0, five = 0, hour = 0, cacheRead = 0;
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
};

qint64 jsonInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= 9e18)
        return 0;
    return qint64(d);
}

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

namespace {
// Whether a record takes the place of the one kept for its key: more tokens, or as many
// and the kept one a sub-agent's copy.
bool replaces(const ClaudeFound &found, const ClaudeFound &kept)
{
    const qint64 now = found.entry.total(), before = kept.entry.total();
    return now > before || (now == before && kept.sidechain && !found.sidechain);
}
} // namespace

namespace {
void keepMoved(ClaudeTable &table, const QString &key, ClaudeFound &&found)
{
    const qsizetype size = table.size();
    ClaudeFound &slot = table[key];
    if (table.size() != size || replaces(found, slot))
        slot = std::move(found);
}
} // namespace

void keep(ClaudeTable &table, const QString &key, const ClaudeFound &found)
{
    // One lookup: a new key grows the table.
    const qsizetype size = table.size();
    ClaudeFound &slot = table[key];
    if (table.size() != size || replaces(found, slot))
        slot = found;
}

namespace {
// The text of a value, shared with the last line's when its bytes are the same.
template <typename T> const T &sharedText(Range v, QByteArray &bytes, T &text, T (*decode)(Range))
{
    if (bytes.isNull() || QByteArrayView(v.start, v.size()) != QByteArrayView(bytes)) {
        bytes = QByteArray(v.start, v.size());
        text = decode(v);
    }
    return text;
}
} // namespace

void claudeLine(const char *line, qint64 length, ClaudeTable &table, ClaudeTexts *texts)
{
    ClaudeTexts own;
    ClaudeTexts &shared = texts ? *texts : own;
    std::optional<Range> message, timestamp, sessionId, cwd;
    bool apiError = false, sidechain = false;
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
    QString key;
    if (id->startsWith(QLatin1String("msg_")) || id->startsWith(QLatin1String("resp_"))) {
        key = *id;
    } else {
        const QString stampText = JSONBytes::string(*timestamp).value_or(QString());
        const QString session = sessionId ? JSONBytes::string(*sessionId).value_or(QString()) : QString();
        key = *id + QLatin1Char('|') + session + QLatin1Char('|') + stampText;
    }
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
    UsageEntry base;
    base.source = UsageSource::claude;
    base.time = *time;
    if (cwd)
        base.folder = sharedText<std::optional<QString>>(*cwd, shared.folderBytes, shared.folder, JSONBytes::string);
    const QString model = modelValue ? sharedText<QString>(*modelValue, shared.modelBytes, shared.model, [](Range v) {
        return JSONBytes::string(v).value_or(QStringLiteral("unknown"));
    }) : QStringLiteral("unknown");
    const bool advisors = iterations && iterations->size() >= 3;
    if (model != QLatin1String("<synthetic>")) {
        ClaudeFound found{advisors ? base : std::move(base), sidechain};
        found.entry.model = fast ? model + QLatin1String("-fast") : model;
        c.split(found.entry);
        if (c.five < 0 || c.hour < 0 || c.cacheCreation < 0 || found.entry.hasNegative())
            return;
        keepMoved(table, key, std::move(found));
    }
    if (!advisors)
        return;
    const auto decoded = JSONBytes::decode(*iterations);
    if (!decoded || !decoded->isArray())
        return;
    const QJsonArray list = decoded->toArray();
    for (const QJsonValue &v : list)
        if (!v.isObject())
            return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject element = list.at(i).toObject();
        if (element.value(QLatin1String("type")).toString() != QLatin1String("advisor_message")
            || !element.value(QLatin1String("type")).isString())
            continue;
        const QJsonValue usageValue = element.value(QLatin1String("usage"));
        const QJsonObject from = usageValue.isObject() ? usageValue.toObject() : element;
        UsageEntry e = base;
        const QJsonValue ownModel = element.value(QLatin1String("model"));
        e.model = ownModel.isString() ? ownModel.toString() : model;
        if (from.value(QLatin1String("speed")).toString() == QLatin1String("fast"))
            e.model += QLatin1String("-fast");
        const Counters counters = countersOf(from);
        counters.split(e);
        if (counters.five < 0 || counters.hour < 0 || counters.cacheCreation < 0 || e.hasNegative())
            continue;
        keep(table, key + QLatin1Char('#') + QString::number(i), ClaudeFound{e, sidechain});
    }
}

ClaudeTable claudeFile(const QString &path)
{
    ClaudeTable table;
    forEachLine(path, QByteArrayLiteral("\"usage\""), chunkBytes,
                [&table](const char *line, qint64 length) { claudeLine(line, length, table); });
    return table;
}

namespace {
void keepAll(ClaudeTable &into, const ClaudeTable &from)
{
    if (into.isEmpty()) {
        into = from;
        return;
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        keep(into, it.key(), it.value());
}

struct ClaudeRead {
    ClaudeTable table; // the file's records
    ClaudeTable fresh; // the records of the bytes read in this pass
    UsageCache::How how = UsageCache::How::whole;
};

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
    const auto one = [&](int i) {
        ClaudeRead &r = reads[i];
        ClaudeTexts texts;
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
    if (pending.size() > 1) {
        // The other work first in the pool's queue, so it is never the last to finish.
        QList<QFuture<void>> aside;
        for (const std::function<void()> &work : alongside)
            aside << QtConcurrent::run(work);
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
int joinShard(const QString &key)
{
    // The top bits of a mixed hash, so that no shard's keys share the bits its own table uses.
    return int((quint64(qHash(key, size_t(0x2545F491))) * 0x9E3779B97F4A7C15ULL) >> 58);
}

// The last pass's join of Claude Code's files: for each key the record that counts, in the
// files' tables it keeps, so that a pass after a log grew adds only the new records.
struct ClaudeJoin {
    using Shard = QHash<QStringView, const ClaudeFound *>;
    QStringList files;
    qint64 start = 0;
    QList<ClaudeTable> tables;
    std::deque<std::pair<QString, ClaudeFound>> later; // records of later passes
    std::vector<Shard> shards;
    Shard &shardOf(const QString &key) { return shards[size_t(joinShard(key))]; }
};

ClaudeJoin joined(const QStringList &files, qint64 start, const QList<ClaudeRead> &reads)
{
    ClaudeJoin join{files, start, {}, {}, std::vector<ClaudeJoin::Shard>(kJoinShards)};
    for (const ClaudeRead &r : reads)
        join.tables << r.table;
    // Each file's records grouped by shard.
    struct Grouped {
        std::vector<std::pair<const QString *, const ClaudeFound *>> records;
        std::array<quint32, kJoinShards + 1> starts{};
    };
    std::vector<Grouped> grouped(static_cast<size_t>(join.tables.size()));
    inParallel(join.tables.size(), [&](qsizetype f) {
        const ClaudeTable &table = join.tables.at(f);
        Grouped &g = grouped[size_t(f)];
        std::vector<quint8> shards;
        shards.reserve(size_t(table.size()));
        std::array<quint32, kJoinShards + 1> next{};
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            shards.push_back(quint8(joinShard(it.key())));
            ++next[shards.back() + 1];
        }
        for (int i = 0; i < kJoinShards; ++i)
            next[i + 1] += next[i];
        g.starts = next;
        g.records.resize(shards.size());
        size_t i = 0;
        for (auto it = table.cbegin(); it != table.cend(); ++it, ++i)
            g.records[next[shards[i]]++] = {&it.key(), &it.value()};
    });
    inParallel(kJoinShards, [&](qsizetype shard) {
        qsizetype count = 0;
        for (const Grouped &g : grouped)
            count += g.starts[size_t(shard) + 1] - g.starts[size_t(shard)];
        ClaudeJoin::Shard &into = join.shards[size_t(shard)];
        into.reserve(count);
        // Files in their order, so a tie goes to the same record as in a join of one table.
        for (const Grouped &g : grouped)
            for (quint32 r = g.starts[size_t(shard)]; r < g.starts[size_t(shard) + 1]; ++r) {
                const qsizetype size = into.size();
                const ClaudeFound *&slot = into[QStringView(*g.records[r].first)];
                if (into.size() != size || replaces(*g.records[r].second, *slot))
                    slot = g.records[r].second;
            }
    });
    return join;
}

// The joined entries from `windowStart` on, gathered on several threads.
std::vector<const UsageEntry *> joinedEntries(const ClaudeJoin &join, const QDateTime &windowStart)
{
    std::vector<std::vector<const UsageEntry *>> parts(join.shards.size());
    inParallel(qsizetype(parts.size()), [&](qsizetype shard) {
        const ClaudeJoin::Shard &table = join.shards[size_t(shard)];
        auto &part = parts[size_t(shard)];
        part.reserve(size_t(table.size()));
        for (const ClaudeFound *found : table)
            if (found->entry.time >= windowStart)
                part.push_back(&found->entry);
    });
    std::vector<const UsageEntry *> out;
    size_t count = 0;
    for (const auto &part : parts)
        count += part.size();
    out.reserve(count);
    for (const auto &part : parts)
        out.insert(out.end(), part.cbegin(), part.cend());
    return out;
}
} // namespace

QList<UsageEntry> readClaude(const QStringList &files, UsageCache &cache)
{
    const ClaudeJoin join = joined(files, 0, readClaudeFiles(files, cache));
    QList<UsageEntry> entries;
    for (const ClaudeJoin::Shard &shard : join.shards)
        for (const ClaudeFound *found : shard)
            entries << found->entry;
    return entries;
}

ClaudeChange claudeChanges(const QStringList &files, const QDateTime &windowStart, UsageCache &cache,
                           const QList<std::function<void()>> &alongside)
{
    QList<ClaudeRead> reads = readClaudeFiles(files, cache, alongside);
    std::any &memo = cache.passMemo(QStringLiteral("claude"));
    ClaudeJoin *last = std::any_cast<ClaudeJoin>(&memo);
    const qint64 start = windowStart.toMSecsSinceEpoch();
    const bool onward = last && last->files == files && last->start == start
        && std::none_of(reads.cbegin(), reads.cend(), [](const ClaudeRead &r) { return r.how == UsageCache::How::whole; });
    ClaudeChange change;
    if (!onward) {
        memo.reset(); // the last join goes before the new one is made
        // Moved in, never copied: its shards point into its own records.
        memo = joined(files, start, reads);
        change.entries = joinedEntries(*std::any_cast<ClaudeJoin>(&memo), windowStart);
        return change;
    }
    change.whole = false;
    QHash<QString, QList<ModelPrices::Row>> prices;
    const auto shown = [&](const UsageEntry &e, QList<UsageEntry> &into) {
        if (e.time >= windowStart)
            into << ModelPrices::priced(e, prices);
    };
    for (const ClaudeRead &r : std::as_const(reads)) {
        if (r.how != UsageCache::How::grown)
            continue;
        for (auto it = r.fresh.cbegin(); it != r.fresh.cend(); ++it) {
            ClaudeJoin::Shard &merged = last->shardOf(it.key());
            const auto held = merged.find(QStringView(it.key()));
            if (held != merged.end() && !replaces(it.value(), **held))
                continue;
            const auto &[key, found] = last->later.emplace_back(it.key(), it.value());
            if (held == merged.end()) {
                merged.insert(QStringView(key), &found);
                shown(found.entry, change.added);
                continue;
            }
            const UsageEntry &before = (*held)->entry;
            if (!(found.entry == before)) {
                shown(before, change.dropped);
                shown(found.entry, change.added);
            }
            *held = &found;
        }
    }
    return change;
}

// Codex -----------------------------------------------------------------------------------

namespace {
struct Six {
    qint64 input = 0, cached = 0, cacheWrite = 0, output = 0, reasoning = 0, total = 0;
    bool operator==(const Six &) const = default;
};

Six codexCounters(const QJsonObject &o)
{
    return Six{jsonInt(o.value(QLatin1String("input_tokens"))),       jsonInt(o.value(QLatin1String("cached_input_tokens"))),
               jsonInt(o.value(QLatin1String("cache_write_input_tokens"))), jsonInt(o.value(QLatin1String("output_tokens"))),
               jsonInt(o.value(QLatin1String("reasoning_output_tokens"))), jsonInt(o.value(QLatin1String("total_tokens")))};
}

struct CodexState {
    std::optional<QString> folder;
    QString model = QStringLiteral("unknown");
    std::optional<Six> last;
    QSet<QString> compactions;
    struct Pending {
        QString id;
        QJsonObject usage;
        QDateTime time;
    };
    QList<Pending> pending;
    CodexPairs pairs;
};

UsageEntry codexEntry(const Six &c, const QDateTime &time, const CodexState &state)
{
    UsageEntry e;
    e.source = UsageSource::codex;
    e.model = state.model;
    e.time = time;
    e.folder = state.folder;
    const qint64 in = std::max<qint64>(c.input, 0) - std::max<qint64>(c.cached, 0) - std::max<qint64>(c.cacheWrite, 0);
    e.input = in < 1 ? 0 : in;
    e.output = c.output < 1 ? 0 : c.output;
    e.cacheWrite = std::max<qint64>(c.cacheWrite, 0);
    e.cacheRead = std::max<qint64>(c.cached, 0);
    return e;
}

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
    if (other || type == Type::none || !payload || payload->start[0] != '{')
        return;
    const auto text = [](Range v) { return JSONBytes::string(v); };
    switch (type) {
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
        if (state.last && *state.last == totals)
            return;
        Six increment = totals;
        const QJsonValue lastUsage = infoObject.value(QLatin1String("last_token_usage"));
        if (lastUsage.isObject()) {
            increment = codexCounters(lastUsage.toObject());
        } else if (state.last) {
            const Six &l = *state.last;
            increment = Six{totals.input - l.input,         totals.cached - l.cached, totals.cacheWrite - l.cacheWrite,
                            totals.output - l.output,       totals.reasoning - l.reasoning, totals.total - l.total};
        }
        const QString key = JSONBytes::string(*timestamp).value_or(QString()) + QLatin1Char('|')
            + QString::number(totals.total) + QLatin1Char('|') + QString::number(increment.total);
        state.pairs << qMakePair(key, codexEntry(increment, *time, state));
        state.last = totals;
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
    for (const CodexState::Pending &record : std::as_const(state.pending))
        if (state.compactions.contains(record.id))
            state.pairs << qMakePair(QStringLiteral("record|") + record.id,
                                     codexEntry(codexCounters(record.usage), record.time, state));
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
        CodexState done = state;
        if (!tail.isEmpty())
            codexLine(tail.constData(), tail.size(), done);
        return codexPairs(std::move(done));
    };
    QList<CodexPairs> results(files.size());
    std::vector<qsizetype> pending;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (std::optional<CodexPairs> kept = cache.keptValue<CodexPairs>(QStringLiteral("codex"), files[i]))
            results[i] = std::move(*kept);
        else
            pending.push_back(i);
    }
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

// Gemini CLI and Copilot CLI --------------------------------------------------------------

namespace {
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
    UsageEntry e;
    e.source = UsageSource::gemini;
    const QJsonValue model = m.value(QLatin1String("model"));
    e.model = model.isString() ? model.toString() : QStringLiteral("unknown");
    e.time = *time;
    e.folder = folder;
    const qint64 fresh = input - cached;
    e.input = (fresh < 1 ? 0 : fresh) + tool;
    e.output = output + thoughts;
    e.cacheRead = cached;
    if (input < 0 || tool < 0 || output < 0 || thoughts < 0 || e.hasNegative())
        return;
    results.insert(session + QLatin1Char('|') + id.toString(), e);
}
} // namespace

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
                QString session = info.completeBaseName();
                std::optional<QString> folder = recorded;
                if (info.suffix() != QLatin1String("json")) {
                    forEachObject(file, {}, chunkBytes, [&](const QJsonObject &o) {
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

QList<UsageEntry> readCopilot(const QStringList &files)
{
    QList<UsageEntry> out;
    for (const QString &file : files) {
        std::optional<QString> folder;
        QHash<QString, std::array<qint64, 4>> last;
        const std::optional<UsageCache::Stamp> st = UsageCache::stamp(file);
        const QDateTime fileTime = st ? QDateTime::fromMSecsSinceEpoch(st->modifiedNs / 1'000'000, Qt::UTC)
                                      : QDateTime::currentDateTimeUtc();
        forEachObject(file, QByteArrayLiteral("\"session."), chunkBytes, [&](const QJsonObject &o) {
            const QString type = o.value(QLatin1String("type")).toString();
            const QJsonObject data = o.value(QLatin1String("data")).toObject();
            if (type == QLatin1String("session.start")) {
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
                const std::array<qint64, 4> previous = last.value(it.key(), {0, 0, 0, 0});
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
                e.cacheRead = std::max<qint64>(delta[2], 0);
                e.cacheWrite = std::max<qint64>(delta[3], 0);
                const qint64 in = delta[0] - e.cacheRead - e.cacheWrite;
                e.input = in < 1 ? 0 : in;
                e.output = delta[1] < 1 ? 0 : delta[1];
                out << e;
            }
        });
    }
    return out;
}

// OpenCode --------------------------------------------------------------------------------

namespace {
using SqlRow = QList<std::optional<QString>>;
QList<SqlRow> sqlRows(sqlite3 *db, const char *statement)
{
    QList<SqlRow> rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return rows;
    }
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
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

QList<UsageEntry> readOpenCode(const QStringList &databases, const QDateTime &windowStart)
{
    QHash<QString, UsageEntry> messages;
    QStringList order;
    for (const QString &path : databases) {
        sqlite3 *db = nullptr;
        // Read-only through a URI, so nothing of the agent's database is ever written.
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK || !db) {
            sqlite3_close(db);
            continue;
        }
        sqlite3_busy_timeout(db, 0);
        QSet<QString> tables;
        for (const SqlRow &row : sqlRows(db, "SELECT name FROM sqlite_master WHERE type = 'table'"))
            if (!row.isEmpty() && row[0])
                tables.insert(*row[0]);
        QList<SqlRow> rows;
        if (tables.contains(QStringLiteral("message")))
            rows += sqlRows(db, tables.contains(QStringLiteral("session"))
                                    ? "SELECT m.id, m.data, s.directory FROM message m LEFT JOIN session s ON s.id = m.session_id"
                                    : "SELECT m.id, m.data, NULL FROM message m");
        if (tables.contains(QStringLiteral("session_message")))
            rows += sqlRows(db, tables.contains(QStringLiteral("session_v2"))
                                    ? "SELECT m.id, m.data, s.directory FROM session_message m LEFT JOIN session_v2 s ON s.id = "
                                      "m.session_id WHERE s.fork_session_id IS NULL OR s.fork_boundary IS NULL OR m.seq > "
                                      "s.fork_boundary"
                                    : "SELECT m.id, m.data, NULL FROM session_message m");
        sqlite3_close(db);
        for (const SqlRow &row : std::as_const(rows)) {
            if (row.size() < 3 || !row[0] || !row[1] || messages.contains(*row[0]))
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(row[1]->toUtf8());
            if (!doc.isObject())
                continue;
            const QJsonObject o = doc.object();
            const QJsonValue role = o.value(QLatin1String("role"));
            const QJsonValue type = o.value(QLatin1String("type"));
            const QJsonValue kind = role.isString() ? role : type;
            if (!kind.isString() || kind.toString() != QLatin1String("assistant"))
                continue;
            const QJsonValue tokensValue = o.value(QLatin1String("tokens"));
            const QJsonValue created = o.value(QLatin1String("time")).toObject().value(QLatin1String("created"));
            if (!tokensValue.isObject() || !created.isDouble())
                continue;
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(created.toDouble()), Qt::UTC);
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
            e.input = jsonInt(tokens.value(QLatin1String("input")));
            e.output = jsonInt(tokens.value(QLatin1String("output"))) + jsonInt(tokens.value(QLatin1String("reasoning")));
            e.cacheWrite = jsonInt(cache.value(QLatin1String("write")));
            e.cacheRead = jsonInt(cache.value(QLatin1String("read")));
            if (o.value(QLatin1String("cost")).isDouble())
                e.recordedCost = o.value(QLatin1String("cost")).toDouble();
            if (e.hasNegative() || jsonInt(tokens.value(QLatin1String("reasoning"))) < 0)
                continue;
            messages.insert(*row[0], e);
            order << *row[0];
        }
    }
    QList<UsageEntry> out;
    for (const QString &id : std::as_const(order))
        out << messages.value(id);
    return out;
}

namespace {
// OpenCode's rows, read again only when a database or its write-ahead log changed.
QList<UsageEntry> openCodeEntries(const QStringList &databases, const QDateTime &start, std::any &memo)
{
    QList<std::optional<UsageCache::Stamp>> stamps;
    for (const QString &path : databases)
        stamps << UsageCache::stamp(path) << UsageCache::stamp(path + QLatin1String("-wal"));
    struct Kept {
        QStringList databases;
        QList<std::optional<UsageCache::Stamp>> stamps;
        qint64 start = 0;
        QList<UsageEntry> entries;
    };
    const Kept *kept = std::any_cast<Kept>(&memo);
    const qint64 startMs = start.toMSecsSinceEpoch();
    if (kept && kept->databases == databases && kept->stamps == stamps && kept->start == startMs)
        return kept->entries;
    Kept fresh{databases, stamps, startMs, readOpenCode(databases, start)};
    // A database seen busy gives nothing; it is read again on the next pass.
    if (fresh.entries.isEmpty())
        memo.reset();
    else
        memo = fresh;
    return fresh.entries;
}
} // namespace

// The pass --------------------------------------------------------------------------------

namespace {
// The last report's entries and the other agents' part of them, so that the next pass
// changes only what changed.
struct ReportMemo {
    qint64 start = 0;
    QList<UsageEntry> read;   // every agent's but Claude Code's, as read
    QList<UsageEntry> others; // the same inside the window, priced, in report order
    UsageEntries entries;
};

// What `before` lacks of `after` and the reverse; both in report order.
void differences(const QList<UsageEntry> &before, const QList<UsageEntry> &after, QList<UsageEntry> &removed,
                 QList<UsageEntry> &added)
{
    qsizetype i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && usageEarlier(before[i], after[j]))) {
            removed << before[i++];
        } else if (i == before.size() || usageEarlier(after[j], before[i])) {
            added << after[j++];
        } else {
            // A run of equal times and agents: matched entry by entry, in any order.
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < before.size() && !usageEarlier(before[i], before[iEnd]))
                ++iEnd;
            while (jEnd < after.size() && !usageEarlier(after[j], after[jEnd]))
                ++jEnd;
            QList<bool> matched(jEnd - j, false);
            for (qsizetype a = i; a < iEnd; ++a) {
                bool found = false;
                for (qsizetype b = j; b < jEnd && !found; ++b)
                    if (!matched[b - j] && before[a] == after[b])
                        matched[b - j] = found = true;
                if (!found)
                    removed << before[a];
            }
            for (qsizetype b = j; b < jEnd; ++b)
                if (!matched[b - j])
                    added << after[b];
            i = iEnd;
            j = jEnd;
        }
    }
}

// Claude Code's entries from the kept join, when a report is made again from its parts.
std::vector<const UsageEntry *> claudeKept(UsageCache &cache, const QDateTime &windowStart)
{
    const ClaudeJoin *join = std::any_cast<ClaudeJoin>(&cache.passMemo(QStringLiteral("claude")));
    return join ? joinedEntries(*join, windowStart) : std::vector<const UsageEntry *>{};
}

// Claude Code's entries, priced here, and the other agents' priced ones, in report order.
UsageEntries together(const std::vector<const UsageEntry *> &unpriced, const QList<UsageEntry> &priced)
{
    const qsizetype first = qsizetype(unpriced.size()), count = first + priced.size();
    std::vector<OrderKey> keys(static_cast<size_t>(count));
    constexpr qsizetype kSlice = 65536;
    inParallel((count + kSlice - 1) / kSlice, [&](qsizetype slice) {
        for (qsizetype i = slice * kSlice; i < std::min(count, (slice + 1) * kSlice); ++i)
            keys[size_t(i)] = orderKey(i < first ? *unpriced[size_t(i)] : priced[i - first], i);
    });
    sortKeys(keys);
    return UsageEntries::fromOrdered(count, [&](qsizetype from, qsizetype to, UsageEntries::Block &block) {
        QHash<QString, QList<ModelPrices::Row>> prices;
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype index = qsizetype(keys[size_t(i)].index);
            if (index < first) {
                block.push_back(*unpriced[size_t(index)]);
                if (const std::optional<double> amount = ModelPrices::dollars(block.back(), prices))
                    block.back().dollars = amount;
            } else
                block.push_back(priced[index - first]);
        }
    });
}

// Every agent's entries but Claude Code's, as read, with the report's sources among them.
struct OtherAgents {
    QList<UsageEntry> entries;
    QSet<UsageSource> sources;
    qint64 compressedCodex = 0;
};

// One of the other agents' parts of the pass: 0 Codex, 1 Gemini CLI, 2 Copilot CLI, 3 OpenCode.
// `aside`: on a thread of the pool while Claude Code's logs take the others.
OtherAgents readOther(int part, const QString &home, const QDateTime &start, UsageCache &cache, std::any &openCodeMemo,
                      bool aside)
{
    OtherAgents out;
    const auto isDir = [&home](const QString &relative) { return QFileInfo(home + QLatin1Char('/') + relative).isDir(); };
    const auto at = [&home](const QString &relative) -> QString { return home + QLatin1Char('/') + relative; };
    switch (part) {
    case 0: {
        const QStringList codexRoots{QStringLiteral(".codex/sessions"), QStringLiteral(".codex/archived_sessions")};
        if (!isDir(codexRoots[0]) && !isDir(codexRoots[1]))
            break;
        out.sources.insert(UsageSource::codex);
        QStringList files;
        for (const QString &root : codexRoots)
            files += logFiles(at(root), {QStringLiteral(".jsonl")}, start);
        out.entries = readCodex(files, cache, !aside);
        for (const QString &root : codexRoots)
            out.compressedCodex += logFiles(at(root), {QStringLiteral(".jsonl.zst")}, start).size();
        break;
    }
    case 1: {
        QStringList geminiRoots;
        for (const QString &root : {QStringLiteral(".gemini/tmp"), QStringLiteral(".cache/.gemini/tmp")})
            if (isDir(root))
                geminiRoots << at(root);
        if (!geminiRoots.isEmpty()) {
            out.sources.insert(UsageSource::gemini);
            out.entries = readGemini(geminiRoots, start);
        }
        break;
    }
    case 2:
        if (isDir(QStringLiteral(".copilot/session-state"))) {
            out.sources.insert(UsageSource::copilot);
            out.entries = readCopilot(logFiles(at(QStringLiteral(".copilot/session-state")), {QStringLiteral("events.jsonl")}, start));
        }
        break;
    case 3: {
        QStringList databases;
        const QFileInfoList openCode = QDir(at(QStringLiteral(".local/share/opencode")))
                                           .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &item : openCode)
            if (item.fileName().startsWith(QLatin1String("opencode")) && item.suffix() == QLatin1String("db"))
                databases << item.filePath();
        if (!databases.isEmpty()) {
            out.sources.insert(UsageSource::opencode);
            out.entries = openCodeEntries(databases, start, openCodeMemo);
        }
        break;
    }
    }
    return out;
}
} // namespace

QDateTime windowStart(const QDateTime &now) { return usageSpanStart(UsageSpan::month, now); }

UsageReport read(const QString &home, const QDateTime &now, UsageCache &cache)
{
    cache.openPass();
    UsageReport report;
    // In UTC, so comparing with the entries' times needs no time-zone arithmetic.
    const QDateTime start = windowStart(now).toUTC();
    const auto isDir = [&home](const QString &relative) { return QFileInfo(home + QLatin1Char('/') + relative).isDir(); };
    const auto at = [&home](const QString &relative) -> QString { return home + QLatin1Char('/') + relative; };


    QStringList claudeFiles;
    for (const QString &root : {QStringLiteral(".config/claude/projects"), QStringLiteral(".claude/projects")})
        if (isDir(root)) {
            report.sources.insert(UsageSource::claude);
            claudeFiles += logFiles(at(root), {QStringLiteral(".jsonl")}, start);
        }
    // The other agents' logs are read while Claude Code's are, each agent on its own.
    std::array<OtherAgents, 4> otherParts;
    std::any &openCodeMemo = cache.passMemo(QStringLiteral("opencode"));
    QList<std::function<void()>> alongside;
    for (int part = 0; part < int(otherParts.size()); ++part)
        alongside << [&, part, self = QThread::currentThread()] {
            otherParts[size_t(part)] = readOther(part, home, start, cache, openCodeMemo, QThread::currentThread() != self);
        };
    ClaudeChange claude = claudeChanges(claudeFiles, start, cache, alongside);
    QList<UsageEntry> all;
    for (OtherAgents &part : otherParts) {
        report.sources.unite(part.sources);
        report.compressedCodex += part.compressedCodex;
        all += std::move(part.entries);
    }

    std::any &memo = cache.passMemo(QStringLiteral("report"));
    const ReportMemo *last = std::any_cast<ReportMemo>(&memo);
    const qint64 startMs = start.toMSecsSinceEpoch();
    // The other agents' entries as the last pass read them: priced and ordered already.
    const bool othersKept = last && last->start == startMs && last->read == all;
    QList<UsageEntry> others;
    if (othersKept) {
        others = last->others;
    } else {
        others = all;
        others.erase(std::remove_if(others.begin(), others.end(), [&start](const UsageEntry &e) { return e.time < start; }),
                     others.end());
        others = ModelPrices::priceAll(std::move(others));
        std::stable_sort(others.begin(), others.end(), usageEarlier);
    }

    // The last report with this pass's changes, when they are few; else made whole again.
    std::optional<UsageEntries> entries;
    if (!claude.whole && last && last->start == startMs) {
        QList<UsageEntry> removed = std::move(claude.dropped), added = std::move(claude.added);
        if (!othersKept)
            differences(last->others, others, removed, added);
        if (removed.size() + added.size() <= last->entries.size() / 8 + 64)
            entries = last->entries.edited(removed, added);
    }
    if (!entries)
        entries = together(claude.whole ? claude.entries : claudeKept(cache, start), others);
    memo = ReportMemo{startMs, std::move(all), std::move(others), *entries};
    cache.closePass();
    report.entries = std::move(*entries);
    return report;
}

} // namespace UsageReader
