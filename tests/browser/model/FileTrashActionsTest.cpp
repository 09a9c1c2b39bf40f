/*
 * Drives a pane that shows the home Trash through its file actions: deleting for good, putting
 * back, emptying, and what each leaves on the undo stack. A delete or an empty first raises a
 * question, and answering it by id starts the work, which then runs through PaneTransfers. The
 * tests therefore wait until the transfers are idle before they look at the disk, and wait again
 * for toasts. A trashed item is two things, the entry in files and its .trashinfo in info, and the
 * tests check that both go or stay together.
 */
#include "browser/model/FileTrashActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"
#include "platform/Trash.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// A pane on the home Trash holding two trashed items.
class TrashPane : public ModelTest {
protected:
    // Fills the Trash before the pane opens, so its first listing already holds both items. The
    // photo is written first so that photos is trashed as a folder with content, and putting it
    // back can be checked down to the file inside.
    void SetUp() override
    {
        files = Trash::homeTrash() + QStringLiteral("/files");
        report = trashed(QStringLiteral("Docs/report.txt"));
        home.file(QStringLiteral("Pictures/photos/a.jpg"), "a");
        photos = trashed(QStringLiteral("Pictures/photos"));
        pane = open(files);
        pane->actions().setUndoStack(&stack);
        actions = FileTrashActions::of(pane.get());
    }

    // A name ending in .txt becomes a file, anything else a folder. The original path is
    // remembered in originals, and the returned path is the one in the Trash, taken from the
    // result because the name there may differ.
    QString trashed(const QString &relative)
    {
        const QString path = relative.endsWith(QLatin1String(".txt")) ? home.file(relative, "x") : home.folder(relative);
        const Trash::Result result = Trash::moveToTrash(path);
        EXPECT_TRUE(result.ok());
        originals.append(path);
        return result.trashedPath;
    }
    // The info file has the trashed entry's name plus .trashinfo, in the info folder next to
    // files. It holds where the item came from, so without it there is no place to put the item
    // back to.
    static QString infoOf(const QString &item)
    {
        return Trash::homeTrash() + QStringLiteral("/info/") + QFileInfo(item).fileName() + QStringLiteral(".trashinfo");
    }
    // Returns false if the transfers are still busy when the wait runs out, hence the ASSERT
    // around its calls.
    bool idle() { return waitFor([&] { return !PaneTransfers::of(pane.get())->isBusy(); }); }

    QString files;
    QString report;
    QString photos;
    QStringList originals;
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
    // Obtained from the pane and not deleted here.
    FileTrashActions *actions = nullptr;
};

TEST_F(TrashPane, MoveToTrashInsideTheTrashAsksToDeleteForGoodAndDeletesOnlyOnYes)
{
    ASSERT_TRUE(FileTrashActions::showsTrash(*pane));
    // Watches the signal over the whole test: asking, declining and asking again make at least the
    // three changes expected at the end.
    QSignalSpy asked(actions, &FileTrashActions::questionChanged);
    pane->actions().moveToTrash({report});
    ASSERT_TRUE(actions->question().has_value());
    EXPECT_EQ(actions->question()->title(), QStringLiteral("Delete “report.txt” permanently?"));
    EXPECT_EQ(actions->question()->message(), QStringLiteral("You can't undo this."));
    // Nothing went anywhere: not into the Trash's Trash, its info kept.
    EXPECT_TRUE(QFileInfo::exists(report));
    EXPECT_TRUE(QFileInfo::exists(infoOf(report)));
    // Still two entries. Moving report.txt to the Trash again would have added or renamed one.
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

    // An answer names the question it belongs to. The second round below reads the id from the new
    // question and doesn't reuse this one.
    actions->answer(actions->question()->id, false);
    EXPECT_FALSE(actions->question().has_value());
    EXPECT_TRUE(QFileInfo::exists(report));

    pane->actions().moveToTrash({report});
    actions->answer(actions->question()->id, true);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_FALSE(QFileInfo::exists(infoOf(report)));
    // The other item is untouched, so the deletion took just what was asked about.
    EXPECT_TRUE(QFileInfo::exists(photos));
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Deleted 1 item permanently"));
    // Deleting for good has no way back, so the toast must not offer one.
    EXPECT_FALSE(pane->actions().toast()->canUndo);
    EXPECT_GE(asked.count(), 3);
}

