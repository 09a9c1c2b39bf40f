/*
 * Checks how a failed folder open is turned into a reason and a sentence. The first tests hand
 * explain() or the text functions invented facts, so owners and modes can be chosen freely without
 * touching the disk. The last one builds real folders, probes them in a forked child whose user is
 * bound by the modes, and sends one byte per case back through a pipe. Its parent matches those
 * bytes to the case table by position, so the order of the table matters.
 */
#include "support/TempHome.h"

#include "platform/FolderAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FolderAccess::PathFacts;
using FolderAccess::Reason;

// The mode argument holds permission bits only; S_IFDIR is added here so the facts carry a full
// stat mode. Both flags are true for a folder, while the plain file in the table below has the
// second one false and the missing path leaves both out.
PathFacts folderFacts(const char *path, uid_t owner, gid_t group, mode_t mode)
{
    return {QString::fromLatin1(path), true, true, owner, group, mode_t(S_IFDIR | mode)};
}

// The reasons on a table of stat facts: the user is 1000 in groups 1000 and 27.
TEST(FolderAccessTest, ReasonsFollowTheModesOwnersAndParents)
{
    const FolderAccess::User user{1000, {1000, 27}};
    const FolderAccess::User root{0, {0}};
    const PathFacts top = folderFacts("/", 0, 0, 0755);
    const PathFacts home = folderFacts("/home", 0, 0, 0755);
    struct Case {
        const char *what;
        // Runs from the root down, with the folder being opened as the last entry.
        QList<PathFacts> chain;
        FolderAccess::User who;
        // The errno of the attempt, where 0 means that the folder opened.
        int error;
        Reason reason;
        // The path that should be blamed; left empty, the path is not compared.
        QString blocking;
    };
    // Only one permission class counts for a user. /srv is 0:27 with mode 0740, so user 1000 gets
    // the group digit 4: read without search, which is not enough to pass through to /srv/a.
    // /home/b is 1001:27 with mode 0705, so the group digit 0 applies and the 5 for others does
    // not help. Where the modes would have let the user in and the error is still EACCES or EPERM,
    // the policy is the answer.
    const Case cases[] = {
        {"it opens", {top, home, folderFacts("/home/a", 1000, 1000, 0700)}, user, 0, Reason::none, {}},
        {"a parent keeps others out",
         {top, folderFacts("/home", 0, 0, 0700), folderFacts("/home/a", 1000, 1000, 0755)}, user, EACCES,
         Reason::parentClosed, QStringLiteral("/home")},
        {"a parent its group may read but not pass",
         {top, folderFacts("/srv", 0, 27, 0740), folderFacts("/srv/a", 1000, 1000, 0755)}, user, EACCES,
         Reason::parentClosed, QStringLiteral("/srv")},
        {"another user's folder", {top, home, folderFacts("/home/b", 1001, 1001, 0700)}, user, EACCES,
         Reason::otherOwner, QStringLiteral("/home/b")},
        {"another user's folder whose group is the user's but shut to it",
         {top, home, folderFacts("/home/b", 1001, 27, 0705)}, user, EACCES, Reason::otherOwner,
         QStringLiteral("/home/b")},
        {"the user's own folder of mode 000", {top, home, folderFacts("/home/a", 1000, 1000, 0)}, user, EACCES,
         Reason::ownModeClosed, QStringLiteral("/home/a")},
        {"the mode allows, the policy refused", {top, home, folderFacts("/home/a", 1000, 1000, 0755)}, user, EACCES,
         Reason::policyRefused, QStringLiteral("/home/a")},
        {"the group allows, the policy refused", {top, home, folderFacts("/home/b", 1001, 27, 0750)}, user, EPERM,
         Reason::policyRefused, QStringLiteral("/home/b")},
        {"root passes any mode: a refusal is the policy's", {top, folderFacts("/home", 0, 0, 0), folderFacts("/home/a", 5, 5, 0)},
         root, EACCES, Reason::policyRefused, QStringLiteral("/home/a")},
        {"nothing there", {top, home, PathFacts{QStringLiteral("/home/x")}}, user, ENOENT, Reason::missing, {}},
        {"a file in the folder's place",
         {top, home, PathFacts{QStringLiteral("/home/f"), true, false, 1000, 1000, S_IFREG | 0644}}, user, ENOTDIR,
         Reason::missing, {}},
        {"an I/O error", {top, home, folderFacts("/home/a", 1000, 1000, 0755)}, user, EIO, Reason::failed, {}},
    };
    for (const Case &c : cases) {
        const FolderAccess::Finding finding = FolderAccess::explain(c.chain, c.who, c.error);
        EXPECT_EQ(finding.reason, c.reason) << c.what;
        if (!c.blocking.isEmpty()) {
            EXPECT_EQ(finding.facts.path, c.blocking) << c.what;
        }
        EXPECT_EQ(FolderAccess::reasonText(finding).isEmpty(), c.reason == Reason::none) << c.what;
    }
}

