#include "platform/DiskUsage.h"

#include "platform/FolderReader.h"
#include "platform/PathText.h"

#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// Own namespace: the sources are built in unity batches, where a qHash of ours must not
// hide Qt's for another file.
namespace usage {

// Deeper trees than this are not entered (and no more folders stay open at once).
constexpr int kMaxDepth = 512;

struct FileIdentity {
    quint64 device;
    quint64 inode;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

size_t qHash(const FileIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.device, identity.inode);
}

class UsageWalk {
public:
    UsageWalk(quint64 device, const std::atomic_bool *cancelled) : m_device(device), m_cancelled(cancelled) {}

    // Adds the regular files under the open folder `fd` (taken over and closed here).
    void walk(int fd, int depth)
    {
        FolderReader::Buffer buffer;
        FolderReader::each(fd, buffer, [&](const char *name, unsigned char type) {
            if (m_cancelled && m_cancelled->load(std::memory_order_relaxed)) {
                m_stopped = true;
                return ECANCELED;
            }
            if (type == DT_LNK)
                return 0;
            if (type == DT_DIR) {
                enter(fd, name, depth);
                return 0;
            }
            struct statx status;
            if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BLOCKS | STATX_INO | STATX_NLINK,
                        &status) != 0)
                return 0;
            if (S_ISDIR(status.stx_mode)) {
                enter(fd, name, depth);
                return 0;
            }
            if (!S_ISREG(status.stx_mode))
                return 0;
            if (status.stx_nlink > 1) {
                const FileIdentity identity{::makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
                if (m_seen.contains(identity))
                    return 0; // another link to a file already counted
                m_seen.insert(identity);
            }
            m_total += qint64(status.stx_blocks) * 512;
            return 0;
        });
        ::close(fd);
    }

    qint64 total() const { return m_total; }
    bool stopped() const { return m_stopped; }

private:
    void enter(int parent, const char *name, int depth)
    {
        if (depth >= kMaxDepth || m_stopped)
            return;
        const int child = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (child < 0)
            return;
        struct stat status;
        // A folder of another file system (a mount inside the tree) is not measured.
        if (::fstat(child, &status) != 0 || quint64(status.st_dev) != m_device) {
            ::close(child);
            return;
        }
        walk(child, depth + 1);
    }

    const quint64 m_device;
    const std::atomic_bool *m_cancelled;
    QSet<FileIdentity> m_seen;
    qint64 m_total = 0;
    bool m_stopped = false;
};

}
}

namespace DiskUsage {

std::optional<qint64> allocated(const QString &path, const std::atomic_bool *cancelled)
{
    const QByteArray bytes = PathText::encode(path);
    struct stat status;
    if (::lstat(bytes.constData(), &status) != 0)
        return std::nullopt;
    if (!S_ISDIR(status.st_mode))
        return qint64(status.st_blocks) * 512;
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt; // an unknown size, never a false 0 bytes
    usage::UsageWalk walk(quint64(status.st_dev), cancelled);
    walk.walk(fd, 0);
    if (walk.stopped())
        return std::nullopt;
    return walk.total();
}

}