TEST_F(TrashPane, PutBackRestoresItemsAndUndoTrashesThemAgain)
{
    ASSERT_TRUE(FileTrashActions::canPutBack({report, photos}));
    EXPECT_FALSE(FileTrashActions::canPutBack({photos + QStringLiteral("/a.jpg")})); // inside a trashed folder: no info
    // The items are first put in the order the pane shows them, as the command does with a
    // selection.
    actions->putBack(pane->actions().orderedAsShown({report, photos}));
    ASSERT_TRUE(idle());
    for (const QString &original : originals)
        EXPECT_TRUE(QFileInfo::exists(original)) << original.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("Pictures/photos/a.jpg"))));
    // Putting an item back also removes its info file. One left behind would describe an item that
    // is no longer in the Trash.
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Put back 2 items"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Put Back"));

    stack.undo();
    // The undo works after the call returns, so both original places are waited for. Then the two
    // info files must exist again, which makes the items fit to be put back once more.
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(originals.first()); }));
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(originals.last()); }));
    EXPECT_EQ(QDir(Trash::homeTrash() + QStringLiteral("/info")).entryList(QDir::Files).size(), 2);
}

TEST_F(TrashPane, PutBackOntoATakenPlaceLeavesTheItemInTheTrashAndSaysSo)
{
    // Another file now holds the original path. Putting back must neither overwrite it nor lose
    // the trashed one.
    home.file(QStringLiteral("Docs/report.txt"), "new one");
    actions->putBack({report});
    ASSERT_TRUE(idle());
    EXPECT_TRUE(QFileInfo::exists(report));
    EXPECT_TRUE(QFileInfo::exists(infoOf(report)));
    // It says so as a question with ways forward, naming the item.
    ASSERT_TRUE(waitFor([&] { return actions->homeQuestion().has_value(); }));
    EXPECT_TRUE(actions->homeQuestion()->taken);
    EXPECT_EQ(actions->homeQuestion()->items, QStringList{report});
    EXPECT_TRUE(actions->homeQuestion()->title().contains(QStringLiteral("“report.txt”")))
        << qPrintable(actions->homeQuestion()->title());
    // The question takes the place of an alert, so the user is not told twice.
    EXPECT_FALSE(pane->actions().alertMessage());
}

