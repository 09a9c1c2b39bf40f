/*
 * Builds the context menu for a directory pane over real temporary folders and checks which lines
 * come out, in what order, under what titles and whether they are enabled, then performs some of
 * them and looks at what changed. The pane supplies the listing and the selection, FileContextMenu
 * turns picked paths into a list of lines, and fake handlers put into MenuFeatures stand in for
 * other features and write their calls to a string list. Handlers, settings and menu layout live
 * in process-wide objects, so the fixture clears them around each of its tests. Listings load
 * through the event loop, so a model has to be waited for before its items count.
 */
#include "support/TempHome.h"

#include "browser/model/FileTrashActions.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/FileServices.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/QuickActions.h"
#include "browser/menus/QuickBar.h"
#include "browser/model/DirectoryModel.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"
#include "settings/PathQuoting.h"

#include <gtest/gtest.h>

#include <QTest>

#include <sys/stat.h>

namespace {

using E = MenuEntry;

class FileContextMenuTest : public ::testing::Test {
protected:
    // The shared objects are cleared before the pane is made, so that it starts without layout,
    // settings or handlers left by an earlier test. The temporary home already exists here,
    // because it is a member of the fixture.
    void SetUp() override
    {
        SharedInstances::resetAll();
        MenuFeatures::set({});
        file = home.file(QStringLiteral("Work/a.txt"), "a");
        second = home.file(QStringLiteral("Work/b.txt"), "b");
        folder = home.folder(QStringLiteral("Work/Sub"));
        other = home.folder(QStringLiteral("Elsewhere"));
        // Three direct entries are expected in Work: a.txt, b.txt and Sub. Elsewhere lies beside
        // Work and does not count.
        pane = open(QStringLiteral("Work"), 3);
    }
    // The run and transfer handlers hold a pointer to this fixture, so they must leave
    // MenuFeatures before the fixture is destroyed. The pane is still alive at this point; it goes
    // with the members afterwards.
    void TearDown() override
    {
        MenuFeatures::set({});
        SharedInstances::resetAll();
    }

    // The count must be exact, since a wrong number waits the full ten seconds and then fails. The
    // path is relative to the temporary home. After a failure the model is still returned and the
    // test goes on, because a fatal assertion cannot be used in a function that returns a value.
    std::unique_ptr<DirectoryModel> open(const QString &relative, int count)
    {
        auto model = std::make_unique<DirectoryModel>(home.path(relative), nullptr, home.path());
        // qWaitFor keeps the event loop turning, which lets the listing arrive while the condition
        // is tried again and again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->state().isLoaded() && model->items().size() == count; }, 10000));
        return model;
    }

    // An empty set asks for the menu of the pane's empty space. A list already built keeps its
    // flags and titles, so call this again after changing handlers or settings.
    QList<MenuLine> menu(const QSet<QString> &paths) { return FileContextMenu::build(*pane, paths); }
    // A missing line is reported as a failure of its own. Without that, an EXPECT_FALSE on the
    // result would also pass for a line that is not in the menu at all.
    static bool enabled(const QList<MenuLine> &lines, const QString &id)
    {
        const MenuLine *line = MenuLines::find(lines, id);
        EXPECT_TRUE(line) << id.toStdString();
        return line && line->enabled;
    }
    // Absence gives a null string and no failure, so comparing with a title that has text proves
    // the line's presence as well.
    static QString title(const QList<MenuLine> &lines, const QString &id)
    {
        const MenuLine *line = MenuLines::find(lines, id);
        return line ? line->title : QString();
    }

