/*
 * Opens and reads files only when they are regular, leaving their access time alone where the
 * system allows it. open() and read() look at the path with stat() first, so that a device or FIFO
 * found there is not opened, then check the descriptor with fstat(), since the path may name
 * something else by then. Both open through openQuietly(), which tries again without O_NOATIME
 * when that flag is refused.
 */
#include "platform/RegularFile.h"

#include "platform/PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

int RegularFile::openQuietly(const QByteArray &path, int flags)
{
    return openQuietlyAt(AT_FDCWD, path.constData(), flags);
}

int RegularFile::openQuietlyAt(int folder, const char *name, int flags)
{
    int fd = ::openat(folder, name, flags | O_NOATIME);
    // O_NOATIME is refused on what another user owns; read it as anyone would.
    if (fd < 0 && errno == EPERM)
        fd = ::openat(folder, name, flags);
    return fd;
}

bool RegularFile::is(const QString &path)
{
    struct stat info {};
    return ::stat(PathText::encode(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RegularFile::open(QFile &file, const QString &path, QIODevice::OpenMode extra)
{
    const QByteArray bytes = PathText::encode(path);
    struct stat before {};
    if (::stat(bytes.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    const int fd = openQuietly(bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened {};
    // O_NONBLOCK was needed only for the opening; it is cleared so that the caller gets an
    // ordinary blocking descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

RegularFile::Contents RegularFile::read(const QString &path, qint64 cap)
{
    Contents contents;
    const QByteArray bytes = PathText::encode(path);
    struct stat before {};
    if (::stat(bytes.constData(), &before) != 0) {
        contents.error = errno;
        // ENOTDIR means a part of the path before the last is not a folder, so the file cannot
        // exist either.
        contents.status = errno == ENOENT || errno == ENOTDIR ? Contents::Status::absent : Contents::Status::failed;
        return contents;
    }
    if (!S_ISREG(before.st_mode)) {
        contents.status = Contents::Status::notRegular;
        return contents;
    }
    if (before.st_size > cap) {
        contents.status = Contents::Status::tooBig;
        return contents;
    }
    // Non-blocking, so that a FIFO put in its place since the look cannot hold the reader.
    const int fd = openQuietly(bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        contents.error = errno;
        contents.status = errno == ENOENT ? Contents::Status::absent : Contents::Status::failed;
        return contents;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        contents.status = Contents::Status::notRegular;
        return contents;
    }
    // Taken from the open descriptor, so it describes the file whose bytes follow, even if the
    // path is replaced meanwhile.
    contents.stamp = FileStamp::from(opened);
    // One byte past the cap tells a file that grew past it since the look.
    QByteArray buffer(qsizetype(std::min<qint64>(opened.st_size, cap)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        // A file of 100 bytes gets a 101-byte buffer, so the read that finds the end needs no
        // growth. One that reports size 0 yet has content grows from 1 to 4098 bytes if the cap
        // allows, and the buffer never exceeds cap + 1.
        if (filled == buffer.size()) {
            if (filled > cap)
                break;
            buffer.resize(std::min<qsizetype>(qsizetype(cap) + 1, filled * 2 + 4096));
        }
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            contents.error = errno;
            ::close(fd);
            return contents;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (filled > cap) {
        contents.status = Contents::Status::tooBig;
        return contents;
    }
    buffer.truncate(filled);
    contents.bytes = std::move(buffer);
    contents.status = Contents::Status::read;
    return contents;
}
