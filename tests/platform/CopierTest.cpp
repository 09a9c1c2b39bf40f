/*
 * Copies real files and trees inside a temporary home and compares what lands on disk with the
 * source: data, modes, times, attributes, owners and links. Copier::copy answers 0 or an errno
 * value, and after a failure or a cancel the tests expect neither the destination nor a hidden
 * partial beside it. The progress callback doubles as a way into a running copy: tests use it to
 * rename, delete or cancel part way through. One test swaps the in-kernel copy calls through a
 * setting that outlives a single copy, so it has to be put back to null afterwards.
 */
#include "platform/Copier.h"
#include "platform/TreeCopy.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Gives an empty array for a file that cannot be opened too, so comparing with empty data does not
// prove that the file exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Partials begin with a dot, so QDir leaves them out unless Hidden is asked for. This looks in the
// given folder alone, not below it, which is why callers pass the folder the copy was to land in.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".quendo-partial-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The destination folder renamed while a copy into it runs (a file, and a folder tree): the
// copy lands in that folder under its new name, and no hidden partial of it is left there,
// nor a note that would have it cleared later.
TEST(Copier, ADestinationRenamedDuringTheCopyKeepsNoHiddenPartial)
{
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "a folder tree" : "a file");
        TempHome home;
        // The 17 bytes past 3 MiB would go missing if only whole blocks were copied.
        const QByteArray bytes(3 * 1024 * 1024 + 17, 'd');
        const QString source = tree ? home.folder(QStringLiteral("src/photos")) : home.file(QStringLiteral("src/big.bin"), bytes);
        if (tree) {
            home.file(QStringLiteral("src/photos/a.bin"), bytes);
            home.file(QStringLiteral("src/photos/inner/b.bin"), "b");
        }
        const QString destination = home.folder(QStringLiteral("D"));
        const QString moved = home.path(QStringLiteral("D.moved"));
        const QString name = QFileInfo(source).fileName();
        bool renamed = false;
        Copier::Options options;
        // Progress can be reported many times, but the rename can work only once, since the old
        // path is gone afterwards. The flag stays false until it succeeds, so a failed attempt is
        // tried again at the next report.
        options.progress = [&](qint64) {
            if (!renamed)
                renamed = ::rename(QFile::encodeName(destination).constData(), QFile::encodeName(moved).constData()) == 0;
        };
        // The copy is given the old path, which leads nowhere by the time it ends. Success is
        // still expected, with the result in the renamed folder.
        const int error = Copier::copy(source, destination + u'/' + name, options);
        // Without a rename during the copy, the checks below would pass and prove nothing.
        ASSERT_TRUE(renamed);
        EXPECT_EQ(error, 0);
        QStringList left = QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList{name}) << "the copy under its name, no partial beside it";
        QFile copy(moved + u'/' + name + (tree ? QStringLiteral("/a.bin") : QString()));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), bytes);
        // This is also empty when the notes folder was never made, so it holds whether the note
        // was removed or not written at all.
        EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quendo/partials"))
                        .entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(Copier::clearLeftoverPartials(), 0);
    }
}

TEST(Copier, CopiesDataModeTimesAndAttributes)
{
    TempHome home;
    const QByteArray data(3 * 1024 * 1024 + 17, 'q');
    const QString from = home.file(QStringLiteral("big.bin"), data);
    ::chmod(QFile::encodeName(from).constData(), 0640);
    const QDateTime modified(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC);
    TempHome::setModified(from, modified);
    // Not every file system takes extended attributes. If the write fails here, the check on the
    // copy is left out instead of failing the test.
    const bool attributes = Xattr::write(from, QStringLiteral("com.quendoapp.test"), "kept") == 0;

    const QString to = home.path(QStringLiteral("copy.bin"));
    qint64 lastProgress = 0;
    Copier::Options options;
    options.progress = [&](qint64 done) { lastProgress = done; };
    ASSERT_EQ(Copier::copy(from, to, options), 0);
    EXPECT_EQ(contents(to), data);
    // The last report has to equal the whole size, so a progress bar ends full.
    EXPECT_EQ(lastProgress, data.size());
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &status), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits
    // with setuid, setgid and sticky.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(QFileInfo(to).lastModified().toUTC(), modified);
    if (attributes) {
        EXPECT_EQ(Xattr::read(to, QStringLiteral("com.quendoapp.test")), QByteArray("kept"));
    }
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

