/*
 * Drives the shelf's widgets with synthetic key, mouse and drag events, then checks what they show
 * and what they change in the model, the pinned folders, the held files and the disk. The
 * fixture's pin() and hold() fill the stores, a widget is built over them, and settle() runs where
 * a check must see a change arrive. Holds and drops finish after the call that starts them, so
 * tests wait for holdsUnderway() or runningDrops() to reach zero before reading results.
 * Visibility is asked with isVisibleTo(), which also answers for a widget whose window was never
 * shown.
 */
#include "ShelfFixture.h"
#include "UnnamedParts.h"

#include "browser/sidebar/views/SidebarView.h"
#include "shelf/NotchSpot.h"
#include "shelf/views/FolderTile.h"
#include "shelf/views/HeldDragArea.h"
#include "shelf/views/HoldingWell.h"
#include "shelf/views/ShelfView.h"

#include "app/ContentState.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

// Google Test builds a new fixture object for each test, so pins and held files don't carry over.
// Windows opened through BrowserWindows belong to the whole process, so a test that opens one must
// close it.
class ShelfViewTest : public ShelfFixture {};

TEST_F(ShelfViewTest, TheViewTakesTheSizeOfItsCountsAndScrollsFromFifteenFolders)
{
    // The view is built while both stores are empty, so every later size shows that it follows
    // changes instead of counting once at the start.
    ShelfView view(model, pinned);
    struct Case {
        int pinned, held;
        // The sum of a top inset, a middle part and 52 below. The middle grows by 120 a row and
        // fits five places a row with one place beyond the folders: 4 + 1 fills one row (136), 5 +
        // 1 starts a second (256), 14 + 1 fills three (376). With 15 folders a fourth row would be
        // needed, but the height stays at 376. Held files never change it.
        double height;
    };
    // Pins and holds are added step by step: each row's counts are the totals so far.
    const Case cases[] = {{0, 0, 12 + 136 + 52}, {4, 0, 12 + 136 + 52}, {5, 0, 12 + 256 + 52},
                          {5, 4, 12 + 256 + 52},  {14, 40, 12 + 376 + 52}, {15, 40, 12 + 376 + 52}};
    int pinnedSoFar = 0, heldSoFar = 0;
    for (const Case &c : cases) {
        // pin() and hold() add to what is there, so they get the difference from the previous row.
        // Going from {5, 4} to {14, 40} pins 9 more and holds 36 more; passing the totals would
        // pile them up.
        pin(c.pinned - pinnedSoFar);
        hold(c.held - heldSoFar);
        pinnedSoFar = c.pinned;
        heldSoFar = c.held;
        settle();
        EXPECT_EQ(view.size(), QSize(858, int(c.height))) << c.pinned << " " << c.held;
    }
    // Searching direct children only keeps a scroll area nested deeper in the view from being
    // picked. It is measured while 15 folders are pinned, the case where the content no longer
    // fits, and is 24 lower than the 376 of the middle part.
    auto *scroll = view.findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->height(), 352);
    // A screen with a notch 32 high insets the content by 36.
    model.setSpot(NotchSpot{QRectF(600, 950, 200, 32), true, 32});
    settle();
    EXPECT_EQ(view.height(), 36 + 376 + 52);
}

TEST_F(ShelfViewTest, NumberKeysOpenTheFirstNineFoldersAndEscapeHides)
{
    const QStringList folders = pin(2);
    ShelfView view(model, pinned);
    // Digits count the pins from one. With two pins "3" points past the end and "0" at nothing, so
    // both leave the shelf shown; "2" opens the folder at index 1 and hides it.
    const struct {
        const char *typed;
        bool opens;
    } keys[] = {{"3", false}, {"0", false}, {"2", true}};
    for (const auto &key : keys) {
        // Showing the shelf before each key gives every row the same start, whatever the key
        // before it did.
        model.show(ShelfModel::Opening::shortcut);
        QTest::keyClick(&view, key.typed[0]);
        EXPECT_EQ(model.isShown(), !key.opens) << key.typed;
    }
    // The key that opens a folder comes last in the table, so its request is the one left in the
    // model.
    EXPECT_EQ(model.pendingOpen(), QUrl::fromLocalFile(folders.at(1)));
    model.show(ShelfModel::Opening::shortcut);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(model.isShown());
}

