#include "platform/TreeRemover.h"

#include "platform/FolderReader.h"
#include "platform/ItemPlace.h"
#include "platform/PathText.h"

#include <QCoreApplication>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each level holds one descriptor open; far deeper than any real tree, well under the
// usual limit of 1024 descriptors.
constexpr int kMaxDepth = 900;
// Listings of one folder before giving up on emptying it: entries made while it is
// removed (by another program) are taken too, but not for ever.
constexpr int kPasses = 4;
constexpr unsigned kStatxWanted = STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID;
constexpr int kStatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

TreeRemover::Mount mountFrom(const struct statx &status)
{
    TreeRemover::Mount mount;
    mount.device = (quint64(status.stx_dev_major) << 32) | status.stx_dev_minor;
    mount.id = (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0;
    return mount;
}

bool statxAt(int folderFd, const char *name, struct statx *status)
{
    const int flags = kStatxFlags | (name[0] == 0 ? AT_EMPTY_PATH : 0);
    return ::statx(folderFd, name, flags, kStatxWanted, status) == 0;
}

struct Entry {
    QByteArray name;
    unsigned char type = DT_UNKNOWN;
};

// Every entry of an open folder, from its start.
int listFolder(int folderFd, FolderReader::Buffer &buffer, std::vector<Entry> &entries)
{
    entries.clear();
    return FolderReader::eachFromStart(folderFd, buffer, [&](const char *name, unsigned char type) {
        entries.push_back({QByteArray(name), type});
        return 0;
    });
}

// One removal (or, with `dryRun`, the check of one).
class TreeRemoverWalk {
public:
    TreeRemoverWalk(const TreeRemover::Options &options, bool dryRun) : m_options(options), m_dryRun(dryRun) {}

    // The item `place` names, from its opened folder: nothing on its path is looked up again.
    TreeRemover::Outcome run(const ItemPlace &place)
    {
        const QByteArray &path = place.path();
        if (!place.ok()) {
            if (place.error() != ENOENT)
                stayed(path, place.error());
            return m_outcome;
        }
        const QByteArray &name = place.name();
        const int parentFd = place.folder();
        ItemPlace::step(m_dryRun ? "checking" : "removing", path);
        struct statx folder {};
        struct statx item {};
        if (!statxAt(parentFd, "", &folder) || !statxAt(parentFd, name.constData(), &item)) {
            if (errno != ENOENT)
                stayed(path, errno);
            return m_outcome;
        }
        if (!S_ISDIR(item.stx_mode)) {
            removeFile(parentFd, folder, name, item, path);
            return m_outcome;
        }
        // A mount point itself: its contents are another file system's.
        m_root = mountFrom(item);
        if (!m_root.sameAs(mountFrom(folder))) {
            stayed(path, TreeRemover::kOtherFileSystem);
            return m_outcome;
        }
        removeFolder(parentFd, folder, name, path, 0);
        return m_outcome;
    }

private:
    void stayed(const QByteArray &path, int error)
    {
        ++m_outcome.leftCount;
        if (m_outcome.left.size() < TreeRemover::kListed)
            m_outcome.left.append({path, error});
    }

    bool cancelled()
    {
        if (!m_options.cancelled || !m_options.cancelled->load(std::memory_order_relaxed))
            return false;
        m_cancelled = true;
        return true;
    }

    bool owned(const struct statx &status) const { return status.stx_uid == m_user; }

    // Whether an entry of the folder `folder` (open as `folderFd`) may be unlinked by
    // us: its folder lets us change it, the entry is not locked, and a sticky folder
    // lets us remove others' entries only when the folder is ours.
    int refusal(int folderFd, const struct statx &folder, const struct statx &item) const
    {
        if (item.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
            return EPERM;
        if (!(m_options.opensOwnFolders && owned(folder)) && ::faccessat(folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return errno;
        if ((folder.stx_mode & S_ISVTX) && m_user != 0 && !owned(folder) && !owned(item))
            return EPERM;
        return 0;
    }

    // Gives us read, write and search on a folder of ours that lacks them, through a
    // descriptor of the very folder (O_PATH needs no permission), never through a name
    // that could have become a link.
    bool openUp(int parentFd, const QByteArray &name)
    {
        const Fd pinned(::openat(parentFd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct statx status {};
        if (pinned.get() < 0 || !statxAt(pinned.get(), "", &status) || !owned(status))
            return false;
        if ((status.stx_mode & S_IRWXU) == S_IRWXU)
            return true;
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(pinned.get());
        return ::chmod(proc.constData(), (status.stx_mode & 07777) | S_IRWXU) == 0;
    }

    bool removeFile(int folderFd, const struct statx &folder, const QByteArray &name, const struct statx &item,
                    const QByteArray &path)
    {
        if (m_dryRun) {
            if (const int error = refusal(folderFd, folder, item)) {
                stayed(path, error);
                return false;
            }
            return true;
        }
        if (::unlinkat(folderFd, name.constData(), 0) == 0 || errno == ENOENT)
            return true;
        stayed(path, errno);
        return false;
    }

    // Removes (or checks) the folder `name` of the open folder `parentFd`.
    bool removeFolder(int parentFd, const struct statx &parent, const QByteArray &name, const QByteArray &path,
                      int depth)
    {
        if (cancelled())
            return false;
        if (depth > kMaxDepth) {
            stayed(path, ELOOP);
            return false;
        }
        int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EACCES && m_options.opensOwnFolders && !m_dryRun && openUp(parentFd, name))
            fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Gone meanwhile is gone; a link or file in its place was not ours to enter.
            if (errno == ENOENT)
                return true;
            stayed(path, errno == ELOOP ? ENOTDIR : errno);
            return false;
        }
        const Fd folderFd(fd);
        struct statx folder {};
        if (!statxAt(fd, "", &folder)) {
            stayed(path, errno);
            return false;
        }
        // Checked on the open folder itself: what the walk is inside now, whatever its name.
        if (!mountFrom(folder).sameAs(m_root)) {
            stayed(path, TreeRemover::kOtherFileSystem);
            return false;
        }
        if (m_options.opensOwnFolders && !m_dryRun && owned(folder) && (folder.stx_mode & S_IRWXU) != S_IRWXU)
            ::fchmod(fd, (folder.stx_mode & 07777) | S_IRWXU);

        const bool emptied = emptyFolder(fd, folder, path, depth);
        if (!emptied || cancelled())
            return false;
        if (m_dryRun) {
            struct statx self {};
            if (statxAt(parentFd, name.constData(), &self)) {
                if (const int error = refusal(parentFd, parent, self)) {
                    stayed(path, error);
                    return false;
                }
            }
            return true;
        }
        if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        stayed(path, errno);
        return false;
    }

    bool emptyFolder(int fd, const struct statx &folder, const QByteArray &path, int depth)
    {
        if (m_dryRun)
            return checkFolder(fd, folder, path, depth);
        std::vector<Entry> entries;
        for (int pass = 0; pass < kPasses; ++pass) {
            if (const int error = listFolder(fd, m_buffer, entries)) {
                stayed(path, error);
                return false;
            }
            if (entries.empty())
                return true;
            bool all = true;
            for (const Entry &entry : entries) {
                if (cancelled())
                    return false;
                const QByteArray childPath = path + '/' + entry.name;
                unsigned char type = entry.type;
                struct statx status {};
                if (type == DT_UNKNOWN || type == DT_DIR) {
                    if (!statxAt(fd, entry.name.constData(), &status)) {
                        if (errno == ENOENT)
                            continue;
                        stayed(childPath, errno);
                        all = false;
                        continue;
                    }
                    type = FolderReader::typeOf(status.stx_mode);
                }
                if (type == DT_DIR) {
                    all = removeFolder(fd, folder, entry.name, childPath, depth + 1) && all;
                    continue;
                }
                if (::unlinkat(fd, entry.name.constData(), 0) == 0 || errno == ENOENT)
                    continue;
                if (errno == EISDIR && statxAt(fd, entry.name.constData(), &status) && S_ISDIR(status.stx_mode)) {
                    // A folder took the name meanwhile.
                    all = removeFolder(fd, folder, entry.name, childPath, depth + 1) && all;
                    continue;
                }
                stayed(childPath, errno);
                all = false;
            }
            if (!all)
                return false;
        }
        stayed(path, ENOTEMPTY); // something keeps filling it
        return false;
    }

    // Why no entry of the open folder `fd` could be unlinked by us, or 0: asked once per
    // folder, not once per entry.
    int folderRefusal(int fd, const struct statx &folder) const
    {
        if (folder.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
            return EPERM;
        if (!(m_options.opensOwnFolders && owned(folder)) && ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return errno;
        return 0;
    }

    // The check of a folder's entries, at the cost of a listing: the listing's types answer
    // for files, and a file is looked at by itself only where its answer could differ from
    // its folder's (its type is not given, or the folder is a sticky one of another user).
    // A lock on a single file (immutable, append-only: only the administrator sets them) is
    // not looked for, as that would cost a stat of every file; the removal after the copy
    // names such a file exactly. Subfolders are looked at through their own open
    // descriptor, once, locks included.
    bool checkFolder(int fd, const struct statx &folder, const QByteArray &path, int depth)
    {
        const int refused = folderRefusal(fd, folder);
        const bool othersSticky = (folder.stx_mode & S_ISVTX) && m_user != 0 && !owned(folder);
        bool all = true;
        // Entered once the listing is read: the one buffer serves every level.
        std::vector<QByteArray> subfolders;
        const int error = FolderReader::eachFromStart(fd, m_buffer, [&](const char *name, unsigned char type) {
            if (cancelled())
                return ECANCELED;
            if (type == DT_DIR) {
                subfolders.emplace_back(name);
                return 0;
            }
            struct statx status {};
            if (type == DT_UNKNOWN || othersSticky) {
                if (!statxAt(fd, name, &status)) {
                    if (errno != ENOENT) {
                        stayed(path + '/' + name, errno);
                        all = false;
                    }
                    return 0;
                }
                if (S_ISDIR(status.stx_mode)) {
                    subfolders.emplace_back(name);
                    return 0;
                }
            }
            if (const int why = entryRefusal(refused, othersSticky, status)) {
                stayed(path + '/' + name, why);
                all = false;
            }
            return 0;
        });
        if (error == ECANCELED)
            return false;
        if (error) {
            stayed(path, error);
            return false;
        }
        for (const QByteArray &name : subfolders) {
            if (cancelled())
                return false;
            all = checkSubfolder(fd, refused, othersSticky, name.constData(), path, depth) && all;
        }
        return all;
    }

    // Why an entry could not go from a folder refused for `refused` (0: not refused).
    int entryRefusal(int refused, bool othersSticky, const struct statx &item) const
    {
        if (item.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
            return EPERM;
        if (refused)
            return refused;
        if (othersSticky && !owned(item))
            return EPERM;
        return 0;
    }

    bool checkSubfolder(int parentFd, int refused, bool othersSticky, const char *name, const QByteArray &parentPath,
                        int depth)
    {
        const QByteArray path = parentPath + '/' + name;
        if (depth + 1 > kMaxDepth) {
            stayed(path, ELOOP);
            return false;
        }
        const Fd folderFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folderFd.get() < 0) {
            if (errno == ENOENT)
                return true;
            stayed(path, errno == ELOOP ? ENOTDIR : errno);
            return false;
        }
        struct statx folder {};
        if (!statxAt(folderFd.get(), "", &folder)) {
            stayed(path, errno);
            return false;
        }
        if (!mountFrom(folder).sameAs(m_root)) {
            stayed(path, TreeRemover::kOtherFileSystem);
            return false;
        }
        if (!checkFolder(folderFd.get(), folder, path, depth + 1) || cancelled())
            return false;
        if (const int why = entryRefusal(refused, othersSticky, folder)) {
            stayed(path, why);
            return false;
        }
        return true;
    }

public:
    TreeRemover::Outcome finish(const QByteArray &top)
    {
        if (m_cancelled) {
            m_outcome.left.prepend({top, ECANCELED});
            ++m_outcome.leftCount;
            if (m_outcome.left.size() > TreeRemover::kListed)
                m_outcome.left.removeLast();
        }
        return m_outcome;
    }

private:
    const TreeRemover::Options &m_options;
    const bool m_dryRun;
    const uid_t m_user = ::geteuid();
    TreeRemover::Mount m_root;
    FolderReader::Buffer m_buffer;
    TreeRemover::Outcome m_outcome;
    bool m_cancelled = false;
};

TreeRemover::Outcome walk(const ItemPlace &place, const TreeRemover::Options &options, bool dryRun)
{
    TreeRemoverWalk work(options, dryRun);
    work.run(place);
    return work.finish(place.path());
}

// A path as it was given (trailing slashes dropped), for the outcome of one that could not
// be opened at all.
QByteArray removerTrimmed(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

TreeRemover::Outcome walkPath(const QByteArray &path, const TreeRemover::Options &options, bool dryRun)
{
    const QByteArray trimmed = removerTrimmed(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    const QByteArray name = trimmed.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        TreeRemover::Outcome refused;
        refused.left.append({trimmed, EINVAL});
        refused.leftCount = 1;
        return refused;
    }
    ItemPlace place = ItemPlace::open(trimmed);
    if (!place.ok() && place.error() != ENOENT) {
        TreeRemover::Outcome refused;
        refused.left.append({trimmed, place.error()});
        refused.leftCount = 1;
        return refused;
    }
    return walk(place, options, dryRun);
}

QString removerTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TreeRemover", text, comment);
}

}

std::optional<TreeRemover::Mount> TreeRemover::mountAt(int folderFd, const char *name)
{
    struct statx status {};
    if (!statxAt(folderFd, name ? name : "", &status))
        return std::nullopt;
    return mountFrom(status);
}

std::optional<TreeRemover::Mount> TreeRemover::mountOf(const QByteArray &path)
{
    return mountAt(AT_FDCWD, path.constData());
}

bool TreeRemover::sameMount(const QByteArray &a, const QByteArray &b)
{
    const std::optional<Mount> first = mountOf(a);
    const std::optional<Mount> second = mountOf(b);
    return first && second && first->sameAs(*second);
}

TreeRemover::Outcome TreeRemover::remove(const QByteArray &path, const Options &options)
{
    return walkPath(path, options, false);
}

TreeRemover::Outcome TreeRemover::remove(const ItemPlace &place, const Options &options)
{
    return walk(place, options, false);
}

TreeRemover::Outcome TreeRemover::check(const ItemPlace &place, const Options &options)
{
    return walk(place, options, true);
}

TreeRemover::Outcome TreeRemover::remove(const QString &path, const Options &options)
{
    return remove(PathText::encode(path), options);
}

TreeRemover::Outcome TreeRemover::check(const QByteArray &path, const Options &options)
{
    return walkPath(path, options, true);
}

TreeRemover::Outcome TreeRemover::check(const QString &path, const Options &options)
{
    return check(PathText::encode(path), options);
}

QString TreeRemover::describe(const Left &left, const QByteArray &below)
{
    QByteArray path = left.path;
    if (!below.isEmpty() && path.startsWith(QByteArray(below + '/')))
        path = path.mid(below.size() + 1);
    const QString shown = PathText::shown(PathText::decode(path));
    if (left.error == kOtherFileSystem)
        //: One entry that stayed where it was; the value is its path
        return removerTr("%1 (another file system is mounted there)").arg(shown);
    //: One entry that stayed where it was; the values are its path and the system's reason
    return removerTr("%1 (%2)").arg(shown, QString::fromLocal8Bit(std::strerror(left.error)));
}
