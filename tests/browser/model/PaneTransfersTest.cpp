/*
 * Drives a pane's copies, moves, duplicates and pastes between real folders, and checks both the
 * disk and what the pane tells the user. A transfer is planned on a worker, stops at a prompt if
 * names clash, then copies or moves and ends in a toast; a transfer asked for meanwhile waits in a
 * queue. The tests follow these stages by waiting on conditions, because the calls return before
 * the work is done. The clipboard and its record of a cut belong to the whole program, so the
 * fixture resets both before each test.
 */
#include "browser/fileops/FileClipboard.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"
#include "support/Eventually.h"
#include "platform/WorkerPools.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// A file that is missing or can't be opened reads as empty, so comparing with text that isn't
// empty also proves the file is there.
QByteArray paneTransfersContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The contents tell which side won a clash: b.txt in Dest reads "old b" when it was kept and "new
// b.txt" when the one from Src replaced it. Only b.txt and d.txt clash; the other three go through
// without a question.
class Transfers : public ModelTest {
protected:
    void SetUp() override
    {
        source = home.folder(QStringLiteral("Src"));
        dest = home.folder(QStringLiteral("Dest"));
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            home.file(QStringLiteral("Src/") + QLatin1String(name), QByteArray("new ") + name);
        home.file(QStringLiteral("Dest/b.txt"), "old b");
        home.file(QStringLiteral("Dest/d.txt"), "old d");
        pane = open(source);
        // Tests read the names of the undo steps from this stack and undo through it, so it has to
        // be set before the first transfer.
        pane->actions().setUndoStack(&stack);
        transfers = PaneTransfers::of(pane.get());
        // Two states are reset: the program's own record of what was cut, and the system
        // clipboard. Either one left over from an earlier test could make a paste possible here.
        FileClipboard::shared().forgetCut();
        QGuiApplication::clipboard()->clear();
    }
    QString s(const QString &name) const { return source + u'/' + name; }
    QString d(const QString &name) const { return dest + u'/' + name; }
    // Both parts are needed: a wait on this ends only when nothing is being worked on and nothing
    // is queued behind it.
    bool idle() const { return transfers->isIdle() && transfers->waiting().isEmpty(); }

    QString source;
    QString dest;
    // Declared before the pane and so destroyed after it, since the pane's actions are given its
    // address.
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
    // Obtained from the pane and not owned here; it must not be used once the pane is gone.
    PaneTransfers *transfers = nullptr;
};

// Hundreds of items are planned on a worker (two looks at the disk each): the window goes
// on, a transfer asked meanwhile waits its turn, and the clashes are asked about as ever.
TEST_F(Transfers, ManyItemsArePlannedOnAWorkerAndStillAskAboutEveryClash)
{
    QStringList many;
    for (int i = 0; i < 250; ++i)
        many.append(home.file(QStringLiteral("Many/item %1.txt").arg(i), "new"));
    // Two of the 250 names, one near each end of the list, are already taken, so the plan has to
    // find exactly two clashes.
    home.file(QStringLiteral("Dest/item 7.txt"), "old");
    home.file(QStringLiteral("Dest/item 240.txt"), "old");
    transfers->transfer(many, dest, TransferKind::copy);
    // No events have run since the call, so a prompt at this point could only come from a plan
    // made inside transfer() itself.
    EXPECT_FALSE(transfers->clashPrompt().has_value()) << "the plan was made on the main thread";
    EXPECT_FALSE(transfers->isIdle());
    // This item has no clash, so it needs no answer of its own and runs to its end once its turn
    // comes.
    transfers->transfer({s("a.txt")}, dest, TransferKind::copy);
    EXPECT_EQ(transfers->waiting().size(), 1);
    ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
    EXPECT_EQ(transfers->clashPrompt()->undecided().size(), 2);
    // The second argument applies the choice to all clashes still open, so one call settles both.
    transfers->answerClash(ClashChoice::skip, true);
    // Each copy is flushed to the disk: hundreds take seconds on a busy machine.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(idle(), 60000);
    EXPECT_TRUE(QFileInfo::exists(d("item 0.txt")));
    EXPECT_EQ(paneTransfersContents(d("item 7.txt")), QByteArray("old"));
    // The queued transfer ran too, after the large one had finished.
    EXPECT_TRUE(QFileInfo::exists(d("a.txt")));
}

