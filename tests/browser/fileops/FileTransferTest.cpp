/*
 * Checks how items are named, and how copies and moves are planned, carried out, cancelled and
 * undone, on real files in a temporary home. Most transfer tests take one path: FileTransfer::plan
 * sorts the sources into items and skips without touching the disk, perform carries the plan out,
 * and the record in its result is what undo works from. A plan is a snapshot, so some tests change
 * the disk between plan and perform to see what happens when it has gone stale. Besides the
 * returned result the tests read the folders themselves, because a right record over wrong files
 * would still be a failure.
 */
#include "browser/fileops/DriveWork.h"
#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileTransfer.h"
#include "browser/model/OperationUndo.h"
#include "platform/Trash.h"
#include "platform/PathText.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/TreeManifest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The names the pane's Undo could not put back.
QStringList undone(const FileOperationRecord &record)
{
    // The undo itself runs in this loop, so calling the helper changes the disk and is not a mere
    // query. An empty list means that everything in the record went back.
    QStringList names;
    for (const OperationUndo::Failure &failure : OperationUndo::undo(record))
        names.append(failure.name);
    return names;
}

// A file that is missing or can't be opened reads as empty, the same as a file with no bytes.
// Tests that must tell the two apart ask QFileInfo::exists as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Partial names start with a dot, so QDir leaves them out unless Hidden is given; System adds
// broken links and special files. The listing doesn't descend, so a partial deeper in a tree would
// not show here.
QStringList partialsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".quendo-partial-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The word "copy" goes in front of the last suffix, and the count starts at 2 because the first
// copy carries no number.
TEST(FileNames, CopyNamesCountUpFromTwo)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy.pdf"));
    home.file(QStringLiteral("Docs/x copy.pdf"), "");
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy 2.pdf"));
    // The third argument holds names to treat as taken though the disk doesn't have them. "x
    // copy.pdf" is on disk and "x copy 2.pdf" is in the list, so 3 is the first number left. A
    // plan with several copies needs this, since none of them exists yet.
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf"), {QStringLiteral("x copy 2.pdf")}),
              QStringLiteral("x copy 3.pdf"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("Folder")), QStringLiteral("Folder copy"));
    // A leading dot doesn't start a suffix: ".bashrc" is all stem, so the word goes at the end and
    // not in front of "bashrc".
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral(".bashrc")), QStringLiteral(".bashrc copy"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("a.tar.gz")), QStringLiteral("a.tar copy.gz"));
    // freeName adds just a number. A name that already ends in "copy" becomes "x copy 2.pdf", not
    // "x copy copy.pdf".
    EXPECT_EQ(FileNames::freeName(folder, QStringLiteral("x copy.pdf")), QStringLiteral("x copy 2.pdf"));
}

TEST(FileNames, ADanglingLinkTakesItsName)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    // The link's target doesn't exist, and QFileInfo::exists follows links, so a test for a free
    // name built on it would call this name free. The entry still occupies the folder, and
    // creating a file there would collide with it.
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(folder + QStringLiteral("/x copy.pdf")).constData()), 0);
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy 2.pdf"));
    ASSERT_EQ(::symlink("/nowhere", QFile::encodeName(folder + QStringLiteral("/untitled folder")).constData()), 0);
    EXPECT_EQ(FileNames::freeName(folder, QStringLiteral("untitled folder")), QStringLiteral("untitled folder 2"));
}

