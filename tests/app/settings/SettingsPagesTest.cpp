// The settings pages as the program registers them, reached through the real browser
// window and the one settings window.
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"
#include "about/views/AboutParts.h"
#include "tools/apps/views/AppsParts.h"

#include "app/Relaunch.h"
#include "app/ToolbarButtons.h"
#include "app/settings/views/FoldersSettingsPage.h"
#include "app/settings/views/GeneralSettingsPage.h"
#include "app/settings/views/LanguageMenu.h"
#include "app/settings/views/SettingsPageParts.h"
#include "app/settings/views/WindowSettingsPage.h"
#include "app/window/BrowserParts.h"
#include "app/ContentState.h"
#include "app/window/MainWindow.h"
#include "integration/DesktopSearchIndex.h"
#include "integration/views/DesktopSearchSettings.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/DownloadsMissingView.h"
#include "browser/model/PaneActions.h"
#include "browser/model/ViewChoices.h"
#include "browser/sidebar/LocationsStore.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/SidebarSize.h"
#include "settings/ProgramLanguage.h"
#include "settings/SettingsSearch.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "settings/window/ShortcutsSettings.h"
#include "settings/Shortcuts.h"
#include "shelf/views/ShelfParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Keeps the entries in the order given. The search test compares the front of this list with the
// titles it expects first, so sorting here would hide a wrong ranking.
QStringList titles(const QList<SettingsSearch::Entry> &entries)
{
    QStringList list;
    for (const SettingsSearch::Entry &entry : entries)
        list << entry.title;
    return list;
}

// Whether the shown page holds the heading: a titled card, or a heading label.
bool pageShowsHeading(QWidget *page, const QString &heading)
{
    // findChildren goes through the whole tree below the page, so a card nested inside other
    // containers counts too. The comparison is exact, so "toolbar" would not match a card titled
    // "Toolbar".
    for (SettingsGroup *group : page->findChildren<SettingsGroup *>())
        if (group->title() == heading)
            return true;
    // Headings that are plain labels are told apart by their object name. A label that merely has
    // the same text, such as a row's title, does not make the page pass.
    for (QLabel *label : page->findChildren<QLabel *>(QStringLiteral("heading")))
        if (label->text() == heading)
            return true;
    return false;
}

namespace {

// A shown browser window with the settings pages registered, as the program starts them.
std::unique_ptr<MainWindow> settingsPagesWindow(TempHome &home)
{
    // Registration comes before the browser window is built and before a test opens a settings
    // page. Several tests use this helper, so when they run in one process both calls are
    // repeated.
    registerBrowserParts();
    registerSettingsPages();
    // The window opens on a folder inside the temporary home, so callers declare the home first.
    // Locals are destroyed in reverse order, which takes the window down before the folders it
    // shows.
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Start")));
    // The unique_ptr owns the window. With WA_DeleteOnClose set, closing it would make Qt delete
    // the object as well, and the pointer would then delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    return window;
}

}

// Goes from the header row of a sidebar section, through the menu built for that row, to the
// settings window. Triggering the link has to open the window and also set the page and the focus
// in the shared SettingsNavigation, which is where both are read back.
TEST(SettingsPagesTest, TheSidebarsShowOrHideLinksOpenTheWindowPageAtTheirGroup)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_NE(sidebar, nullptr);
    // A tuple holds the section, the text of its link and the heading it leads to. For "Tools",
    // the action "Show or Hide Tools…" must set the focus to "Sidebar Tools", and that same string
    // must be a heading on the page.
    for (const auto &[section, link, heading] :
         {std::tuple{QStringLiteral("Tools"), QStringLiteral("Show or Hide Tools…"), QStringLiteral("Sidebar Tools")},
          std::tuple{QStringLiteral("Locations"), QStringLiteral("Show or Hide Locations…"),
                     QStringLiteral("Sidebar Locations")}}) {
        QAction *found = nullptr;
        // Declared outside the row loop because found points at an action of this menu. A menu
        // that ended with the loop body could take the action with it before trigger() is called.
        std::unique_ptr<QMenu> menu;
        for (SidebarRow *row : sidebar->rows()) {
            // The rows of a section carry the section's name as well as its header does, so the
            // type is compared too. The link is looked for in the header's menu and not in that of
            // a single tool or location.
            if (row->entry().type != SidebarEntry::Type::header || row->entry().section != section)
                continue;
            menu.reset(sidebar->menuFor(row));
            for (QAction *action : menu->actions())
                if (action->text() == link)
                    found = action;
        }
        ASSERT_NE(found, nullptr) << link.toStdString();
        EXPECT_TRUE(found->isEnabled());
        found->trigger();
        // existing() is used instead of open(), so the test doesn't create the window it is
        // checking for. On the second pass the window is still open on the same page, and the
        // changed focus is what tells the two links apart.
        SettingsWindow *settings = SettingsWindow::existing();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(SettingsNavigation::shared().page(), SettingsPage::window);
        EXPECT_EQ(SettingsNavigation::shared().focus(), heading);
        // The navigation state alone would not show that the page was built. The cast gives null
        // if the window holds another kind of page, even when the state names the right one.
        ASSERT_NE(qobject_cast<WindowSettings *>(settings->currentPage()), nullptr);
        EXPECT_TRUE(pageShowsHeading(settings->currentPage(), heading));
    }
    SettingsWindow::existing()->close();
    window.reset();
}

