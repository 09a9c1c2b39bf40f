#pragma once

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The one way the program reads the entries of an open folder: getdents64 straight into a
// buffer the caller keeps between folders, names handed on as the disk's bytes (never
// decoded), with the type the listing gives, so no stat is made where the type answers.
// "." and ".." are left out. Blocking; any thread; the buffer belongs to one thread.
namespace FolderReader {

// Some hundreds of entries per getdents64 call.
constexpr std::size_t kBufferBytes = 32 * 1024;

// Where one reader's entries land; kept between folders to spare an allocation each.
struct Buffer {
    explicit Buffer(std::size_t bytes = kBufferBytes) : bytes(bytes) {}
    std::vector<char> bytes;
};

inline bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The listing's type (DT_*) of a mode.
inline unsigned char typeOf(mode_t mode)
{
    return S_ISDIR(mode) ? DT_DIR : S_ISREG(mode) ? DT_REG : S_ISLNK(mode) ? DT_LNK : S_ISFIFO(mode) ? DT_FIFO
        : S_ISSOCK(mode) ? DT_SOCK : S_ISCHR(mode) ? DT_CHR : S_ISBLK(mode) ? DT_BLK : DT_UNKNOWN;
}

// The type of `name` in the open folder: the listing's when it gave one, else a stat of the
// name (no link followed). DT_UNKNOWN when the name is gone or cannot be examined.
inline unsigned char typeAt(int folderFd, const char *name, unsigned char listed)
{
    if (listed != DT_UNKNOWN)
        return listed;
    struct stat status;
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return typeOf(status.st_mode);
}

// Hands every entry of the open folder, from its current offset, to
// `visit(const char *name, unsigned char type) -> int`; a visit that returns non-zero ends
// the reading with that value. Returns 0, the visit's value or the errno of the read.
template <typename Visit>
int each(int folderFd, Buffer &buffer, Visit &&visit)
{
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, buffer.bytes.data(), buffer.bytes.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer.bytes.data() + at);
            at += entry->d_reclen;
            if (isDotOrDotDot(entry->d_name))
                continue;
            if (const int stop = visit(static_cast<const char *>(entry->d_name), static_cast<unsigned char>(entry->d_type)))
                return stop;
        }
    }
}

// The same from the folder's start, whatever was read of it before.
template <typename Visit>
int eachFromStart(int folderFd, Buffer &buffer, Visit &&visit)
{
    if (::lseek(folderFd, 0, SEEK_SET) < 0)
        return errno;
    return each(folderFd, buffer, visit);
}

}
