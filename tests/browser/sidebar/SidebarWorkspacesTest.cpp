/*
 * Checks the sidebar's Workspaces section, first through the entries and commands of the model,
 * then through the real rows, menus and drops of the view. The fixture puts recording hooks into
 * the shared SidebarWorkspaces before it builds the model, so a command ends as an entry in
 * FakeStore, which the tests compare. The hooks only record: they never change the list of
 * workspaces, so a test that wants a different list edits it itself. Window actions are caught the
 * same way, in plain fixture members. The shared hooks are emptied after each test, once the model
 * is gone.
 */
#include "SidebarStores.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/SidebarWorkspaces.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace {

using Kind = SidebarSelection::Kind;
using Workspace = SidebarWorkspaces::Workspace;

// The workspace store as plain data, and what the section asked of it.
struct FakeStore {
    // Read afresh on each call of the hook, so a test may replace the list at any time without
    // building a new model.
    QList<Workspace> all;
    // Calls are kept in order and compared as whole lists, so an extra or repeated call fails a
    // test as surely as a missing one.
    QList<std::pair<QUuid, quint32>> coloured;
    QList<QUuid> archived, restored, deleted;
    // One entry for each archive, restore, remove or add, in the order of the calls; colour and
    // move get no pane and leave nothing here.
    QList<DirectoryModel *> panesUsed;
    QList<std::pair<QList<QUrl>, QUuid>> added;
    // The positions moved, then the position they go to, just as the hook receives them.
    QList<std::pair<QList<int>, int>> moves;
};

// Adds the workspace hooks and the window callbacks to the stores. Tests fill the store, drive the
// model and read back what was recorded.
class SidebarWorkspacesTest : public SidebarStores {
protected:
    void SetUp() override
    {
        // Must come before the model, which is built from the dereferenced store pointers.
        makeStores();
        SidebarWorkspaces hooks;
        hooks.all = [this] { return store.all; };
        // The menu test compares these names in this order, and picks colours by them, so a change
        // here must be made there too.
        hooks.swatches = {{0x6B56DC, QStringLiteral("Purple")}, {0xD97706, QStringLiteral("Amber")},
                          {0x0F9D8A, QStringLiteral("Teal")},   {0xD9467A, QStringLiteral("Pink")},
                          {0x2F6FDB, QStringLiteral("Blue")},   {0x2E9E5B, QStringLiteral("Green")},
                          {0xE5484D, QStringLiteral("Red")},    {0x6B7280, QStringLiteral("Grey")}};
        hooks.setColour = [this](const QUuid &id, quint32 colour) { store.coloured.append({id, colour}); };
        hooks.archive = [this](const QUuid &id, DirectoryModel &pane) {
            store.archived << id;
            store.panesUsed << &pane;
        };
        hooks.restore = [this](const QUuid &id, DirectoryModel &pane) {
            store.restored << id;
            store.panesUsed << &pane;
        };
        // The remove hook also gets the panes as a whole; only the single pane is recorded, so
        // that all the hooks with a pane can be checked alike.
        hooks.remove = [this](const QUuid &id, DirectoryModel &pane, Panes &) {
            store.deleted << id;
            store.panesUsed << &pane;
        };
        hooks.add = [this](const QList<QUrl> &urls, const QUuid &id, DirectoryModel &pane) {
            store.added.append({urls, id});
            store.panesUsed << &pane;
        };
        hooks.move = [this](const QList<int> &from, int to) { store.moves.append({from, to}); };
        // The shared object outlives this fixture while its hooks capture the fixture, which is
        // why TearDown has to replace it.
        SidebarWorkspaces::shared() = hooks;
        SidebarWindow window;
        window.startNewWorkspace = [this] { ++workspacesStarted; };
        // Setter and getter share one flag, so the model sees its own change when it asks again,
        // as it would with a real window.
        window.setShowsBrushUp = [this](bool on) { brushUp = on; };
        window.showsBrushUp = [this] { return brushUp; };
        window.editWorkspace = [this](const QUuid &id) { edited << id; };
        model = std::make_unique<SidebarModel>(*panes, *settings, *saved, *locations, window);
    }
    void TearDown() override
    {
        // Model first, then the hooks: nothing is left to call a hook when the captured fixture
        // goes away.
        SidebarStores::TearDown();
        SidebarWorkspaces::shared() = SidebarWorkspaces();
    }

    // Gives every workspace a new id and the same purple, 0x6B56DC. Tests about colour set their
    // own, so that the default can't pass for the right answer.
    static Workspace workspace(const QString &name, bool archived = false, const QString &description = {},
                               const QStringList &folders = {})
    {
        Workspace w{QUuid::createUuid(), name, description, 0x6B56DC, {}, archived};
        for (const QString &path : folders)
            w.folders.append({QUuid::createUuid(), path, true});
        // Folders are listed in the order of the paths given; the paths need not exist on disk.
        return w;
    }