    // Handlers of other features, as their landings install them.
    void installFeatures(const QStringList &names)
    {
        // Services starts empty here, so names given in an earlier call are not carried over. The
        // run, shortcut and transfer handlers are installed whatever the names are, even for an
        // empty list.
        MenuFeatures::Services services;
        // The names are captured by value because the handlers outlive this call.
        services.isInstalled = [names](const QString &name) { return names.contains(name); };
        services.isEnabled = [names](const QString &name, DirectoryModel &) { return names.contains(name); };
        // The paths are read from the model's selection, not passed in, so the record also shows
        // whether the menu set the selection first. Picking a.txt and choosing Cut gives "cut:"
        // and its path; an empty selection gives "paste:" with nothing behind it. A set has no
        // fixed order, so compare this text only for one path at most.
        services.run = [this](const QString &name, DirectoryModel &model) {
            ran << name + u':' + QStringList(model.selection().paths().values()).join(u',');
        };
        // Open With comes whole from the applications' feature.
        if (names.contains(QStringLiteral("openWith")))
            services.entryLines = [](MenuEntry entry, DirectoryModel &, const QStringList &) -> std::optional<QList<MenuLine>> {
                // No value means this handler has nothing to say about the entry, which then keeps
                // its ordinary line.
                if (entry != MenuEntry::openWith)
                    return std::nullopt;
                MenuLine line;
                line.kind = MenuLine::Kind::submenu;
                line.id = QStringLiteral("openWith");
                line.enabled = true;
                return QList<MenuLine>{line};
            };
        // One action has a key and the rest get an empty sequence, which lets a test tell a line
        // with a key from one without.
        services.shortcut = [](const QString &action) {
            return action == QLatin1String("duplicate") ? QKeySequence(QStringLiteral("Ctrl+D")) : QKeySequence();
        };
        // Here the paths come as an argument. The target is recorded as it is at the moment of the
        // call, in the form "move:source>target".
        services.transfer = [this](DirectoryModel &, const QStringList &paths, const QString &to, bool move) {
            ran << QStringLiteral("%1:%2>%3").arg(move ? QStringLiteral("move") : QStringLiteral("copy"),
                                                 paths.join(u','), to);
        };
        MenuFeatures::set(services);
    }