TEST(Copier, CopiesATreeWithLinks)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/deep/er/b.txt"), "B");
    home.folder(QStringLiteral("Tree/empty"));
    home.link(QStringLiteral("Tree/link"), QStringLiteral("a.txt"));
    const QString to = home.path(QStringLiteral("Copy"));
    ASSERT_EQ(Copier::copy(tree, to), 0);
    EXPECT_EQ(contents(to + QStringLiteral("/deep/er/b.txt")), QByteArray("B"));
    EXPECT_TRUE(QFileInfo(to + QStringLiteral("/empty")).isDir());
    // The link holds the relative target "a.txt", and symLinkTarget() resolves it against the
    // folder the link is in. An unchanged link in the copy therefore points at the copy's own
    // a.txt; one rewritten to an absolute path would still point into the source tree.
    EXPECT_EQ(QFileInfo(to + QStringLiteral("/link")).symLinkTarget(), to + QStringLiteral("/a.txt"));
    EXPECT_EQ(contents(tree + QStringLiteral("/a.txt")), QByteArray("A"));
}

TEST(Copier, NeverReplacesAndLeavesNothingBehind)
{
    TempHome home;
    const QString from = home.file(QStringLiteral("new.txt"), "new");
    const QString taken = home.file(QStringLiteral("old.txt"), "old");
    EXPECT_EQ(Copier::copy(from, taken), EEXIST);
    EXPECT_EQ(contents(taken), QByteArray("old"));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());

    const QString folder = home.folder(QStringLiteral("Folder"));
    home.file(QStringLiteral("Folder/x"), "x");
    // A folder onto an existing file is refused in the same way as a file onto a file.
    EXPECT_EQ(Copier::copy(folder, taken), EEXIST);
    EXPECT_EQ(Copier::copy(home.path(QStringLiteral("missing")), home.path(QStringLiteral("any"))), ENOENT);
}

TEST(Copier, ACancelledCopyLeavesNothing)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    for (int i = 0; i < 20; ++i)
        home.file(QStringLiteral("Tree/f%1.txt").arg(i), "data");
    // Set before the copy starts, so even the earliest look at the flag has to end it. Options
    // holds just a pointer, so the flag must live until copy() returns.
    std::atomic_bool cancelled = true;
    Copier::Options options;
    options.cancelled = &cancelled;
    const QString to = home.path(QStringLiteral("Copy"));
    EXPECT_EQ(Copier::copy(tree, to, options), ECANCELED);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

// One expected entry of a tree: its path relative to the tree's root, its permission bits, and the
// year that sets its modification time.
struct TreeEntryCase {
    const char *path;
    mode_t mode;
    int year;
};

// Cases differ in the year alone, so a time taken from the wrong entry shows up. Whole seconds in
// UTC keep the comparison exact whatever the time zone.
QDateTime treeCaseTime(int year)
{
    return QDateTime(QDate(year, 3, 4), QTime(5, 6, 7), Qt::UTC);
}