// The one rule every place that names an item follows.
TEST(FileNames, OneRuleJudgesEveryName)
{
    using F = FileNames::NameFault;
    // An empty rule takes the defaults, which allow hidden names and up to 255 bytes. The dots
    // fault is for exactly "." and "..": "../escape" is refused for its slash, and "...hidden"
    // passes. Length is counted in encoded bytes, not characters, which is why 128 two-byte
    // letters fail where 255 plain ones pass.
    const struct {
        QString name;
        FileNames::NameRule rule;
        std::optional<F> fault;
    } cases[] = {
        {QString(), {}, F::empty},
        {QStringLiteral("."), {}, F::dots},
        {QStringLiteral(".."), {}, F::dots},
        {QStringLiteral("../escape"), {}, F::slash},
        {QStringLiteral("a/b"), {}, F::slash},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {}, F::nul},
        {QStringLiteral(".hidden"), {.mayHide = false}, F::hidden},
        {QStringLiteral(".hidden"), {}, std::nullopt},
        {QStringLiteral("...hidden"), {}, std::nullopt},
        {QStringLiteral("a:b"), {.mayHide = false}, std::nullopt}, // ":" is an ordinary character here
        {QString(255, QLatin1Char('x')), {}, std::nullopt},
        {QString(256, QLatin1Char('x')), {}, F::tooLong},
        {QString(128, QChar(0xE9)), {}, F::tooLong},     // 256 bytes in UTF-8
        {QString(127, QChar(0xE9)), {}, std::nullopt},   // 254 bytes
        {QString(40, QLatin1Char('x')), {.maxBytes = 39}, F::tooLong}, // a file system with a shorter limit
        {QString(39, QLatin1Char('x')), {.maxBytes = 39}, std::nullopt},
        {QStringLiteral("notes.md"), {.mayHide = false}, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileNames::nameFault(c.name, c.rule), c.fault) << c.name.toStdString();
        // nameProblem has to agree with nameFault under the same rule: the fault's text where
        // there is a fault, nothing where there is none. Running both on every row keeps the two
        // from drifting apart.
        EXPECT_EQ(FileNames::nameProblem(c.name, c.rule),
                  c.fault ? std::optional<QString>(FileNames::faultText(*c.fault)) : std::nullopt);
    }
    // Each fault reads differently.
    QSet<QString> texts;
    for (const F fault : {F::empty, F::dots, F::slash, F::nul, F::hidden, F::tooLong})
        texts.insert(FileNames::faultText(fault));
    // The set drops equal strings, so it reaches six only when no two faults share a text.
    EXPECT_EQ(texts.size(), 6);
}

TEST(FileTransfer, DuplicatingNamesEachCopyFreshly)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    const QString x = home.file(QStringLiteral("Docs/x.pdf"), "X");
    // This takes the first copy name beforehand, so the duplicate of x.pdf must move on to "x copy
    // 2.pdf" and leave this file's bytes alone.
    home.file(QStringLiteral("Docs/x copy.pdf"), "older copy");
    const QString notes = home.file(QStringLiteral("Docs/notes"), "N");

    // The same item twice (once through a "." part) is one item.
    const TransferPlan plan =
        FileTransfer::plan({x, notes, folder + QStringLiteral("/./x.pdf")}, folder, TransferKind::copy);
    // Copying items into the folder they already lie in counts as duplicating. Each gets a new
    // name while planning, so nothing clashes and perform needs no answers.
    EXPECT_TRUE(plan.isDuplicateInPlace());
    EXPECT_TRUE(plan.clashing().isEmpty());
    // Three sources give two items because "/./x.pdf" and "/x.pdf" are the same path once cleaned.
    // Without that, x.pdf would be duplicated twice.
    ASSERT_EQ(plan.items.size(), 2);
    EXPECT_EQ(plan.items[0].destination, folder + QStringLiteral("/x copy 2.pdf"));
    EXPECT_EQ(plan.items[1].destination, folder + QStringLiteral("/notes copy"));

    const TransferResult result = FileTransfer::perform(plan);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(result.record.copies.size(), 2);
    EXPECT_EQ(contents(folder + QStringLiteral("/x copy 2.pdf")), QByteArray("X"));
    EXPECT_EQ(contents(folder + QStringLiteral("/x copy.pdf")), QByteArray("older copy"));
    EXPECT_TRUE(partialsIn(folder).isEmpty());
}

