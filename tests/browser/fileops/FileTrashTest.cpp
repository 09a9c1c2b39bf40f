/*
 * Checks trashing, renaming and making folders against real files in a temporary home. The
 * operations hand back a record of what they did; fileTrashUndone passes it to OperationUndo, so a
 * test can act, undo and compare the disk with what it was. Refusals come back as errno values or
 * as TrashRefusal reasons, and the alert texts built from those reasons are checked without
 * touching a file. One test needs a mount of its own and is skipped where that can't be had.
 */
#include "browser/fileops/FileRename.h"
#include "browser/fileops/FileTrash.h"
#include "browser/fileops/NewFolder.h"
#include "browser/model/OperationUndo.h"
#include "browser/fileops/TrashProgress.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "support/PrivateMounts.h"
#include "support/WithoutPermissionBypass.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names the pane's Undo could not put back.
QStringList fileTrashUndone(const FileOperationRecord &record)
{
    QStringList names;
    // An empty result means only that undo reported no failure, so the tests look at the disk as
    // well.
    for (const OperationUndo::Failure &failure : OperationUndo::undo(record))
        names.append(failure.name);
    return names;
}

// A file that can't be opened reads as empty, the same as an empty file. Compare with non-empty
// contents, or a missing file would pass.
QByteArray fileTrashContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileTrash, TrashesInOrderAndUndoPutsBack)
{
    TempHome home;
    const QString a = home.file(QStringLiteral("Docs/a.txt"), "A");
    const QString b = home.folder(QStringLiteral("Docs/B"));
    home.file(QStringLiteral("Docs/B/inner"), "I");
    // The missing path stands between two good ones: its refusal must not stop B, which comes
    // after it, and must not leave a gap in the record.
    const TrashOutcome outcome = FileTrash::trash({a, home.path(QStringLiteral("Docs/missing")), b});
    ASSERT_EQ(outcome.record.trashed.size(), 2);
    EXPECT_EQ(outcome.record.trashed[0].from, a);
    EXPECT_EQ(outcome.record.trashed[1].from, b);
    ASSERT_EQ(outcome.refused.size(), 1);
    EXPECT_EQ(outcome.refused.first().refusal.why, TrashRefusal::Why::other);
    EXPECT_FALSE(QFile::exists(a));

    EXPECT_TRUE(fileTrashUndone(outcome.record).isEmpty());
    EXPECT_EQ(fileTrashContents(a), QByteArray("A"));
    EXPECT_EQ(fileTrashContents(b + QStringLiteral("/inner")), QByteArray("I"));
    // Putting an item back also has to take away its entry in the Trash's info folder, or the
    // Trash would go on listing something it no longer holds.
    EXPECT_TRUE(QDir(home.path(QStringLiteral(".local/share/Trash/info"))).isEmpty());
}

TEST(FileTrash, PutBackNeverOverwrites)
{
    TempHome home;
    const QString a = home.file(QStringLiteral("a.txt"), "trashed");
    const TrashOutcome outcome = FileTrash::trash({a});
    ASSERT_EQ(outcome.record.trashed.size(), 1);
    // The old place is taken again before the undo, so putting the item back would have to replace
    // the new file.
    home.file(QStringLiteral("a.txt"), "new");
    EXPECT_EQ(fileTrashUndone(outcome.record), QStringList {QStringLiteral("a.txt")});
    EXPECT_EQ(fileTrashContents(a), QByteArray("new"));
    // The refused item is still in the Trash under the path the record holds, so neither version
    // is lost.
    EXPECT_EQ(fileTrashContents(outcome.record.trashed.first().to), QByteArray("trashed"));
    EXPECT_EQ(FileTrash::putBack(outcome.record.trashed.first().to), EEXIST);
}

TEST(FileTrash, TroubleTexts)
{
    TrashTrouble one;
    one.refused = {{QStringLiteral("/d/report.pdf"), {TrashRefusal::Why::locked, {}}}};
    EXPECT_EQ(one.alertTitle(), QStringLiteral("“report.pdf” couldn't be moved to the Trash"));
    EXPECT_EQ(one.fixTitle(), QStringLiteral("Unlock and Move to Trash"));
    TrashTrouble mixed = one;
    // With a second refusal the title changes from the item's name to a count, and the reason's
    // own text has to turn up in the message.
    mixed.refused.append({QStringLiteral("/d/b"), {TrashRefusal::Why::other, QStringLiteral("Input/output error")}});
    EXPECT_EQ(mixed.alertTitle(), QStringLiteral("2 items couldn't be moved to the Trash"));
    EXPECT_FALSE(mixed.fixTitle().contains(QLatin1String("Finder")));
    EXPECT_TRUE(mixed.alertMessage().contains(QLatin1String("Input/output error")));
}

