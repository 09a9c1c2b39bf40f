/*
 * Trashes, puts back and deletes real files in a temporary home, and judges by the names and bytes
 * left on disk as well as by the returned errors. The rule behind the checks is that an item in
 * files/ and its info in info/ come and go together. Cases that need a second file system run
 * inside PrivateMounts::run(), which gives back just an int, or nothing where no mount can be
 * made; checks in there therefore print to stderr and return a code, and a body that was killed
 * shows as 128 + SIGKILL. The race tests swap a folder with a link while an item is on its way,
 * then compare contents, since both folders use the same file names.
 */
#include "platform/Trash.h"
#include "platform/Copier.h"
#include "platform/ItemPlace.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "support/ByteNames.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/TreeManifest.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <atomic>
#include <cstdio>
#include <thread>
#include <cstring>
#include <string>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file reads as empty, so this proves that a file exists only when compared with bytes
// that are not empty.
QByteArray trashContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Works on the text of the path alone, so it still names the info after the item has left:
// .../files/a.txt gives .../files/../info/a.txt.trashinfo.
QString infoOf(const QString &trashed)
{
    const QFileInfo info(trashed);
    return info.dir().absolutePath() + QStringLiteral("/../info/") + info.fileName() + QStringLiteral(".trashinfo");
}

TEST(Trash, MovesIntoTheHomeTrashWithItsInfo)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/my report ü.txt"), "data");
    const Trash::Result result = Trash::moveToTrash(file);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(result.trashedPath, home.path(QStringLiteral(".local/share/Trash/files/my report ü.txt")));
    EXPECT_EQ(trashContents(result.trashedPath), QByteArray("data"));

    const QByteArray info = trashContents(infoOf(result.trashedPath));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n"));
    // The slashes are left as they are and everything else is encoded as UTF-8 bytes, so the name
    // ends up as my%20report%20%C3%BC.txt.
    EXPECT_TRUE(info.contains(QByteArray("Path=" + QUrl::toPercentEncoding(file, "/") + "\n")));
    EXPECT_TRUE(info.contains("%20")); // the space is encoded
    EXPECT_EQ(Trash::originalPath(result.trashedPath), file);
    const QDateTime deleted = Trash::deletionDate(result.trashedPath);
    ASSERT_TRUE(deleted.isValid());
    // The difference may have either sign, hence qAbs; two minutes leave room for a slow machine.
    EXPECT_LE(qAbs(deleted.secsTo(QDateTime::currentDateTime())), 120);
}

TEST(Trash, GivesASecondItemOfTheSameNameItsOwnPlace)
{
    TempHome home;
    const Trash::Result first = Trash::moveToTrash(home.file(QStringLiteral("A/notes.txt"), "first"));
    const Trash::Result second = Trash::moveToTrash(home.file(QStringLiteral("B/notes.txt"), "second"));
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // The test asks only that the two places differ, not how the second name is formed.
    EXPECT_NE(first.trashedPath, second.trashedPath);
    EXPECT_EQ(trashContents(first.trashedPath), QByteArray("first"));
    EXPECT_EQ(trashContents(second.trashedPath), QByteArray("second"));
    // The way back is read from the info, so the name that the item was given in the Trash does
    // not matter.
    EXPECT_EQ(Trash::originalPath(second.trashedPath), home.path(QStringLiteral("B/notes.txt")));
}

TEST(Trash, PutsBackAndDropsTheInfo)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Project"));
    home.file(QStringLiteral("Project/main.cpp"), "int main() {}");
    const Trash::Result result = Trash::moveToTrash(folder);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(Trash::putBack(result.trashedPath), 0);
    EXPECT_EQ(trashContents(folder + QStringLiteral("/main.cpp")), QByteArray("int main() {}"));
    EXPECT_FALSE(QFile::exists(result.trashedPath));
    EXPECT_FALSE(QFile::exists(infoOf(result.trashedPath)));
}

