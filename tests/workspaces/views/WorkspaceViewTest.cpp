/*
 * Drives a whole workspace page against the shared stores and a temporary home, with the page's
 * slow disk reads replaced by canned answers. The fixture makes a workspace, opens it as a
 * WorkspacePage inside a WorkspaceView, and the tests then click, type, paste, drop or fill menus
 * and look at the widgets, the stores and the undo stacks. Changes reach the widgets in a later
 * turn, so tests call redrawNow when they need the new page at once and wait with a time limit
 * where a worker is involved. The later tests hold the loader's workers at gates, which lets them
 * see what the page shows before and after each answer. Settings that choose a look are written
 * before the page is opened.
 */
#include "workspaces/views/WorkspaceView.h"

#include "Eventually.h"
#include "TempHome.h"
#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/LinkWall.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/model/DirectoryModel.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/views/SizeText.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/ArchivedBanner.h"
#include "workspaces/views/DocumentList.h"
#include "workspaces/views/DocumentTiles.h"
#include "workspaces/views/WorkspaceRecentColumn.h"
#include "workspaces/views/WorkspaceRows.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/FolderList.h"
#include "workspaces/views/WorkspaceFolderCard.h"
#include "workspaces/views/WorkspaceGrid.h"
#include "workspaces/views/SampleViews.h"
#include "workspaces/views/PageItem.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceLinkViews.h"
#include "workspaces/views/WorkspacePill.h"
#include "workspaces/views/WorkspaceTabBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// A flag a fake loader's worker waits at until the test lets it go.
using Gate = std::shared_ptr<std::atomic_bool>;
// The flag is shared, not owned by the test: each loader closure keeps a copy of the pointer, so a
// worker still polling after the test's locals are gone reads a live flag.
Gate closedGate() { return std::make_shared<std::atomic_bool>(false); }
// Call it from a loader's worker only. It blocks its thread, and on the main thread, which is the
// one that opens the gate, it would wait for itself.
void waitAt(const Gate &go)
{
    while (!go->load())
        QThread::msleep(2);
}
// Lets both workers go when the test leaves, however it leaves.
struct GatesOpenOnLeave {
    Gate a, b;
    // A failed ASSERT returns from the test at once, and without this the workers would poll a
    // closed gate for ever. The fixture's view goes later, in TearDown, so the gates are already
    // open by then. Opening a gate twice changes nothing.
    ~GatesOpenOnLeave() { a->store(true), b->store(true); }
};


using State = WorkspaceItemState;

// The disk reads of the page, answered at once from the tree the test made.
WorkspacePage::Loader fakeLoader()
{
    WorkspacePage::Loader loader;
    // Each folder reports two items whatever is on the disk, which is where the "2 items" text of
    // a card comes from.
    loader.facts = [](const QString &) {
        WorkspacePage::QuickFacts facts;
        facts.count = 2;
        return facts;
    };
    // The walk finds nothing in the folders, so a row under changed lately comes from the
    // workspace's own files.
    loader.recent = [](const QStringList &, const std::atomic_bool *) { return WorkspaceScan::Recent{}; };
    loader.search = [](const QString &, const QStringList &, const std::atomic_bool *) { return QList<WorkspaceScan::Found>{}; };
    loader.size = [](const QString &, const std::atomic_bool *) { return std::optional<qint64>(1000); };
    // The same values serve for any path. The date is yesterday's, recent enough to count as a
    // change made lately.
    loader.fileValues = [](const QString &) {
        WorkspacePage::FileValues values;
        values.size = 10;
        values.modified = QDateTime::currentDateTime().addDays(-1);
        values.contentType = QStringLiteral("text/plain");
        return values;
    };
    return loader;
}

// Flattens a menu into strings, so one comparison covers the entries, their order and their state.
// A separator becomes "-", and a disabled entry named Peek becomes "Peek (off)".
QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (QAction *action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return out;
}

// Holds one window and at most one open page over a temporary home with two folders and a text
// file. A test calls make for an id and open to show it; view is null until then.
class WorkspaceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<AppSettings>(Defaults::shared());
        window = std::make_unique<ContentState>(*settings, home.folder(QStringLiteral("Downloads")));
        // Hands the window this fixture's undo stack, which is where the test of the archived
        // banner looks for the Restore command.
        window->windowAppeared(&undo);
        alpha = home.folder(QStringLiteral("Projects/Alpha"));
        beta = home.folder(QStringLiteral("Projects/Beta"));
        notes = home.file(QStringLiteral("Documents/notes.txt"), "notes");
    }
    void TearDown() override
    {
        // The view was built on the window and the window on the settings, so they go in that
        // order. The settings follow by themselves when the fixture is destroyed.
        view.reset();
        window.reset();
        // The shared lookup outlives the fixture, and the closure put there by open captures this,
        // so it has to be cleared before the fixture goes.
        StoreLookups::shared().workspace = {};
    }

    Workspaces &store() { return Workspaces::shared(); }

    // Takes folders and files alike as paths; the store sorts them into the workspace's folders
    // and files. If creation fails the test is marked as failed and goes on with a null id.
    QUuid make(const QString &name, const QStringList &items)
    {
        QList<QUrl> urls;
        for (const QString &item : items)
            urls << QUrl::fromLocalFile(item);
        const auto id = store().create(name, QString(), 0x2F6FDB, urls);
        EXPECT_TRUE(id.has_value());
        return id.value_or(QUuid());
    }

    // Opens the page in the window, as the window's route does.
    WorkspaceView &open(const QUuid &id)
    {
        // Answers from the store at the time of asking, so a renamed or removed workspace is seen
        // as it is now, and an unknown id gives no value.
        StoreLookups::shared().workspace = [this](const QUuid &wanted) -> std::optional<StoreLookups::WorkspaceInfo> {
            const auto w = store().workspace(wanted);
            if (!w)
                return std::nullopt;
            return StoreLookups::WorkspaceInfo{w->id, w->name, w->colour, {}, {}};
        };
        window->panes().setOpenWorkspace(id);
        // No desktop search and no real folder walks, so what the page shows depends on the store
        // and the canned loader alone.
        auto page = std::make_unique<WorkspacePage>(id, store(), Defaults::shared(), WorkspaceDesktopSearch::none(), fakeLoader());
        page->refresh();
        // Opening again replaces the view. The new one is built first and the old one deleted on
        // assignment, so widget pointers taken from an earlier open must not be used after it.
        view = std::make_unique<WorkspaceView>(*window, std::move(page));
        view->resize(700, 800);
        // Builds the sections now instead of in a later turn of the event loop, so find can look
        // for them as soon as open returns.
        view->redrawNow();
        return *view;
    }

    // Searches the whole tree under the view and gives the first match, or null if there is none.
    // Without a name the type alone decides. A redraw may replace the widget found, so look it up
    // again afterwards.
    template <typename T> T *find(const QString &name = {}) const { return view->findChild<T *>(name); }

    // Members are destroyed in reverse order, so the temporary home and the undo stack, declared
    // first, outlive the settings, the window and the view.
    TempHome home;
    QUndoStack undo;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> window;
    std::unique_ptr<WorkspaceView> view;
    QString alpha, beta, notes;
};

