/*
 * Reads small files through one loop, readAll, which one-shot reads call from the file position
 * and Kept calls from offset 0. The first-line and number lookups build on the one-shot read.
 * Failures are not told apart from empty content: an unreadable file and an empty one both come
 * back as empty bytes, or as no number. Kept is the one place that holds a descriptor between
 * calls, and its destructor closes it.
 */
#include "platform/KernelFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace KernelFiles {
namespace {

// Most of these files fit one page.
constexpr qsizetype kFirstChunk = 4096;

int openForReading(const QString &path)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads from `offset` (or the file position when negative) until the end or `cap`.
QByteArray readAll(int fd, qsizetype cap, off_t offset)
{
    QByteArray bytes;
    qsizetype size = 0;
    qsizetype chunk = std::min(kFirstChunk, cap);
    while (size < cap) {
        if (bytes.size() < size + chunk)
            bytes.resize(size + chunk);
        const ssize_t count = offset >= 0 ? ::pread(fd, bytes.data() + size, size_t(chunk), offset + size)
                                          : ::read(fd, bytes.data() + size, size_t(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        // An error ends the loop just as the end of the file does, so bytes read before it are
        // still returned.
        if (count <= 0)
            break;
        size += count;
        // With an ample cap and full reads the sizes asked for go 4096, 4096, 8192, 16384; with a
        // cap of 5000 the second is 904.
        chunk = std::min(cap - size, std::max(chunk, size)); // doubling, up to the cap
    }
    bytes.truncate(size);
    return bytes;
}

bool remakesContent(int fd)
{
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && (info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC);
}

}

QByteArray read(const QString &path, qsizetype cap)
{
    const int fd = openForReading(path);
    if (fd < 0)
        return {};
    QByteArray bytes = readAll(fd, cap, -1);
    ::close(fd);
    return bytes;
}

QByteArray firstLine(const QString &path)
{
    // A first line longer than 4096 bytes comes back cut.
    const QByteArray bytes = read(path, kFirstChunk);
    const qsizetype end = bytes.indexOf('\n');
    return (end < 0 ? bytes : bytes.left(end)).trimmed();
}

std::optional<qint64> number(const QString &path)
{
    bool ok = false;
    const qint64 value = firstLine(path).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList names(const QString &folder, const char *prefix)
{
    QStringList list;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return list;
    const size_t prefixLength = prefix ? std::strlen(prefix) : 0;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (prefixLength && std::strncmp(name, prefix, prefixLength) != 0)
            continue;
        list << QFile::decodeName(name);
    }
    ::closedir(dir);
    // readdir promises no order; this one is by character, so "cpu10" comes before "cpu2".
    std::sort(list.begin(), list.end());
    return list;
}

Kept::Kept(const QString &path)
    : m_path(path)
{
}

Kept::~Kept()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray Kept::read(qsizetype cap)
{
    if (m_fd >= 0) {
        QByteArray bytes = readAll(m_fd, cap, 0);
        // Empty stands for a failed read here, so a kept file with nothing in it is reopened on
        // every call.
        if (!bytes.isEmpty())
            return bytes;
        // Gone meanwhile (a device taken away): opened again below.
        ::close(m_fd);
        m_fd = -1;
    }
    const int fd = openForReading(m_path);
    if (fd < 0)
        return {};
    QByteArray bytes = readAll(fd, cap, 0);
    if (remakesContent(fd))
        m_fd = fd;
    else
        ::close(fd);
    return bytes;
}

}
