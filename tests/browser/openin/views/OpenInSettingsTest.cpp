/*
 * Drives the Open In settings page in a real settings window, over a temporary home with desktop
 * entries and programs made for the test. Each test registers the parts, opens the window, waits
 * for the page's lookup, then picks from the combo boxes or adds and removes apps, and checks the
 * stored settings along with the texts in the rows. Rows and pickers are fetched from the page
 * again after a change, with a wait where the page follows later. The tests delete their windows
 * themselves, and the page pointers end with them.
 */
#include "tools/apps/AppsFixture.h"
#include "support/Eventually.h"

#include "browser/openin/OpenInCatalogue.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"
#include "settings/Shortcuts.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "browser/openin/OpenInCommands.h"
#include "tools/apps/views/AppsParts.h"
#include "browser/openin/views/OpenInSettingsPage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A separator counts as an item with no text, so it shows up as an empty string in the expected
// lists.
QStringList openInSettingsItems(QComboBox *picker)
{
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    return items;
}

// Searches the page anew on each call, so it also sees rows replaced since the last one. Rows
// without a detail label are left out.
QStringList openInSettingsDetails(OpenInSettingsPage *page)
{
    QStringList details;
    for (SettingsRow *row : page->findChildren<SettingsRow *>())
        if (row->detailLabel())
            details << row->detailLabel()->text();
    return details;
}

}

TEST(OpenInSettings, TheWindowsPageChoosesTheMarkdownAppTheTerminalAndTheEditor)
{
    TempHome home;
    FixtureDesktop desktop(home);
    // The names are made out of order to test the sorting: case is ignored, so "Zed" comes before
    // "zed 2", and numbers count as numbers, so "Cursor 9" comes before "Cursor 10".
    for (const auto &[id, name] : {std::pair{"md-zed2", "zed 2"}, std::pair{"md-zed", "Zed"}, std::pair{"md-cursor10", "Cursor 10"},
                                   std::pair{"md-cursor9", "Cursor 9"}, std::pair{"md-cursor", "Cursor"}, std::pair{"quendo", "Quendo"}})
        desktop.entry(QString::fromUtf8(id), QString::fromUtf8(name), QStringLiteral("/opt/x %F"), QStringLiteral("text/markdown;"));
    desktop.program(QStringLiteral("gnome-terminal"));
    desktop.program(QStringLiteral("konsole"));
    registerAppsParts();
    SettingsWindow *window = SettingsWindow::open(SettingsPage::openIn);
    ASSERT_TRUE(window);
    auto *page = qobject_cast<OpenInSettingsPage *>(window->currentPage());
    ASSERT_TRUE(page);
    // The page looks the apps up as it shows.
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 2 && page->terminalPicker());

    // Markdown: the system's default, Quendo, the apps by name (the program itself not among them), Other.
    EXPECT_EQ(openInSettingsItems(page->markdownPicker()),
              QStringList({"The computer’s default (Cursor)", "Quendo", "", "Cursor", "Cursor 9", "Cursor 10", "Zed", "zed 2", "", "Other…"}));
    // Index 3 is Cursor, after the default, Quendo and a separator. Setting the index doesn't emit
    // activated, which Qt keeps for a user's choice, so the test emits it itself.
    page->markdownPicker()->setCurrentIndex(3);
    Q_EMIT page->markdownPicker()->activated(3);
    EXPECT_EQ(AppSettings::shared().markdownOpener().kind(), MarkdownOpener::Kind::app);
    // The choice is stored as the location of the app's desktop entry, not as its name.
    EXPECT_EQ(AppSettings::shared().markdownOpener().applicationUrl().toLocalFile(),
              home.path(QStringLiteral("usr/share/applications/md-cursor.desktop")));

    // The terminal: the first found until another is picked; no editor found says so. Each
    // line ends with its command's key.
    const QString terminalKeys = QStringLiteral(", ") + ShortcutActions::shortcutText(ShortcutAction::openInTerminal);
    const QString editorKeys = QStringLiteral(", ") + ShortcutActions::shortcutText(ShortcutAction::openInEditor);
    // Pins the key first, so the checks below can't pass with an empty one.
    ASSERT_EQ(terminalKeys, QStringLiteral(", F4"));
    EXPECT_TRUE(openInSettingsDetails(page).contains(QStringLiteral("File › Open in Terminal") + terminalKeys))
        << openInSettingsDetails(page).join(u'|').toStdString();
    EXPECT_TRUE(openInSettingsDetails(page).contains(QStringLiteral("File › Open in your editor") + editorKeys));
    // Without an editor there is no picker at all, and the line above speaks of "your editor" in
    // place of a name.
    EXPECT_FALSE(page->editorPicker());
    ASSERT_TRUE(page->terminalPicker());
    // "Terminal" is the name the catalogue shows for gnome-terminal. It comes first, which is why
    // the line above names it before anything is picked.
    EXPECT_EQ(openInSettingsItems(page->terminalPicker()), QStringList({"Terminal", "Konsole"}));
    page->terminalPicker()->setCurrentIndex(1);
    Q_EMIT page->terminalPicker()->activated(1);
    // The setting keeps the app's ID, not the name shown in the picker.
    EXPECT_EQ(AppSettings::shared().openInTerminal(), QStringLiteral("konsole"));
    ASSERT_EVENTUALLY(openInSettingsDetails(page).contains(QStringLiteral("File › Open in Konsole") + terminalKeys));
    window->close();
    // The page belongs to the window and goes with it, so both pointers are set again below.
    delete window;

    // A command without a key: its line ends with the app's name.
    Shortcuts::shared().set(std::nullopt, ShortcutAction::openInTerminal);
    window = SettingsWindow::open(SettingsPage::openIn);
    ASSERT_TRUE(window);
    page = qobject_cast<OpenInSettingsPage *>(window->currentPage());
    ASSERT_TRUE(page);
    // The list is searched for a whole text, so a line that still ended in ", F4" would not match.
    ASSERT_EVENTUALLY(openInSettingsDetails(page).contains(QStringLiteral("File › Open in Konsole")));
    window->close();
    delete window;
}

