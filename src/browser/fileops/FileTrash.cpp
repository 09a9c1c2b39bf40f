/*
 * Moves items to the Trash one after the other and turns each failure into a cause that a notice
 * can show. The move itself is Trash::moveToTrash; when it fails, refusalFor looks at the lock
 * flags, at what stayed behind and at the access rights of the folders to name the cause.
 * TrashTrouble builds its title, message and fix from those causes, and unlockAndTrash clears the
 * lock flags, moves the item and notes it for relocking. Lock flags are tested through statx, but
 * changed through an opened descriptor.
 */
#include "browser/fileops/FileTrash.h"

#include "browser/fileops/FileTransfer.h"
#include "browser/fileops/TrashProgress.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Linux refuses to rename or delete an item carrying either flag, so both count as locked and both
// are cleared before a move.
constexpr int kLockFlags = FS_IMMUTABLE_FL | FS_APPEND_FL;

// cleanPath drops a trailing slash first; without it "/home/a/box/" would give an empty name
// instead of "box".
QString fileTrashNameOf(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

QString fileTrashParentOf(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // For "/box" the last slash is at 0 and left(0) would be empty, so the root is returned;
    // "/home/a/box" gives "/home/a".
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

// The flags word of an inode; none for links and where the file system has none.
std::optional<int> flagsOf(const QString &path, int *fdOut = nullptr)
{
    // O_NOFOLLOW makes the open fail on a link, so its target's flags are not touched; O_NONBLOCK
    // keeps a named pipe from waiting for a writer.
    const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // On success the open descriptor passes to a caller that asked for it, who must close it; on
    // failure it is already closed and fdOut stays unset.
    if (fdOut)
        *fdOut = fd;
    else
        ::close(fd);
    return flags;
}

bool setLocked(const QString &path, bool locked)
{
    int fd = -1;
    const std::optional<int> flags = flagsOf(path, &fd);
    if (!flags)
        return false;
    // FS_IOC_SETFLAGS writes the whole word, so the new value starts from the present flags;
    // otherwise unrelated ones would be lost.
    int wanted = locked ? (*flags | FS_IMMUTABLE_FL) : (*flags & ~kLockFlags);
    // Without a change the ioctl is skipped and the call succeeds, so locking an item that is
    // still locked needs no privilege.
    const bool ok = wanted == *flags || ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
    ::close(fd);
    return ok;
}

QString trashTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TrashTrouble", text, comment);
}

// The first test that matches decides the cause, so the specific ones come before the system's
// plain error text.
TrashRefusal refusalFor(const QString &path, const Trash::Result &result)
{
    const int error = result.error;
    // Tested first because this is the one cause canFix accepts, and the error number alone would
    // not tell a lock from other denied operations.
    if (FileTrash::isLocked(path))
        return {TrashRefusal::Why::locked, {}};
    // A copy into the Trash refused before it began: where, and why.
    if (!result.stayed.whole()) {
        const TreeRemover::Left &first = result.stayed.left.first();
        if (first.error == TreeRemover::kOtherFileSystem && first.path == PathText::encode(path))
            return {TrashRefusal::Why::other,
                    trashTr("Another file system is mounted on it.", "Why a folder was not moved to the Trash")};
        // The item itself was handled above, so this path lies inside it. Cutting the item's
        // length plus one for the slash leaves the inner part: "/home/a/box/mnt" for "/home/a/box"
        // (11 bytes) gives "mnt".
        if (first.error == TreeRemover::kOtherFileSystem)
            return {TrashRefusal::Why::other,
                    trashTr("It holds another file system mounted inside it (%1), which can't go to the Trash "
                            "with it.",
                            "Why an item was not moved to the Trash; the value is the mounted folder's path inside it")
                        .arg(PathText::shown(PathText::decode(first.path.mid(PathText::encode(path).size() + 1))))};
        // If the item itself is the first entry that stayed, this is passed over and the folder
        // tests below look for the cause.
        if (first.path != PathText::encode(path))
            return {TrashRefusal::Why::other,
                    trashTr("It has to be copied to the Trash, but part of it couldn't be removed from here "
                            "afterwards: %1. Nothing was moved.",
                            "Why an item was not moved to the Trash; the value names what inside it can't be removed "
                            "and why")
                        .arg(TreeRemover::describe(first, PathText::encode(path)))};
    }
    // Taking an entry out of a folder needs write access to that folder, not to the entry.
    if (::access(PathText::encode(fileTrashParentOf(path)).constData(), W_OK) != 0)
        return {TrashRefusal::Why::folderCantChange, {}};
    const QString trash = Trash::trashFor(path);
    // A trash folder that does not exist would fail the access test too, so existence is checked
    // first and a missing one is not reported as unwritable.
    if (QFileInfo::exists(trash) && ::access(PathText::encode(trash).constData(), W_OK) != 0)
        return {TrashRefusal::Why::trashCantBeWritten, {}};
    // Uses the error kept in the result, since the access calls above may have changed errno.
    return {TrashRefusal::Why::other, QString::fromLocal8Bit(std::strerror(error))};
}

// The flags of an item without opening it: also for one we may not read.
std::optional<quint64> attributesOf(const QString &path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, PathText::encode(path).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &status) != 0)
        return std::nullopt;
    // The mask tells which attributes the file system reports at all; a bit counts only when it is
    // both supported and set.
    return status.stx_attributes & status.stx_attributes_mask;
}

}

