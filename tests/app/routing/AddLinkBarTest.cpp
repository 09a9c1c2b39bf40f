/*
 * Drives the add-link bar in a real MainWindow, from the request to the stored bookmark. A request
 * starts from the menu, from a workspace or directly in BookmarksUI; the active window takes it
 * and shows a bar for it. Return or Add stores the link in Bookmarks::shared() and closes the bar,
 * while Escape or Cancel closes it with nothing stored. The window's addingLink() state clears at
 * once but the bar goes a little later, so the tests check the first directly and wait for the
 * second.
 */
#include "RoutingFixture.h"

#include "app/window/ContentView.h"
#include "app/window/MenuBar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/AddLinkBar.h"
#include "browser/panes/Panes.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/Workspaces.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace {

// The real window, as the program builds it, shown and key, with the keyboard in its
// folder view.
class AddLinkBarTest : public RoutingFixture {
protected:
    // The order matters: the window must be active before the pane can hold the keyboard, and the
    // focus is recorded last, once nothing queued can still move it. Every later check that the
    // keyboard came back compares with that widget.
    void SetUp() override
    {
        RoutingFixture::SetUp();
        // The clipboard outlives a single test, so whatever was left on it is dropped before the
        // window opens.
        QApplication::clipboard()->clear();
        open(documents);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // What the window queued as it opened (the path bar's first focus) runs first.
        settle(100);
        // The focus may arrive on a later turn of the event loop, hence the wait on the next line.
        pane()->wantKeys();
        ASSERT_EVENTUALLY(QApplication::focusWidget() && window->content()->detail()->isAncestorOf(QApplication::focusWidget()));
        QCoreApplication::processEvents();
        before = QApplication::focusWidget();
        // Checked again because the events just processed could have moved the focus out of the
        // detail area.
        ASSERT_TRUE(before && window->content()->detail()->isAncestorOf(before));
    }
    std::unique_ptr<MainWindow> openAnother()
    {
        auto made = std::make_unique<MainWindow>(AppSettings::shared(), documents);
        // The unique_ptr owns the window; if closing it deleted it as well, it would be destroyed
        // twice.
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->show();
        BrowserWindows::leaveHome(*made);
        made->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(made.get()));
        return made;
    }
    // Takes the window as an argument so that a test with two windows can ask about either. Null
    // covers three cases: no host, a host without a bar, and a bar that is hidden.
    static AddLinkBar *shownBar(MainWindow &in)
    {
        auto *host = in.findChild<AddLinkBarHost *>();
        return host && host->bar() && host->bar()->isVisible() ? host->bar() : nullptr;
    }
    AddLinkBar *bar() const { return shownBar(*window); }
    // File › Add Link…, as the menu runs it.
    void addLinkFromMenu()
    {
        QAction *action = window->menus()->action(QStringLiteral("addLink"));
        ASSERT_TRUE(action);
        // A disabled action ignores trigger(), so without this check the failure would show only
        // later, as a bar that never comes.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // Turns null if the widget is deleted, so a later comparison never uses a stale address.
    QPointer<QWidget> before;
};