// Works in two passes: a table of queries checks what is found and in which order, then the full
// list of entries is walked to check that their page and heading exist. An entry whose group no
// longer matches a heading fails in the second pass.
TEST(SettingsPagesTest, SearchFindsSettingsAndEveryEntryLeadsToAHeadingOnItsPage)
{
    TempHome home;
    registerBrowserParts();
    registerShelfParts();
    registerSettingsPages();
    DesktopSearchSettings::registerPage();
    struct Case {
        const char *query;
        QStringList first; // the first results, in order
        // A lower bound, so a new setting that also matches doesn't break the case. "sound" needs
        // its three named results in front, in that order, and may have more behind them.
        qsizetype atLeast;
    };
    // The queries go beyond plain titles. "ACCENT" finds "Accent colour" whatever the case of the
    // letters, while "dark" finds "Quendo looks" and "f5" finds "Commander keys", although neither
    // title contains the word typed.
    const Case cases[] = {
        {"sound", {QStringLiteral("Sound effects"), QStringLiteral("Click sound"), QStringLiteral("Motion")}, 3},
        {"dark", {QStringLiteral("Quendo looks")}, 1},
        {"drop shelf", {QStringLiteral("Use the Drop Shelf"), QStringLiteral("Show the Drop Shelf")}, 5},
        {"ACCENT", {QStringLiteral("Accent colour")}, 1},
        {"sidebar tools", {QStringLiteral("Sidebar Tools")}, 1},
        {"AI Agents", {QStringLiteral("AI Agents")}, 1},
        {"collections", {QStringLiteral("In Desktop Search")}, 1},
        {"copied link", {QStringLiteral("Save a copied link (from any app)")}, 1},
        {"f5", {QStringLiteral("Commander keys")}, 1},
        {"   ", {}, 0},
    };
    for (const Case &c : cases) {
        const QStringList found = titles(SettingsSearch::results(QString::fromLatin1(c.query)));
        EXPECT_GE(found.size(), c.atLeast) << c.query;
        // mid() stops at the end of the list. If "drop shelf" gave one result, the comparison
        // would be between one title and two and would fail normally, without reading past the
        // end.
        EXPECT_EQ(found.mid(0, c.first.size()), c.first) << c.query << ": " << found.join(u',').toStdString();
    }

    // Every entry of every registered page: its page shows, with its heading on it.
    SettingsWindow *window = SettingsWindow::open();
    const QList<SettingsSearch::Entry> entries = SettingsSearch::entries();
    // Guards the loop below, which would pass without checking a thing if the list came back
    // empty.
    ASSERT_GE(entries.size(), 20);
    for (const SettingsSearch::Entry &entry : entries) {
        EXPECT_TRUE(SettingsWindow::hasPage(entry.page)) << entry.title.toStdString();
        // The group is optional. With one, the page must also show that heading; without one, it
        // is enough that the navigation arrives at the entry's page.
        SettingsWindow::go(entry.page, entry.group);
        EXPECT_EQ(SettingsNavigation::shared().page(), entry.page);
        if (entry.group) {
            EXPECT_TRUE(pageShowsHeading(window->currentPage(), *entry.group))
                << entry.title.toStdString() << " › " << entry.group->toStdString();
        }
    }
    window->close();
}

// Calls the static ordering function directly with made-up rows, so no page, volume or stored
// setting plays a part. The third argument is the order already on view, and an empty one means
// the page is just being opened.
TEST(SettingsPagesTest, TheLocationsKeepTheirPlaceWhileThePageIsOpen)
{
    using E = WindowSettings::LocationEntry;
    const QList<E> rows{{QStringLiteral("/home/u"), QStringLiteral("u"), QStringLiteral("house"), true},
                        {QStringLiteral("/"), QStringLiteral("Disk"), QStringLiteral("internaldrive"), true},
                        {QStringLiteral("/media/u/Stick"), QStringLiteral("Stick"), QStringLiteral("externaldrive"), true}};
    // Reduces the rows to their ids, which is what the order is about. A failure then prints three
    // short paths to compare.
    auto ids = [](const QList<E> &list) {
        QStringList out;
        for (const E &e : list)
            out << e.id;
        return out;
    };
    // Traced through the first call: the rows arrive as /home/u, / and Stick. Since / is hidden it
    // moves behind Stick, while the two shown rows keep their order between themselves.
    const QSet<QString> hidden{QStringLiteral("/")};
    // Coming into view: shown first, hidden after.
    EXPECT_EQ(ids(WindowSettings::ordered(rows, hidden, {})),
              (QStringList{QStringLiteral("/home/u"), QStringLiteral("/media/u/Stick"), QStringLiteral("/")}));
    // Afterwards the order holds; a newcomer goes last.
    const QStringList order{QStringLiteral("/home/u"), QStringLiteral("/")};
    // The order passed in knows /home/u and / but not the stick. The two known rows keep their
    // places and the stick is added behind them, as if it had been plugged in while the page was
    // open.
    EXPECT_EQ(ids(WindowSettings::ordered(rows, {}, order)),
              (QStringList{QStringLiteral("/home/u"), QStringLiteral("/"), QStringLiteral("/media/u/Stick")}));
}

