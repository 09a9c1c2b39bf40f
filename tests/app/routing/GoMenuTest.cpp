// The Go menu through the real window: each road it offers ends where its title says, and a
// file it opens follows the window's one rule for files.
#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarPhones.h"
#include "workspaces/Workspaces.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

// Finds what the Go menu tests act on by looking it up anew at each call, so no test holds on to a
// menu entry or a question box across a change of state. Each finder gives null when nothing
// matches, which lets a waiting assertion simply ask again.
class GoMenuTest : public RoutingFixture {
protected:
    QMenu *goMenu()
    {
        for (QMenu *menu : window->menus()->menus())
            if (menu->objectName() == QLatin1String("goMenu")) {
                // Refreshed before it is handed out, so the entries read by the caller reflect the
                // window's state at this moment, such as the workspace that is open.
                window->menus()->refresh(menu);
                return menu;
            }
        return nullptr;
    }
    // Matches the visible title exactly, among the menu's direct actions only; an entry inside a
    // submenu is not found. Every call refreshes the menu through goMenu().
    QAction *goItem(const QString &title)
    {
        QMenu *menu = goMenu();
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    // Searches the application's top-level widgets because a message box is a window of its own.
    // The visibility check skips a box that was dismissed but not yet deleted, so null means no
    // question is on screen.
    static QMessageBox *question()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("openQuestion") && widget->isVisible())
                return qobject_cast<QMessageBox *>(widget);
        return nullptr;
    }
};

}

// A pinned file opens by the rule a double-click follows: a program asks before it runs,
// and a Markdown note opens on the Markdown page of its workspace.
TEST_F(GoMenuTest, PinnedFilesOpenAsTheWorkspacePageOpensThem)
{
    const QString script = home.file(QStringLiteral("Documents/run.sh"), "#!/bin/sh\necho hi\n");
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
    const QString note = home.path(QStringLiteral("Documents/notes.md"));
    Workspaces &store = Workspaces::shared();
    const auto id = store.create(QStringLiteral("Trip"), {}, store.nextColour(),
                                 {QUrl::fromLocalFile(script), QUrl::fromLocalFile(note)});
    // The id is optional, so it is checked before the pins and the page below dereference it.
    ASSERT_TRUE(id);
    ASSERT_EQ(store.pin(QUrl::fromLocalFile(script), *id), Workspaces::PinResult::pinned);
    ASSERT_EQ(store.pin(QUrl::fromLocalFile(note), *id), Workspaces::PinResult::pinned);
    open(documents);
    state().panes().setOpenWorkspace(*id);
    // Waits for the pinned entry to be enabled as well as present: triggering a disabled QAction
    // does nothing, and the wait for the question would then run out.
    ASSERT_EVENTUALLY(goItem(QStringLiteral("run.sh")) && goItem(QStringLiteral("run.sh"))->isEnabled());

    goItem(QStringLiteral("run.sh"))->trigger();
    ASSERT_EVENTUALLY(question() != nullptr);
    QMessageBox *asked = question();
    EXPECT_TRUE(asked->text().contains(QStringLiteral("run.sh"))) << asked->text().toStdString();
    EXPECT_EQ(asked->defaultButton(), asked->button(QMessageBox::Cancel)) << "Return never runs it";
    // Cancel answers the question without running the script, and the box must be gone before the
    // page is compared.
    asked->button(QMessageBox::Cancel)->click();
    ASSERT_EVENTUALLY(question() == nullptr);
    EXPECT_EQ(state().panes().openWorkspace(), id) << "nothing ran and the page stays";

    AppSettings::shared().setMarkdownOpener(MarkdownOpener::quendo());
    goItem(QStringLiteral("notes.md"))->trigger();
    // The page is tested before its kind is read, as it is empty while no page is set.
    ASSERT_EVENTUALLY(state().panes().page() && state().panes().page()->kind == PanesPage::Kind::markdown);
    ASSERT_TRUE(state().panes().markdown());
    EXPECT_EQ(state().panes().markdown()->workspace, id) << "the note belongs to the workspace it was pinned in";
}