TEST_F(WorkspaceViewTest, ArchivedWorkspaceShowsTheBannerUntilRestored)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha});
    open(id);
    EXPECT_EQ(find<ArchivedBanner>(), nullptr);
    ASSERT_TRUE(store().archive(id, QDateTime::currentDateTime()));
    // The store has changed but the page is built from an earlier state; this brings the banner in
    // without waiting for the event loop.
    view->redrawNow();
    ArchivedBanner *banner = find<ArchivedBanner>();
    ASSERT_NE(banner, nullptr);
    banner->restoreButton()->click();
    // The click changes the store straight away, while the banner itself is looked for only after
    // the next redraw.
    EXPECT_FALSE(store().workspace(id)->isArchived());
    view->redrawNow();
    EXPECT_EQ(find<ArchivedBanner>(), nullptr);
    // Restoring is undoable: Undo archives it again.
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoText(), QStringLiteral("Restore Workspace"));
    undo.undo();
    EXPECT_TRUE(store().workspace(id)->isArchived());
}

// Tabs separate kinds of items, so one kind needs none. Two folders give an empty list, while a
// folder and a text file give overview, folders and documents; images and links get no tab because
// the workspace holds none.
TEST_F(WorkspaceViewTest, TabsAppearOnlyWithTwoKindsOfItems)
{
    const QUuid onlyFolders = make(QStringLiteral("Folders only"), {alpha, beta});
    open(onlyFolders);
    EXPECT_TRUE(view->tabsShown().isEmpty());
    // The view is not shown in this test, so isVisible would be false for any child. isVisibleTo
    // leaves the state of the view itself out of the answer.
    EXPECT_FALSE(view->tabBar()->isVisibleTo(view.get()));
    EXPECT_EQ(view->tabInForce(), WorkspaceTab::overview);

    const QUuid mixed = make(QStringLiteral("Mixed"), {alpha, notes});
    open(mixed);
    EXPECT_EQ(view->tabsShown(), (QList<WorkspaceTab>{WorkspaceTab::overview, WorkspaceTab::folders, WorkspaceTab::documents}));
    EXPECT_TRUE(view->tabBar()->isVisibleTo(view.get()));
    // A remembered tab whose items are gone falls back to the overview.
    view->page().setTab(WorkspaceTab::images);
    // The tab in force is worked out when asked, not read straight from what was set: images was
    // stored, but there is no such tab here.
    EXPECT_EQ(view->tabInForce(), WorkspaceTab::overview);
    view->page().setTab(WorkspaceTab::documents);
    view->redrawNow();
    EXPECT_TRUE(view->tabBar()->button(WorkspaceTab::documents)->isSelected());
}

// The view keeps the id of a workspace that the store no longer knows, and has to stand as a
// placeholder instead of failing.
TEST_F(WorkspaceViewTest, DeletedWorkspaceBecomesAPlaceholderThatTakesNoDrops)
{
    const QUuid id = make(QStringLiteral("Gone"), {alpha});
    open(id);
    ASSERT_TRUE(store().remove(id).has_value());
    view->redrawNow();
    auto *title = find<QLabel>(QStringLiteral("deletedTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisibleTo(view.get()));
    EXPECT_EQ(title->text(), QStringLiteral("This workspace was deleted"));
    // With this off, Qt delivers no drags to the page, so nothing can be dropped into a workspace
    // that is gone.
    EXPECT_FALSE(view->acceptDrops());
}

TEST_F(WorkspaceViewTest, TwoCharactersOfSearchReplaceTheSections)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    // Three characters were typed but only one is left without the spaces, so this stays below the
    // two that start a search.
    window->setSearchFieldText(QStringLiteral(" a "));
    view->redrawNow();
    EXPECT_FALSE(view->isSearching());
    EXPECT_EQ(find<QWidget>(QStringLiteral("searchResults")), nullptr);
    window->setSearchFieldText(QStringLiteral("ab"));
    view->redrawNow();
    EXPECT_TRUE(view->isSearching());
    EXPECT_NE(find<QWidget>(QStringLiteral("searchResults")), nullptr);
    // Going back to one character must also take the results down again, not just leave them
    // standing.
    window->setSearchFieldText(QStringLiteral("a"));
    view->redrawNow();
    EXPECT_EQ(find<QWidget>(QStringLiteral("searchResults")), nullptr);
}

// The drop comes from a source that proposes a move, the case in which a file could be lost. The
// event is passed through QObject because event() is public there and protected in QWidget.
TEST_F(WorkspaceViewTest, ADropIsTakenAsALinkAndMovesNothing)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha});
    open(id);
    const QString report = home.file(QStringLiteral("Downloads/report.pdf"), "%PDF");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(report)});
    QDropEvent drop(QPointF(50, 50), Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    // A source that is told its move was carried out may delete the original. The page therefore
    // has to answer with a link action, which is what the check of dropAction below stands for.
    drop.setDropAction(Qt::MoveAction);
    // Straight to the page: the application routes drops only during a real drag.
    static_cast<QObject *>(view.get())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::LinkAction);
    // The dropped items are read off the main thread, then added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().workspace(id)->files.isEmpty(); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(report));
    const auto files = store().workspace(id)->files;
    // Stops the test if the count is wrong, so that first() below is not called on an empty list.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().path(), report);
}

// A false answer from togglePeek means the key was not used and may go on to others. Two cases
// give it: no selection, and a selection whose file cannot be found.
TEST_F(WorkspaceViewTest, SpacePassesOnWithoutAFoundSelectedFile)
{
    const QUuid id = make(QStringLiteral("Taxes"), {notes});
    open(id);
    EXPECT_FALSE(view->togglePeek()); // nothing selected
    const WorkspaceFile file = store().workspace(id)->files.first();
    QFile::remove(notes);
    // The spy is made before the check starts, so a check that finishes quickly is still recorded.
    QSignalSpy checked(&store(), &Workspaces::checksFinished);
    store().check(id);
    // wait() returns on a new signal only. If the check were already over, it would sit out the
    // five seconds and fail, so the number of running checks is asked first.
    if (store().runningChecks() > 0) {
        ASSERT_TRUE(checked.wait(5000));
    }
    ASSERT_EQ(store().workspace(id)->files.first().state, WorkspaceItemState::missing());
    // The store knows that the file is missing, but the page holds its own entries and has to take
    // the new state in before the file is selected.
    view->page().refresh();
    view->selectFile(file.id);
    EXPECT_FALSE(view->togglePeek()); // the selected file is missing
}

TEST_F(WorkspaceViewTest, ActionsThatLeaveThePageCloseIt)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    ASSERT_EQ(window->panes().openWorkspace(), id);
    view->reveal(QUrl::fromLocalFile(notes));
    // The page closes within the call to reveal, while the pane's folder is waited for below.
    EXPECT_FALSE(window->panes().openWorkspace().has_value());
    // The pane looks at the file on a worker before it goes.
    ASSERT_EVENTUALLY_EQ(window->panes().active()->currentFolder(), QFileInfo(notes).path());
}

