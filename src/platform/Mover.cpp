/*
 * Tries each move as one rename between two opened folders and turns to copy-then-remove only when
 * the kernel answers EXDEV. The path-taking entry points open both ends as ItemPlace and meet in
 * moveItem, which checks, renames through renameAt, and if needed copies and hands the old item to
 * removeMovedSource. Errors are errno values. Once a copy is complete the report's error stays 0,
 * and whatever is left of the source shows only in its stayed part. The test hook is the one state
 * kept between calls.
 */
#include "platform/Mover.h"

#include "platform/Copier.h"
#include "platform/ItemPlace.h"
#include "platform/PathText.h"

#include <QDir>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The added slash keeps siblings apart: "/a/bc" is not inside "/a/b". A path equal to the folder
// does not count as inside either.
bool lies_inside(const QString &path, const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return path.startsWith(clean + QLatin1Char('/'));
}

// For file systems without RENAME_NOREPLACE: take the name with a placeholder that only
// succeeds when the name is free, then move over our own placeholder.
int moveOverPlaceholder(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to, bool isDirectory)
{
    // The placeholder must be of the item's own kind, since a rename puts a folder only over an
    // empty folder and a file only over a non-folder. Both calls answer EEXIST when the name is
    // taken.
    if (isDirectory) {
        if (::mkdirat(toFolder, to.constData(), 0700) != 0)
            return errno;
    } else {
        const int fd = ::openat(toFolder, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    // Flags 0 allow replacing, and what gets replaced is the placeholder just made. On failure
    // errno is saved first, because unlinkat may overwrite it.
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to.constData(), isDirectory ? AT_REMOVEDIR : 0);
        return error;
    }
    return 0;
}

// What moveItem does when the rename answers EXDEV: copy and remove, or hand EXDEV back.
enum class Across : quint8 { copy, refuse };

std::function<void(const QString &)> &beforeRemovingHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// The source of a move is whole at its new place: it takes a hidden noted name in its own
// folder (as opened) before a removal that may be long, so a kill meanwhile leaves no half
// item under its name (a half emptied folder, a Trash item half put back), and the next
// start ends the removal. What can't be removed goes back under its own name, to be seen.
void removeMovedSource(const ItemPlace &source, bool isDirectory, const TreeRemover::Options &removal, Mover::Report &report)
{
    const QString aside = Copier::setAsideMovedSource(source, isDirectory);
    if (beforeRemovingHook())
        beforeRemovingHook()(aside.isEmpty() ? PathText::decode(source.path()) : aside);
    // No name was set aside, so the source is removed under its own name and there is nothing to
    // put back or forget.
    if (aside.isEmpty()) {
        report.stayed = TreeRemover::remove(source, removal);
        return;
    }
    const QByteArray asideBytes = PathText::encode(aside);
    const QByteArray asideName = asideBytes.mid(asideBytes.lastIndexOf('/') + 1);
    const ItemPlace asidePlace = ItemPlace::inFolder(source.folder(), asideName, asideBytes);
    report.stayed = TreeRemover::remove(asidePlace, removal);
    // Putting the item back never replaces: if its old name was taken meanwhile, the rest keeps
    // the aside name, and the note of it is kept too.
    if (!report.stayed.whole()
        && Mover::renameAt(source.folder(), asideName, source.folder(), source.name(), isDirectory) == 0) {
        const QByteArray &path = source.path();
        for (TreeRemover::Left &left : report.stayed.left) {
            // Leftovers were recorded under the aside name, and the caller knows the old one. With
            // aside "/d/.tmp" and source "/d/a", "/d/.tmp/x" becomes "/d/a/x". The slash in the
            // test leaves "/d/.tmp2" alone.
            if (left.path == asideBytes || left.path.startsWith(QByteArray(asideBytes + '/')))
                left.path = path + left.path.mid(asideBytes.size());
        }
        Copier::forgetMovedSource(aside);
    } else if (report.stayed.whole()) {
        Copier::forgetMovedSource(aside);
    }
}

