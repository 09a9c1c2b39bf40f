/*
 * Drives a pane's file actions (Trash, duplicate, folder symbol and colour) and follows each
 * result through the toast, the alert, the last record and a QUndoStack. Trashing and duplicating
 * finish after the call returns, so their results are awaited with waitFor, while symbols and
 * colours are checked straight after the call. Panes can share one undo stack, yet a pane's toast
 * undoes that pane's own operation, wherever it lies on the stack. Toast times run on the
 * fixture's clock, which the tests advance by hand.
 */
#include "DirectoryModelFixture.h"

#include "platform/Trash.h"
#include "platform/Xattr.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

namespace {

// Starts each test with a folder W of four files and two folders. “report copy.pdf” is there from
// the start so that duplicating report.pdf meets a name already taken.
class FileActions : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("W"));
        for (const char *name : {"a.txt", "b.txt", "report.pdf", "report copy.pdf"})
            home.file(QStringLiteral("W/") + QLatin1String(name), name);
        home.folder(QStringLiteral("W/Red"));
        home.folder(QStringLiteral("W/Blue"));
        model = open(folder);
        model->actions().setUndoStack(&stack);
    }
    // Cleaned so that the string equals the path the model reports; selections are compared as
    // plain strings.
    QString p(const QString &name) const { return QDir::cleanPath(folder + u'/' + name); }
    static bool exists(const QString &path) { return QFileInfo::exists(path); }

    QString folder;
    // Declared before the model, so it is destroyed after it: the model's actions are handed a
    // pointer to this stack.
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(FileActions, MoveToTrashAndUndoFromTheToast)
{
    QList<PaneSound> sounds;
    // The services are read, changed and set back as a whole, so that only the sound is replaced
    // and the fixture's other services stay.
    PaneServices services = model->services();
    services.sound = [&](PaneSound sound) { sounds.append(sound); };
    model->setServices(services);
    model->selection().set({p("a.txt"), p("b.txt")});

    model->actions().moveToTrash({p("a.txt")});
    // Checked before any wait: the trashed path leaves the selection as soon as the call is made,
    // not when the file has gone, and b.txt stays selected.
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("b.txt")});
    ASSERT_TRUE(waitFor([&] { return model->actions().toast().has_value(); }));

    EXPECT_FALSE(exists(p("a.txt")));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Moved 1 item to the Trash"));
    EXPECT_TRUE(model->actions().toast()->canUndo);
    EXPECT_EQ(sounds, QList<PaneSound>{PaneSound::movedToTrash});
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move to Trash"));
    EXPECT_TRUE(model->actions().hasLastRecord());

    model->actions().undoFromToast();
    // The first toast may still be showing, so waiting for just any toast could end before the
    // undo has run. The message tells the two apart.
    ASSERT_TRUE(waitFor([&] { return model->actions().toast() && model->actions().toast()->message == QStringLiteral("Undid Move to Trash"); }));

    EXPECT_TRUE(exists(p("a.txt")));
    EXPECT_FALSE(model->actions().hasLastRecord());
    EXPECT_EQ(stack.count(), 0); // no redo is kept
    // The Trash keeps a note about each item in its info folder, beside files. Putting an item
    // back has to remove that note as well.
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).isEmpty());
}

TEST_F(FileActions, ToastLastsFourSecondsOrEightWithUndo)
{
    model->actions().copyName(p("a.txt"));
    // The checks stand on both sides of the limit, never on it: without undo the toast is there at
    // 3.9 s and gone at 4.1 s, with undo it is there at 7.9 s and gone at 8.1 s.
    clock.advance(3.9);
    EXPECT_TRUE(model->actions().toast().has_value());
    clock.advance(0.2);
    EXPECT_FALSE(model->actions().toast().has_value());
    model->actions().moveToTrash({p("a.txt")});
    ASSERT_TRUE(waitFor([&] { return model->actions().toast() && model->actions().toast()->canUndo; }));
    clock.advance(7.9);
    EXPECT_TRUE(model->actions().toast().has_value());
    clock.advance(0.2);
    EXPECT_FALSE(model->actions().toast().has_value());
}

