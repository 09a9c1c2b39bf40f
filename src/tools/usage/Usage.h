#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSharedData>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <any>
#include <array>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <map>
#include <functional>
#include <memory>
#include <limits>
#include <optional>
#include <vector>

enum class UsageSource { claude, codex, gemini, copilot, opencode };
QString usageSourceRaw(UsageSource source);
QString usageSourceTitle(UsageSource source);
const QList<UsageSource> &allUsageSources();
inline size_t qHash(UsageSource s, size_t seed = 0) { return ::qHash(int(s), seed); }

enum class UsageSpan { today, week, month };
QString usageSpanTitle(UsageSpan span);
QString usageSpanWords(UsageSpan span);
const QList<UsageSpan> &allUsageSpans();
// The span's first instant, local midnight today moved back 0, 6 or 29 calendar days.
QDateTime usageSpanStart(UsageSpan span, const QDateTime &now);

struct UsageEntry {
    UsageSource source = UsageSource::claude;
    QString model;
    QDateTime time;
    std::optional<QString> folder;
    qint64 input = 0;
    qint64 output = 0;
    qint64 cacheWrite = 0;
    qint64 cacheWriteLong = 0;
    qint64 cacheRead = 0;
    std::optional<double> recordedCost;
    std::optional<double> dollars;
    qint64 total() const;
    // No model reads or writes this many tokens in one message (the largest contexts hold a
    // few million): a count past it, like a negative one, is a damaged log.
    static constexpr qint64 kMostTokens = 1'000'000'000;
    // A running total of a session (Codex, Copilot) past this is damaged too.
    static constexpr qint64 kMostRunningTokens = 1'000'000'000'000;
    static bool isDamagedCount(qint64 count) { return count < 0 || count > kMostTokens; }
    static bool isDamagedRunningCount(qint64 count) { return count < 0 || count > kMostRunningTokens; }
    // A log that gives a damaged count: its entry is refused, never drawn.
    bool isDamaged() const
    {
        return isDamagedCount(input) || isDamagedCount(output) || isDamagedCount(cacheWrite) || isDamagedCount(cacheWriteLong)
            || isDamagedCount(cacheRead);
    }
    bool operator==(const UsageEntry &) const = default;
};

// Time, then agent: the order of a report's entries.
inline bool usageEarlier(const UsageEntry &a, const UsageEntry &b)
{
    return a.time < b.time || (a.time == b.time && int(a.source) < int(b.source));
}

// A report's entries in time order, held in shared blocks that never change once made: a
// copy costs a pointer, and a pass that changes a few entries makes new blocks only where
// they fall and shares the rest with the last report.
class UsageEntries {
public:
    using Block = std::vector<UsageEntry>;

private:
    struct Data {
        std::vector<std::shared_ptr<const Block>> blocks;
        std::vector<qsizetype> starts; // index of each block's first entry
        qsizetype size = 0;
    };

public:
    static constexpr qsizetype kBlock = 2048;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = UsageEntry;
        using difference_type = qsizetype;
        using pointer = const UsageEntry *;
        using reference = const UsageEntry &;
        const_iterator() = default;
        reference operator*() const { return (*m_data->blocks[size_t(m_block)])[size_t(m_index - m_data->starts[size_t(m_block)])]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator &operator++()
        {
            ++m_index;
            if (m_block + 1 < qsizetype(m_data->starts.size()) && m_index >= m_data->starts[size_t(m_block + 1)])
                ++m_block;
            return *this;
        }
        const_iterator operator++(int) { const_iterator old = *this; ++*this; return old; }
        const_iterator &operator--() { return *this += -1; }
        const_iterator operator--(int) { const_iterator old = *this; --*this; return old; }
        const_iterator &operator+=(difference_type n) { seek(m_index + n); return *this; }
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_index - b.m_index; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_index <=> b.m_index; }

    private:
        friend class UsageEntries;
        const_iterator(const Data *data, qsizetype index) : m_data(data) { seek(index); }
        void seek(qsizetype index);
        const Data *m_data = nullptr;
        qsizetype m_block = 0;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;
    using value_type = UsageEntry;

