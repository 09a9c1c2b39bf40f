/*
 * Runs the workspace commands on a pane and checks what they leave behind in the shared workspace
 * store, in the pane's toast and on the undo stack. The fixture builds a temporary home, settings
 * and panes, and gives the active pane a stack of its own, so an undo can be started from the
 * toast or from the stack. The tests about the sample swap its saved links for an in-memory list,
 * reached through hooks. Commands that finish later are waited for by running the event loop until
 * the store, the toast or a callback shows the result.
 */
#include "support/TempHome.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "workspaces/SampleWorkspace.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/Workspaces.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// The saved links of the sample's tests: a list the hooks read and change.
struct FakeLinks {
    // Order matters here: removal records positions in this list, and undoing it puts links back
    // at those positions.
    QList<SampleWorkspace::Link> links;
    // Counts calls to the remove hook, not links removed, so a call that matches nothing still
    // shows.
    int removeCalls = 0;

    // The hooks, and the undo function that remove returns, hold a pointer to this object, so it
    // must outlive their last use.
    SampleWorkspace::Links hooks()
    {
        SampleWorkspace::Links h;
        h.inWorkspace = [this](const QUuid &workspace) {
            QList<SampleWorkspace::Link> placed;
            for (const SampleWorkspace::Link &link : links) {
                if (link.workspaces.contains(workspace))
                    placed.append(link);
            }
            return placed;
        };
        h.remove = [this](const QList<QUuid> &ids) -> std::function<void()> {
            ++removeCalls;
            QList<std::pair<int, SampleWorkspace::Link>> taken;
            // Walks from the end so that taking one link leaves the positions still to be visited
            // unchanged. Each recorded index is therefore the link's place in the full list, and
            // prepending keeps them ascending. Removing A and C from A, B, C records (0, A) and
            // (2, C).
            for (int i = links.size() - 1; i >= 0; --i) {
                if (ids.contains(links.at(i).id))
                    taken.prepend({i, links.takeAt(i)});
            }
            // The taken links are copied into the function. Inserting in ascending order rebuilds
            // the old order: with B left, A goes in at 0, then C at 2. The list may have shrunk in
            // the meantime, so the index is capped at its size; an index of 2 in a list of one
            // becomes 1.
            return [this, taken] {
                for (const auto &[index, link] : taken)
                    links.insert(std::min<qsizetype>(index, links.size()), link);
            };
        };
        return h;
    }
};

class WorkspaceActionsTest : public ::testing::Test {
protected:
    // Folders are added one call at a time, in the order given; the folder test counts on the
    // first one given being first in the workspace. The result of create is dereferenced
    // unchecked, so the name must be one the store accepts.
    QUuid workspaceWith(const QString &name, const QList<QString> &folders = {})
    {
        const QUuid id = *Workspaces::shared().create(name, {}, 0x6B56DC);
        for (const QString &f : folders)
            Workspaces::shared().add({QUrl::fromLocalFile(f)}, id);
        return id;
    }
    // Each call makes a fresh id, so two links with the same address can still be told apart.
    SampleWorkspace::Link link(const QString &address, const QList<QUuid> &workspaces, int collections = 0)
    {
        return {QUuid::createUuid(), QUrl(address), collections, workspaces};
    }

    TempHome home;
    AppSettings settings{Defaults::shared()};
    // Members are built in declaration order: this needs the settings and the home above it, and
    // the pane below is a reference into it.
    Panes panes{settings, home.path()};
    DirectoryModel &pane = *panes.active();
    QUndoStack stack;
    FakeLinks fake;

    void SetUp() override { pane.actions().setUndoStack(&stack); }
};