TEST_F(ShelfViewTest, TheFooterShowsTheLastDropThenANoteThenTheDragLineThenTheKeys)
{
    const QStringList folders = pin(1);
    ShelfView view(model, pinned);
    view.resize(view.contentSize());
    EXPECT_EQ(view.footerText(), HeldFiles::restFooter());
    // The keys are named as this desktop writes them on its keyboards and menus.
    QStringList hints;
    // The label is found by its word, and exactly one may match: a second label containing "Close"
    // would fail the size check before the text is compared.
    for (const QLabel *label : view.findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("Close")))
            hints << label->text();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints.first().contains(QStringLiteral("<b>Esc</b> Close"))) << hints.first().toStdString();
    model.setFileDragUnderway(true);
    EXPECT_EQ(view.footerText(), HeldFiles::dragFooter());
    // The file was never created, so this hold leaves a note naming it. The test hasn't ended the
    // drag, so the note has to win over the drag line.
    model.hold({home.path(QStringLiteral("gone.txt"))});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_TRUE(view.footerText().contains(QStringLiteral("gone.txt")));
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    // Neither the drag nor the note is cleared by the test before this drop, so its "Moved" line
    // has to win over both.
    model.drop({file}, pinned.favorites().first(), false);
    ASSERT_EVENTUALLY(model.lastDrop().has_value());
    EXPECT_EQ(view.footerText(), QStringLiteral("Moved “a.txt” to F01"));
    ASSERT_TRUE(view.undoButton()->isVisibleTo(&view));
    view.undoButton()->click();
    // Undo also runs as a drop and ends later. Only then is the file back at its old path, the
    // last drop forgotten and the button gone.
    ASSERT_EVENTUALLY(model.runningDrops() == 0);
    EXPECT_FALSE(model.lastDrop());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(view.undoButton()->isVisibleTo(&view));
}

