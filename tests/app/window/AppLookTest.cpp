/*
 * Checks that the application's palette, and widgets already built with it, follow both the user's
 * appearance setting and the desktop's own look. The fixture installs a fixed desktop look as the
 * shared one, and each test then creates an AppLook on the stack and changes either the setting or
 * the desktop. Results are read back from QApplication's palette or from the widgets. Palette,
 * setting and shared look are process-wide, so the fixture puts them back after each test.
 */
#include "support/TempHome.h"

#include "app/window/AppLook.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"
#include "settings/ColourMath.h"
#include "settings/views/ViewColours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace {

// Counts its paint events, so a test can zero the count and then wait for a repaint to arrive.
class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class AppLookTest : public ::testing::Test {
protected:
    // The desktop is made light before it is shared, so an AppLook built in a test body starts
    // from a light desktop with the setting on system.
    void SetUp() override
    {
        desktop.setDark(false);
        SystemLook::setShared(&desktop);
        AppSettings::shared().setAppearance(AppearanceChoice::system);
    }
    // The shared pointer is cleared here because `desktop` is a member and dies with the fixture.
    // The test's AppLook is a local and is already gone by now.
    void TearDown() override
    {
        AppSettings::shared().setAppearance(AppearanceChoice::system);
        SystemLook::setShared(nullptr);
        QApplication::setPalette(before);
    }
    // QColor lightness runs from 0 to 255, so 128 splits dark window backgrounds from light ones.
    static bool widgetsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

    TempHome home;
    FixedSystemLook desktop;
    // Taken while the fixture is constructed, before SetUp and before a test creates its AppLook,
    // so it holds the palette to go back to.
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
    // Delivers paints still queued from showing the window; otherwise one of them could be counted
    // as the accent's repaint.
    QCoreApplication::processEvents();
    window.paints = 0;
    desktop.setAccentRGB(0xFF2D55);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }));
    // The selection is the accent, shaded where its white text would not read.
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight),
              ViewColours::readable(ThemePalette::current().accent.color(false), Qt::white));
    window.paints = 0;
    desktop.setReduceMotion(true); // another desktop change; the accent stays
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight),
              ViewColours::readable(ThemePalette::current().accent.color(false), Qt::white));
    // 4.5 to 1 is the WCAG AA minimum contrast for normal-sized text, measured here against the
    // white of selected text.
    EXPECT_GE(ColourMath::contrastRatio(ColourMath::toRGB(QApplication::palette().color(QPalette::Highlight)), 0xFFFFFF), 4.5);
}

// A change of look carries the views built in the old one across: a label given the text
// colour (or a faded one), a style sheet's text and background, and a widget whose style
// sheet alone would keep the palette it was polished with. Other colours stay.
TEST_F(AppLookTest, ViewsBuiltInOneLookFollowTheNext)
{
    AppLook look;
    QWidget window;
    auto *faded = new QLabel(QStringLiteral("faded"), &window);
    QPalette colours = faded->palette();
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    QColor dim = text;
    // Same red, green and blue as the text colour, but 55% opaque. The checks below compare rgb(),
    // which leaves alpha out, and test the alpha separately.
    dim.setAlphaF(0.55f);
    colours.setColor(QPalette::WindowText, dim);
    faded->setPalette(colours);
    auto *warning = new QLabel(QStringLiteral("warning"), &window);
    // The copied palette is reused with a fixed red that differs from the text colour, so the
    // change of look must leave it alone.
    colours.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x2C));
    warning->setPalette(colours);
    auto *sheet = new QLabel(QStringLiteral("sheet"), &window);
    sheet->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: none; }")
                             .arg(text.name(), QApplication::palette().color(QPalette::Base).name()));
    auto *bar = new QWidget(&window);
    bar->setStyleSheet(QStringLiteral("QWidget { padding: 2px; }"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    AppSettings::shared().setAppearance(AppearanceChoice::dark);
    const QPalette dark = QApplication::palette();
    ASSERT_TRUE(widgetsDark());
    EXPECT_EQ(faded->palette().color(QPalette::WindowText).rgb(), dark.color(QPalette::WindowText).rgb());
    EXPECT_NEAR(faded->palette().color(QPalette::WindowText).alphaF(), 0.55, 0.01);
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(0xD7, 0x26, 0x2C)) << "a colour of its own stays";
    // The sheet was written with name(), as #rrggbb, but the replaced colour is expected in rgba
    // form with full alpha.
    EXPECT_TRUE(sheet->styleSheet().contains(QStringLiteral("rgba(%1,%2,%3,255)")
                                                 .arg(dark.color(QPalette::WindowText).red())
                                                 .arg(dark.color(QPalette::WindowText).green())
                                                 .arg(dark.color(QPalette::WindowText).blue())))
        << sheet->styleSheet().toStdString();
    EXPECT_EQ(sheet->palette().color(QPalette::WindowText).rgb(), dark.color(QPalette::WindowText).rgb());
    EXPECT_EQ(bar->palette().color(QPalette::Window), dark.color(QPalette::Window));

    // And back again: a text colour of the light look (the palette's or the views' own).
    AppSettings::shared().setAppearance(AppearanceChoice::light);
    const QColor back = faded->palette().color(QPalette::WindowText);
    // Only darkness is required here, not equality with the palette's text colour, since either of
    // two light-look text colours may come back.
    EXPECT_LT(back.lightness(), 60) << back.name().toStdString();
    EXPECT_NEAR(back.alphaF(), 0.55, 0.01);
    EXPECT_EQ(bar->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

}