// The item's own folder opens in this window's pane with the item selected; no other program starts.
TEST_F(WorkspaceViewTest, OpenItemLocationShowsTheItemInItsFolderHere)
{
    // One workspace serves both rounds. Alpha must lead to Projects with Alpha selected, and
    // notes.txt to Documents with the file selected.
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    for (const bool folder : {true, false}) {
        // The entry closes the page when triggered, so the second round needs it opened again.
        open(id);
        QMenu menu;
        if (folder)
            view->fillFolderMenu(menu, view->page().cards().first(), false);
        else
            view->fillFileMenu(menu, view->page().files().first());
        // The entry is looked up by its text, since its place in the menu differs between folders
        // and files and with the entries other features add.
        QAction *entry = nullptr;
        for (QAction *action : menu.actions())
            if (action->text() == QStringLiteral("Open Item Location"))
                entry = action;
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        const QString item = folder ? alpha : notes;
        EXPECT_FALSE(window->panes().openWorkspace().has_value()) << item.toStdString();
        DirectoryModel *pane = window->panes().active();
        // The folder is expected at once, but the selection is waited for, since it can only be
        // made when the folder's items are known.
        EXPECT_EQ(pane->currentFolder(), QFileInfo(item).path());
        ASSERT_EVENTUALLY(pane->selection().paths() == QSet<QString>{item});
    }
}

TEST_F(WorkspaceViewTest, ARedrawWaitsWhileAnItemsMenuIsOpen)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    view->show();
    // A QPointer turns null when its widget is deleted, so it tells whether the page was rebuilt.
    // Any section directly under the content will do, because a rebuild replaces it.
    QPointer<QWidget> section = view->content()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(section);
    // An item's menu is open: rebuilding now would delete the item under it.
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    // popup returns at once, unlike exec, so the test can ask for a redraw while the menu is still
    // open.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    view->redrawNow();
    EXPECT_TRUE(section);
    // Connected before the menu closes, so the redraw that was held back cannot slip past unseen.
    QSignalSpy redrawn(view.get(), &WorkspaceView::redrawn);
    menu.close();
    ASSERT_TRUE(redrawn.wait(2000));
    // The old section is gone, which shows that the redraw was put off and not dropped.
    EXPECT_FALSE(section);
}

// One folder menu. The index decides which move entry is disabled, vertical chooses Up and Down
// over Left and Right, and SHOW in expected stands for the entry that opens the item's location.
struct FolderMenuCase {
    const char *name;
    State state;
    int index; // of the folder among three
    bool vertical;
    QStringList expected;
};

// Adds only the parameter interface, because the fixture already brings in ::testing::Test and
// TestWithParam would bring in a second one.
class FolderMenus : public WorkspaceViewTest, public ::testing::WithParamInterface<FolderMenuCase> {};

TEST_P(FolderMenus, OfferTheEntriesOfTheFoldersState)
{
    const FolderMenuCase c = GetParam();
    const QString gamma = home.folder(QStringLiteral("Projects/Gamma"));
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, beta, gamma});
    open(id);
    WorkspacePage::Card card = view->page().cards().at(c.index);
    // Only this copy of the card is changed. The store still holds a found folder, so the menu has
    // to go by the card it is given.
    card.folder.state = c.state;
    QMenu menu;
    view->fillFolderMenu(menu, card, c.vertical);
    // The move entries are on or off by the folder's place.
    // The terminal and editor entries depend on what this machine has installed.
    QStringList got;
    // Keeps "Open in Other Pane" if it is there and drops the other "Open in" entries. Only the
    // move entries have their enabled state compared; the rest are compared by text.
    for (QAction *a : menu.actions())
        if (!a->text().startsWith(QStringLiteral("Open in ")) || a->text() == QStringLiteral("Open in Other Pane"))
            got << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + (a->text().startsWith(QStringLiteral("Move")) && !a->isEnabled() ? " (off)" : ""));
    QStringList expected = c.expected;
    expected.replaceInStrings(QStringLiteral("SHOW"), QStringLiteral("Open Item Location"));
    EXPECT_EQ(got, expected);
}

// Closes the folder, file and link menus checked here, whatever state the item is in.
const QString kRemove = QStringLiteral("Remove from Workspace");
// Places 0 and 2 are the two ends of three folders, so one move entry is off in each; place 1 has
// both on. A missing folder offers Locate… instead of opening. An unplugged one offers neither, so
// its list begins with a separator.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderMenus,
    ::testing::Values(
        FolderMenuCase{"firstFound", State::found(), 0, false,
                       {"Open", "SHOW", "-", "Move Left (off)", "Move Right", "-", kRemove}},
        FolderMenuCase{"lastFoundInList", State::found(), 2, true,
                       {"Open", "SHOW", "-", "Move Up", "Move Down (off)", "-", kRemove}},
        FolderMenuCase{"missing", State::missing(), 1, false, {"Locate…", "-", "Move Left", "Move Right", "-", kRemove}},
        FolderMenuCase{"unplugged", State::notConnected(QStringLiteral("Backup")), 1, false,
                       {"-", "Move Left", "Move Right", "-", kRemove}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkspaceViewTest, FileMenuOffersPinOrUnpin)
{
    const QUuid id = make(QStringLiteral("Taxes"), {notes});
    open(id);
    // A copy taken before the file is pinned and used for both menus. The change from Pin to Unpin
    // therefore cannot come from the entry and has to be looked up when the menu is filled.
    const WorkspacePage::FileEntry entry = view->page().files().first();
    QMenu before;
    view->fillFileMenu(before, entry);
    QStringList got = titles(before);
    // This test is about which entries there are, so the marks for disabled ones are taken off
    // before comparing.
    got.replaceInStrings(QStringLiteral(" (off)"), QString());
    // One entry shows where it lies: the window's own "Open Item Location". Open With comes
    // with the program's applications (other tests of this run may have put them in).
    QStringList expected{"Open", "Peek", "-", "Open Item Location", "Copy", "-", "Pin to Top", "-", kRemove};
    // Open With belongs second, between Open and Peek, so the expected list grows at index 1 when
    // the feature is installed.
    if (MenuFeatures::current().entryLines)
        expected.insert(1, QStringLiteral("Open With"));
    EXPECT_EQ(got, expected);
    ASSERT_EQ(store().pin(entry.file.url, id), Workspaces::PinResult::pinned);
    QMenu after;
    view->fillFileMenu(after, entry);
    EXPECT_TRUE(titles(after).contains(QStringLiteral("Unpin")));
}

// An empty workspace still gets a cover and the card for adding a folder, so the user has
// somewhere to begin.
TEST_F(WorkspaceViewTest, CoverSaysWhatTheWorkspaceHolds)
{
    const QUuid empty = make(QStringLiteral("Empty"), {});
    open(empty);
    EXPECT_EQ(view->cover()->name(), QStringLiteral("Empty"));
    EXPECT_EQ(view->cover()->stats(), QStringLiteral("Nothing in it yet"));
    EXPECT_NE(view->content()->findChild<QWidget *>(QStringLiteral("addFolderCard")), nullptr);
}

// A link saved into a workspace through the real saved-links store, two days ago.
QUuid saveLink(const QUuid &workspace, const QString &url)
{
    const auto added = Bookmarks::shared().add(QUrl(url), std::nullopt, workspace, QDateTime::currentDateTime().addDays(-2));
    EXPECT_TRUE(added.has_value());
    // If the store takes no link, the EXPECT above has failed the test already, and the null id
    // avoids reading an empty optional.
    return added ? added->id : QUuid();
}

// The two flags are the settings written before the page opens, and view is the object name of the
// widget that must then hold the links.
struct LinkLook {
    const char *name;
    bool linksAsTiles;
    bool asCards;
    const char *view;
};

class WorkspaceLinkLookTest : public WorkspaceViewTest, public ::testing::WithParamInterface<LinkLook> {};

TEST_P(WorkspaceLinkLookTest, TheWorkspacesLinksShowInTheChosenLook)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    saveLink(id, QStringLiteral("https://www.example.org/a"));
    saveLink(id, QStringLiteral("https://sample.net/b"));
    Bookmarks::shared().add(QUrl(QStringLiteral("https://elsewhere.test/"))); // in no workspace
    settings->setWorkspaceLinksAsTiles(GetParam().linksAsTiles);
    settings->setWorkspaceTilesAsCards(GetParam().asCards);
    open(id);
    // Folders and links: two kinds, so the tab bar offers the links with their count.
    EXPECT_EQ(view->tabsShown(), (QList<WorkspaceTab>{WorkspaceTab::overview, WorkspaceTab::folders, WorkspaceTab::links}));
    // Three links are saved but only two belong to this workspace, so a count of 3 would mean that
    // the page takes in links from elsewhere.
    EXPECT_EQ(view->tabBar()->button(WorkspaceTab::links)->count(), 2);
    QWidget *links = find<QWidget>(QString::fromLatin1(GetParam().view));
    ASSERT_NE(links, nullptr);
    // Cards are one class and tiles and list rows share another, so both loops run in each look.
    // The search stays inside the links widget, which keeps the folder's own card out of the list.
    QStringList shown;
    for (auto *tile : links->findChildren<WorkspaceLinkItem *>())
        shown << tile->siteText();
    for (auto *card : links->findChildren<SideCard *>())
        shown << card->lines().detail;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("example.org"), QStringLiteral("sample.net")}));
    // Only the links tab: the folders leave, the links stay.
    view->page().setTab(WorkspaceTab::links);
    view->redrawNow();
    EXPECT_NE(find<QWidget>(QString::fromLatin1(GetParam().view)), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("folderList")), nullptr);
}