// A plan of a few items looks at the disk too (a drive that just died would hold the look
// for good): it is made on a worker as well, and the pane answers meanwhile.
TEST_F(Transfers, EvenAFewItemsArePlannedOnAWorker)
{
    transfers->transfer({s("a.txt"), s("b.txt")}, dest, TransferKind::copy);
    EXPECT_FALSE(transfers->clashPrompt().has_value()) << "the plan was made on the main thread";
    EXPECT_FALSE(transfers->isIdle());
    ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
    EXPECT_EQ(transfers->clashPrompt()->undecided().size(), 1);
    // An open question keeps the transfer unfinished; stopping it lets the pane become idle before
    // the fixture is taken down.
    transfers->stopClash();
    ASSERT_EVENTUALLY(idle());
}

// While a plan is made (it may be stuck on a drive that doesn't answer) the strip and the
// status bar say so at once, with Cancel; a Cancel drops the plan's outcome and the pane goes
// on with what waits.
TEST_F(Transfers, APlanBeingMadeShowsAtOnceAndCancelDropsIt)
{
    // The spy is connected before the transfer starts, so that it counts the signal sent during
    // the call itself.
    QSignalSpy changed(transfers, &PaneTransfers::statusChanged);
    transfers->transfer({s("a.txt"), s("b.txt")}, dest, TransferKind::copy);
    ASSERT_TRUE(transfers->status().has_value()) << "nothing shown while the plan is made";
    // No item is being copied yet, so the text has no file name to show and falls back to the
    // preparing wording.
    EXPECT_EQ(transfers->status()->statusText(), QStringLiteral("Getting ready to copy…"));
    EXPECT_EQ(transfers->status()->folderName, QStringLiteral("Dest"));
    // The total is the number of items asked for; the clash on b.txt is not known yet and takes
    // nothing off it.
    EXPECT_EQ(transfers->status()->progress.itemsTotal, 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(transfers->isIdle());
    transfers->transfer({s("c.txt")}, dest, TransferKind::copy);
    ASSERT_EQ(transfers->waiting().size(), 1) << "a second transfer waits behind the plan";

    // Cancel acts on the plan in progress and not on the queue: c.txt leaves the waiting list
    // because it is started, not because it is dropped.
    transfers->cancel();
    EXPECT_TRUE(transfers->waiting().isEmpty()) << "the waiting transfer goes on at once";
    ASSERT_TRUE(waitFor([&] { return idle() && pane->actions().toast().has_value(); }));
    // This is the toast of the second transfer, which counts only c.txt.
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Copied 1 item to “Dest”"));
    // Waiting for the workers lets the dropped plan finish, and the events processed next deliver
    // anything it posted to this thread. Without both steps the checks below could pass merely
    // because the outcome had not arrived yet.
    EXPECT_TRUE(WorkerPools::drainAll(20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(transfers->clashPrompt().has_value()) << "the cancelled plan's clash is never asked";
    EXPECT_FALSE(transfers->status().has_value());
    EXPECT_TRUE(QFileInfo::exists(d("c.txt")));
    EXPECT_FALSE(QFileInfo::exists(d("a.txt"))) << "nothing of the cancelled plan is copied";
    EXPECT_EQ(paneTransfersContents(d("b.txt")), QByteArray("old b"));
}

// Answers the two clashes one at a time and checks that even the items without a clash wait for
// the last answer.
TEST_F(Transfers, NothingIsCopiedUntilEveryClashIsAnswered)
{
    transfers->transfer({s("a.txt"), s("b.txt"), s("c.txt"), s("d.txt"), s("e.txt")}, dest, TransferKind::copy);
    ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
    EXPECT_EQ(transfers->clashPrompt()->undecided().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(d("a.txt")));

    // With false the choice settles just the first open clash, b.txt, so the list goes from two to
    // one and d.txt comes next.
    transfers->answerClash(ClashChoice::skip, false);
    ASSERT_TRUE(transfers->clashPrompt().has_value());
    EXPECT_EQ(transfers->clashPrompt()->undecided().size(), 1);
    EXPECT_EQ(transfers->clashPrompt()->undecided().first().source, s("d.txt"));
    transfers->answerClash(ClashChoice::skip, false);
    EXPECT_FALSE(transfers->clashPrompt().has_value());
    // The last answer starts the copying within the same call, so a status is there before any
    // event runs.
    EXPECT_TRUE(transfers->status().has_value());

    ASSERT_TRUE(waitFor([&] { return idle() && pane->actions().toast().has_value(); }));
    // Five items were asked for and two skipped, which leaves three; the skipped ones go in the
    // detail and not in the count.
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Copied 3 items to “Dest”"));
    EXPECT_EQ(pane->actions().toast()->detail, std::optional<QString>(QStringLiteral("2 items skipped")));
    EXPECT_TRUE(pane->actions().toast()->canUndo);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Copy"));
    EXPECT_EQ(paneTransfersContents(d("b.txt")), QByteArray("old b"));
    EXPECT_EQ(paneTransfersContents(d("e.txt")), QByteArray("new e.txt"));
}

// A toast says what was done, with the tick; one that says nothing was done has no tick;
// a drop that copied a folder kept in place where a move was meant says why.
TEST_F(Transfers, ToastsSayWhatHappenedAndWhy)
{
    // This setting makes Music in the home the user's music folder, and so one of the folders that
    // are kept in place.
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    const QString music = home.folder(QStringLiteral("Music"));
    home.file(QStringLiteral("Music/song.ogg"), "la");
    // One row of the table: drop chooses between dropItems() and transfer(), skipClashes says that
    // a prompt is expected and is answered with skip, and notice is true for a toast without the
    // tick. A detail of nullopt means the toast must have none.
    struct Case {
        const char *name;
        QStringList paths;
        bool drop;
        bool skipClashes;
        QString message;
        std::optional<QString> detail;
        bool notice;
    };
    // The two Music rows differ only in how the transfer was asked for, which shows that the
    // explanation belongs to the drop and not to the folder. The last row shows that a drop of an
    // ordinary file gets no explanation either.
    const Case cases[] = {
        {"all skipped", {s("b.txt")}, false, true, QStringLiteral("Nothing was pasted"), QStringLiteral("1 item skipped"),
         true},
        {"a copy", {s("a.txt")}, false, false, QStringLiteral("Copied 1 item to “Dest”"), std::nullopt, false},
        {"a drop copying a kept folder", {music}, true, false, QStringLiteral("Copied 1 item to “Dest”"),
         QStringLiteral("“Music” stays where it is, so a copy went there"), false},
        {"a paste of a kept folder", {music}, false, false, QStringLiteral("Copied 1 item to “Dest”"), std::nullopt,
         false},
        {"a drop copying a file", {s("c.txt")}, true, false, QStringLiteral("Copied 1 item to “Dest”"), std::nullopt,
         false},
    };
    for (const Case &c : cases) {
        // Removes what earlier rows copied. Left in place, Music would clash in the fourth row and
        // open a prompt that nobody answers, so the wait would run out.
        QDir(d(QStringLiteral("Music"))).removeRecursively();
        QFile::remove(d(QStringLiteral("a.txt")));
        QFile::remove(d(QStringLiteral("c.txt")));
        // Four rows expect the same message, so a marker toast is shown first; the wait below then
        // can't take the toast of the previous row for the new one.
        pane->actions().showToast(PaneToast::make(QStringLiteral("before")));
        if (c.drop)
            ASSERT_TRUE(transfers->dropItems(c.paths, dest, TransferKind::copy)) << c.name;
        else
            transfers->transfer(c.paths, dest, TransferKind::copy);
        if (c.skipClashes) {
            ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
            transfers->answerClash(ClashChoice::skip, true);
        }
        ASSERT_TRUE(waitFor([&] { return idle() && pane->actions().toast()->message != QLatin1String("before"); }))
            << c.name;
        EXPECT_EQ(pane->actions().toast()->message, c.message) << c.name;
        EXPECT_EQ(pane->actions().toast()->detail, c.detail) << c.name;
        EXPECT_EQ(pane->actions().toast()->isNotice, c.notice) << c.name;
    }
}

// Stop gives up the whole transfer, unlike skip, which leaves out just the clashing item and
// copies the rest.
TEST_F(Transfers, StopCopiesNothingAndStartsTheNextWaitingTransfer)
{
    transfers->transfer({s("a.txt"), s("b.txt")}, dest, TransferKind::copy);
    ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
    // A second request waits while the question is open.
    const QString other = home.folder(QStringLiteral("Other"));
    transfers->transfer({s("c.txt")}, other, TransferKind::copy);
    ASSERT_EQ(transfers->waiting().size(), 1);
    // A waiting transfer can already describe itself: with a single item it names the file, and it
    // names the folder it goes to.
    EXPECT_EQ(transfers->waiting().first().statusText(), QStringLiteral("Copying “c.txt” to “Other”"));

    transfers->stopClash();
    EXPECT_FALSE(transfers->clashPrompt().has_value());
    ASSERT_TRUE(waitFor([&] { return idle() && QFileInfo::exists(other + QStringLiteral("/c.txt")); }));
    EXPECT_FALSE(QFileInfo::exists(d("a.txt"))); // not even the item that did not clash
    EXPECT_EQ(paneTransfersContents(d("b.txt")), QByteArray("old b"));
}

// The number goes before the extension, so b.txt arrives as "b 2.txt" beside the old b.txt, which
// keeps its name.
TEST_F(Transfers, KeepBothForAllAnswersEveryClashAtOnce)
{
    transfers->transfer({s("b.txt"), s("d.txt")}, dest, TransferKind::move);
    ASSERT_EVENTUALLY(transfers->clashPrompt().has_value());
    transfers->answerClash(ClashChoice::keepBoth, true);
    ASSERT_TRUE(waitFor([&] { return idle() && pane->actions().toast().has_value(); }));
    EXPECT_EQ(paneTransfersContents(d("b 2.txt")), QByteArray("new b.txt"));
    EXPECT_EQ(paneTransfersContents(d("d 2.txt")), QByteArray("new d.txt"));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Moved 2 items to “Dest”"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move"));
    // Undo gives the files their old names back as well as their old folder. Its effect is waited
    // for, since it need not be complete when undo() returns.
    stack.undo();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(s("b.txt")) && QFileInfo::exists(s("d.txt")); }));
    EXPECT_FALSE(QFileInfo::exists(d("b 2.txt")));
}