TEST_F(WorkspaceActionsTest, ArchiveRestoreAndDeleteAnnounceThemselvesAndUndo)
{
    const QUuid id = workspaceWith(QStringLiteral("Launch"));
    WorkspaceActions::archiveWorkspace(id, pane);
    EXPECT_TRUE(Workspaces::shared().workspace(id)->isArchived());
    ASSERT_TRUE(pane.actions().toast());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Archived “Launch”"));
    EXPECT_TRUE(pane.actions().toast()->canUndo);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Archive Workspace"));
    pane.actions().undoFromToast();
    EXPECT_FALSE(Workspaces::shared().workspace(id)->isArchived());

    // Refusals say nothing.
    pane.actions().clearToast();
    // The undo has already unarchived the workspace, so there is nothing to restore. The toast is
    // cleared beforehand, or the one from archiving could be mistaken for a new one.
    WorkspaceActions::restoreWorkspace(id, pane);
    EXPECT_FALSE(pane.actions().toast());

    // Opens the workspace's page so that deleting has something to close.
    panes.setOpenWorkspace(id);
    WorkspaceActions::deleteWorkspace(id, pane, panes);
    EXPECT_FALSE(Workspaces::shared().workspace(id));
    EXPECT_EQ(panes.openWorkspace(), std::nullopt);
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Deleted the workspace “Launch”"));
    // Undoes through the stack instead of the toast, to check that a toast still offering this
    // undo does not stay behind.
    stack.undo();
    EXPECT_TRUE(Workspaces::shared().workspace(id));
    EXPECT_EQ(panes.openWorkspace(), std::nullopt); // Undo does not reopen the page
    // Passes with no toast, with one that cannot undo, or with one about something else.
    EXPECT_FALSE(pane.actions().toast() && pane.actions().toast()->canUndo && pane.actions().toast()->message.startsWith(QStringLiteral("Deleted")))
        << "the toast goes with its Undo";
    // Redo deletes it again, and Undo brings it back once more.
    ASSERT_TRUE(stack.canRedo());
    EXPECT_EQ(stack.redoText(), QStringLiteral("Delete Workspace"));
    stack.redo();
    EXPECT_FALSE(Workspaces::shared().workspace(id));
    stack.undo();
    EXPECT_TRUE(Workspaces::shared().workspace(id));
}

TEST_F(WorkspaceActionsTest, RemovingAFolderNamesItAndUndoPutsItBack)
{
    const QString a = home.folder(QStringLiteral("Site"));
    const QString b = home.folder(QStringLiteral("Assets"));
    const QUuid id = workspaceWith(QStringLiteral("Launch"), {a, b});
    // A copy, taken before the removal, so it can name the folder to remove and be compared
    // afterwards.
    const WorkspaceFolder first = Workspaces::shared().workspace(id)->folders.first();
    WorkspaceActions::removeFolder(first, id, pane);
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Removed “Site” from Launch"));
    EXPECT_EQ(pane.actions().toast()->detail, QStringLiteral("The folder itself is untouched"));
    pane.actions().undoFromToast();
    // Being first again shows that the folder returned to its old place ahead of “Assets” and was
    // not appended.
    EXPECT_EQ(Workspaces::shared().workspace(id)->folders.first(), first);
}

TEST_F(WorkspaceActionsTest, UndoOfRemoveSampleBringsBackOnlyWhatItTook)
{
    // removeSample takes no hooks as an argument, so the shared ones are replaced for this test.
    SampleWorkspace::Links::shared() = fake.hooks();
    const QUuid id = workspaceWith(QStringLiteral("Sample"));
    fake.links = {link(QStringLiteral("https://example.com/acme/brand-guide"), {id})};
    WorkspaceActions::removeSample(id, pane, panes);
    EXPECT_FALSE(Workspaces::shared().workspace(id));
    EXPECT_TRUE(fake.links.isEmpty());
    EXPECT_EQ(pane.actions().toast()->detail, std::nullopt); // no command to promise
    // A link saved since stays when the removal is undone.
    const SampleWorkspace::Link later = link(QStringLiteral("https://example.net/new"), {});
    fake.links.append(later);
    // The removed link was recorded at index 0, and the later link now sits there. Undo inserts at
    // 0 and pushes the later one to 1, which gives the first and last checked below.
    pane.actions().undoFromToast();
    EXPECT_TRUE(Workspaces::shared().workspace(id));
    ASSERT_EQ(fake.links.size(), 2);
    EXPECT_EQ(fake.links.first().url, QUrl(QStringLiteral("https://example.com/acme/brand-guide")));
    EXPECT_EQ(fake.links.last().id, later.id);
    // The shared hooks point into this fixture's fake, which ends with the test.
    SampleWorkspace::Links::shared() = {};
}

TEST_F(WorkspaceActionsTest, PinRefusalsAreShownAsFailures)
{
    const QUuid id = workspaceWith(QStringLiteral("Launch"));
    // Files 0.txt to 5.txt fill the limit of six, and none of them raises a toast. The next file
    // would be the seventh pin.
    for (int i = 0; i < 6; ++i)
        WorkspaceActions::togglePin(QUrl::fromLocalFile(home.file(QStringLiteral("%1.txt").arg(i), "x")), id, pane);
    EXPECT_FALSE(pane.actions().toast());
    WorkspaceActions::togglePin(QUrl::fromLocalFile(home.file(QStringLiteral("7.txt"), "x")), id, pane);
    ASSERT_TRUE(pane.actions().toast());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Up to 6 pinned files"));
    EXPECT_TRUE(pane.actions().toast()->isError);
    // Run while the limit is reached: unpinning must still work then, taking six pins to five.
    WorkspaceActions::togglePin(QUrl::fromLocalFile(home.path(QStringLiteral("0.txt"))), id, pane);
    EXPECT_EQ(Workspaces::shared().workspace(id)->pins.size(), 5); // a pinned file unpins
}