// The list row leaves the cards flag on, so it also shows that this flag means nothing while links
// are not shown as tiles.
INSTANTIATE_TEST_SUITE_P(Looks, WorkspaceLinkLookTest,
                         ::testing::Values(LinkLook{"cards", true, true, "linkCards"},
                                           LinkLook{"tiles", true, false, "linkTiles"},
                                           LinkLook{"list", false, true, "linkList"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Follows one link from the clipboard through the shortcut, the store, the page and the undo
// stack, including a second paste of the same address.
TEST_F(WorkspaceViewTest, PasteSavesACopiedWebLinkIntoTheWorkspace)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    open(id);
    // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts it
    // gets the key as an ordinary press, so acceptance tells whether the page claims Ctrl+V for
    // itself.
    auto shortcutTaken = [&] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier);
        // Events start out accepted. Without this the lambda would answer true even if the page
        // did nothing with the event.
        override.ignore();
        QApplication::sendEvent(view.get(), &override);
        return override.isAccepted();
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    EXPECT_FALSE(shortcutTaken()); // the window's Paste goes its own way
    EXPECT_FALSE(view->pasteLink());
    EXPECT_TRUE(Bookmarks::shared().linksInWorkspace(id).isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("https://www.example.org/page"));
    EXPECT_TRUE(shortcutTaken());
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    const QList<Bookmark> saved = Bookmarks::shared().linksInWorkspace(id);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().url, QUrl(QStringLiteral("https://www.example.org/page")));
    EXPECT_TRUE(view->linkToast()->text().startsWith(QStringLiteral("Saved")));
    // The page shows it at once, picked out as just saved.
    view->redrawNow();
    auto *cards = find<LinkSideCards>();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->cards().size(), 1);
    EXPECT_TRUE(cards->cards().first()->isSelected());
    // Highlighting a random id moves the mark away from the saved link. The card is checked again
    // without a redraw, so it must drop its mark where it stands.
    BookmarksUI::shared().highlight(QUuid::createUuid());
    EXPECT_FALSE(cards->cards().first()->isSelected());
    // Pasting it again saves nothing new.
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Bookmarks::shared().linksInWorkspace(id).size(), 1);
    // The save is on the window's Edit › Undo, as a paste elsewhere is.
    QUndoStack *undo = window->panes().active()->actions().undoStack();
    // This undo hides the fixture's member of the same name: it is the stack of the active pane.
    ASSERT_NE(undo, nullptr);
    // Two pastes but one command: the second saved nothing, so it must leave nothing to undo.
    ASSERT_EQ(undo->count(), 1);
    undo->undo();
    EXPECT_TRUE(Bookmarks::shared().linksInWorkspace(id).isEmpty());
    // Redo has to put the link back into this workspace, not merely into the saved links.
    undo->redo();
    EXPECT_EQ(Bookmarks::shared().linksInWorkspace(id).size(), 1);
}

TEST_F(WorkspaceViewTest, AClickOnALinkTileOpensItAndItsMenuTakesItOutOfTheWorkspace)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    const QUuid link = saveLink(id, QStringLiteral("https://sample.net/b"));
    // Turns cards off before the page is built, so that the link comes up as a WorkspaceLinkTile.
    settings->setWorkspaceTilesAsCards(false);
    open(id);
    view->show();
    QList<QUrl> opened;
    // LinkWall::opener() hands out a function that can be replaced. The click is recorded here
    // instead of starting a browser, and the old function is put back after the click.
    const auto previous = LinkWall::opener();
    LinkWall::opener() = [&opened](const QUrl &url) { opened << url; };
    auto *tiles = find<WorkspaceLinkTiles>();
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->tiles().size(), 1);
    WorkspaceLinkTile *tile = tiles->tiles().first();
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    LinkWall::opener() = previous;
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://sample.net/b"))}));
    EXPECT_FALSE(tile->isHighlighted()); // a click selects nothing

    QMenu menu;
    view->fillLinkMenu(menu, *Bookmarks::shared().link(link));
    QAction *remove = menu.actions().last();
    EXPECT_EQ(remove->text(), kRemove);
    remove->trigger();
    // Leaving the workspace and deleting the link are two different things: the first list is
    // empty while the store still knows the id.
    EXPECT_TRUE(Bookmarks::shared().linksInWorkspace(id).isEmpty());
    EXPECT_TRUE(Bookmarks::shared().link(link).has_value()); // still saved, only not here
}

TEST_F(WorkspaceViewTest, ALinkToastStillUpWhenThePageOpensSitsAtItsFoot)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    // The toast is raised before there is a page, so the view has to pick up a message already
    // showing and not just wait for the next one.
    BookmarksUI::shared().showToast(QStringLiteral("Saved example.net"));
    open(id);
    view->show();
    LinkToast *toast = view->linkToast();
    ASSERT_TRUE(toast->isVisible());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the 1 added. In a view 800 high the toast's lower edge lies at 782, which leaves 18 below
    // it.
    EXPECT_EQ(toast->geometry().bottom() + 1, view->height() - 18);
    EXPECT_EQ(toast->geometry().center().x(), view->rect().center().x());
}