// One locked item is enough for the fix to be offered, even beside an item that unlocking can't
// help. Without a locked item there is no fix and its title is empty.
TEST(FileTrash, OnlyALockedItemHasAFix)
{
    const struct {
        QList<TrashRefusal::Why> whys;
        bool fix;
    } cases[] = {
        {{TrashRefusal::Why::locked}, true},
        {{TrashRefusal::Why::locked, TrashRefusal::Why::folderCantChange}, true},
        {{TrashRefusal::Why::folderCantChange}, false},
        {{TrashRefusal::Why::trashCantBeWritten}, false},
        {{TrashRefusal::Why::other, TrashRefusal::Why::folderCantChange}, false},
    };
    for (const auto &c : cases) {
        TrashTrouble trouble;
        for (TrashRefusal::Why why : c.whys)
            trouble.refused.append({QStringLiteral("/d/x") + QString::number(trouble.refused.size()), {why, {}}});
        EXPECT_EQ(trouble.canFix(), c.fix) << c.whys.size();
        EXPECT_EQ(trouble.fixTitle(), c.fix ? QStringLiteral("Unlock and Move to Trash") : QString());
    }
}

TEST(FileTrash, ACancelStopsTheItemsLeftAndRefusesNone)
{
    TempHome home;
    const QString a = home.file(QStringLiteral("Docs/a.txt"), "A");
    const QString b = home.file(QStringLiteral("Docs/b.txt"), "B");
    // The flag is set before the call, so the stop has to come before the first item. Items left
    // alone by a cancel are reported through cancelled, not as refusals.
    const std::atomic_bool cancelled = true;
    const TrashOutcome outcome = FileTrash::trash({a, b}, {}, {}, &cancelled);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.refused.isEmpty());
    EXPECT_TRUE(outcome.record.trashed.isEmpty());
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
}

TEST(FileTrash, WithoutTheRightToUnlockALockedItemHasNoFix)
{
    // The last value, false, takes away the right to unlock. The same locked item has a fix in
    // TroubleTexts, where that value keeps its default.
    TrashTrouble trouble{QUuid::createUuid(), {{QStringLiteral("/d/report.pdf"), {TrashRefusal::Why::locked, {}}}}, false};
    EXPECT_FALSE(trouble.canFix());
    EXPECT_TRUE(trouble.fixTitle().isEmpty());
    EXPECT_TRUE(trouble.alertMessage().contains(QLatin1String("administrator")));
}

