#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cerrno>
#include <optional>

class ItemPlace;

// The one way a file, link or whole folder tree is removed from the disk. It walks open
// folder descriptors (openat with O_NOFOLLOW | O_DIRECTORY, unlinkat), so a symbolic link
// is only ever removed itself, never followed, and a folder swapped for a link while the
// walk runs is refused rather than entered. Names are the disk's bytes. It never crosses
// into another file system mounted inside the tree (a drive, a tmpfs, a bind mount of a
// folder from elsewhere): such a folder stays, with its contents, and is reported. What
// could not be removed is returned exactly, path and errno, so callers can say what
// stayed. Blocking; any thread.
namespace TreeRemover {

// The errno a folder mounted inside the tree (or a top item that is a mount point) is
// reported with.
constexpr int kOtherFileSystem = EXDEV;
// Entries listed in an outcome; the count goes on past it.
constexpr int kListed = 100;

// Where a file system object lies: its device and, where the kernel tells it, its mount.
// A bind mount shows the device of the file system it comes from, so only the mount id
// tells it apart.
struct Mount {
    quint64 device = 0;
    quint64 id = 0; // 0: the kernel did not say
    bool sameAs(const Mount &other) const
    {
        return device == other.device && (id == 0 || other.id == 0 || id == other.id);
    }
    friend bool operator==(const Mount &, const Mount &) = default;
};
// The mount of `name` in the folder `folderFd` (no link followed; an empty name: the
// object `folderFd` itself), or of a path.
std::optional<Mount> mountAt(int folderFd, const char *name);
std::optional<Mount> mountOf(const QByteArray &path);
// True when both paths are known to lie on one mount of one file system (a rename
// between them cannot fail with EXDEV for that reason).
bool sameMount(const QByteArray &a, const QByteArray &b);

// One entry that stayed, and why.
struct Left {
    QByteArray path; // the disk's bytes
    int error = 0;
    friend bool operator==(const Left &, const Left &) = default;
};

struct Outcome {
    QList<Left> left;   // what stayed, in the order met; at most kListed of them
    qint64 leftCount = 0; // every entry that stayed (the folders holding them not counted)
    bool whole() const { return leftCount == 0; }
    // The errno of the first entry that stayed; 0 when everything went.
    int error() const { return left.isEmpty() ? 0 : left.first().error; }
};

struct Options {
    // Folders owned by us that lack our own read, write or search permission are opened
    // up so their entries can go: for trees of our own making (partial copies, staging
    // folders of unpacking, which may hold read-only folders) and for what the user
    // deletes for good from the Trash. Others' folders are never changed.
    bool opensOwnFolders = false;
    // Checked per entry; a cancelled removal reports the top path with ECANCELED.
    const std::atomic_bool *cancelled = nullptr;
};

// Removes the file, link or folder tree at `path` (nothing there: nothing stays). A top
// item that is itself a mount point stays whole (kOtherFileSystem).
Outcome remove(const QByteArray &path, const Options &options = {});
Outcome remove(const QString &path, const Options &options = {});
// The same for an item reached through its opened folder (ItemPlace): every step of the
// removal stays inside that folder, whatever becomes of the path meanwhile.
Outcome remove(const ItemPlace &place, const Options &options = {});

// What would stay if `path` were removed now, without removing anything: folders we may
// not change (their entries could not go), immutable or append-only folders, entries of
// others in a sticky folder, and file systems mounted inside the tree. A move that copies
// and then removes asks this first, so it never leaves half a source behind for a
// reason known before it starts. It costs about a listing of the tree (no stat per file
// where the listing gives types), so a lock the administrator put on a single file is
// found only by the removal, which names it.
Outcome check(const QByteArray &path, const Options &options = {});
Outcome check(const QString &path, const Options &options = {});
Outcome check(const ItemPlace &place, const Options &options = {});

// A line for the user: "locked/b.txt (Permission denied)", the path shown relative to
// `below` when it lies inside it, a mount as "… holds another file system".
QString describe(const Left &left, const QByteArray &below = {});

}
