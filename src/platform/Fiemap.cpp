/*
 * Reads a file's extent map from the kernel in batches and folds it into one Facts. Each batch
 * starts where the previous one's last extent ended, until an extent is flagged last or a batch
 * comes back empty.
 */
#include "platform/Fiemap.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Extents asked for per call.
constexpr unsigned kFiemapFiemapBatch = 64;
// Keys stop growing after this many extents: enough to tell clones apart.
constexpr int kFiemapFiemapKeyExtents = 256;

int fiemapOpenForFiemap(const QString &path)
{
    const QByteArray bytes = PathText::encode(path);
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the regular-file check in read()
    // then turns away.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    return RegularFile::openQuietly(bytes, flags);
}

}

namespace Fiemap {

std::optional<Facts> read(const QString &path)
{
    const int fd = fiemapOpenForFiemap(path);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // The extents follow the header in the same block, so it has room for both.
    std::vector<char> buffer(sizeof(struct fiemap) + kFiemapFiemapBatch * sizeof(struct fiemap_extent));
    auto *map = reinterpret_cast<struct fiemap *>(buffer.data());
    Facts facts;
    __u64 start = 0;
    int keyed = 0;
    bool done = false;
    while (!done) {
        // The call writes its answer into this buffer, so the request is rebuilt each round.
        std::fill(buffer.begin(), buffer.end(), 0);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_extent_count = kFiemapFiemapBatch;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        // A file without extents, such as an empty one, ends here with default Facts, not with
        // nullopt.
        if (map->fm_mapped_extents == 0)
            break;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const struct fiemap_extent &extent = map->fm_extents[i];
            if (extent.fe_flags & FIEMAP_EXTENT_SHARED)
                facts.shares = true;
            else
                facts.ownBytes += qint64(extent.fe_length);
            // An extent of 4096 bytes at 8192 adds "8192:4096;". Past the limit only the key stops
            // growing; shares and ownBytes still take in later extents.
            if (keyed < kFiemapFiemapKeyExtents) {
                facts.extentKey += QByteArray::number(quint64(extent.fe_physical)) + ':'
                    + QByteArray::number(quint64(extent.fe_length)) + ';';
                ++keyed;
            }
            start = extent.fe_logical + extent.fe_length;
            if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                done = true;
        }
    }
    ::close(fd);
    return facts;
}

}
