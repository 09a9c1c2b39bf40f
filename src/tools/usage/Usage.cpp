/*
 * Builds and edits the time-ordered list of usage entries, and tells which log files changed
 * between passes. Entries are cut into shared blocks that fromSorted joins into one value, so an
 * edit copies just the blocks it touches. Cached results move by generation: openPass empties the
 * current table, reads fill it from the kept one or from the files, and closePass makes it the
 * kept one. One lock guards both tables and the counters, while the file checks work without it.
 * The rest names sources and spans, finds where a span starts and sums tokens without overflow.
 */
#include "tools/usage/Usage.h"

#include "tools/usage/UsageReading.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

using namespace UsageDetail;

namespace UsageDetail {
QString usageText(const char *text) { return QCoreApplication::translate("Usage", text); }



// The index leads from a sorted key back to its entry; it has 32 bits, so a list must stay below
// 2^32 entries.
OrderKey orderKey(const UsageEntry &e, qsizetype index)
{
    return OrderKey{e.time.toMSecsSinceEpoch(), int(e.source), quint32(index)};
}

// Sorts equal parts on several threads, then merges neighbouring runs in rounds of doubling width.
// Small inputs and single-core machines take the plain sort.
void sortKeys(std::vector<OrderKey> &keys)
{
    const qsizetype n = qsizetype(keys.size());
    const qsizetype parts = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 16);
    if (n < 65536 || parts == 1) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<qsizetype> bounds(static_cast<size_t>(parts + 1));
    for (qsizetype p = 0; p <= parts; ++p)
        bounds[size_t(p)] = n * p / parts;
    // Clamped to the last bound, so a right-hand run may be short: with 6 parts and width 4, parts
    // 0-3 merge with parts 4-5.
    const auto at = [&](qsizetype p) { return keys.begin() + bounds[size_t(std::min(p, parts))]; };
    inParallel(parts, [&](qsizetype p) { std::sort(at(p), at(p + 1)); });
    // A round merges runs the round before made, so it relies on inParallel returning only when
    // its work is done.
    for (qsizetype width = 1; width < parts; width *= 2) {
        std::vector<qsizetype> lefts;
        // A run with no right neighbour waits for a wider round: with 6 parts and width 2, parts
        // 4-5 are left until width 4.
        for (qsizetype p = 0; p + width < parts; p += 2 * width)
            lefts.push_back(p);
        inParallel(qsizetype(lefts.size()), [&](qsizetype k) {
            const qsizetype p = lefts[size_t(k)];
            std::inplace_merge(at(p), at(p + width), at(p + 2 * width));
        });
    }
}
} // namespace UsageDetail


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
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new source is not handled.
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
    // Built once, on the first call, even when several threads make it together.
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
    // Today is itself one of the days, so 6 back makes 7 and 29 back makes 30: on 10 March the
    // week starts on 4 March.
    const int back = span == UsageSpan::today ? 0 : span == UsageSpan::week ? 6 : 29;
    const QDate first = today.addDays(-back);
    // Counting in calendar days and then asking for the day's start keeps the bound right over
    // clock changes, where a day is not 24 hours and midnight may not exist.
    const QDateTime start = first.isValid() ? first.startOfDay() : today.startOfDay();
    return start.isValid() ? start : today.startOfDay();
}

qint64 UsageEntry::total() const
{
    // Each step saturates, so the sum stops at the largest count instead of turning negative.
    return addTokens(addTokens(addTokens(addTokens(input, output), cacheWrite), cacheWriteLong), cacheRead);
}

qint64 UsageSlot::totalTokens() const
{
    qint64 sum = 0;
    for (qint64 n : tokens)
        sum = addTokens(sum, n);
    return sum;
}

bool toolOrder(const SourceTokens &a, const SourceTokens &b)
{
    // Equal counts need a fixed second rule, or tied tools could change places between sorts.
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
    // The block before the first one that starts past the index holds it: with starts 0, 2048 and
    // 4096, index 2048 gives block 1. The end index lands on the last block.
    const auto after = std::upper_bound(m_data->starts.cbegin(), m_data->starts.cend(), index);
    m_block = std::max<qsizetype>(0, (after - m_data->starts.cbegin()) - 1);
}