// A tree deep and wide enough that several threads share its files, with a read-only
// folder whose entries must all land before it closes.
TEST(Copier, ATreeKeepsDataModesTimesAndAttributesOfFilesAndFolders)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    const std::vector<TreeEntryCase> files = {
        {"top.txt", 0644, 2001},      {"exec.sh", 0755, 2002},     {"private/key", 0600, 2003},
        {"shut/inside.txt", 0444, 2004}, {"a/b/c/d/deep.bin", 0640, 2005}, {"empty.txt", 0664, 2006},
    };
    for (const TreeEntryCase &entry : files) {
        // The comparison goes through QByteArray and so compares the characters, not the pointers.
        // Other files hold their own path 100 times: "top.txt" gives 700 bytes.
        const QByteArray data = entry.path == QByteArrayLiteral("empty.txt") ? QByteArray()
                                                                            : QByteArray(entry.path).repeated(100);
        const QString path = home.file(QStringLiteral("Tree/") + QString::fromUtf8(entry.path), data);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), entry.mode), 0);
    }
    // No two of these files have the same contents, so mixed-up files are noticed. For i = 12 the
    // file is many/5/f12.txt and holds "12" 13 times, 26 bytes.
    for (int i = 0; i < 300; ++i)
        home.file(QStringLiteral("Tree/many/%1/f%2.txt").arg(i % 7).arg(i), QByteArray::number(i).repeated(i + 1));
    const bool attributes = Xattr::write(tree + QStringLiteral("/top.txt"), QStringLiteral("com.quendoapp.t"), "file") == 0
        && Xattr::write(tree + QStringLiteral("/a/b"), QStringLiteral("com.quendoapp.t"), "folder") == 0;
    const std::vector<TreeEntryCase> folders = {{"shut", 0555, 2010}, {"a/b", 0750, 2011}, {"a/b/c/d", 0700, 2012}};
    for (const TreeEntryCase &entry : files)
        TempHome::setModified(tree + QLatin1Char('/') + QString::fromUtf8(entry.path), treeCaseTime(entry.year));
    // Folders last: their entries' times changed them.
    for (const TreeEntryCase &entry : folders) {
        const QString path = tree + QLatin1Char('/') + QString::fromUtf8(entry.path);
        // The time is set before the mode, and "shut" ends up as 0555. The copy has to give it
        // that mode only after inside.txt is in it, or a user other than root could not create the
        // file there.
        TempHome::setModified(path, treeCaseTime(entry.year));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), entry.mode), 0);
    }

    const QString to = home.path(QStringLiteral("Copy"));
    qint64 lastProgress = 0;
    Copier::Options options;
    options.progress = [&](qint64 done) { lastProgress = done; };
    ASSERT_EQ(Copier::copy(tree, to, options), 0);

    // Adds up the bytes of the regular files, the many/ ones here and the listed ones further
    // down. Folders have a size in lstat too but are left out, as progress is expected to count
    // file data alone.
    qint64 total = 0;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("/many/%1/f%2.txt").arg(i % 7).arg(i);
        ASSERT_EQ(contents(to + name), QByteArray::number(i).repeated(i + 1)) << name.toStdString();
        total += QByteArray::number(i).repeated(i + 1).size();
    }
    for (const auto &list : {files, folders}) {
        for (const TreeEntryCase &entry : list) {
            const QString copy = to + QLatin1Char('/') + QString::fromUtf8(entry.path);
            struct stat status;
            // The lstat assertion also proves that empty.txt exists, which comparing its contents
            // could not.
            ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &status), 0) << entry.path;
            EXPECT_EQ(status.st_mode & 07777, entry.mode) << entry.path;
            EXPECT_EQ(QFileInfo(copy).lastModified().toUTC(), treeCaseTime(entry.year)) << entry.path;
            if (S_ISREG(status.st_mode)) {
                EXPECT_EQ(contents(copy), contents(tree + QLatin1Char('/') + QString::fromUtf8(entry.path))) << entry.path;
                total += status.st_size;
            }
        }
    }
    EXPECT_EQ(lastProgress, total);
    if (attributes) {
        EXPECT_EQ(Xattr::read(to + QStringLiteral("/top.txt"), QStringLiteral("com.quendoapp.t")), QByteArray("file"));
        EXPECT_EQ(Xattr::read(to + QStringLiteral("/a/b"), QStringLiteral("com.quendoapp.t")), QByteArray("folder"));
    }
    // Both "shut" folders get their write permission back after this, because a user other than
    // root cannot delete entries from a folder with mode 0555.
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
    ::chmod(QFile::encodeName(to + QStringLiteral("/shut")).constData(), 0755);
    ::chmod(QFile::encodeName(tree + QStringLiteral("/shut")).constData(), 0755);
}

// What this process holds open under `folder`.
QStringList openDescriptorsUnder(const QString &folder)
{
    QStringList open;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // The entries in /proc/self/fd are links, and those for pipes and sockets lead to no real
    // path; System keeps such dangling links in the list. The descriptor used for this listing
    // appears too, but it points into /proc and is dropped by the prefix test.
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        // readlink() adds no terminating null. The zeroed buffer, with its last byte held back,
        // supplies one.
        char target[4096] = {0};
        if (::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target - 1) > 0
            && QFile::decodeName(target).startsWith(folder + QLatin1Char('/')))
            open.append(QFile::decodeName(target));
    }
    return open;
}

