#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "app/settings/views/FoldersSettingsPage.h"
#include "app/settings/views/SettingsPageParts.h"
#include "settings/AppSettings.h"
#include "settings/DefaultFileManager.h"
#include "settings/window/SettingsKit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <atomic>

namespace {

// The texts of the file manager group's rows as shown.
QString detailOf(const FoldersSettings &page, const char *row)
{
    const auto *found = page.findChild<SettingsRow *>(QString::fromLatin1(row));
    return found && found->detailLabel() ? found->detailLabel()->text() : QString();
}

}

TEST(FileManagerSettings, ThePageShowsWhoOpensFoldersAndMakesQuendoTheDefaultOrSaysWhyNot)
{
    TempHome home;
    registerSettingsPages();
    DefaultFileManager::State state{false, QStringLiteral("Files"), true};
    int written = 0;
    int failure = 0;
    DefaultFileManager manager(
        QDBusConnection(QString()), [&] { return state; },
        [&] {
            ++written;
            if (failure == 0)
                state = {true, QStringLiteral("Quendo"), true};
            return failure;
        });
    ASSERT_EVENTUALLY(manager.isRead());
    FoldersSettings page(AppSettings::shared(), nullptr, {}, &manager);
    ASSERT_EVENTUALLY(detailOf(page, "folderAppRow") == QStringLiteral("Files"));
    EXPECT_EQ(detailOf(page, "revealRow"), QStringLiteral("Another file manager answers them now."));
    auto button = [&] { return page.findChild<QPushButton *>(QStringLiteral("makeDefaultFileManager")); };
    ASSERT_TRUE(button());
    EXPECT_EQ(button()->text(), QStringLiteral("Make Quendo the Default"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(UnnamedParts::unnamedIn(&page).isEmpty()) << UnnamedParts::unnamedIn(&page).toStdString();

    // A write that fails is said in the error look, and nothing changes.
    failure = EACCES;
    button()->click();
    ASSERT_EVENTUALLY(page.findChild<SettingsFooter *>(QStringLiteral("fileManagerNote")));
    EXPECT_EQ(page.findChild<SettingsFooter *>(QStringLiteral("fileManagerNote"))->text().toStdString(),
              "Quendo couldn't be made your file manager: Permission denied");
    EXPECT_EQ(detailOf(page, "folderAppRow"), QStringLiteral("Files"));

    failure = 0;
    button()->click();
    ASSERT_EVENTUALLY(detailOf(page, "folderAppRow") == QStringLiteral("Quendo"));
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(page.findChild<SettingsFooter *>(QStringLiteral("fileManagerNote")));
    ASSERT_TRUE(button());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(button()->toolTip(), QStringLiteral("Quendo already opens your folders."));

    // Without its desktop entry the desktop could not start it: the button says so.
    state = {false, QStringLiteral("Files"), false};
    manager.refresh();
    ASSERT_EVENTUALLY(detailOf(page, "folderAppRow") == QStringLiteral("Files"));
    ASSERT_TRUE(button());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_TRUE(button()->toolTip().contains(QStringLiteral("quendo.desktop")));
    // The reader works on this test's own values: it is done before they go.
    ASSERT_EVENTUALLY(!manager.isReading() && !manager.isWriting());
}

// What changed while the page was out of sight (an entry installed, another file manager made
// the default) is read again as the page comes into sight.
TEST(FileManagerSettings, ThePageReadsTheDesktopAgainEachTimeItIsShown)
{
    TempHome home;
    registerSettingsPages();
    std::atomic<bool> installed = false;
    DefaultFileManager manager(
        QDBusConnection(QString()), [&] { return DefaultFileManager::State{false, QStringLiteral("Files"), installed.load()}; },
        [] { return 0; });
    ASSERT_EVENTUALLY(manager.isRead());
    FoldersSettings page(AppSettings::shared(), nullptr, {}, &manager);
    page.show();
    auto button = [&] { return page.findChild<QPushButton *>(QStringLiteral("makeDefaultFileManager")); };
    ASSERT_EVENTUALLY(button() && !manager.isReading());
    EXPECT_FALSE(button()->isEnabled());

    page.hide();
    installed = true; // the desktop entry arrives; nothing watched tells of it
    page.show();
    EXPECT_TRUE(manager.isReading()) << "coming into sight reads the desktop again";
    ASSERT_EVENTUALLY(button() && button()->isEnabled());
    ASSERT_EVENTUALLY(!manager.isReading() && !manager.isWriting());
}
