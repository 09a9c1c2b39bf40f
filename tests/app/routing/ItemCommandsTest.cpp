#include "RoutingFixture.h"

#include "app/FileCommands.h"
#include "app/window/MenuBar.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/MenuEntry.h"
#include "browser/menus/QuickBar.h"
#include "browser/preview/views/PeekInfo.h"
#include "browser/preview/views/PeekOverlay.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/WorkspaceView.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

// The line of an item menu with `id`, searched through its submenus.
const MenuLine *lineWithId(const QList<MenuLine> &lines, const QString &id)
{
    for (const MenuLine &line : lines) {
        if (line.id == id)
            return &line;
        if (const MenuLine *inner = lineWithId(line.children, id))
            return inner;
    }
    return nullptr;
}

// The action titled `text` in `menu`.
QAction *actionTitled(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class ItemCommandsTest : public RoutingFixture {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        const std::optional<QUuid> made = Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x6B56DC);
        ASSERT_TRUE(made);
        trip = *made;
    }
    // The workspace's folders, then its files.
    QStringList tripPaths() const
    {
        QStringList paths;
        if (const std::optional<Workspace> w = Workspaces::shared().workspace(trip))
            for (const auto &items : {w->folders, w->files})
                for (const WorkspaceItem &item : items)
                    paths << item.path();
        return paths;
    }

    // The paths the window's new-workspace card starts with; none without a card.
    QStringList draftPaths()
    {
        const std::optional<SidebarDraft> draft = state().panes().sidebarDraft();
        if (!draft || draft->kind != SidebarDraft::Kind::workspace)
            return {QStringLiteral("(no card)")};
        QStringList paths;
        for (const QUrl &url : draft->folders)
            paths << url.toLocalFile();
        return paths;
    }

    QUuid trip;
};

TEST_F(ItemCommandsTest, TheItemMenuPastesIntoThePickedFolderAndAddsToAWorkspace)
{
    const QString elsewhere = home.file(QStringLiteral("Elsewhere/b.txt"), "b");
    const QString old = documents + QStringLiteral("/Old");
    open(documents);

    // Paste into “Old” puts the copied file in the folder, not beside it, though the menu
    // was built for a row the selection does not hold.
    FileClipboard::shared().copy({elsewhere});
    ASSERT_TRUE(pane()->selection().isEmpty());
    const QList<MenuLine> menu = FileContextMenu::build(*pane(), {old});
    const MenuLine *paste = lineWithId(menu, QStringLiteral("paste"));
    ASSERT_TRUE(paste);
    EXPECT_EQ(paste->title, QStringLiteral("Paste into “Old”"));
    ASSERT_TRUE(paste->enabled);
    paste->perform();
    ASSERT_EVENTUALLY(QFileInfo::exists(old + QStringLiteral("/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/b.txt")));
    // The copy reports after its file lands; wait for that toast so it cannot pass for the next.
    ASSERT_EVENTUALLY(pane()->actions().toast() && pane()->actions().toast()->message.contains(QStringLiteral("Old")));

    // Add to Workspace lists the workspace, and its row adds the picked item with a toast.
    const MenuLine *row = lineWithId(menu, QStringLiteral("addToWorkspace.") + trip.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, QStringLiteral("Trip"));
    ASSERT_TRUE(row->enabled);
    row->perform();
    ASSERT_EVENTUALLY(tripPaths() == QStringList{old});
    ASSERT_EVENTUALLY(pane()->actions().toast() && pane()->actions().toast()->message.contains(QStringLiteral("Trip")));

    // New Workspace… starts the window's new-workspace card with the picked item.
    const MenuLine *create = lineWithId(menu, QStringLiteral("addToWorkspace.new"));
    ASSERT_TRUE(create);
    ASSERT_TRUE(create->enabled);
    create->perform();
    EXPECT_EQ(draftPaths(), QStringList{old});
}

