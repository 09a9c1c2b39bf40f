#include "platform/SharedFileEdit.h"

#include "platform/PathText.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SharedFileEdit {

namespace {

// How many times a file that changed between reading and writing is read again.
constexpr int kAttempts = 5;

struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    bool operator==(const Stamp &o) const
    {
        if (exists != o.exists)
            return false;
        return !exists
            || (device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
                && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
                && changed.tv_nsec == o.changed.tv_nsec);
    }
};

Stamp stampOf(const struct stat &status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// The file a link leads to, so a file kept elsewhere (a dotfiles folder) is changed in place.
QByteArray resolved(const QByteArray &path)
{
    QByteArray at = path;
    for (int hops = 0; hops < 16; ++hops) {
        struct stat status {};
        if (::lstat(at.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return at;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.constData(), target, sizeof target - 1);
        if (length <= 0)
            return at;
        const QByteArray next(target, length);
        if (next.startsWith('/')) {
            at = next;
        } else {
            const qsizetype slash = at.lastIndexOf('/');
            at = (slash >= 0 ? at.left(slash + 1) : QByteArray()) + next;
        }
    }
    return at;
}

bool writeAll(int fd, const QByteArray &text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        done += wrote;
    }
    return true;
}

// Reads the file by descriptor, refusing what is not a regular file; the stamp of what was read.
int readFile(const QByteArray &path, qint64 cap, Read *read, Stamp *stamp)
{
    *read = {};
    *stamp = {};
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    }
    if (status.st_size > cap) {
        ::close(fd);
        return E2BIG;
    }
    QByteArray text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (got == 0)
            break;
        text.append(buffer, got);
        if (text.size() > cap) {
            ::close(fd);
            return E2BIG;
        }
    }
    ::close(fd);
    read->text = text;
    read->exists = true;
    *stamp = stampOf(status);
    return 0;
}

Stamp stampNow(const QByteArray &path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return {};
    return stampOf(status);
}

}

std::optional<Read> read(const QString &path, qint64 cap)
{
    Read now;
    Stamp stamp;
    if (readFile(resolved(PathText::encode(path)), cap, &now, &stamp) != 0)
        return std::nullopt;
    return now;
}

int edit(const QString &path, const Change &change, qint64 cap, int mode)
{
    const QByteArray target = resolved(PathText::encode(path));
    const qsizetype slash = target.lastIndexOf('/');
    if (slash <= 0)
        return EINVAL;
    const QByteArray folder = target.left(slash);
    if (!QDir().mkpath(PathText::decode(folder)))
        return errno ? errno : EACCES;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Read now;
        Stamp stamp;
        if (const int error = readFile(target, cap, &now, &stamp))
            return error;
        const std::optional<QByteArray> wanted = change(now);
        if (!wanted || (now.exists && *wanted == now.text))
            return 0;
        if (wanted->size() > cap)
            return E2BIG;
        // The new text beside the old file, under a name of its own.
        QByteArray temporary = target + ".XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        struct stat old {};
        const mode_t keep = now.exists && ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : mode_t(mode);
        ::fchmod(fd, keep);
        if (!writeAll(fd, *wanted) || ::fsync(fd) != 0) {
            const int error = errno ? errno : EIO;
            ::close(fd);
            ::unlink(temporary.constData());
            return error;
        }
        if (::close(fd) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            return error;
        }
        // Another program wrote meanwhile: its change is read and kept, ours made again.
        if (!(stampNow(target) == stamp)) {
            ::unlink(temporary.constData());
            continue;
        }
        if (::rename(temporary.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            return error;
        }
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }
    return EBUSY;
}

}
