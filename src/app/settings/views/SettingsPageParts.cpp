/*
 * Connects the settings pages to the settings window and its search. For the pages set up here,
 * registerSettingsPages hands over one function that makes the page with its shared stores and
 * another that lists its search entries. The look and shortcuts pages register themselves through
 * their own calls. An entry holds the shown title, the page, the heading it sits under and extra
 * search words, so titles and headings here have to keep step with the pages' own texts.
 */
#include "app/settings/views/SettingsPageParts.h"

#include "settings/SidebarTool.h"

#include "app/settings/views/FoldersSettingsPage.h"
#include "app/settings/views/GeneralSettingsPage.h"
#include "app/settings/views/WindowSettingsPage.h"
#include "platform/Autostart.h"
#include "browser/menus/QuickActions.h"
#include "browser/menus/views/QuickActionsSettings.h"
#include "browser/sidebar/LocationsStore.h"
#include "settings/AppSettings.h"
#include "settings/DefaultFileManager.h"
#include "settings/SettingsSearch.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsWindow.h"
#include "settings/window/ShortcutsSettings.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// Despite its general name this looks texts up in the WindowSettings context, so it suits that
// page's entries only. Qt gives back the source text when a context has no match, so a text from
// another page would stay untranslated.
QString partsTr(const char *text)
{
    return QCoreApplication::translate("WindowSettings", text);
}

}

void registerSettingsPages()
{
    using E = SettingsSearch::Entry;
    LookSettingsPages::registerPages();
    ShortcutsSettingsPage::registerPage();
    SettingsWindow::registerPage(SettingsPage::general, [](QWidget *parent) {
        GeneralSettings::Login login;
        // The page gets the autostart functions from here instead of calling them itself. Both are
        // set, so its login switch is enabled.
        login.isOn = &Autostart::isOn;
        login.set = &Autostart::turn;
        return new GeneralSettings(AppSettings::shared().defaults(), std::move(login), parent);
    });
    SettingsSearch::registerEntries(SettingsPage::general, [] {
        const SettingsPage p = SettingsPage::general;
        // Same context and same source texts as the page itself, so a result reads just like the
        // row it leads to. Rewording a row there means rewording it here. The search words in the
        // last field are not translated.
        auto g = [](const char *text) { return QCoreApplication::translate("GeneralSettings", text); };
        return QList<E>{
            {g("Quendo language"), p, g("Language"), QStringLiteral("language english translation locale")},
            {g("Open Quendo when you log in"), p, g("Start"), QStringLiteral("login startup start")},
            {g("Updates"), p, g("Updates"), QStringLiteral("update updates version package")},
        };
    });
    SettingsWindow::registerPage(SettingsPage::window, [](QWidget *parent) {
        return new WindowSettings(AppSettings::shared(), LocationsStore::shared(), parent);
    });
    SettingsSearch::registerEntries(SettingsPage::window, [] {
        const SettingsPage p = SettingsPage::window;
        // Starts with six fixed entries and grows by one for each sidebar tool: with four tools
        // the list would hold ten. It is therefore not const, and a tool added to
        // SidebarTools::all() becomes searchable without a change here.
        QList<E> entries{
            {partsTr("New windows open on"), p, partsTr("New windows"), QStringLiteral("home start page launch open last folder")},
            {partsTr("Sidebar size"), p, partsTr("Sidebar"), QStringLiteral("text icon font big small large")},
            {partsTr("Sidebar Locations"), p, partsTr("Sidebar Locations"), QStringLiteral("drives hide show disk")},
            {partsTr("Sidebar Tools"), p, partsTr("Sidebar Tools"),
             QStringLiteral("tools hide show free up space installed packages agents applications apps uninstall")},
            {partsTr("Toolbar buttons"), p, partsTr("Toolbar"), QStringLiteral("customize customise")},
            {partsTr("Fit columns to names automatically"), p, partsTr("List and column views"),
             QStringLiteral("column width list name")},
        };
        // Each tool's own switch, found by the name the sidebar shows it by.
        for (const SidebarTool tool : SidebarTools::all())
            entries.append({SidebarTools::title(tool), p, partsTr("Sidebar Tools"), QStringLiteral("sidebar tool hide show")});
        return entries;
    });

    SettingsWindow::registerPage(SettingsPage::filesAndFolders, [](QWidget *parent) {
        // Making the page reads, once, whether the program stands in for the file manager.
        DefaultFileManager::shared();
        // The folder picker and file manager are left at their defaults; for the file manager,
        // none means the shared one read just above.
        return new FoldersSettings(AppSettings::shared(), parent);
    });
    SettingsSearch::registerEntries(SettingsPage::filesAndFolders, [] {
        const SettingsPage p = SettingsPage::filesAndFolders;
        auto f = [](const char *text) { return QCoreApplication::translate("FoldersSettings", text); };
        // The first entry uses the heading as its title too, because it leads to the whole group
        // and not to one row. The heading comes from the page's own function, so the two cannot
        // drift apart.
        return QList<E>{
            {FoldersSettings::accessHeading(), p, FoldersSettings::accessHeading(),
             QStringLiteral("permission privacy folders access")},
            {f("Downloads folder"), p, f("Your downloads"), QStringLiteral("downloads smart")},
            {f("Quotes"), p, f("Copy Path"), QStringLiteral("copy path terminal")},
        };
    });

    SettingsWindow::registerPage(SettingsPage::quickActions, [](QWidget *parent) {
        return new QuickActionsSettings(QuickActions::shared(), parent);
    });
    SettingsSearch::registerEntries(SettingsPage::quickActions, [] {
        const SettingsPage p = SettingsPage::quickActions;
        // Two entries below sit under this same heading, so it is fetched once. The other headings
        // also come from QuickActionsSettings, while the two row titles are spelled out here and
        // must match its texts.
        const QString opens = QuickActionsSettings::opensHeading();
        return QList<E>{
            {QuickActionsSettings::barHeading(), p, QuickActionsSettings::barHeading(),
             QStringLiteral("quick actions bar hold toolbar")},
            {QCoreApplication::translate("QuickActionsSettings", "Click and hold a file"), p, opens,
             QStringLiteral("press long hold")},
            {QCoreApplication::translate("QuickActionsSettings", "At the top of the right-click menu"), p, opens,
             QStringLiteral("context menu")},
            {QuickActionsSettings::menuHeading(), p, QuickActionsSettings::menuHeading(),
             QStringLiteral("context menu order reorder hide right click")},
        };
    });
}