// Both names end like unfinished downloads, so the plan is left with nothing to do. The reason
// then appears as an alert, where a finished transfer would show a toast.
TEST_F(Transfers, NothingToTransferSaysWhy)
{
    home.file(QStringLiteral("Src/video.mp4.part"), "");
    home.file(QStringLiteral("Src/song.crdownload"), "");
    transfers->transfer({s("video.mp4.part"), s("song.crdownload")}, dest, TransferKind::copy);
    ASSERT_EVENTUALLY(idle() && pane->actions().alertMessage().has_value());
    EXPECT_EQ(pane->actions().alertMessage(),
              std::optional<QString>(QStringLiteral("2 items are still downloading, so they were left alone")));
    // A drop on the folder that already holds the item says nothing.
    pane->actions().setAlertMessage(std::nullopt);
    // The drop is accepted although it changes nothing. The alert was cleared just before, so the
    // last check can't be met by the message of the first half.
    EXPECT_TRUE(transfers->dropItems({s("a.txt")}, source, TransferKind::move));
    ASSERT_EVENTUALLY(idle());
    EXPECT_FALSE(pane->actions().alertMessage().has_value());
}

// Reasons come out in a fixed order, not in the order given: the missing "b" is listed first but
// is told last. A single item is named, while several with the same reason are counted together.
TEST_F(Transfers, DescribeSkippedOrdersItsReasons)
{
    using R = SkippedTransfer::Reason;
    EXPECT_EQ(PaneTransfers::describeSkipped({{QStringLiteral("b"), R::missing}, {QStringLiteral("a"), R::alreadyHere}}),
              QStringLiteral("“a” is already in this folder; “b” is no longer there"));
    EXPECT_EQ(PaneTransfers::describeSkipped({{QStringLiteral("x"), R::intoItself}, {QStringLiteral("y"), R::intoItself}}),
              QStringLiteral("2 items can't be put inside themselves"));
}