TEST_F(ItemCommandsTest, TheFileMenuAndPeekAddToAWorkspace)
{
    open(documents);

    // File › Add to Workspace › Trip adds the selection.
    pane()->selection().set({report});
    QMenu *file = nullptr;
    for (QMenu *m : window->menus()->menus())
        if (m->objectName() == QLatin1String("fileMenu"))
            file = m;
    ASSERT_TRUE(file);
    window->menus()->refresh(file);
    QAction *submenu = actionTitled(file, QStringLiteral("Add to Workspace"));
    ASSERT_TRUE(submenu && submenu->menu());
    QAction *row = actionTitled(submenu->menu(), QStringLiteral("Trip"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->isEnabled());
    row->trigger();
    ASSERT_EVENTUALLY(tripPaths() == QStringList{report});

    // Peek's header adds the shown file alone and stays open.
    const QString notes = documents + QStringLiteral("/notes.md");
    pane()->selection().set({notes});
    pane()->opening().togglePeek();
    auto *peek = window->findChild<PeekOverlay *>();
    ASSERT_TRUE(peek);
    ASSERT_EVENTUALLY(peek->isVisible());
    QToolButton *button = peek->addToWorkspaceButton();
    ASSERT_TRUE(button->isEnabled());
    ASSERT_TRUE(button->menu());
    Q_EMIT button->menu()->aboutToShow();
    QAction *peekRow = actionTitled(button->menu(), QStringLiteral("Trip"));
    ASSERT_TRUE(peekRow);
    peekRow->trigger();
    ASSERT_EVENTUALLY(tripPaths() == (QStringList{report, notes}));
    EXPECT_TRUE(pane()->opening().peek().has_value()) << "adding leaves Peek open";

    // Its New Workspace… closes Peek and starts the new-workspace card with the shown file.
    QAction *create = actionTitled(button->menu(), QStringLiteral("New Workspace…"));
    ASSERT_TRUE(create);
    ASSERT_TRUE(create->isEnabled());
    create->trigger();
    EXPECT_FALSE(pane()->opening().peek().has_value());
    EXPECT_EQ(draftPaths(), QStringList{notes});
}

// Peek's header offers Open With for a file: the same applications as the item menu's
// Open With for that file alone. A folder gets none.
TEST_F(ItemCommandsTest, PeeksOpenWithListsTheItemMenusApplicationsForAFileOnly)
{
    // An application of the fixture's own that takes text.
    home.file(QStringLiteral(".local/share/applications/fixture-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fixture Editor\nExec=true %F\nMimeType=text/plain;\n");
    open(documents);
    const QString old = documents + QStringLiteral("/Old");
    struct Case {
        QString path;
        bool offered;
    };
    for (const Case &test : {Case{report, true}, Case{old, false}}) {
        SCOPED_TRACE(test.path.toStdString());
        pane()->opening().closePeek();
        pane()->selection().set({test.path});
        pane()->opening().togglePeek();
        auto *peek = window->findChild<PeekOverlay *>();
        ASSERT_TRUE(peek);
        ASSERT_EVENTUALLY(peek->isVisible());
        QToolButton *button = peek->openWithButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isVisibleTo(peek), test.offered);
        if (!test.offered)
            continue;
        EXPECT_FALSE(button->accessibleName().isEmpty());
        ASSERT_TRUE(button->menu());
        Q_EMIT button->menu()->aboutToShow();
        QStringList shown;
        for (QAction *action : button->menu()->actions())
            if (!action->isSeparator())
                shown << action->text();
        const QList<MenuLine> menu = FileContextMenu::build(*pane(), {test.path});
        const MenuLine *openWith = lineWithId(menu, QStringLiteral("openWith"));
        ASSERT_TRUE(openWith);
        QStringList listed;
        for (const MenuLine &line : openWith->children)
            if (line.kind != MenuLine::Kind::divider)
                listed << line.title;
        EXPECT_EQ(shown, listed);
        EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("Fixture Editor"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(pane()->opening().peek().has_value()) << "opening the menu leaves Peek open";
    }
}

TEST_F(ItemCommandsTest, TheQuickBarsSinglePeekIsPeekOnTheOneItem)
{
    open(documents);
    EXPECT_FALSE(QuickBar::enables(MenuEntry::singlePeek, {report, documents + QStringLiteral("/notes.md")}, *pane()));
    ASSERT_TRUE(QuickBar::enables(MenuEntry::singlePeek, {report}, *pane()));
    QuickBar::perform(MenuEntry::singlePeek, {report}, *pane());
    ASSERT_TRUE(pane()->opening().peek().has_value());
    EXPECT_EQ(pane()->opening().peekedItem()->path(), report);
}

// Commands a menu, bar or key asks for whose feature comes with a later part of the
// program: greyed out until then. Each names what brings it.
const QHash<QString, QString> kWaiting = {};

TEST_F(ItemCommandsTest, EveryCommandAskedForIsInstalledByTheWindowOrWaitsForANamedFeature)
{
    open(documents);
    const QString old = documents + QStringLiteral("/Old");
    const QList<QSet<QString>> picks = {{}, {report}, {old}, {report, old}};
    for (const QSet<QString> &paths : picks) {
        pane()->selection().set(paths);
        // The menu bar (every menu and its submenus, with the keys they carry).
        for (QMenu *menu : window->menus()->menus())
            window->menus()->refresh(menu);
        // The item menus, every entry of them also when the layout hides it, and the
        // menu of the folder's empty space.
        FileContextMenu::build(*pane(), paths);
        FileContextMenu::emptySpaceMenu(*pane());
        const QStringList ordered = pane()->actions().orderedAsShown(paths);
        const QStringList folders = pane()->actions().folderPaths(paths);
        for (MenuEntry entry : MenuEntries::all()) {
            // As the menu does: an entry another feature builds whole takes its lines.
            if (!MenuFeatures::entryLines(entry, *pane(), ordered))
                FileContextMenu::itemMenu(entry, *pane(), paths, ordered, folders);
            // The quick bar and the menu's top row.
            QuickBar::enables(entry, paths, *pane());
        }
    }
    // Peek's header.
    pane()->selection().set({report});
    pane()->opening().togglePeek();
    auto *peek = window->findChild<PeekOverlay *>();
    ASSERT_TRUE(peek);
    Q_EMIT peek->addToWorkspaceButton()->menu()->aboutToShow();

    const QSet<QString> asked = CommandHandlers::askedNames();
    ASSERT_GT(asked.size(), 10) << "the menus asked for their commands";
    QStringList missing;
    for (const QString &name : asked)
        if (!CommandHandlers::find(name) && !kWaiting.contains(name))
            missing << name;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "asked for and never installed: " << missing.join(u' ').toStdString();
    // The waiting list stays true: each is asked for and not yet there.
    for (auto it = kWaiting.cbegin(); it != kWaiting.cend(); ++it) {
        EXPECT_TRUE(asked.contains(it.key())) << it.key().toStdString() << " is no longer asked for";
        EXPECT_FALSE(CommandHandlers::find(it.key())) << it.key().toStdString() << " has come with "
                                                       << it.value().toStdString();
    }
}

}

namespace {

// The titles of a menu's actions, dividers left out.
QStringList titlesOf(QMenu *menu)
{
    QStringList titles;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            titles << action->text();
    return titles;
}

}

// A workspace page's file menu has the item menu's Open With: the same applications, and
// for a Markdown file Quendo's own page, which it opens in this window.
TEST_F(ItemCommandsTest, AWorkspaceFilesMenuOpensWithTheItemMenusApplications)
{
    home.file(QStringLiteral(".local/share/applications/fixture-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fixture Editor\nExec=true %F\nMimeType=text/plain;\n");
    const QString notes = documents + QStringLiteral("/notes.md");
    Workspaces::shared().add({QUrl::fromLocalFile(report), QUrl::fromLocalFile(notes)}, trip);
    open(documents);
    state().panes().setOpenWorkspace(trip);
    WorkspaceView *view = nullptr;
    ASSERT_EVENTUALLY((view = window->findChild<WorkspaceView *>()) && view->page().files().size() == 2);
    for (const QString &path : {report, notes}) {
        SCOPED_TRACE(path.toStdString());
        // The page is made anew after the Markdown page: its entries are read each time.
        std::optional<WorkspacePage::FileEntry> entry;
        for (const WorkspacePage::FileEntry &each : view->page().files())
            if (each.file.url.toLocalFile() == path)
                entry = each;
        ASSERT_TRUE(entry);
        QMenu menu;
        view->fillFileMenu(menu, *entry);
        auto *openWith = menu.findChild<QMenu *>(QStringLiteral("openWith"));
        ASSERT_TRUE(openWith);
        const int at = int(menu.actions().indexOf(openWith->menuAction()));
        ASSERT_GT(at, 0);
        EXPECT_EQ(menu.actions().at(at - 1)->text(), QStringLiteral("Open")) << "right after Open";
        const QList<MenuLine> itemMenu = FileContextMenu::build(*pane(), {path});
        const MenuLine *listed = lineWithId(itemMenu, QStringLiteral("openWith"));
        ASSERT_TRUE(listed);
        QStringList lines;
        for (const MenuLine &line : listed->children)
            if (line.kind != MenuLine::Kind::divider)
                lines << line.title;
        EXPECT_EQ(titlesOf(openWith), lines);
        if (path == notes) {
            QAction *quendo = openWith->findChild<QAction *>(QStringLiteral("openWith.quendo"));
            ASSERT_TRUE(quendo);
            EXPECT_FALSE(quendo->icon().isNull()) << "the program's own icon beside its name";
            quendo->trigger();
            ASSERT_EVENTUALLY(state().panes().page() && state().panes().page()->kind == PanesPage::Kind::markdown);
            EXPECT_EQ(state().panes().page()->url.toLocalFile(), notes);
            ASSERT_TRUE(state().panes().markdown());
            EXPECT_EQ(state().panes().markdown()->workspace, trip) << "closing the note goes back to the workspace";
            state().panes().setPage(std::nullopt);
            state().panes().setOpenWorkspace(trip);
            ASSERT_EVENTUALLY((view = window->findChild<WorkspaceView *>()) && view->page().files().size() == 2);
        } else {
            EXPECT_TRUE(titlesOf(openWith).join(u'|').contains(QStringLiteral("Fixture Editor")));
        }
    }
}

// Peek's Info gives an application file the version its card on the Applications page
// shows: a package's without its epoch, an AppImage's from the entry that starts it, and no
// row where nothing says. Nothing of the machine's package database is read.
TEST_F(ItemCommandsTest, PeeksInfoShowsAnApplicationsVersionAsItsCardDoes)
{
    const QString packaged = system.addApp(QStringLiteral("editor"), QStringLiteral("Editor"));
    const QString unowned = system.addApp(QStringLiteral("scratch"), QStringLiteral("Scratch"));
    const QString image = home.file(QStringLiteral("Applications/Tool-2.AppImage"), QByteArray(4096, 'a'));
    home.file(QStringLiteral(".local/share/applications/tool-2.desktop"),
              "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + QFile::encodeName(image) + "\nX-AppImage-Version=2.0.1\n");
    home.file(QStringLiteral(".system/var/lib/dpkg/info/editor:amd64.list"), QFile::encodeName(packaged) + "\n");
    home.file(QStringLiteral(".system/var/lib/dpkg/status"),
              "Package: editor\nStatus: install ok installed\nPriority: optional\nVersion: 1:4.41-2\n");
    struct Case {
        QString path;
        QString version;
    };
    for (const Case &c : {Case{packaged, QStringLiteral("4.41-2")}, Case{unowned, QString()}, Case{image, QStringLiteral("2.0.1")}}) {
        SCOPED_TRACE(c.path.toStdString());
        open(QFileInfo(c.path).path());
        pane()->selection().set({c.path});
        pane()->opening().togglePeek();
        auto *peek = window->findChild<PeekOverlay *>();
        ASSERT_TRUE(peek);
        ASSERT_EVENTUALLY(peek->isVisible() && peek->info());
        PeekInfo *info = peek->info();
        ASSERT_EVENTUALLY(info->info().has_value() && info->shownPath() == c.path);
        EXPECT_EQ(info->valueOf(QStringLiteral("Version")), c.version);
        EXPECT_FALSE(info->valueOf(QStringLiteral("Kind")).isEmpty());
        EXPECT_TRUE(info->valueOf(QStringLiteral("Words")).isEmpty()) << "an application is not counted as a text";
    }
}
