/*
 * Drives an icon grid with made-up mouse, key, drag and menu events and reads the outcome from the
 * pane's model, its selection or the disk. Most tests share one fixture: a folder of five folders
 * and nine files, opened as a pane with a view over it. Points to click are asked of the view, so
 * they follow its layout. Listing, copying and redrawing finish later through the event loop and
 * are awaited before they are checked. Settings, clipboard, dragged files and the menu hook belong
 * to the whole program, so a test that changes one affects what runs after it unless it puts it
 * back.
 */
#include "ViewFixture.h"
#include "browser/model/PaneTransfers.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/IconGridView.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/views/ViewLook.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/fileops/FileClipboard.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QTimer>
#include <QUrl>
#include <QFile>
#include <QScrollBar>

namespace {

// Holds a pane and the view over it, with helpers that take names relative to place/. A test acts
// on the view and then checks the pane, so a pass shows that the view passed the change on and did
// not merely draw it.
class IconGridTest : public ViewTest {
protected:
    // The items must be on disk before the pane lists them, and the view needs the pane. Showing
    // the view comes last, so each test starts with a view on screen.
    void SetUp() override
    {
        // The names are made out of name order (Gamma before Delta), so a test that sees Alpha,
        // Beta, Delta, Epsilon, Gamma sees the pane's sorting and not the order of creation.
        for (const char *name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
            home.folder(QStringLiteral("place/") + QString::fromLatin1(name));
        // One-digit numbers keep the expected order the same whether digits are compared as text
        // or as numbers; a "file 10" would sort differently under the two.
        for (int i = 1; i <= 9; ++i)
            home.file(QStringLiteral("place/file %1.txt").arg(i), "text");
        pane = open(QStringLiteral("place"), ViewMode::icons);
        view = std::make_unique<IconGridView>(pane.get());
        show(*view);
    }

    // The rectangle is in viewport coordinates, the same ones the mouse events use. An item
    // without a tile gives an empty rectangle, which is recorded as a failure, but the test goes
    // on with a meaningless point; later failures in that test may then follow from this one.
    QPoint centre(const QString &relative) const
    {
        const QRect rect = view->tileRect(path(QStringLiteral("place/") + relative));
        EXPECT_FALSE(rect.isEmpty()) << relative.toStdString();
        return rect.center();
    }
    // Gives the full path, as the selection holds it. Deeper names work too: "Beta/kept.txt"
    // becomes place/Beta/kept.txt under the test's home.
    QString at(const QString &relative) const { return path(QStringLiteral("place/") + relative); }

    // The event goes to the viewport, the child of a scroll area that receives the mouse, and not
    // to the view itself.
    void click(const QString &relative, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, centre(relative));
    }
    void doubleClick(const QString &relative)
    {
        // Read once, before the first press: opening a folder replaces the tiles, and the item
        // could not be asked for its place afterwards.
        const QPoint point = centre(relative);
        // The three calls make up a real double-click: press and release, the double-click, then
        // the last release. The view so sees the single click first, as it would from a user.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    // Keys go to the view, unlike the mouse events, which go to its viewport.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
    }
    // Compared as a set, so the order of selection plays no part, while one item too many or too
    // few still fails the test.
    QSet<QString> selected(std::initializer_list<const char *> names) const
    {
        QSet<QString> set;
        for (const char *name : names)
            set.insert(at(QString::fromUtf8(name)));
        return set;
    }