// Builds the page by itself, without a browser window or a settings window. Clicks on its controls
// are checked against AppSettings and the stored defaults, and at one point a setting is changed
// from outside to see the control follow.
TEST(SettingsPagesTest, TheWindowPageWritesTheSidebarAndListSettings)
{
    TempHome home;
    AppSettings &settings = AppSettings::shared();
    // The volumes are given a file in the temporary home, the store is built over the volumes, and
    // the page over the store. The declarations must stay in this order, because destruction runs
    // backwards and the page has to go before what it refers to.
    Volumes volumes(home.file(QStringLiteral("mountinfo")));
    LocationsStore locations(volumes, home.path(), home.folder(QStringLiteral(".local/share/Trash/files")));
    WindowSettings page(settings, locations);
    page.resize(700, 900);

    // Looks the card up by title at the moment of the call, so no pointer is held across a change
    // to the page. isVisibleTo asks whether the card would show if the page did; isVisible would
    // be false for every card here, since the page itself is never shown.
    auto group = [&page](const QString &title) {
        for (SettingsGroup *g : page.findChildren<SettingsGroup *>())
            if (g->title() == title && g->isVisibleTo(&page))
                return g;
        // The cast gives both return statements the type SettingsGroup *. A lambda without a
        // stated return type doesn't compile if its returns differ, and a bare nullptr has a type
        // of its own.
        return static_cast<SettingsGroup *>(nullptr);
    };
    auto note = [](SettingsGroup *g) {
        QStringList texts;
        for (QLabel *label : g->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    // note() uses the card it is given without a null test, so the card's existence is asserted
    // before its texts are read.
    ASSERT_NE(group(QStringLiteral("Sidebar Tools")), nullptr);
    EXPECT_TRUE(note(group(QStringLiteral("Sidebar Tools"))).contains(QStringLiteral("4 of 4 shown")));

    // Switching two tools off hides them from the sidebar and counts them.
    for (const QString &tool : {QStringLiteral("Installed"), QStringLiteral("AI Agents")}) {
        // Fetched again on each pass, so the second tool is not looked for in a card remembered
        // from before the first click.
        SettingsGroup *tools = group(QStringLiteral("Sidebar Tools"));
        SettingsToggle *toggle = nullptr;
        for (SettingsToggle *t : tools->findChildren<SettingsToggle *>())
            if (t->accessibleName() == tool)
                toggle = t;
        ASSERT_NE(toggle, nullptr) << tool.toStdString();
        toggle->click();
        // The setting stores ids and not the names on the page: "Installed" is kept as "installed"
        // and "AI Agents" as "agents". The toggle is found by its accessible name, so that name
        // has to match the visible one.
        ASSERT_EVENTUALLY(settings.hiddenTools().contains(tool == QStringLiteral("Installed") ? QStringLiteral("installed")
                                                                                           : QStringLiteral("agents")));
    }
    // Four tools less the two switched off gives "2 of 4 shown". The card is tested for null first
    // because the condition can be evaluated at a moment when the lookup finds no such card.
    ASSERT_EVENTUALLY(group(QStringLiteral("Sidebar Tools"))
                      && note(group(QStringLiteral("Sidebar Tools"))).contains(QStringLiteral("2 of 4 shown")));

    // New windows open on the last folder; the sidebar grows; columns fit.
    page.findChild<SettingsSegments *>(QStringLiteral("opensOn"))->segment(1)->click();
    // Segments count from 0, so the click was on the second choice. The result is read twice, from
    // the setting and from the stored value under its key, so a change that stays in memory would
    // fail.
    EXPECT_FALSE(settings.opensOnHome());
    EXPECT_EQ(settings.defaults().boolean(QStringLiteral("opensOnHome")), false);
    page.findChild<SettingsSegments *>(QStringLiteral("sidebarSize"))->segment(3)->click();
    EXPECT_EQ(settings.defaults().text(QStringLiteral("sidebarSize")), QStringLiteral("large"));
    // The other direction: the setting changes and the control has to follow before the next line,
    // without waiting for events. Index 1 is small, while the click above on index 3 stored large.
    settings.setSidebarSize(SidebarSize::small);
    EXPECT_EQ(page.findChild<SettingsSegments *>(QStringLiteral("sidebarSize"))->current(), 1);

    // No browser window: the toolbar group says how to change it.
    bool toolbarNote = false;
    for (QLabel *label : group(QStringLiteral("Toolbar"))->findChildren<QLabel *>())
        toolbarNote |= label->text() == QStringLiteral("Show a folder in Quendo's window to change its toolbar here.");
    EXPECT_TRUE(toolbarNote);
}


// Keeps the settings page open while the browser window changes behind it. The page is read in
// three states: with the toolbar as it started, after one button is taken out, and after the
// browser window is destroyed.
TEST(SettingsPagesTest, TheToolbarGroupFollowsChangesMadeInTheWindow)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    SettingsWindow *settings = SettingsWindow::go(SettingsPage::window, QStringLiteral("Toolbar"));
    // Starts from currentPage() on each call and collects the texts afresh, so the waits below see
    // labels that were replaced as well as labels whose text changed.
    const auto toolbarTexts = [settings] {
        QStringList texts;
        for (SettingsGroup *g : settings->currentPage()->findChildren<SettingsGroup *>())
            if (g->title() == QStringLiteral("Toolbar"))
                for (QLabel *label : g->findChildren<QLabel *>())
                    texts << label->text();
        return texts;
    };
    // Builds the text the page should show. With ten choices of which seven are in the toolbar it
    // gives "7 shown, 3 hidden", and with all ten it gives "10 shown". Identifiers that are not
    // among the choices are left out of the count.
    const auto countOf = [](const QStringList &ids) {
        int shown = 0;
        const QList<ToolbarButtons::Choice> choices = ToolbarButtons::choices();
        for (const ToolbarButtons::Choice &choice : choices)
            shown += ids.contains(choice.id);
        return shown == int(choices.size()) ? QStringLiteral("%1 shown").arg(shown)
                                            : QStringLiteral("%1 shown, %2 hidden").arg(shown).arg(choices.size() - shown);
    };
    // value(0) gives a null pointer when there is no main toolbar, where at(0) would be out of
    // range. The assertion after it then ends the test with a readable failure.
    ToolbarHost *toolbar = ToolbarButtons::mainToolbars().value(0);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EVENTUALLY(toolbarTexts().contains(countOf(toolbar->identifiers())));
    // The window's own customizing takes a button out: the page counts it at once.
    QStringList ids = toolbar->identifiers();
    QString gone;
    // Takes the first choice that is in the toolbar now. Starting from the choices matters:
    // removing an identifier that isn't one of them would leave the count unchanged, and there
    // would be no change to wait for.
    for (const ToolbarButtons::Choice &choice : ToolbarButtons::choices())
        if (gone.isEmpty() && ids.contains(choice.id))
            gone = choice.id;
    ASSERT_FALSE(gone.isEmpty());
    const QString before = countOf(ids);
    ids.removeAll(gone);
    toolbar->setIdentifiers(ids);
    // Makes sure the old and new texts differ, for example "7 shown, 3 hidden" and "6 shown, 4
    // hidden". If they were equal, the wait that follows would be satisfied by the old text.
    ASSERT_NE(countOf(ids), before);
    ASSERT_EVENTUALLY(toolbarTexts().contains(countOf(ids)));
    // The window goes: the page says how to change the toolbar.
    window.reset();
    ASSERT_EVENTUALLY(toolbarTexts().contains(QStringLiteral("Show a folder in Quendo's window to change its toolbar here.")));
    settings->close();
}

TEST(SettingsPagesTest, GeneralSaysUpdatesComeFromThePackageManagerAndTheHelpMenuHasNoUpdateCommand)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    QStringList help;
    // Collects the items of every menu in the bar, one level deep, and not just those of Help. An
    // update command moved to another menu would therefore be found too. Actions without a menu
    // are skipped, as menu() is null for them.
    for (QAction *menu : window->menuBar()->actions())
        if (menu->menu())
            for (QAction *item : menu->menu()->actions())
                help << item->text();
    EXPECT_FALSE(help.contains(QStringLiteral("Check for Updates…"))) << help.join(u',').toStdString();

    SettingsWindow *settings = SettingsWindow::go(SettingsPage::general, QStringLiteral("Updates"));
    auto *page = qobject_cast<GeneralSettings *>(settings->currentPage());
    ASSERT_NE(page, nullptr);
    auto *line = page->findChild<QLabel *>(QStringLiteral("updatesLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Quendo is updated with your other programs by your system's package manager."));
    for (SettingsGroup *group : page->findChildren<SettingsGroup *>())
        if (group->title() == QStringLiteral("Updates")) {
            // Asks for the base class, so push buttons, tool buttons and check boxes would all be
            // found. The group is meant to inform and has nothing to press.
            EXPECT_TRUE(group->findChildren<QAbstractButton *>().isEmpty());
        }
    settings->close();
    window.reset();
}

// With the one language the program has, the picker names it once and says why it is greyed.
TEST(SettingsPagesTest, OneLanguageIsNamedOnceAndNotOffered)
{
    TempHome home;
    // The translations folder is set before the page is built, because the picker is read straight
    // after construction. No translation file is put in it, which leaves English as the one
    // language.
    ProgramLanguage::setTranslationsFolder(home.folder(QStringLiteral("translations")));
    GeneralSettings page(AppSettings::shared().defaults(), GeneralSettings::Login{});
    auto *picker = page.findChild<QComboBox *>(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    QStringList items;
    // A combo box counts its separators as items, so this list would also reveal a leftover
    // separator or an entry for following the desktop. The expected list is just "English".
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    EXPECT_EQ(items, QStringList{QStringLiteral("English")});
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->toolTip(), QStringLiteral("Quendo has only English so far"));
    // The folder belongs to ProgramLanguage and not to the page, so it would outlive this test.
    // Resetting it keeps a later test from looking into a temporary home that is gone.
    ProgramLanguage::setTranslationsFolder(QString());
}

