#include "platform/RegularFile.h"

#include "platform/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