TEST_F(FileActions, ANewerToastReplacesAndKeepsItsFullTime)
{
    model->actions().copyName(p("a.txt"));
    // The second toast comes at 2 s and must last until 6 s. At 5.9 s it is still there, although
    // the first one's time ran out at 4 s; at 6.1 s it is gone. A timer left over from the first
    // toast would take the second away early.
    clock.advance(2);
    model->actions().copyName(p("b.txt"));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Copied “b.txt”"));
    clock.advance(3.9);
    EXPECT_TRUE(model->actions().toast().has_value());
    clock.advance(0.2);
    EXPECT_FALSE(model->actions().toast().has_value());
}

TEST_F(FileActions, TheToastUndoesItsOwnOperationNotALaterOneOfTheWindow)
{
    const QString other = home.folder(QStringLiteral("Other"));
    home.file(QStringLiteral("Other/c.txt"), "c");
    auto second = open(other);
    second->actions().setUndoStack(&stack); // the same window

    model->actions().moveToTrash({p("a.txt")});
    // Waiting here fixes the order on the shared stack: a.txt's change lies below, c.txt's on top.
    // Started together, the two could finish in either order.
    ASSERT_TRUE(waitFor([&] { return stack.count() == 1; }));
    second->actions().moveToTrash({QDir::cleanPath(other + QStringLiteral("/c.txt"))});
    ASSERT_TRUE(waitFor([&] { return stack.count() == 2; }));

    model->actions().undoFromToast();
    ASSERT_TRUE(waitFor([&] { return exists(p("a.txt")); }));

    // Plainly undoing the top of the stack would have brought back c.txt instead.
    EXPECT_FALSE(exists(other + QStringLiteral("/c.txt")));
    // The window's Undo still undoes the second pane's change next.
    stack.undo();
    EXPECT_TRUE(waitFor([&] { return exists(other + QStringLiteral("/c.txt")); }));
    EXPECT_TRUE(exists(p("a.txt")));
}

