#pragma once

// What the parts of the token-usage reading share: one parallel loop, the report's order,
// a JSON counter's value, and Claude Code's join of every file's records (read by the pass).
// Inside the usage code only.

#include "tools/usage/Usage.h"
#include "platform/WorkerPools.h"

#include <QHash>
#include <QJsonValue>
#include <QStringView>
#include <QtConcurrent/QtConcurrentMap>

#include <deque>
#include <numeric>
#include <vector>

namespace UsageDetail {

QString usageText(const char *text);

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
    QtConcurrent::blockingMap(WorkerPools::pool(WorkerPools::Pool::UsageReads), slots, [&work](qsizetype i) { work(i); });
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
OrderKey orderKey(const UsageEntry &e, qsizetype index);
// Sorted in parts on several threads, the parts then merged pairwise.
void sortKeys(std::vector<OrderKey> &keys);

// A whole number from a JSON value; 0 for anything else or past any count.
qint64 jsonInt(const QJsonValue &v);

// The last pass's join of Claude Code's files: for each key the record that counts, in the
// files' tables it keeps, so that a pass after a log grew adds only the new records.
struct ClaudeJoin {
    using Shard = QHash<QByteArrayView, const UsageReader::ClaudeFound *>;
    QStringList files;
    qint64 start = 0;
    QList<UsageReader::ClaudeTable> tables;
    std::deque<std::pair<QByteArray, UsageReader::ClaudeFound>> later; // records of later passes
    std::vector<Shard> shards;
    Shard &shardOf(const QByteArray &key);
};
// The joined records from `windowStart` on, gathered on several threads.
std::vector<const UsageReader::ClaudeFound *> joinedEntries(const ClaudeJoin &join, const QDateTime &windowStart);

// OpenCode's rows, read again only when a database or its write-ahead log changed.
QList<UsageEntry> openCodeEntries(const QStringList &databases, const QDateTime &start, std::any &memo);

}
