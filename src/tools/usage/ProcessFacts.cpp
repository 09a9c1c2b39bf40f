/*
 * Answers questions about a process by reading its entries under /proc. The functions that take a
 * pid check it first, read a link or a file in that process's folder, and hand the bytes to the
 * parsers, which work on plain bytes and need no live process. A start date joins two sources, the
 * process's own stat line and the boot time of the whole system. A step that fails ends the call
 * with an empty optional.
 */
#include "tools/usage/ProcessFacts.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QTimeZone>

#include <climits>
#include <unistd.h>

namespace ProcessFacts {

namespace {

std::optional<QByteArray> readLink(const QByteArray &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0)
        return std::nullopt;
    // readlink writes no ending zero and the buffer starts out unset, so only the returned length
    // tells which bytes count.
    buffer.truncate(n);
    return buffer;
}

QByteArray procPath(qint64 pid, const char *leaf)
{
    return "/proc/" + QByteArray::number(pid) + '/' + leaf;
}

bool validPid(qint64 pid) { return pid > 0 && pid <= INT_MAX; }

}

std::optional<QString> workingFolder(qint64 pid)
{
    if (!validPid(pid))
        return std::nullopt;
    const std::optional<QByteArray> link = readLink(procPath(pid, "cwd"));
    if (!link)
        return std::nullopt;
    return QString::fromUtf8(*link);
}

std::optional<QDateTime> startDateFromStat(const QByteArray &statLine, long ticksPerSecond, qint64 bootSeconds)
{
    // The command name in parentheses may hold spaces and parentheses: fields start after the last ')'.
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0 || ticksPerSecond <= 0)
        return std::nullopt;
    // Skipping ")" and the space puts the state at index 0, so field n of the line sits at index n
    // - 3: field 22 at 19.
    const QList<QByteArray> fields = statLine.mid(close + 2).split(' ');
    // Field 22 (starttime) is the 20th after the name and state.
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Whole seconds only: 12345 ticks at 100 per second and a boot at 1000 give 1123.
    return QDateTime::fromSecsSinceEpoch(bootSeconds + qint64(ticks / qulonglong(ticksPerSecond)), Qt::UTC);
}

std::optional<qint64> bootSeconds()
{
    const RegularFile::Contents system = RegularFile::read(QStringLiteral("/proc/stat"), 1 << 22);
    if (!system)
        return std::nullopt;
    qint64 boot = -1;
    for (const QByteArray &line : system.bytes.split('\n'))
        if (line.startsWith("btime "))
            boot = line.mid(6).trimmed().toLongLong();
    // The starting -1 remains when no btime line was found.
    if (boot < 0)
        return std::nullopt;
    return boot;
}

std::optional<QDateTime> startDate(qint64 pid)
{
    if (!validPid(pid))
        return std::nullopt;
    const RegularFile::Contents stat = RegularFile::read(QString::fromLatin1(procPath(pid, "stat")), 1 << 16);
    if (!stat || stat.bytes.isEmpty())
        return std::nullopt;
    const std::optional<qint64> boot = bootSeconds();
    if (!boot)
        return std::nullopt;
    // sysconf gives -1 on failure, which startDateFromStat turns down before it divides.
    return startDateFromStat(stat.bytes, ::sysconf(_SC_CLK_TCK), *boot);
}

QStringList splitCommandLine(const QByteArray &area)
{
    QStringList out;
    // Bytes "a", zero, zero give "a" and two empty pieces; only one is dropped below, so a true
    // empty last argument stays.
    for (const QByteArray &piece : area.split('\0'))
        out << QString::fromUtf8(piece);
    // The area ends with a zero byte, which leaves one empty piece behind.
    if (!out.isEmpty() && out.last().isEmpty() && area.endsWith('\0'))
        out.removeLast();
    return out;
}

std::optional<std::pair<QString, QStringList>> arguments(qint64 pid)
{
    if (!validPid(pid))
        return std::nullopt;
    const std::optional<QByteArray> exe = readLink(procPath(pid, "exe"));
    const RegularFile::Contents area = RegularFile::read(QString::fromLatin1(procPath(pid, "cmdline")), 1 << 22);
    if (!area || area.bytes.isEmpty())
        return std::nullopt;
    const QStringList args = splitCommandLine(area.bytes);
    // The exe link may be unreadable while cmdline is not; the first argument then stands in.
    QString executable = exe ? QString::fromUtf8(*exe) : (args.isEmpty() ? QString() : args.first());
    if (executable.isEmpty())
        return std::nullopt;
    return std::make_pair(executable, args);
}

}
