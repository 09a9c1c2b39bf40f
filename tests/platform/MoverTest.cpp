/*
 * Tests moving and renaming files and folders, both within one file system and across two, where a
 * move becomes a copy followed by removal of the source. Throughout, a taken name is refused, and
 * a source that cannot be fully removed is refused before anything is copied. Results are 0 or an
 * error code, and moveReporting also tells what stayed behind. Tests that need a second volume
 * mount one inside PrivateMounts::run and are skipped where that gives no result. Checks made in
 * there come back as an exit code: 0 for success, 1 for a failed check, 2 for a mount that could
 * not be made.
 */
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/TreeManifest.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

QByteArray moverContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The structure starts zeroed, so a path that cannot be examined gives device 0.
dev_t deviceOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_dev;
}

TEST(Mover, MovesIntoAFreeName)
{
    TempHome home;
    const QString from = home.file(QStringLiteral("a.txt"), "A");
    const QString to = home.folder(QStringLiteral("Dest")) + QStringLiteral("/a.txt");
    EXPECT_EQ(Mover::move(from, to), 0);
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(moverContents(to), QByteArray("A"));
}

// A plain rename(2) would silently replace the target in the first two cases, a file over a file
// and a folder over an empty folder. All four must give EEXIST instead and leave both sides as
// they were.
TEST(Mover, RefusesATakenNameAndChangesNothing)
{
    TempHome home;
    const struct {
        const char *what;
        bool sourceIsFolder;
        bool targetIsFolder;
    } cases[] = {
        {"file over file", false, false},
        {"folder over empty folder", true, true},
        {"file over empty folder", false, true},
        {"folder over file", true, false},
    };
    int n = 0;
    for (const auto &row : cases) {
        // Each case gets a folder of its own, since all of them use the names "from" and "to".
        const QString base = QStringLiteral("case%1/").arg(n++);
        const QString from = row.sourceIsFolder ? home.folder(base + QStringLiteral("from"))
                                                : home.file(base + QStringLiteral("from"), "source");
        const QString to = row.targetIsFolder ? home.folder(base + QStringLiteral("to"))
                                              : home.file(base + QStringLiteral("to"), "target");
        EXPECT_EQ(Mover::move(from, to), EEXIST) << row.what;
        EXPECT_TRUE(QFileInfo::exists(from)) << row.what;
        EXPECT_EQ(QFileInfo(to).isDir(), row.targetIsFolder) << row.what;
        if (!row.targetIsFolder) {
            EXPECT_EQ(moverContents(to), QByteArray("target")) << row.what;
        }
    }
}

TEST(Mover, RefusesAFolderIntoItself)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Outer"));
    home.folder(QStringLiteral("Outer/Inner"));
    // The target lies two levels inside the source, so the check has to look at the whole path and
    // not just at the direct parent.
    EXPECT_EQ(Mover::move(folder, folder + QStringLiteral("/Inner/Outer")), EINVAL);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Mover, RenamesInPlaceAndRefusesBadNames)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/old.txt"), "x");
    home.file(QStringLiteral("Docs/taken.txt"), "taken");
    QString newPath;
    // The path of the renamed file comes back through the last argument, which the later calls
    // leave out; they all start from this new path.
    EXPECT_EQ(Mover::rename(file, QStringLiteral("new.txt"), &newPath), 0);
    EXPECT_EQ(newPath, home.path(QStringLiteral("Docs/new.txt")));
    EXPECT_EQ(Mover::rename(newPath, QStringLiteral("taken.txt")), EEXIST);
    EXPECT_EQ(moverContents(home.path(QStringLiteral("Docs/taken.txt"))), QByteArray("taken"));
    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(Mover::rename(newPath, QString::fromUtf8(bad)), EINVAL) << bad;
    // The name is taken only by the file itself, so this counts as success and not as EEXIST.
    EXPECT_EQ(Mover::rename(newPath, QStringLiteral("new.txt")), 0); // the same name
}