// The blocks must already be in time order, within and between themselves; nothing here checks it.
// Null and empty ones are dropped, so the starts strictly rise, which the iterator's ++ needs
// because it moves on by at most one block.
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
    // An empty list keeps a null pointer, so any two empty lists made here share the same state.
    if (data->size > 0)
        out.m_data = std::move(data);
    return out;
}

UsageEntries UsageEntries::fromOrdered(qsizetype count, const std::function<void(qsizetype, qsizetype, Block &)> &fill)
{
    // Rounds up: 5000 entries make 3 blocks, the last holding 4096 to 4999. A negative count makes
    // none.
    std::vector<std::shared_ptr<const Block>> blocks(size_t((std::max<qsizetype>(count, 0) + kBlock - 1) / kBlock));
    inParallel(qsizetype(blocks.size()), [&](qsizetype b) {
        auto block = std::make_shared<Block>();
        const qsizetype first = b * kBlock, last = std::min(count, first + kBlock);
        block->reserve(size_t(last - first));
        fill(first, last, *block);
        // Each call writes only its own slot of a vector that is already full size, so no lock is
        // needed.
        blocks[size_t(b)] = std::move(block);
    });
    return fromSorted(std::move(blocks));
}

// The list comes by value and data() detaches it, so moving entries out leaves a caller's copy
// intact.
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
        // Empty keys mean the input was already in order. An index occurs in one key only, so no
        // two threads move the same entry.
        for (qsizetype i = first; i < last; ++i)
            block.push_back(std::move(raw[keys.empty() ? i : qsizetype(keys[size_t(i)].index)]));
    });
}

bool UsageEntries::operator==(const UsageEntries &other) const
{
    // How the entries are divided into blocks does not matter, only their sequence.
    return m_data == other.m_data || (size() == other.size() && std::equal(begin(), end(), other.begin()));
}

// Compares addresses, so blocks with equal entries that were made separately do not count.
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
    // Gives an empty list one block for additions to fall into.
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
    // The reference stays good when the hash grows, since the block itself lives behind a shared
    // pointer.
    const auto own = [&](qsizetype b) -> Block & {
        auto it = copies.find(b);
        if (it == copies.end())
            it = copies.insert(b, std::make_shared<Block>(*blocks[size_t(b)]));
        return **it;
    };
    const auto home = [&](const UsageEntry &e) {
        // Picks the last block whose first entry is not later than this one: with firsts at 10:00
        // and 12:00, 11:00 goes to block 0. Anything earlier than all of them also goes to block
        // 0.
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
            // The position is carried over as a number, because the hit may point into the shared
            // original and not into the copy.
            mine.erase(mine.begin() + (hit - current.cbegin()));
            found = true;
        }
        if (!found)
            return std::nullopt;
    }
    // Additions come after all removals, so a removal never takes an entry that was just added.
    // Among equals, a new entry goes last.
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
            // A block of 4097 becomes 2048 and 2049. Blocks emptied by removals are dropped in
            // fromSorted.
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
    // Stamp and identity come from one stat call, so they describe the same file even if the path
    // is replaced meanwhile.
    return Found{Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec},
                 quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray UsageCache::headOf(const QString &path, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(length);
    // A short read gives no checksum, so a file that shrank cannot match.
    if (bytes.size() != length)
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool UsageCache::stillStarts(const QString &path, const Mark &mark)
{
    // An empty head means the earlier read failed; without this test, two failed reads would
    // compare equal.
    if (mark.whole <= 0 || mark.head.isEmpty())
        return false;
    if (headOf(path, std::min(mark.whole, kHeadBytes)) != mark.head)
        return false;
    QFile file(path);
    char last = 0;
    // With whole at 10000, byte 9999 must still be a line feed, or reading on would start in the
    // middle of a line.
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
    // Entries not looked up in this pass were never put into the current table, so results of
    // vanished files go away here.
    m_kept = std::move(m_current);
    m_current.clear();
    m_filesRead = m_reading;
    m_bytesRead = m_bytesReading;
}

qint64 UsageCache::filesRead() const
{
    // Gives the count of the last closed pass, also while another pass is running.
    const QMutexLocker lock(&m_lock);
    return m_filesRead;
}

qint64 UsageCache::bytesRead() const
{
    const QMutexLocker lock(&m_lock);
    return m_bytesRead;
}