    // The Workspaces section's lines: "+" for a button, "~" for an archived workspace, and
    // the Archived row with its count and whether it shows them.
    QStringList section() const
    {
        // Reads the model's entries at the moment of the call. An Archived row with two workspaces
        // that are not shown becomes "+Archived 2 hidden": "+" as it is a button, the count, then
        // the word for folded.
        QStringList out;
        for (const SidebarEntry &entry : model->entries()) {
            // The header is left out, so an empty section gives just its buttons.
            if (entry.section != QLatin1String("Workspaces") || entry.type == SidebarEntry::Type::header)
                continue;
            QString line = (entry.type == SidebarEntry::Type::button ? QStringLiteral("+") : QString())
                + (entry.archived ? QStringLiteral("~") : QString()) + entry.title;
            if (entry.archivedToggle)
                line += u' ' + entry.count + (entry.folded ? QStringLiteral(" hidden") : QStringLiteral(" shown"));
            out << line;
        }
        return out;
    }
    // Finds the first entry of the section with this title, so titles within one test should
    // differ. It returns a copy, which stays as it was when the model changes; fetch it again to
    // see new state.
    std::optional<SidebarEntry> entryTitled(const QString &title) const
    {
        for (const SidebarEntry &entry : model->entries())
            if (entry.section == QLatin1String("Workspaces") && entry.title == title)
                return entry;
        return std::nullopt;
    }

    // Captured through the fixture by the hooks, so it can be changed in the test body and the
    // model will see it.
    FakeStore store;
    int workspacesStarted = 0;
    bool brushUp = false;
    QList<QUuid> edited;
};

// Two rules meet here: New Workspace… stands in the section only when no workspace is active, and
// the Archived row appears only when at least one is archived.
TEST_F(SidebarWorkspacesTest, ArchivedWorkspacesFollowTheArchivedRowAndItsSetting)
{
    struct Case {
        const char *name;
        QList<Workspace> all;
        // The stored setting, not the expected result: with nothing archived it may be on and
        // still show no row.
        bool shown;
        QStringList rows;
    };
    const Workspace launch = workspace(QStringLiteral("Launch"));
    const Workspace taxes = workspace(QStringLiteral("Taxes"));
    const Workspace old = workspace(QStringLiteral("Old site"), true);
    const Workspace older = workspace(QStringLiteral("Thesis"), true);
    // With two active, two archived and the setting on, the rows are the active ones, then
    // "+Archived 2 shown", then the archived ones. The order inside each group is that of the
    // store.
    const Case cases[] = {
        {"nothing at all", {}, false, {"+New Workspace…"}},
        {"only archived, hidden", {old}, false, {"+New Workspace…", "+Archived 1 hidden"}},
        {"only archived, shown", {old}, true, {"+New Workspace…", "+Archived 1 shown", "~Old site"}},
        {"active only: no Archived row", {launch, taxes}, true, {"Launch", "Taxes"}},
        {"both, hidden", {launch, taxes, old, older}, false, {"Launch", "Taxes", "+Archived 2 hidden"}},
        {"both, shown, stored order", {launch, taxes, old, older}, true,
         {"Launch", "Taxes", "+Archived 2 shown", "~Old site", "~Thesis"}},
    };
    for (const Case &c : cases) {
        // The list is swapped before the setting, so whatever the setting triggers already sees
        // this case's workspaces.
        store.all = c.all;
        settings->setShowsArchivedWorkspaces(c.shown);
        EXPECT_EQ(section(), c.rows) << c.name;
    }
}

TEST_F(SidebarWorkspacesTest, TheSampleWorkspaceCarriesItsBadgeAndSaysSo)
{
    const Workspace launch = workspace(QStringLiteral("Launch"));
    const Workspace sample = workspace(QStringLiteral("Trip"));
    store.all = {launch, sample};
    // Cleared explicitly, so the first check doesn't depend on what a new store of settings holds.
    settings->setSampleWorkspaceID(std::nullopt);
    EXPECT_FALSE(entryTitled(QStringLiteral("Trip"))->isSample) << "no sample set";
    // The mark follows the id in the settings; nothing in the workspace itself changes.
    settings->setSampleWorkspaceID(sample.id);
    ASSERT_TRUE(entryTitled(QStringLiteral("Trip")));
    EXPECT_TRUE(entryTitled(QStringLiteral("Trip"))->isSample);
    EXPECT_FALSE(entryTitled(QStringLiteral("Launch"))->isSample);
    // The row is made straight from the entry, without a view. Its accessible name is checked as
    // well, since a badge that is only drawn tells a screen reader nothing.
    const SidebarRow row(*entryTitled(QStringLiteral("Trip")), 1.0);
    EXPECT_TRUE(row.accessibleName().contains(QStringLiteral("Sample"))) << row.accessibleName().toStdString();
    const SidebarRow plain(*entryTitled(QStringLiteral("Launch")), 1.0);
    EXPECT_FALSE(plain.accessibleName().contains(QStringLiteral("Sample")));
}