    // Declared before the view, which works on a bare pointer to it. Members are destroyed in
    // reverse order, so the view goes first and the pane outlives it.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<IconGridView> view;
};

TEST_F(IconGridTest, ShowsFolderAndFileSections)
{
    const auto &sections = view->itemModel()->sections();
    // An ASSERT, because the lines below index both sections and must not run on a shorter list.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].kind, IconGrid::Section::Kind::folders);
    EXPECT_EQ(sections[0].count, 5);
    EXPECT_EQ(sections[1].kind, IconGrid::Section::Kind::files);
    EXPECT_EQ(sections[1].count, 9);
    // Folders come first, in name order; files start a new section below them.
    EXPECT_LT(centre(QStringLiteral("Alpha")).y(), centre(QStringLiteral("file 1.txt")).y());
    // Row 0 is already the first folder, so the section headings take no row of their own in the
    // model.
    EXPECT_EQ(view->itemModel()->data(view->itemModel()->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
}

// Ctrl held from the press drags to copy, as the panes' hint says; without a move it stays a
// Ctrl-click.
// A thumbnail arriving redraws its tile without the tiles being indexed by path first: in a
// long folder that index takes long to make, and each new set of rows needs it made again.
TEST_F(IconGridTest, AThumbnailArrivingRedrawsItsTileWithoutIndexingTheTiles)
{
    PaintedRegion paints;
    const QString file = at(QStringLiteral("file 3.txt"));
    // Looks the tile up by path once, to show that it exists before the rows are replaced. The
    // index such a lookup may make is gone with the old rows, which the ASSERT below confirms.
    ASSERT_FALSE(view->tileRect(file).isEmpty());
    pane->shown().resetRows(PaneShown::Rows::shown); // new rows, not indexed yet
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->itemModel()->hasPathIndex());
    // Installed only after the pending events have run, so that the repaint for the new rows is
    // not taken for the one the thumbnail causes.
    view->viewport()->installEventFilter(&paints);
    Q_EMIT ThumbnailLoader::shared().ready(file);
    // Must come before tileRect is asked again: that lookup goes by path and could make the index
    // itself, which would hide whether the thumbnail's arrival did.
    EXPECT_FALSE(view->itemModel()->hasPathIndex());
    const QRect tile = view->tileRect(file);
    ASSERT_FALSE(tile.isEmpty());
    // An update is painted later by the event loop, so the region is polled and not read once.
    EXPECT_TRUE(waitFor([&] { return paints.painted.contains(tile); }));
    view->viewport()->removeEventFilter(&paints);
}

// A drag and a Ctrl-click begin with the same press, and only the movement after it tells them
// apart. Both outcomes are tried here, so that a change made for one does not break the other.
TEST_F(IconGridTest, CtrlHeldFromThePressStartsADrag)
{
    EXPECT_TRUE(ctrlPressStartsDrag(view->viewport(), centre(QStringLiteral("file 3.txt")), at(QStringLiteral("file 3.txt"))));
    // A plain click first, to get a known selection whatever the drag left behind: file 1 alone,
    // then file 2 joined to it, makes exactly two.
    click(QStringLiteral("file 1.txt"));
    click(QStringLiteral("file 2.txt"), Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), selected({"file 1.txt", "file 2.txt"}));
}

TEST_F(IconGridTest, ClickSelectsAloneAndMovesAnchorAndCursor)
{
    // The number of times the pane asked for the keyboard so far. It only has meaning as a
    // difference, so the start value is kept.
    const int keys = pane->keysWanted();
    click(QStringLiteral("Beta"));
    click(QStringLiteral("file 2.txt"));
    EXPECT_EQ(pane->selection().paths(), selected({"file 2.txt"}));
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("file 2.txt")));
    EXPECT_EQ(pane->selection().cursor(), at(QStringLiteral("file 2.txt")));
    // Two clicks raise the count by two: each click asks for the keyboard once, also when the pane
    // may have it already.
    EXPECT_EQ(pane->keysWanted(), keys + 2);
}

TEST_F(IconGridTest, CtrlClickTogglesAndStillMovesAnchor)
{
    click(QStringLiteral("Alpha"));
    click(QStringLiteral("file 1.txt"), Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), selected({"Alpha", "file 1.txt"}));
    click(QStringLiteral("Alpha"), Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), selected({"file 1.txt"}));
    // The click that takes Alpha out still leaves anchor and cursor on it. Both can therefore name
    // an item that is not selected, and code that starts from them must allow for that.
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Alpha")));
    EXPECT_EQ(pane->selection().cursor(), at(QStringLiteral("Alpha")));
}