TEST_F(WorkspaceViewTest, SearchingTheLinksTabFiltersTheLinksAtOnce)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    saveLink(id, QStringLiteral("https://www.example.org/a"));
    saveLink(id, QStringLiteral("https://sample.net/b"));
    open(id);
    // The tab is chosen before the search, which narrows the search to links and puts "› LINKS"
    // into the title.
    view->page().setTab(WorkspaceTab::links);
    // The capitals show that case does not matter: SAMPLE finds sample.net, one of the two links,
    // and the title uses the singular.
    window->setSearchFieldText(QStringLiteral("SAMPLE"));
    view->redrawNow();
    auto *title = find<QLabel>(QStringLiteral("resultsTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("1 RESULT IN TRIP › LINKS"));
    auto *cards = find<LinkSideCards>();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->cards().size(), 1);
    EXPECT_EQ(cards->cards().first()->lines().detail, QStringLiteral("sample.net"));
    window->setSearchFieldText(QStringLiteral("nowhere"));
    view->redrawNow();
    // With no match there is no links widget at all, not an empty one; a label of its own says
    // that nothing was found.
    EXPECT_EQ(find<LinkSideCards>(), nullptr);
    EXPECT_NE(find<QLabel>(QStringLiteral("resultsEmpty")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("resultsTitle"))->text(), QStringLiteral("0 RESULTS IN TRIP › LINKS"));
}

// The ring is a widget laid over the page, so it has to keep in step with the section it outlines
// and leave the mouse to it.
TEST_F(WorkspaceViewTest, TheSampleTipRingsItsSectionAndLetsClicksThrough)
{
    const QUuid id = make(QStringLiteral("Sample"), {alpha, beta});
    saveLink(id, QStringLiteral("https://sample.net/b"));
    // Marks this workspace as the sample one, which is what brings the tips and the ring onto its
    // page.
    settings->setSampleWorkspaceID(id);
    open(id);
    view->show();
    // Looked up anew after redraws, because the ring from before may no longer be the one on the
    // page.
    auto ringOf = [&] { return find<SampleRing>(QStringLiteral("sampleRing")); };
    SampleRing *ring = ringOf();
    ASSERT_NE(ring, nullptr); // the first tip speaks of the folders
    QWidget *target = ring->target();
    ASSERT_NE(target, nullptr);
    // Gives the target's rectangle in the coordinates of the ring's parent, grown by kOutset on
    // each side. A target 300 wide therefore needs a ring 300 plus twice kOutset wide.
    auto around = [&] {
        return QRect(target->mapTo(ring->parentWidget(), QPoint(0, 0)), target->size())
            .adjusted(-SampleRing::kOutset, -SampleRing::kOutset, SampleRing::kOutset, SampleRing::kOutset);
    };
    // It follows the target as the page lays out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->height() > 20; }, 5000));
    EXPECT_EQ(ring->geometry(), around());
    // childAt below passes over widgets with this attribute, as real clicks do. Without it the
    // ring would be found there instead of the section.
    EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click inside the ring reaches what it outlines.
    QWidget *hit = ring->parentWidget()->childAt(target->mapTo(ring->parentWidget(), target->rect().center()));
    ASSERT_NE(hit, nullptr);
    // The deepest widget at that point is returned, so it may be the target or something inside
    // it.
    EXPECT_TRUE(hit == target || target->isAncestorOf(hit));

    // The third tip speaks of the links: the ring moves to them.
    auto *tips = find<SampleTipCard>();
    ASSERT_NE(tips, nullptr);
    // The tips start at the first, so two steps lead to the third. The card is looked up again for
    // the second step because the redraw in between may have replaced it.
    tips->nextButton()->click();
    view->redrawNow();
    find<SampleTipCard>()->nextButton()->click();
    view->redrawNow();
    ring = ringOf();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->target()->objectName(), QStringLiteral("linkCards"));
}

}

namespace {

TEST_F(WorkspaceViewTest, PasteAddsCopiedFilesAsReferencesAndWantsSomethingUsable)
{
    const QUuid id = make(QStringLiteral("Trip"), {alpha});
    open(id);
    // Commands know the pane and not the page, so the page has to be reachable from the pane it
    // covers.
    EXPECT_EQ(WorkspaceView::forPane(window->panes().active()), view.get());
    // From here on the Paste command takes the open page into account. Its disabled state is
    // therefore compared with canPaste, for plain words and for files.
    WorkspaceView::installPasteCommand();
    FileCommands::Context context;
    context.window = window.get();
    const FileCommands commands(context);
    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    EXPECT_FALSE(view->canPaste());
    EXPECT_FALSE(view->paste());
    EXPECT_TRUE(commands.paste().isDisabled);

    // A cut of files: they join as references and stay where they are.
    const QString report = home.file(QStringLiteral("Documents/report.pdf"), "%PDF");
    // A cut is the harder case: pasted into a folder it would move the file. The checks below look
    // for it in Documents and make sure it did not land in Downloads.
    FileClipboard::shared().cut({report});
    EXPECT_TRUE(view->canPaste());
    EXPECT_FALSE(commands.paste().isDisabled);
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier);
    // The event starts out accepted, so it is cleared first; only the page can then set it again.
    override.ignore();
    QApplication::sendEvent(view.get(), &override);
    EXPECT_TRUE(override.isAccepted()); // ahead of the window's Paste into the pane's folder
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().workspace(id)->files.isEmpty(); }, 5000));
    EXPECT_EQ(store().workspace(id)->files.first().path(), report);
    EXPECT_TRUE(QFileInfo::exists(report));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("Downloads/report.pdf"))));
    DirectoryModel *pane = window->panes().active();
    // The message goes through the pane's own actions and names the workspace, so it can be seen
    // that the files went there and not into the folder.
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_FALSE(pane->actions().toast()->isError);
    EXPECT_TRUE(pane->actions().toast()->message.contains(QStringLiteral("Trip")));
    // Files also travel as URLs, and must not be saved as web links on the way.
    EXPECT_TRUE(Bookmarks::shared().linksInWorkspace(id).isEmpty());
}

TEST_F(WorkspaceViewTest, DocumentCardsPinTheirFileAndOfferLocateWhenItIsMissing)
{
    const QString plan = home.file(QStringLiteral("Documents/plan.txt"), "plan");
    const QUuid id = make(QStringLiteral("Taxes"), {notes, plan});
    settings->setWorkspaceDocumentsAsTiles(true);
    settings->setWorkspaceTilesAsCards(true);
    open(id);
    // Finds a card by the name it shows, or null. It is asked again before each use because
    // pinning and refreshing can replace the cards.
    const auto card = [&](const QString &name) -> SideCard * {
        for (SideCard *c : view->findChildren<SideCard *>())
            if (c->lines().name == name)
                return c;
        return nullptr;
    };
    ASSERT_NE(card(QStringLiteral("notes.txt")), nullptr);
    QToolButton *pin = card(QStringLiteral("notes.txt"))->pinButton();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->accessibleName(), QStringLiteral("Pin notes.txt to the top"));
    pin->click();
    // The card may be missing or not yet pinned while the page catches up, so the condition copes
    // with null and is simply tried again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        SideCard *c = card(QStringLiteral("notes.txt"));
        return c && c->isPinned();
    }, 5000));
    ASSERT_EQ(store().workspace(id)->pins.size(), 1);
    EXPECT_EQ(card(QStringLiteral("notes.txt"))->pinButton()->accessibleName(), QStringLiteral("Unpin notes.txt"));
    EXPECT_FALSE(card(QStringLiteral("plan.txt"))->isPinned());

    // Gone from the disk: no pin button, the warning pill and Locate… instead.
    QFile::remove(plan);
    QSignalSpy checked(&store(), &Workspaces::checksFinished);
    store().check(id);
    if (store().runningChecks() > 0) {
        ASSERT_TRUE(checked.wait(5000));
    }
    // The page first takes the missing state from the store, and only then does the redraw build
    // the card from it.
    view->page().refresh();
    view->redrawNow();
    SideCard *missing = card(QStringLiteral("plan.txt"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->pinButton(), nullptr);
    ASSERT_NE(missing->pill(), nullptr);
    ASSERT_NE(missing->locateButton(), nullptr);
    EXPECT_EQ(missing->locateButton()->text(), QStringLiteral("Locate…"));
}