TEST(FileTransfer, PlansSkipsAndClashes)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    home.file(QStringLiteral("Dest/taken.txt"), "theirs");
    const QString taken = home.file(QStringLiteral("Src/taken.txt"), "mine");
    const QString fresh = home.file(QStringLiteral("Src/fresh.txt"), "fresh");
    const QString partial = home.file(QStringLiteral("Src/movie.mp4.part"), "");
    // The upper-case ending shows that unfinished downloads are recognised whatever the case of
    // their suffix.
    const QString upper = home.file(QStringLiteral("Src/VIDEO.MP4.CRDOWNLOAD"), "");
    const QString inside = home.file(QStringLiteral("Dest/already.txt"), "");
    const QString sameName = home.file(QStringLiteral("Other/fresh.txt"), "another fresh");

    const TransferPlan move = FileTransfer::plan({taken, fresh, partial, upper, inside,
                                                  home.path(QStringLiteral("Src/gone")), dest, home.path(), sameName},
                                                 dest, TransferKind::move);
    EXPECT_FALSE(move.isDuplicateInPlace());
    // Nine sources go in: three become items and six are skipped, and both lists keep the order of
    // the sources. The last field of an item says whether its destination name is taken.
    ASSERT_EQ(move.items.size(), 3);
    EXPECT_EQ(move.items[0], (TransferItem {taken, dest + QStringLiteral("/taken.txt"), true}));
    EXPECT_EQ(move.items[1], (TransferItem {fresh, dest + QStringLiteral("/fresh.txt"), false}));
    // Two sources of one name: the second clashes though the folder holds neither.
    EXPECT_EQ(move.items[2], (TransferItem {sameName, dest + QStringLiteral("/fresh.txt"), true}));
    using R = SkippedTransfer::Reason;
    // The folder itself and the home above it are both refused as intoItself, since moving either
    // into Dest would put a folder inside itself. A file that already lies in Dest is skipped on a
    // move, where a copy would have duplicated it.
    EXPECT_EQ(move.skipped, (QList<SkippedTransfer> {{QStringLiteral("movie.mp4.part"), R::stillDownloading},
                                                     {QStringLiteral("VIDEO.MP4.CRDOWNLOAD"), R::stillDownloading},
                                                     {QStringLiteral("already.txt"), R::alreadyHere},
                                                     {QStringLiteral("gone"), R::missing},
                                                     {QStringLiteral("Dest"), R::intoItself},
                                                     {QFileInfo(home.path()).fileName(), R::intoItself}}));

    // Answers are keyed by the full source path, not by name, so the two files called fresh.txt
    // can be told apart. The first needs no answer and takes "fresh.txt"; the second, told to keep
    // both, then becomes "fresh 2.txt".
    const TransferResult result = FileTransfer::perform(
        move, {{taken, ClashChoice::keepBoth}, {sameName, ClashChoice::keepBoth}});
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(contents(dest + QStringLiteral("/taken.txt")), QByteArray("theirs"));
    EXPECT_EQ(contents(dest + QStringLiteral("/taken 2.txt")), QByteArray("mine"));
    EXPECT_EQ(contents(dest + QStringLiteral("/fresh 2.txt")), QByteArray("another fresh"));
    EXPECT_EQ(result.record.moves.size(), 3);
}

// Every clash answer, for copies and moves.
TEST(FileTransfer, ClashChoices)
{
    const struct {
        ClashChoice choice;
        TransferKind kind;
        QByteArray atName;        // what the clashing name holds after
        QByteArray atNumbered;    // "report 2.txt" after ("" when none)
        bool sourceStays;
        int skipped;
        bool oldInTrash;
    } cases[] = {
        {ClashChoice::skip, TransferKind::copy, "old", "", true, 1, false},
        {ClashChoice::keepBoth, TransferKind::copy, "old", "new", true, 0, false},
        {ClashChoice::replace, TransferKind::copy, "new", "", true, 0, true},
        {ClashChoice::skip, TransferKind::move, "old", "", true, 1, false},
        {ClashChoice::keepBoth, TransferKind::move, "old", "new", false, 0, false},
        {ClashChoice::replace, TransferKind::move, "new", "", false, 0, true},
    };
    // Every row gets a new home, so neither files nor trash from an earlier choice can satisfy a
    // later one.
    for (const auto &c : cases) {
        TempHome home;
        const QString dest = home.folder(QStringLiteral("Dest"));
        home.file(QStringLiteral("Dest/report.txt"), "old");
        const QString source = home.file(QStringLiteral("Src/report.txt"), "new");
        const TransferPlan plan = FileTransfer::plan({source}, dest, c.kind);
        ASSERT_EQ(plan.clashing().size(), 1);
        const TransferResult result = FileTransfer::perform(plan, {{source, c.choice}});
        const QString label = QStringLiteral("choice %1 kind %2").arg(int(c.choice)).arg(int(c.kind));
        EXPECT_TRUE(result.failures.isEmpty()) << label.toStdString();
        EXPECT_EQ(contents(dest + QStringLiteral("/report.txt")), c.atName) << label.toStdString();
        EXPECT_EQ(contents(dest + QStringLiteral("/report 2.txt")), c.atNumbered) << label.toStdString();
        EXPECT_EQ(QFileInfo::exists(source), c.sourceStays) << label.toStdString();
        EXPECT_EQ(result.skippedByChoice, c.skipped);
        // Replacing doesn't destroy the old file: it goes to the Trash and into the record, which
        // is what lets undo bring it back.
        EXPECT_EQ(result.record.trashed.size() >= 1, c.oldInTrash) << label.toStdString();
        EXPECT_TRUE(partialsIn(dest).isEmpty());
        if (c.oldInTrash) {
            // Undo takes the new item away and puts the old one back from the Trash.
            EXPECT_TRUE(undone(result.record).isEmpty());
            EXPECT_EQ(contents(dest + QStringLiteral("/report.txt")), QByteArray("old"));
            // This holds for both kinds by different ways: a copy never touched the source, while
            // a move took it away and undo has returned it.
            EXPECT_EQ(contents(source), QByteArray("new"));
        }
    }
}