// More folders than the copy holds open at once, nested and side by side; none stays open.
TEST(Copier, ManyFoldersAreAllCopiedAndNoneIsLeftOpen)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    // Makes 400 leaf folders side by side, 20 in each of 20 parents, with one file apiece. The
    // chain below adds 150 nested levels, so both wide and deep trees are covered.
    for (int i = 0; i < 400; ++i)
        home.file(QStringLiteral("Tree/%1/%2/only.txt").arg(i % 20).arg(i), QByteArray::number(i));
    QString deep = QStringLiteral("Tree/deep");
    for (int level = 0; level < 150; ++level)
        deep += QStringLiteral("/d");
    home.file(deep + QStringLiteral("/bottom.txt"), "bottom");
    const QString to = home.path(QStringLiteral("Copy"));
    ASSERT_EQ(Copier::copy(tree, to), 0);
    // Checked right after the copy, before the reads below open files under the same home.
    EXPECT_EQ(openDescriptorsUnder(home.path()), QStringList());
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(contents(to + QStringLiteral("/%1/%2/only.txt").arg(i % 20).arg(i)), QByteArray::number(i)) << i;
    // replace() changes deep itself, which is fine here as it is not used again: "Tree/deep/d/…"
    // becomes "Copy/deep/d/…".
    EXPECT_EQ(contents(home.path(deep.replace(QStringLiteral("Tree/"), QStringLiteral("Copy/")) + QStringLiteral("/bottom.txt"))),
              QByteArray("bottom"));
}

TEST(Copier, OwnersInATreeAreKeptWhereTheyMayBeGiven)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give files to other users";
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    struct OwnerCase {
        const char *path;
        uid_t user;
        gid_t group;
    };
    // The numbers need not belong to existing accounts, since root may give a file any id. Some
    // rows change the user alone or the group alone, so a copy that carries over just one of the
    // two is caught.
    const std::vector<OwnerCase> cases = {{"mine.txt", 0, 0}, {"theirs.txt", 4321, 4321}, {"Folder", 4322, 0},
                                          {"Folder/group only.txt", 0, 4323}, {"link", 4324, 4324}};
    home.file(QStringLiteral("Tree/mine.txt"), "m");
    home.file(QStringLiteral("Tree/theirs.txt"), "t");
    home.file(QStringLiteral("Tree/Folder/group only.txt"), "g");
    home.link(QStringLiteral("Tree/link"), QStringLiteral("mine.txt"));
    // lchown() changes the link itself. A call that follows links would give mine.txt to 4324 in
    // the last round, and its expected owner 0 would no longer hold. The check on the copy uses
    // lstat() for the same reason.
    for (const OwnerCase &entry : cases)
        ASSERT_EQ(::lchown(QFile::encodeName(tree + QLatin1Char('/') + QString::fromUtf8(entry.path)).constData(),
                           entry.user, entry.group), 0);
    const QString to = home.path(QStringLiteral("Copy"));
    ASSERT_EQ(Copier::copy(tree, to), 0);
    for (const OwnerCase &entry : cases) {
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(to + QLatin1Char('/') + QString::fromUtf8(entry.path)).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, entry.user) << entry.path;
        EXPECT_EQ(status.st_gid, entry.group) << entry.path;
    }
}

TEST(Copier, LinksInATreeAndALinkAsTheItemStayLinks)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/real/inside.txt"), "in");
    home.file(QStringLiteral("Outside/far.txt"), "far");
    // The name is a path inside Tree and the target is the exact text stored in the link. A null
    // target marks the one whose path is known only at run time.
    struct LinkCase {
        const char *name;
        const char *target;
    };
    const std::vector<LinkCase> links = {
        {"relative", "real/inside.txt"},
        {"to a folder", "real"},
        {"absolute", nullptr}, // to Outside/far.txt by its whole path
        {"dangling", "nowhere/at/all"},
        {"real/up", "../real"},
    };
    for (const LinkCase &link : links) {
        const QString target = link.target ? QString::fromUtf8(link.target) : home.path(QStringLiteral("Outside/far.txt"));
        home.link(QStringLiteral("Tree/") + QString::fromUtf8(link.name), target);
    }
    const QString to = home.path(QStringLiteral("Copy"));
    ASSERT_EQ(Copier::copy(tree, to), 0);
    for (const LinkCase &link : links) {
        const QString copy = to + QLatin1Char('/') + QString::fromUtf8(link.name);
        const QString target = link.target ? QString::fromUtf8(link.target) : home.path(QStringLiteral("Outside/far.txt"));
        EXPECT_TRUE(QFileInfo(copy).isSymLink()) << link.name;
        // Reads the stored text instead of a resolved path, so "../real" must arrive as "../real"
        // and the dangling link can be checked like the others.
        char read[4096] = {0};
        ASSERT_GT(::readlink(QFile::encodeName(copy).constData(), read, sizeof read - 1), 0) << link.name;
        EXPECT_EQ(QString::fromUtf8(read), target) << link.name;
    }
    // The link to a folder was not followed: the folder's file is there once, under real/.
    EXPECT_EQ(contents(to + QStringLiteral("/real/inside.txt")), QByteArray("in"));
    EXPECT_TRUE(QDir(to).entryList({QStringLiteral("inside.txt")}, QDir::Files).isEmpty());

    const QString copyOfLink = home.path(QStringLiteral("LinkCopy"));
    // Here the link is the item being copied, not an entry of a tree; it must still arrive as a
    // link and not as the folder it leads to.
    ASSERT_EQ(Copier::copy(tree + QStringLiteral("/to a folder"), copyOfLink), 0);
    EXPECT_TRUE(QFileInfo(copyOfLink).isSymLink());
}