TEST_F(SidebarWorkspacesTest, TheArchivedRowSaysWhatItDoesAndFlipsTheStoredSetting)
{
    // One active and two archived: the row must count 2, not 3.
    store.all = {workspace(QStringLiteral("Launch")), workspace(QStringLiteral("Old"), true),
                 workspace(QStringLiteral("Older"), true)};
    // Attached before the setting changes, or the signal would be missed.
    QSignalSpy changed(model.get(), &SidebarModel::changed);
    std::optional<SidebarEntry> row = entryTitled(QStringLiteral("Archived"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->symbol, QStringLiteral("archivebox"));
    // The help names what a click will do, not the present state, so it turns to "Hide" once the
    // rows are shown.
    EXPECT_EQ(row->help, QStringLiteral("Show the archived workspaces"));
    EXPECT_EQ(row->spoken, QStringLiteral("Archived workspaces, 2"));
    EXPECT_FALSE(row->selection); // a button: nothing to highlight

    model->setShowsArchivedWorkspaces(true);
    // At least one signal is the rule; more than one would be harmless to the sidebar, so the
    // exact number isn't fixed.
    EXPECT_GE(changed.count(), 1);
    // Read from the defaults by key, which shows that the value reached the store and is not
    // merely held by the model.
    EXPECT_EQ(defaults.boolean(QStringLiteral("sidebarShowsArchivedWorkspaces")), true);
    // The earlier copy still holds the old help, so the entry is fetched again.
    row = entryTitled(QStringLiteral("Archived"));
    EXPECT_EQ(row->help, QStringLiteral("Hide the archived workspaces"));
    EXPECT_FALSE(row->folded);

    // The setting lives in the settings: a new sidebar over them shows the rows too.
    SidebarModel again(*panes, *settings, *saved, *locations, SidebarWindow());
    // Counted over all entries of the second model: Old and Older are archived, Launch is not.
    int archivedRows = 0;
    for (const SidebarEntry &entry : again.entries())
        archivedRows += entry.archived ? 1 : 0;
    EXPECT_EQ(archivedRows, 2);
}

TEST_F(SidebarWorkspacesTest, RowsCarryTheirWorkspaceAndSayWhatTheyHold)
{
    // Has a folder as well as a description, to show that the description wins and "a" is not
    // mentioned.
    const Workspace described = workspace(QStringLiteral("Launch"), false, QStringLiteral("Everything for the launch"),
                                          {QStringLiteral("/srv/a")});
    // Without a description the help is made of the last part of each path, in order: "web, Docs".
    const Workspace folders = workspace(QStringLiteral("Site"), false, {},
                                        {QStringLiteral("/home/alice/Site/web"), QStringLiteral("/home/alice/Docs")});
    const Workspace empty = workspace(QStringLiteral("Empty"));
    Workspace archivedPlain = workspace(QStringLiteral("Old"), true);
    // Differs from the helper's purple, so the later check proves that the entry takes the
    // workspace's own colour.
    archivedPlain.colour = 0x2E9E5B;
    const Workspace archivedDescribed = workspace(QStringLiteral("Older"), true, QStringLiteral("Last year's"));
    store.all = {described, folders, empty, archivedPlain, archivedDescribed};
    settings->setShowsArchivedWorkspaces(true);

    struct Case {
        QString title;
        QUuid id;
        QString help;
        bool archived;
    };
    // The help is the description, else the folder names, else "No folders yet". For an archived
    // one it starts with "Archived", followed by a dot and the description if there is one.
    const Case cases[] = {
        {QStringLiteral("Launch"), described.id, QStringLiteral("Everything for the launch"), false},
        {QStringLiteral("Site"), folders.id, QStringLiteral("web, Docs"), false},
        {QStringLiteral("Empty"), empty.id, QStringLiteral("No folders yet"), false},
        {QStringLiteral("Old"), archivedPlain.id, QStringLiteral("Archived"), true},
        {QStringLiteral("Older"), archivedDescribed.id, QStringLiteral("Archived · Last year's"), true},
    };
    for (const Case &c : cases) {
        const std::optional<SidebarEntry> row = entryTitled(c.title);
        ASSERT_TRUE(row) << c.title.toStdString();
        // Compared by id, as two workspaces could share a title.
        EXPECT_EQ(row->selection, SidebarSelection::workspace(c.id)) << c.title.toStdString();
        EXPECT_EQ(row->help, c.help) << c.title.toStdString();
        EXPECT_EQ(row->archived, c.archived) << c.title.toStdString();
        // Active rows have the "…" menu; archived ones their Restore instead.
        EXPECT_EQ(row->hasMore, !c.archived) << c.title.toStdString();
    }
    EXPECT_EQ(entryTitled(QStringLiteral("Old"))->colour, 0x2E9E5Bu);

    // An archived workspace's page highlights its row, as an active one's does.
    model->pick(SidebarSelection::workspace(archivedPlain.id));
    // The pick must change the open workspace as well as the highlight; the two are checked apart.
    EXPECT_EQ(panes->openWorkspace(), archivedPlain.id);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::workspace(archivedPlain.id));
}

