/*
 * Drives SidebarModel through the workspace hooks and checks the outcome in four places: the
 * shared store, the visible rows, the undo stack and the pane's toast. Calls on the model go
 * through the hooks to the store, and the store's changes come back as rows. The expected rows are
 * exact lists, so the tests that compare them need the shared store to start empty.
 */
#include "support/TempHome.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarModel.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "workspaces/WorkspaceSidebar.h"
#include "workspaces/Workspaces.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// The sidebar's workspace rows and menu commands over the real store, with Undo.
class WorkspaceSidebarTest : public ::testing::Test {
protected:
    // The active pane gets the stack so that the tests can inspect and undo what the sidebar's
    // commands push. The hooks are in place before the model is built.
    void SetUp() override
    {
        pane.actions().setUndoStack(&stack);
        SidebarWorkspaces::shared() = WorkspaceSidebar::hooks();
        model = std::make_unique<SidebarModel>(panes, settings, saved, locations, SidebarWindow());
    }
    // The hooks are shared by the whole process, so they are reset here to keep them from reaching
    // later tests.
    void TearDown() override { SidebarWorkspaces::shared() = SidebarWorkspaces(); }

    // Flattens the workspace section to titles, without its header and with a tilde before
    // archived workspaces. The Archived divider and the New Workspace… row are entries of their
    // own and appear as plain titles.
    QStringList rows() const
    {
        QStringList out;
        for (const SidebarEntry &entry : model->entries())
            if (entry.section == QLatin1String("Workspaces") && entry.type != SidebarEntry::Type::header)
                out << (entry.archived ? u'~' + entry.title : entry.title);
        return out;
    }

    TempHome home;
    AppSettings settings{Defaults::shared()};
    Panes panes{settings, home.path()};
    // Bound once to the pane active at construction, so panes has to be declared before it.
    DirectoryModel &pane = *panes.active();
    QUndoStack stack;
    // A made-up mount table with a single root file system keeps the volumes independent of the
    // machine running the test.
    Volumes volumes{home.file(QStringLiteral("mountinfo"), "26 1 259:2 / / rw - ext4 /dev/vda rw\n"), QStringLiteral("alice")};
    LocationsStore locations{volumes, home.path(), home.folder(QStringLiteral("Trash"))};
    SavedFolders saved{Defaults::shared(), QStringLiteral("sidebarFavorites"), QStringList{}, home.path(QStringLiteral("Trash"))};
    // Declared last and therefore destroyed first, while the panes, settings and stores it was
    // built with still exist.
    std::unique_ptr<SidebarModel> model;
};

TEST_F(WorkspaceSidebarTest, ArchivingAndRestoringFromTheSidebarMoveTheRowAndUndo)
{
    Workspaces &store = Workspaces::shared();
    const QUuid launch = *store.create(QStringLiteral("Launch"), {}, 0x6B56DC);
    const QUuid taxes = *store.create(QStringLiteral("Taxes"), {}, 0xD97706);
    settings.setShowsArchivedWorkspaces(true);
    // Created after the setup calls, so only signals from archiving onwards are counted.
    QSignalSpy changed(model.get(), &SidebarModel::changed);

    model->archiveWorkspace(launch);
    EXPECT_TRUE(store.workspace(launch)->isArchived());
    EXPECT_GE(changed.count(), 1); // the sidebar hears the store
    EXPECT_EQ(rows(), (QStringList{"Taxes", "Archived", "~Launch"}));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Archive Workspace"));
    // An assertion that stops the test, because the next line dereferences the toast.
    ASSERT_TRUE(pane.actions().toast());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Archived “Launch”"));
    stack.undo();
    EXPECT_FALSE(store.workspace(launch)->isArchived());
    // Launch was created first but returns after Taxes: undoing an archive puts the row at the end
    // of the active ones, not in its old place.
    EXPECT_EQ(rows(), (QStringList{"Taxes", "Launch"}));

    model->archiveWorkspace(taxes);
    model->restoreWorkspace(taxes);
    EXPECT_FALSE(store.workspace(taxes)->isArchived());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Restore Workspace"));
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("“Taxes” is back in the sidebar"));
    // Undoes only the restore, the top command, so Taxes ends up archived again rather than back
    // at its starting state.
    stack.undo();
    EXPECT_TRUE(store.workspace(taxes)->isArchived());
}