    UsageEntries() = default;
    // From entries in any order; they are put in time order.
    UsageEntries(QList<UsageEntry> entries);
    UsageEntries(std::initializer_list<UsageEntry> entries) : UsageEntries(QList<UsageEntry>(entries)) {}
    // From `count` entries already in time order: `fill(first, last, block)` appends entries
    // [first, last) to a block. Blocks are filled on several threads at once.
    static UsageEntries fromOrdered(qsizetype count, const std::function<void(qsizetype, qsizetype, Block &)> &fill);

    qsizetype size() const { return m_data ? m_data->size : 0; }
    bool isEmpty() const { return size() == 0; }
    const_iterator begin() const { return m_data ? const_iterator(m_data.get(), 0) : const_iterator(); }
    const_iterator end() const { return m_data ? const_iterator(m_data.get(), m_data->size) : const_iterator(); }
    const UsageEntry &operator[](qsizetype i) const { return *(begin() + i); }
    const UsageEntry &at(qsizetype i) const { return (*this)[i]; }
    const UsageEntry &first() const { return (*this)[0]; }
    const UsageEntry &last() const { return (*this)[size() - 1]; }
    QList<UsageEntry> toList() const { return QList<UsageEntry>(begin(), end()); }
    bool operator==(const UsageEntries &other) const;
    // Whether two values share every block (a copy of the other, never edited).
    bool sharesAll(const UsageEntries &other) const { return m_data == other.m_data; }
    // How many blocks the two have in common, the same block held by both.
    qsizetype sharedBlocks(const UsageEntries &other) const;

    // These entries less `removed` and with `added`, sharing every block no change falls in.
    // None when an entry of `removed` is not there.
    std::optional<UsageEntries> edited(const QList<UsageEntry> &removed, const QList<UsageEntry> &added) const;

    // Calls `visit` with each entry whose time is in [first, last], earliest first.
    template <typename F> void forEachIn(const QDateTime &first, const QDateTime &last, F &&visit) const
    {
        if (!m_data)
            return;
        const auto from = std::partition_point(begin(), end(), [&](const UsageEntry &e) { return e.time < first; });
        if (from == end())
            return;
        qsizetype block = from.m_block;
        qsizetype offset = from.m_index - m_data->starts[size_t(block)];
        for (; block < qsizetype(m_data->blocks.size()); ++block, offset = 0) {
            const Block &entries = *m_data->blocks[size_t(block)];
            for (size_t i = size_t(offset); i < entries.size(); ++i) {
                if (entries[i].time > last)
                    return;
                visit(entries[i]);
            }
        }
    }

private:
    static UsageEntries fromSorted(std::vector<std::shared_ptr<const Block>> blocks);
    std::shared_ptr<const Data> m_data;
};

struct UsageReport {
    UsageEntries entries;
    QSet<UsageSource> sources;
    qint64 compressedCodex = 0;
};

