/*
 * Lists a folder through one open descriptor and turns what the kernel reports into Entry values,
 * handed to a callback one at a time. The type comes from the directory record where it is known,
 * and a status is read only when it is asked for or the type is unknown. Both read and status fill
 * a Status through statusAt, so times and devices compare alike whichever of them gave it.
 */
#include "browser/search/FolderEntries.h"

#include "platform/FolderReader.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FolderEntries {

namespace {

Type typeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return Type::folder;
    if (S_ISREG(mode))
        return Type::file;
    if (S_ISLNK(mode))
        return Type::link;
    return Type::other;
}

} // namespace

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path.append('/');
    path.append(name);
    return path;
}

// Whole milliseconds, the rest cut off: 12 s and 345678901 ns give 12345.
static qint64 msOf(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// One statx call: what a stat gives, and the birth time where the file system keeps one.
static bool statusAt(int dirfd, const char *path, int flags, Status &out)
{
    struct statx stx;
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return false;
    out.type = typeOfMode(stx.stx_mode);
    out.size = qint64(stx.stx_size);
    out.modifiedMs = msOf(stx.stx_mtime);
    out.device = quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor));
    // The kernel sets this mask bit only when it filled in the birth time, so the field is not
    // used without it.
    out.bornMs = (stx.stx_mask & STATX_BTIME) ? msOf(stx.stx_btime) : msOf(stx.stx_ctime);
    return true;
}

// One Entry is reused for the whole listing, so a callback must copy what it keeps. When hasStatus
// is false, its status may still hold the values of an earlier entry.
bool read(const QByteArray &folder, const std::function<void(const Entry &)> &each, bool withStatus, Link link,
          const std::function<bool(const QByteArray &name)> &unlooked)
{
    // With O_NOFOLLOW, a link at the folder's own path fails to open and read returns false.
    const int fd = ::open(folder.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link == Link::followed ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    FolderReader::Buffer buffer;
    Entry entry;
    FolderReader::each(fd, buffer, [&](const char *name, unsigned char type) {
        entry.name = QByteArray(name);
        // Asked before any stat, as a stat on a mount that doesn't answer could block the whole
        // listing.
        if (unlooked && unlooked(entry.name)) {
            entry.type = Type::folder;
            entry.hasStatus = false;
            each(entry);
            return 0;
        }
        switch (type) {
        case DT_DIR: entry.type = Type::folder; break;
        case DT_REG: entry.type = Type::file; break;
        case DT_LNK: entry.type = Type::link; break;
        case DT_UNKNOWN: {
            struct stat st;
            // The name is looked up relative to the open folder, so the path is not resolved
            // again. An entry that can't be read counts as other.
            entry.type = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? typeOfMode(st.st_mode) : Type::other;
            break;
        }
        default: entry.type = Type::other; break;
        }
        entry.hasStatus = false;
        if (withStatus && statusAt(fd, name, AT_SYMLINK_NOFOLLOW, entry.status)) {
            // The status is newer than the directory record, so its type wins and the two agree.
            entry.type = entry.status.type;
            entry.hasStatus = true;
        }
        each(entry);
        return 0;
    });
    ::close(fd);
    return true;
}

bool status(const QByteArray &path, Status &out, Link link)
{
    return statusAt(AT_FDCWD, path.constData(), link == Link::followed ? 0 : AT_SYMLINK_NOFOLLOW, out);
}

} // namespace FolderEntries