// Each return before the copy leaves the source untouched; removal starts only after copyAt has
// answered 0.
Mover::Report moveItem(const ItemPlace &source, const ItemPlace &target, Across across, const Copier::Options &options,
                       const TreeRemover::Options &removal)
{
    Mover::Report report;
    if (!source.ok() || !target.ok()) {
        report.error = !source.ok() ? source.error() : target.error();
        return report;
    }
    struct statx status {};
    if (!source.stat(&status, STATX_TYPE)) {
        report.error = errno;
        return report;
    }
    const bool isDirectory = S_ISDIR(status.stx_mode);
    const QString from = PathText::decode(source.path());
    // Tested before the rename, because an EXDEV answer would otherwise lead to copying a folder
    // into the tree being copied.
    if (isDirectory && lies_inside(QDir::cleanPath(PathText::decode(target.path())), from)) {
        report.error = EINVAL; // a folder cannot go inside itself
        return report;
    }
    ItemPlace::step("renaming", source.path());
    const int error = Mover::renameAt(source.folder(), source.name(), target.folder(), target.name(), isDirectory);
    if (error != EXDEV) {
        report.error = error;
        return report;
    }
    if (across == Across::refuse) {
        report.error = EXDEV;
        return report;
    }
    struct statx taken {};
    // EXDEV says nothing about whether the target name is free. Only ENOENT proves it, so any
    // other stat failure also counts as taken.
    if (target.stat(&taken, STATX_TYPE) || errno != ENOENT) {
        report.error = EEXIST;
        return report;
    }
    // All of the source must be removable before any of it is copied.
    report.stayed = TreeRemover::check(source, removal);
    if (!report.stayed.whole()) {
        report.error = report.stayed.error();
        return report;
    }
    ItemPlace::step("copying", source.path());
    if ((report.error = Copier::copyAt(source, target, options)) != 0)
        return report;
    report.acrossFileSystems = true;
    removeMovedSource(source, isDirectory, removal, report);
    return report;
}

}

// Only ENOENT means free. A path that can't be examined, for instance for lack of permission, is
// reported as taken.
bool Mover::isFree(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) != 0 && errno == ENOENT;
}

int Mover::renameAt(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName, bool isDirectory)
{
    if (::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // EINVAL also comes from moving a folder into itself; the plain rename in the fallback then
    // answers EINVAL again and the placeholder is removed.
    if (error != EINVAL)
        return error;
    // The file system does not know RENAME_NOREPLACE.
    if (!isDirectory) {
        // linkat fails with EEXIST on a taken name, so it gives the no-replace promise itself.
        // With flags 0 a symbolic link is linked, not followed. Errors other than EEXIST, as from
        // a file system without hard links, go on to the placeholder.
        if (::linkat(fromFolder, fromName.constData(), toFolder, toName.constData(), 0) == 0)
            return ::unlinkat(fromFolder, fromName.constData(), 0) == 0 ? 0 : errno;
        if (errno == EEXIST)
            return EEXIST;
    }
    return moveOverPlaceholder(fromFolder, fromName, toFolder, toName, isDirectory);
}

Mover::Report Mover::moveReporting(const QString &from, const QString &to, const Copier::Options &options,
                                   const TreeRemover::Options &removal)
{
    return moveItem(ItemPlace::open(from), ItemPlace::open(to), Across::copy, options, removal);
}

Mover::Report Mover::moveAt(const ItemPlace &from, const ItemPlace &to, const Copier::Options &options,
                            const TreeRemover::Options &removal)
{
    return moveItem(from, to, Across::copy, options, removal);
}

int Mover::move(const QString &from, const QString &to, const Copier::Options &options)
{
    const Report report = moveItem(ItemPlace::open(from), ItemPlace::open(to), Across::copy, options, {});
    return report.error ? report.error : report.stayed.error();
}

int Mover::moveWithoutCopy(const QString &from, const QString &to)
{
    // The empty options are never used: Across::refuse returns before the check, the copy and the
    // removal.
    return moveItem(ItemPlace::open(from), ItemPlace::open(to), Across::refuse, {}, {}).error;
}

// The hook is not locked, so set it while no move runs. An empty function turns it off.
void Mover::setBeforeRemovingSourceForTests(std::function<void(const QString &source)> hook)
{
    beforeRemovingHook() = std::move(hook);
}

int Mover::rename(const QString &path, const QString &newName, QString *newPath)
{
    // A slash would carry the item out of its folder, and a zero character would end the name
    // early in the system call.
    if (newName.isEmpty() || newName == QLatin1String(".") || newName == QLatin1String("..")
        || newName.contains(QLatin1Char('/')) || newName.contains(QChar(0)))
        return EINVAL;
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives the folder "/a", "/a" gives "/", and a bare "a" gives an empty folder, so the
    // target is then just the new name.
    const QString folder = slash <= 0 ? clean.left(slash + 1) : clean.left(slash);
    const QString target = folder.isEmpty() ? newName
        : folder.endsWith(QLatin1Char('/')) ? QString(folder + newName) : QString(folder + QLatin1Char('/') + newName);
    // Set before the rename is tried, so it holds the intended path even when an error is
    // returned.
    if (newPath)
        *newPath = target;
    if (target == clean)
        return 0;
    // Within the one folder, opened once: the new name lands beside the item, wherever that
    // folder is by then.
    const ItemPlace item = ItemPlace::open(clean);
    if (!item.ok())
        return item.error();
    const ItemPlace renamed = ItemPlace::inFolder(item.folder(), PathText::encode(newName), PathText::encode(target));
    const Report report = moveItem(item, renamed, Across::copy, {}, {});
    return report.error ? report.error : report.stayed.error();
}
