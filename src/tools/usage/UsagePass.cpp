#include "tools/usage/Usage.h"

#include "tools/usage/JSONBytes.h"
#include "tools/usage/UsageReading.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

using JSONBytes::Range;
using JSONBytes::Visit;
using namespace UsageDetail;

namespace UsageReader {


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
std::vector<const ClaudeFound *> claudeKept(UsageCache &cache, const QDateTime &windowStart)
{
    const ClaudeJoin *join = std::any_cast<ClaudeJoin>(&cache.passMemo(QStringLiteral("claude")));
    return join ? joinedEntries(*join, windowStart) : std::vector<const ClaudeFound *>{};
}

// Claude Code's entries, priced here, and the other agents' priced ones, in report order.
UsageEntries together(const std::vector<const ClaudeFound *> &unpriced, const QList<UsageEntry> &priced)
{
    const qsizetype first = qsizetype(unpriced.size()), count = first + priced.size();
    std::vector<OrderKey> keys(static_cast<size_t>(count));
    constexpr qsizetype kSlice = 65536;
    inParallel((count + kSlice - 1) / kSlice, [&](qsizetype slice) {
        for (qsizetype i = slice * kSlice; i < std::min(count, (slice + 1) * kSlice); ++i)
            keys[size_t(i)] = i < first ? OrderKey{unpriced[size_t(i)]->ms, int(UsageSource::claude), quint32(i)}
                                        : orderKey(priced[i - first], i);
    });
    sortKeys(keys);
    return UsageEntries::fromOrdered(count, [&](qsizetype from, qsizetype to, UsageEntries::Block &block) {
        QHash<QString, QList<ModelPrices::Row>> prices;
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype index = qsizetype(keys[size_t(i)].index);
            if (index < first) {
                block.push_back(unpriced[size_t(index)]->entry());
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