TEST(FileTransfer, AClashWithoutAnAnswerIsSkipped)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    home.file(QStringLiteral("Dest/a.txt"), "old");
    const QString source = home.file(QStringLiteral("Src/a.txt"), "new");
    // No answers are passed although the plan has a clash. The default must be the harmless one,
    // so the item counts as skipped by choice, just like an explicit skip, and the record stays
    // empty with nothing to undo.
    const TransferResult result = FileTransfer::perform(FileTransfer::plan({source}, dest, TransferKind::copy));
    EXPECT_EQ(result.skippedByChoice, 1);
    EXPECT_TRUE(result.record.isEmpty());
    EXPECT_EQ(contents(dest + QStringLiteral("/a.txt")), QByteArray("old"));
}

TEST(FileTransfer, KeepBothTakesTheFirstFreeNumber)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    home.file(QStringLiteral("Dest/report.pdf"), "1");
    home.file(QStringLiteral("Dest/report 2.pdf"), "2");
    // Keeping both numbers the name without the word "copy". The plain name and 2 are taken, so 3
    // is the first one free.
    EXPECT_EQ(FileTransfer::keepBothName(QStringLiteral("report.pdf"), dest), QStringLiteral("report 3.pdf"));
}

TEST(FileTransfer, ANameTakenAfterPlanningFailsInsteadOfReplacing)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QString source = home.file(QStringLiteral("Src/report.txt"), "mine");
    for (TransferKind kind : {TransferKind::copy, TransferKind::move}) {
        const TransferPlan plan = FileTransfer::plan({source}, dest, kind);
        ASSERT_EQ(plan.items.size(), 1);
        // The name was free when the plan was made, so the item isn't marked as clashing and
        // nobody was asked about it. perform must notice the newcomer by itself and fail rather
        // than write over it.
        home.file(QStringLiteral("Dest/report.txt"), "arrived meanwhile");
        const TransferResult result = FileTransfer::perform(plan);
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_TRUE(result.failures.first().startsWith(QStringLiteral("report.txt (")));
        EXPECT_EQ(contents(dest + QStringLiteral("/report.txt")), QByteArray("arrived meanwhile"));
        // A failed move must leave its source where it was; the second round depends on the file
        // still being there.
        EXPECT_EQ(contents(source), QByteArray("mine"));
        EXPECT_TRUE(partialsIn(dest).isEmpty());
        // Clearing the name lets the next round plan without a clash. If the file stayed, the move
        // would be skipped as an unanswered clash and no failure would be reported.
        QFile::remove(dest + QStringLiteral("/report.txt"));
    }
}

TEST(FileTransfer, AVanishedSourceFailsAndTheRestGoOn)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QString gone = home.file(QStringLiteral("Src/gone.txt"), "soon gone");
    const QString stays = home.file(QStringLiteral("Src/stays.txt"), "here");
    const TransferPlan plan = FileTransfer::plan({gone, stays}, dest, TransferKind::copy);
    // The vanished item comes first in the plan, so the second can only arrive if perform goes on
    // after a failure.
    ASSERT_TRUE(QFile::remove(gone));
    const TransferResult result = FileTransfer::perform(plan);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures.first().startsWith(QStringLiteral("gone.txt (")));
    EXPECT_EQ(result.record.copies, QStringList {dest + QStringLiteral("/stays.txt")});
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/gone.txt")));
    EXPECT_TRUE(partialsIn(dest).isEmpty());
}