TEST_F(WorkspaceSidebarTest, DeletingFromTheSidebarClosesItsPageAndUndoBringsItBack)
{
    Workspaces &store = Workspaces::shared();
    const QUuid launch = *store.create(QStringLiteral("Launch"), {}, 0x6B56DC);
    // The page has to be open beforehand, or the check that deleting closes it would prove
    // nothing.
    panes.setOpenWorkspace(launch);
    model->deleteWorkspace(launch);
    EXPECT_FALSE(store.workspace(launch));
    EXPECT_EQ(panes.openWorkspace(), std::nullopt);
    // With no workspace left, the section shows a single row offering to create one; it goes away
    // again once undo brings Launch back.
    EXPECT_EQ(rows(), QStringList{"New Workspace…"});
    EXPECT_EQ(stack.undoText(), QStringLiteral("Delete Workspace"));
    stack.undo();
    EXPECT_TRUE(store.workspace(launch));
    EXPECT_EQ(rows(), QStringList{"Launch"});
}

TEST_F(WorkspaceSidebarTest, ColourIsSavedWithoutUndoAndTheSameColourWritesNothing)
{
    Workspaces &store = Workspaces::shared();
    const QUuid launch = *store.create(QStringLiteral("Launch"), {}, 0x6B56DC);
    // Set up after create, so that saving the new workspace is not counted.
    QSignalSpy saves(&store, &Workspaces::saved);
    model->setWorkspaceColour(launch, 0x6B56DC);
    EXPECT_EQ(saves.count(), 0);
    model->setWorkspaceColour(launch, 0x2E9E5B);
    EXPECT_EQ(store.workspace(launch)->colour, 0x2E9E5Bu);
    EXPECT_EQ(saves.count(), 1);
    // The colour change reached the store and was saved once, yet left no command to undo.
    EXPECT_EQ(stack.count(), 0);
    // The menu names the store's eight presets.
    const SidebarWorkspaces hooks = WorkspaceSidebar::hooks();
    ASSERT_EQ(hooks.swatches.size(), 8);
    EXPECT_EQ(hooks.swatches.first().name, QStringLiteral("Purple"));
    EXPECT_EQ(hooks.swatches.last().colour, 0x6B7280u);
}

TEST_F(WorkspaceSidebarTest, MovingRowsKeepsTheArchivedLastAndDropsAddWithTheirToast)
{
    Workspaces &store = Workspaces::shared();
    ASSERT_TRUE(store.create(QStringLiteral("First"), {}, 0x6B56DC));
    // Created between First and Second, so that the rows below show the archived workspace moving
    // behind both.
    const QUuid old = *store.create(QStringLiteral("Old"), {}, 0x6B56DC);
    const QUuid second = *store.create(QStringLiteral("Second"), {}, 0x6B56DC);
    store.archive(old, QDateTime::currentDateTime());
    settings.setShowsArchivedWorkspaces(true);
    ASSERT_EQ(rows(), (QStringList{"First", "Second", "Archived", "~Old"}));
    // Indexes count the active rows: 1 is Second, although Old was created before it. The archived
    // part stays last after the move.
    model->moveWorkspaces({1}, 0);
    EXPECT_EQ(rows(), (QStringList{"Second", "First", "Archived", "~Old"}));

    // Dropped items are read off the main thread and arrive a moment later, with a toast
    // without Undo.
    const QString folder = home.folder(QStringLiteral("Project"));
    EXPECT_TRUE(model->dropOnWorkspace({QUrl::fromLocalFile(folder)}, second));
    // Waiting runs the event loop, which the result of the background read needs to be delivered.
    // The toast has its own wait, so the test does not rely on both arriving together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.workspace(second)->folders.isEmpty(); }));
    EXPECT_EQ(store.workspace(second)->folders.first().path(), folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.actions().toast().has_value(); }));
    EXPECT_FALSE(pane.actions().toast()->canUndo);
    // Covers the move as well as the drop: neither put a command on the stack.
    EXPECT_EQ(stack.count(), 0);
    // An archived workspace takes no drop.
    EXPECT_TRUE(model->dropOnWorkspace({QUrl::fromLocalFile(folder)}, old));
    EXPECT_TRUE(store.workspace(old)->folders.isEmpty());
}

}