TEST_F(WorkspaceActionsTest, PinsReadOffTheMainThreadAreRefusedAndToggledAlike)
{
    const QUuid id = workspaceWith(QStringLiteral("Launch"));
    auto pins = [&] { return Workspaces::shared().workspace(id)->pins.size(); };
    // The call returns before the file has been looked at, so the test runs the event loop for up
    // to five seconds until the refusal appears.
    WorkspaceActions::togglePinLater(QUrl::fromLocalFile(home.folder(QStringLiteral("Site"))), id, pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.actions().toast().has_value(); }, 5000));
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Only files can be pinned"));
    EXPECT_EQ(pins(), 0);
    for (int i = 0; i < 6; ++i) {
        WorkspaceActions::togglePinLater(QUrl::fromLocalFile(home.file(QStringLiteral("%1.txt").arg(i), "x")), id, pane);
        // Waiting in each round keeps one toggle under way at a time, so the count must be exactly
        // i + 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pins() == i + 1; }, 5000)) << i;
    }
    // A marker toast. Waiting for just any toast could end at once on an earlier one, so the wait
    // below looks for a message other than this.
    pane.actions().showToast(PaneToast::make(QStringLiteral("cleared")));
    WorkspaceActions::togglePinLater(QUrl::fromLocalFile(home.file(QStringLiteral("7.txt"), "x")), id, pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.actions().toast() && pane.actions().toast()->message != QStringLiteral("cleared"); }, 5000));
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Up to 6 pinned files"));
    EXPECT_EQ(pins(), 6);
    // A pinned file reached through a symbolic link is the same file: it unpins.
    const QString alias = home.path(QStringLiteral("alias.txt"));
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("0.txt")), alias));
    // Six pins are held here. Were the link taken for another file, it would be refused as a
    // seventh and the count would never drop to five.
    WorkspaceActions::togglePinLater(QUrl::fromLocalFile(alias), id, pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pins() == 5; }, 5000));
}

TEST_F(WorkspaceActionsTest, ADropOfOnlyRefusedItemsSaysNothingWasAdded)
{
    const QUuid id = workspaceWith(QStringLiteral("Launch"));
    const QString partial = home.file(QStringLiteral("film.mp4.part"), "x");
    const Workspaces::AddCounts counts = WorkspaceActions::addItems({QUrl::fromLocalFile(partial)}, id, pane);
    EXPECT_EQ(counts.added(), 0);
    ASSERT_TRUE(pane.actions().toast());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Files still downloading can’t be added yet"));
    EXPECT_TRUE(pane.actions().toast()->isError);
    QEventLoop loop;
    // The callback has to come from the event loop after exec has started: a quit made before that
    // has no effect, and exec would go on waiting.
    WorkspaceActions::addItemsLater({QUrl::fromLocalFile(home.folder(QStringLiteral("Site")))}, id, pane,
                                    [&loop](const Workspaces::AddCounts &) { loop.quit(); });
    loop.exec();
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Added “Site” to Launch"));
    EXPECT_FALSE(pane.actions().toast()->isError);
}

// ---- The sample's retirement ----

class SampleWorkspaceTest : public WorkspaceActionsTest {};