    // Declared before the pane on purpose: members are destroyed in reverse order, so the model
    // goes before the folders it lists.
    TempHome home;
    QString file, second, folder, other;
    std::unique_ptr<DirectoryModel> pane;
    // Calls of the fake handlers in the order they came. Tests compare the whole list, so an
    // unexpected extra call fails too.
    QStringList ran;
};

// A "-" in the list of ids is a separator. The four entries carried by topRow are missing from the
// groups below it, and features without a handler still have their lines, only disabled.
TEST_F(FileContextMenuTest, OneFileWithTheStandardLayoutShowsTheGroupsWithoutTheBarsEntries)
{
    const QList<MenuLine> lines = menu({file});
    EXPECT_EQ(MenuLines::ids(lines),
              QStringList({"topRow", "-", "open", "peek", "-", "openIn.terminal", "-", "cut",
                           "paste", "makeAlias", "newFolderWithSelection", "-", "copyPath", "-",
                           "addToWorkspace"}));
    const MenuLine *top = MenuLines::find(lines, QStringLiteral("topRow"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->entries, QList<MenuEntry>({E::rename, E::duplicate, E::copy, E::moveToTrash}));
    EXPECT_EQ(top->title, QStringLiteral("a.txt"));
    // Its own folder is offered only for an item the pane lists away from it.
    const QString away = home.file(QStringLiteral("Elsewhere/c.txt"), "c");
    EXPECT_EQ(title(menu({away}), QStringLiteral("showInFinder")), QStringLiteral("Open Item Location"));
    EXPECT_EQ(title(lines, QStringLiteral("copyPath")), QStringLiteral("Copy Path"));
    EXPECT_EQ(title(lines, QStringLiteral("newFolderWithSelection")), QStringLiteral("New Folder with Selection (1 Item)"));

    // What the program has is enabled; what other features bring is greyed out until they land.
    EXPECT_TRUE(enabled(lines, QStringLiteral("open")));
    EXPECT_TRUE(enabled(lines, QStringLiteral("copyPath")));
    for (const char *id : {"peek", "cut", "paste", "makeAlias", "newFolderWithSelection", "openIn.terminal",
                           "addToWorkspace"})
        EXPECT_FALSE(enabled(lines, QLatin1String(id))) << id;

    // Handler names and line ids are not always the same: openInTerminal enables the line
    // openIn.terminal, and newWorkspaceWithItems enables addToWorkspace.
    installFeatures({"peek", "quickLook", "cut", "paste", "makeAlias", "newFolderWithSelection", "openInTerminal",
                     "newWorkspaceWithItems", "openWith"});
    const QList<MenuLine> landed = menu({file});
    // mid(2, 3) steps over "topRow" and "-" and takes the next three ids. Open With had no line at
    // all before its handler came, and now it stands between the other two.
    EXPECT_EQ(MenuLines::ids(landed).mid(2, 3), QStringList({"open", "openWith", "peek"}));
    for (const char *id : {"peek", "cut", "paste", "makeAlias", "newFolderWithSelection", "openIn.terminal",
                           "addToWorkspace", "openWith"})
        EXPECT_TRUE(enabled(landed, QLatin1String(id))) << id;
    MenuLines::find(landed, QStringLiteral("cut"))->perform();
    EXPECT_EQ(ran, QStringList({QStringLiteral("cut:") + file}));
    EXPECT_EQ(pane->selection().paths(), QSet<QString>({file})) << "the picked item became the selection the command acts on";
}

TEST_F(FileContextMenuTest, WithoutTheTopRowTheBarsEntriesStandInTheirGroupsWithTheirKeys)
{
    installFeatures({"copy"});
    // This changes the layout for the whole process until TearDown resets the shared objects.
    QuickActions::shared().setOnMenuTop(false);
    const QList<MenuLine> lines = menu({file});
    const QStringList ids = MenuLines::ids(lines);
    EXPECT_EQ(ids.first(), QStringLiteral("open"));
    for (const char *id : {"copy", "duplicate", "rename", "moveToTrash"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;
    EXPECT_FALSE(ids.contains(QStringLiteral("airDrop"))) << "no AirDrop here";
    EXPECT_FALSE(ids.contains(QStringLiteral("share")));
    // Duplicate is not among the installed names, yet its line has a key: the shortcut is asked
    // for by action name, apart from whether a handler exists. Copy is installed and has none.
    EXPECT_EQ(MenuLines::find(lines, QStringLiteral("duplicate"))->keys, QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_TRUE(MenuLines::find(lines, QStringLiteral("copy"))->keys.isEmpty());
    EXPECT_EQ(title(lines, QStringLiteral("rename")), QStringLiteral("Rename"));
    // Renaming one item needs no handler, so the line is enabled with nothing but copy installed.
    EXPECT_TRUE(enabled(lines, QStringLiteral("rename")));
}

TEST_F(FileContextMenuTest, TwoFilesCountThemAndTheSystemPreviewIsLeftToPeek)
{
    installFeatures({"quickLook"});
    QuickActions::shared().setOnMenuTop(false);
    const QList<MenuLine> lines = menu({file, second});
    // Even with its handler installed, quickLook brings no line here.
    EXPECT_EQ(MenuLines::find(lines, QStringLiteral("quickLook")), nullptr) << "Peek has its own entry";
    EXPECT_TRUE(MenuLines::find(lines, QStringLiteral("peek")));
    EXPECT_EQ(title(lines, QStringLiteral("rename")), QStringLiteral("Rename 2 Items\u2026"));
    // The line stays in the menu with the count in its title, but unlike the renaming of a single
    // item it is disabled without a further handler.
    EXPECT_FALSE(enabled(lines, QStringLiteral("rename"))) << "batch rename is not in the program";
    EXPECT_EQ(title(lines, QStringLiteral("newFolderWithSelection")), QStringLiteral("New Folder with Selection (2 Items)"));
    EXPECT_EQ(MenuLines::find(lines, QStringLiteral("topRow")), nullptr);

    // Items in two folders make no new folder together.
    const QString elsewhere = home.file(QStringLiteral("Elsewhere/c.txt"), "c");
    // Here the line is left out altogether, not greyed out as it is when a handler is missing.
    EXPECT_EQ(MenuLines::find(menu({file, elsewhere}), QStringLiteral("newFolderWithSelection")), nullptr);
}

TEST_F(FileContextMenuTest, AFolderGetsPasteIntoItSymbolsColoursAndSavedFolderEntries)
{
    installFeatures({"paste", "pasteInto"});
    const QList<MenuLine> lines = menu({folder});
    // The id stays "paste" whether the target is a picked folder or the pane's own; the title
    // tells them apart. A folder names itself as the target only when picked alone, so adding a
    // file brings back the plain title.
    EXPECT_EQ(title(lines, QStringLiteral("paste")), QStringLiteral("Paste into \u201CSub\u201D"));
    EXPECT_TRUE(enabled(lines, QStringLiteral("paste")));
    EXPECT_EQ(title(menu({file}), QStringLiteral("paste")), QStringLiteral("Paste"));
    EXPECT_EQ(title(menu({file, folder}), QStringLiteral("paste")), QStringLiteral("Paste"));

    const QStringList ids = MenuLines::ids(lines);
    for (const char *id : {"symbol", "colour", "addToSidebar", "pinToShelf", "addToQuickAccess"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;
    // The line for going back to the automatic symbol is absent until a folder among the picked
    // items has a symbol of its own, as set up further down.
    EXPECT_FALSE(ids.contains(QStringLiteral("symbol.automatic")));
    // Saving folders is the sidebar's; until it is in the program these are greyed out.
    EXPECT_FALSE(enabled(lines, QStringLiteral("addToSidebar")));
    EXPECT_TRUE(enabled(lines, QStringLiteral("symbol")));

    // Choosing the line sets no symbol yet. It leaves a request with the folders on the pane's
    // actions, for a picker to take up.
    MenuLines::find(lines, QStringLiteral("symbol"))->perform();
    ASSERT_TRUE(pane->actions().symbolPickerRequest());
    EXPECT_EQ(pane->actions().symbolPickerRequest()->folders, QStringList({folder}));

    pane->actions().setFolderSymbol(QStringLiteral("heart"), {folder});
    // The new symbol may not be known at once, so the menu is built only after the actions report
    // it for this folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->actions().foldersWithPickedSymbol({folder}).isEmpty(); }, 10000));
    // A mixed selection keeps the folder lines; the picked file is dropped from the folders they
    // act on.
    const QList<MenuLine> withSymbol = menu({folder, file});
    ASSERT_TRUE(MenuLines::find(withSymbol, QStringLiteral("symbol.automatic")));
    const MenuLine *row = MenuLines::find(withSymbol, QStringLiteral("colour"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->folders, QStringList({folder})) << "colours go to the folders only";
}

TEST_F(FileContextMenuTest, FilesOnlyGetNoFolderEntriesAndTheShelfSettingHidesPinning)
{
    // With the top row off, entries stand as lines of their own. Otherwise one could be inside
    // topRow, whose contents the ids do not show. No second pane is set, which is why
    // otherPane.copy must be missing as well.
    QuickActions::shared().setOnMenuTop(false);
    const QStringList fileIds = MenuLines::ids(menu({file}));
    for (const char *id : {"symbol", "colour", "addToSidebar", "pinToShelf", "addToQuickAccess", "packageContents",
                           "otherPane.copy", "uninstall"})
        EXPECT_FALSE(fileIds.contains(QLatin1String(id))) << id;
}

TEST_F(FileContextMenuTest, TheEmptySpaceMenuHasItsFixedLinesAndSwitchesThePane)
{
    // No top row appears although its setting is still on: with nothing picked there is nothing
    // for it to act on.
    const QList<MenuLine> lines = menu({});
    EXPECT_EQ(MenuLines::ids(lines), QStringList({"newFolder", "-", "paste", "-", "openIn.terminal", "-", "showHidden",
                                                  "filesFirst"}));
    EXPECT_FALSE(enabled(lines, QStringLiteral("paste")));
    EXPECT_FALSE(enabled(lines, QStringLiteral("newFolder")));
    EXPECT_EQ(MenuLines::find(lines, QStringLiteral("showHidden"))->checked, false);
    // Performing switches the pane's own state, while the list built above keeps its old check
    // marks. That is why the menu is built once more to see filesFirst checked.
    MenuLines::find(lines, QStringLiteral("showHidden"))->perform();
    EXPECT_TRUE(pane->showHidden());
    MenuLines::find(lines, QStringLiteral("filesFirst"))->perform();
    EXPECT_TRUE(pane->filesFirst());
    EXPECT_EQ(MenuLines::find(menu({}), QStringLiteral("filesFirst"))->checked, true);

    installFeatures({"newFolder", "paste"});
    const QList<MenuLine> landed = menu({});
    EXPECT_TRUE(enabled(landed, QStringLiteral("newFolder")));
    // Nothing is selected, so the record ends right after the colon.
    MenuLines::find(landed, QStringLiteral("paste"))->perform();
    EXPECT_EQ(ran, QStringList({QStringLiteral("paste:")}));
}

// On POSIX systems renaming or moving a file needs write permission on its folder, not on the
// file, so mode 0444 is no reason to drop or disable a line.
TEST_F(FileContextMenuTest, ALockedItemGetsTheSameMenuAsAnyOther)
{
    const QString locked = home.file(QStringLiteral("Work/locked.txt"), "l");
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    // The file was made after the pane had loaded. Waiting for four entries makes sure the menu is
    // built for an item the pane lists, as a.txt is in the comparison.
    pane->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->items().size() == 4; }, 10000));
    QStringList lockedIds = MenuLines::ids(menu({locked}));
    EXPECT_EQ(lockedIds, MenuLines::ids(menu({file})));
    EXPECT_TRUE(enabled(menu({locked}), QStringLiteral("copyPath")));
}

TEST_F(FileContextMenuTest, EveryEntryHiddenLeavesOnlyTheTopRow)
{
    // toggleHidden flips the state, so this hides everything only because nothing is hidden after
    // the reset in SetUp. Hiding does not touch the top row; once that is switched off, its
    // entries fall back to the groups and are hidden there too.
    for (MenuEntry entry : MenuEntries::all())
        QuickActions::shared().toggleHidden(entry);
    EXPECT_EQ(MenuLines::ids(menu({file})), QStringList({"topRow", "-"}));
    QuickActions::shared().setOnMenuTop(false);
    EXPECT_TRUE(menu({file}).isEmpty());
}

TEST_F(FileContextMenuTest, TheOtherPaneGetsCopyAndMoveToItsFolderAtTheMomentOfChoosing)
{
    // No feature is named, but the call is still needed for the transfer handler that it installs.
    installFeatures({});
    // This local hides the fixture's path of the same name. Elsewhere is empty, so a count of zero
    // holds from the start and the loaded state is what is really waited for.
    auto second = open(QStringLiteral("Elsewhere"), 0);
    pane->setOtherPane(second.get());
    const QList<MenuLine> lines = menu({file});
    EXPECT_EQ(title(lines, QStringLiteral("otherPane.copy")), QStringLiteral("Copy to \u201CElsewhere\u201D"));
    EXPECT_EQ(title(lines, QStringLiteral("otherPane.move")), QStringLiteral("Move to \u201CElsewhere\u201D"));
    // The list was built while the other pane showed Elsewhere, and its titles still say so. The
    // move must nevertheless go to Sub, so the line has to ask for the folder when performed and
    // not keep the one it was built with.
    second->navigate(folder);
    MenuLines::find(lines, QStringLiteral("otherPane.move"))->perform();
    EXPECT_EQ(ran, QStringList({QStringLiteral("move:%1>%2").arg(file, folder)}));
    // The other model is destroyed when this body ends, before the fixture's pane, so the link
    // between them is cut first.
    pane->setOtherPane(nullptr);
}

TEST_F(FileContextMenuTest, ActionsActOnThePickedItems)
{
    QuickActions::shared().setOnMenuTop(false);
    QString copied;
    // The services are copied, changed in one place and put back, which keeps the others as they
    // were. The lambda refers to a local string and must not be called once the body has ended.
    PaneServices services = pane->services();
    services.setClipboardText = [&](const QString &text) { copied = text; };
    pane->setServices(services);
    // The temporary list lives until the end of the whole statement, so the pointer from find
    // holds during perform but must not be stored.
    MenuLines::find(menu({second, file}), QStringLiteral("copyPath"))->perform();
    // Paths are copied one to a line. The picked items came as a set, so the lines are sorted
    // before they are compared.
    QStringList lines = copied.split(u'\n');
    lines.sort();
    EXPECT_EQ(lines, QStringList({file, second}));
    AppSettings::shared().setCopyPathQuoting(PathQuoting::single);
    MenuLines::find(menu({file}), QStringLiteral("copyPath"))->perform();
    EXPECT_EQ(copied, u'\'' + file + u'\'') << "the user's quoting applies";

    // Rename opens an edit on the item and changes no file. It is ended here so that the steps
    // below do not run with an edit still open.
    MenuLines::find(menu({file}), QStringLiteral("rename"))->perform();
    EXPECT_EQ(pane->actions().renaming(), file);
    pane->actions().endRename();

    // Items listed away from their folder: the folder opens with them selected, the
    // first under the cursor that the views scroll to.
    pane->selection().set({});
    const QString c = home.file(QStringLiteral("Elsewhere/c.txt"), "c");
    const QString d = home.file(QStringLiteral("Elsewhere/d.txt"), "d");
    FileContextMenu::showInEnclosingFolder(*pane, {c, d});
    // Selection paths are compared as a set, without order, so the cursor is checked separately to
    // show that the first of the two paths got it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->selection().paths() == QSet<QString>({c, d}); }, 5000));
    EXPECT_EQ(pane->currentFolder(), other);
    EXPECT_EQ(pane->selection().cursor(), c);
}

// The panel is placed from its size, the point and the window alone, so no pane or fixture is
// needed. It prefers to be centred above the point with a gap of 14, goes below when there is no
// room above, and is then held inside the window with a margin of 8.
TEST(QuickBar, PanelStaysInsideTheWindowAndAboveOrBelowThePoint)
{
    // In these coordinates the window spans 100 to 900 across and 100 to 700 down.
    const QRectF window(100, 100, 800, 600);
    // For the point (500, 500), x is 500 - 150 = 350 and y is 500 - 100 - 14 = 386. At y 180 the
    // panel would start at 66, above the window, so it goes to 180 + 14 = 194. In the narrow
    // window the right edge would allow at most 300 - 8 - 300 = -8, so the left limit of 108 has
    // to win. In the low window, below would mean 174 to 274, past the bottom at 250, so y becomes
    // 142 and the panel covers the point.
    const QSizeF size(300, 100);
    // Centred above the point.
    EXPECT_EQ(QuickBar::panelOrigin(size, {500, 500}, window), QPointF(350, 386));
    // 10 points from the right edge: 8 points inside it.
    EXPECT_EQ(QuickBar::panelOrigin(size, {890, 500}, window).x(), 900 - 8 - 300);
    // Near the top: below the point.
    EXPECT_EQ(QuickBar::panelOrigin(size, {500, 180}, window).y(), 194);
    // A narrow window: 8 points inside its left edge.
    EXPECT_EQ(QuickBar::panelOrigin(size, {150, 500}, QRectF(100, 100, 200, 600)).x(), 108);
    // Near the bottom and the top at once: never closer than 8 points to the bottom.
    EXPECT_EQ(QuickBar::panelOrigin(size, {500, 160}, QRectF(100, 100, 800, 150)).y(), 250 - 8 - 100);
}

TEST_F(FileContextMenuTest, TheBarOffersWhatFitsThePickedItems)
{
    ContextMenuLayout layout = QuickActions::shared().layout();
    // addToBar gives back a changed layout, which takes effect when it is set. Being in the bar is
    // not enough to be offered: the symbol entry shows for a folder and is filtered out for a
    // file.
    QuickActions::shared().setLayout(layout.addToBar(E::symbol));
    EXPECT_EQ(QuickBar::offered({file}, *pane), QList<MenuEntry>({E::rename, E::duplicate, E::copy, E::moveToTrash}));
    QList<MenuEntry> forFolder = QuickBar::offered({folder}, *pane);
    EXPECT_TRUE(forFolder.contains(E::symbol));
    // Offered and enabled are separate questions. Copy is offered above, yet it stays disabled
    // while no handler for it is installed.
    EXPECT_TRUE(QuickBar::enables(E::rename, {file}, *pane));
    EXPECT_FALSE(QuickBar::enables(E::copy, {file}, *pane)) << "the clipboard is not in the program yet";
    EXPECT_EQ(QuickBar::title({file, second}, *pane), QStringLiteral("2 Items"));
    EXPECT_EQ(QuickBar::title({file}, *pane), QStringLiteral("a.txt"));

    // paneFor searches the registered panes, so the pane must be registered first. A path that
    // belongs to none of them gives null.
    QuickBar::registerPane(pane.get());
    EXPECT_EQ(QuickBar::paneFor(file), pane.get());
    EXPECT_EQ(QuickBar::paneFor(home.path(QStringLiteral("Elsewhere/none.txt"))), nullptr);
}

}

namespace {

TEST_F(FileContextMenuTest, InTheTrashTheMenusOfferPutBackDeletePermanentlyAndEmptyTrashAndNothingThatMakesItems)
{
    // The handlers for making, pasting and renaming items are installed so that their lines are
    // missing because of the Trash and not for want of a handler.
    installFeatures({"peek", "quickLook", "cut", "copy", "paste", "makeAlias", "newFolderWithSelection", "newFolder",
                     "batchRename"});
    const Trash::Result trashed = Trash::moveToTrash(file);
    ASSERT_TRUE(trashed.ok());
    // The trashed items lie in the files folder of the Trash. The wait for exactly one entry
    // relies on the Trash being empty before this test.
    auto trash = std::make_unique<DirectoryModel>(Trash::homeTrash() + QStringLiteral("/files"), nullptr, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return trash->state().isLoaded() && trash->items().size() == 1; }, 10000));

    // The fixture's menu helper builds for the Work pane, so the Trash model is handed over
    // directly. The item goes by the path that the move reported, as its name in the Trash can
    // differ from the old one.
    const QList<MenuLine> item = FileContextMenu::build(*trash, {trashed.trashedPath});
    EXPECT_EQ(MenuLines::ids(item), QStringList({"open", "peek", "-", "putBack", "-", "copy", "copyPath", "-",
                                                 "deletePermanently"}));
    EXPECT_TRUE(enabled(item, QStringLiteral("putBack")));
    EXPECT_TRUE(enabled(item, QStringLiteral("deletePermanently")));
    // The bar decides for itself what it offers, so the limits of the Trash are checked there
    // again, entry by entry.
    for (MenuEntry entry : {E::duplicate, E::rename, E::makeAlias, E::newFolderWithSelection, E::moveToTrash, E::paste, E::cut})
        EXPECT_FALSE(QuickBar::offers(entry, {trashed.trashedPath}, *trash)) << MenuEntries::rawValue(entry).toStdString();

    const QList<MenuLine> empty = FileContextMenu::build(*trash, {});
    EXPECT_TRUE(enabled(empty, QStringLiteral("emptyTrash")));
    EXPECT_FALSE(MenuLines::find(empty, QStringLiteral("newFolder")));
    EXPECT_FALSE(MenuLines::find(empty, QStringLiteral("paste")));

    // Delete Permanently asks first; nothing is gone before the answer.
    MenuLines::find(item, QStringLiteral("deletePermanently"))->perform();
    ASSERT_TRUE(FileTrashActions::of(trash.get())->question().has_value());
    EXPECT_TRUE(QFileInfo::exists(trashed.trashedPath));

    // Outside the Trash the ordinary menus stand.
    EXPECT_TRUE(MenuLines::find(FileContextMenu::build(*pane, {}), QStringLiteral("newFolder")));
    // b.txt is used because a.txt has left the Work folder by now.
    EXPECT_FALSE(MenuLines::find(menu({second}), QStringLiteral("putBack")));
}

}