// Open and Add Files and Folders… show the workspace even while a page or Free Up Space
// covers the window, as a click on the row does.
TEST_F(SidebarWorkspacesTest, OpenAndAddCloseWhatCoversTheWindowFirst)
{
    const Workspace launch = workspace(QStringLiteral("Launch"));
    store.all = {launch};
    struct Case {
        const char *name;
        std::optional<PanesPage> page;
        bool brushUp;
    };
    // Two different covers: a page is kept by the panes, Free Up Space by the window behind its
    // callbacks. The last case has neither and shows that the commands don't depend on there being
    // one.
    const Case covers[] = {
        {"the bookmarks page", PanesPage::bookmarks(BookmarkScope::all()), false},
        {"the apps page", PanesPage::of(PanesPage::Kind::apps), false},
        {"Free Up Space", std::nullopt, true},
        {"nothing", std::nullopt, false},
    };
    for (const Case &c : covers) {
        for (const bool add : {false, true}) {
            // Each cover is tried with both commands, eight rounds in all. Without this reset the
            // workspace or picker left by the round before would satisfy the checks.
            panes->setOpenWorkspace(std::nullopt);
            panes->setWorkspacePicker(std::nullopt);
            panes->setPage(c.page);
            brushUp = c.brushUp;
            if (add)
                model->addFilesAndFolders(launch.id);
            else
                model->openWorkspacePage(launch.id);
            // Names the round in a failure, for example "the apps page, add".
            const std::string what = std::string(c.name) + (add ? ", add" : ", open");
            EXPECT_EQ(panes->page(), std::nullopt) << what;
            EXPECT_FALSE(brushUp) << what;
            EXPECT_EQ(panes->openWorkspace(), launch.id) << what;
            EXPECT_EQ(model->shownSelection(), SidebarSelection::workspace(launch.id)) << what;
            // Both commands open the workspace, but only adding asks for the picker. Its request
            // carries the workspace's id and no second value.
            EXPECT_EQ(panes->workspacePicker(),
                      add ? std::optional(WorkspacePickerRequest{launch.id, std::nullopt}) : std::nullopt)
                << what;
        }
    }
    // A workspace gone meanwhile opens no picker.
    panes->setWorkspacePicker(std::nullopt);
    // A fresh id is in no stored workspace, so it stands for one that was deleted while its menu
    // was open.
    model->addFilesAndFolders(QUuid::createUuid());
    EXPECT_EQ(panes->workspacePicker(), std::nullopt);
}

TEST_F(SidebarWorkspacesTest, MenuCommandsReachTheStoreWithTheActivePane)
{
    Workspace launch = workspace(QStringLiteral("Launch"));
    // Set to a colour other than the default, so that the first call below is a true "same colour"
    // case.
    launch.colour = 0xD97706;
    const Workspace old = workspace(QStringLiteral("Old"), true);
    store.all = {launch, old};

    model->setWorkspaceColour(launch.id, 0xD97706); // already its colour: nothing written
    model->setWorkspaceColour(launch.id, 0x2F6FDB);
    model->setWorkspaceColour(QUuid::createUuid(), 0x2F6FDB); // gone: nothing
    // Three calls, one record: the model compares with the stored workspace before it calls the
    // hook.
    EXPECT_EQ(store.coloured, (QList<std::pair<QUuid, quint32>>{{launch.id, 0x2F6FDB}}));

    model->archiveWorkspace(launch.id);
    model->restoreWorkspace(old.id);
    // The recorded restore left the workspace in the list, so the same id can be deleted next. At
    // this level nothing is asked; the question is put by the view.
    model->deleteWorkspace(old.id);
    EXPECT_EQ(store.archived, QList<QUuid>{launch.id});
    EXPECT_EQ(store.restored, QList<QUuid>{old.id});
    EXPECT_EQ(store.deleted, QList<QUuid>{old.id});
    // Their toasts and Undo go to the pane the window shows.
    for (DirectoryModel *pane : std::as_const(store.panesUsed))
        EXPECT_EQ(pane, panes->active());

    // Editing goes to the window callback, not to the store, and the unknown id that follows must
    // not get there.
    model->editWorkspace(launch.id);
    model->editWorkspace(QUuid::createUuid());
    EXPECT_EQ(edited, QList<QUuid>{launch.id});
    // The title is a static function of the name, which can be checked without a view or a dialog.
    EXPECT_EQ(SidebarModel::deleteWorkspaceTitle(QStringLiteral("Launch")), QStringLiteral("Delete the workspace “Launch”?"));
}