TEST_F(IconGridTest, ShiftClickSelectsTheRangeInDisplayOrder)
{
    click(QStringLiteral("Delta"));
    click(QStringLiteral("file 2.txt"), Qt::ShiftModifier);
    // Folders by name: Alpha, Beta, Delta, Epsilon, Gamma; then the files.
    EXPECT_EQ(pane->selection().paths(), selected({"Delta", "Epsilon", "Gamma", "file 1.txt", "file 2.txt"}));
    // The range runs from the anchor to the clicked item, places 3 to 7 of the order, and leaves
    // the anchor at its start. Another Shift-click would so measure from Delta again; only the
    // cursor goes to the far end.
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Delta")));
    EXPECT_EQ(pane->selection().cursor(), at(QStringLiteral("file 2.txt")));
    // Shift alone replaces; Shift+Ctrl adds to what is selected.
    click(QStringLiteral("file 9.txt"), Qt::ControlModifier);
    // The Ctrl-click just before put the anchor on file 9, so this range runs backwards from there
    // up to Alpha. The clicked item may come before the anchor or after it.
    click(QStringLiteral("Alpha"), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(pane->selection().contains(at(QStringLiteral("file 2.txt"))));
    EXPECT_TRUE(pane->selection().contains(at(QStringLiteral("Alpha"))));
    EXPECT_TRUE(pane->selection().contains(at(QStringLiteral("file 9.txt"))));
}

TEST_F(IconGridTest, DoubleClickOnAFolderEntersIt)
{
    doubleClick(QStringLiteral("Gamma"));
    // Checked without a wait: the pane names the new folder at once, whether or not its listing
    // has come in.
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Gamma")));
}

TEST_F(IconGridTest, ClickOnEmptySpaceClearsTheSelection)
{
    click(QStringLiteral("Alpha"));
    const int keys = pane->keysWanted();
    // The point 5 pixels in from the bottom right corner must hold no tile. A smaller window,
    // larger icons or many more items in the fixture could put one there and turn this into a
    // click on an item.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    EXPECT_TRUE(pane->selection().isEmpty());
    // A click on empty space asks for the keyboard as well, so that arrow keys work in the pane
    // afterwards.
    EXPECT_EQ(pane->keysWanted(), keys + 1);
}

TEST_F(IconGridTest, RubberBandSelectsTouchedTilesAndKeepsWithCtrl)
{
    click(QStringLiteral("file 9.txt"));
    const QString anchor = pane->selection().anchor();
    // In name order Alpha, Beta and Delta stand side by side in the first row, so the gap between
    // Beta and Delta is a place to start a band without pressing on a tile, which could start a
    // drag.
    const QRect alpha = view->tileRect(at(QStringLiteral("Alpha")));
    const QRect beta = view->tileRect(at(QStringLiteral("Beta")));
    const QRect delta = view->tileRect(at(QStringLiteral("Delta")));
    // From the empty gap right of Beta, leftwards over Beta into Alpha.
    const QPoint start((beta.right() + delta.left()) / 2, beta.top() + 10);
    // The start lies 10 pixels below the row's top and the end 40 below it, so the band is 30
    // pixels high and crosses both tiles without holding either one whole. Touching is enough to
    // select.
    const QPoint end(alpha.center().x(), alpha.top() + 40);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view->viewport(), end);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_EQ(pane->selection().paths(), selected({"Alpha", "Beta"}));
    EXPECT_EQ(pane->selection().anchor(), anchor); // the band never moves the anchor

    // Without a key the band selects exactly what it touches; with Ctrl it adds.
    const QPoint deltaEnd(delta.center().x(), delta.top() + 40);
    // The same start, drawn to the right this time, reaches Delta alone. Alpha and Beta, selected
    // by the band before, must drop out.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view->viewport(), deltaEnd);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, deltaEnd);
    EXPECT_EQ(pane->selection().paths(), selected({"Delta"}));
    // With Ctrl held, Alpha and Beta join Delta, which was selected before this band began and is
    // not touched by it.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseMove(view->viewport(), end);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ControlModifier, end);
    EXPECT_EQ(pane->selection().paths(), selected({"Alpha", "Beta", "Delta"}));
}