TEST_F(AddLinkBarTest, AddLinkOpensTheBarOverTheFolderAndSavesTheLinkWithItsToastAndUndo)
{
    addLinkFromMenu();
    ASSERT_EVENTUALLY(bar());
    // The bar sits at the top of the detail column, over the folder, which stays.
    EXPECT_FALSE(window->state().panes().page());
    EXPECT_TRUE(window->content()->findChild<QWidget *>(QStringLiteral("detailColumn"))->isAncestorOf(bar()));
    // The two widgets have different parents, so both positions are mapped to the window before
    // their heights are compared.
    EXPECT_LT(bar()->mapTo(window.get(), QPoint()).y(), window->content()->detail()->mapTo(window.get(), QPoint()).y());
    EXPECT_EQ(QApplication::focusWidget(), bar()->field());
    EXPECT_FALSE(bar()->siteChip()->isVisible());
    EXPECT_FALSE(bar()->collectionMenu()->isVisible()) << "no collections, no menu";
    EXPECT_FALSE(bar()->addButton()->isEnabled());

    QTest::keyClicks(bar()->field(), QStringLiteral("https://www.reading.example/a"));
    EXPECT_TRUE(bar()->siteChip()->isVisible());
    EXPECT_EQ(bar()->siteChip()->text(), QStringLiteral("reading.example"));
    EXPECT_TRUE(bar()->noteLine()->text().contains(QStringLiteral("from reading.example, once")));
    QTest::keyClick(bar()->field(), Qt::Key_Return);

    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_EQ(Bookmarks::shared().links().first().url, QUrl(QStringLiteral("https://www.reading.example/a")));
    // The request is gone as soon as Return is handled; only the bar itself needs waiting for.
    EXPECT_FALSE(window->state().panes().addingLink());
    ASSERT_EVENTUALLY(!bar());
    EXPECT_EQ(QApplication::focusWidget(), before.data()) << "the keyboard goes back where it was";
    // The folder view says what was saved, and its Undo takes the link back.
    DirectoryModel *pane = window->state().active();
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_TRUE(pane->actions().toast()->message.contains(QStringLiteral("reading.example"))) << pane->actions().toast()->message.toStdString();
    EXPECT_TRUE(pane->actions().toast()->canUndo);
    EXPECT_EQ(window->undoStack()->undoText(), QStringLiteral("Save Link"));
    window->undoStack()->undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
}

TEST_F(AddLinkBarTest, EscapeAndCancelCloseWithoutSavingAndGiveTheKeyboardBack)
{
    const std::function<void(AddLinkBar &)> closers[] = {
        [](AddLinkBar &b) { QTest::keyClick(b.field(), Qt::Key_Escape); },
        [](AddLinkBar &b) { QTest::mouseClick(b.cancelButton(), Qt::LeftButton); },
    };
    // Both turns use the same window, so the second also shows that the bar can be opened again
    // after a cancel.
    for (int i = 0; i < 2; ++i) {
        addLinkFromMenu();
        ASSERT_EVENTUALLY(bar());
        // A valid link is typed, so an empty store afterwards means it was discarded, not that
        // there was nothing to save.
        QTest::keyClicks(bar()->field(), QStringLiteral("https://kept.example/out"));
        closers[i](*bar());
        EXPECT_FALSE(window->state().panes().addingLink()) << "closer " << i;
        ASSERT_EVENTUALLY(!bar());
        EXPECT_TRUE(Bookmarks::shared().links().isEmpty()) << "closer " << i;
        EXPECT_EQ(QApplication::focusWidget(), before.data()) << "closer " << i;
    }
}

TEST_F(AddLinkBarTest, TextWithoutALinkStaysWithTheRedLineUntilItIsEdited)
{
    addLinkFromMenu();
    ASSERT_EVENTUALLY(bar());
    QTest::keyClicks(bar()->field(), QStringLiteral("   "));
    EXPECT_FALSE(bar()->addButton()->isEnabled()) << "spaces alone";
    bar()->field()->clear();

    QTest::keyClicks(bar()->field(), QStringLiteral("plain words"));
    EXPECT_FALSE(bar()->noteLine()->property("isError").toBool()) << "no error before Add";
    // Any text that is not blank enables Add; whether it holds a link is judged only when Add is
    // pressed.
    ASSERT_TRUE(bar()->addButton()->isEnabled());
    QTest::mouseClick(bar()->addButton(), Qt::LeftButton);
    ASSERT_TRUE(bar()) << "the bar stays open";
    EXPECT_TRUE(bar()->noteLine()->property("isError").toBool());
    EXPECT_EQ(bar()->noteLine()->text(), QStringLiteral("That doesn’t look like a link. Try one that starts with https://."));
    EXPECT_EQ(bar()->noteLine()->palette().color(QPalette::WindowText), QColor(0xFF, 0x3B, 0x30));
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());

    // Editing removes the red line; a bare address is found and saved with https.
    bar()->field()->clear();
    // Clearing the field already counts as an edit, so the error goes before anything new is
    // typed.
    EXPECT_FALSE(bar()->noteLine()->property("isError").toBool());
    QTest::keyClicks(bar()->field(), QStringLiteral("docs.example/guide"));
    EXPECT_EQ(bar()->siteChip()->text(), QStringLiteral("docs.example"));
    QTest::keyClick(bar()->field(), Qt::Key_Return);
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_EQ(Bookmarks::shared().links().first().url, QUrl(QStringLiteral("https://docs.example/guide")));
}