TEST_F(SidebarWorkspacesTest, AnUnfoldedWorkspaceListsItsFirstEightFoldersAndTheRestOnItsPage)
{
    // Nine paths, one more than the rows shown; each case takes the first few. The folders are
    // never created, as listing them needs only the workspace.
    QStringList paths;
    for (int i = 1; i <= 9; ++i)
        paths << home.path(QStringLiteral("f%1").arg(i));
    struct Case {
        int folders;
        QStringList rows;
    };
    // The cases sit on both sides of the limit: 8 folders give 8 rows and no button, 9 give the
    // first 8 and a button that counts all 9, not the 1 left over.
    const Case cases[] = {
        {0, {"Launch"}},
        {1, {"Launch", "  f1"}},
        {8, {"Launch", "  f1", "  f2", "  f3", "  f4", "  f5", "  f6", "  f7", "  f8"}},
        {9, {"Launch", "  f1", "  f2", "  f3", "  f4", "  f5", "  f6", "  f7", "  f8", "+  All 9 folders on the page…"}},
    };
    for (const Case &c : cases) {
        // Each round makes a workspace with a new id, so it starts folded although the one before
        // was unfolded.
        const Workspace launch = workspace(QStringLiteral("Launch"), false, {}, paths.mid(0, c.folders));
        store.all = {launch};
        // Never unfolded: folded, with no rows under it; no folders: nothing to fold.
        std::optional<SidebarEntry> row = entryTitled(QStringLiteral("Launch"));
        EXPECT_EQ(row->foldable, c.folders > 0) << c.folders;
        EXPECT_EQ(row->folded, c.folders > 0) << c.folders;
        EXPECT_EQ(section(), QStringList{"Launch"}) << c.folders;
        // Also done for the case with no folders, where it must add no row.
        model->setWorkspaceOpen(launch.id, true);
        // Two spaces for each level of indent, with the button mark in front: a folder one level
        // down reads "  f1", the button "+  All 9 folders on the page…".
        QStringList lines;
        for (const SidebarEntry &entry : model->entries())
            if (entry.section == QLatin1String("Workspaces") && entry.type != SidebarEntry::Type::header)
                lines << (entry.type == SidebarEntry::Type::button ? QStringLiteral("+") : QString())
                        + QString(entry.indent * 2, u' ') + entry.title;
        EXPECT_EQ(lines, c.rows) << c.folders;
    }
    // The All-folders row opens the page, closing what covers it.
    panes->setPage(PanesPage::of(PanesPage::Kind::apps));
    // The store still holds the workspace of the last case, the one with nine folders.
    model->showAllFolders(store.all.first().id);
    EXPECT_EQ(panes->page(), std::nullopt);
    EXPECT_EQ(panes->openWorkspace(), store.all.first().id);
}

TEST_F(SidebarWorkspacesTest, TheUnfoldedSetIsStoredSortedAndReadPastEmptyPieces)
{
    // Fixed ids rather than random ones, so that their sorted order is known. No workspace in the
    // store has them: the unfolded set is kept by id alone.
    const QUuid a = QUuid::fromString(QStringLiteral("{0b5e0c8e-1111-4a4a-9a9a-000000000001}"));
    const QUuid b = QUuid::fromString(QStringLiteral("{ab5e0c8e-2222-4a4a-9a9a-000000000002}"));
    // The later one in order is opened first, so the expected text can only come from sorting. The
    // ids are written in capitals, without braces, with a comma between.
    model->setWorkspaceOpen(b, true);
    model->setWorkspaceOpen(a, true);
    EXPECT_EQ(defaults.text(SidebarModel::kOpenWorkspacesKey),
              QStringLiteral("0B5E0C8E-1111-4A4A-9A9A-000000000001,AB5E0C8E-2222-4A4A-9A9A-000000000002"));
    // Folding takes out just its own id and leaves the other.
    model->setWorkspaceOpen(a, false);
    EXPECT_EQ(defaults.text(SidebarModel::kOpenWorkspacesKey), QStringLiteral("AB5E0C8E-2222-4A4A-9A9A-000000000002"));
    // Written behind the model's back: it must read the stored text again, as b was open until now
    // and no longer is. The empty pieces between the commas count for nothing.
    defaults.setText(SidebarModel::kOpenWorkspacesKey, QStringLiteral(",,0B5E0C8E-1111-4A4A-9A9A-000000000001,,"));
    EXPECT_TRUE(model->isWorkspaceOpen(a));
    EXPECT_FALSE(model->isWorkspaceOpen(b));
}

// A folder that is also a favourite is marked as the workspace's only while that workspace
// shows it; otherwise the favourite is.
TEST_F(SidebarWorkspacesTest, AWorkspaceFolderIsHighlightedOnlyWhileItsWorkspaceIsUnfolded)
{
    const QString docs = home.folder(QStringLiteral("Docs"));
    // Big holds the folder too, but in ninth place, past the eight that get rows.
    QStringList nine;
    for (int i = 1; i <= 8; ++i)
        nine << home.folder(QStringLiteral("n%1").arg(i));
    nine << docs; // the ninth: never a row
    const Workspace launch = workspace(QStringLiteral("Launch"), false, {}, {docs});
    const Workspace big = workspace(QStringLiteral("Big"), false, {}, nine);
    // Big stands first, so a search that took the first workspace with this folder, rather than
    // the first that shows it, would go wrong.
    store.all = {big, launch};
    saved->add({docs});
    // The favourite is fetched by position below, so there must be exactly one.
    ASSERT_EQ(saved->favorites().size(), 1);
    const SidebarSelection favourite = SidebarSelection::favorite(saved->favorites().first().id);
    // The highlight follows the folder in the active pane; from here on only the folds change.
    panes->active()->navigate(docs);

    EXPECT_EQ(model->shownSelection(), favourite);
    // Unfolding Big changes nothing, because the folder has no row there.
    model->setWorkspaceOpen(big.id, true);
    EXPECT_EQ(model->shownSelection(), favourite);
    model->setWorkspaceOpen(launch.id, true);
    // The selection names both the workspace and the folder's own id, not the path, as the same
    // path appears in Big and among the favourites.
    const SidebarSelection inLaunch = SidebarSelection::workspaceFolder(launch.id, launch.folders.first().id);
    EXPECT_EQ(model->shownSelection(), inLaunch);
    // Folding takes the row away, and the highlight goes back to the favourite although the pane
    // hasn't moved.
    model->setWorkspaceOpen(launch.id, false);
    EXPECT_EQ(model->shownSelection(), favourite);
}

