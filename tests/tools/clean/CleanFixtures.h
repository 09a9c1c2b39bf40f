#pragma once

#include "support/TempHome.h"

#include "tools/clean/BrushUp.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

// Texts read as text in the tests' messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Fixture homes for Smart Clean's tests: files of a chosen size and contents with chosen
// modification and access times, and places over the test's home with a fixed "now".
namespace CleanFixtures {

// The moment a test's search runs: `daysAhead` after the real time, so files made now
// (whose birth time cannot be set) are that many days old.
inline QDateTime nowAhead(double daysAhead)
{
    return QDateTime::currentDateTimeUtc().addSecs(qint64(daysAhead * 86400));
}

inline void setTimes(const QString &path, const QDateTime &modified, const std::optional<QDateTime> &accessed = std::nullopt)
{
    const QDateTime access = accessed.value_or(modified);
    struct timespec times[2];
    times[0].tv_sec = access.toSecsSinceEpoch();
    times[0].tv_nsec = 0;
    times[1].tv_sec = modified.toSecsSinceEpoch();
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// A file of `size` bytes: `fill` repeated, then `tail` written at the end when given.
inline QString sized(TempHome &home, const QString &relative, qint64 size, char fill = 'a', const QByteArray &tail = {})
{
    const QString path = home.file(relative);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray block(1 << 16, fill);
        qint64 left = size - tail.size();
        while (left > 0) {
            const qint64 chunk = std::min<qint64>(left, block.size());
            file.write(block.constData(), chunk);
            left -= chunk;
        }
        file.write(tail);
    }
    return path;
}

inline BrushUp::Places places(const TempHome &home, const QDateTime &now)
{
    return BrushUp::Places::empty(home.path(), now);
}

// The facts the walk would give a file now.
inline BrushUp::FileFacts factsOf(const QString &path)
{
    struct statx status;
    BrushUp::FileFacts facts;
    facts.url = path;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_SIZE | STATX_BLOCKS | STATX_BTIME | STATX_MTIME | STATX_CTIME, &status) != 0)
        return facts;
    auto time = [](const struct statx_timestamp &t) {
        return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
    };
    facts.size = qint64(status.stx_size);
    facts.allocated = qint64(status.stx_blocks) * 512;
    if (status.stx_mask & STATX_BTIME)
        facts.created = time(status.stx_btime);
    facts.modified = time(status.stx_mtime);
    facts.added = facts.created ? facts.created : std::optional<QDateTime>(time(status.stx_ctime));
    return facts;
}

// Facts with chosen dates, for finders that only read facts.
inline BrushUp::FileFacts facts(const QString &url, qint64 allocated, const std::optional<QDateTime> &created,
                                const std::optional<QDateTime> &modified = std::nullopt,
                                const std::optional<QDateTime> &added = std::nullopt)
{
    BrushUp::FileFacts f;
    f.url = url;
    f.size = allocated;
    f.allocated = allocated;
    f.created = created;
    f.modified = modified;
    f.added = added;
    return f;
}

}