// A sum of token counts, held at the largest count rather than wrapping round: however many
// entries a span holds, its total is never negative.
inline qint64 addTokens(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

struct UsageSlot {
    QDateTime start;
    QDateTime end;
    QMap<UsageSource, qint64> tokens;
    double dollars = 0;
    qint64 totalTokens() const;
    bool operator==(const UsageSlot &) const = default;
};

struct SourceTokens {
    UsageSource source;
    qint64 tokens = 0;
    bool operator==(const SourceTokens &) const = default;
};
// More tokens first; equal counts by title.
bool toolOrder(const SourceTokens &a, const SourceTokens &b);

// Per-file results kept between passes while a file's size and date stay the same; a log
// that only grew is read on from the end of its last whole line.
class UsageCache {
public:
    struct Stamp {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    static std::optional<Stamp> stamp(const QString &path);

    // Where the last read of a log stopped: the file's identity, the offset after its last
    // line feed and a checksum of its first bytes.
    struct Mark {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 whole = 0;
        QByteArray head;
    };
    static constexpr qint64 kHeadBytes = 4096;
    enum class How : quint8 { kept, grown, whole };

    // The value of the kind's parse step, from the last pass when the file is unchanged.
    template <typename T> T cachedRead(const QString &kind, const QString &path, const std::function<T(const QString &)> &parse)
    {
        const QString key = kind + QLatin1Char('|') + path;
        const std::optional<Stamp> st = stamp(path);
        {
            const QMutexLocker lock(&m_lock);
            if (st) {
                const auto it = m_kept.constFind(key);
                if (it != m_kept.cend() && it->stamp == *st) {
                    if (const T *value = std::any_cast<T>(&it->value)) {
                        m_current.insert(key, *it);
                        return *value;
                    }
                }
            }
        }
        T result = parse(path);
        const QMutexLocker lock(&m_lock);
        ++m_reading;
        if (st)
            m_current.insert(key, Held{*st, std::any(result)});
        return result;
    }

    // The value of a log that grows at its end. Unchanged: the kept value. Grown (same file,
    // larger, first bytes and last line feed where they were): the kept state read on from
    // the end of its last whole line. Otherwise the file is read from its start. `readOn`
    // adds the whole lines from an offset to a state, gives the offset after its last line
    // feed and puts the bytes after it into the text; `finish` makes the value of a state
    // and those bytes, which a later pass reads again once their line is complete.
    // The kept value of a file whose size and date are as when it was read, kept for the
    // next pass too; none when the file must be read.
    template <typename T> std::optional<T> keptValue(const QString &kind, const QString &path)
    {
        const QString key = kind + QLatin1Char('|') + path;
        const std::optional<Stamp> st = stamp(path);
        const QMutexLocker lock(&m_lock);
        const auto it = st ? m_kept.constFind(key) : m_kept.cend();
        if (it == m_kept.cend() || !(it->stamp == *st))
            return std::nullopt;
        const T *value = std::any_cast<T>(&it->value);
        if (!value)
            return std::nullopt;
        m_current.insert(key, *it);
        return *value;
    }

    template <typename State, typename T>
    T growingRead(const QString &kind, const QString &path,
                  const std::function<qint64(State &, const QString &, qint64, QByteArray &)> &readOn,
                  const std::function<T(const State &, const QByteArray &)> &finish, How *how = nullptr)
    {
        const QString key = kind + QLatin1Char('|') + path;
        const std::optional<Found> found = look(path);
        std::optional<State> base;
        Mark mark;
        {
            const QMutexLocker lock(&m_lock);
            const auto it = found ? m_kept.constFind(key) : m_kept.cend();
            if (it != m_kept.cend()) {
                if (it->stamp == found->stamp) {
                    if (const T *value = std::any_cast<T>(&it->value)) {
                        m_current.insert(key, *it);
                        if (how)
                            *how = How::kept;
                        return *value;
                    }
                }
                const State *state = std::any_cast<State>(&it->state);
                if (state && it->mark && found->stamp.size > it->stamp.size && found->device == it->mark->device
                    && found->inode == it->mark->inode) {
                    base = *state;
                    mark = *it->mark;
                }
            }
        }
        if (base && !stillStarts(path, mark))
            base.reset();
        const bool grown = base.has_value();
        State state = grown ? std::move(*base) : State{};
        const qint64 from = grown ? mark.whole : 0;
        QByteArray tail;
        const qint64 whole = readOn(state, path, from, tail);
        T result = finish(state, tail);
        if (how)
            *how = grown ? How::grown : How::whole;
        Mark next;
        if (found) {
            next = Mark{found->device, found->inode, whole,
                        grown && mark.whole >= kHeadBytes ? mark.head : headOf(path, std::min(whole, kHeadBytes))};
        }
        const QMutexLocker lock(&m_lock);
        ++m_reading;
        m_bytesReading += std::max<qint64>(whole - from, 0) + tail.size();
        if (found)
            m_current.insert(key, Held{found->stamp, std::any(result), std::any(std::move(state)), next});
        return result;
    }

    void openPass();
    void closePass();
    qint64 filesRead() const;
    // Bytes of logs read by the last pass.
    qint64 bytesRead() const;
    // What the pass keeps between passes besides files (joined tables, a database's rows).
    // Looked up on the pass's own thread only; a reference stays valid while others are added.
    std::any &passMemo(const QString &name) { return m_memo[name]; }

private:
    struct Found {
        Stamp stamp;
        quint64 device = 0;
        quint64 inode = 0;
    };
    static std::optional<Found> look(const QString &path);
    // The checksum of the first `length` bytes; empty when they cannot be read.
    static QByteArray headOf(const QString &path, qint64 length);
    // Whether the file still begins as when it was read and its last line feed is in place.
    static bool stillStarts(const QString &path, const Mark &mark);

    struct Held {
        Stamp stamp;
        std::any value;
        std::any state;
        std::optional<Mark> mark;
    };
    mutable QMutex m_lock;
    QHash<QString, Held> m_kept;
    QHash<QString, Held> m_current;
    qint64 m_reading = 0;
    qint64 m_filesRead = 0;
    qint64 m_bytesReading = 0;
    qint64 m_bytesRead = 0;
    std::map<QString, std::any> m_memo;
};

namespace UsageReader {
// The texts Claude Code's records name, one copy for the records of lines that name the same.
struct ClaudeNames : QSharedData {
    QString model;
    std::optional<QString> folder;
};
// A kept record of Claude Code's. A long log keeps millions of them between passes, so each
// is small: its texts shared, its time in milliseconds and its counts, which are never past
// UsageEntry::kMostTokens, in 32 bits each.
struct ClaudeFound {
    QExplicitlySharedDataPointer<ClaudeNames> names;
    qint64 ms = 0;
    std::array<quint32, 5> counts{}; // input, output, cache write, long cache write, cache read
    bool sidechain = false;
    ClaudeFound() = default;
    // From an entry whose counts are not damaged; its texts shared with `names` when the same.
    ClaudeFound(const UsageEntry &entry, bool sidechain, const QExplicitlySharedDataPointer<ClaudeNames> &names = {});
    UsageEntry entry() const;
    qint64 total() const;
    // Whether the two give the same entry.
    bool sameEntry(const ClaudeFound &other) const;
};
// Keyed by the message's id in UTF-8.
using ClaudeTable = QHash<QByteArray, ClaudeFound>;
using CodexPairs = QList<QPair<QString, UsageEntry>>;

constexpr qint64 chunkBytes = 1'048'576;

QStringList logFiles(const QString &root, const QStringList &endings, const QDateTime &earliest);
void forEachLine(const QString &path, const QByteArray &required, qint64 chunk,
                 const std::function<void(const char *, qint64)> &handler);
// The same for the lines from `from` that end in a line feed; the bytes after the last one
// go to `tail`. Gives the offset after the last line feed (`from` when there is none).
qint64 forEachWholeLine(const QString &path, qint64 from, const QByteArray &required, qint64 chunk,
                        const std::function<void(const char *, qint64)> &handler, QByteArray &tail);
void forEachObject(const QString &path, const QByteArray &required, qint64 chunk,
                   const std::function<void(const QJsonObject &)> &handler);

// The texts the last line of a file named, so that lines naming the same share one copy.
struct ClaudeTexts {
    QByteArray folderBytes, modelBytes;
    std::optional<QString> folder;
    QString model;
    QExplicitlySharedDataPointer<ClaudeNames> names;
};
void claudeLine(const char *line, qint64 length, ClaudeTable &table, ClaudeTexts *texts = nullptr);
void keep(ClaudeTable &table, const QByteArray &key, const ClaudeFound &found);
ClaudeTable claudeFile(const QString &path);
QList<UsageEntry> readClaude(const QStringList &files, UsageCache &cache);
// Claude Code's entries inside the window, priced: all of them, or, when the same files as in
// the last pass are unchanged or only grew, what their new records took away and added.
struct ClaudeChange {
    bool whole = true;
    // Not yet priced; held by the cache's join until its next pass.
    std::vector<const ClaudeFound *> entries;
    QList<UsageEntry> dropped, added;
};
// The work of `alongside` is done while the files are read: on other threads when there are
// several files to read.
ClaudeChange claudeChanges(const QStringList &files, const QDateTime &windowStart, UsageCache &cache,
                           const QList<std::function<void()>> &alongside = {});

CodexPairs codexFile(const QString &path);
QList<UsageEntry> readCodex(QStringList files, UsageCache &cache, bool onSeveralThreads = true);

QList<UsageEntry> readGemini(const QStringList &roots, const QDateTime &windowStart);
QList<UsageEntry> readCopilot(const QStringList &files);
QList<UsageEntry> readOpenCode(const QStringList &databases, const QDateTime &windowStart);

QDateTime windowStart(const QDateTime &now);
UsageReport read(const QString &home, const QDateTime &now, UsageCache &cache);
} // namespace UsageReader

namespace ModelPrices {
struct Price {
    double input = 0, output = 0, cacheWrite = 0, cacheWriteLong = 0, cacheRead = 0;
};
struct Row {
    Price price;
    std::optional<QPair<qint64, Price>> longPrompt;
    std::optional<QDateTime> from;
    std::optional<QDateTime> until;
};
QString key(const QString &model);
const QHash<QString, QList<Row>> &table();
std::optional<Price> pick(const QList<Row> &rows, const QDateTime &time, qint64 prompt);
// The entry's recorded cost, or its price by the table; none when the table has no row.
std::optional<double> dollars(const UsageEntry &entry, QHash<QString, QList<Row>> &memo);
UsageEntry priced(UsageEntry entry, QHash<QString, QList<Row>> &memo);
QList<UsageEntry> priceAll(QList<UsageEntry> entries);
} // namespace ModelPrices

namespace UsageCuts {
QList<UsageEntry> spanEntries(const QDateTime &start, const QDateTime &end, const std::optional<QString> &folder,
                              const UsageEntries &entries);
qint64 totalTokens(UsageSpan span, const std::optional<QString> &folder, const QDateTime &now, const UsageEntries &entries);
QList<SourceTokens> tokensBySource(UsageSpan span, const std::optional<QString> &folder, const QDateTime &now,
                                   const UsageEntries &entries);
struct Kinds {
    qint64 input = 0, output = 0, cacheWrite = 0, cacheRead = 0;
    bool operator==(const Kinds &) const = default;
};
Kinds tokenKinds(UsageSpan span, const std::optional<QString> &folder, const QDateTime &now, const UsageEntries &entries);
struct Estimate {
    double dollars = 0;
    QStringList unpriced;
};
std::optional<Estimate> priceEstimate(UsageSpan span, const std::optional<QString> &folder, const QDateTime &now,
                                      const UsageEntries &entries);
QList<UsageSlot> slots(UsageSpan span, const std::optional<QString> &folder, const QDateTime &now,
                       const UsageEntries &entries);
QHash<QString, qint64> tokensByFolder(UsageSpan span, const QDateTime &now, const UsageEntries &entries);
} // namespace UsageCuts

QString modelDisplayName(const QString &recorded);

// Texts of counts and amounts.
std::optional<QPair<QString, int>> tokenCountParts(qint64 count, int lowest);
QString shortTokenCount(qint64 count);
QString tokenCountInWords(qint64 count);
QString dollarAmount(double amount);
QString apiPriceLine(const QStringList &models, double dollars);
QString usageSourceNote(const QSet<UsageSource> &sources);
QString tokenSharePercent(qint64 tokens, qint64 total);

// The chart's scale top for its largest bar: 10, 15, 20, 30, 40, 50, 60, 80, 100, …
qint64 usageScaleTop(qint64 largest);
// A bar's title ("2 PM – 3 PM", "Today", "Yesterday", "Monday, Nov 3") and its label under
// the chart, empty where the bar has none.
QString usageSlotTitle(const UsageSlot &slot, UsageSpan span, const QDateTime &now);
QString usageSlotLabel(const QList<UsageSlot> &slots, qsizetype index, UsageSpan span);
// The chart's spoken value: its busiest bar, or "No tokens".
QString usageBarsValue(const QList<UsageSlot> &slots, UsageSpan span, const QDateTime &now);