TEST_F(SidebarWorkspacesTest, AFolderRowIsFaintWhenAwayAndDottedWhenAnotherPaneShowsIt)
{
    const QString here = home.folder(QStringLiteral("Here"));
    const QString there = home.folder(QStringLiteral("There"));
    Workspace launch = workspace(QStringLiteral("Launch"), false, {}, {here, there, home.path(QStringLiteral("Gone"))});
    // The flag decides whether the row is faint, so it is cleared by hand for the third folder.
    launch.folders[2].found = false;
    store.all = {launch};
    model->setWorkspaceOpen(launch.id, true);
    // Picks out the folder rows by the kind of their selection, which skips the workspace row and
    // the buttons, and writes each flag as a word after the title.
    const auto flags = [this] {
        QStringList out;
        for (const SidebarEntry &entry : model->entries())
            if (entry.selection && entry.selection->kind == Kind::workspaceFolder)
                out << entry.title + (entry.dimmed ? QStringLiteral(" faint") : QString())
                        + (entry.inAnotherPane ? QStringLiteral(" dot") : QString());
        return out;
    };
    panes->active()->navigate(there);
    EXPECT_EQ(flags(), (QStringList{"Here", "There", "Gone faint"})); // one pane: never a dot

    ASSERT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    // Both panes are reached by position below, so their number is checked first.
    ASSERT_GE(panes->models().size(), 2);
    // Each pane shows one of the folders. Making the other pane active must then move the dot from
    // There to Here, with no navigation in between.
    panes->models().at(0)->navigate(here);
    panes->models().at(1)->navigate(there);
    panes->activate(panes->models().at(0));
    EXPECT_EQ(flags(), (QStringList{"Here", "There dot", "Gone faint"})); // the active pane's own: no dot
    panes->activate(panes->models().at(1));
    EXPECT_EQ(flags(), (QStringList{"Here dot", "There", "Gone faint"}));

    // A folder that is away opens the workspace's page instead.
    model->pick(SidebarSelection::workspaceFolder(launch.id, launch.folders.at(2).id));
    EXPECT_EQ(panes->openWorkspace(), launch.id);
}

// ---- The widgets

class SidebarWorkspacesViewTest : public SidebarWorkspacesTest {
protected:
    // A menu as plain text, in order: "-" for a separator and " (off)" after a disabled action, so
    // a comparison covers the enabled state too.
    QStringList titles(QMenu *menu) const
    {
        QStringList out;
        for (QAction *action : menu->actions())
            out << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
        return out;
    }
    // Matches the whole text, with the "…" where there is one; the first match wins, and null
    // means there is none.
    QAction *action(QMenu *menu, const QString &text) const
    {
        for (QAction *each : menu->actions())
            if (each->text() == text)
                return each;
        return nullptr;
    }
};

TEST_F(SidebarWorkspacesViewTest, AWorkspaceMenuOpensEditsColoursFillsArchivesAndDeletes)
{
    Workspace launch = workspace(QStringLiteral("Launch"));
    // The preset called Teal, so exactly one swatch should be checked.
    launch.colour = 0x0F9D8A;
    store.all = {launch};
    // Local to the test, so the view is gone before TearDown drops the model it was given.
    SidebarView view(*model);
    SidebarRow *row = view.rowFor(SidebarSelection::workspace(launch.id));
    ASSERT_TRUE(row);
    // The test takes over the menu and frees it. The same menu is used for all the commands below,
    // which works because the hooks leave the workspace as it was.
    std::unique_ptr<QMenu> menu(view.menuFor(row));
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(menu.get()), (QStringList{"Open", "Edit Workspace…", "Colour", "Add Files and Folders…", "-",
                                               "Archive Workspace", "Delete Workspace…"}));

    // Colour: the eight presets in order, the current one on.
    QMenu *colours = action(menu.get(), QStringLiteral("Colour"))->menu();
    ASSERT_TRUE(colours);
    EXPECT_EQ(titles(colours), (QStringList{"Purple", "Amber", "Teal", "Pink", "Blue", "Green", "Red", "Grey"}));
    // Compares both ways: Teal must be on and each of the other seven off.
    for (QAction *swatch : colours->actions())
        EXPECT_EQ(swatch->isChecked(), swatch->text() == QLatin1String("Teal")) << swatch->text().toStdString();
    action(colours, QStringLiteral("Teal"))->trigger(); // turning the current one off does nothing
    action(colours, QStringLiteral("Red"))->trigger();
    // Red is the only write; the trigger on Teal before it has left no record.
    EXPECT_EQ(store.coloured, (QList<std::pair<QUuid, quint32>>{{launch.id, 0xE5484D}}));

    action(menu.get(), QStringLiteral("Edit Workspace…"))->trigger();
    EXPECT_EQ(edited, QList<QUuid>{launch.id});
    action(menu.get(), QStringLiteral("Archive Workspace"))->trigger();
    EXPECT_EQ(store.archived, QList<QUuid>{launch.id});

    // A page covers the window, so the menu's command must close it, as the model's own does.
    panes->setPage(PanesPage::of(PanesPage::Kind::packages));
    action(menu.get(), QStringLiteral("Add Files and Folders…"))->trigger();
    EXPECT_EQ(panes->page(), std::nullopt);
    EXPECT_EQ(panes->workspacePicker(), std::optional(WorkspacePickerRequest{launch.id, std::nullopt}));

    // Delete asks first: a refusal keeps it, a yes deletes it.
    QStringList asked;
    // Captured by reference, so the same callback can first refuse and then agree.
    bool answer = false;
    // Takes the place of the question to the user, which would otherwise wait for an answer, and
    // keeps the wording for the check.
    view.confirmDeleteWorkspace = [&](const QString &title, const QString &message) {
        asked << title << message;
        return answer;
    };
    action(menu.get(), QStringLiteral("Delete Workspace…"))->trigger();
    EXPECT_TRUE(store.deleted.isEmpty());
    // Checked after the first question only; the second would append the same two texts again.
    EXPECT_EQ(asked, (QStringList{"Delete the workspace “Launch”?",
                                  "Its folders and files stay where they are. You can undo this."}));
    answer = true;
    action(menu.get(), QStringLiteral("Delete Workspace…"))->trigger();
    EXPECT_EQ(store.deleted, QList<QUuid>{launch.id});
}