// The duplicate is started through the pane's actions, yet the wait on the transfers covers it.
// Within one folder the new name is "a copy.txt", not the numbered form used for a clash.
TEST_F(Transfers, DuplicateIsATransferOfThePane)
{
    pane->actions().duplicateSelection({s("a.txt")});
    ASSERT_TRUE(waitFor([&] { return idle() && pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Duplicated “a.txt”"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Duplicate"));
    EXPECT_EQ(paneTransfersContents(s("a copy.txt")), QByteArray("new a.txt"));
    // The new item must become the whole selection. This gets its own wait because it may follow
    // the toast.
    ASSERT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{s("a copy.txt")}; }));
}

// Cutting moves nothing on the disk; it only marks the files, and the move happens when another
// pane pastes them.
TEST_F(Transfers, CutAndPasteMovesOnceAndEmptiesTheClipboard)
{
    transfers->cutSelection({s("a.txt"), s("c.txt")});
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Cut 2 items"));
    EXPECT_EQ(pane->actions().toast()->detail, QStringLiteral("Paste with Ctrl+V to move them"));
    EXPECT_TRUE(FileClipboard::shared().isCut(s("a.txt")));
    EXPECT_TRUE(FileClipboard::shared().holdsCut());
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // Other file managers read the cut from these two formats: one starts with the word "cut" on a
    // line of its own, followed by file addresses, the other holds just "1".
    EXPECT_TRUE(mime->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("cut\nfile://"));
    EXPECT_EQ(mime->data(QStringLiteral("application/x-kde-cutselection")), QByteArray("1"));

    // The second pane has its own transfers but reads the same clipboard, so the cut made in the
    // first pane reaches it.
    auto other = open(dest);
    PaneTransfers::of(other.get())->paste();
    ASSERT_TRUE(waitFor([&] { return PaneTransfers::of(other.get())->isIdle() && other->actions().toast().has_value(); }));
    EXPECT_EQ(other->actions().toast()->message, QStringLiteral("Moved 2 items to “Dest”"));
    EXPECT_FALSE(QFileInfo::exists(s("a.txt")));
    EXPECT_TRUE(QFileInfo::exists(d("a.txt")));
    // The cut paths no longer exist after the move, so they must not stay on offer for another
    // paste.
    EXPECT_FALSE(FileClipboard::shared().canPaste());
    EXPECT_FALSE(FileClipboard::shared().isCut(s("a.txt")));
    // A second paste finds nothing.
    PaneTransfers::of(other.get())->paste();
    // Checked without waiting, which is enough: a transfer that had started would make the pane
    // busy at once, as the planning tests show.
    EXPECT_TRUE(PaneTransfers::of(other.get())->isIdle());
}