// Follows one choice through the banner: picking German stores it, the restart is tried and fails,
// and Not Now removes the banner without undoing the choice. The login switch at the end has its
// own failure, supplied by the callbacks.
TEST(SettingsPagesTest, PickingALanguageOffersARestartThatSaysWhenItFails)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("translations"));
    // The content is a single letter and no real translation. The file's name is what puts German
    // on offer here, with "de" taken from quendo_de.qm.
    home.file(QStringLiteral("translations/quendo_de.qm"), QByteArray("x"));
    ProgramLanguage::setTranslationsFolder(folder);
    int starts = 0;
    // Stands in for starting the program: it counts the attempts and reports failure, so no second
    // process is launched and the page has to show its message for a failed start.
    Relaunch::setStarter([&starts](const QString &, const QStringList &, const QByteArray &, const QString &) {
        ++starts;
        return false;
    });
    Defaults &defaults = AppSettings::shared().defaults();
    // The first callback reports that opening at login is off. The second answers a request to
    // change it with an error text, so here a change can't succeed; an empty optional would mean
    // there is no error to show.
    GeneralSettings::Login login{[] { return false; }, [](bool) { return std::optional<QString>(QStringLiteral("No room")); }};
    GeneralSettings page(defaults, login);
    auto *picker = page.findChild<QComboBox *>(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    // The desktop's choice, a separator, English and German.
    ASSERT_EQ(picker->count(), 4);
    // The indexes are 0 for the desktop's choice, 1 for the separator, 2 for English and 3 for
    // German. A separator takes up an index, which is why German is not at 2.
    EXPECT_EQ(picker->itemText(3), QStringLiteral("Deutsch — German"));
    picker->setCurrentIndex(3);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user. The
    // signal is sent by hand so that the page reacts as it would to a real pick.
    Q_EMIT picker->activated(3);
    EXPECT_EQ(ProgramLanguage::chosen(defaults), QStringLiteral("de"));
    auto *text = page.findChild<QLabel *>(QStringLiteral("restartText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Quendo will be in Deutsch when it starts again."));
    page.findChild<QPushButton *>(QStringLiteral("restartNow"))->click();
    EXPECT_EQ(starts, 1);
    // The same label is read again through the pointer found before the click, so the banner has
    // to change its text in place and not be replaced by a new one.
    EXPECT_EQ(text->text(), QStringLiteral("Quendo couldn't start again. Quit it and open it yourself."));
    // Not Now puts the banner away; the choice stays.
    page.findChild<QPushButton *>(QStringLiteral("notNow"))->click();
    ASSERT_EVENTUALLY(!page.findChild<QLabel *>(QStringLiteral("restartText")));
    EXPECT_EQ(ProgramLanguage::chosen(defaults), QStringLiteral("de"));

    // A login change that fails says why, in the error look, and the switch shows the truth.
    auto *loginSwitch = page.findChild<SettingsSwitch *>(QStringLiteral("openAtLogin"));
    loginSwitch->toggle()->click();
    // The click turned the toggle on by itself. As the change was refused and the first callback
    // still answers false, the page has to put it back to off.
    EXPECT_FALSE(loginSwitch->toggle()->isChecked());
    bool said = false;
    for (SettingsFooter *footer : page.findChildren<SettingsFooter *>())
        said |= footer->text().contains(QStringLiteral("No room")) && footer->property("tone") == QStringLiteral("error");
    EXPECT_TRUE(said);
    // The starter captures the local counter by reference and is kept outside this test. It has to
    // be removed before the counter goes out of scope, or a later restart would write to a dead
    // variable.
    Relaunch::setStarter(nullptr);
    ProgramLanguage::setTranslationsFolder(QString());
}

// Checks both directions between the fixed keys on the settings page and the keys of the window.
// First the listed keys have to be bound by some action, then the window's named actions have to
// be known to Shortcuts as fixed.
TEST(SettingsPagesTest, TheFixedKeysAreTheKeysTheWindowBinds)
{
    TempHome home;
    registerBrowserParts();
    registerSettingsPages();
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Start")));
    // Gathers the shortcuts of the actions below the window into one set, including second and
    // third shortcuts of the same action. The test asks whether a key is bound at all and not
    // which action has it.
    QSet<QKeySequence> bound;
    for (QAction *action : window->findChildren<QAction *>())
        for (const QKeySequence &keys : action->shortcuts())
            bound.insert(keys);
    for (const FixedShortcut &fixed : FixedShortcut::all()) {
        // Alt+1…9 are bound by the Go menu for each workspace there is; this window has none.
        // Backspace and Shift+Delete are the file views' own keys.
        if (fixed.key == FixedShortcut::Key::workspaces || fixed.inViews)
            continue;
        for (const KeyCombo &combo : fixed.combos)
            EXPECT_TRUE(bound.contains(ShortcutActions::keySequence(combo)))
                << fixed.title.toStdString() << ": " << KeyCombos::display(combo).toStdString();
    }
    // The window's own fixed keys are listed: Settings, New Window, Close Window, Quit.
    for (const char *name : {"settings", "newWindow", "closeWindow", "quit", "undo", "redo", "fullScreen"}) {
        auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        const QKeySequence keys = action->shortcut();
        if (keys.isEmpty())
            continue; // this desktop has no key for it
        // Takes the first key press of the sequence. The empty check above has to come first,
        // because an empty sequence has no element 0 to read.
        const std::optional<KeyCombo> combo = KeyCombos::fromKey(keys[0].key(), keys[0].keyboardModifiers());
        ASSERT_TRUE(combo) << name;
        // These shortcuts are read from a file of their own and not from the shared store, so keys
        // changed by another test can't turn up as the owner of a combination.
        Defaults defaults(home.path(QStringLiteral("d.json")));
        Shortcuts shortcuts(defaults);
        const auto owner = shortcuts.owner(*combo, std::nullopt);
        ASSERT_TRUE(owner) << name;
        EXPECT_EQ(owner->kind, Shortcuts::Owner::Kind::fixed) << name;
    }
}

