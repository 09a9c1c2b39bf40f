/*
 * Runs the Open In settings page against a made-up desktop, checking what its pickers offer and
 * that a choice reaches AppSettings. Desktop entries and programs go in first, then the window
 * opens and the test waits for the page's lookup to finish before reading any picker. The two
 * helpers turn pickers and rows into plain string lists for comparison.
 */
#include "../AppsFixture.h"
#include "support/Eventually.h"

#include "browser/panes/OpenInCatalogue.h"
#include "settings/AppSettings.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "tools/apps/views/AppsParts.h"
#include "tools/apps/views/OpenInSettingsPage.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Separators count as items with empty text, so they show up as "" and take up an index.
QStringList openInSettingsItems(QComboBox *picker)
{
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    return items;
}

QStringList openInSettingsDetails(OpenInSettingsPage *page)
{
    QStringList details;
    // The search covers nested rows too, and rows without a detail label are skipped rather than
    // dereferenced.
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
    // The names go in unsorted, so the expected order must come from sorting: case is ignored and
    // numbers compare by value, putting Cursor 9 before Cursor 10.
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
    // Index 3 is Cursor: default 0, Quendo 1, separator 2.
    page->markdownPicker()->setCurrentIndex(3);
    // QComboBox emits activated only for user interaction, so setCurrentIndex needs this signal
    // sent by hand.
    Q_EMIT page->markdownPicker()->activated(3);
    EXPECT_EQ(AppSettings::shared().markdownOpener().kind(), MarkdownOpener::Kind::app);
    EXPECT_EQ(AppSettings::shared().markdownOpener().applicationUrl().toLocalFile(),
              home.path(QStringLiteral("usr/share/applications/md-cursor.desktop")));

    // The terminal: the first found until another is picked; no editor found says so.
    EXPECT_TRUE(openInSettingsDetails(page).contains(QStringLiteral("File › Open in Terminal")));
    EXPECT_TRUE(openInSettingsDetails(page).contains(QStringLiteral("File › Open in your editor")));
    // With no editor installed there is no picker at all, not an empty one.
    EXPECT_FALSE(page->editorPicker());
    ASSERT_TRUE(page->terminalPicker());
    EXPECT_EQ(openInSettingsItems(page->terminalPicker()), QStringList({"Terminal", "Konsole"}));
    page->terminalPicker()->setCurrentIndex(1);
    Q_EMIT page->terminalPicker()->activated(1);
    EXPECT_EQ(AppSettings::shared().openInTerminal(), QStringLiteral("konsole"));
    ASSERT_EVENTUALLY(openInSettingsDetails(page).contains(QStringLiteral("File › Open in Konsole")));
    window->close();
    // Deleted here, while the temporary home and desktop still exist.
    delete window;
}