TEST_F(SidebarWorkspacesViewTest, FilesDroppedOnAnActiveWorkspaceJoinItAndRowsMoveAmongTheActiveOnes)
{
    const Workspace launch = workspace(QStringLiteral("Launch"));
    const Workspace taxes = workspace(QStringLiteral("Taxes"));
    const Workspace old = workspace(QStringLiteral("Old"), true);
    store.all = {launch, taxes, old};
    // Without the archived row on show there would be nothing to drop on in the refusals below.
    settings->setShowsArchivedWorkspaces(true);
    SidebarView view(*model);
    // Drops are aimed by position in the view, so it needs a size and laid-out rows.
    view.resize(240, 700);
    view.show();
    // A point in the view's coordinates, at a given part of the row's height: 0.5 is the middle,
    // 0.2 near the top edge. A row 30 high gives y 15 or 6 within it. Without a row it gives (-1,
    // -1), which lies outside the view.
    const auto centre = [&view](const SidebarSelection &selection, double at = 0.5) {
        SidebarRow *row = view.rowFor(selection);
        return row ? row->mapTo(&view, QPoint(20, int(row->height() * at))) : QPoint(-1, -1);
    };
    // Layout may come only after events have run, and positions read before that would be wrong.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.rowFor(SidebarSelection::workspace(taxes.id))->isVisible(); }));

    const QUrl file = QUrl::fromLocalFile(home.file(QStringLiteral("notes.txt"), "x"));
    QMimeData files;
    files.setUrls({file});
    // The null source stands for a drag from another program; files are welcome from there.
    EXPECT_TRUE(view.handleDrop(&files, centre(SidebarSelection::workspace(taxes.id)), nullptr, {}));
    EXPECT_EQ(store.added, (QList<std::pair<QList<QUrl>, QUuid>>{{{file}, taxes.id}}));
    // An archived row takes none.
    EXPECT_FALSE(view.handleDrop(&files, centre(SidebarSelection::workspace(old.id)), nullptr, {}));
    EXPECT_EQ(store.added.size(), 1);
    // A workspace gone meanwhile: taken, nothing added.
    store.all.removeFirst();
    // The drop counts as handled even so, but the id is looked up in the current list and no add
    // is recorded.
    EXPECT_TRUE(model->dropOnWorkspace({file}, launch.id));
    EXPECT_EQ(store.added.size(), 1);
    store.all.prepend(launch);
    // The plain list can't announce its own changes, so the test sends the signal that makes the
    // view catch up.
    Q_EMIT model->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.rowFor(SidebarSelection::workspace(launch.id))->isVisible(); }));

    // The second dragged above the first: the move is in the store's offsets.
    QMimeData moved;
    // The payload is the position of the dragged workspace: 1 is Taxes, the second of the active
    // ones.
    moved.setData(SidebarView::kWorkspaceMime, "1");
    // The view itself is the source, which marks the drag as its own. Near the top of the first
    // row means before it, so position 1 goes to 0.
    EXPECT_TRUE(view.handleDrop(&moved, centre(SidebarSelection::workspace(launch.id), 0.2), &view, {}));
    // Only from this program, and never onto an archived row.
    EXPECT_FALSE(view.handleDrop(&moved, centre(SidebarSelection::workspace(launch.id), 0.2), nullptr, {}));
    EXPECT_FALSE(view.handleDrop(&moved, centre(SidebarSelection::workspace(old.id)), &view, {}));
    // Of the three drops of a row only the first is recorded; the two refused ones must leave no
    // trace.
    EXPECT_EQ(store.moves, (QList<std::pair<QList<int>, int>>{{{1}, 0}}));
}