TEST_F(IconGridTest, ArrowKeysMoveThroughTheGrid)
{
    view->setFocus();
    // With nothing selected there is no item to move from, and Right takes the first one, Alpha.
    // Left is its mirror and takes the last, which has a test of its own.
    key(Qt::Key_Right);
    EXPECT_EQ(pane->selection().paths(), selected({"Alpha"}));
    key(Qt::Key_Right);
    EXPECT_EQ(pane->selection().paths(), selected({"Beta"}));
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Beta")));
    // Four folders a row: Down goes to the nearest tile of the next row (Gamma, alone
    // there), then into the files below it.
    ASSERT_EQ(view->gridLayout().columns(0), 4);
    key(Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), selected({"Gamma"}));
    key(Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), selected({"file 1.txt"}));
    // Right goes to file 2, which has no folder straight above it. Up then takes the nearest tile
    // of the row above, and Gamma is the only one there.
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    EXPECT_EQ(pane->selection().paths(), selected({"Gamma"}));
    // Shift extends from the anchor.
    key(Qt::Key_Left, Qt::ShiftModifier);
    // Epsilon ends the first row and Gamma begins the second, so Left follows the display order
    // across the row's end and does not stop at the edge of the grid.
    EXPECT_EQ(pane->selection().paths(), selected({"Epsilon", "Gamma"}));
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Gamma")));
    EXPECT_EQ(pane->selection().cursor(), at(QStringLiteral("Epsilon")));
    // Ctrl+arrow is left to the menus.
    const QSet<QString> before = pane->selection().paths();
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), before);
}

TEST_F(IconGridTest, LeftWithNothingSelectedTakesTheLastItem)
{
    view->setFocus();
    // Left goes backwards, so without a starting point it begins at the end of the order: file 9,
    // the last of the fourteen items.
    key(Qt::Key_Left);
    EXPECT_EQ(pane->selection().paths(), selected({"file 9.txt"}));
}

TEST_F(IconGridTest, FoldingHeaderFoldsTheFolders)
{
    click(QStringLiteral("Alpha"));
    // Section 0 is the folders, as they come first unless the pane is set otherwise.
    const QRect header = view->headerRect(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header.left() + 5, header.center().y()));
    EXPECT_TRUE(pane->foldersFolded());
    EXPECT_TRUE(pane->selection().isEmpty()); // folded folders leave the selection
    // A folded item has no place in the grid, and an empty rectangle is how the view says so.
    EXPECT_TRUE(view->tileRect(at(QStringLiteral("Alpha"))).isEmpty());
    EXPECT_EQ(view->itemModel()->sections()[0].count, 5); // the heading keeps its count
}

TEST_F(IconGridTest, IconSizeChangesTheTiles)
{
    const int before = view->tileRect(at(QStringLiteral("Alpha"))).width();
    // The setting belongs to the whole program and nothing here tells the view about it. The view
    // must notice the change by itself, in time for the very next tileRect.
    AppSettings::shared().setIconSize(IconSize::tiny);
    EXPECT_LT(view->tileRect(at(QStringLiteral("Alpha"))).width(), before);
}