TEST(FileTransfer, UndoPutsMovesBackAndTrashesCopies)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QString a = home.file(QStringLiteral("Src/a.txt"), "A");
    const QString b = home.file(QStringLiteral("Src/b.txt"), "B");
    const TransferResult moved = FileTransfer::perform(FileTransfer::plan({a, b}, dest, TransferKind::move));
    ASSERT_EQ(moved.record.moves.size(), 2);
    // Undo must not write over this newer file. It reports b.txt as not put back and leaves the
    // moved one in Dest, so both versions survive, while a.txt still returns.
    home.file(QStringLiteral("Src/b.txt"), "a new b"); // b's old place is taken again
    const QStringList notBack = undone(moved.record);
    EXPECT_EQ(notBack, QStringList {QStringLiteral("b.txt")});
    EXPECT_EQ(contents(a), QByteArray("A"));
    EXPECT_EQ(contents(b), QByteArray("a new b"));
    EXPECT_EQ(contents(dest + QStringLiteral("/b.txt")), QByteArray("B"));

    // The same source can be used again because the undo above put a.txt back and freed its name
    // in Dest.
    const TransferResult copied = FileTransfer::perform(FileTransfer::plan({a}, dest, TransferKind::copy));
    ASSERT_EQ(copied.record.copies, QStringList {dest + QStringLiteral("/a.txt")});
    EXPECT_TRUE(undone(copied.record).isEmpty());
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/a.txt")));
    // Undoing a copy sends it to the Trash instead of deleting it, so changes made to the copy
    // since then would not be lost.
    EXPECT_TRUE(QFile::exists(home.path(QStringLiteral(".local/share/Trash/files/a.txt"))));
}

TEST(FileTransfer, ReportsProgressAndStopsWhenCancelled)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QStringList items = {home.file(QStringLiteral("Src/1"), "1"), home.file(QStringLiteral("Src/2"), "22"),
                               home.file(QStringLiteral("Src/3"), "333")};
    const TransferPlan plan = FileTransfer::plan(items, dest, TransferKind::copy);
    auto cancel = std::make_shared<TransferCancellation>();
    TransferProgress last;
    const TransferResult result = FileTransfer::perform(plan, {}, cancel, [&](const TransferProgress &progress) {
        EXPECT_EQ(progress.itemsTotal, 3);
        EXPECT_EQ(progress.bytesTotal, 6);
        last = progress;
        // Cancelling from the callback once the first item is done gives a fixed stopping point:
        // one copy, and 1 of the 1 + 2 + 3 = 6 bytes. The last report still says one item, so the
        // second was never completed.
        if (progress.itemsDone == 1)
            cancel->cancel();
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(result.record.copies.size(), 1);
    EXPECT_EQ(last.itemsDone, 1);
    EXPECT_EQ(last.bytesDone, 1);
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/2")));
    EXPECT_TRUE(partialsIn(dest).isEmpty());
}

// Cancelled inside a large file: the partial is gone and the item is not named a failure.
TEST(FileTransfer, CancelInsideALargeFileLeavesNoPartial)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    // The small file is finished before the big one starts. It shows that cancelling keeps what is
    // already complete and records it, so that undo can still reach it.
    const QString small = home.file(QStringLiteral("Src/small"), "s");
    const QString big = home.file(QStringLiteral("Src/big"), QByteArray(24 * 1024 * 1024, 'b'));
    const TransferPlan plan = FileTransfer::plan({small, big}, dest, TransferKind::copy);
    auto cancel = std::make_shared<TransferCancellation>();
    const TransferResult result = FileTransfer::perform(plan, {}, cancel, [&](const TransferProgress &progress) {
        // Set as the big file starts: the copy stops at its first chunk, or is thrown
        // away when the file system cloned it at once.
        if (progress.currentName == QStringLiteral("big"))
            cancel->cancel();
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(result.record.copies, QStringList {dest + QStringLiteral("/small")});
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/big")));
    EXPECT_TRUE(partialsIn(dest).isEmpty());
    // The source must be whole after the cancel; cleaning up concerns the partial alone.
    EXPECT_EQ(QFileInfo(big).size(), 24 * 1024 * 1024);
}

TEST(FileTransfer, SymbolicLinksAreCopiedAsLinks)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    home.file(QStringLiteral("Src/target.txt"), "t");
    const QString link = home.path(QStringLiteral("Src/link"));
    // The link's text is relative. Copied as it stands, it resolves next to the copy, to
    // Dest/target.txt, which doesn't exist. A copy that followed the link would have left a
    // regular file, and one that rewrote it would still point into Src.
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(link).constData()), 0);
    const TransferResult result = FileTransfer::perform(FileTransfer::plan({link}, dest, TransferKind::copy));
    ASSERT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/link")).symLinkTarget(), dest + QStringLiteral("/target.txt"));
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/link")).isSymLink());
}