// Go › Documents and Go › Downloads from a page show that folder in the folder view, also
// when the pane behind the page already shows it.
TEST_F(GoMenuTest, DocumentsAndDownloadsFromAPageShowTheFolder)
{
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(documents)});
    ASSERT_TRUE(id);
    // Each way of showing a page is kept as a function, so it runs inside the loop, after the pane
    // has been sent to its folder.
    struct PageCase {
        const char *name;
        std::function<void()> show;
    };
    const QList<PageCase> pages{
        {"a workspace page", [&] { state().panes().setOpenWorkspace(*id); }},
        {"the Bookmarks page", [&] { state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all())); }},
        {"Home", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::home)); }},
        {"Smart Clean", [&] { state().setSmartClean(true); }},
    };
    open(elsewhere);
    // Four pages, two menu items and two starting folders make sixteen cases. For example, Home
    // with "downloads" runs once with the pane in Elsewhere and once with it already in Downloads.
    for (const PageCase &page : pages)
        for (const auto &[item, folder] : {std::pair{"documents", documents}, std::pair{"downloads", downloads}})
            for (const bool alreadyThere : {false, true}) {
                SCOPED_TRACE(std::string(page.name) + " › " + item + (alreadyThere ? ", the pane already there" : ""));
                pane()->navigate(alreadyThere ? folder : elsewhere);
                // The pane must have arrived before the page covers it; otherwise the final folder
                // check could be met or missed by this earlier navigation instead of the menu
                // item.
                ASSERT_EVENTUALLY(pane()->currentFolder() == (alreadyThere ? folder : elsewhere));
                page.show();
                // Makes sure the page really took over, so the wait after the trigger cannot pass
                // at once. Smart Clean has a flag of its own, so a case counts as covered when
                // either the folder view is off or that flag is on.
                ASSERT_FALSE(state().showsFolderView() && !state().showsSmartClean());
                QAction *go = window->menus()->action(QLatin1String(item));
                ASSERT_TRUE(go);
                // Comes after the page is shown, so the item is in the state it has for that page
                // when it is triggered.
                window->menus()->refresh(goMenu());
                go->trigger();
                ASSERT_EVENTUALLY(state().showsFolderView() && !state().showsSmartClean());
                // With the pane already there, this shows that leaving the page kept the folder;
                // from Elsewhere, that the item navigated.
                EXPECT_EQ(pane()->currentFolder(), folder);
            }
}

// The tool pages are places of the Go menu as of the sidebar's Tools: each item shows its
// page, from the folder view and from a workspace page. The iPhone item shows the first
// phone attached; with none it is greyed and says where a phone shows.
TEST_F(GoMenuTest, TheToolPagesAndThePhoneAreInTheGoMenu)
{
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(documents)});
    ASSERT_TRUE(id);
    open(documents);
    const struct {
        const char *item;
        DetailRouting::View view;
    } tools[] = {{"applications", DetailRouting::View::apps},
                 {"installed", DetailRouting::View::packages},
                 {"agents", DetailRouting::View::agents}};
    for (const auto &tool : tools)
        for (const bool fromWorkspace : {false, true}) {
            SCOPED_TRACE(std::string(tool.item) + (fromWorkspace ? " from a workspace page" : ""));
            // Clears the page left by the round before. Without this the second round of the same
            // tool would start on the view it waits for and pass without the menu item doing
            // anything.
            state().panes().setPage(std::nullopt);
            state().panes().setOpenWorkspace(fromWorkspace ? std::optional<QUuid>(*id) : std::nullopt);
            QAction *go = window->menus()->action(QLatin1String(tool.item));
            ASSERT_TRUE(go);
            window->menus()->refresh(goMenu());
            ASSERT_TRUE(go->isVisible() && go->isEnabled());
            go->trigger();
            ASSERT_EVENTUALLY(state().detailView() == tool.view);
        }

    SidebarPhones &phones = SidebarPhones::shared();
    const auto keptPhones = phones.phones;
    // The phone source belongs to a shared object that outlives this test, so the kept one is put
    // back on leaving the scope, also when a failed assertion returns early.
    const auto restore = qScopeGuard([&] { phones.phones = keptPhones; });
    QList<SidebarPhones::Phone> attached;
    // Captures the list by reference: assigning to it later attaches a phone without replacing the
    // source again.
    phones.phones = [&attached] { return attached; };
    // The last tool page is cleared so that the check after the greyed item is triggered finds no
    // page unless that item opened one.
    state().panes().setPage(std::nullopt);
    QAction *phone = window->menus()->action(QStringLiteral("iPhone"));
    ASSERT_TRUE(phone);
    window->menus()->refresh(goMenu());
    EXPECT_TRUE(phone->isVisible());
    EXPECT_FALSE(phone->isEnabled());
    EXPECT_EQ(phone->toolTip(), QStringLiteral("Connect an iPhone with a cable: it shows under Locations"));
    phone->trigger();
    EXPECT_FALSE(state().panes().page().has_value()) << "a greyed item does nothing";

    attached = {{QStringLiteral("00008030-A"), QStringLiteral("Anna's iPhone")}};
    // The changed list reaches the item's enabled state and tooltip through this refresh.
    window->menus()->refresh(goMenu());
    ASSERT_TRUE(phone->isEnabled());
    EXPECT_NE(phone->toolTip(), QStringLiteral("Connect an iPhone with a cable: it shows under Locations"));
    phone->trigger();
    ASSERT_EVENTUALLY(state().panes().page() && state().panes().page()->kind == PanesPage::Kind::iPhone);
    // The page carries the phone's identifier, the first value of the attached entry, not its
    // display name.
    EXPECT_EQ(state().panes().page()->phone, QStringLiteral("00008030-A"));
}