// Records a key that is already taken, accepts the clash, then cancels and confirms a restore. The
// result is checked in Shortcuts and on the menu action, since the two have to agree after each
// step.
TEST(SettingsPagesTest, TheKeyboardPageRecordsWithoutFiringMenuKeysAndAsksBeforeRestoring)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    Shortcuts &shortcuts = Shortcuts::shared();
    auto *dual = window->findChild<QAction *>(QStringLiteral("addToSidebar"));
    ASSERT_NE(dual, nullptr);
    QSignalSpy fired(dual, &QAction::triggered);

    SettingsWindow *settings = SettingsWindow::go(SettingsPage::keyboard);
    auto *page = qobject_cast<ShortcutsSettings *>(settings->currentPage());
    ASSERT_NE(page, nullptr);
    // Finds the row by its object name, for example "keyRow:eject", and the button inside it, on
    // each call. It gives null when the row is absent, which the waits below test before reading
    // the text.
    auto keycap = [page](const QString &id) {
        QWidget *row = page->findChild<QWidget *>(QStringLiteral("keyRow:") + id);
        return row ? row->findChild<QPushButton *>(QStringLiteral("keycap")) : nullptr;
    };
    ASSERT_NE(keycap(QStringLiteral("eject")), nullptr);
    keycap(QStringLiteral("eject"))->click();
    ASSERT_EVENTUALLY(keycap(QStringLiteral("eject")) && keycap(QStringLiteral("eject"))->text() == QStringLiteral("Type keys…"));
    // Ctrl+D belongs to Add to Sidebar: recorded, not fired; the page asks.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    // The key press went to the browser window, where Ctrl+D is the shortcut of addToSidebar. The
    // spy staying at zero shows that recording took the key before the menu action could.
    EXPECT_EQ(fired.size(), 0);
    ASSERT_EVENTUALLY(page->findChild<QPushButton *>(QStringLiteral("useIt")));
    page->findChild<QPushButton *>(QStringLiteral("useIt"))->click();
    ASSERT_EVENTUALLY(shortcuts.combo(ShortcutAction::eject) == (KeyCombo{QStringLiteral("d"), KeyCombo::Command}));
    // A combination has one owner at a time. Giving Ctrl+D to eject leaves addToSidebar with none,
    // so this one clash changes two actions, which is the count expected further down.
    EXPECT_FALSE(shortcuts.combo(ShortcutAction::addToSidebar));
    // The menus follow at once.
    EXPECT_TRUE(dual->shortcut().isEmpty());

    // Restore Defaults asks first: cancelling keeps the change, confirming wipes it.
    auto answer = [](bool restore) {
        // Has to be called before the click that opens the box. That click doesn't return until
        // the box is answered, so the timer fires from the box's own event loop; scheduled
        // afterwards, it would come too late and the test would hang.
        QTimer::singleShot(0, [restore] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top)) {
                    for (QAbstractButton *button : box->buttons())
                        if ((button->text() == QStringLiteral("Restore Defaults")) == restore
                            && box->buttonRole(button) != QMessageBox::HelpRole) {
                            button->click();
                            return;
                        }
                }
        });
    };
    ASSERT_EVENTUALLY(page->findChild<QPushButton *>(QStringLiteral("restoreDefaults"))
                      && page->findChild<QPushButton *>(QStringLiteral("restoreDefaults"))->isEnabled());
    answer(false);
    page->findChild<QPushButton *>(QStringLiteral("restoreDefaults"))->click();
    // Still two: eject with its new key and addToSidebar without one. The count can be read
    // straight away because the box was closed before click() returned.
    EXPECT_EQ(shortcuts.changedCount(), 2);
    answer(true);
    page->findChild<QPushButton *>(QStringLiteral("restoreDefaults"))->click();
    EXPECT_EQ(shortcuts.changedCount(), 0);
    EXPECT_EQ(dual->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    settings->close();
    window.reset();
}

// Presses the same function keys with the switch off and then on. Between the two it covers the
// cases where the keys must do nothing even when on: other modifiers, and a name being edited.
TEST(SettingsPagesTest, TheCommanderKeysSwitchMakesTheFunctionKeysActOnThePane)
{
    TempHome home;
    registerBrowserParts();
    registerSettingsPages();
    // Written before the window is opened, so that the file is already in the folder when the pane
    // lists it for the first time.
    const QString report = home.file(QStringLiteral("Start/report.txt"), "r");
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Start")));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->activateWindow();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded() && !pane->isListing());
    PaneActions *actions = PaneActions::of(pane);
    // Sends the key to whatever widget has the focus, as a real key press would. The window is
    // made active and the pane asks for the keyboard first; the events are processed in between
    // because the focus may move only then.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(window.get());
        pane->wantKeys();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
        QCoreApplication::processEvents();
    };
    // Gives F8 something to act on. With an empty selection the file would survive the next
    // presses whether the keys were switched off or not.
    pane->selection().set({report});
    // Off: F7 and F8 do nothing here.
    press(Qt::Key_F7);
    press(Qt::Key_F8);
    EXPECT_FALSE(actions->newFolderRequest());
    EXPECT_TRUE(QFileInfo::exists(report));

    SettingsWindow *settings = SettingsWindow::go(SettingsPage::keyboard, ShortcutsSettings::moreKeysHeading());
    auto *commander = settings->currentPage()->findChild<SettingsSwitch *>(QStringLiteral("commanderKeys"));
    ASSERT_NE(commander, nullptr);
    commander->toggle()->click();
    EXPECT_TRUE(AppSettings::shared().commanderKeys());
    settings->close();
    window->activateWindow();

    // On: keys with other modifiers and keys while a name is edited still do nothing.
    press(Qt::Key_F8, Qt::ControlModifier);
    press(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(pane->actions().renaming().isEmpty());
    // Starts an edit of the name directly on the pane, so that the next F8 arrives while the name
    // field is open. It must not trash the very file being renamed.
    pane->actions().startRename(report);
    press(Qt::Key_F8);
    EXPECT_TRUE(QFileInfo::exists(report));
    pane->actions().endRename();
    // Shift+F6 renames, F7 asks for a new folder, F8 moves the selection to the Trash.
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(pane->actions().renaming(), report);
    pane->actions().endRename();
    press(Qt::Key_F7);
    EXPECT_TRUE(actions->newFolderRequest());
    // No name is entered in this test, so the request is cleared by hand. Otherwise it would still
    // be pending when F8 is pressed.
    actions->setNewFolderRequest(std::nullopt);
    // The selection is made again, so that the result of F8 doesn't depend on what the rename and
    // the new folder request left selected.
    pane->selection().set({report});
    press(Qt::Key_F8);
    ASSERT_EVENTUALLY(!QFileInfo::exists(report));
    window.reset();
}