TEST_F(WorkspaceViewTest, APressedDocumentStaysUntilReleasedSoItCanBeDraggedOut)
{
    const QUuid id = make(QStringLiteral("Taxes"), {notes});
    // Each look shows the document through a different widget class, and the rule about held items
    // has to hold for all three.
    const struct {
        const char *look;
        bool asTiles;
        bool asCards;
        const char *className;
    } looks[] = {
        {"cards", true, true, "SideCard"},
        {"tiles", true, false, "DocumentTile"},
        {"rows", false, false, "DocumentRow"},
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.look);
        settings->setWorkspaceDocumentsAsTiles(look.asTiles);
        settings->setWorkspaceTilesAsCards(look.asCards);
        open(id);
        view->redrawNow();
        // A QPointer shows whether the item lived through the redraw, where a plain pointer would
        // just dangle.
        QPointer<PageItem> item;
        // Compares the exact class name, so only the widget of the look under test is picked and
        // no other item on the page.
        for (PageItem *candidate : view->findChildren<PageItem *>())
            if (QLatin1String(candidate->metaObject()->className()) == QLatin1String(look.className))
                item = candidate;
        ASSERT_TRUE(item);
        // The press selects the document; the page must not replace the item under the mouse,
        // or the move that follows starts no drag.
        QTest::mousePress(item, Qt::LeftButton, {}, item->rect().center());
        view->redrawNow();
        // Widgets given to deleteLater die only when this event is delivered. Sending it now makes
        // a replaced item vanish before the check, so the QPointer cannot pass by being early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(item) << "the pressed item was replaced";
        EXPECT_TRUE(item->isHeld());
        QTest::mouseRelease(item, Qt::LeftButton, {}, item->rect().center());
        EXPECT_FALSE(item->isHeld());
        // Once released, the page shows the selection.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // The selected state is asked of each class on its own, and the item is searched for
            // again because the page may replace it once it is released.
            for (PageItem *shown : view->findChildren<PageItem *>()) {
                if (auto *card = qobject_cast<SideCard *>(shown); card && card->isSelected())
                    return true;
                if (auto *tile = qobject_cast<DocumentTile *>(shown); tile && tile->isSelected())
                    return true;
                if (auto *row = qobject_cast<DocumentRow *>(shown); row && row->isSelected())
                    return true;
            }
            return false;
        }, 5000));
    }
}

TEST_F(WorkspaceViewTest, ADocumentCardOnAnUnpluggedDriveNamesTheDriveAndOffersNoPin)
{
    const QUuid id = make(QStringLiteral("Trip"), {notes});
    Workspace w = *store().workspace(id);
    w.files.first().state = State::notConnected(QStringLiteral("Backup"));
    // Writes the changed copy back as the whole content of the store. That puts the file in the
    // unplugged state without a real drive to remove.
    store().setAll({w});
    settings->setWorkspaceDocumentsAsTiles(true);
    settings->setWorkspaceTilesAsCards(true);
    open(id);
    const QList<SideCard *> cards = view->findChildren<SideCard *>();
    ASSERT_EQ(cards.size(), 1);
    SideCard *card = cards.first();
    EXPECT_EQ(card->lines().detail, QStringLiteral("Backup isn’t connected"));
    EXPECT_EQ(card->lines().place, QStringLiteral("Plug it in to see it"));
    EXPECT_TRUE(card->isDimmed());
    // The file cannot be reached but is not lost: the text names the drive and what to do, and
    // neither a pin nor a warning pill is shown.
    EXPECT_EQ(card->pinButton(), nullptr);
    EXPECT_EQ(card->pill(), nullptr);
}

}

namespace {

// A missing or unplugged item in each look of the page: the list, the tiles and the cards,
// for a document and for a folder.
struct UnreachableCase {
    // The first four flags set up the look and the item; the last three say what the page must
    // show. An empty placeLine means that no text is compared, not that the text must be empty.
    const char *name;
    bool asTiles;
    bool asCards;
    bool folder;
    bool missing;
    QString pill;      // the pill shown beside it; empty: none
    bool locate;       // whether a Locate… button offers to find it
    QString placeLine; // text the look shows for where it was or which drive is away
};

class UnreachableLooks : public WorkspaceViewTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableLooks, SayWhatIsWrongAndOfferLocateWhenMissing)
{
    const UnreachableCase c = GetParam();
    const QUuid id = make(QStringLiteral("Trip"), {c.folder ? alpha : notes});
    Workspace w = *store().workspace(id);
    // A reference into the copy w, so setting the state changes what setAll stores next. The
    // workspace holds one item, either the folder or the file, so first() is the one meant.
    WorkspaceItem &item = c.folder ? w.folders.first() : w.files.first();
    item.state = c.missing ? State::missing() : State::notConnected(QStringLiteral("Backup"));
    store().setAll({w});
    settings->setWorkspaceDocumentsAsTiles(c.asTiles);
    settings->setWorkspaceTilesAsCards(c.asCards);
    open(id);
    QStringList pills;
    // Hidden and blank pills are left out, so the list holds what a user would read. Comparing it
    // whole also catches a second pill.
    for (WorkspacePill *pill : view->findChildren<WorkspacePill *>())
        if (pill->isVisibleTo(view.get()) && !pill->isBlank())
            pills << pill->text();
    EXPECT_EQ(pills, c.pill.isEmpty() ? QStringList{} : QStringList{c.pill});
    QPushButton *locate = nullptr;
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Locate…") && button->isVisibleTo(view.get()))
            locate = button;
    ASSERT_EQ(locate != nullptr, c.locate);
    if (locate) {
        // The button asks where the item is now.
        QString asked;
        // Queued before the click, because the click opens a modal dialog and does not return
        // until that closes. The timer fires inside the dialog's own event loop, notes the title
        // and rejects it; otherwise the test would hang there.
        QTimer::singleShot(0, [&asked] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                asked = dialog->windowTitle();
                static_cast<QDialog *>(dialog)->reject();
            }
        });
        locate->click();
        EXPECT_EQ(asked, QStringLiteral("Where is “%1” now?").arg(c.folder ? QStringLiteral("Alpha") : QStringLiteral("notes.txt")));
    }
    // Cards and document rows keep this text in different places, so both are gathered and the
    // line may be in either.
    if (!c.placeLine.isEmpty()) {
        QStringList lines;
        for (SideCard *card : view->findChildren<SideCard *>())
            lines << card->lines().detail << card->lines().place;
        for (DocumentRow *row : view->findChildren<DocumentRow *>())
            lines << row->placeText();
        EXPECT_TRUE(lines.contains(c.placeLine)) << lines.join(u'|').toStdString();
    }
}

const QString kMissing = QStringLiteral("Can’t find it");
const QString kAway = QStringLiteral("Not connected");