TEST_F(ShelfViewTest, AClickOnTheEmptySpaceHidesTheShelfButAClickOnHoldingDoesNot)
{
    ShelfView view(model, pinned);
    view.show();
    model.show(ShelfModel::Opening::shortcut);
    // Holding is clicked first because the second click hides the shelf, after which this check
    // would prove nothing.
    QTest::mouseClick(view.well(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(model.isShown());
    // The event goes straight to the view, not to a child under the point. The height is measured
    // from the bottom so the point stays near the lower edge whatever the view's size.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(600, view.height() - 50));
    EXPECT_FALSE(model.isShown());
}

TEST_F(ShelfViewTest, FolderTilesSayWhatADropWillDoAndTakeIt)
{
    // Each row sets several conditions at once to fix which one wins: missing, then targeted
    // (worded by kind), then just dropped, then the count. The first row is targeted, just dropped
    // and has 3 items, yet reads "Missing". An unknown count, or a drag aimed elsewhere, gives a
    // single space and not an empty string.
    struct Case {
        bool missing, targeted;
        TransferKind kind;
        bool justDropped;
        std::optional<int> count;
        bool dragging;
        const char *line;
    };
    using K = TransferKind;
    const Case cases[] = {
        {true, true, K::move, true, 3, false, "Missing"},
        {false, true, K::copy, false, 3, true, "Copy here"},
        {false, true, K::move, false, 3, true, "Move here"},
        {false, false, K::move, true, 3, false, "Added"},
        {false, false, K::move, false, std::nullopt, false, " "},
        {false, false, K::move, false, 3, true, " "},
        {false, false, K::move, false, 1, false, "1 item"},
        {false, false, K::move, false, 3, false, "3 items"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderTile::statusLine(c.missing, c.targeted, c.kind, c.justDropped, c.count, c.dragging),
                  QString::fromUtf8(c.line))
            << c.line;

    const QStringList folders = pin(1);
    FolderTile tile(model, pinned, pinned.favorites().first(), 0);
    const QString file = home.file(QStringLiteral("from/report.pdf"), "r");
    // Both actions are offered, so it is the Ctrl modifier that decides for a copy.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, filesMime({file}), Qt::LeftButton,
                          Qt::ControlModifier);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_EQ(model.targeted(), pinned.favorites().first().id);
    // The target is set as soon as the event is handled, but the wording is given time to arrive.
    ASSERT_EVENTUALLY(tile.statusLine() == QStringLiteral("Copy here"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(model.targeted());

    // Without Ctrl a file of the same file system moves.
    ASSERT_TRUE(dropOn(&tile, filesMime({file}), QPoint(20, 20)));
    // Zero running drops would also be true before the drop had begun, so the wait asks for a
    // finished drop as well.
    ASSERT_EVENTUALLY(model.runningDrops() == 0 && model.lastDrop());
    EXPECT_TRUE(QFileInfo::exists(folders.first() + QStringLiteral("/report.pdf")));
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EVENTUALLY(tile.count() == 1);
}

TEST_F(ShelfViewTest, AMissingFolderRefusesDropsAndTheTileMenuUnpins)
{
    const QStringList folders = pin(2);
    // The list is copied, changed and set back as a whole. The folder itself stays on disk, so the
    // refusal below comes from the flag alone. The tile is built afterwards so that it receives
    // the changed entry.
    QList<SavedFolders::Favorite> favorites = pinned.favorites();
    favorites[0].isMissing = true;
    pinned.setFavorites(favorites);
    FolderTile missing(model, pinned, pinned.favorites().at(0), 0);
    EXPECT_FALSE(dropOn(&missing, filesMime({home.file(QStringLiteral("a.txt"), "a")}), QPoint(5, 5)));
    EXPECT_FALSE(model.targeted());

    FolderTile tile(model, pinned, pinned.favorites().at(1), 1);
    // Made without a parent, the menu has no Qt owner, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(tile.makeMenu(nullptr));
    QStringList names;
    // Actions are compared by object name and separators as "-", which checks order and grouping
    // without depending on the visible wording.
    for (QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(names, (QStringList{"openInQuendo", "showInBrowser", "-", "unpin"}));
    // The list just compared ends with "unpin", so the last action is the one to trigger. It must
    // drop the pin and leave the folder on disk.
    menu->actions().last()->trigger();
    settle();
    ASSERT_EQ(pinned.favorites().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folders.at(1)));
    EXPECT_FALSE(FolderTile::wordsFit(QStringLiteral("Supercalifragilisticexpialidocious")));
    EXPECT_TRUE(FolderTile::wordsFit(QStringLiteral("My tax papers")));
}

TEST_F(ShelfViewTest, ThePinTileTakesFoldersOnlyAndAddsThemAtTheEnd)
{
    const QStringList already = pin(1);
    PinTile tile(pinned);
    const QString a = home.folder(QStringLiteral("New A"));
    const QString b = home.folder(QStringLiteral("New B"));
    // One of the three folders is already pinned. It is skipped without spoiling the drop: 1 + 2
    // makes 3, and b comes last because the dragged order is kept.
    EXPECT_TRUE(dropOn(&tile, filesMime({a, already.first(), b}), QPoint(5, 5)));
    ASSERT_EQ(pinned.favorites().size(), 3);
    EXPECT_EQ(pinned.favorites().at(2).path, b);
    EXPECT_FALSE(dropOn(&tile, filesMime({home.file(QStringLiteral("f.txt"), "f")}), QPoint(5, 5)));
    EXPECT_EQ(pinned.favorites().size(), 3);
}

// A sidebar row dragged onto the pin tile pins the folder it stands for, as a dragged folder
// does; a row that names no folder is refused.
TEST_F(ShelfViewTest, ThePinTileTakesTheFolderOfADraggedSidebarRow)
{
    PinTile tile(pinned);
    const QString documents = home.folder(QStringLiteral("Documents"));
    const QString music = home.folder(QStringLiteral("Music"));
    // The three entries differ in what they carry: an index with a path, a path alone, and a
    // workspace index without a path. The path decides whether there is anything to pin.
    SidebarEntry favourite;
    favourite.favoriteIndex = 0;
    favourite.path = documents;
    SidebarEntry location;
    location.path = music;
    SidebarEntry workspace;
    workspace.workspaceIndex = 0;
    const struct {
        const char *name;
        SidebarEntry entry;
        std::optional<QString> pins;
    } cases[] = {{"a favourite", favourite, documents}, {"a location", location, music}, {"a workspace", workspace, std::nullopt}};
    for (const auto &c : cases) {
        // Pins add up over the rows, 0 to 1 to 2 and then still 2, so each row is measured against
        // the count just before it.
        const qsizetype before = pinned.favorites().size();
        const std::unique_ptr<QMimeData> mime(SidebarView::dragData(c.entry));
        // Even the workspace row must yield drag data; otherwise its refusal would not show that
        // the tile looked at the content.
        ASSERT_NE(mime, nullptr) << c.name;
        EXPECT_EQ(dropOn(&tile, mime.get(), QPoint(5, 5)), c.pins.has_value()) << c.name;
        ASSERT_EQ(pinned.favorites().size(), before + (c.pins ? 1 : 0)) << c.name;
        if (c.pins) {
            EXPECT_EQ(pinned.favorites().last().path, *c.pins) << c.name;
        }
    }
}

TEST_F(ShelfViewTest, HoldingTakesForeignFilesNeverItsOwnAndFliesThemInFromTheDropPoint)
{
    HoldingWell well(model);
    well.setRowHeight(202);
    const QString a = home.file(QStringLiteral("a.txt"), "a");
    // Held files dragged back onto Holding are refused.
    QMimeData *own = filesMime({a});
    own->setData(QLatin1String(HeldDragArea::kHeldMime), "1");
    EXPECT_FALSE(dropOn(&well, own, QPoint(100, 100)));
    EXPECT_TRUE(holding.items().isEmpty());

    EXPECT_TRUE(dropOn(&well, filesMime({a}), QPoint(131, 81)));
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    ASSERT_EQ(model.flights().size(), 1);
    // The offset is the drop point less the point (31, 31): 131 - 31 = 100 across and 81 - 31 = 50
    // down.
    EXPECT_EQ(model.flights().first().offset, QSizeF(100, 50));
    EXPECT_FALSE(model.holdTargeted());
    // The flight is checked before the clock moves. Advancing by the landing time ends it, and the
    // row then counts as visible.
    clock.advance(ShelfModel::kLanding);
    EXPECT_EQ(well.visibleRows(), 1);

    // With Reduce Motion nothing flies: the well bounces once.
    look.setReduceMotion(true);
    EXPECT_TRUE(dropOn(&well, filesMime({home.file(QStringLiteral("b.txt"), "b")}), QPoint(131, 81)));
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_TRUE(model.flights().isEmpty());
    EXPECT_EQ(well.visibleRows(), 2);

    // A row takes drops too, with a bounce and no flight.
    look.setReduceMotion(false);
    HeldRow row(model, a);
    EXPECT_TRUE(dropOn(&row, filesMime({home.file(QStringLiteral("c.txt"), "c")}), QPoint(5, 5)));
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_TRUE(model.flights().isEmpty());
    EXPECT_EQ(holding.items().size(), 3);
}

// Every line under "Holding" shows whole at the well's width: nothing held, files held, a
// file dragged elsewhere and one over Holding.
TEST_F(ShelfViewTest, HoldingsLineShowsWholeInEachState)
{
    HoldingWell well(model);
    well.resize(HoldingWell::kWidth, 202);
    well.setRowHeight(202);
    // Reads the line, its font and its box anew on each call, so the same check serves every state
    // set below.
    const auto fits = [&] {
        return QFontMetricsF(well.lineFont()).horizontalAdvance(well.line()) <= well.lineBox().width();
    };
    EXPECT_TRUE(fits()) << well.line().toStdString();
    hold(12);
    settle();
    EXPECT_TRUE(fits()) << well.line().toStdString();
    model.setFileDragUnderway(true);
    EXPECT_TRUE(fits()) << well.line().toStdString();
    // The drag is still underway here, so this is the state of a file held over Holding, not a
    // separate one.
    model.setHoldTargeted(true);
    EXPECT_TRUE(fits()) << well.line().toStdString();
}

TEST_F(ShelfViewTest, HoldingsMenusAndClearLetGoOfFilesAndLeaveThemOnDisk)
{
    HoldingWell well(model);
    well.setRowHeight(202);
    well.show();
    EXPECT_EQ(well.makeMenu(nullptr), nullptr); // nothing held: no menu
    EXPECT_FALSE(well.clearButton()->isVisibleTo(&well));
    const QStringList files = hold(3);
    settle();
    EXPECT_TRUE(well.clearButton()->isVisibleTo(&well));
    model.setFileDragUnderway(true);
    // Clear goes away while a file is dragged, although three files are still held. The drag is
    // ended again below, before Clear is clicked.
    EXPECT_FALSE(well.clearButton()->isVisibleTo(&well));
    EXPECT_EQ(well.line(), QStringLiteral("Keeps it for another app"));
    model.setFileDragUnderway(false);

    // Taking out the middle file of three shows that the right one goes and that the other two
    // keep their order.
    HeldRow row(model, files.at(1));
    std::unique_ptr<QMenu> rowMenu(row.makeMenu(nullptr));
    QAction *takeOut = rowMenu->findChild<QAction *>(QStringLiteral("takeOut"));
    ASSERT_NE(takeOut, nullptr);
    takeOut->trigger();
    EXPECT_EQ(holding.paths(), (QStringList{files.at(0), files.at(2)}));

    well.clearButton()->click();
    EXPECT_TRUE(holding.items().isEmpty());
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file));
}

}

// The shelf, with pinned and held folders, is read with a name for each control.
TEST_F(ShelfViewTest, EveryControlHasANameForScreenReaders)
{
    ShelfView view(model, pinned);
    pin(3);
    view.show();
    // The folders were pinned after the view was built, so pending events are handled first to let
    // their tiles join the tree that is walked.
    QCoreApplication::processEvents();
    const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(&view), UnnamedParts::readerRoles());
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.join(u'\n').toStdString();
}