TEST_F(IconGridTest, RenameInPlaceRenamesOnReturn)
{
    // The rename is started on the pane, not on the view. The view must answer by showing its
    // field at once, since the next line looks for it without a wait.
    pane->actions().startRename(at(QStringLiteral("file 3.txt")));
    ASSERT_NE(view->renameField(), nullptr);
    RenameField *field = view->renameField();
    EXPECT_EQ(field->text(), QStringLiteral("file 3.txt"));
    // Only the part before the suffix is selected, so typing replaces the name and leaves ".txt"
    // in place.
    EXPECT_EQ(field->selectedText(), QStringLiteral("file 3")); // the stem
    field->setText(QStringLiteral("notes.txt"));
    QTest::keyClick(field, Qt::Key_Return);
    // An empty path means that no rename is under way. It is so as soon as Return is handled, and
    // the file already has its new name on disk.
    EXPECT_TRUE(pane->actions().renaming().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("notes.txt"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("file 3.txt"))));
    // The pane has to list the folder again before it knows the new name; only then can the
    // selection follow the file to notes.txt.
    ASSERT_TRUE(settled(*pane));
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == selected({"notes.txt"}); }));
}

TEST_F(IconGridTest, RefusedNamesKeepTheFieldAndNeverMoveTheItem)
{
    // Each name is refused for its own reason: a path out of the folder, the parent folder,
    // nothing but spaces, a name already taken by a folder, and 300 characters, more than the 255
    // bytes common file systems allow for one name.
    for (const QString &bad : {QStringLiteral("../escaped.txt"), QStringLiteral(".."), QStringLiteral("  "),
                               QStringLiteral("Alpha"), QString(300, QLatin1Char('x'))}) {
        pane->actions().startRename(at(QStringLiteral("file 4.txt")));
        ASSERT_NE(view->renameField(), nullptr);
        view->renameField()->setText(bad);
        QTest::keyClick(view->renameField(), Qt::Key_Return);
        // The rename is still under way for the same file, so the user can correct the name
        // without starting over.
        EXPECT_EQ(pane->actions().renaming(), at(QStringLiteral("file 4.txt"))) << bad.toStdString();
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("file 4.txt"))));
        // From place/, "../escaped.txt" would land in the home folder itself, so that is where the
        // stray file is looked for.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("escaped.txt"))));
        // Escape ends the rename without a change, which lets the next name start from a fresh
        // field.
        QTest::keyClick(view->renameField(), Qt::Key_Escape);
        EXPECT_TRUE(pane->actions().renaming().isEmpty());
    }
}

TEST_F(IconGridTest, FocusLossAfterSettlingCommitsAndBeforeItDoesNot)
{
    pane->actions().startRename(at(QStringLiteral("file 5.txt")));
    RenameField *field = view->renameField();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("early.txt"));
    view->setFocus(); // within the first 0.8 s the field takes the focus back
    // The test's own clock is moved by hand, so no real time passes. At 0.05 s the field is still
    // inside its first 0.8 s, and losing the focus does not end the rename.
    clock.advance(0.05);
    EXPECT_EQ(pane->actions().renaming(), at(QStringLiteral("file 5.txt")));
    // Now 1.05 s in all, past the 0.8 s, so the next loss of focus counts as the user leaving the
    // field.
    clock.advance(1.0);
    EXPECT_TRUE(field->isSettled());
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field);
    view->setFocus();
    EXPECT_TRUE(pane->actions().renaming().isEmpty());
    // The name typed before the field had settled was kept through the first loss of focus and is
    // the one committed at the second.
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("early.txt"))));
}