// Checks that showing the clash question neither rebuilds the list nor moves it. The row and its
// button are watched through QPointers, and the position of the scroll bar is compared before and
// after.
TEST(SettingsPagesTest, RecordingAKeyKeepsTheListInPlaceAndShowsTheClashQuestion)
{
    TempHome home;
    auto window = settingsPagesWindow(home);

    SettingsWindow *settings = SettingsWindow::go(SettingsPage::keyboard);
    // A low window makes the list taller than its view. Without something to scroll, the position
    // would stay at 0 and the later comparisons would prove nothing.
    settings->resize(SettingsWindow::kWidth, 420);
    auto *page = qobject_cast<ShortcutsSettings *>(settings->currentPage());
    ASSERT_NE(page, nullptr);
    // A row in the middle of the list, scrolled into the middle of the page.
    const QList<QWidget *> rows = [page] {
        QList<QWidget *> found;
        for (QWidget *row : page->findChildren<QWidget *>())
            // A row whose keys can be recorded (a fixed key's row has no way back to its own keys).
            if (row->objectName().startsWith(QStringLiteral("keyRow:")) && row->findChild<QPushButton *>(QStringLiteral("keycap"))
                && row->findChild<QPushButton *>(QStringLiteral("reset")) && row->objectName() != QStringLiteral("keyRow:dualPane"))
                found << row;
        return found;
    }();
    // Enough rows that the middle one has several above and below it. With 30 rows, index 15 is
    // taken.
    ASSERT_GT(rows.size(), 10);
    // A QPointer turns null when its widget is deleted. The later checks on row and keycap
    // therefore fail if the page builds new rows, even if these look the same.
    QPointer<QWidget> row = rows[rows.size() / 2];
    QPointer<QPushButton> keycap = row->findChild<QPushButton *>(QStringLiteral("keycap"));
    QScrollBar *bar = page->verticalScrollBar();
    ASSERT_EVENTUALLY(bar->maximum() > 0 && row->mapTo(page->widget(), QPoint(0, 0)).y() > page->viewport()->height());
    // The margin of a third of the view's height keeps the row away from the edge, which leaves
    // room for the question to open beneath it.
    page->ensureWidgetVisible(row, 0, page->viewport()->height() / 3);
    ASSERT_GT(bar->value(), 0);
    // The position has to lie strictly between both ends. At an end the bar could not move further
    // that way, and a jump of the list might go unnoticed.
    ASSERT_LT(bar->value(), bar->maximum());
    const int scrolled = bar->value();

    keycap->click();
    ASSERT_EVENTUALLY(keycap && keycap->text() == QStringLiteral("Type keys…"));
    // Ctrl+D is Dual Pane's: the page asks under the row, in view, and the list stays put.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EVENTUALLY(row && row->findChild<QWidget *>(QStringLiteral("clashQuestion")));
    QWidget *question = row->findChild<QWidget *>(QStringLiteral("clashQuestion"));
    // Gives delayed layout and scrolling a few turns of the event loop to happen. Reading the
    // position right after the question appears could miss a jump that comes a moment later.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(row);
    EXPECT_TRUE(keycap);
    EXPECT_EQ(bar->value(), scrolled);
    // Maps the question into the coordinates of the visible area. contains() needs the whole
    // rectangle inside, so a question cut off at the lower edge fails.
    const QRect shown(question->mapTo(page->viewport(), QPoint(0, 0)), question->size());
    EXPECT_TRUE(page->viewport()->rect().contains(shown)) << shown.y() << " in " << page->viewport()->height();

    // Keeping the keys where they are takes the question away; the same row stays.
    row->findChild<QPushButton *>(QStringLiteral("keepIt"))->click();
    ASSERT_EVENTUALLY(row && !row->findChild<QWidget *>(QStringLiteral("clashQuestion")));
    EXPECT_TRUE(keycap);
    EXPECT_EQ(bar->value(), scrolled);
    settings->close();
    window.reset();
}

// Runs the folder check against a prepared home, then offers the page one folder after another
// through a replaced picker. The outcome is read both from the stored setting and from the refusal
// shown on the page.
TEST(SettingsPagesTest, TheFoldersPageChecksFoldersAndRefusesAProtectedDownloadsFolder)
{
    TempHome home;
    registerSettingsPages();
    QString offered;
    // The picker returns the local variable, captured by reference, so no dialog opens and the
    // loop below can change the answer while keeping the same page.
    FoldersSettings page(AppSettings::shared(), nullptr, [&offered](QWidget *, const QString &) { return offered; });
    auto *check = page.findChild<QPushButton *>(QStringLiteral("checkAgain"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("accessTitle"))->text(), QStringLiteral("Not checked yet"));
    QSignalSpy done(&page, &FoldersSettings::checkFinished);
    // The user folders name three folders; only Desktop is there, and it opens. What is not
    // there is left out: nothing could be granted for it.
    home.folder(QStringLiteral("Desk"));
    home.file(QStringLiteral(".config/user-dirs.dirs"),
              "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOWNLOAD_DIR=\"$HOME/Down\"\n");
    page.checkAgain();
    ASSERT_EVENTUALLY(done.size() == 1);
    ASSERT_TRUE(AppSettings::shared().lastAccessCheck());
    // The result carries the name "Desktop" and not "Desk", the folder's name on disk. Exactly one
    // entry is expected, as the other two folders named in the file don't exist.
    EXPECT_EQ(AppSettings::shared().lastAccessCheck()->folders,
              (QList<AccessCheck::Folder>{{QStringLiteral("Desktop"), true}}));
    ASSERT_EVENTUALLY(page.findChild<QLabel *>(QStringLiteral("accessTitle"))
                      && page.findChild<QLabel *>(QStringLiteral("accessTitle"))->text()
                             == QStringLiteral("Quendo can open your folders"));
    EXPECT_EQ(page.findChildren<QLabel *>(QStringLiteral("folderState")).size(), 1);

    // A link into /etc is judged by where it leads.
    struct Case {
        QString picked;
        bool taken;
    };
    // The first path lies inside the home and looks harmless, but its target is /etc, so it is
    // refused like the home itself and the root. The last is an ordinary folder below the home and
    // is taken.
    const Case cases[] = {
        {home.link(QStringLiteral("Looks Fine"), QStringLiteral("/etc")), false},
        {home.path(), false},
        {QStringLiteral("/"), false},
        {home.folder(QStringLiteral("Media/Incoming")), true},
    };
    for (const Case &c : cases) {
        // Cleared before each case, because a folder stored by an earlier one would make
        // has_value() true for a candidate that was refused.
        AppSettings::shared().setDownloadsFolder(std::nullopt);
        offered = c.picked;
        page.pickDownloadsFolder();
        EXPECT_EQ(AppSettings::shared().downloadsFolder().has_value(), c.taken) << c.picked.toStdString();
        // The refusal has to be there exactly when the folder was not taken. For "/" a footer must
        // appear; for Media/Incoming taken is true, so the footer left by the case before has to
        // disappear.
        ASSERT_EVENTUALLY(bool(page.findChild<SettingsFooter *>(QStringLiteral("downloadsRefusal"))) != c.taken);
    }
}