TEST(FileTransfer, AFolderTreeCountsItsFilesBytesAndReportsThemAllDone)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    qint64 expected = 0;
    for (int i = 0; i < 60; ++i) {
        // Remainders by 3 and by 4 spread the 60 files over twelve folders, five in each. The
        // sizes run from 0 to 590 bytes and add up to 10 × 1770 = 17700.
        home.file(QStringLiteral("Src/Tree/%1/%2/f%3").arg(i % 3).arg(i % 4).arg(i), QByteArray(i * 10, 'b'));
        expected += i * 10;
    }
    home.link(QStringLiteral("Src/Tree/link"), QStringLiteral("0")); // links count nothing, nor are followed
    // This link leads to the folder that holds the tree, so a walk that followed it would come
    // back into the tree again and again and the sum would never match.
    home.link(QStringLiteral("Src/Tree/outside"), home.path(QStringLiteral("Src")));
    const QString tree = home.path(QStringLiteral("Src/Tree"));
    EXPECT_EQ(FileTransfer::byteSize(tree), expected);
    EXPECT_EQ(FileTransfer::byteSize(tree + QStringLiteral("/0/0/f0")), 0);
    EXPECT_EQ(FileTransfer::byteSize(tree + QStringLiteral("/1/1/f1")), 10);
    EXPECT_EQ(FileTransfer::byteSize(tree + QStringLiteral("/link")), 0);

    TransferProgress last;
    const TransferResult result = FileTransfer::perform(FileTransfer::plan({tree}, dest, TransferKind::copy), {}, {},
                                                        [&](const TransferProgress &progress) { last = progress; });
    ASSERT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(last.bytesTotal, expected);
    EXPECT_EQ(last.bytesDone, expected);
    // Progress counts items of the plan, not files: the tree with its 60 files is one item, while
    // its bytes are counted in full.
    EXPECT_EQ(last.itemsDone, 1);
    EXPECT_EQ(FileTransfer::byteSize(dest + QStringLiteral("/Tree")), expected);
}

TEST(FileTransfer, WorkOnADriveIsRegisteredWhileItRuns)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("Backup"));
    // The name begins with the whole of the drive's name. A comparison of bare path prefixes,
    // without regard to the separator, would take this folder for part of "Backup".
    home.folder(QStringLiteral("Backup 2"));
    const QString source = home.file(QStringLiteral("Src/a"), "a");
    // Both flags start at the opposite of what is expected, so the test fails if the callback is
    // never called.
    bool busyWhileRunning = false;
    bool neighbourBusy = true;
    FileTransfer::perform(FileTransfer::plan({source}, drive, TransferKind::copy), {}, {},
                          [&](const TransferProgress &) {
                              busyWhileRunning = DriveWork::isBusy(drive);
                              neighbourBusy = DriveWork::isBusy(home.path(QStringLiteral("Backup 2")));
                          });
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_FALSE(neighbourBusy);
    // The registration must be gone by the time perform returns, or the drive would go on counting
    // as busy.
    EXPECT_FALSE(DriveWork::isBusy(drive));
    // The root is a case of its own because its path already ends in a slash, so a comparison that
    // appends one would look for "//". The id from begin is what end needs to withdraw the entry.
    const QUuid id = DriveWork::begin({QStringLiteral("/")});
    EXPECT_TRUE(DriveWork::isBusy(QStringLiteral("/")));
    DriveWork::end(id);
}