// A drop from another program (no source in this program) does what it proposes: a copy
// unless it proposes a move; it is never taken for a move between panes.
TEST_F(IconGridTest, ADropFromAnotherProgramCopiesUnlessItProposesAMove)
{
    // Lies outside the pane's folder, so both the copy in Beta and the original can be checked
    // for.
    const QString outside = home.file(QStringLiteral("elsewhere/kept.txt"), "x");
    EXPECT_TRUE(dropOn(view->viewport(), centre(QStringLiteral("Beta")), {outside}));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(at(QStringLiteral("Beta/kept.txt"))); }));
    // The file can appear under its name before the transfer has ended. Waiting for idle makes
    // sure that the original is looked at when nothing could still remove it.
    EXPECT_TRUE(waitFor([&] { return PaneTransfers::of(pane.get())->isIdle(); }));
    EXPECT_TRUE(QFileInfo::exists(outside));

    // Even when this program dragged the same file earlier, another program's drop of it
    // follows that program's proposal.
    PaneTransfers::noteDragged({outside});
    const QString beta = at(QStringLiteral("Beta"));
    // The two calls differ only in the last argument, the action the other program proposes, and
    // the answer follows it both times.
    EXPECT_EQ(ItemDrag::dropAction(pane.get(), {outside}, beta, Qt::NoModifier, nullptr, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(ItemDrag::dropAction(pane.get(), {outside}, beta, Qt::NoModifier, nullptr, Qt::MoveAction), Qt::MoveAction);
    // The noted files are held for the whole program and would otherwise be there in the tests
    // that follow.
    PaneTransfers::forgetDragged();
}

// Moving a drag about over one folder works its action out once, not at every move; another
// folder, another key held or another drag works it out again.
TEST_F(IconGridTest, ADragMovingOverAFolderWorksItsActionOutOnce)
{
    const QString outside = home.file(QStringLiteral("elsewhere/moved.txt"), "x");
    const QPoint beta = centre(QStringLiteral("Beta"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(outside)});
    // Sends one move event straight to the viewport and tells whether it was accepted. The data is
    // passed by reference because the view must see the same object at each move of one drag.
    const auto moveTo = [&](QPoint point, Qt::KeyboardModifiers keys, QMimeData &data) {
        QDragMoveEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };
    // The window system sends the entry first; it makes the view the drag's target.
    QDragEnterEvent enter(beta, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    // Read after the entry event, so that a choice made on entering is not counted. The counter is
    // shared by the program, hence the comparison with a start value.
    const int before = ItemDrag::choicesMade();
    // Five moves from (0, 0) to (4, 4) off the centre stay on Beta's tile. Only the first works
    // the action out, so the count goes up by one and not by five.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(moveTo(beta + QPoint(i, i), Qt::NoModifier, mime));
    EXPECT_EQ(ItemDrag::choicesMade(), before + 1);
    moveTo(beta, Qt::ControlModifier, mime);
    EXPECT_EQ(ItemDrag::choicesMade(), before + 2) << "a key held is another choice";
    // A second data object with the same URL stands for another drag. Equal file lists do not make
    // two drags the same one.
    QMimeData another;
    another.setUrls({QUrl::fromLocalFile(outside)});
    moveTo(beta, Qt::NoModifier, another);
    EXPECT_EQ(ItemDrag::choicesMade(), before + 3) << "another drag";
}

// A taken name asks first; Keep Both then gives the copy a free name, and nothing is replaced.
TEST_F(IconGridTest, DropWithCtrlCopiesAndNeverReplaces)
{
    home.file(QStringLiteral("place/Beta/same.txt"), "old");
    const QString outside = home.file(QStringLiteral("elsewhere/same.txt"), "new");
    EXPECT_TRUE(dropOn(view->viewport(), centre(QStringLiteral("Beta")), {outside}, Qt::ControlModifier));
    // The copy stops at the taken name until it is answered, so the prompt must be there before
    // answerClash is called.
    ASSERT_TRUE(waitFor([&] { return PaneTransfers::of(pane.get())->clashPrompt().has_value(); }));
    PaneTransfers::of(pane.get())->answerClash(ClashChoice::keepBoth, false);
    // The free name is made by a number before the suffix, starting from 2: same.txt becomes "same
    // 2.txt".
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(at(QStringLiteral("Beta/same 2.txt"))); }));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Both files exist under either outcome, so the contents are read: "old" shows that the file
    // in Beta was not written over.
    QFile old(at(QStringLiteral("Beta/same.txt")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST_F(IconGridTest, DropOnAFileDoesNothing)
{
    const QString outside = home.file(QStringLiteral("elsewhere/kept.txt"), "x");
    // A file's tile takes no drop. Since the drop is refused outright, no transfer starts and
    // there is nothing to wait for.
    EXPECT_FALSE(dropOn(view->viewport(), centre(QStringLiteral("file 1.txt")), {outside}));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

}

// A right-click on an item outside the selection selects it before its menu shows, as this
// desktop's file managers do; on a selected item the menu acts on the whole selection.
TEST(MenuTargets, ARightClickedItemBecomesTheSelection)
{
    TempHome home;
    home.file(QStringLiteral("place/plan.txt"), "p");
    home.file(QStringLiteral("place/notes.txt"), "n");
    home.folder(QStringLiteral("place/Drafts"));
    auto pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("place")), nullptr, home.path());
    // Both conditions count: a pane that has not begun to list could also report that it isn't
    // listing, but it would not have the three items.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->items().size() == 3; }, 10000));
    IconGridView view(pane.get());
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
    const QString plan = home.path(QStringLiteral("place/plan.txt"));
    const QString notes = home.path(QStringLiteral("place/notes.txt"));
    const QString drafts = home.path(QStringLiteral("place/Drafts"));

    // The filler is one for the whole program. The one set below refers to locals of this test, so
    // the earlier one must be put back before they go.
    const BrowserHooks::MenuFiller before = BrowserHooks::menuFiller();
    QSet<QString> offered;
    QSet<QString> selectedDuringMenu;
    // Runs while the menu is being made, which lets it record the selection at that moment.
    // Checking only afterwards would miss a selection that changes after the menu has been filled.
    BrowserHooks::setMenuFiller([&](QMenu &menu, DirectoryModel *, const QSet<QString> &paths) {
        offered = paths;
        selectedDuringMenu = pane->selection().paths();
        menu.addAction(QStringLiteral("Open"));
        // A menu with an event loop of its own would hold the test until someone closed it. The
        // zero timer closes it as soon as events are handled, and is dropped with the menu if that
        // goes first.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    const auto rightClick = [&](const QString &path) {
        const QPoint at = view.tileRect(path).center();
        // The event carries the same point twice: in the viewport's coordinates, to find the item,
        // and in the screen's.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    // The selection is on plan while the click lands on Drafts, so the menu must be offered Drafts
    // only and plan must be dropped.
    pane->selection().set({plan});
    rightClick(drafts);
    EXPECT_EQ(offered, QSet<QString>{drafts});
    EXPECT_EQ(selectedDuringMenu, QSet<QString>{drafts}) << "the right-clicked item is selected alone";
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{drafts});

    pane->selection().set({plan, notes});
    // Here the clicked item is one of the two selected, so the menu is offered both.
    rightClick(notes);
    BrowserHooks::setMenuFiller(before);
    EXPECT_EQ(offered, (QSet<QString>{plan, notes}));
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{plan, notes})) << "a selected item keeps the selection";
}