TEST(FileTrash, AnItemThatWouldBeCopiedIntoTheTrashIsRefusedWithWhatCannotBeRemoved)
{
    TempHome home;
    const QByteArray drive = PathText::encode(home.folder(QStringLiteral("drive")));
    // The checks inside come back as a number: 0 for as expected, 1 for a wrong outcome, 2 when
    // the tmpfs can't be mounted. No number at all means the mounts could not be made private.
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        // A plain file is put where the drive's own trash folder would go, so the tree could reach
        // the home's Trash only by a copy to another file system followed by a removal. The folder
        // “locked” gets mode 0555, which keeps b.txt from being removed.
        if (!PrivateMounts::tmpfs(drive))
            return 2;
        ::close(::open(QByteArray(drive + "/.Trash-" + QByteArray::number(::getuid())).constData(), O_WRONLY | O_CREAT, 0644));
        ::mkdir(QByteArray(drive + "/rotree").constData(), 0755);
        ::mkdir(QByteArray(drive + "/rotree/locked").constData(), 0755);
        ::close(::open(QByteArray(drive + "/rotree/a.txt").constData(), O_WRONLY | O_CREAT, 0644));
        ::close(::open(QByteArray(drive + "/rotree/locked/b.txt").constData(), O_WRONLY | O_CREAT, 0644));
        ::chmod(QByteArray(drive + "/rotree/locked").constData(), 0555);
        // Made after the tree is built: a process that may bypass permissions would ignore mode
        // 0555 and could remove b.txt after all.
        WithoutPermissionBypass asUser;
        const TrashOutcome outcome = FileTrash::trash({QString::fromUtf8(drive + "/rotree")});
        const QString text = outcome.refused.value(0).refusal.text;
        std::fprintf(stderr, "refusal: %s\n", qPrintable(text));
        if (outcome.refused.size() != 1 || !text.contains(QLatin1String("locked/b.txt")) || !outcome.record.trashed.isEmpty())
            return 1;
        struct stat status;
        // a.txt could have been removed, so finding it shows that the refusal came before anything
        // was deleted.
        return ::lstat(QByteArray(drive + "/rotree/a.txt").constData(), &status) == 0 ? 0 : 1;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(FileRename, RenamesThroughTheMoverAndRefusesTakenNames)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/draft.txt"), "D");
    home.file(QStringLiteral("Docs/final.txt"), "F");
    EXPECT_EQ(FileRename::rename(file, QStringLiteral("final.txt")).error, EEXIST);
    EXPECT_EQ(fileTrashContents(home.path(QStringLiteral("Docs/final.txt"))), QByteArray("F"));
    EXPECT_EQ(FileRename::rename(file, QStringLiteral("a/b")).error, EINVAL);
    // White space around the typed name is dropped, the line break too, which leaves “better.txt”.
    const RenameResult renamed = FileRename::rename(file, QStringLiteral("  better.txt \n"));
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed.newPath, home.path(QStringLiteral("Docs/better.txt")));
    EXPECT_EQ(renamed.record.moves, (QList<FileMove> {{file, renamed.newPath}}));
    EXPECT_TRUE(fileTrashUndone(renamed.record).isEmpty());
    EXPECT_EQ(fileTrashContents(file), QByteArray("D"));
    // The undo brought draft.txt back. Giving it the name it has counts as success with an empty
    // record, not as a taken name, so there is nothing to undo.
    const RenameResult same = FileRename::rename(file, QStringLiteral("draft.txt"));
    EXPECT_TRUE(same.ok());
    EXPECT_TRUE(same.record.isEmpty());
}

TEST(FileRename, StemRange)
{
    // The dot before “pdf” is at index 12, so the range covers “report.final”. A leading dot
    // starts no extension, and a folder's name is taken whole: 9 for “My.Folder”.
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("report.final.pdf"), false), std::make_pair(0, 12));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral(".bashrc"), false), std::make_pair(0, 7));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("notes"), false), std::make_pair(0, 5));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("My.Folder"), true), std::make_pair(0, 9));
}

TEST(NewFolder, NamesProblemsAndCreation)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Here"));
    EXPECT_EQ(NewFolder::suggestedName(folder), QStringLiteral("untitled folder"));
    const NewFolderResult made = NewFolder::create(folder, QStringLiteral(" untitled folder "));
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/untitled folder")).isDir());
    EXPECT_EQ(made.record.createdFolders, QStringList {made.path});
    EXPECT_EQ(NewFolder::suggestedName(folder), QStringLiteral("untitled folder 2"));
    EXPECT_EQ(NewFolder::create(folder, QStringLiteral("untitled folder")).error, EEXIST);

    // An empty problem stands for none, because value_or turns a missing problem into an empty
    // string.
    const struct {
        const char *name;
        const char *problem;
    } cases[] = {
        {"  ", "Type a name for the folder."},
        {"a/b", "A name can't contain “/”."},
        {"a:b", ""}, // ":" is an ordinary character in names here
        {"untitled folder", "“untitled folder” is already in this folder."},
        {"fine", ""},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(NewFolder::nameProblem(QString::fromUtf8(row.name), folder).value_or(QString()),
                  QString::fromUtf8(row.problem))
            << row.name;
    }
    EXPECT_TRUE(NewFolder::nameProblem(QStringLiteral(".hidden"), folder).has_value());
    // 256 one-byte letters are one more than the 255 bytes Linux file systems commonly allow in a
    // name.
    EXPECT_TRUE(NewFolder::nameProblem(QString(256, QLatin1Char('n')), folder).has_value());

    EXPECT_TRUE(fileTrashUndone(made.record).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(made.path)); // an empty created folder goes on undo
}

}