// Follows one kind, collections, from the switch to the index and the stored setting, and then
// from the index back to the switch. The other kinds are checked to stay as they were.
TEST(SettingsPagesTest, TheDesktopSearchSwitchesChooseWhatTheIndexOffers)
{
    TempHome home;
    DesktopSearchSettings::registerPage();
    SettingsWindow *settings = SettingsWindow::go(SettingsPage::desktopSearch);
    auto *page = qobject_cast<DesktopSearchSettings *>(settings->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SettingsPages::title(SettingsPage::desktopSearch), QStringLiteral("Desktop Search"));
    DesktopSearchIndex &index = DesktopSearchIndex::shared();
    // Finds the switch by an object name made from the kind, such as "searchKind:link", and gives
    // null if there is no such row.
    const auto toggle = [page](const char *kind) {
        auto *row = page->findChild<SettingsSwitch *>(QStringLiteral("searchKind:") + QLatin1String(kind));
        return row ? row->toggle() : nullptr;
    };
    for (const char *kind : {"workspace", "collection", "link"}) {
        ASSERT_NE(toggle(kind), nullptr) << kind;
        EXPECT_TRUE(toggle(kind)->isChecked()) << kind;
    }
    // Collections off: written, taken out of the index; the others stay on.
    toggle("collection")->click();
    ASSERT_EVENTUALLY(!index.kinds().contains(DesktopSearchItem::Kind::collection));
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("spotlightCollections")), false);
    EXPECT_TRUE(index.kinds().contains(DesktopSearchItem::Kind::workspace));
    EXPECT_TRUE(index.kinds().contains(DesktopSearchItem::Kind::link));
    // A change made elsewhere shows on the switch.
    index.setKind(DesktopSearchItem::Kind::collection, true);
    // No click happened in between, so the switch has to listen to the index. The change also puts
    // collections back on in the shared index before the test ends.
    EXPECT_TRUE(toggle("collection")->isChecked());
    // The actions the bus answers, each one row with a name for a screen reader.
    const QList<QWidget *> actions = page->findChildren<QWidget *>(QStringLiteral("searchAction"));
    ASSERT_EQ(actions.size(), DesktopSearchSettings::actions().size());
    for (QWidget *action : actions)
        EXPECT_FALSE(action->accessibleName().isEmpty());
    settings->close();
}