TEST(Copier, ACancelMidTreeLeavesNothingAndTheSourceWhole)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    for (int i = 0; i < 400; ++i)
        home.file(QStringLiteral("Tree/%1/deeper/f%2.txt").arg(i % 5).arg(i), QByteArray(4096, 'c'));
    std::atomic_bool cancelled = false;
    // A plain int, like the other variables the callbacks write to, so these tests count on
    // reports never coming from two threads at once.
    int reports = 0;
    Copier::Options options;
    options.cancelled = &cancelled;
    // The first report comes once some folders are made and files are under way.
    options.progress = [&](qint64) {
        ++reports;
        cancelled = true;
    };
    const QString to = home.path(QStringLiteral("Copy"));
    EXPECT_EQ(Copier::copy(tree, to, options), ECANCELED);
    // At least one report shows that the cancel came from inside the running copy, as the flag is
    // false at the start.
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(QFileInfo(tree + QStringLiteral("/%1/deeper/f%2.txt").arg(i % 5).arg(i)).size(), 4096);
}

// A socket file cannot be copied: the copy fails part way through the tree.
bool makeSocketFileForCopy(const QString &path)
{
    // bind() is what creates the socket file. Closing the descriptor does not remove it, so the
    // file is there for the copy to meet.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The path must leave room for a terminating null, hence >= and not >. On Linux sun_path has
    // 108 bytes, so 107 are usable, and a deep temporary folder can go over that. The zeroed
    // address supplies the null.
    if (size_t(encoded.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(Copier, AFailureMidTreeLeavesNothingUnderARealName)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    // i % 4 spreads the files over folders 0 to 3, 50 in each; the last check counts on that
    // number to see that folder 3 of the source is still whole.
    for (int i = 0; i < 200; ++i)
        home.file(QStringLiteral("Tree/%1/f%2.txt").arg(i % 4).arg(i), "data");
    home.folder(QStringLiteral("Tree/2/locked"));
    if (!makeSocketFileForCopy(tree + QStringLiteral("/2/locked/s")))
        GTEST_SKIP() << "no socket file could be made here";
    // A read-only folder made before the failure must still be cleared.
    ::chmod(QFile::encodeName(tree + QStringLiteral("/1")).constData(), 0555);
    const QString to = home.path(QStringLiteral("Copy"));
    // The error of the one entry that cannot be copied comes back as the result of the whole tree.
    EXPECT_EQ(Copier::copy(tree, to), EOPNOTSUPP);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
    ::chmod(QFile::encodeName(tree + QStringLiteral("/1")).constData(), 0755);
    EXPECT_EQ(QDir(tree + QStringLiteral("/3")).entryList(QDir::Files).size(), 50);
}

TEST(Copier, ASourceVanishingMidTreeIsReported)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/X/x.txt"), "x");
    home.file(QStringLiteral("Tree/Y/y.txt"), "y");
    Copier::Options options;
    bool removed = false;
    // The first report comes after the first of the two folders; the other one (listed
    // with it) then vanishes before it is copied.
    options.progress = [&](qint64) {
        // Later reports must do nothing, since both folders go at the first one. Deleting both
        // means it does not matter which was copied first: the other is the one found missing.
        if (removed)
            return;
        removed = true;
        QDir(tree + QStringLiteral("/X")).removeRecursively();
        QDir(tree + QStringLiteral("/Y")).removeRecursively();
    };
    const QString to = home.path(QStringLiteral("Copy"));
    EXPECT_EQ(Copier::copy(tree, to, options), ENOENT);
    // Makes sure the ENOENT came from the deletion during the copy and not from a source that was
    // never there.
    EXPECT_TRUE(removed);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

// In-kernel copies that stop short, as some file systems' do: they answer 0 once a first
// piece is across, though the file goes on.
std::atomic_int kernelCalls = 0;

// The first call after a reset moves at most 1000 bytes and later ones answer 0. Null offsets make
// the kernel advance both descriptors' own positions, so whoever goes on reading starts at byte
// 1000 on both sides. The counter is atomic because tree files may be copied by several threads.
ssize_t rangeStoppingShort(int in, int out, size_t length)
{
    if (kernelCalls++ > 0)
        return 0;
    return ::copy_file_range(in, nullptr, out, nullptr, std::min<size_t>(length, 1000), 0);
}

// EXDEV is how copy_file_range() refuses two different file systems. It moves no bytes, so
// sendfile gets its turn in the second row.
ssize_t rangeRefused(int, int, size_t)
{
    errno = EXDEV;
    return -1;
}

// Takes the output first, as sendfile() does, the reverse of the range functions. The null offset
// moves the input's own position along with the data sent.
ssize_t sendStoppingShort(int out, int in, size_t length)
{
    if (kernelCalls++ > 0)
        return 0;
    return ::sendfile(out, in, nullptr, std::min<size_t>(length, 1000));
}

// An answer of 0 normally means the end of the input, so the copier must not take it as proof that
// the whole file is across.
ssize_t sendNothing(int, int, size_t)
{
    return 0;
}

ssize_t rangeNothing(int, int, size_t)
{
    return 0;
}

// Refusing to clone keeps the copy on the path under test; a clone that worked would bring the
// whole file over at once.
int noClone(int, int)
{
    errno = EOPNOTSUPP;
    return -1;
}

TEST(Copier, AnInKernelCopyThatStopsShortIsFinishedByReading)
{
    const struct {
        const char *what;
        TreeCopy::KernelCopies copies;
    } cases[] = {
        {"copy_file_range stops after a piece", {&rangeStoppingShort, &sendNothing, &noClone}},
        {"sendfile stops after a piece", {&rangeRefused, &sendStoppingShort, &noClone}},
        {"both answer 0 at once", {&rangeNothing, &sendNothing, &noClone}},
    };
    for (const auto &row : cases) {
        TempHome home;
        // The bytes repeat every 256 but shift by one with every 4096, so a lost, repeated or
        // misplaced piece shows. Byte 1000 is 7000 mod 256 = 88, where a copy that started over
        // after the first 1000 bytes would have 0. Byte 4096 is 1, not 0.
        QByteArray data(3 * 1024 * 1024 + 5, 0);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + i / 4096);
        const QString from = home.file(QStringLiteral("big.bin"), data);
        home.file(QStringLiteral("tree/inner.bin"), data.left(70000));
        // Reset before each of the two copies. Otherwise the tree copy would get 0 from its first
        // call and the stop after a first piece would go untested there.
        kernelCalls = 0;
        // Passes a pointer into the table, which must stay alive while copies run.
        TreeCopy::setKernelCopies(&row.copies);
        const int file = Copier::copy(from, home.path(QStringLiteral("copy.bin")));
        kernelCalls = 0;
        const int tree = Copier::copy(home.path(QStringLiteral("tree")), home.path(QStringLiteral("tree copy")));
        // Set back before any result is checked, so that later copies in this process use the real
        // calls again.
        TreeCopy::setKernelCopies(nullptr);
        EXPECT_EQ(file, 0) << row.what;
        EXPECT_EQ(tree, 0) << row.what;
        EXPECT_EQ(contents(home.path(QStringLiteral("copy.bin"))), data) << row.what;
        EXPECT_EQ(contents(home.path(QStringLiteral("tree copy/inner.bin"))), data.left(70000)) << row.what;
        EXPECT_TRUE(leftovers(home.path()).isEmpty()) << row.what;
    }
}

}