TEST(Trash, NeverOverwritesAtPutBack)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("letter.txt"), "trashed");
    const Trash::Result result = Trash::moveToTrash(file);
    ASSERT_TRUE(result.ok());
    // Takes the original place again, so that putting back would have to replace a file. The
    // refusal must leave three things as they were: the newer file, the trashed one and its info.
    home.file(QStringLiteral("letter.txt"), "newer");
    EXPECT_EQ(Trash::putBack(result.trashedPath), EEXIST);
    EXPECT_EQ(trashContents(file), QByteArray("newer"));
    EXPECT_EQ(trashContents(result.trashedPath), QByteArray("trashed"));
    EXPECT_TRUE(QFile::exists(infoOf(result.trashedPath))); // still in the Trash, still known
}

TEST(Trash, ReportsWhatCannotBeTrashed)
{
    TempHome home;
    EXPECT_EQ(Trash::moveToTrash(home.path(QStringLiteral("missing"))).error, ENOENT);
    EXPECT_EQ(Trash::putBack(home.path(QStringLiteral(".local/share/Trash/files/missing"))), ENOENT);
}

// Returns 1 so that a body can print what failed and leave in one statement.
int trashFailed(const char *what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    return 1;
}

// A drive whose own trash cannot be made (a file stands where its folder would go), so
// its items are copied to the home Trash.
bool driveWithoutTrash(const QByteArray &drive)
{
    if (!PrivateMounts::tmpfs(drive, 64 << 20))
        return false;
    // A folder cannot be made where a file of that name already stands, which holds even for a
    // process that may ignore file modes.
    const QByteArray blocker = drive + "/.Trash-" + QByteArray::number(::getuid());
    ::close(::open(blocker.constData(), O_WRONLY | O_CREAT, 0644));
    return true;
}

