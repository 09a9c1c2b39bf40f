/*
 * Drives the New Workspace card through its real controls and follows what its Paste Link start
 * does with the clipboard. Both tests fill the clipboard first, then let createWithPasteLink make
 * the workspace and give back its id. A copied link ends up saved in that workspace; plain words
 * instead raise a request that the window takes over as its open add-link bar, with nothing saved.
 */
#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/NewWorkspaceCard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The New Workspace card's "Paste Link" start, from File › New Workspace… in the real window.
class NewWorkspaceStarts : public RoutingFixture {
protected:
    // Makes a workspace named `name` with the Paste Link start, as the user does.
    QUuid createWithPasteLink(const QString &name)
    {
        window->menus()->action(QStringLiteral("newWorkspace"))->trigger();
        QApplication::processEvents();
        NewWorkspaceCard *card = nullptr;
        // Cards that are hidden may still be children of the window, so only a visible one counts.
        for (NewWorkspaceCard *c : window->findChildren<NewWorkspaceCard *>())
            if (c->isVisible())
                card = c;
        // ASSERT macros can't be used in a function that returns a value, so a failure is recorded
        // here and a null id tells the caller to stop.
        EXPECT_TRUE(card);
        if (!card)
            return {};
        QPushButton *pasteLink = nullptr;
        for (QPushButton *button : card->startButtons())
            if (button->text() == QStringLiteral("Paste Link"))
                pasteLink = button;
        EXPECT_TRUE(pasteLink);
        if (!pasteLink)
            return {};
        EXPECT_TRUE(pasteLink->isEnabled());
        // The click only chooses the start; the workspace is made by the create button, after the
        // name is typed.
        pasteLink->click();
        EXPECT_TRUE(pasteLink->isChecked());
        QTest::keyClicks(card->nameField(), name);
        card->createButton()->click();
        QApplication::processEvents();
        // The id is looked up by name, so each test needs a name no other workspace has, or it
        // could get the wrong one.
        for (const Workspace &w : Workspaces::shared().all())
            if (w.name == name)
                return w.id;
        ADD_FAILURE() << "no workspace made";
        return {};
    }
    // The saved links that belong to `workspace`.
    static QStringList linksOf(const QUuid &workspace)
    {
        QStringList urls;
        // A link can belong to several workspaces; it counts here if this one is among them.
        for (const Bookmark &link : BookmarksUI::shared().store().links())
            if (link.workspaces.contains(workspace))
                urls << link.url.toString();
        return urls;
    }
};

TEST_F(NewWorkspaceStarts, PasteLinkAddsTheCopiedLinkToTheNewWorkspace)
{
    open(documents);
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.org/plans/2027"));
    const QUuid made = createWithPasteLink(QStringLiteral("Trip"));
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(state().workspacePage(), made);
    // The whole list is compared, so a second link or a link saved twice would fail too.
    ASSERT_EVENTUALLY(linksOf(made) == QStringList{QStringLiteral("https://example.org/plans/2027")});
    EXPECT_EQ(state().workspacePage(), made); // the page stays
}

TEST_F(NewWorkspaceStarts, PasteLinkWithoutACopiedLinkOpensTheAddLinkBarForTheNewWorkspace)
{
    open(documents);
    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    const int before = BookmarksUI::shared().store().links().size();
    const QUuid made = createWithPasteLink(QStringLiteral("Reading List"));
    ASSERT_FALSE(made.isNull());
    // The key window takes the request: its add-link bar opens over the new workspace's page.
    window->activateWindow();
    ASSERT_EVENTUALLY(state().panes().addingLink().has_value());
    // The bar carries the new workspace's id, which ties the link typed there to it.
    EXPECT_EQ(state().panes().addingLink()->workspace, made);
    EXPECT_FALSE(BookmarksUI::shared().adding()) << "taken once";
    EXPECT_FALSE(state().panes().page());
    EXPECT_EQ(state().workspacePage(), made);
    EXPECT_EQ(BookmarksUI::shared().store().links().size(), before); // nothing saved
    // Closes the bar so the request doesn't stay open when the fixture is taken down.
    state().panes().setAddingLink(std::nullopt);
}

}