TEST(Mover, MovesAcrossFileSystemsByCopying)
{
    TempHome home;
    QTemporaryDir other(QStringLiteral("/dev/shm/quendo-mover-XXXXXX"));
    // /dev/shm is usually a file system of its own, but where it shares the home's device the move
    // would be a plain rename and prove nothing about copying.
    if (!other.isValid() || deviceOf(other.path()) == deviceOf(home.path()))
        GTEST_SKIP() << "no second file system to move to";
    const QString folder = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/sub/b.txt"), "B");
    const QString to = other.path() + QStringLiteral("/Tree");
    EXPECT_EQ(Mover::move(folder, to), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(moverContents(to + QStringLiteral("/sub/b.txt")), QByteArray("B"));

    // A taken name across file systems is refused as well, and the source stays.
    const QString again = home.file(QStringLiteral("Tree"), "file now");
    EXPECT_EQ(Mover::move(again, to), EEXIST);
    EXPECT_EQ(moverContents(again), QByteArray("file now"));
    EXPECT_TRUE(QFileInfo(to).isDir());
}

// Uses lstat, so a link counts as present even when what it points to is gone.
bool moverExists(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// Names the failed check on stderr and returns the code that the callback passes on as its own
// result.
int failed(const char *what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    return 1;
}

TEST(Mover, AcrossFileSystemsTheWholeSourceMustBeRemovableBeforeAnythingIsCopied)
{
    TempHome home;
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/locked/b.txt"), "B");
    home.folder(QStringLiteral("drive"));
    home.folder(QStringLiteral("Mounted/inner"));
    home.file(QStringLiteral("Mounted/own.txt"), "own");
    const QByteArray tree = PathText::encode(home.path(QStringLiteral("Tree")));
    const QByteArray mounted = PathText::encode(home.path(QStringLiteral("Mounted")));
    const QByteArray drive = PathText::encode(home.path(QStringLiteral("drive")));
    ::chmod(QByteArray(tree + "/locked").constData(), 0555);
    // Taken after the folder was locked, so the later comparison is with the tree exactly as the
    // move finds it.
    const auto before = TreeManifest::of(tree);

    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        // One tmpfs serves as the target drive, the other sits inside the Mounted folder to make
        // that source span two file systems.
        if (!PrivateMounts::tmpfs(drive) || !PrivateMounts::tmpfs(mounted + "/inner"))
            return 2;
        ::close(::open(QByteArray(mounted + "/inner/on-drive.txt").constData(), O_WRONLY | O_CREAT, 0644));
        {
            // Root ignores mode bits, so the locked folder would stop nothing without this. The
            // block ends its effect before the mount case and the final move.
            WithoutPermissionBypass asUser;
            const Mover::Report refused = Mover::moveReporting(QString::fromUtf8(tree), QString::fromUtf8(drive + "/Tree"));
            // Removing a file needs write permission on its folder, so mode 0555 on "locked" makes
            // b.txt the item that cannot go. On an empty list value(0) gives a blank entry, so the
            // comparison fails without reading past the end.
            if (refused.error != EACCES || refused.stayed.left.value(0).path != tree + "/locked/b.txt")
                return failed("a folder that cannot be emptied refuses the move and says where");
            if (moverExists(drive + "/Tree") || TreeManifest::of(drive).size() != 0)
                return failed("nothing was copied");
            if (TreeManifest::of(tree) != before)
                return failed("the source is whole");
        }
        // Another file system mounted inside: refused as well, nothing copied or removed.
        const Mover::Report mount = Mover::moveReporting(QString::fromUtf8(mounted), QString::fromUtf8(drive + "/Mounted"));
        // The file beside the inner mount could have been moved by itself; that it is still there
        // shows the refusal came before any removal.
        if (mount.error != TreeRemover::kOtherFileSystem || !moverExists(mounted + "/own.txt") || moverExists(drive + "/Mounted"))
            return failed("a mount inside refuses the move");
        ::chmod(QByteArray(tree + "/locked").constData(), 0755);
        // The same move as the first one, now with the folder writable again, so the lock was the
        // only obstacle.
        const Mover::Report moved = Mover::moveReporting(QString::fromUtf8(tree), QString::fromUtf8(drive + "/Tree"));
        if (moved.error != 0 || !moved.acrossFileSystems || !moved.stayed.whole() || moverExists(tree)
            || !moverExists(drive + "/Tree/locked/b.txt"))
            return failed("a removable source moves across");
        return 0;
    });
    ::chmod(QByteArray(tree + "/locked").constData(), 0755);
    // No value means the callback's checks were never carried out, which is a skip; a code of 2
    // still fails the comparison below.
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

// The folder is locked only once the copy is done, too late for the check made beforehand. The
// move still reports success because the copy is complete, and the leftover is listed under its
// original path.
TEST(Mover, WhatCouldNotBeRemovedAfterTheCopyStaysUnderItsOwnName)
{
    TempHome home;
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/locked/b.txt"), "B");
    home.folder(QStringLiteral("drive"));
    const QByteArray tree = PathText::encode(home.path(QStringLiteral("Tree")));
    const QByteArray drive = PathText::encode(home.path(QStringLiteral("drive")));
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::tmpfs(drive))
            return 2;
        // Needed for the whole callback, since the removal has to run into the mode set by the
        // hook.
        WithoutPermissionBypass asUser;
        // Locked by another program between the check and the removal.
        Mover::setBeforeRemovingSourceForTests([](const QString &source) {
            ::chmod(QByteArray(PathText::encode(source) + "/locked").constData(), 0555);
        });
        const Mover::Report moved = Mover::moveReporting(QString::fromUtf8(tree), QString::fromUtf8(drive + "/Tree"));
        // The hook is static and would act on later moves as well. It is cleared before the
        // checks, whose early returns would skip it.
        Mover::setBeforeRemovingSourceForTests({});
        if (moved.error != 0 || !moverExists(drive + "/Tree/locked/b.txt"))
            return failed("the item is at its new place");
        if (moved.stayed.left.value(0).path != tree + "/locked/b.txt")
            return failed("what stayed is told by its own name");
        if (!moverExists(tree + "/locked/b.txt") || moverExists(tree + "/a.txt"))
            return failed("what stayed is under its own name, the rest removed");
        // Names that start with a dot are listed only with QDir::Hidden, and without it a leftover
        // partial item could go unseen.
        const QStringList beside = QDir(QString::fromUtf8(tree + "/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (beside.filter(Copier::partialPrefix()).size() != 0)
            return failed("nothing hidden is left beside it");
        ::chmod(QByteArray(tree + "/locked").constData(), 0755);
        return 0;
    });
    ::chmod(QByteArray(tree + "/locked").constData(), 0755);
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(Mover, ABindMountIsAnotherVolume)
{
    TempHome home;
    home.file(QStringLiteral("a.txt"), "A");
    home.folder(QStringLiteral("elsewhere"));
    home.folder(QStringLiteral("bound"));
    const QByteArray root = PathText::encode(home.path());
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::bind(root + "/elsewhere", root + "/bound"))
            return 2;
        // Same device, another mount: rename says EXDEV.
        if (Mover::moveWithoutCopy(QString::fromUtf8(root + "/a.txt"), QString::fromUtf8(root + "/bound/a.txt")) != EXDEV)
            return failed("a rename into a bind mount is refused");
        const Mover::Report moved = Mover::moveReporting(QString::fromUtf8(root + "/a.txt"), QString::fromUtf8(root + "/bound/a.txt"));
        // The file is looked for under "elsewhere", the folder behind the bind mount, which proves
        // that it landed in the real place.
        if (moved.error != 0 || !moved.acrossFileSystems || moverExists(root + "/a.txt") || !moverExists(root + "/elsewhere/a.txt"))
            return failed("the move copies across the bind mount");
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

}