// Locate… goes with missing items in each row. An unplugged item gets the "Not connected" pill in
// the rows of a list, but no pill as a tile or a card.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreachableLooks,
    ::testing::Values(
        UnreachableCase{"documentRowMissing", false, false, false, true, kMissing, true, QStringLiteral("Was in Documents")},
        UnreachableCase{"documentRowUnplugged", false, false, false, false, kAway, false,
                        QStringLiteral("Backup isn’t connected")},
        UnreachableCase{"documentTileMissing", true, false, false, true, kMissing, true, {}},
        UnreachableCase{"documentTileUnplugged", true, false, false, false, {}, false, {}},
        UnreachableCase{"documentCardMissing", true, true, false, true, kMissing, true, {}},
        UnreachableCase{"documentCardUnplugged", true, true, false, false, {}, false, QStringLiteral("Backup isn’t connected")},
        UnreachableCase{"folderRowMissing", false, false, true, true, kMissing, true, {}},
        UnreachableCase{"folderRowUnplugged", false, false, true, false, kAway, false, {}},
        UnreachableCase{"folderCardMissing", true, true, true, true, kMissing, true, {}},
        UnreachableCase{"folderCardUnplugged", true, true, true, false, {}, false, QStringLiteral("Plug it in to see what’s inside")}),
    [](const auto &info) { return std::string(info.param.name); });

}