// Every view draws an item through one opacity: a cut item and a hidden one (shown while
// hidden files are on) are dimmed, the cut one the more.
TEST(ItemOpacity, CutAndHiddenItemsAreDimmed)
{
    TempHome home;
    const FileItem plain = FileItem::fromPath(home.file(QStringLiteral("place/plan.txt"), "p"));
    const FileItem hidden = FileItem::fromPath(home.file(QStringLiteral("place/.secret"), "s"));
    const FileItem cut = FileItem::fromPath(home.file(QStringLiteral("place/cut.txt"), "c"));
    const FileItem hiddenCut = FileItem::fromPath(home.file(QStringLiteral("place/.cut"), "c"));
    // Both files stay on disk; cutting only marks them on the clipboard that the whole program
    // shares.
    FileClipboard::shared().cut({cut.path(), hiddenCut.path()});
    // Holds a reference, not a copy: the four items are locals that outlive the loop.
    struct Case {
        const FileItem &item;
        double opacity;
    };
    // The hidden item that is also cut gets the plain cut opacity. The two dimmings are not
    // multiplied; the cut one wins.
    for (const Case c : {Case{plain, 1.0}, Case{hidden, ViewLook::kHiddenOpacity}, Case{cut, ViewLook::kCutOpacity},
                         Case{hiddenCut, ViewLook::kCutOpacity}}) {
        SCOPED_TRACE(c.item.name.toStdString());
        EXPECT_DOUBLE_EQ(ViewLook::itemOpacity(c.item), c.opacity);
    }
    // Without this, a hidden opacity of 1.0 would pass the table above while nothing was dimmed.
    EXPECT_LT(ViewLook::kHiddenOpacity, 1.0);
    // Takes the cut marks off the shared clipboard, so that later tests start without any.
    FileClipboard::shared().forgetCut();
}