TEST_F(TrashPane, EmptyTrashAsksWithTheCountThenDeletesEverythingWithItsInfo)
{
    ASSERT_TRUE(actions->canEmpty());
    actions->askToEmpty();
    ASSERT_TRUE(actions->question().has_value());
    EXPECT_EQ(actions->question()->title(), QStringLiteral("Empty the Trash?"));
    EXPECT_EQ(actions->question()->message(),
              QStringLiteral("All 2 items in the Trash will be deleted permanently. You can't undo this."));
    EXPECT_EQ(actions->question()->confirmTitle(), QStringLiteral("Empty Trash"));
    actions->answer(actions->question()->id, true);
    ASSERT_TRUE(idle());
    // Hidden entries are listed too, because a dot file left behind would otherwise go unnoticed.
    EXPECT_TRUE(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Emptied the Trash"));
    // Waited for and not read at once, since the pane may learn that the Trash is empty a little
    // after the transfer ends.
    ASSERT_TRUE(waitFor([&] { return !actions->canEmpty(); }));
}

// Items moved to the Trash and then deleted for good from it can no longer be put back: Edit
// no longer offers that Undo, by Delete Permanently or by Empty Trash; one item still there
// keeps it.
TEST_F(TrashPane, DeletingForGoodRetiresTheUndoOfTheMoveToTheTrash)
{
    enum class How { deleteEach, deleteOneThenTheOther, empty };
    // Three ways to lose the same two items: both in one deletion, one after the other, and by
    // emptying the Trash.
    for (const How how : {How::deleteEach, How::deleteOneThenTheOther, How::empty}) {
        SCOPED_TRACE(int(how));
        // Starts the round with no earlier commands, so that canUndo() at the end speaks for this
        // move alone.
        stack.clear();
        const QString a = home.file(QStringLiteral("Work/a.txt"), "a");
        const QString b = home.folder(QStringLiteral("Work/b"));
        // The move is made from a second pane that shares the undo stack, while the deletion is
        // done from the Trash pane. The undo must be retired across panes.
        std::unique_ptr<DirectoryModel> work = open(home.path(QStringLiteral("Work")));
        work->actions().setUndoStack(&stack);
        work->actions().moveToTrash({a, b});
        ASSERT_TRUE(waitFor([&] { return stack.undoText() == QLatin1String("Move to Trash"); }));
        // The fixture's two items plus the two just moved make four. The Trash is listed before
        // anything is deleted, so both must have arrived.
        ASSERT_TRUE(waitFor([&] { return Trash::itemsIn(files).size() >= 4; }));
        QStringList inTrash;
        // Picks this round's items by name and leaves out report.txt and photos. Earlier rounds
        // removed their own a.txt and b, so the names are free again and match.
        for (const QString &item : Trash::itemsIn(files))
            if (item.endsWith(QLatin1String("/a.txt")) || item.endsWith(QLatin1String("/b")))
                inTrash << item;
        ASSERT_EQ(inTrash.size(), 2);
        // A failed ASSERT in here leaves the lambda and not the test, so the checks after each
        // call still run.
        const auto erase = [&](const QStringList &items) {
            actions->askToDelete(items);
            ASSERT_TRUE(actions->question().has_value());
            actions->answer(actions->question()->id, true);
            ASSERT_TRUE(idle());
        };
        switch (how) {
        case How::deleteEach:
            erase(inTrash);
            break;
        case How::deleteOneThenTheOther:
            erase({inTrash.first()});
            EXPECT_EQ(stack.undoText(), QStringLiteral("Move to Trash")) << "one item can still be put back";
            erase({inTrash.last()});
            break;
        case How::empty:
            actions->askToEmpty();
            ASSERT_TRUE(actions->question().has_value());
            actions->answer(actions->question()->id, true);
            ASSERT_TRUE(idle());
            break;
        }
        // The undo entry may go a little after the transfer ends, so its removal is waited for. On
        // a timeout the message shows which command is still on offer.
        ASSERT_TRUE(waitFor([&] { return !stack.canUndo(); })) << qPrintable(stack.undoText());
        // The Trash holds the fixture's two items again for the next round.
        if (how == How::empty) {
            report = trashed(QStringLiteral("Docs/report.txt"));
            home.file(QStringLiteral("Pictures/photos/a.jpg"), "a");
            photos = trashed(QStringLiteral("Pictures/photos"));
        }
    }
}

TEST_F(TrashPane, NothingThatMakesItemsIsOfferedInTheTrashAndAQuestionGoesWithTheFolder)
{
    EXPECT_FALSE(pane->actions().canTidy());
    PaneServices services = pane->services();
    // A service that accepts every proposal, so the refusal below comes from the folder shown and
    // not from a lack of somewhere to send it.
    services.proposeTidy = [](const QList<FileItem> &, const QString &) { return true; };
    pane->setServices(services);
    EXPECT_FALSE(pane->actions().canTidy());
    actions->askToDelete({report});
    ASSERT_TRUE(actions->question().has_value());
    // Leaving the Trash drops the open question, so it can't be answered from another folder. The
    // same pane then allows tidying, which shows that the earlier refusal belonged to the Trash.
    pane->navigate(home.path(QStringLiteral("Docs")), false);
    EXPECT_FALSE(actions->question().has_value());
    EXPECT_FALSE(FileTrashActions::showsTrash(*pane));
    EXPECT_TRUE(pane->actions().canTidy());
}

}
