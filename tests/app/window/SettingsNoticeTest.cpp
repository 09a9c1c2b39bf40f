#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "app/window/SettingsNotice.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace {

class SettingsNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        folder = home.folder(QStringLiteral("Downloads"));
    }
    std::unique_ptr<MainWindow> open()
    {
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1100, 700);
        window->show();
        return window;
    }

    TempHome home;
    QString folder;
};

// A settings file that cannot be read: the first window says, once, that Quendo started with
// its default settings and where the damaged file was kept; the next window does not repeat it.
TEST_F(SettingsNoticeTest, ADamagedFileIsToldOnceInTheFirstWindow)
{
    home.file(QStringLiteral(".config/quendo/defaults.json"), "{\"theme\": \"retro\", oops");
    auto first = open();
    const QString aside = Defaults::shared().setAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    SettingsNotice *notice = first->settingsNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("default settings")));
    EXPECT_TRUE(notice->text().contains(aside));
    EXPECT_TRUE(first->content()->rect().contains(notice->geometry()));
    EXPECT_GE(notice->width(), 400) << "laid out at the window's width, not the content's first size";

    auto second = open();
    EXPECT_TRUE(second->settingsNotice()->text().isEmpty());
    EXPECT_TRUE(notice->isVisible()) << "the window that told it keeps it until closed";

    auto *close = notice->findChild<QToolButton *>();
    ASSERT_TRUE(close);
    close->click();
    EXPECT_FALSE(notice->isVisible());
}

// A settings folder that cannot be written is shown as such in every window, and changes are
// not confirmed as kept.
TEST_F(SettingsNoticeTest, SettingsThatCannotBeSavedAreShownAsSuch)
{
    home.file(QStringLiteral(".config/quendo/defaults.json"), "{}");
    const QString config = home.path(QStringLiteral(".config/quendo"));
    {
        WithoutPermissionBypass ordinaryUser;
        ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0555), 0);
        auto window = open();
        ::chmod(QFile::encodeName(config).constData(), 0755);
        ASSERT_FALSE(Defaults::shared().canSave());
        EXPECT_TRUE(window->settingsNotice()->isVisible());
        EXPECT_TRUE(window->settingsNotice()->text().contains(QStringLiteral("can't save")));
        EXPECT_TRUE(window->settingsNotice()->text().contains(config));
        EXPECT_TRUE(AppSettings::shared().unsavedWarning().has_value());
        // Once a write succeeds, the notice goes.
        Defaults::shared().setText(QStringLiteral("probe"), QStringLiteral("x"));
        EXPECT_TRUE(Defaults::shared().flush());
        EXPECT_FALSE(window->settingsNotice()->isVisible());
        EXPECT_FALSE(AppSettings::shared().unsavedWarning().has_value());
    }
}

// All well: nothing is shown.
TEST_F(SettingsNoticeTest, NothingIsShownWhileAllIsWell)
{
    auto window = open();
    EXPECT_FALSE(window->settingsNotice()->isVisible());
    EXPECT_TRUE(window->settingsNotice()->text().isEmpty());
}

}