TEST_F(SidebarWorkspacesViewTest, AnArchivedRowRestoresFromItsButtonAndItsMenu)
{
    const Workspace old = workspace(QStringLiteral("Old"), true);
    store.all = {old};
    settings->setShowsArchivedWorkspaces(true);
    SidebarView view(*model);
    SidebarRow *row = view.rowFor(SidebarSelection::workspace(old.id));
    ASSERT_TRUE(row);
    // The two buttons exclude each other: an archived row has Restore and no "…".
    EXPECT_FALSE(row->moreButton());
    ASSERT_TRUE(row->restoreButton());
    // Carries the workspace's name, so that several such buttons can be told apart when read
    // aloud.
    EXPECT_EQ(row->restoreButton()->accessibleName(), QStringLiteral("Restore Old"));
    row->restoreButton()->click();
    EXPECT_EQ(store.restored, QList<QUuid>{old.id});

    // The hook only recorded the click, so the workspace is still archived and its row still gives
    // the archived menu.
    std::unique_ptr<QMenu> menu(view.menuFor(row));
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(menu.get()), (QStringList{"Open", "Restore Workspace", "-", "Delete Workspace…"}));
    action(menu.get(), QStringLiteral("Restore Workspace"))->trigger();
    // The second restore came from the menu, the first from the button: both ways reach the same
    // hook.
    EXPECT_EQ(store.restored.size(), 2);
    // Opening an archived workspace must also close the page that covers it.
    panes->setPage(PanesPage::of(PanesPage::Kind::home));
    action(menu.get(), QStringLiteral("Open"))->trigger();
    EXPECT_EQ(panes->page(), std::nullopt);
    EXPECT_EQ(panes->openWorkspace(), old.id);
}

TEST_F(SidebarWorkspacesViewTest, TheMoreButtonShowsUnderThePointerAndOpensTheMenu)
{
    const Workspace launch = workspace(QStringLiteral("Launch"));
    store.all = {launch, workspace(QStringLiteral("Old"), true)};
    SidebarView view(*model);
    view.resize(240, 600);
    view.show();
    SidebarRow *row = view.rowFor(SidebarSelection::workspace(launch.id));
    ASSERT_TRUE(row && row->moreButton());
    QToolButton *more = row->moreButton();
    EXPECT_EQ(more->accessibleName(), QStringLiteral("More for Launch"));
    EXPECT_EQ(more->toolTip(), QStringLiteral("Archive, delete and more"));
    // Hidden at first, although the button exists from the start and can be looked up.
    EXPECT_FALSE(more->isVisible());

    // Sent by hand, so the result doesn't depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(more->isVisible());
    // A click only asks for the menu by a signal; no menu is opened here, which would block the
    // test.
    QSignalSpy asked(row, &SidebarRow::menuRequested);
    more->click();
    EXPECT_EQ(asked.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(more->isVisible());

    // The chevron of a workspace with folders unfolds it; the keyboard folds it again.
    store.all.first().folders.append({QUuid::createUuid(), home.folder(QStringLiteral("Docs")), true});
    Q_EMIT model->changed();
    // The view may have made new rows after the signal, so the old pointer isn't used again. The
    // same goes for the lookup after the fold below.
    row = view.rowFor(SidebarSelection::workspace(launch.id));
    ASSERT_TRUE(row && row->entry().foldable && row->entry().folded);
    EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral(", folded")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->isVisible(); }));
    // The sum puts the click 46 pixels in from the right edge, at x 194 in a row 240 wide. It must
    // hit the chevron: anywhere else on the row would be a pick. A change to the row's layout has
    // to be followed here.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 10 - 22 - 4 - 2 - 8, row->height() / 2));
    EXPECT_TRUE(model->isWorkspaceOpen(launch.id));
    EXPECT_EQ(panes->openWorkspace(), std::nullopt); // the fold, not a pick
    row = view.rowFor(SidebarSelection::workspace(launch.id));
    // The left arrow folds the row that receives it.
    QTest::keyClick(row, Qt::Key_Left);
    EXPECT_FALSE(model->isWorkspaceOpen(launch.id));

    // A click on the Archived row shows the archived ones; one more hides them again.
    const auto toggle = [&view]() -> SidebarRow * {
        for (SidebarRow *each : view.rows())
            if (each->entry().archivedToggle)
                return each;
        return nullptr;
    };
    ASSERT_TRUE(toggle());
    EXPECT_EQ(toggle()->accessibleName(), QStringLiteral("Archived workspaces, 1"));
    // The state is in the description and the count in the name, so a click changes only the
    // description.
    EXPECT_EQ(toggle()->accessibleDescription(), QStringLiteral("Hidden"));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    // Read from the settings, where the choice is kept, not from the row.
    EXPECT_TRUE(settings->showsArchivedWorkspaces());
    EXPECT_EQ(toggle()->accessibleDescription(), QStringLiteral("Shown"));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    EXPECT_FALSE(settings->showsArchivedWorkspaces());
}

}