// Walks the missing-folder view through its ways out: a refused choice, an accepted one, the
// return to the standard folder and a second try once the folder exists. The steps build on each
// other, so their order matters.
TEST(SettingsPagesTest, AMissingDownloadsFolderOffersAnotherAndRefusesAProtectedOne)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    DirectoryModel *pane = window->state().active();
    const QString downloads = ViewChoices::downloadsInUse();
    // The whole test rests on this. If the temporary home had a Downloads folder, the pane would
    // simply open it and the view would not appear.
    ASSERT_FALSE(QFileInfo::exists(downloads));
    pane->navigate(downloads);
    QWidget *missing = nullptr;
    // The assignment sits inside the condition, so each evaluation looks the view up again and
    // missing ends up pointing at the one that was found visible.
    ASSERT_EVENTUALLY((missing = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"))) && missing->isVisible());
    EXPECT_EQ(missing->findChild<QLabel *>(QStringLiteral("title"))->text(),
              QStringLiteral("Quendo can't open your Downloads folder"));
    EXPECT_TRUE(missing->findChild<QLabel *>(QStringLiteral("description"))->text().contains(QStringLiteral("“~/Downloads”")));
    // No folder of the user's own yet: only Choose and Try Again.
    EXPECT_EQ(missing->findChild<QPushButton *>(QStringLiteral("standardDownloads")), nullptr);

    // The home folder can't be Downloads: refused with a message, nothing stored.
    QString offered = home.path();
    // picker() gives access to a function shared by all such views, and the lambda refers to a
    // local variable. It is set back at the end of the test, before that variable goes away.
    DownloadsMissingView::picker() = [&offered](QWidget *, const QString &) { return offered; };
    missing->findChild<QPushButton *>(QStringLiteral("chooseDownloads"))->click();
    QMessageBox *refused = nullptr;
    // The click returns while the message is still open, so the test waits for the box and closes
    // it itself. No timer is needed as it is for the restore question.
    ASSERT_EVENTUALLY((refused = window->findChild<QMessageBox *>(QStringLiteral("downloadsRefused"))));
    EXPECT_EQ(refused->text(), QStringLiteral("“~” can't be your Downloads folder"));
    refused->close();
    EXPECT_FALSE(AppSettings::shared().downloadsFolder());
    // Another folder: stored, and the pane shows it.
    offered = home.folder(QStringLiteral("Elsewhere"));
    missing = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"));
    ASSERT_NE(missing, nullptr);
    missing->findChild<QPushButton *>(QStringLiteral("chooseDownloads"))->click();
    ASSERT_EVENTUALLY(pane->currentFolder() == offered && pane->state().isLoaded())
        << pane->currentFolder().toStdString() << " " << AppSettings::shared().downloadsFolder().value_or("-").toStdString();
    EXPECT_EQ(AppSettings::shared().downloadsFolder(), offered);
    // Back at the missing folder with a folder of the user's own: the standard one can come back.
    pane->navigate(downloads);
    // downloads still holds the standard path from the start of the test, which doesn't exist yet.
    // Going there brings the view back even though another folder is now stored.
    ASSERT_EVENTUALLY((missing = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"))) && missing->isVisible());
    ASSERT_NE(missing->findChild<QPushButton *>(QStringLiteral("standardDownloads")), nullptr);
    missing->findChild<QPushButton *>(QStringLiteral("standardDownloads"))->click();
    // Going back to the standard folder clears the stored value instead of writing the standard
    // path into it, so an empty optional stands for the standard folder.
    ASSERT_EVENTUALLY(!AppSettings::shared().downloadsFolder());
    // Try Again finds the folder once it is there.
    home.folder(QStringLiteral("Downloads"));
    ASSERT_EVENTUALLY((missing = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"))) && missing->isVisible());
    missing->findChild<QPushButton *>(QStringLiteral("tryAgain"))->click();
    ASSERT_EVENTUALLY(!window->findChild<QWidget *>(QStringLiteral("downloadsMissing")) && pane->state().isLoaded());
    DownloadsMissingView::picker() = {};
    window.reset();
}

// A Downloads folder that is not there is not said to be gone (it may never have been), and
// the page offers to create it.
TEST(SettingsPagesTest, AMissingDownloadsFolderIsNotSaidToBeGoneAndCanBeCreated)
{
    TempHome home;
    auto window = settingsPagesWindow(home);
    DirectoryModel *pane = window->state().active();
    const QString downloads = ViewChoices::downloadsInUse();
    ASSERT_FALSE(QFileInfo::exists(downloads));
    pane->navigate(downloads);
    QWidget *missing = nullptr;
    ASSERT_EVENTUALLY((missing = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"))) && missing->isVisible());
    const QString text = missing->findChild<QLabel *>(QStringLiteral("description"))->text();
    EXPECT_FALSE(text.contains(QStringLiteral("no longer"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("There is no folder at “~/Downloads”"))) << qPrintable(text);
    auto *create = missing->findChild<QPushButton *>(QStringLiteral("createDownloads"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isDefault());
    create->click();
    // The view has to go and the folder has to load as a result of the one click. The checks after
    // it make sure that a real folder was created and that the pane stayed on the same path.
    ASSERT_EVENTUALLY(!window->findChild<QWidget *>(QStringLiteral("downloadsMissing")) && pane->state().isLoaded());
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    EXPECT_EQ(pane->currentFolder(), downloads);
    window.reset();
}

TEST(SettingsPagesTest, AppearanceChoicesAreStoredAtOnce)
{
    TempHome home;
    AppSettings &settings = AppSettings::shared();
    AppearanceSettings page(settings);
    // Index 2 is the dark look. The stored value is read on the next line without waiting, so the
    // click has to write it directly.
    page.findChild<SettingsSegments *>(QStringLiteral("appearance"))->segment(2)->click();
    EXPECT_EQ(settings.defaults().text(QStringLiteral("appearance")), QStringLiteral("dark"));
    QList<QAbstractButton *> swatches;
    for (QAbstractButton *swatch : page.findChild<QWidget *>(QStringLiteral("accentRow"))->findChildren<QAbstractButton *>(QStringLiteral("swatch")))
        swatches << swatch;
    // The count is asserted before first() and at(1) are used, since both need an element to be
    // there.
    ASSERT_EQ(swatches.size(), 8);
    EXPECT_EQ(swatches.first()->toolTip(), QStringLiteral("Quendo's purple"));
    swatches.at(1)->click();
    EXPECT_EQ(settings.accentColour(), 0xD97706u);
    EXPECT_TRUE(swatches.at(1)->isChecked());
    // The default swatch has an object name of its own and is therefore not among the eight above.
    // Choosing a colour has to leave it unchecked, or two choices would look active together.
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("accentRow"))->findChild<QAbstractButton *>(QStringLiteral("defaultSwatch"))->isChecked());
    struct Rgb {
        QColor colour;
        quint32 rgb;
    };
    // The second case pins down the rounding. Half of 255 is 127.5 and must become 128, which is
    // 0x80 in all three parts; cutting off the fraction would give 0x7F.
    for (const Rgb &c : {Rgb{QColor::fromRgbF(1, 0, 0), 0xFF0000u}, Rgb{QColor::fromRgbF(0.5, 0.5, 0.5), 0x808080u}})
        EXPECT_EQ(AppearanceSettings::colourToRgb(c.colour), c.rgb);
}

}

// Uses the number of restart attempts to tell a real change from picking what is already set. Four
// picks are made, and two of them count.
TEST(SettingsPagesTest, TheWelcomesLanguageMenuStoresAChangeAndStartsAgainOnlyOnAChange)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("translations"));
    ProgramLanguage::setTranslationsFolder(folder);
    int starts = 0;
    Relaunch::setStarter([&starts](const QString &, const QStringList &, const QByteArray &, const QString &) {
        ++starts;
        return false;
    });
    Defaults &defaults = AppSettings::shared().defaults();
    // Starts from following the desktop, whatever was stored before. The first pick below relies
    // on this, since it has to be no change at all.
    ProgramLanguage::setChosen(std::nullopt, defaults);
    {
        // English alone: nothing to choose, the menu keeps its place unseen.
        LanguageMenu alone(defaults);
        EXPECT_TRUE(alone.isHidden());
    }
    // The file is written between the two menus, so the first is built with English alone and the
    // second with German beside it.
    home.file(QStringLiteral("translations/quendo_de.qm"), QByteArray("x"));
    LanguageMenu menu(defaults);
    EXPECT_FALSE(menu.isHidden());
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Quendo's language"));
    QStringList titles;
    for (QAction *action : menu.menu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Asserted first because at(0) and the actions at 0 and 3 are used below. The four are the
    // desktop's choice, a separator, English and German.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_FALSE(titles.at(0).contains(QLatin1String("Mac"))) << titles.at(0).toStdString();
    EXPECT_EQ(titles.mid(1), QStringList({"-", "English", "Deutsch — German"}));

    // Following the desktop already: no write, no start.
    menu.menu()->actions().at(0)->trigger();
    EXPECT_EQ(starts, 0);
    // German: stored, and the program starts again; picking it again changes nothing.
    menu.menu()->actions().at(3)->trigger();
    EXPECT_EQ(ProgramLanguage::chosen(defaults), QStringLiteral("de"));
    EXPECT_EQ(starts, 1);
    menu.menu()->actions().at(3)->trigger();
    // "de" is already stored, so the count stays at 1. That holds although the starter reported
    // failure: the comparison is with the stored choice and not with the language now in use.
    EXPECT_EQ(starts, 1);
    menu.menu()->actions().at(0)->trigger();
    EXPECT_EQ(ProgramLanguage::chosen(defaults), std::nullopt);
    // Going back to the desktop's language clears the stored choice. That is a change like picking
    // German was, so a second start is tried.
    EXPECT_EQ(starts, 2);
    Relaunch::setStarter(nullptr);
    ProgramLanguage::setTranslationsFolder(QString());
}

// Every page of the settings window is read with a name for each control a reader reaches.
TEST(SettingsPagesTest, EveryPageNamesEachControlForScreenReaders)
{
    TempHome home;
    // The loop below goes through all settings pages and expects a registered page for each, so
    // the parts that settingsPagesWindow doesn't register are added here first.
    registerShelfParts();
    registerAboutParts();
    registerAppsParts();
    DesktopSearchSettings::registerPage();
    auto browser = settingsPagesWindow(home);
    SettingsWindow *window = SettingsWindow::open();
    for (const SettingsPage page : SettingsPages::all()) {
        EXPECT_TRUE(SettingsWindow::hasPage(page)) << SettingsPages::rawValue(page).toStdString();
        SettingsWindow::go(page);
        // Lets pending events run before the names are read, so that work the page put off while
        // opening has a chance to finish.
        QCoreApplication::processEvents();
        // Starts from the window and not from the page, so the controls around the page are
        // checked on every pass as well. The roles limit the search to parts that a screen reader
        // stops at.
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(window), UnnamedParts::readerRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << SettingsPages::rawValue(page).toStdString() << ", no name:\n"
                                       << unnamed.join(u'\n').toStdString();
    }
    window->close();
}