// A folder of the user's own that its mode keeps closed is one the user can open again: the
// sentence says how.
TEST(FolderAccessTest, TheUsersOwnClosedFolderSaysHowToOpenIt)
{
    // The type bit alone, with no permission bits, is what must print as d---------.
    FolderAccess::Finding finding;
    finding.reason = Reason::ownModeClosed;
    finding.facts = PathFacts{QStringLiteral("/home/a/Desktop"), true, true, 1000, 1000, S_IFDIR};
    finding.ownerName = QStringLiteral("a");
    const QString text = FolderAccess::reasonText(finding);
    EXPECT_TRUE(text.contains(QStringLiteral("d---------"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Permissions"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("chmod u+rwx"))) << text.toStdString();
}

TEST(FolderAccessTest, ModesReadAsLsShowsThem)
{
    // A special bit takes the place of an execute letter: lower case if execute is also set, upper
    // case if not. So 01777 ends in t but 01776 in T, and 04755 gives rws where 04644 gives rwS.
    // These modes have no type bits, so the folder flag picks the leading d or dash.
    const struct {
        mode_t mode;
        bool folder;
        const char *text;
    } cases[] = {
        {0755, true, "drwxr-xr-x"},   {0700, true, "drwx------"},   {0, true, "d---------"},
        {01777, true, "drwxrwxrwt"},  {01776, true, "drwxrwxrwT"},  {02750, true, "drwxr-s---"},
        {04755, false, "-rwsr-xr-x"}, {04644, false, "-rwSr--r--"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FolderAccess::modeText(c.mode, c.folder), QString::fromLatin1(c.text)) << c.text;
    FolderAccess::Finding finding;
    finding.reason = Reason::otherOwner;
    finding.facts = folderFacts("/home/b", 1001, 1001, 0700);
    finding.ownerName = QStringLiteral("bea");
    finding.groupName = QStringLiteral("staff");
    EXPECT_EQ(FolderAccess::lsText(finding), QStringLiteral("drwx------ bea staff"));
    EXPECT_TRUE(FolderAccess::reasonText(finding).contains(QStringLiteral("bea")));
    EXPECT_TRUE(FolderAccess::reasonText(finding).contains(QStringLiteral("drwx------ bea staff")));
}

// Real folders on disk, checked by a user the modes apply to: as root (as CI runs), a child
// process drops to nobody first, since root opens every folder.
TEST(FolderAccessTest, RealFoldersGiveTheirReasons)
{
    TempHome home;
    // The fixture must be reachable for the checking user: open the way down to it.
    const QString base = home.folder(QStringLiteral("access"));
    // Climbs from the base folder and stops short of the temp directory itself, whose mode is not
    // the test's to change.
    for (QString path = base; path.startsWith(QDir::tempPath()) && path != QDir::tempPath();
         path = QFileInfo(path).path())
        ::chmod(QFile::encodeName(path).constData(), 0755);
    const bool asRoot = ::geteuid() == 0;
    const uid_t checker = asRoot ? 65534 : ::geteuid();
    struct Case {
        const char *name;
        Reason reason;
    };
    const Case cases[] = {
        {"readable", Reason::none},
        {"empty", Reason::none},
        {"own-000", Reason::ownModeClosed},
        {"shut/inside", Reason::parentClosed},
        {"others", Reason::otherOwner},
        {"missing", Reason::missing},
    };
    const QString readable = home.folder(QStringLiteral("access/readable"));
    home.file(QStringLiteral("access/readable/a.txt"), "a");
    home.folder(QStringLiteral("access/empty"));
    const QString own = home.folder(QStringLiteral("access/own-000"));
    const QString shut = home.folder(QStringLiteral("access/shut"));
    home.folder(QStringLiteral("access/shut/inside"));
    const QString others = home.folder(QStringLiteral("access/others"));
    ::chmod(QFile::encodeName(readable).constData(), 0755);
    ::chmod(QFile::encodeName(base + QStringLiteral("/empty")).constData(), 0755);
    ::chmod(QFile::encodeName(shut + QStringLiteral("/inside")).constData(), 0755);
    // The parent is shut only now because a user other than root could no longer reach the folder
    // inside it to set its mode. For such a user 0600 on their own folder leaves out search; as
    // root, 0700 is enough, since the checker falls under others and gets 0.
    if (asRoot) {
        // Owned by the checker with mode 000; the parent and the other folder stay root's.
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), checker, checker), 0);
        ::chmod(QFile::encodeName(shut).constData(), 0700);
        ::chmod(QFile::encodeName(others).constData(), 0700);
    } else {
        ::chmod(QFile::encodeName(shut).constData(), 0600);
    }
    ::chmod(QFile::encodeName(own).constData(), 0);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Dropping root cannot be undone in the same process, and the parent still needs its rights
    // afterwards. The child leaves through _exit, so it neither destroys its copy of home nor
    // carries on with the test run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Groups go first and the user id last, because once the user id is dropped the process
        // may no longer change its groups. Clearing the extra groups keeps root's memberships from
        // opening a folder.
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(checker, checker, checker) != 0
                       || ::setresuid(checker, checker, checker) != 0))
            ::_exit(2);
        for (const Case &c : cases) {
            const QString path = base + u'/' + QLatin1String(c.name);
            const int error = FolderAccess::probe(QFile::encodeName(path));
            // The reason travels as a single byte, so its enum value must fit in a char.
            const char reason = char(FolderAccess::explain(path, error).reason);
            if (::write(pipeEnds[1], &reason, 1) != 1)
                ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray got;
    char byte;
    // Ends when the child's write end closes, which works only because the parent has closed its
    // own copy above.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        got.append(byte);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(own).constData(), 0700);
    ::chmod(QFile::encodeName(shut).constData(), 0700);
    // Asserted after the modes are restored, since a failed ASSERT returns at once and would leave
    // closed folders behind. Exit code 2 means the drop to the checker failed, 3 that a write did.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Keeps the indexing below within range.
    ASSERT_EQ(got.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The child sent a byte for this case too, so skipping it leaves the later positions
        // aligned.
        if (!asRoot && cases[i].reason == Reason::otherOwner)
            continue; // only root can make another user's folder
        EXPECT_EQ(Reason(got.at(qsizetype(i))), cases[i].reason) << cases[i].name;
    }
}

}
