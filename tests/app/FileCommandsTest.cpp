/*
 * Checks the commands FileCommands hands to the menus: their titles, whether they are greyed out,
 * hidden or checked, and what performing them does to the panes and settings. Each test changes
 * the window's ContentState, the selection, the installed features or the callbacks in the
 * context, then asks for a command again and looks at the new answer. CommandHandlers,
 * InstalledFeatures, StoreLookups and SavedLayouts are shared by the whole process, so what a test
 * puts there outlives it unless it is taken out.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"

#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "browser/model/DirectoryModel.h"
#include "browser/menus/MenuEntry.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using A = ShortcutAction;

// Gives each test a loaded window on a folder with one file and one subfolder. The order of the
// members matters: state is built on settings, settings on defaults, and destruction runs the
// other way round.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("Work"));
        file = home.file(QStringLiteral("Work/a.txt"), "a");
        sub = home.folder(QStringLiteral("Work/Sub"));
        settings = std::make_unique<AppSettings>(defaults);
        state = std::make_unique<ContentState>(*settings, folder);
        // The folder is not loaded as soon as the state is built. Without this wait, a test that
        // selects or counts items could run against an empty list; the two items are a.txt and
        // Sub.
        ASSERT_EVENTUALLY(state->active()->state().isLoaded() && state->active()->items().size() == 2);
        // A plain pointer: state keeps ownership and has to live as long as commands are made from
        // this context.
        context.window = state.get();
    }
    void TearDown() override
    {
        // Handlers are registered by name for the whole process. Left behind, this one would
        // enable New Folder in the next test, which expects it greyed out.
        CommandHandlers::remove(QStringLiteral("newFolder"));
        // F is declared further down; a member function's body sees the whole class, so the order
        // is fine.
        for (auto feature : {F::peek, F::previewPane, F::insights, F::paneGrid})
            InstalledFeatures::remove(feature);
    }
    using F = InstalledFeatures::Feature;
    // Makes a new object for each call, so a change to the context or the window shows in the next
    // command asked for. A MenuCommand already in hand is an earlier answer.
    FileCommands commands() const { return FileCommands(context); }

    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> state;
    FileCommands::Context context;
    QString folder, file, sub;
};

TEST_F(FileCommandsTest, WithoutAWindowTheItemsThatNeedOneAreGreyedOutAndTheOthersDoNothing)
{
    // An empty context has no window, the state of the menus when there is nothing to act on.
    const FileCommands none{FileCommands::Context{}};
    for (A action : {A::open, A::duplicate, A::search, A::sidebar, A::dualPane, A::swapPanes, A::homeScreen,
                     A::bookmarks, A::smartClean, A::quickSwitch, A::forward, A::back, A::tidy, A::eject})
        EXPECT_TRUE(none.command(action).isDisabled) << ShortcutActions::name(action).toStdString();
    // With the feature in place, Preview in the last loop can be grey only for want of a pane, not
    // for want of the feature.
    InstalledFeatures::install(F::previewPane);
    for (A action : {A::enclosingFolder, A::documents, A::desktop, A::downloads, A::home}) {
        const MenuCommand c = none.command(action);
        EXPECT_FALSE(c.isDisabled) << ShortcutActions::name(action).toStdString();
        c.perform(); // nothing to act on, and no crash
    }
    // What acts on a pane's items or view is greyed with no pane to act on: an enabled
    // item never does nothing.
    for (A action : {A::asList, A::asIcons, A::asColumns, A::preview, A::hiddenFiles}) {
        const MenuCommand c = none.command(action);
        EXPECT_TRUE(c.isDisabled) << ShortcutActions::name(action).toStdString();
        c.perform(); // and no crash
    }
    EXPECT_TRUE(none.selectAll().isDisabled);
    // With no window to ask about its sidebar, the title falls back to the wording for a visible
    // one.
    EXPECT_EQ(none.command(A::sidebar).title, QStringLiteral("Hide Sidebar"));
}

TEST_F(FileCommandsTest, SelectionRulesGreyOutFileCommands)
{
    EXPECT_TRUE(commands().command(A::open).isDisabled);
    EXPECT_EQ(commands().rename().title, QStringLiteral("Rename"));
    EXPECT_TRUE(commands().rename().isDisabled);
    EXPECT_TRUE(commands().submenu(MenuLayout::Item::Kind::addToWorkspace).isDisabled);

    // The selection is a set of paths, so a test can select an item by its path alone.
    state->active()->selection().set({file});
    EXPECT_FALSE(commands().command(A::open).isDisabled);
    EXPECT_FALSE(commands().rename().isDisabled);
    EXPECT_TRUE(commands().noFolderSelected());

    state->active()->selection().set({file, sub});
    // The count enters the title from two items on; with none or one it stays plain "Rename".
    EXPECT_EQ(commands().rename().title, QStringLiteral("Rename 2 Items…"));
    // Sub is a folder, and one folder among the selected items is enough to turn this false.
    EXPECT_FALSE(commands().noFolderSelected());
}

TEST_F(FileCommandsTest, CommandsOfFeaturesNotInTheProgramAreGreyedOutUntilInstalled)
{
    EXPECT_TRUE(commands().command(A::newFolder).isDisabled);
    EXPECT_TRUE(commands().command(A::openInTerminal).isDisabled);
    EXPECT_EQ(commands().command(A::openInTerminal).title, QStringLiteral("Open in Terminal"));
    // Some absent features are hidden outright, while Open in Terminal above stays visible and
    // greyed out.
    EXPECT_TRUE(commands().command(A::openInEditor).isHidden);
    EXPECT_TRUE(commands().command(A::airDrop).isHidden);
    EXPECT_TRUE(commands().command(A::iCloudDrive).isHidden);
    EXPECT_TRUE(commands().command(A::goToFolder).isDisabled) << "no path bar to type in";
    int made = 0;
    // A handler is a pair: the first function says whether the command can run on the pane, the
    // second runs it.
    CommandHandlers::install(QStringLiteral("newFolder"), {[](DirectoryModel &) { return true; },
                                                           [&](DirectoryModel &) { ++made; }});
    const MenuCommand newFolder = commands().command(A::newFolder);
    EXPECT_FALSE(newFolder.isDisabled);
    newFolder.perform();
    EXPECT_EQ(made, 1);
}

TEST_F(FileCommandsTest, ViewCommandsFollowThePaneAndTheSettings)
{
    DirectoryModel *pane = state->active();
    // Columns have no icon size to change, so both steps and the size submenu are greyed out.
    pane->setViewMode(ViewMode::columns);
    EXPECT_TRUE(commands().command(A::iconsBigger).isDisabled);
    EXPECT_TRUE(commands().command(A::iconsSmaller).isDisabled);
    EXPECT_TRUE(commands().submenu(MenuLayout::Item::Kind::iconSize).isDisabled);

    pane->setViewMode(ViewMode::list);
    // List and icon views keep separate sizes with separate lower ends. The list stops at small
    // and steps up to medium; icons stop at tiny and step up to extraSmall.
    settings->setListSize(IconSize::small);
    EXPECT_TRUE(commands().command(A::iconsSmaller).isDisabled);
    commands().command(A::iconsBigger).perform();
    EXPECT_EQ(settings->listSize(), IconSize::medium);

    pane->setViewMode(ViewMode::icons);
    settings->setIconSize(IconSize::tiny);
    EXPECT_TRUE(commands().command(A::iconsSmaller).isDisabled);
    commands().command(A::iconsBigger).perform();
    EXPECT_EQ(settings->iconSize(), IconSize::extraSmall);

    EXPECT_EQ(commands().command(A::hiddenFiles).title, QStringLiteral("Show Hidden Files"));
    commands().command(A::hiddenFiles).perform();
    EXPECT_TRUE(pane->showHidden());
    // The title names what the next use will do, so it flips together with the setting.
    EXPECT_EQ(commands().command(A::hiddenFiles).title, QStringLiteral("Hide Hidden Files"));

    // Read beforehand, so the check is that the command flips the value, whatever the default is.
    const bool insights = settings->showsInsights();
    commands().command(A::insights).perform();
    EXPECT_EQ(settings->showsInsights(), !insights);

    commands().command(A::sortByDateModified).perform();
    EXPECT_EQ(pane->sortOrder(), SortOrders::comparators(SortField::dateModified, false));
    // checked is optional, and reading it like this relies on the command being one that carries a
    // check mark.
    EXPECT_TRUE(*commands().command(A::sortByDateModified).checked);
}

TEST_F(FileCommandsTest, DualPaneItemsFollowThePaneCount)
{
    // Without the grid these commands are greyed out however many panes there are, so it has to
    // come first.
    InstalledFeatures::install(F::paneGrid);
    EXPECT_EQ(commands().command(A::dualPane).title, QStringLiteral("Show Dual Pane"));
    EXPECT_TRUE(commands().command(A::swapPanes).isDisabled);
    // The same command goes both ways: from one pane it makes two, and its title then offers to
    // hide the second.
    commands().command(A::dualPane).perform();
    EXPECT_EQ(state->panes().models().size(), 2);
    EXPECT_EQ(commands().command(A::dualPane).title, QStringLiteral("Hide Dual Pane"));
    EXPECT_FALSE(commands().command(A::swapPanes).isDisabled);
    commands().command(A::layoutFour).perform();
    EXPECT_EQ(state->panes().models().size(), 4);
    EXPECT_TRUE(*commands().command(A::layoutFour).checked);
}

TEST_F(FileCommandsTest, CommandsThatShowAFeatureStayGreyedOutUntilTheFeatureIsInstalled)
{
    // Everything else the rows need is in place from the start, a selected file and a name for the
    // layout, so that the feature alone decides the outcome.
    state->active()->selection().set({file});
    context.askLayoutName = [] { return std::optional<QString>(QStringLiteral("Desk")); };
    struct Row {
        F feature;
        // Holds a function and not a finished command, because each row needs the answer twice:
        // before the feature is installed and after.
        std::function<MenuCommand()> command;
        const char *what;
    };
    const QList<Row> rows = {
        {F::previewPane, [&] { return commands().command(A::preview); }, "Preview"},
        {F::insights, [&] { return commands().command(A::insights); }, "Insights"},
        {F::paneGrid, [&] { return commands().command(A::dualPane); }, "Dual Pane"},
        {F::paneGrid, [&] { return commands().command(A::layoutSideBySide); }, "a layout"},
        {F::paneGrid, [&] { return commands().submenu(MenuLayout::Item::Kind::layout); }, "Layout"},
        {F::paneGrid, [&] { return commands().saveCurrentLayout(); }, "Save Current Layout"},
    };
    for (const Row &row : rows) {
        EXPECT_TRUE(row.command().isDisabled) << row.what;
        InstalledFeatures::install(row.feature);
        EXPECT_FALSE(row.command().isDisabled) << row.what;
        // Four rows share paneGrid, and each of them first expects the command greyed out, so the
        // feature has to go again before the next row.
        InstalledFeatures::remove(row.feature);
    }
    // The Peek command is greyed out until Peek installs its handler.
    EXPECT_TRUE(commands().command(A::peek).isDisabled) << "Peek";
    CommandHandlers::install(QStringLiteral("peek"), {[](DirectoryModel &) { return true; }, [](DirectoryModel &) {}});
    EXPECT_FALSE(commands().command(A::peek).isDisabled) << "Peek";
    CommandHandlers::remove(QStringLiteral("peek"));
    // The panes themselves can become two without the grid feature, which gives the state the next
    // line needs.
    state->panes().toggleDualPane();
    EXPECT_TRUE(commands().command(A::swapPanes).isDisabled) << "two panes but no grid to show them";
    InstalledFeatures::install(F::paneGrid);
    EXPECT_FALSE(commands().command(A::swapPanes).isDisabled);
}

// The File menu says what the item menu says, in this platform's words.
TEST_F(FileCommandsTest, TheFileMenuNamesCommandsAsTheItemMenuDoes)
{
    const struct {
        A action;
        MenuEntry entry;
    } rows[] = {
        {A::makeAlias, MenuEntry::makeAlias},
    };
    for (const auto &row : rows) {
        const QString title = commands().command(row.action).title;
        // Compared with the item menu's title and then with fixed words: the first catches the two
        // menus drifting apart, the second catches both changing together.
        EXPECT_EQ(title, MenuEntries::title(row.entry));
        EXPECT_EQ(title, QStringLiteral("Make Link"));
    }
}

TEST_F(FileCommandsTest, HomeAndSmartCleanStayGreyedOutWithoutTheirPages)
{
    EXPECT_TRUE(commands().command(A::homeScreen).isDisabled) << "no Home page: it would show an empty page";
    EXPECT_TRUE(commands().command(A::smartClean).isDisabled) << "no Smart Clean page";
    // The parts tell the window which pages it has. They start out unset, which is why both
    // commands were grey above.
    ContentState::Parts parts;
    parts.homePage = true;
    parts.smartCleanPage = true;
    state->setParts(parts);
    EXPECT_FALSE(commands().command(A::homeScreen).isDisabled);
    EXPECT_FALSE(commands().command(A::smartClean).isDisabled);
}

TEST_F(FileCommandsTest, ShowInItsFolderIsForItemsListedAwayAndFeedbackNeedsAMailProgram)
{
    // An item the pane shows in its own folder has nothing more to show.
    state->active()->selection().set({file});
    EXPECT_TRUE(commands().command(A::showInFileManager).isDisabled);
    // One listed away from it (as search results are) opens its folder here, selected.
    const QString away = home.file(QStringLiteral("Elsewhere/c.txt"), "c");
    // The path lies outside the folder the pane lists; the selection takes it all the same, as it
    // would a search result.
    state->active()->selection().set({away});
    const MenuCommand show = commands().command(A::showInFileManager);
    EXPECT_FALSE(show.isDisabled);
    EXPECT_EQ(show.title, QStringLiteral("Open Item Location"));
    show.perform();
    // The new folder loads after perform() returns, so the selection is waited for, up to five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->active()->selection().paths() == QSet<QString>{away}; }, 5000));
    EXPECT_EQ(state->active()->currentFolder(), home.path(QStringLiteral("Elsewhere")));

    bool mail = false;
    // Does nothing when called, but gives the commands a way to open an address, so that the mail
    // program is all that varies below.
    context.openUrl = [](const QUrl &) {};
    context.hasMailClient = [&] { return mail; };
    for (const MenuCommand &c : commands().feedback())
        EXPECT_TRUE(c.isDisabled) << c.title.toStdString();
    mail = true;
    for (const MenuCommand &c : commands().feedback())
        EXPECT_FALSE(c.isDisabled) << c.title.toStdString();
}

// The window's menus are first filled without asking whether each command can run, for
// their keys alone: the mail program is looked for only when the Help menu opens.
TEST_F(FileCommandsTest, AMenuFilledWithoutAskingLooksForNoMailProgram)
{
    int looked = 0;
    context.openUrl = [](const QUrl &) {};
    context.hasMailClient = [&] {
        ++looked;
        return false;
    };
    // Kept in a variable because the setting belongs to this one object; another call to
    // commands() would give a new object without it.
    FileCommands quiet = commands();
    quiet.setAsksHandlers(false);
    // Not asking means enabled: the items show as usable although the callback would have answered
    // no.
    for (const MenuCommand &c : quiet.feedback())
        EXPECT_FALSE(c.isDisabled) << c.title.toStdString();
    EXPECT_EQ(looked, 0);
    quiet.setAsksHandlers(true);
    for (const MenuCommand &c : quiet.feedback())
        EXPECT_TRUE(c.isDisabled) << c.title.toStdString();
    // How often one filling asks is left open; what counts is that it asks at all.
    EXPECT_GT(looked, 0);
}

TEST_F(FileCommandsTest, SavingTheLayoutAsksForANameAndCancelSavesNothing)
{
    InstalledFeatures::install(F::paneGrid);
    // No value stands for a cancelled prompt. The callback below captures this by reference, so a
    // later answer reaches it.
    std::optional<QString> answer;
    context.askLayoutName = [&] { return answer; };
    commands().saveCurrentLayout().perform();
    EXPECT_TRUE(SavedLayouts::shared().all().isEmpty());
    answer = QStringLiteral("Desk");
    commands().saveCurrentLayout().perform();
    ASSERT_EQ(SavedLayouts::shared().all().size(), 1);
    // A layout keeps the folder of each pane, and there is one pane here, so the list holds one
    // folder.
    EXPECT_EQ(SavedLayouts::shared().all().first().folders, QStringList{folder});
    EXPECT_EQ(commands().savedLayouts().size(), 1);
}

TEST_F(FileCommandsTest, BackClosesAWorkspacePageEvenWithoutHistory)
{
    const QUuid id = QUuid::createUuid();
    // The lookup is shared by the process and outlives this test, so it captures the id by value.
    // It knows this one workspace and gives nothing for other ids.
    StoreLookups::shared().workspace = [id](const QUuid &wanted) -> std::optional<StoreLookups::WorkspaceInfo> {
        if (wanted != id)
            return std::nullopt;
        return StoreLookups::WorkspaceInfo{id, QStringLiteral("W"), 0, {{QUrl::fromLocalFile(QStringLiteral("/x/y.pdf")), false}}, {}};
    };
    // No folder was visited before this one, so Back has nowhere to go until a workspace page is
    // open.
    EXPECT_TRUE(commands().command(A::back).isDisabled);
    state->panes().setOpenWorkspace(id);
    EXPECT_FALSE(commands().command(A::back).isDisabled);
    const auto pinned = commands().pinnedSection();
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->heading, QStringLiteral("Pinned in W"));
    EXPECT_TRUE(pinned->items.first().first.isDisabled) << "a pin that is not found is greyed out";
    // Closes the page first, where otherwise it would step back through the folder history.
    commands().command(A::back).perform();
    EXPECT_FALSE(state->panes().openWorkspace());
}

TEST_F(FileCommandsTest, TheGoMenuListsTheFirstNineWorkspaces)
{
    // With no workspaces to list there is no section at all, rather than an empty one.
    EXPECT_FALSE(commands().workspacesSection());
    QList<StoreLookups::WorkspaceInfo> active;
    // Eleven are two more than the menu takes. W0 to W8 get in, and the ninth of them, W8, has
    // Alt+9.
    for (int i = 0; i < 11; ++i)
        active << StoreLookups::WorkspaceInfo{QUuid::createUuid(), QStringLiteral("W%1").arg(i), 0, {}, {}};
    // Captures the list by value, since the shared lookup stays in place after the local one is
    // gone.
    StoreLookups::shared().activeWorkspaces = [active] { return active; };
    const auto section = commands().workspacesSection();
    ASSERT_TRUE(section);
    ASSERT_EQ(section->items.size(), 9);
    EXPECT_EQ(section->items.last().second, QKeySequence(Qt::ALT | Qt::Key_9)) << "the desktop keeps Meta";
}

TEST_F(FileCommandsTest, DesktopReturnsToTheFolderView)
{
    const QString desktop = home.folder(QStringLiteral("Desktop"));
    // A page covers the folder view, so going to Desktop has to change the folder and also close
    // the page.
    state->panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    commands().command(A::desktop).perform();
    EXPECT_EQ(state->active()->currentFolder(), desktop);
    EXPECT_FALSE(state->panes().page());
}

TEST_F(FileCommandsTest, GoToFolderAndTypeAPathLeaveAPageForThePathBar)
{
    for (A action : {A::goToFolder, A::typePath}) {
        // The first round leaves the path bar in editing mode. Without this reset the second
        // action would pass the last check without doing anything.
        state->active()->history().setEditingPath(false);
        state->panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
        commands().command(action).perform();
        EXPECT_FALSE(state->panes().page()) << int(action);
        EXPECT_TRUE(state->active()->history().isEditingPath()) << int(action);
    }
}

TEST_F(FileCommandsTest, TextFieldsTakeEditCommandsFirst)
{
    QList<FileCommands::TextAction> sent;
    // Stands for a text field with the keyboard focus; the callback reads it by reference, so
    // clearing it later moves the commands back to the files.
    bool editing = true;
    context.textFocused = [&] { return editing; };
    context.sendToText = [&](FileCommands::TextAction action) { sent << action; };
    state->active()->selection().set({file});
    commands().selectAll().perform();
    commands().command(A::moveToTrash).perform();
    // Move to Trash reaches the field as a delete key press, and the file selection stays as it
    // was: typing in a field must not touch files.
    EXPECT_EQ(sent, (QList<FileCommands::TextAction>{FileCommands::TextAction::selectAll, FileCommands::TextAction::deleteKey}));
    EXPECT_EQ(state->active()->selection().paths(), QSet<QString>{file});
    EXPECT_FALSE(commands().copy().isDisabled);
    editing = false;
    // Out of the text field Copy needs a handler, so the expected value follows from whether one
    // is registered under that name.
    EXPECT_EQ(commands().copy().isDisabled, !CommandHandlers::find(QStringLiteral("copy")));
    state->active()->selection().set({});
    EXPECT_TRUE(commands().copy().isDisabled) << "nothing selected to copy";
    state->active()->selection().set({file});
    commands().selectAll().perform();
    // With the focus gone, Select All acts on the pane and takes both a.txt and Sub.
    EXPECT_EQ(state->active()->selection().size(), 2);
}

}

// The menus are filled once for their lasting actions before the window shows: the features
// are not asked then whether their commands can run (Paste would read the clipboard), and
// asked again for every filling after.
TEST_F(FileCommandsTest, HandlersAreAskedOnlyWhenTheEnablementIsWanted)
{
    struct Case {
        const char *handler;
        std::function<MenuCommand(const FileCommands &)> command;
    };
    const std::vector<Case> cases{
        {"paste", [](const FileCommands &c) { return c.paste(); }},
        {"cut", [](const FileCommands &c) { return c.cut(); }},
        {"moveItemHere", [](const FileCommands &c) { return c.command(A::moveItemHere); }},
        {"newCollection", [](const FileCommands &c) { return c.command(A::newCollection); }},
    };
    for (const Case &test : cases) {
        const QString name = QString::fromLatin1(test.handler);
        const CommandHandlers::Handler *found = CommandHandlers::find(name);
        // Copied before the install below replaces the entry under this name, so that the real
        // handler can be put back at the end of the round.
        const std::optional<CommandHandlers::Handler> earlier = found ? std::optional(*found) : std::nullopt;
        int asked = 0;
        // Refuses each time and counts the questions, so being asked shows in two ways: in the
        // count and in the greyed-out command.
        CommandHandlers::install(name, {[&](DirectoryModel &) { ++asked; return false; }, [](DirectoryModel &) {}});
        FileCommands filling = commands();
        filling.setAsksHandlers(false);
        const MenuCommand unasked = test.command(filling);
        EXPECT_EQ(asked, 0) << test.handler;
        // Enabled although the handler would refuse, which proves that its answer was not used.
        EXPECT_FALSE(unasked.isDisabled) << test.handler;
        filling.setAsksHandlers(true);
        EXPECT_TRUE(test.command(filling).isDisabled) << test.handler;
        EXPECT_GT(asked, 0) << test.handler;
        // Restores the registry for later tests; the fixture's clean-up does not cover these
        // names.
        if (earlier)
            CommandHandlers::install(name, *earlier);
        else
            CommandHandlers::remove(name);
    }
}