TEST(FileTransfer, ReplaceNeverTakesThePlaceOfTheFolderThatHoldsTheItem)
{
    const struct {
        const char *what;
        TransferKind kind;
        const char *source; // relative to the home; the plan's folder is the home
    } cases[] = {
        {"move a folder up onto its parent", TransferKind::move, "Photos/Photos"},
        {"copy a folder up onto its parent", TransferKind::copy, "Photos/Photos"},
        {"move a file up onto the folder two levels up", TransferKind::move, "Photos/deep/Photos"},
    };
    for (const auto &row : cases) {
        TempHome home;
        home.file(QStringLiteral("Photos/outer.txt"), "outer");
        const QString source = home.path(QString::fromUtf8(row.source));
        // The third row's source is a plain file two levels down; the other two are folders with a
        // picture inside. The clash is the same for all three: home/Photos is the destination and
        // also contains the source.
        if (QString::fromUtf8(row.source).endsWith(QLatin1String("deep/Photos")))
            home.file(QString::fromUtf8(row.source), "inner file");
        else
            home.file(QString::fromUtf8(row.source) + QStringLiteral("/pic.jpg"), "pic");
        const auto before = TreeManifest::of(PathText::encode(home.path(QStringLiteral("Photos"))));
        const TransferPlan plan = FileTransfer::plan({source}, home.path(), row.kind);
        ASSERT_EQ(plan.clashing().size(), 1) << row.what;
        // Replacing would first send the old Photos to the Trash, and the source would go with it,
        // leaving nothing to put in its place. The item must be refused before anything is
        // trashed, which the unchanged tree and the empty Trash below confirm.
        const TransferResult result = FileTransfer::perform(plan, {{plan.items.first().source, ClashChoice::replace}});
        ASSERT_EQ(result.failures.size(), 1) << row.what;
        EXPECT_TRUE(result.failures.first().contains(QLatin1String("holds it"))) << row.what;
        EXPECT_TRUE(result.record.isEmpty()) << row.what;
        EXPECT_EQ(TreeManifest::of(PathText::encode(home.path(QStringLiteral("Photos")))), before) << row.what;
        EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/files")).isEmpty()) << row.what;
    }
}

TEST(FileTransfer, AMoveOntoABindMountIsACopyAndTheSourceGoesToTheTrash)
{
    TempHome home;
    home.file(QStringLiteral("Src/a.txt"), "A");
    home.folder(QStringLiteral("elsewhere"));
    home.folder(QStringLiteral("bound"));
    home.folder(QStringLiteral("Tree/drive"));
    home.file(QStringLiteral("Tree/own.txt"), "own");
    const QByteArray root = PathText::encode(home.path());
    // The checks report through an exit code, as the mounts exist just for this call: 2 means that
    // the mounts could not be made, 1 that a check failed, 0 that all held.
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::bind(root + "/elsewhere", root + "/bound") || !PrivateMounts::tmpfs(root + "/Tree/drive"))
            return 2;
        const QString source = home.path(QStringLiteral("Src/a.txt"));
        const QString bound = home.path(QStringLiteral("bound"));
        // Linux refuses a rename between two mounts even when both show the same file system, so
        // comparing device numbers would wrongly promise a plain move here. The transfer has to
        // fall back to copying and then trashing the source.
        const TransferResult moved = FileTransfer::perform(FileTransfer::plan({source}, bound, TransferKind::move));
        // Recorded as what it was: a copy, and the source in the Trash (Undo brings both back).
        if (!moved.failures.isEmpty() || !moved.record.moves.isEmpty() || moved.record.copies != QStringList{bound + QStringLiteral("/a.txt")}
            || moved.record.trashed.size() != 1 || moved.record.trashed.first().from != source) {
            std::fprintf(stderr, "failed: the move is a copy and a trash\n");
            return 1;
        }
        // A copy never crosses into a file system mounted inside the item.
        const TransferResult copied = FileTransfer::perform(
            FileTransfer::plan({home.path(QStringLiteral("Tree"))}, home.path(QStringLiteral("Src")), TransferKind::copy));
        // One mount inside fails the whole item. own.txt could have been copied, but half a tree
        // under the final name would look complete, so neither Src/Tree nor a partial may remain.
        if (copied.failures.size() != 1 || !copied.failures.first().contains(QLatin1String("another file system"))
            || QFileInfo::exists(home.path(QStringLiteral("Src/Tree"))) || !partialsIn(home.path(QStringLiteral("Src"))).isEmpty()) {
            std::fprintf(stderr, "failed: a copy refuses a mount inside\n");
            return 1;
        }
        return 0;
    });
    // No value means that the private mounts weren't available and nothing was tested, so the test
    // is skipped. A value other than 0 is a real failure.
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

}
