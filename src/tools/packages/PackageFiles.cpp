/*
 * Wraps the system's file calls so that callers get plain values, with a failure turned into an
 * empty list, none, 0, false or the unchanged path. Path texts go through PathText::encode on the
 * way to the system, and names that come back go through PathText::decode. The readers all end in
 * readUpTo(), which gets its descriptor from openRegular(); the text and JSON forms add a check of
 * the content. Folder sizes are left to DiskUsage. The comparisons at the end work on text alone.
 */
#include "tools/packages/PackageFiles.h"

#include "platform/DiskUsage.h"
#include "platform/PathText.h"

#include <QCollator>
#include <QDir>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PackageFiles {

QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString lastComponent(const QString &path)
{
    QString p = path;
    // Trailing slashes go first, so "/opt/node/" gives "node". A lone "/" is kept by the size test
    // and ends up as an empty name.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString parentFolder(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // "node" gives ".", "/opt" gives "/", and "/opt/node/" gives "/opt".
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

QStringList listNames(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(PathText::encode(folder).constData());
    if (!dir)
        return names;
    // A null ends the listing whether it means the end or an error, so names read before an error
    // are kept. The entry may be overwritten by the next call, hence the decoding right away.
    while (const dirent *entry = ::readdir(dir)) {
        // This also drops "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        names << PathText::decode(entry->d_name, qsizetype(std::strlen(entry->d_name)));
    }
    ::closedir(dir);
    // readdir gives names in no fixed order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
    return names;
}

bool exists(const QString &path)
{
    struct stat status;
    // stat follows links, so a link whose target is gone does not exist here, though
    // isSymbolicLink() still sees it.
    return ::stat(PathText::encode(path).constData(), &status) == 0;
}

bool isFolder(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isSymbolicLink(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<QString> linkTarget(const QString &path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(PathText::encode(path).constData(), buffer.data(), size_t(buffer.size()));
    // readlink cuts a long target without saying so; a result that fills the buffer may be cut and
    // counts as none. It adds no ending zero either, so the length is passed on.
    if (length < 0 || length >= buffer.size())
        return std::nullopt;
    return PathText::decode(buffer.constData(), qsizetype(length));
}

QString resolved(const QString &path)
{
    char *real = ::realpath(PathText::encode(path).constData(), nullptr);
    if (!real)
        return path;
    const QString text = PathText::decode(real, qsizetype(std::strlen(real)));
    // realpath was given no buffer, so it allocated one that has to be freed here.
    std::free(real);
    return text;
}

namespace {

// Opens a regular file for reading without waiting on it; -1 for anything else.
int openRegular(const QString &path, struct stat &status)
{
    const QByteArray bytes = PathText::encode(path);
    // Tested before opening, because merely opening a device or FIFO can have effects.
    if (::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    // O_NONBLOCK keeps the call from hanging if a FIFO has taken the file's place since the test,
    // and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    // The path may lead elsewhere by now, so the opened file itself is tested. The caller reads
    // the size from this second status.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QByteArray> readUpTo(const QString &path, qint64 cap, bool headOnly)
{
    struct stat status;
    const int fd = openRegular(path, status);
    if (fd < 0)
        return std::nullopt;
    // For a 5 MiB file and a 4 MiB cap, read() gives none and readHead() the first 4 MiB.
    if (!headOnly && status.st_size > cap) {
        ::close(fd);
        return std::nullopt;
    }
    // The length is settled once, so a file that grows during the read cannot push the result past
    // the cap.
    const qint64 wanted = std::min<qint64>(cap, std::max<qint64>(status.st_size, 0));
    QByteArray data;
    data.resize(qsizetype(wanted));
    qint64 got = 0;
    // One read may return fewer bytes than asked for, and a signal may interrupt it before any
    // arrive; both lead to another round.
    while (got < wanted) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(wanted - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // A file that shrank ends the loop early, and the part of the buffer never filled is cut off.
    data.truncate(qsizetype(got));
    return data;
}

// One collator per thread, so comparisons need no lock.
thread_local std::unique_ptr<QCollator> fileManagerCollator;

}

std::optional<QByteArray> read(const QString &path, qint64 cap)
{
    return readUpTo(path, cap, false);
}

std::optional<QByteArray> readHead(const QString &path, qint64 cap)
{
    return readUpTo(path, cap, true);
}

std::optional<QString> readText(const QString &path, qint64 cap)
{
    const std::optional<QByteArray> bytes = read(path, cap);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so hasError() means something only after this
    // line. Being stateless, the decoder counts a character cut off at the end as an error instead
    // of waiting for more bytes.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QJsonObject> readObject(const QString &path, qint64 cap)
{
    const std::optional<QByteArray> bytes = read(path, cap);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QDateTime> installedDate(const QString &path)
{
    struct statx status;
    if (::statx(AT_FDCWD, PathText::encode(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &status) != 0)
        return std::nullopt;
    // Some file systems keep no birth time; the mask says which fields were really filled in.
    const statx_timestamp &stamp = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
    if (!(status.stx_mask & (STATX_BTIME | STATX_MTIME)))
        return std::nullopt;
    // Seconds are widened before multiplying, and nanoseconds are cut to milliseconds: 5 s and
    // 250,000,000 ns give 5250.
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

qint64 allocatedSize(const QString &path)
{
    struct stat status;
    if (::lstat(PathText::encode(path).constData(), &status) != 0)
        return 0;
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    return qint64(status.st_blocks) * 512;
}

qint64 folderSize(const QString &path)
{
    struct stat status;
    const QByteArray bytes = PathText::encode(path);
    if (::lstat(bytes.constData(), &status) != 0)
        return 0;
    if (S_ISLNK(status.st_mode)) {
        // A package that is a link to its folder (a linked npm package) measures that folder.
        struct stat target;
        // A link that leads nowhere, or to something other than a folder, counts with its own
        // blocks.
        if (::stat(bytes.constData(), &target) != 0 || !S_ISDIR(target.st_mode))
            return qint64(status.st_blocks) * 512;
        return DiskUsage::allocated(resolved(path)).value_or(0);
    }
    if (!S_ISDIR(status.st_mode))
        return qint64(status.st_blocks) * 512;
    return DiskUsage::allocated(path).value_or(0);
}

std::optional<QString> inside(const QString &folder, const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(join(base, relative));
    // The added slash keeps "/opt/node-old" from passing as part of "/opt/node".
    if (joined == base || !joined.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    // Any ".." part gives none, even in "lib/../bin", which would end up inside the folder.
    for (const QStringView part : QStringView(relative).split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return std::nullopt;
    return joined;
}

int numericCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            qsizetype si = i, sj = j;
            // Leading zeros are skipped up to the last digit, so "000" still compares as "0".
            while (si < ei - 1 && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < ej - 1 && b[sj] == QLatin1Char('0'))
                ++sj;
            const qsizetype li = ei - si, lj = ej - sj;
            // Without leading zeros the longer run is the larger number: in "1.10" and "1.9" the
            // last runs have 2 digits and 1. Nothing is converted to an integer, so long runs
            // cannot overflow.
            if (li != lj)
                return li < lj ? -1 : 1;
            for (qsizetype k = 0; k < li; ++k)
                if (a[si + k] != b[sj + k])
                    return a[si + k] < b[sj + k] ? -1 : 1;
            // Equal runs are passed whole, zeros included, so "1.01" and "1.1" compare as 0.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything so far was equal, so the text with something left comes later: "1.9" before
    // "1.9.1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int fileManagerCompare(const QString &a, const QString &b)
{
    // Made again when the program's language changed since (tests change it too).
    if (!fileManagerCollator || fileManagerCollator->locale() != QLocale()) {
        // Numeric mode and case must stay as in PackageReport::nameKeys(), or sorting by keys and
        // by this function would disagree.
        fileManagerCollator = std::make_unique<QCollator>(QLocale());
        fileManagerCollator->setNumericMode(true);
        fileManagerCollator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return fileManagerCollator->compare(a, b);
}

}