TEST_F(Transfers, CopyForgetsACutAndEscCancelsOnlyACut)
{
    transfers->cutSelection({s("a.txt")});
    // Returns true only while there is a cut to cancel, so the caller can tell whether Esc did
    // anything. The third call below finds none and returns false.
    EXPECT_TRUE(transfers->cancelCut());
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Cut cancelled"));
    transfers->cutSelection({s("a.txt")});
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Cut 1 item"));
    EXPECT_EQ(pane->actions().toast()->detail, QStringLiteral("Paste with Ctrl+V to move it")) << "one item reads as one";
    EXPECT_TRUE(transfers->cancelCut());
    EXPECT_FALSE(FileClipboard::shared().canPaste());
    EXPECT_FALSE(transfers->cancelCut());

    transfers->cutSelection({s("a.txt")});
    // The clipboard holds one set of files at a time: copying e.txt replaces the cut of a.txt and
    // ends its mark as well.
    transfers->copySelection({s("e.txt")});
    EXPECT_FALSE(FileClipboard::shared().isCut(s("a.txt")));
    EXPECT_FALSE(FileClipboard::shared().holdsCut());
    EXPECT_EQ(FileClipboard::shared().filePaths(), QStringList{s("e.txt")});
}

TEST_F(Transfers, AnotherFileManagersCutPastesAsAMove)
{
    // The clipboard takes ownership of this object, so the test doesn't delete it.
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("x-special/gnome-copied-files"),
                  "cut\n" + QUrl::fromLocalFile(s("e.txt")).toEncoded());
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(FileClipboard::shared().filePaths(), QStringList{s("e.txt")});
    // Nothing was cut through this program, so the word "cut" in the clipboard data is all that
    // says it is a move.
    EXPECT_TRUE(FileClipboard::shared().holdsCut());
    auto other = open(dest);
    PaneTransfers::of(other.get())->paste();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(d("e.txt")) && PaneTransfers::of(other.get())->isIdle(); }));
    EXPECT_FALSE(QFileInfo::exists(s("e.txt")));
}