// Open Item Location on a folder tile shows the folder selected in its parent; on Holding it
// shows every held file, each selected in its folder.
TEST_F(ShelfViewTest, OpenItemLocationShowsTheFolderAndEveryHeldFileSelectedInTheirFolders)
{
    const QStringList folders = pin(1);
    FolderTile tile(model, pinned, pinned.favorites().at(0), 0);
    std::unique_ptr<QMenu> menu(tile.makeMenu(nullptr));
    QAction *show = menu->findChild<QAction *>(QStringLiteral("showInBrowser"));
    ASSERT_TRUE(show);
    EXPECT_EQ(show->text(), QStringLiteral("Open Item Location"));
    show->trigger();
    // Polled until it holds: with no window yet it answers false instead of using a null pointer,
    // and a folder still loading doesn't count even if its path already matches.
    const auto shows = [](const QString &folder, const QSet<QString> &selected) {
        MainWindow *window = BrowserWindows::front();
        if (!window)
            return false;
        DirectoryModel *pane = window->state().active();
        return pane->currentFolder() == folder && pane->state().isLoaded() && pane->selection().paths() == selected;
    };
    // The temporary home may be reached through a link, so the expected path is resolved before it
    // is compared with the pane's.
    const QString folder = QFileInfo(folders.first()).canonicalFilePath();
    ASSERT_EVENTUALLY(shows(QFileInfo(folder).path(), {folder}));

    // Both files lie in one folder, so a single pane can show them selected together.
    const QStringList held{home.file(QStringLiteral("held/a.txt"), "a"), home.file(QStringLiteral("held/b.txt"), "b")};
    model.hold(held);
    ASSERT_EVENTUALLY(model.holding().paths().size() == 2);
    HeldDragArea area(model, std::nullopt, std::nullopt);
    std::unique_ptr<QMenu> heldMenu(area.makeMenu(nullptr));
    ASSERT_TRUE(heldMenu);
    heldMenu->findChild<QAction *>(QStringLiteral("showInBrowser"))->trigger();
    ASSERT_EVENTUALLY(shows(home.path(QStringLiteral("held")), QSet<QString>(held.cbegin(), held.cend())));
    // Closing may only schedule deletion. Sending the deferred deletes now destroys the windows
    // before the fixture they were opened under goes away.
    BrowserWindows::closeAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// Pressing on Holding, as a drag out begins, checks the held files again: one replaced by a
// link meanwhile is no longer handed out.
TEST_F(ShelfViewTest, APressOnHoldingChecksTheFilesBeforeTheyAreDraggedOut)
{
    const QString kept = home.file(QStringLiteral("held/kept.txt"), "k");
    const QString swapped = home.file(QStringLiteral("held/swapped.txt"), "s");
    const QString secret = home.file(QStringLiteral(".ssh/id_ed25519"), "PRIVATE KEY");
    model.hold({kept, swapped});
    // Also waits for any check already running; otherwise that one, and not the press, might
    // notice the swap.
    ASSERT_EVENTUALLY(model.holding().paths().size() == 2 && !model.holding().isRefreshing());
    // The file has to go first because QFile::link() doesn't overwrite an existing name. The held
    // path stays the same and only what lies there changes.
    ASSERT_TRUE(QFile::remove(swapped));
    ASSERT_TRUE(QFile::link(secret, swapped));
    HeldDragArea area(model, std::nullopt, std::nullopt);
    area.resize(200, 80);
    area.show();
    // Both paths are still offered before the press, which shows that the later change is due to
    // it.
    EXPECT_EQ(area.takes(), (QStringList{kept, swapped}));
    // A press without a move starts no drag. The check it sets off ends later, hence the wait, and
    // the release then completes the click.
    QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EVENTUALLY(area.takes() == QStringList{kept});
    QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(20, 20));
}

}