TEST_F(AddLinkBarTest, OnACollectionsPageTheBarStartsInThatCollectionAndANewRequestGivesAFreshBar)
{
    const QUuid reading = Bookmarks::shared().addCollection(QStringLiteral("Reading"), std::nullopt);
    const QUuid recipes = Bookmarks::shared().addCollection(QStringLiteral("Recipes"), std::nullopt);
    window->state().panes().setPage(PanesPage::bookmarks(BookmarkScope::ofCollection(recipes)));
    addLinkFromMenu();
    ASSERT_EVENTUALLY(bar());
    QComboBox *menu = bar()->collectionMenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Collection"));
    // Two collections plus the "No collection" entry at index 0.
    EXPECT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->itemText(0), QStringLiteral("No collection"));
    EXPECT_EQ(menu->currentText(), QStringLiteral("Recipes"));
    // Leaves text behind, so that the empty field checked below can only belong to a new bar.
    QTest::keyClicks(bar()->field(), QStringLiteral("typed before"));

    // A second request: a new bar with nothing typed.
    const QUuid first = bar()->request().id;
    addLinkFromMenu();
    // Waiting for a visible bar alone could succeed on the old one, so the request's id must
    // differ too. From here the menu is fetched through bar() again, because the earlier pointer
    // belongs to the first bar.
    ASSERT_EVENTUALLY(bar() && bar()->request().id != first);
    EXPECT_TRUE(bar()->field()->text().isEmpty());

    // The collection picked in the menu is the one the link goes in.
    bar()->collectionMenu()->setCurrentIndex(bar()->collectionMenu()->findText(QStringLiteral("Reading")));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    Q_EMIT bar()->collectionMenu()->activated(bar()->collectionMenu()->currentIndex());
    QTest::keyClicks(bar()->field(), QStringLiteral("https://soup.example/"));
    QTest::keyClick(bar()->field(), Qt::Key_Return);
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    // Reading alone: the choice in the menu replaces the page's collection, Recipes, instead of
    // adding to it.
    EXPECT_EQ(Bookmarks::shared().links().first().collections, QList<QUuid>{reading});
}

TEST_F(AddLinkBarTest, AWorkspaceAskingForALinkGetsTheBarOverItsPageAndTheLinkGoesInIt)
{
    const QUuid trip = *Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x6B56DC);
    window->state().panes().setOpenWorkspace(trip);
    ASSERT_EQ(window->state().workspacePage(), std::optional<QUuid>(trip));
    WorkspaceActions::addLinkToWorkspace(trip, window->state());
    ASSERT_EVENTUALLY(bar());
    // The request carries the workspace's id, which is how the saved link ends up in that
    // workspace below.
    EXPECT_EQ(bar()->request().workspace, std::optional<QUuid>(trip));
    EXPECT_FALSE(window->state().panes().page()) << "the workspace page stays";
    EXPECT_EQ(window->state().workspacePage(), std::optional<QUuid>(trip));
    QTest::keyClicks(bar()->field(), QStringLiteral("https://maps.example/route"));
    QTest::keyClick(bar()->field(), Qt::Key_Return);
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_EQ(Bookmarks::shared().links().first().workspaces, QList<QUuid>{trip});
}

TEST_F(AddLinkBarTest, OnlyTheKeyWindowTakesARequest)
{
    auto second = openAnother();
    ASSERT_TRUE(second->isActiveWindow());
    // Put straight into the shared state without naming a window, so being active is what decides
    // which one takes it.
    BookmarksUI::shared().setAdding(AddLinkRequest{QUuid::createUuid(), std::nullopt, std::nullopt});
    ASSERT_EVENTUALLY(shownBar(*second));
    // Taking the request empties the shared slot, which keeps a second window from opening a bar
    // for it.
    EXPECT_FALSE(BookmarksUI::shared().adding()) << "taken once";
    // The other window, made key again, has nothing left to take.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Lets whatever the activation queued run first; otherwise the checks for no bar could pass
    // simply by being too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownBar(*window));
    EXPECT_FALSE(window->state().panes().addingLink());
}

}