// An item that statx cannot reach counts as not locked, so refusalFor goes on to the other causes.
bool FileTrash::isLocked(const QString &path)
{
    const std::optional<quint64> attributes = attributesOf(path);
    return attributes && (*attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND));
}

bool FileTrash::canUnlock()
{
    // Version 3 of this call fills two 32-bit words per set, hence the array of two; pid 0 means
    // the calling thread.
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The capability has number 9, so it is bit 9 (mask 0x200) of the first word. The effective
    // set is read because that is what the kernel checks.
    return CAP_LINUX_IMMUTABLE < 32 && (data[0].effective & (1u << CAP_LINUX_IMMUTABLE));
}

QString TrashOutcome::partlyLeftText() const
{
    QStringList lines;
    for (const TrashPartlyLeft &item : partlyLeft) {
        const QByteArray top = PathText::encode(item.path);
        QStringList stayed;
        for (const TreeRemover::Left &left : item.stayed.left)
            stayed << TreeRemover::describe(left, top);
        // The list may hold fewer entries than were counted: with leftCount 12 and 10 listed, the
        // line ends in "2 more".
        if (item.stayed.leftCount > item.stayed.left.size())
            stayed << QCoreApplication::translate("TrashTrouble", "%n more", "More entries that stayed, past the listed ones",
                                                  int(item.stayed.leftCount - item.stayed.left.size()));
        // Both values go in with one arg call, so a "%2" inside a file name is not taken for a
        // placeholder.
        lines << trashTr("“%1” is in the Trash, but some of it stayed where it was: %2.",
                         "After a Move to Trash that copied the item; the values are its name and what stayed")
                     .arg(PathText::shown(fileTrashNameOf(item.path)), stayed.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

TrashOutcome FileTrash::trash(const QStringList &paths, const std::function<void(const QString &, qint64)> &onCopy,
                              const std::function<void(qint64)> &onBytes, const std::atomic_bool *cancelled,
                              const Trash::Reach &reach)
{
    TrashOutcome outcome;
    for (const QString &path : paths) {
        // Checked before each item, so those already moved stay in the record and can still be
        // undone.
        if (cancelled && cancelled->load()) {
            outcome.cancelled = true;
            break;
        }
        const QString clean = QDir::cleanPath(path);
        Copier::Options options;
        options.cancelled = cancelled;
        // Only a copy takes time in proportion to its data, so the size is announced and byte
        // progress connected just for that case. The tree is measured only when someone listens.
        if (Trash::needsCopy(clean)) {
            if (onCopy)
                onCopy(clean, FileTransfer::byteSize(clean));
            options.progress = onBytes;
        }
        const Trash::Result result = Trash::moveToTrash(clean, options, reach);
        // A cancelled item is neither trashed nor refused. ECANCELED without the flag set is
        // treated as an ordinary failure.
        if (result.error == ECANCELED && cancelled && cancelled->load()) {
            outcome.cancelled = true;
            break;
        }
        if (result.ok()) {
            outcome.record.trashed.append({clean, result.trashedPath});
            // Such an item is also in the record: its whole copy is in the Trash, so it counts as
            // a success with a remark.
            if (!result.stayed.whole())
                outcome.partlyLeft.append({clean, result.stayed});
        } else {
            outcome.refused.append({clean, refusalFor(clean, result)});
        }
    }
    return outcome;
}

TrashOutcome FileTrash::trash(const QStringList &paths)
{
    // Without a cancel flag the outcome's `cancelled` stays false.
    return trash(paths, {}, {}, nullptr);
}

TrashOutcome FileTrash::trash(const QStringList &paths, const Trash::Reach &reach)
{
    return trash(paths, {}, {}, nullptr, reach);
}

// Each path ends up either in the record or, if the caller passed a list, in `failed`; one failure
// does not stop the rest.
TrashOutcome FileTrash::unlockAndTrash(const QStringList &paths, QStringList *failed)
{
    TrashOutcome outcome;
    for (const QString &path : paths) {
        const QString clean = QDir::cleanPath(path);
        const bool wasLocked = isLocked(clean);
        if (wasLocked && !setLocked(clean, false)) {
            setLocked(clean, true);
            if (failed)
                failed->append(clean);
            continue;
        }
        const Trash::Result result = Trash::moveToTrash(clean);
        if (!result.ok()) {
            // The flag was cleared only for the move, so an item that stays gets it back; one that
            // was not locked is left as it was.
            if (wasLocked)
                setLocked(clean, true);
            if (failed)
                failed->append(clean);
            continue;
        }
        outcome.record.trashed.append({clean, result.trashedPath});
        // Keeps the original path, not the place in the Trash, where the item lies unlocked.
        if (wasLocked)
            outcome.record.relock.append(clean);
    }
    return outcome;
}

int FileTrash::putBack(const QString &trashedPath)
{
    return Trash::putBack(trashedPath);
}

void FileTrash::lockAgain(const QString &path)
{
    setLocked(path, true);
}

QString TrashTrouble::alertTitle() const
{
    if (refused.size() == 1) {
        //: The title of the notice when one item could not be moved to the Trash; the value is its name.
        return QCoreApplication::translate("TrashTrouble", "“%1” couldn't be moved to the Trash")
            .arg(fileTrashNameOf(refused.first().path));
    }
    //: The title of the notice when several items could not be moved to the Trash.
    return Counts::text(refused.size(), QCoreApplication::translate("TrashTrouble", "%1 item couldn't be moved to the Trash"),
                        QCoreApplication::translate("TrashTrouble", "%1 items couldn't be moved to the Trash"));
}

QString TrashTrouble::alertMessage() const
{
    QStringList lines;
    for (const TrashRefused &item : refused) {
        const QString name = fileTrashNameOf(item.path);
        switch (item.refusal.why) {
        case TrashRefusal::Why::locked:
            //: Why an item could not go to the Trash; the value is its name.
            lines << (canUnlock ? QCoreApplication::translate("TrashTrouble", "“%1” is locked.").arg(name)
                                : QCoreApplication::translate("TrashTrouble",
                                                              "“%1” is locked, and only an administrator can "
                                                              "unlock it on this computer.")
                                      .arg(name));
            break;
        case TrashRefusal::Why::folderCantChange:
            //: Why an item could not go to the Trash; the value is its name.
            lines << QCoreApplication::translate("TrashTrouble", "The folder holding “%1” can't be changed.").arg(name);
            break;
        case TrashRefusal::Why::trashCantBeWritten:
            //: Why an item could not go to the Trash; the value is its name.
            lines << QCoreApplication::translate("TrashTrouble", "The Trash for “%1” can't be written to.").arg(name);
            break;
        case TrashRefusal::Why::other:
            lines << QStringLiteral("“%1”: %2").arg(name, item.refusal.text);
            break;
        }
    }
    // Lines name items without their folders, so "/a/x.txt" and "/b/x.txt", both locked, give the
    // same line, shown once.
    lines.removeDuplicates();
    return lines.join(QLatin1Char('\n'));
}

bool TrashTrouble::canFix() const
{
    // One locked item among several refused ones is enough.
    return canUnlock && std::any_of(refused.cbegin(), refused.cend(),
                       [](const TrashRefused &item) { return item.refusal.why == TrashRefusal::Why::locked; });
}

QString TrashTrouble::fixTitle() const
{
    // The fix unlocks the locked items and moves them; the others stay and are named after it.
    if (!canFix())
        return {};
    return QCoreApplication::translate("TrashTrouble", "Unlock and Move to Trash");
}