namespace {

// Every row the item model shows is found again by its path, in each arrangement of the
// rows; a path of another folder, even one named like a shown item, is no row.
TEST_F(IconGridTest, EveryRowIsFoundByItsPath)
{
    // The folder's name begins with "place", and it holds a name that is also shown. A lookup that
    // compared only the start of the path, or only the file name, would wrongly find a row for it.
    home.file(QStringLiteral("place2/file 1.txt"), "other");
    // A label for failures, the model's layout, and a step that brings the pane into the
    // arrangement to be tried.
    struct Case {
        const char *name;
        PaneItemModel::Layout layout;
        std::function<void(DirectoryModel &)> arrange;
    };
    const Case cases[] = {
        {"icons by name", PaneItemModel::Layout::icons, [](DirectoryModel &) {}},
        {"icons by size", PaneItemModel::Layout::icons,
         [](DirectoryModel &m) { m.setSortOrder(SortOrders::comparators(SortField::size, false)); }},
        {"icons files first", PaneItemModel::Layout::icons, [](DirectoryModel &m) { m.setFilesFirst(true); }},
        {"list by name", PaneItemModel::Layout::list, [](DirectoryModel &) {}},
        {"list grouped by kind", PaneItemModel::Layout::list, [](DirectoryModel &m) { m.setGroupMode(GroupMode::kind); }},
    };
    for (const Case &c : cases) {
        // Back to name order, folders first and no groups before each case, so one arrangement
        // does not carry over into the next.
        pane->setSortOrder(SortOrders::byName());
        pane->setFilesFirst(false);
        pane->setGroupMode(GroupMode::off);
        c.arrange(*pane);
        // The pane may still be sorting after the change. The model is made only once that has
        // ended, so its rows do not change during the loop.
        ASSERT_TRUE(waitFor([&] { return !pane->isArranging(); }));
        PaneItemModel model(pane.get(), c.layout);
        // An empty model would skip the loop below and pass without checking a row.
        ASSERT_GT(model.rowCount(), 0) << c.name;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString rowPath = model.pathAt(model.index(row, 0));
            // Path and row must lead back to each other for each row. This fails if the lookup
            // still follows an earlier order, or if two rows gave the same path.
            EXPECT_EQ(model.rowOfPath(rowPath), row) << c.name << " " << rowPath.toStdString();
        }
        // Three ways of not being a row, each giving -1: a shown name in another folder, a name
        // missing from this folder, and a shown name without its folder.
        EXPECT_EQ(model.rowOfPath(path(QStringLiteral("place2/file 1.txt"))), -1) << c.name;
        EXPECT_EQ(model.rowOfPath(at(QStringLiteral("gone.txt"))), -1) << c.name;
        EXPECT_EQ(model.rowOfPath(QStringLiteral("file 1.txt")), -1) << c.name;
    }
}

}
