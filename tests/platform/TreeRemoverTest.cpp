/*
 * Runs recursive deletion on real files under a temporary home and checks both what goes and what
 * stays. A typical test builds a tree, calls TreeRemover::remove and reads the Outcome: whole()
 * when nothing stayed behind, otherwise left entries with a path and an error. Where something
 * outside the tree could be hit, a manifest of it is taken before the removal and compared
 * afterwards. The permission test and the mount test also call check, which has to foretell the
 * same leftovers while deleting nothing. Permission cases depend on mode bits being enforced, and
 * the mount case on a private mount namespace.
 */
#include "platform/PathText.h"
#include "platform/TreeRemover.h"
#include "support/ByteNames.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/TreeManifest.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

QByteArray bytes(const QString &path)
{
    return PathText::encode(path);
}

// Uses lstat so that a link counts by itself, even when it dangles. Any lstat failure reads as
// absent, so a path below a folder that cannot be searched would also give false.
bool exists(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// A folder beside the tree that no removal may touch: two files and a subfolder.
QByteArray makePrecious(TempHome &home)
{
    home.file(QStringLiteral("precious/keep1.txt"), "one");
    home.file(QStringLiteral("precious/sub/keep2.txt"), "two");
    return bytes(home.path(QStringLiteral("precious")));
}

TEST(TreeRemover, NeverFollowsALinkOutOfTheTree)
{
    const struct {
        const char *what;
        const char *link;   // inside tree/
        const char *target; // "@": the precious folder's absolute path
    } cases[] = {
        {"absolute link to a folder", "out", "@"},
        {"relative link up and over", "deep/down/out", "../../../precious"},
        {"link to the folder holding the tree", "up", ".."},
        {"link to a file outside", "file", "@/keep1.txt"},
        {"dangling link", "gone", "/nothing/here"},
        {"link to itself", "loop", "loop"},
    };
    for (const auto &row : cases) {
        TempHome home;
        const QByteArray precious = makePrecious(home);
        const auto before = TreeManifest::of(precious);
        home.file(QStringLiteral("tree/a.txt"), "a");
        // Puts the second row's link three levels down: from tree/deep/down, ../../../precious
        // climbs to the home and then enters precious.
        home.folder(QStringLiteral("tree/deep/down"));
        QString target = QString::fromUtf8(row.target);
        // Only rows with "@" change here: "@/keep1.txt" becomes the absolute path of keep1.txt in
        // this round's precious folder, while "..", "loop" and the other relative targets stay as
        // written.
        target.replace(QLatin1Char('@'), home.path(QStringLiteral("precious")));
        home.link(QStringLiteral("tree/") + QString::fromUtf8(row.link), target);

        const TreeRemover::Outcome outcome = TreeRemover::remove(home.path(QStringLiteral("tree")));
        EXPECT_TRUE(outcome.whole()) << row.what << ": " << outcome.error();
        EXPECT_FALSE(exists(bytes(home.path(QStringLiteral("tree"))))) << row.what;
        // The link being gone is not enough: a remover that went through it could have emptied
        // precious first, which only the manifest shows.
        EXPECT_EQ(TreeManifest::of(precious), before) << row.what;
    }
}

TEST(TreeRemover, ALinkGivenAsTheTopIsRemovedAlone)
{
    TempHome home;
    const QByteArray precious = makePrecious(home);
    const auto before = TreeManifest::of(precious);
    home.link(QStringLiteral("shortcut"), home.path(QStringLiteral("precious")));
    EXPECT_TRUE(TreeRemover::remove(home.path(QStringLiteral("shortcut"))).whole());
    EXPECT_FALSE(exists(bytes(home.path(QStringLiteral("shortcut")))));
    EXPECT_EQ(TreeManifest::of(precious), before);
}

TEST(TreeRemover, ReachesNamesByTheirBytes)
{
    TempHome home;
    // The look-alike holds U+FFFD where the odd name holds bytes no UTF-8 text has.
    const QString lookAlike = home.folder(QStringLiteral("odd\uFFFD\uFFFD.txt"));
    home.file(QStringLiteral("odd\uFFFD\uFFFD.txt/inside.txt"), "keep");
    // A detour through lossy text would turn the odd bytes into U+FFFD and could land on the
    // look-alike. The file and subfolder put inside have odd names too, so the descent is tested
    // as well as the top.
    const QString odd = ByteNames::folder(home.path(), ByteNames::oddName());
    ByteNames::file(odd, ByteNames::oddName("inner"));
    ByteNames::folder(odd, ByteNames::oddName("sub", ""));

    EXPECT_TRUE(TreeRemover::remove(odd).whole());
    EXPECT_FALSE(exists(bytes(odd)));
    EXPECT_TRUE(exists(bytes(lookAlike + QStringLiteral("/inside.txt"))));
}

TEST(TreeRemover, ReportsExactlyWhatStayedInAFolderItMayNotChange)
{
    TempHome home;
    home.file(QStringLiteral("tree/a.txt"), "a");
    home.file(QStringLiteral("tree/locked/b.txt"), "b");
    home.file(QStringLiteral("tree/locked/c.txt"), "c");
    const QByteArray tree = bytes(home.path(QStringLiteral("tree")));
    const QByteArray locked = tree + "/locked";
    ::chmod(locked.constData(), 0555);
    // Mode 0555 lets locked be listed and searched but refuses unlinking in it. A process that
    // bypasses mode bits would delete both files anyway, so the refusals expected below need this
    // object alive.
    WithoutPermissionBypass asUser;

    // The check says it before anything goes, and removes nothing.
    const TreeRemover::Outcome checked = TreeRemover::check(tree);
    // Counts b.txt and c.txt only. The folders locked and tree have to stay as well, since they
    // are not empty, but they are not reported.
    EXPECT_EQ(checked.leftCount, 2);
    EXPECT_TRUE(exists(tree + "/a.txt"));

    const TreeRemover::Outcome outcome = TreeRemover::remove(tree);
    ::chmod(locked.constData(), 0755);
    // The folder is writable again before this line, so an early return from the ASSERT does not
    // leave it locked. Stopping here also keeps left.first() below from being reached with a wrong
    // count.
    ASSERT_EQ(outcome.leftCount, 2);
    QList<QByteArray> left;
    for (const TreeRemover::Left &entry : outcome.left) {
        EXPECT_EQ(entry.error, EACCES);
        left << entry.path;
    }
    // Directory order is not fixed, so the paths are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (QList<QByteArray>{locked + "/b.txt", locked + "/c.txt"}));
    EXPECT_EQ(checked.left.size(), 2);
    // One refusal does not end the removal: the file beside the locked folder is still deleted.
    EXPECT_FALSE(exists(tree + "/a.txt"));
    EXPECT_TRUE(exists(locked + "/b.txt"));
    // The text gives the path relative to the tree, then the system's error message in brackets.
    // The file name comes from the entry itself because either file may be first: for c.txt the
    // expected start is "locked/c.txt (".
    EXPECT_EQ(TreeRemover::describe(outcome.left.first(), tree), QStringLiteral("locked/%1 (%2)")
                  .arg(QString::fromUtf8(outcome.left.first().path.mid(locked.size() + 1)),
                       QString::fromLocal8Bit(std::strerror(EACCES))));
}

TEST(TreeRemover, OpensUpReadOnlyFoldersOfItsOwnWhenAsked)
{
    TempHome home;
    home.file(QStringLiteral("partial/locked/deeper/b.txt"), "b");
    const QByteArray tree = bytes(home.path(QStringLiteral("partial")));
    ::chmod(QByteArray(tree + "/locked/deeper").constData(), 0500);
    ::chmod(QByteArray(tree + "/locked").constData(), 0);
    // Mode 0 on locked blocks even listing it, and 0500 on deeper blocks unlinking b.txt. The
    // inner folder was changed first because a path through locked no longer resolves once its
    // mode is 0, unless permissions are bypassed.
    WithoutPermissionBypass asUser;
    TreeRemover::Options ours;
    ours.opensOwnFolders = true;
    EXPECT_TRUE(TreeRemover::remove(tree, ours).whole());
    EXPECT_FALSE(exists(tree));
}

TEST(TreeRemover, NeverCrossesIntoAnotherFileSystemMountedInside)
{
    TempHome home;
    const QByteArray precious = makePrecious(home);
    home.file(QStringLiteral("tree/a.txt"), "a");
    home.folder(QStringLiteral("tree/drive"));
    home.folder(QStringLiteral("tree/sub/bound"));
    home.folder(QStringLiteral("mountpoint"));
    const QByteArray tree = bytes(home.path(QStringLiteral("tree")));
    const QByteArray top = bytes(home.path(QStringLiteral("mountpoint")));
    const auto before = TreeManifest::of(precious);

    const std::optional<int> code = PrivateMounts::run([&] {
        // The bind mount shows precious itself at tree/sub/bound, so a removal that entered it
        // would delete the real files.
        if (!PrivateMounts::tmpfs(tree + "/drive") || !PrivateMounts::bind(precious, tree + "/sub/bound")
            || !PrivateMounts::tmpfs(top))
            return 2;
        const int fd = ::open(QByteArray(tree + "/drive/on-drive.txt").constData(), O_WRONLY | O_CREAT, 0644);
        ::close(fd);
        ::close(::open(QByteArray(top + "/x").constData(), O_WRONLY | O_CREAT, 0644));
        int failures = 0;
        // A failed check is printed and counted without stopping the later ones. The count leaves
        // as the lambda's result, so 0 means that they all held.
        const auto expect = [&](bool ok, const char *what) {
            if (!ok) {
                std::fprintf(stderr, "failed: %s\n", what);
                ++failures;
            }
        };
        // Also a bind mount, whose device is the same as the tree's.
        expect(!TreeRemover::sameMount(tree, tree + "/sub/bound"), "a bind mount is another mount");
        expect(TreeRemover::sameMount(tree, tree + "/sub"), "a plain folder is the same mount");
        const TreeRemover::Outcome checked = TreeRemover::check(tree);
        // The two entries are drive and sub/bound; the folder sub, which cannot go while it holds
        // a mount, is not counted.
        expect(checked.leftCount == 2 && checked.error() == TreeRemover::kOtherFileSystem, "check names both mounts");
        const TreeRemover::Outcome outcome = TreeRemover::remove(tree);
        expect(outcome.leftCount == 2, "both mounts stay");
        for (const TreeRemover::Left &left : outcome.left)
            expect(left.error == TreeRemover::kOtherFileSystem, "as other file systems");
        expect(exists(tree + "/drive/on-drive.txt"), "the drive's file stays");
        expect(!exists(tree + "/a.txt"), "the tree's own file goes");
        expect(TreeManifest::of(precious) == before, "the bound folder stays whole");
        const TreeRemover::Outcome mountPoint = TreeRemover::remove(top);
        expect(mountPoint.error() == TreeRemover::kOtherFileSystem && exists(top + "/x"),
               "a mount point given as the top stays whole");
        return failures;
    });
    // An empty result means the lambda's checks gave no code, so the test is skipped before *code
    // is read.
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(TreeManifest::of(precious), before);
}

TEST(TreeRemover, StopsWhenCancelledAndSaysSo)
{
    TempHome home;
    home.file(QStringLiteral("tree/a.txt"), "a");
    const std::atomic_bool cancelled = true;
    TreeRemover::Options options;
    // Options keeps a pointer to the flag, which therefore has to outlive the call. It is already
    // true at the start, so a.txt must survive.
    options.cancelled = &cancelled;
    const TreeRemover::Outcome outcome = TreeRemover::remove(home.path(QStringLiteral("tree")), options);
    EXPECT_EQ(outcome.error(), ECANCELED);
    EXPECT_TRUE(exists(bytes(home.path(QStringLiteral("tree/a.txt")))));
    // Nothing there: nothing stays.
    EXPECT_TRUE(TreeRemover::remove(home.path(QStringLiteral("none"))).whole());
}

}