namespace {

// A file's date and the changed-lately rows come after the page is drawn: the tile that
// shows the file takes its date where it stands, changed lately fills in on a narrow and
// on a wide page, and the page's views are not built again for either.
TEST_F(WorkspaceViewTest, FileFactsAndChangedLatelyArriveWithoutBuildingThePageAgain)
{
    struct Width {
        const char *name;
        int width;
    };
    for (const Width width : {Width{"narrow", 700}, Width{"wide", 1100}}) {
        SCOPED_TRACE(width.name);
        const QUuid id = make(QStringLiteral("Trip %1").arg(QLatin1String(width.name)), {alpha, notes});
        settings->setWorkspaceDocumentsAsTiles(true);
        settings->setWorkspaceTilesAsCards(false);
        settings->setShowsWorkspaceRecent(true);
        // Two gates keep the answers apart: the file's date is let through and checked first, then
        // the changed-lately walk.
        const Gate valuesGo = closedGate();
        const Gate recentGo = closedGate();
        const GatesOpenOnLeave release{valuesGo, recentGo};
        WorkspacePage::Loader loader = fakeLoader();
        // Fixed once before the worker uses it, so the text expected below is worked out from the
        // very same moment.
        const QDateTime changed = QDateTime::currentDateTime().addDays(-3);
        loader.fileValues = [valuesGo, changed](const QString &) {
            waitAt(valuesGo);
            WorkspacePage::FileValues values;
            values.size = 10;
            values.modified = changed;
            values.contentType = QStringLiteral("text/plain");
            return values;
        };
        loader.recent = [recentGo](const QStringList &, const std::atomic_bool *) {
            waitAt(recentGo);
            return WorkspaceScan::Recent{};
        };
        // The steps of open are repeated here because open uses the plain fake loader, while this
        // test needs the one with gates.
        window->panes().setOpenWorkspace(id);
        auto page = std::make_unique<WorkspacePage>(id, store(), Defaults::shared(), WorkspaceDesktopSearch::none(), loader);
        page->refresh();
        view = std::make_unique<WorkspaceView>(*window, std::move(page));
        view->resize(width.width, 800);
        view->show();
        QApplication::processEvents();
        const QList<DocumentTile *> tiles = view->findChildren<DocumentTile *>();
        ASSERT_EQ(tiles.size(), 1);
        DocumentTile *tile = tiles.first();
        // The dot separates the place from the age, so a text without it shows the place alone.
        EXPECT_FALSE(tile->detailText().contains(QStringLiteral("·"))) << "no date yet";
        // Counted from after the first drawing, so a later build can only come from the answers
        // let through below.
        int builds = 0;
        QObject::connect(view.get(), &WorkspaceView::redrawn, [&builds] { ++builds; });

        valuesGo->store(true);
        ASSERT_EVENTUALLY(tile->detailText() != view->page().files().first().place.text);
        // The same pointers as before mean that the tile was updated and not built anew.
        EXPECT_EQ(view->findChildren<DocumentTile *>(), tiles) << "the same tile shows the date";
        EXPECT_EQ(tile->detailText(),
                  view->page().files().first().place.text + QStringLiteral(" · ") + WorkspaceTexts::changedAgo(changed, QDateTime::currentDateTime()));

        recentGo->store(true);
        ASSERT_EVENTUALLY(view->page().recent().has_value());
        // recent() tells only that the page has its answer. These rounds of events let the view
        // take it in before its rows are counted.
        QApplication::processEvents();
        QApplication::processEvents();
        // The file itself is the row changed lately: in the page's own section when narrow,
        // in the column beside it when wide.
        const auto rowsIn = [](QWidget *holder) {
            int rows = 0;
            for (WorkspaceRowList *list : holder->findChildren<WorkspaceRowList *>())
                if (list->isVisibleTo(holder->window()))
                    rows += int(list->rows().size());
            return rows;
        };
        const bool wide = width.width >= WorkspaceView::kWideWidth;
        // One file changed lately, shown in one place: a narrow page has 1 row in its content and
        // hides the column, a wide one has 0 there and 1 in the column.
        EXPECT_EQ(rowsIn(view->content()), wide ? 0 : 1);
        EXPECT_EQ(view->recentColumn()->isVisibleTo(view.get()), wide);
        if (wide) {
            EXPECT_EQ(view->recentColumn()->rowCount(), 1);
        }
        EXPECT_EQ(builds, 0);
        // The view goes before the locals of this round, since its signal is still connected to a
        // closure that counts into builds.
        view.reset();
    }
}

namespace {

// The three looks a workspace's documents take: tiles, cards and a list.
struct DocumentsLook {
    const char *name;
    bool asTiles;
    bool asCards;
};
constexpr DocumentsLook kDocumentsLooks[] = {{"tiles", true, false}, {"cards", true, true}, {"list", false, false}};

}

// Counts and sizes come in one folder at a time: each card takes its own where it stands,
// and the page's views are not built again for them.
TEST_F(WorkspaceViewTest, FolderFactsReachTheirCardsInPlaceInEveryLook)
{
    for (const DocumentsLook &look : kDocumentsLooks) {
        SCOPED_TRACE(look.name);
        const QUuid id = make(QStringLiteral("Trip %1").arg(QLatin1String(look.name)), {alpha, beta, notes});
        settings->setWorkspaceDocumentsAsTiles(look.asTiles);
        settings->setWorkspaceTilesAsCards(look.asCards);
        // The facts, then the recent walk, wait on the worker until the test lets them go.
        const Gate factsGo = closedGate();
        const Gate recentGo = closedGate();
        const GatesOpenOnLeave release{factsGo, recentGo};
        WorkspacePage::Loader loader = fakeLoader();
        loader.facts = [factsGo](const QString &) {
            waitAt(factsGo);
            WorkspacePage::QuickFacts facts;
            facts.count = 2;
            return facts;
        };
        loader.recent = [recentGo](const QStringList &, const std::atomic_bool *) {
            waitAt(recentGo);
            return WorkspaceScan::Recent{};
        };
        window->panes().setOpenWorkspace(id);
        auto page = std::make_unique<WorkspacePage>(id, store(), Defaults::shared(), WorkspaceDesktopSearch::none(), loader);
        page->refresh();
        view = std::make_unique<WorkspaceView>(*window, std::move(page));
        view->resize(700, 800);
        view->show();
        // What comes before the facts (the file's size and date) is in and drawn.
        ASSERT_EVENTUALLY(!view->page().files().isEmpty() && view->page().files().first().modified.has_value());
        // The drawing that follows the file's date needs time to finish; if it came later it would
        // be counted as a build caused by the facts.
        QTest::qWait(200);
        // Finds a card by its count in whichever widget this look uses. A SideCard's line may go
        // on after the count, so only its beginning is compared.
        const auto cardWith = [&](const QString &countText) -> QWidget * {
            for (QWidget *w : view->findChildren<QWidget *>()) {
                if (auto *tile = qobject_cast<WorkspaceFolderCard *>(w); tile && tile->countText() == countText)
                    return tile;
                if (auto *side = qobject_cast<SideCard *>(w); side && side->lines().detail.startsWith(countText))
                    return side;
                if (auto *row = qobject_cast<FolderRow *>(w); row && row->countText() == countText)
                    return row;
            }
            return nullptr;
        };
        QList<QWidget *> before;
        // Notes the cards that stand before the facts arrive, so the one that shows the count can
        // be recognised as one of them.
        for (QWidget *w : view->findChildren<QWidget *>())
            if (qobject_cast<WorkspaceFolderCard *>(w) || qobject_cast<SideCard *>(w) || qobject_cast<FolderRow *>(w))
                before << w;
        ASSERT_FALSE(before.isEmpty());
        int builds = 0;
        QObject::connect(view.get(), &WorkspaceView::redrawn, [&builds] { ++builds; });
        factsGo->store(true);
        ASSERT_EVENTUALLY(cardWith(QStringLiteral("2 items")) != nullptr);
        EXPECT_TRUE(before.contains(cardWith(QStringLiteral("2 items")))) << "the card that counted shows the count";
        EXPECT_EQ(builds, 0);
        // Held back until the builds have been checked, so that the end of the recent walk cannot
        // add to that count.
        recentGo->store(true);
        QTest::qWait(50);
        view.reset();
    }
}

// Sizes come in one folder at a time while the others are still measured: the card of the
// folder measured shows its size, and no other folder's card is drawn again for it.
TEST_F(WorkspaceViewTest, ASizeRedrawsOnlyTheCardOfItsFolderInEveryLook)
{
    // Differs from the 7,000,000 given for Beta, so a size on the wrong card would be noticed.
    constexpr qint64 kAlphaSize = 5'000'000;
    for (const DocumentsLook &look : kDocumentsLooks) {
        SCOPED_TRACE(look.name);
        const QUuid id = make(QStringLiteral("Sizes %1").arg(QLatin1String(look.name)), {alpha, beta, notes});
        settings->setWorkspaceDocumentsAsTiles(look.asTiles);
        settings->setWorkspaceTilesAsCards(look.asCards);
        // Each folder's size waits on its own gate.
        const Gate alphaGo = closedGate();
        const Gate betaGo = closedGate();
        const GatesOpenOnLeave release{alphaGo, betaGo};
        WorkspacePage::Loader loader = fakeLoader();
        loader.size = [this, alphaGo, betaGo](const QString &folder, const std::atomic_bool *) {
            // Both paths are cleaned first, so that a trailing slash or a doubled one cannot make
            // Alpha look like another folder and wait at the wrong gate.
            const bool isAlpha = QDir::cleanPath(folder) == QDir::cleanPath(alpha);
            waitAt(isAlpha ? alphaGo : betaGo);
            return std::optional<qint64>(isAlpha ? kAlphaSize : 7'000'000);
        };
        window->panes().setOpenWorkspace(id);
        auto page = std::make_unique<WorkspacePage>(id, store(), Defaults::shared(), WorkspaceDesktopSearch::none(), loader);
        page->refresh();
        view = std::make_unique<WorkspaceView>(*window, std::move(page));
        view->resize(700, 800);
        view->show();
        // A grid may go on creating items after its first ones are shown, and the layout that
        // follows could repaint a card for reasons other than a size.
        const auto buildingAhead = [&] {
            const QList<WorkspaceGrid *> grids = view->findChildren<WorkspaceGrid *>();
            return std::any_of(grids.cbegin(), grids.cend(), [](const WorkspaceGrid *grid) { return grid->isBuildingAhead(); });
        };
        // The counts and changed lately are in and the view has taken them, and the grids have
        // built what they show; the sizes are still out.
        ASSERT_EVENTUALLY(view->page().recent().has_value()
                          && std::all_of(view->page().cards().cbegin(), view->page().cards().cend(),
                                         [](const WorkspacePage::Card &c) { return c.itemCount.has_value(); })
                          && !view->hasTurnWaiting() && !buildingAhead());
        // What that turn changed is laid out (a layout asks its parent's in turn) and drawn
        // before the cards are watched.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        // Draws at once, so that no paint left over from the layout is counted against a card
        // later.
        view->repaint();
        // The widget that shows a folder in this look, and the size it shows.
        const auto shownFor = [&](const QString &folder) -> QWidget * {
            // Folder cards and rows give out their folder, while a SideCard is recognised by its
            // tooltip, which holds the folder's path.
            for (QWidget *w : view->content()->findChildren<QWidget *>()) {
                if (auto *tile = qobject_cast<WorkspaceFolderCard *>(w); tile && tile->card().folder.path() == folder)
                    return tile;
                if (auto *row = qobject_cast<FolderRow *>(w); row && row->card().folder.path() == folder)
                    return row;
                if (auto *side = qobject_cast<SideCard *>(w); side && side->toolTip() == folder)
                    return side;
            }
            return nullptr;
        };
        // Expects a widget from shownFor, which returns one of the three classes. The last cast is
        // not tested because only SideCard is left.
        const auto sizeShown = [](QWidget *w) {
            if (auto *tile = qobject_cast<WorkspaceFolderCard *>(w))
                return tile->sizeCaption();
            if (auto *row = qobject_cast<FolderRow *>(w))
                return row->sizeText();
            return qobject_cast<SideCard *>(w)->lines().detail;
        };
        QWidget *alphaCard = shownFor(alpha);
        QWidget *betaCard = shownFor(beta);
        ASSERT_TRUE(alphaCard && betaCard);
        // Counts the paint events of each watched widget. Returning false passes the event on, so
        // the cards are still drawn as usual.
        struct PaintCount : QObject {
            QHash<QObject *, int> paints;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints[watched];
                return false;
            }
        } counter;
        alphaCard->installEventFilter(&counter);
        betaCard->installEventFilter(&counter);

        alphaGo->store(true);
        ASSERT_EVENTUALLY(sizeShown(alphaCard).contains(SizeText::byteCount(kAlphaSize)));
        // The text can be in place before the card is drawn, so the paint is waited for
        // separately.
        ASSERT_EVENTUALLY(counter.paints.value(alphaCard) > 0);
        // Gives a repaint of Beta's card, had one been asked for, the chance to arrive before the
        // count is expected to be zero.
        QApplication::processEvents();
        EXPECT_EQ(counter.paints.value(betaCard), 0) << "the folder still measured is not drawn again";
        EXPECT_FALSE(sizeShown(betaCard).contains(SizeText::byteCount(7'000'000)));
        EXPECT_EQ(shownFor(alpha), alphaCard) << "the card took its size where it stands";
        betaGo->store(true);
        // Beta's size is let through and the page finishes loading before the filters and the view
        // go.
        ASSERT_EVENTUALLY(!view->page().isLoading());
        alphaCard->removeEventFilter(&counter);
        betaCard->removeEventFilter(&counter);
        view.reset();
    }
}

}