TEST_F(Transfers, TextOnTheClipboardIsNeverTakenForFiles)
{
    // The text is the path of a file that really exists, so it is refused for being plain text and
    // not for leading nowhere.
    QGuiApplication::clipboard()->setText(s("a.txt"));
    EXPECT_FALSE(transfers->canPaste());
    auto *mime = new QMimeData;
    // A list of addresses counts as files only when they are local; a web address offers nothing
    // to paste.
    mime->setUrls({QUrl(QStringLiteral("https://example.com/a.txt"))});
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_FALSE(transfers->canPaste());
}

// Two things are required for a drop from another pane: the paths were noted as dragged, and they
// come from a sibling pane and not from the pane asked.
TEST_F(Transfers, TheDraggedRecordIsClearedAndNeedsAnotherPane)
{
    auto other = open(dest);
    // Each pane is told of the other, because the question is put to both of them.
    pane->setSiblingPanes({other.get()});
    other->setSiblingPanes({pane.get()});
    // Not dragged by this program: never a drop from another pane.
    EXPECT_FALSE(PaneTransfers::of(other.get())->isDropFromOtherPane({s("a.txt")}));
    PaneTransfers::noteDragged({s("a.txt")});
    EXPECT_TRUE(PaneTransfers::of(other.get())->isDropFromOtherPane({s("a.txt")}));
    EXPECT_FALSE(transfers->isDropFromOtherPane({s("a.txt")})); // its own pane's folder
    // The record is shared by all panes and would outlast this test, so clearing it also keeps
    // later tests apart.
    PaneTransfers::forgetDragged();
    EXPECT_FALSE(PaneTransfers::of(other.get())->isDropFromOtherPane({s("a.txt")}));
}

TEST_F(Transfers, CancelKeepsWhatWasDoneAndOffersUndo)
{
    // 32 MiB, so that the copy takes long enough for the wait below to see this file's name in the
    // status.
    const QString big = home.file(QStringLiteral("Src/big.bin"), QByteArray(32 * 1024 * 1024, 'x'));
    transfers->transfer({s("a.txt"), big, s("c.txt")}, dest, TransferKind::copy);
    ASSERT_TRUE(waitFor([&] {
        const auto status = transfers->status();
        // The condition being waited on also does the cancelling, as soon as it sees the big
        // file's turn. It can cancel more than once while the copy winds down.
        if (status && status->progress.currentName == QStringLiteral("big.bin"))
            transfers->cancel();
        return idle();
    }));
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    // On a fast disk everything may be copied between two looks at the status; then there was no
    // cancel to test.
    if (pane->actions().toast()->message == QStringLiteral("Copied 3 items to “Dest”"))
        GTEST_SKIP() << "the copy ended before the cancel was seen";
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Copy cancelled"));
    // The big file may have landed whole before the cancel was seen; never half of it.
    if (QFileInfo::exists(d("big.bin"))) {
        EXPECT_EQ(QFileInfo(d("big.bin")).size(), QFileInfo(big).size());
    }
    EXPECT_FALSE(QFileInfo::exists(d("c.txt")));
    // The names of partial files start with a dot, so they are listed only with the Hidden flag;
    // without it the count would be zero even if some were left.
    EXPECT_EQ(QDir(dest).entryList({QStringLiteral(".quendo-partial-*")}, QDir::Hidden | QDir::AllEntries).size(), 0);
}

TEST_F(Transfers, TransferStatusTexts)
{
    TransferStatus status;
    status.kind = TransferKind::copy;
    EXPECT_EQ(status.statusText(), QStringLiteral("Getting ready to copy…"));
    status.progress = {1, 10, 0, 0, QStringLiteral("a.txt")};
    // No folder name is set, so the text ends after the item.
    EXPECT_EQ(status.statusText(), QStringLiteral("Copying “a.txt”"));
    EXPECT_EQ(status.countText(), QStringLiteral("1 of 10"));
    // The total in bytes is still 0, so there is no fraction to give, rather than a division by
    // zero.
    EXPECT_FALSE(status.fraction().has_value());
    status.progress.bytesTotal = 100;
    status.progress.bytesDone = 150;
    // 150 of 100 bytes would be 1.5, as when a file grows while it is copied; the result is held
    // at 1.0.
    EXPECT_EQ(status.fraction(), std::optional<double>(1.0)); // stays full past the total
}

}
