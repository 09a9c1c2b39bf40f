#include "platform/Mover.h"

#include "platform/Copier.h"
#include "platform/PathText.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path) == 0 ? 0 : errno;
}

// Removes a file, link or whole tree. Returns 0 or the first errno.
int removeTree(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(path.constData()) == 0 ? 0 : errno;
    return ::nftw(path.constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

bool lies_inside(const QString &path, const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return path.startsWith(clean + QLatin1Char('/'));
}

// For file systems without RENAME_NOREPLACE: take the name with a placeholder that only
// succeeds when the name is free, then move over our own placeholder.
int moveOverPlaceholder(const QByteArray &from, const QByteArray &to, bool isDirectory)
{
    if (isDirectory) {
        if (::mkdir(to.constData(), 0700) != 0)
            return errno;
    } else {
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0) {
        const int error = errno;
        if (isDirectory)
            ::rmdir(to.constData());
        else
            ::unlink(to.constData());
        return error;
    }
    return 0;
}

}

bool Mover::isFree(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) != 0 && errno == ENOENT;
}

int Mover::move(const QString &from, const QString &to, const Copier::Options &options)
{
    const QByteArray source = PathText::encode(from);
    const QByteArray target = PathText::encode(to);
    struct stat status;
    if (::lstat(source.constData(), &status) != 0)
        return errno;
    const bool isDirectory = S_ISDIR(status.st_mode);
    if (isDirectory && lies_inside(QDir::cleanPath(to), from))
        return EINVAL; // a folder cannot go inside itself
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EXDEV) {
        const int copied = Copier::copy(from, to, options);
        if (copied != 0)
            return copied;
        return removeTree(source);
    }
    if (error != EINVAL)
        return error;
    // The file system does not know RENAME_NOREPLACE.
    if (!isDirectory) {
        if (::link(source.constData(), target.constData()) == 0)
            return ::unlink(source.constData()) == 0 ? 0 : errno;
        if (errno == EEXIST)
            return EEXIST;
    }
    return moveOverPlaceholder(source, target, isDirectory);
}

int Mover::rename(const QString &path, const QString &newName, QString *newPath)
{
    if (newName.isEmpty() || newName == QLatin1String(".") || newName == QLatin1String("..")
        || newName.contains(QLatin1Char('/')) || newName.contains(QChar(0)))
        return EINVAL;
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? clean.left(slash + 1) : clean.left(slash);
    const QString target = folder.isEmpty() ? newName
        : folder.endsWith(QLatin1Char('/')) ? QString(folder + newName) : QString(folder + QLatin1Char('/') + newName);
    if (newPath)
        *newPath = target;
    if (target == clean)
        return 0;
    return move(clean, target);
}
