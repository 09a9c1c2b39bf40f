#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/preview/views/PeekOverlay.h"
#include "workspaces/Workspaces.h"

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

    // Add to Workspace lists the workspace, and its row adds the picked item with a toast.
    const MenuLine *row = lineWithId(menu, QStringLiteral("addToWorkspace.") + trip.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, QStringLiteral("Trip"));
    ASSERT_TRUE(row->enabled);
    row->perform();
    ASSERT_EVENTUALLY(tripPaths() == QStringList{old});
    ASSERT_EVENTUALLY(pane()->toast().has_value());
    EXPECT_TRUE(pane()->toast()->message.contains(QStringLiteral("Trip"))) << pane()->toast()->message.toStdString();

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
    pane()->setSelection({report});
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
    pane()->setSelection({notes});
    pane()->togglePeek();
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
    EXPECT_TRUE(pane()->peek().has_value()) << "adding leaves Peek open";

    // Its New Workspace… closes Peek and starts the new-workspace card with the shown file.
    QAction *create = actionTitled(button->menu(), QStringLiteral("New Workspace…"));
    ASSERT_TRUE(create);
    ASSERT_TRUE(create->isEnabled());
    create->trigger();
    EXPECT_FALSE(pane()->peek().has_value());
    EXPECT_EQ(draftPaths(), QStringList{notes});
}

}