TEST_F(FileActions, UndoNamesTheRealReasonAStepFailed)
{
    model->actions().moveToTrash({p("a.txt"), p("b.txt")});
    ASSERT_TRUE(waitFor([&] { return model->actions().hasLastRecord(); }));
    home.file(QStringLiteral("W/a.txt"), "someone else"); // a's place is taken
    // The names are read from the Trash folder itself, as an item can have another name there. The
    // first letter is enough to tell b's file from a's.
    const QStringList trashed = QDir(Trash::homeTrash() + QStringLiteral("/files")).entryList(QDir::Files);
    ASSERT_EQ(trashed.size(), 2);
    for (const QString &name : trashed)
        if (name.startsWith(QLatin1Char('b')))
            QFile::remove(Trash::homeTrash() + QStringLiteral("/files/") + name); // b is gone from the Trash

    model->actions().undoFromToast();

    ASSERT_TRUE(waitFor([&] { return model->actions().alertMessage().has_value(); }));
    // One alert names both items, each with its own reason: a.txt has its old place taken, b.txt
    // has left the Trash.
    EXPECT_TRUE(model->actions().alertMessage()->contains(QStringLiteral("“a.txt”: something else is in its place")));
    EXPECT_TRUE(model->actions().alertMessage()->contains(QStringLiteral("“b.txt”: it is no longer where it was put")));
    // Undo must not write over the file that now stands in a.txt's place, so its contents are read
    // back.
    QFile taken(p("a.txt"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("someone else"));
}

TEST_F(FileActions, AToastUndoOutOfTurnLeavesTheWindowsUndoStack)
{
    home.file(QStringLiteral("Other/c.txt"), "c");
    auto other = open(home.path(QStringLiteral("Other")));
    other->actions().setUndoStack(&stack);
    model->actions().moveToTrash({p("a.txt")});
    ASSERT_TRUE(waitFor([&] { return stack.count() == 1; }));
    other->actions().moveToTrash({home.path(QStringLiteral("Other/c.txt"))});
    ASSERT_TRUE(waitFor([&] { return stack.count() == 2; }));

    model->actions().undoFromToast(); // the first change, under the other pane's

    EXPECT_TRUE(waitFor([&] { return exists(p("a.txt")); }));
    // The stack goes from two commands to one although the change undone was not the top one. What
    // remains is c.txt's command, still ready to be undone, and undoing it leaves none, as nothing
    // is kept for redo.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move to Trash"));
    stack.undo();
    EXPECT_TRUE(waitFor([&] { return exists(home.path(QStringLiteral("Other/c.txt"))); }))
        << "the change left on the stack is the other pane's";
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(FileActions, UndoWithoutAnUndoStackStillWorksFromTheToast)
{
    // With no stack to hold a command, the toast's undo has only the pane's last record to go by,
    // so the test waits for that record rather than for a count on the stack.
    model->actions().setUndoStack(nullptr);
    model->actions().moveToTrash({p("b.txt")});
    ASSERT_TRUE(waitFor([&] { return model->actions().hasLastRecord(); }));
    model->actions().undoFromToast();
    EXPECT_TRUE(waitFor([&] { return exists(p("b.txt")); }));
}

TEST_F(FileActions, FoldersTheSystemKeepsInPlaceStay)
{
    // This file is where a Linux desktop says which folder serves as the Desktop. It is written
    // before the action runs, so that the folder is known as one to keep.
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    const QString desktop = home.folder(QStringLiteral("Desktop"));
    auto homeModel = open(home.path());
    homeModel->actions().moveToTrash({desktop});
    EXPECT_TRUE(exists(desktop));
    // No wait is needed: the refusal is given within the call, with a notice in place of the usual
    // result.
    ASSERT_TRUE(homeModel->actions().toast().has_value());
    EXPECT_TRUE(homeModel->actions().toast()->message.startsWith(QStringLiteral("“Desktop” stays where it is")));
    EXPECT_TRUE(homeModel->actions().toast()->isNotice) << "nothing was done: no tick";
    EXPECT_TRUE(stack.count() == 0);
}

TEST_F(FileActions, DuplicateFindsAFreeName)
{
    model->actions().duplicateSelection({p("report.pdf")});
    ASSERT_TRUE(waitFor([&] { return model->actions().toast().has_value(); }));
    // “report copy.pdf” is taken, so the next name gets a number: “report copy 2.pdf”. The
    // addition goes before the extension, as with “a copy.txt” below.
    EXPECT_TRUE(exists(p("report copy 2.pdf")));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Duplicated “report.pdf”"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Duplicate"));

    model->actions().duplicateSelection({p("a.txt"), p("b.txt")});
    // Waits for the message, since the toast of the first duplicate may still be up.
    ASSERT_TRUE(waitFor([&] { return model->actions().toast() && model->actions().toast()->message == QStringLiteral("Duplicated 2 items"); }));
    EXPECT_TRUE(exists(p("a copy.txt")));
    EXPECT_TRUE(exists(p("b copy.txt")));

    // Undoes the last operation only, both of its copies together. The copy of report.pdf came
    // from the operation before and has to stay.
    model->actions().undoFromToast();
    ASSERT_TRUE(waitFor([&] { return !exists(p("a copy.txt")); }));
    EXPECT_FALSE(exists(p("b copy.txt")));
    EXPECT_TRUE(exists(p("report copy 2.pdf")));
}

TEST_F(FileActions, DuplicateOfNothingDoesNothing)
{
    model->actions().duplicateSelection({});
    EXPECT_FALSE(model->actions().toast().has_value());
    EXPECT_EQ(stack.count(), 0);
}

// Symbols and colours live in extended attributes, which not every file system takes. The set-up
// writes a trial attribute on Red and skips the test when that fails, then removes it so that Red
// starts without it.
class FolderLooks : public FileActions {
protected:
    void SetUp() override
    {
        FileActions::SetUp();
        if (Xattr::write(p("Red"), QStringLiteral("com.quendoapp.probe"), "1") != 0)
            GTEST_SKIP() << "no extended attributes here";
        Xattr::remove(p("Red"), QStringLiteral("com.quendoapp.probe"));
    }
    // Read by path and not from the model's list, so a change can be checked without waiting for a
    // reload.
    QString symbolOf(const QString &name) const { return FileItem::readPickedSymbol(p(name)); }
};

