#include "platform/RegularFile.h"

#include "platform/PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}
