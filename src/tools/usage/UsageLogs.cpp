#include "tools/usage/Usage.h"

#include "tools/usage/JSONBytes.h"
#include "tools/usage/UsageReading.h"

#include <QDirIterator>
#include <QFile>

#include <cmath>
#include <limits>
#include <cstring>

using JSONBytes::Range;
using JSONBytes::Visit;
using namespace UsageDetail;

namespace UsageReader {

// Files and lines -------------------------------------------------------------------------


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

}

namespace UsageDetail {

qint64 jsonInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (std::isnan(d))
        return 0;
    // Too large to hold: the largest of its sign, refused as a damaged count.
    if (std::fabs(d) >= 9e18)
        return d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(d);
}

}