TEST(Trash, AnItemThatMustBeCopiedIsRefusedWholeWhenPartOfItCannotBeRemoved)
{
    TempHome home;
    const QByteArray drive = PathText::encode(home.folder(QStringLiteral("drive")));
    const QByteArray files = PathText::encode(Trash::homeTrash()) + "/files";
    const QByteArray info = PathText::encode(Trash::homeTrash()) + "/info";
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!driveWithoutTrash(drive))
            return 2;
        ::mkdir(QByteArray(drive + "/rotree").constData(), 0755);
        ::mkdir(QByteArray(drive + "/rotree/locked").constData(), 0755);
        // Removing a file needs write permission on its folder, so b.txt and c.txt cannot leave
        // locked/ once that is 0555, while a.txt could. A removal that began without looking ahead
        // would leave half a tree.
        for (const char *name : {"/rotree/a.txt", "/rotree/locked/b.txt", "/rotree/locked/c.txt"})
            ::close(::open(QByteArray(drive + name).constData(), O_WRONLY | O_CREAT, 0644));
        ::chmod(QByteArray(drive + "/rotree/locked").constData(), 0555);
        const auto before = TreeManifest::of(drive + "/rotree");
        // A process that may bypass file modes could remove the locked files, and nothing would be
        // refused. This stays in force to the end of the body, so the move and the checks both run
        // under it.
        WithoutPermissionBypass asUser;
        if (!Trash::needsCopy(QString::fromUtf8(drive + "/rotree")))
            return trashFailed("the drive's items go to the home Trash by copying");
        const Trash::Result result = Trash::moveToTrash(QString::fromUtf8(drive + "/rotree"));
        // Three things are asked at once: the move fails, the error is that of the locked folder,
        // and stayed names at least one part that could not be removed.
        if (result.ok() || result.error != EACCES || result.stayed.whole())
            return trashFailed("refused, saying what cannot be removed");
        if (TreeManifest::of(drive + "/rotree") != before)
            return trashFailed("the source is whole");
        // The refusal must leave no trace on the receiving side either: neither a partial copy nor
        // an info that names an item which never came.
        if (!TreeManifest::of(files).isEmpty() || !TreeManifest::of(info).isEmpty())
            return trashFailed("nothing is in the home Trash, no info without its item");
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(Trash, AKillDuringACopyIntoTheTrashLeavesNoInfoWithoutItsItem)
{
    // A name may hold a line break; the note of the claim must still name it whole.
    for (const QByteArray &name : {QByteArray("big.bin"), QByteArray("big\nline.bin")}) {
        TempHome home;
        const QByteArray drive = PathText::encode(home.folder(QStringLiteral("drive")));
        const QString files = Trash::homeTrash() + QStringLiteral("/files");
        const QString info = Trash::homeTrash() + QStringLiteral("/info");
        const std::optional<int> code = PrivateMounts::run([&]() -> int {
            if (!driveWithoutTrash(drive))
                return 2;
            const int fd = ::open(QByteArray(drive + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            const QByteArray block(1 << 20, 'b');
            // Forty blocks of 1 MiB fit the 64 MiB drive and are large enough for the copy to
            // report progress before it ends.
            for (int i = 0; i < 40; ++i)
                if (::write(fd, block.constData(), size_t(block.size())) != block.size())
                    return 3;
            ::close(fd);
            Copier::Options options;
            // Killed as soon as the copy into the home Trash has begun.
            options.progress = [](qint64) { ::raise(SIGKILL); };
            Trash::moveToTrash(PathText::decode(drive + '/' + name), options);
            // Reached only when the copy ended or failed without a call to progress, as the first
            // call kills the process.
            return trashFailed("the copy reported no progress");
        });
        if (!code)
            GTEST_SKIP() << "no mount namespace here";
        // SIGKILL is 9, so the expected code is 137; the codes 1 to 3 that the body can return all
        // fail here.
        ASSERT_EQ(*code, 128 + SIGKILL) << name.constData();
        // The info claimed the name before the copy began, and a partial is half-written.
        ASSERT_EQ(QDir(info).entryList(QDir::Files).size(), 1) << name.constData();
        // Exactly one partial is cleared, and the info that claimed its name has to go with it, as
        // the two listings below show.
        EXPECT_EQ(Copier::clearLeftoverPartials(), 1) << name.constData();
        EXPECT_TRUE(QDir(info).entryList(QDir::Files | QDir::Hidden).isEmpty()) << name.constData();
        EXPECT_TRUE(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << name.constData();
    }
}

TEST(Trash, AKillWhilePutBackRemovesTheTrashedCopyLeavesNoHalfItemAndTheNextStartEndsIt)
{
    TempHome home;
    const QByteArray drive = PathText::encode(home.folder(QStringLiteral("drive")));
    const QString files = Trash::homeTrash() + QStringLiteral("/files");
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!driveWithoutTrash(drive))
            return 2;
        ::mkdir(QByteArray(drive + "/big").constData(), 0755);
        // Several files make a half-removed folder possible: with f0 gone, nineteen are left.
        for (int i = 0; i < 20; ++i)
            ::close(::open(QByteArray(drive + "/big/f" + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT, 0644));
        const Trash::Result trashed = Trash::moveToTrash(QString::fromUtf8(drive + "/big"));
        if (!trashed.ok())
            return trashFailed("the drive's folder goes to the home Trash");
        // Killed with the copy back whole and part of the Trash's copy already removed.
        Mover::setBeforeRemovingSourceForTests([](const QString &source) {
            // The hook is handed the path that is about to be removed and takes one file from it
            // itself, so the kill falls in the middle of a removal and not before it.
            QFile::remove(source + QStringLiteral("/f0"));
            ::raise(SIGKILL);
        });
        Trash::putBack(trashed.trashedPath);
        return trashFailed("the put back was never killed");
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(*code, 128 + SIGKILL);
    // Looked at before any clearing up. What is left of the folder may still be in files/, but
    // only under another name, so that nobody takes nineteen files for the whole item.
    EXPECT_TRUE(Trash::itemsIn(files).filter(QRegularExpression(QStringLiteral("/big$"))).isEmpty())
        << "no half item stays in the Trash under its name: " << qPrintable(Trash::itemsIn(files).join(u' '));
    const Copier::Leftovers leftovers = Copier::clearLeftovers();
    EXPECT_TRUE(leftovers.isEmpty()) << "the move had ended: nothing to tell of an unfinished copy";
    EXPECT_TRUE(Trash::itemsIn(files).isEmpty()) << "the next start ends the removal: "
                                                 << qPrintable(Trash::itemsIn(files).join(u' '));
    // The folder is gone by now but its info may not be, so the infos without an item are dropped
    // before checking that none is left.
    Trash::dropOrphanInfos(files);
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// Gives a text that no test file holds when the file cannot be opened, so that a missing file is
// not mistaken for an empty one.
QByteArray trashRaceRead(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

}

// A racing program swaps the folder that holds the item with a link to another drive's
// folder of files of the same names, at one step of the trashing. Whatever the step, and
// whether the item is reached as a pane's path or as a search listed it: nothing of the
// other drive is moved, copied or deleted, no trash is made in the swapped folder, and what
// reaches the Trash is the item itself. The item's folder lies on the home's disk (a rename),
// on a drive with its own trash ($topdir found from the opened folder) or on one without (a
// copy into the home Trash, then the removal).
TEST(Trash, AFolderSwappedForALinkAtAnyStepNeverSendsAnotherFileAnywhere)
{
    enum class Layout { home, driveWithTrash, driveWithoutTrash };
    // These are the names that the step hook is called with; strcmp() below compares them exactly.
    // Three layouts, five steps and two ways to reach the item make 30 runs.
    const char *const steps[] = {"trash", "renaming", "copying", "removing", "checking"};
    for (const Layout layout : {Layout::home, Layout::driveWithTrash, Layout::driveWithoutTrash})
        for (const char *step : steps)
            for (const bool listed : {false, true}) {
                SCOPED_TRACE(std::string("layout ") + std::to_string(int(layout)) + " step " + step + (listed ? " listed" : " pane"));
                TempHome home;
                const QByteArray victims = PathText::encode(home.folder(QStringLiteral("victims")));
                const QByteArray driveY = PathText::encode(home.folder(QStringLiteral("y")));
                const QByteArray homeTrash = PathText::encode(Trash::homeTrash());
                const std::optional<int> code = PrivateMounts::run([&]() -> int {
                    const QByteArray uid = QByteArray::number(::getuid());
                    // The other drive also gets a trash of its own below, so that an item wrongly
                    // trashed there would find a place, and the comparison of the manifests would
                    // show it.
                    if (!PrivateMounts::tmpfs(victims, 16 << 20))
                        return 2;
                    ::mkdir(QByteArray(victims + "/.Trash-" + uid).constData(), 0700);
                    QByteArray base = PathText::encode(home.path());
                    if (layout != Layout::home) {
                        if (!PrivateMounts::tmpfs(driveY, 16 << 20))
                            return 2;
                        base = driveY;
                        if (layout == Layout::driveWithoutTrash)
                            ::close(::open(QByteArray(driveY + "/.Trash-" + uid).constData(), O_WRONLY | O_CREAT, 0644));
                    }
                    const QByteArray race = base + "/race";
                    const QByteArray link = base + "/race-link";
                    const QByteArray item = race + "/big (1).bin";
                    ::mkdir(race.constData(), 0755);
                    // Both files have the same name and the same size, so only the fill byte, r or
                    // v, tells which of them was moved.
                    for (const auto &[path, fill] : {std::pair<QByteArray, char>{item, 'r'}, std::pair<QByteArray, char>{victims + "/big (1).bin", 'v'}}) {
                        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
                        const QByteArray bytes(300'000, fill);
                        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                            return 3;
                        ::close(fd);
                    }
                    if (::symlink(victims.constData(), link.constData()) != 0)
                        return 3;
                    // Taken once everything on the other drive is in place and before the trashing
                    // starts; whatever differs later was done by it.
                    const auto before = TreeManifest::of(victims);
                    Trash::Reach reach;
                    if (listed) {
                        // The identities are taken before the swap, as a search would have done
                        // earlier, so they belong to the real item and its folder. A path that
                        // leads elsewhere later can then be told from them.
                        const ItemPlace seen = ItemPlace::open(item);
                        reach.links = ItemPlace::Links::onlyToHome;
                        reach.item = seen.identity();
                        reach.folder = seen.folderIdentity();
                    }
                    bool swapped = false;
                    ItemPlace::setStepHookForTests([&](const char *now, const QByteArray &) {
                        // RENAME_EXCHANGE swaps the two names in one step, so neither path is ever
                        // missing. The flag makes the swap happen once, even when the step is
                        // reported again.
                        if (!swapped && std::strcmp(now, step) == 0)
                            swapped = ::renameat2(AT_FDCWD, race.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE) == 0;
                    });
                    const Trash::Result result = Trash::moveToTrash(PathText::decode(item), {}, reach);
                    // The hook refers to variables of this body, so it is taken away as soon as
                    // the call returns. This also comes before the swap is undone.
                    ItemPlace::setStepHookForTests(nullptr);
                    struct stat status;
                    // Puts the real folder back at its own path, if the link now stands there, so
                    // that the checks below read the item's folder and not the other drive's.
                    if (swapped && ::lstat(race.constData(), &status) == 0 && S_ISLNK(status.st_mode))
                        ::renameat2(AT_FDCWD, race.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
                    int failures = 0;
                    // Counts failures rather than leaving at the first one, so that one run prints
                    // everything that went wrong.
                    const auto expect = [&failures](bool holds, const char *what) {
                        if (!holds) {
                            std::fprintf(stderr, "failed: %s\n", what);
                            ++failures;
                        }
                    };
                    // The home and a drive with its own trash need only a rename, so they never
                    // come to copying, removing or checking. Those 12 of the 30 runs must go
                    // without a swap; in the other 18 it must have happened, or the test would
                    // prove nothing.
                    const bool reached = layout == Layout::driveWithoutTrash || std::strcmp(step, "trash") == 0
                        || std::strcmp(step, "renaming") == 0;
                    expect(swapped == reached, "the swap came at its step");
                    expect(TreeManifest::of(victims) == before, "the other drive is as it was");
                    expect(::access(QByteArray(race + "/.Trash-" + uid).constData(), F_OK) != 0, "no trash made in the folder");
                    // Both success and refusal are accepted, as a swap may make either right. What
                    // is fixed is where the item's bytes must be in each case.
                    if (result.ok()) {
                        expect(trashRaceRead(PathText::encode(result.trashedPath)) == QByteArray(300'000, 'r'), "the item itself went");
                        expect(::access(item.constData(), F_OK) != 0, "it left its place");
                        const bool inItsTrash = layout == Layout::driveWithTrash
                            ? result.trashedPath.startsWith(PathText::decode(driveY + "/.Trash-" + uid + "/files/"))
                            : result.trashedPath.startsWith(PathText::decode(homeTrash + "/files/"));
                        expect(inItsTrash, "in its own drive's trash, or the home's");
                    } else {
                        expect(trashRaceRead(item) == QByteArray(300'000, 'r'), "refused, it stayed whole");
                    }
                    return failures;
                });
                if (!code)
                    GTEST_SKIP() << "no mount namespace here";
                EXPECT_EQ(*code, 0);
            }
}

// A folder of a drive without a usable trash, swapped again and again with a link to another
// drive's folder of files of the same names while its items are trashed one by one (each by
// its path, as a pane names it): whichever folder each trashing met, no file's bytes are lost,
// none is deleted without its copy in a trash, and no file holds another's bytes.
TEST(Trash, TrashingWhileAFolderIsSwappedWithALinkLosesNoFile)
{
    constexpr int kItems = 80;
    TempHome home;
    const QByteArray driveX = PathText::encode(home.folder(QStringLiteral("x")));
    const QByteArray driveY = PathText::encode(home.folder(QStringLiteral("y")));
    const QByteArray homeTrash = PathText::encode(Trash::homeTrash());
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        const QByteArray uid = QByteArray::number(::getuid());
        if (!PrivateMounts::tmpfs(driveX, 64 << 20) || !driveWithoutTrash(driveY))
            return 2;
        ::mkdir(QByteArray(driveX + "/.Trash-" + uid).constData(), 0700);
        const QByteArray race = driveY + "/race";
        const QByteArray link = driveY + "/race-link";
        const QByteArray victims = driveX + "/victims";
        ::mkdir(race.constData(), 0755);
        ::mkdir(victims.constData(), 0755);
        // Each file's bytes name it: its folder's letter and its number.
        QSet<QByteArray> everyContent;
        for (int i = 0; i < kItems; ++i)
            for (const auto &[folder, letter] : {std::pair<QByteArray, char>{race, 'r'}, std::pair<QByteArray, char>{victims, 'v'}}) {
                // File 7 of race holds r7 followed by 20,000 times r, so its contents alone tell
                // where it came from, even after the Trash has renamed it.
                const QByteArray content = QByteArray(1, letter) + QByteArray::number(i) + QByteArray(20'000, letter);
                const int fd = ::open(QByteArray(folder + "/f" + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT, 0644);
                if (::write(fd, content.constData(), size_t(content.size())) != content.size())
                    return 3;
                ::close(fd);
                everyContent.insert(content);
            }
        if (::symlink(victims.constData(), link.constData()) != 0)
            return 3;
        std::atomic_bool racing{true};
        std::thread racer([&] {
            while (racing)
                ::renameat2(AT_FDCWD, race.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
        });
        // The results are not looked at: a path may lead to either folder at that moment, and a
        // trashing may be refused. Only the bytes counted afterwards decide.
        for (int i = 0; i < kItems; ++i)
            Trash::moveToTrash(PathText::decode(race + "/f" + QByteArray::number(i)));
        racing = false;
        // The swapping must have ended before the files are counted, or the walk itself could go
        // through a folder that is being exchanged.
        racer.join();
        // Every file's bytes, wherever they are now.
        QMap<QByteArray, int> found;
        // A manifest value is "file:" followed by the file's bytes, so mid(5) is the contents and
        // a size over 5 means that there are some. Infos are left out, as they are written by the
        // trashing and belong to no test file.
        const auto gather = [&found](const QByteArray &root) {
            const auto manifest = TreeManifest::of(root);
            for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
                if (it.value().size() > 5 && it.value().startsWith("file:") && !it.key().contains("/info/")
                    && !it.key().startsWith("info/"))
                    found[it.value().mid(5)] += 1; // the drive's empty blocker of its trash is no file of the test
        };
        gather(driveY);
        gather(driveX);
        // Only the files folder of the home Trash is gathered, while the other drive's own trash
        // lies inside driveX and was counted with it.
        gather(homeTrash + "/files");
        int failures = 0;
        // Exactly one is asked: none would be a lost file, and two would mean that a copy was made
        // without its source being removed.
        for (const QByteArray &content : std::as_const(everyContent))
            if (found.value(content) != 1) {
                std::fprintf(stderr, "failed: %.4s… is found %d times\n", content.constData(), found.value(content));
                ++failures;
            }
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            if (!everyContent.contains(it.key())) {
                std::fprintf(stderr, "failed: a file holds bytes of none\n");
                ++failures;
            }
        // No file at a folder's own place holds a file of the other folder.
        for (const auto &[folder, letter] : {std::pair<QByteArray, char>{race, 'r'}, std::pair<QByteArray, char>{victims, 'v'}}) {
            // After an odd number of swaps the real folder stands at race-link and the link at
            // race, so the other name is read then. The victims folder itself is never renamed.
            const QByteArray real = QFileInfo(QFile::decodeName(folder)).isSymLink() ? (folder == race ? link : race) : folder;
            const auto manifest = TreeManifest::of(real);
            // Byte 5 is the first one of the contents, the letter of the folder that the file was
            // made in.
            for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
                if (it.value().size() > 5 && it.value().startsWith("file:") && it.value().at(5) != letter) {
                    std::fprintf(stderr, "failed: %s holds another folder's file\n", it.key().constData());
                    ++failures;
                }
        }
        return failures == 0 ? 0 : 1;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(Trash, TellsWhichPathsLieInATrash)
{
    TempHome home;
    const QString uid = QString::number(::getuid());
    const QString homeFiles = Trash::homeTrash() + QStringLiteral("/files");
    // Each row holds a path, the files folder that it should be found in (empty for none) and
    // whether it is a trashed item. Only a direct child of files is an item: the folder itself and
    // anything deeper lie in the trash without being one. The path in filesystem guards against
    // comparing by prefix, as that name begins with files too.
    const struct {
        QString path;
        QString files;
        bool item;
    } cases[] = {
        {homeFiles, homeFiles, false},
        {homeFiles + QStringLiteral("/a.txt"), homeFiles, true},
        {homeFiles + QStringLiteral("/folder/inner.txt"), homeFiles, false},
        {QStringLiteral("/media/d/.Trash-") + uid + QStringLiteral("/files/x"), QStringLiteral("/media/d/.Trash-") + uid + QStringLiteral("/files"), true},
        {QStringLiteral("/media/d/.Trash/") + uid + QStringLiteral("/files/x/y"), QStringLiteral("/media/d/.Trash/") + uid + QStringLiteral("/files"), false},
        {QStringLiteral("/media/d/.Trash-99999/files/x"), {}, false}, // another user's
        {QStringLiteral("/home/u/files/x"), {}, false},
        {Trash::homeTrash() + QStringLiteral("/filesystem/x"), {}, false},
        {Trash::homeTrash() + QStringLiteral("/info/a.txt.trashinfo"), {}, false},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(Trash::filesFolderHolding(row.path), row.files) << row.path.toStdString();
        EXPECT_EQ(Trash::isTrashedItem(row.path), row.item) << row.path.toStdString();
    }
}

TEST(Trash, EraseAndEmptyDeleteForGoodWithTheirInfoAndNeverFollowALink)
{
    TempHome home;
    const QByteArray precious = PathText::encode(home.folder(QStringLiteral("precious")));
    home.file(QStringLiteral("precious/keep.txt"), "keep");
    const auto before = TreeManifest::of(precious);
    home.file(QStringLiteral("one.txt"), "1");
    home.file(QStringLiteral("tree/locked/b.txt"), "b");
    // The link is trashed as part of the tree and points out of it, so a deletion that followed it
    // would empty the precious folder.
    home.link(QStringLiteral("tree/out"), home.path(QStringLiteral("precious")));
    const QString odd = ByteNames::file(home.path(), ByteNames::oddName(), "odd");
    ::chmod(PathText::encode(home.path(QStringLiteral("tree/locked"))).constData(), 0555);
    const Trash::Result one = Trash::moveToTrash(home.path(QStringLiteral("one.txt")));
    const Trash::Result tree = Trash::moveToTrash(home.path(QStringLiteral("tree")));
    const Trash::Result oddOne = Trash::moveToTrash(odd);
    ASSERT_TRUE(one.ok() && tree.ok() && oddOne.ok());
    // An info left by someone else without its item.
    home.file(QStringLiteral(".local/share/Trash/info/gone.txt.trashinfo"), "[Trash Info]\nPath=/gone.txt\n");

    EXPECT_TRUE(Trash::erase(one.trashedPath).whole());
    EXPECT_FALSE(QFileInfo::exists(one.trashedPath));
    EXPECT_FALSE(QFileInfo::exists(infoOf(one.trashedPath)));
    EXPECT_TRUE(QFileInfo::exists(infoOf(tree.trashedPath)));

    const QString files = Trash::homeTrash() + QStringLiteral("/files");
    // The tree and the oddly named file are left. The info without an item does not count as one.
    EXPECT_EQ(Trash::itemsIn(files).size(), 2);
    {
        WithoutPermissionBypass asUser; // the trashed read-only folder is the user's own: opened up
        // The tree holds a folder of mode 0555 with a file in it, so emptying has to change that
        // mode before it can remove b.txt.
        EXPECT_TRUE(Trash::empty(files).whole());
    }
    EXPECT_TRUE(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The info that never had an item must be gone as well, not just those of the items deleted
    // here.
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(TreeManifest::of(precious), before);
    // Only what lies in a trash is erased, and only a trash's files folder is emptied.
    EXPECT_EQ(Trash::erase(home.path(QStringLiteral("precious"))).error(), EINVAL);
    // The files folder lies in no trash as an item, so it cannot be erased as one; emptying it is
    // the way to delete what it holds.
    EXPECT_EQ(Trash::erase(files).error(), EINVAL);
    // Unlike erase(), empty() gives no error for a folder that is not a trash: it reports that
    // nothing stayed behind. The manifest is therefore what shows that nothing was deleted.
    EXPECT_TRUE(Trash::empty(home.path(QStringLiteral("precious"))).whole());
    EXPECT_EQ(TreeManifest::of(precious), before);
}

}
