#include "support/TempHome.h"

#include "app/window/AppLook.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class AppLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop.setDark(false);
        SystemLook::setShared(&desktop);
        AppSettings::shared().setAppearance(AppearanceChoice::system);
    }
    void TearDown() override
    {
        AppSettings::shared().setAppearance(AppearanceChoice::system);
        SystemLook::setShared(nullptr);
        QApplication::setPalette(before);
    }
    static bool widgetsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

    TempHome home;
    FixedSystemLook desktop;
    const QPalette before = QApplication::palette();
};

TEST_F(AppLookTest, TheAppearanceChoiceReachesTheWidgetsOverTheDesktop)
{
    AppLook look;
    EXPECT_EQ(AppLook::instance(), &look);
    EXPECT_FALSE(widgetsDark());
    AppSettings::shared().setAppearance(AppearanceChoice::dark);
    EXPECT_TRUE(widgetsDark()) << "dark on a light desktop";
    EXPECT_TRUE(ThemeAppearance::isDark());
    AppSettings::shared().setAppearance(AppearanceChoice::system);
    EXPECT_FALSE(widgetsDark());
    desktop.setDark(true);
    EXPECT_TRUE(widgetsDark()) << "as the desktop follows the desktop's change";
    AppSettings::shared().setAppearance(AppearanceChoice::light);
    EXPECT_FALSE(widgetsDark());
}

TEST_F(AppLookTest, ADesktopAccentChangeRepaintsEveryWindowInTheNewAccent)
{
    AppLook look;
    CountingWidget window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    window.paints = 0;
    desktop.setAccentRGB(0xFF2D55);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight),
              ThemePalette::current().accent.color(false));
    window.paints = 0;
    desktop.setReduceMotion(true); // another desktop change; the accent stays
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight),
              ThemePalette::current().accent.color(false));
}

}