TEST_F(FolderLooks, SymbolOnSeveralFoldersWithOneUndo)
{
    // Two folders changed in one call make one command and one toast, and a single undo reverts
    // both. Neither had a symbol before, so undoing leaves them with none.
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red"), p("Blue")});
    EXPECT_EQ(symbolOf(QStringLiteral("Red")), QStringLiteral("star"));
    EXPECT_EQ(symbolOf(QStringLiteral("Blue")), QStringLiteral("star"));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Changed the symbol of 2 folders"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Change Symbol"));
    model->actions().undoFromToast();
    EXPECT_TRUE(symbolOf(QStringLiteral("Red")).isEmpty());
    EXPECT_TRUE(symbolOf(QStringLiteral("Blue")).isEmpty());
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Undid Change Symbol"));
}

TEST_F(FolderLooks, OnlyRealChangesAreRecorded)
{
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red")});
    const int commands = stack.count();
    // Red has the star already, so only Blue counts as changed: the toast gives its name instead
    // of “2 folders”, and one command is added whose undo concerns Blue.
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red"), p("Blue")});
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Changed the symbol of “Blue”"));
    EXPECT_EQ(stack.count(), commands + 1);
    // Cleared first, because the toast of the call before would otherwise still be up and hide
    // that the next call shows none.
    model->actions().clearToast();
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red")});
    EXPECT_FALSE(model->actions().toast().has_value());
    EXPECT_EQ(stack.count(), commands + 1);
}

TEST_F(FolderLooks, ColourThenSymbolTheToastUndoesTheSymbolOnly)
{
    model->actions().setFolderColour(0x0F9D8A, {p("Red")});
    // The colour is stored as six upper-case hex digits without a prefix. The leading zero is
    // kept, so 0x0F9D8A is written as 0F9D8A and not F9D8A.
    EXPECT_EQ(Xattr::read(p("Red"), QStringLiteral("com.quendoapp.colour")), std::optional<QByteArray>("0F9D8A"));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Changed the colour of “Red”"));
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red")});
    model->actions().undoFromToast();
    EXPECT_TRUE(symbolOf(QStringLiteral("Red")).isEmpty());
    EXPECT_EQ(FileItem::readPickedColour(p("Red")), std::optional<quint32>(0x0F9D8A));
    // The toast took away the symbol's command, so the window's next undo reaches the colour's.
    stack.undo();
    EXPECT_FALSE(FileItem::readPickedColour(p("Red")).has_value());
}

TEST_F(FolderLooks, UndoReportsTheFoldersItCouldNotChangeBack)
{
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red"), p("Blue")});
    // Removing the folder makes putting its symbol back fail. Red must be reverted all the same,
    // and the alert names only Blue.
    ASSERT_TRUE(QDir(p("Blue")).removeRecursively());
    model->actions().undoFromToast();
    EXPECT_TRUE(symbolOf(QStringLiteral("Red")).isEmpty());
    ASSERT_TRUE(model->actions().alertMessage().has_value());
    EXPECT_EQ(*model->actions().alertMessage(),
              QStringLiteral("Couldn't put back the symbol on “Blue”. The folder may be read-only."));
}

TEST_F(FolderLooks, AFailedWriteIsNamedAndTheRestChange)
{
    // No folder Gone exists, so its write fails. One call then gives both results: an alert for
    // the failure and a toast, with undo, for Red.
    model->actions().setFolderSymbol(QStringLiteral("star"), {p("Red"), p("Gone")});
    EXPECT_EQ(*model->actions().alertMessage(), QStringLiteral("Couldn't save the symbol on “Gone”. The folder may be read-only."));
    EXPECT_EQ(model->actions().toast()->message, QStringLiteral("Changed the symbol of “Red”"));
}

TEST_F(FolderLooks, SharedColourOfChosenFolders)
{
    model->actions().setFolderColour(0x112233, {p("Red")});
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->actions().sharedPickedColour({p("Red")}), (SharedColour{SharedColour::Kind::colour, 0x112233}));
    EXPECT_EQ(model->actions().sharedPickedColour({p("Red"), p("Blue")}).kind, SharedColour::Kind::mixed);
    EXPECT_EQ(model->actions().sharedPickedColour({p("Blue")}).kind, SharedColour::Kind::none);
    // An empty choice counts as mixed and not as none, so mixed does not promise that at least two
    // folders differ. None means that there are folders and no colour was picked for them, as with
    // Blue alone.
    EXPECT_EQ(model->actions().sharedPickedColour({}).kind, SharedColour::Kind::mixed);
}

}