TEST_F(SampleWorkspaceTest, RetiringForgetsTheIdAndDeletesOnlyAnUntouchedSample)
{
    const QString sample = home.folder(QStringLiteral("sample"));
    const QString own = home.folder(QStringLiteral("sample/Acme Brand"));
    const QString outside = home.folder(QStringLiteral("Mine"));
    const QUrl guide(QStringLiteral("https://example.com/acme/brand-guide"));
    // The middle three fields set up one departure from an untouched sample; the last two are the
    // expected outcome.
    struct Case {
        const char *name;
        bool addOutside;
        int collections;       // of the example link
        bool secondWorkspace;  // the example link is in another workspace too
        bool deleted;
        int linksLeft;
    };
    // The workspace and its link are judged separately. With a folder from outside the sample, the
    // workspace stays but its link still goes; a link also filed elsewhere keeps both itself and
    // the workspace.
    const QList<Case> cases = {
        {"untouched", false, 0, false, true, 0},
        {"a folder of the user's", true, 0, false, false, 0},
        {"the link in a collection", false, 1, false, false, 1},
        {"the link in another workspace", false, 0, true, false, 1},
    };
    for (const Case &c : cases) {
        // The store is shared by all the rows, so each starts from an empty one.
        Workspaces::shared().setAll({});
        const QUuid id = workspaceWith(QString::fromLatin1(c.name), c.addOutside ? QList<QString>{own, outside} : QList<QString>{own});
        QList<QUuid> placedIn = {id};
        // A random id with no workspace behind it is enough to count as another placement.
        if (c.secondWorkspace)
            placedIn.append(QUuid::createUuid());
        fake.links = {link(guide.toString(), placedIn, c.collections)};
        settings.setSampleWorkspaceID(id);
        // The answer follows the stored id, so it turns false after the removal even in rows where
        // the workspace stays.
        EXPECT_TRUE(SampleWorkspace::isSample(id, settings)) << c.name;
        SampleWorkspace::remove(settings, Workspaces::shared(), fake.hooks(), sample);
        EXPECT_EQ(settings.sampleWorkspaceID(), std::nullopt) << c.name;
        EXPECT_FALSE(SampleWorkspace::isSample(id, settings)) << c.name;
        EXPECT_EQ(!Workspaces::shared().workspace(id), c.deleted) << c.name;
        EXPECT_EQ(fake.links.size(), c.linksLeft) << c.name;
    }
    EXPECT_TRUE(QFileInfo::exists(own)); // nothing on disk is touched

    // No stored id: nothing is read or written.
    fake.removeCalls = 0;
    // The last row kept its workspace, so there is one here that a wrong removal could delete.
    const int before = int(Workspaces::shared().all().size());
    SampleWorkspace::remove(settings, Workspaces::shared(), fake.hooks(), sample);
    EXPECT_EQ(fake.removeCalls, 0);
    EXPECT_EQ(Workspaces::shared().all().size(), before);
}

TEST_F(SampleWorkspaceTest, AnIdWhoseWorkspaceIsGoneIsStillForgottenWithItsLinks)
{
    // No workspace was ever created with this id, so the lookup finds nothing, yet the link placed
    // under it must still go.
    const QUuid gone = QUuid::createUuid();
    fake.links = {link(QStringLiteral("https://example.org/sample-workspace"), {gone})};
    settings.setSampleWorkspaceID(gone);
    SampleWorkspace::remove(settings, Workspaces::shared(), fake.hooks(), home.path(QStringLiteral("sample")));
    EXPECT_EQ(settings.sampleWorkspaceID(), std::nullopt);
    EXPECT_TRUE(fake.links.isEmpty());
    EXPECT_EQ(SampleWorkspace::tips().size(), 5);
}

TEST_F(WorkspaceActionsTest, LocatingAMissingFileRelinksItToTheChosenFileOnly)
{
    const QUuid id = workspaceWith(QStringLiteral("Launch"));
    const QString old = home.file(QStringLiteral("plan.txt"), "x");
    Workspaces::shared().add({QUrl::fromLocalFile(old)}, id);
    // A copy that keeps the old path and id, for comparison after the entry has been changed.
    const WorkspaceItem file = Workspaces::shared().workspace(id)->files.first();
    QFile::remove(old);
    const QString moved = home.file(QStringLiteral("Archive/plan.txt"), "x");

    // A folder cannot stand in for a file: nothing changes.
    EXPECT_FALSE(WorkspaceActions::locate(file, false, id, QUrl::fromLocalFile(home.folder(QStringLiteral("Archive")))));
    EXPECT_EQ(Workspaces::shared().workspace(id)->files.first().path(), old);

    bool checked = false;
    // The new path is in the store as soon as this returns, and is read before any waiting; the
    // callback is waited for separately. It writes to a local variable, which has to exist until
    // then.
    EXPECT_TRUE(WorkspaceActions::locate(file, false, id, QUrl::fromLocalFile(moved), [&] { checked = true; }));
    const WorkspaceItem relinked = Workspaces::shared().workspace(id)->files.first();
    // The same id shows that the entry was changed in place, not removed and added anew.
    EXPECT_EQ(relinked.id, file.id);
    EXPECT_EQ(relinked.path(), moved);
    EXPECT_TRUE(relinked.state.isFound());
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 5000));
    EXPECT_TRUE(QFileInfo::exists(moved)); // nothing on disk moves
}

}