TEST(OpenInSettings, AnAddedAppJoinsOpenInAsTheOneUsedAndRemovingItFallsBack)
{
    TempHome home;
    FixtureDesktop desktop(home);
    // Three kinds of terminal: one found as a program, one the catalogue doesn't know, and one it
    // knows by its entry.
    desktop.program(QStringLiteral("gnome-terminal"));
    desktop.entry(QStringLiteral("my-term"), QStringLiteral("My Term"), QStringLiteral("/opt/myterm"));
    desktop.entry(QStringLiteral("org.kde.konsole"), QStringLiteral("Konsole"), QStringLiteral("/opt/konsole"));
    registerAppsParts();
    SettingsWindow *window = SettingsWindow::open(SettingsPage::openIn);
    ASSERT_TRUE(window);
    auto *page = qobject_cast<OpenInSettingsPage *>(window->currentPage());
    ASSERT_TRUE(page);
    ASSERT_EVENTUALLY(page->terminalPicker() && page->addTerminalButton());
    // Rows of added apps are told from the others by a detail that starts with "As a ". Each comes
    // out as title and detail with a bar between them.
    const auto addedRows = [page] {
        QStringList rows;
        for (SettingsRow *row : page->findChildren<SettingsRow *>())
            if (row->detailLabel() && row->detailLabel()->text().startsWith(QLatin1String("As a ")))
                rows << row->titleLabel()->text() + u'|' + row->detailLabel()->text();
        return rows;
    };
    EXPECT_TRUE(addedRows().isEmpty());

    // An app without an ID can't be added: the footer says so in red, and nothing is stored.
    DesktopEntry nameless;
    nameless.name = QStringLiteral("Mystery");
    // addApp returns the problem as text, or nothing when the app was added. That is why the
    // successful calls below are checked with EXPECT_FALSE.
    const std::optional<QString> problem = OpenInSettingsPage::addApp(nameless, OpenInCatalogue::Role::terminal);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->startsWith(QStringLiteral("“Mystery” can't be added: "))) << problem->toStdString();
    EXPECT_FALSE(problem->contains(QLatin1String("macOS")));
    EXPECT_TRUE(AppSettings::shared().openInAdded().isEmpty());

    // Added as a terminal: listed under the apps the user added, and the one used.
    DesktopEntry myTerm = *DesktopEntry::load(home.path(QStringLiteral("usr/share/applications/my-term.desktop")), QStringLiteral("my-term.desktop"));
    EXPECT_FALSE(OpenInSettingsPage::addApp(myTerm, OpenInCatalogue::Role::terminal));
    ASSERT_EVENTUALLY(addedRows() == QStringList{QStringLiteral("My Term|As a terminal")});
    // Nothing was picked in between: adding the app also made it the terminal in use, ahead of the
    // one found first.
    EXPECT_EQ(OpenInCommands::current(OpenInCatalogue::Role::terminal)->app.name, QStringLiteral("My Term"));
    ASSERT_TRUE(page->terminalPicker());
    EXPECT_EQ(page->terminalPicker()->currentText(), QStringLiteral("My Term"));

    // A known app added becomes the one used but is listed as the known app, with no Remove.
    DesktopEntry konsole = *DesktopEntry::load(home.path(QStringLiteral("usr/share/applications/org.kde.konsole.desktop")),
                                               QStringLiteral("org.kde.konsole.desktop"));
    EXPECT_FALSE(OpenInSettingsPage::addApp(konsole, OpenInCatalogue::Role::terminal));
    ASSERT_EVENTUALLY(page->terminalPicker() && page->terminalPicker()->currentText() == QStringLiteral("Konsole"));
    EXPECT_EQ(addedRows(), QStringList{QStringLiteral("My Term|As a terminal")});

    // Remove takes it out of Open In; the terminal in use falls back to the first one found.
    AppSettings::shared().setOpenInTerminalInMemory(QStringLiteral("my-term.desktop"));
    // The button is found by its accessible name, which carries the app's name and so tells the
    // Remove buttons of several rows apart.
    QPushButton *remove = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->accessibleName() == QStringLiteral("Remove My Term"))
            remove = button;
    ASSERT_TRUE(remove);
    remove->click();
    ASSERT_EVENTUALLY(addedRows().isEmpty());
    // The setting named My Term, which is gone, so the first terminal found takes over, although
    // Konsole is there too.
    EXPECT_EQ(OpenInCommands::current(OpenInCatalogue::Role::terminal)->app.name, QStringLiteral("Terminal"));
    // Konsole was added as well but has no row with a Remove button, so it is taken out by its ID.
    AppSettings::shared().removeOpenInApp(QStringLiteral("org.kde.konsole.desktop"));
    window->close();
    delete window;
}
