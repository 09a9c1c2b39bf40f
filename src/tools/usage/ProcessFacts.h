#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Facts about one running process from /proc: its working folder, start time, and
// executable with its argument vector. Every failure (ended, another user's) gives none;
// nothing is logged. Any thread.
namespace ProcessFacts {

std::optional<QString> workingFolder(qint64 pid);
std::optional<QDateTime> startDate(qint64 pid);
std::optional<std::pair<QString, QStringList>> arguments(qint64 pid);

// The boot time in seconds since the epoch (btime of /proc/stat); none when unreadable.
// Producing /proc/stat costs a walk of every processor's counters: read it once per batch.
std::optional<qint64> bootSeconds();
// The start date from the 22nd field of a stat line, the clock ticks per second and the
// boot time; none for a malformed line.
std::optional<QDateTime> startDateFromStat(const QByteArray &statLine, long ticksPerSecond, qint64 bootSeconds);
// Splits a cmdline area at its zero bytes.
QStringList splitCommandLine(const QByteArray &area);

}
