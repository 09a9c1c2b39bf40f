// One undo stack per window, whichever pane or page made a step; an undo is never silent,
// and a step acts once whichever road (its toast, Edit › Undo, the keys) runs it.
#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/BookmarksPage.h"
#include "browser/panes/Panes.h"
#include "settings/views/ToastView.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/Workspaces.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QUndoStack>

namespace {

class WindowUndo : public RoutingFixture {
protected:
    QAction *windowAction(const QString &name)
    {
        for (QAction *action : window->actions())
            if (action->objectName() == name)
                return action;
        ADD_FAILURE() << "no window action " << name.toStdString();
        return nullptr;
    }
    void undo() { windowAction(QStringLiteral("undo"))->trigger(); }
    QUndoStack &stack() { return *window->undoStack(); }
    // Saves a link the way the user does: a copied link pasted on the Bookmarks page.
    void pasteLinkOnBookmarksPage(const QString &url)
    {
        QGuiApplication::clipboard()->setText(url);
        state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
        QApplication::processEvents();
        window->menus()->action(QStringLiteral("paste"))->trigger();
    }
    void showFolder()
    {
        state().panes().setPage(std::nullopt);
        state().panes().setOpenWorkspace(std::nullopt);
        QApplication::processEvents();
        ASSERT_TRUE(state().showsFolderView());
    }
    // The toast on screen that says `message`, and its button.
    QPushButton *toastButton(const QString &message)
    {
        for (ToastView *view : window->findChildren<ToastView *>())
            if (view->isVisible() && view->toast().message == message)
                for (QPushButton *button : view->findChildren<QPushButton *>())
                    if (button->isVisible())
                        return button;
        return nullptr;
    }
};

TEST_F(WindowUndo, ALinkSavedEarlierAndUndoneInAFolderIsSaidWithRedo)
{
    open(documents);
    pasteLinkOnBookmarksPage(QStringLiteral("https://saved.invalid/article"));
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    showFolder();
    ASSERT_EQ(stack().undoText(), QStringLiteral("Save Link"));

    undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    // The folder shows nothing of the Bookmarks: the window says what the undo did.
    QPushButton *redo = nullptr;
    ASSERT_EVENTUALLY((redo = toastButton(QStringLiteral("Undid Save Link"))));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo"));
    EXPECT_EQ(stack().redoText(), QStringLiteral("Save Link"));

    redo->click();
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_EQ(Bookmarks::shared().links().first().url, QUrl(QStringLiteral("https://saved.invalid/article")));
    EXPECT_EQ(stack().undoText(), QStringLiteral("Save Link"));
    EXPECT_FALSE(stack().canRedo());
    QPushButton *again = nullptr;
    ASSERT_EVENTUALLY((again = toastButton(QStringLiteral("Redid Save Link"))));
    EXPECT_EQ(again->text(), QStringLiteral("Undo"));
}

TEST_F(WindowUndo, AToastsUndoAndEditUndoOfOneStepActOnceAndLeaveNoStaleEntry)
{
    open(documents);
    pasteLinkOnBookmarksPage(QStringLiteral("https://kept.invalid/a"));
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    BookmarksUI::shared().removeLink(Bookmarks::shared().links().first(), pane()->actions().undoStack());
    ASSERT_TRUE(Bookmarks::shared().links().isEmpty());
    ASSERT_EQ(stack().undoText(), QStringLiteral("Remove Link"));

    // The page's own toast, as the user clicks it.
    QPushButton *button = nullptr;
    for (QPushButton *b : window->findChildren<BookmarksPage *>().value(0)->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == QStringLiteral("Undo"))
            button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(Bookmarks::shared().links().size(), 1);
    // Edit names the step before it, never the one the toast undid.
    EXPECT_EQ(stack().undoText(), QStringLiteral("Save Link"));
    EXPECT_EQ(stack().redoText(), QStringLiteral("Remove Link"));

    undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    EXPECT_FALSE(stack().canUndo());
    undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
}

TEST_F(WindowUndo, StepsFollowTheOrderTheUserActedWhicheverPageMadeThem)
{
    open(documents);
    Workspaces &workspaces = Workspaces::shared();
    const auto trip = workspaces.create(QStringLiteral("Trip"), {}, workspaces.nextColour());
    ASSERT_TRUE(trip);
    // A workspace archived from the sidebar, a link saved on the Bookmarks page, a file
    // duplicated in the folder: in that order.
    WorkspaceActions::archiveWorkspace(*trip, *pane());
    ASSERT_TRUE(workspaces.workspace(*trip)->isArchived());
    pasteLinkOnBookmarksPage(QStringLiteral("https://order.invalid/"));
    showFolder();
    pane()->selection().set({report});
    window->menus()->action(QStringLiteral("duplicate"))->trigger();
    const QString copy = documents + QStringLiteral("/report copy.txt");
    ASSERT_EVENTUALLY(QFileInfo::exists(copy) && stack().count() == 3);

    undo();
    ASSERT_EVENTUALLY(!QFileInfo::exists(copy));
    EXPECT_EQ(Bookmarks::shared().links().size(), 1);
    undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    EXPECT_TRUE(workspaces.workspace(*trip)->isArchived());
    undo();
    EXPECT_FALSE(workspaces.workspace(*trip)->isArchived());
    // Out of sight in the folder, so said, with its Redo.
    QPushButton *redo = nullptr;
    ASSERT_EVENTUALLY((redo = toastButton(QStringLiteral("Undid Archive Workspace"))));
    redo->click();
    EXPECT_TRUE(workspaces.workspace(*trip)->isArchived());
}

TEST_F(WindowUndo, AStepUndoneFromItsToastOutOfTurnLeavesTheOthersInOrder)
{
    open(documents);
    Workspaces &workspaces = Workspaces::shared();
    const auto trip = workspaces.create(QStringLiteral("Trip"), {}, workspaces.nextColour());
    ASSERT_TRUE(trip);
    WorkspaceActions::archiveWorkspace(*trip, *pane());
    pasteLinkOnBookmarksPage(QStringLiteral("https://later.invalid/"));
    showFolder();

    // The archive's toast is still up over the folder; its Undo takes that step only.
    QPushButton *button = toastButton(QStringLiteral("Archived “Trip”"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_FALSE(workspaces.workspace(*trip)->isArchived());
    EXPECT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Save Link"));
    // The toast no longer offers an Undo already spent: it says what was undone, with Redo.
    EXPECT_EQ(toastButton(QStringLiteral("Archived “Trip”")), nullptr);
    QPushButton *redo = toastButton(QStringLiteral("Undid Archive Workspace"));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->text(), QStringLiteral("Redo"));

    undo();
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    EXPECT_FALSE(stack().canUndo());
    undo();
    EXPECT_FALSE(workspaces.workspace(*trip)->isArchived());
}

}
