/*
 * Drives the shared DesktopSettingsFollower through icon theme changes, first from the GTK
 * settings file and then from the portal's look. Each made-up theme has a single flat-coloured
 * folder, so one pixel tells which theme drew it, and the tests check that colour next to Qt's
 * theme name. The clock, the system look, the icon search paths and the theme name are shared by
 * the whole process. Each test therefore stops the follower and puts back what it replaced.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "platform/SystemLook.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/SystemFolderIcon.h"

#include <QIcon>

#include <gtest/gtest.h>

namespace {

// An icon theme whose folder is one flat colour.
void makeTheme(TempHome &home, const QString &name, const QByteArray &colour)
{
    // One scalable directory from 8 to 512 covers both sizes asked for in these tests, 8 and 32.
    home.file(QStringLiteral("icons/") + name + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=" + name.toUtf8()
                  + "\nDirectories=places/scalable\n\n[places/scalable]\nSize=64\nMinSize=8\nMaxSize=512\n"
                    "Type=Scalable\nContext=Places\n");
    // The rectangle fills the whole 64 by 64 drawing, so the colour reaches the centre at any
    // scale.
    home.file(QStringLiteral("icons/") + name + QStringLiteral("/places/scalable/folder.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><rect width=\"64\" height=\"64\" fill=\""
                  + colour + "\"/></svg>");
}

// Samples the middle of a 32 pixel image, at (16, 16), well away from edges that scaling could
// blend.
QColor folderCentre()
{
    const QImage folder = SystemFolderIcon::image(32);
    return folder.pixelColor(16, 16);
}

// Rewrites the whole file with the same font each time, so the icon theme is the only setting that
// differs between calls.
void namesTheme(TempHome &home, const QByteArray &theme)
{
    home.file(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-font-name=Cantarell 11\ngtk-icon-theme-name=" + theme + "\n");
}

}

// The desktop switches its icon theme while the program runs: the folder look is drawn in the
// new theme and the windows are told.
TEST(DesktopSettingsFollower, TheDesktopsNewIconThemeIsDrawnWhileTheProgramRuns)
{
    TempHome home;
    ManualClock clock;
    // From here on shared time moves only when the test advances it. The clock is a local, so the
    // pointer is cleared again before the test returns.
    Clock::setShared(&clock);
    (void)SystemFolderIcon::image(8); // the theme machinery made ready as the program makes it
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    const QString icons = home.path(QStringLiteral("icons"));
    makeTheme(home, QStringLiteral("Red"), "#ff0000");
    makeTheme(home, QStringLiteral("Blue"), "#0000ff");
    QIcon::setThemeSearchPaths({icons});
    // Named before start(), so the first read already finds Red.
    namesTheme(home, "Red");

    DesktopSettingsFollower &follower = DesktopSettingsFollower::shared();
    int changes = 0;
    // Connected before start() so that the first theme is counted too. The lambda refers to a
    // local while the follower is shared and outlives the test, which is why the connection is cut
    // at the end.
    const QMetaObject::Connection told = QObject::connect(&follower, &DesktopSettingsFollower::changed, [&] { ++changes; });
    follower.start(home.path(QStringLiteral(".config")), false, {icons});
    ASSERT_EVENTUALLY(QIcon::themeName() == QLatin1String("Red"));
    EXPECT_EQ(folderCentre(), QColor(Qt::red));
    EXPECT_EQ(changes, 1);

    // Red is in force at the start, so Blue comes first and both steps are real changes. The count
    // goes from 1 to 2 and then 3.
    const struct {
        QByteArray named;
        QString inForce;
        QColor folder;
    } steps[] = {
        {"Blue", QStringLiteral("Blue"), QColor(Qt::blue)},
        {"Red", QStringLiteral("Red"), QColor(Qt::red)},
    };
    int expected = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.named.toStdString());
        namesTheme(home, step.named);
        ++expected;
        // Read again once the desktop's writes settle.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            clock.advance(DesktopSettingsFollower::kSettle);
            return changes == expected && QIcon::themeName() == step.inForce;
        }, scaledWait(5000)));
        EXPECT_EQ(folderCentre(), step.folder);
    }

    QObject::disconnect(told);
    // Stopped before the search paths and theme are restored, so the follower isn't running while
    // they change beneath it.
    follower.stop();
    QIcon::setThemeSearchPaths(searchPaths);
    SystemFolderIcon::useTheme(theme);
    Clock::setShared(nullptr);
}

// Where the settings portal names an icon theme it goes before the settings files, live; when
// it names none, or one that is not installed, the files decide as before.
TEST(DesktopSettingsFollower, ThePortalsIconThemeGoesBeforeTheSettingsFiles)
{
    TempHome home;
    ManualClock clock;
    Clock::setShared(&clock);
    FixedSystemLook portal;
    portal.setIconTheme(QStringLiteral("Blue"));
    SystemLook::setShared(&portal);
    (void)SystemFolderIcon::image(8);
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    const QString icons = home.path(QStringLiteral("icons"));
    makeTheme(home, QStringLiteral("Red"), "#ff0000");
    makeTheme(home, QStringLiteral("Blue"), "#0000ff");
    makeTheme(home, QStringLiteral("Green"), "#00ff00");
    QIcon::setThemeSearchPaths({icons});
    // The file says Red while the portal says Blue, so Blue coming into force shows which source
    // goes first.
    namesTheme(home, "Red");

    DesktopSettingsFollower &follower = DesktopSettingsFollower::shared();
    follower.start(home.path(QStringLiteral(".config")), false, {icons});
    ASSERT_EVENTUALLY(QIcon::themeName() == QLatin1String("Blue"));
    EXPECT_EQ(folderCentre(), QColor(Qt::blue));

    // The files name Red throughout. Green and Blue come from the portal, while no name and an
    // uninstalled name both lead back to Red. Blue stands between those two so that the last Red
    // is a new change and not left over from the earlier step.
    const struct {
        std::optional<QString> portal;
        QString inForce;
        QColor folder;
    } steps[] = {
        {QStringLiteral("Green"), QStringLiteral("Green"), QColor(Qt::green)},
        {std::nullopt, QStringLiteral("Red"), QColor(Qt::red)},
        {QStringLiteral("Blue"), QStringLiteral("Blue"), QColor(Qt::blue)},
        {QStringLiteral("NotInstalled"), QStringLiteral("Red"), QColor(Qt::red)},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.inForce.toStdString());
        // The clock isn't advanced in this loop, so a change from the portal has to arrive without
        // waiting for the settle time.
        portal.setIconTheme(step.portal);
        ASSERT_EVENTUALLY(QIcon::themeName() == step.inForce);
        EXPECT_EQ(folderCentre(), step.folder);
    }

    follower.stop();
    // The look is a local object, so it is withdrawn before it goes out of scope, and after the
    // follower has stopped.
    SystemLook::setShared(nullptr);
    QIcon::setThemeSearchPaths(searchPaths);
    SystemFolderIcon::useTheme(theme);
    Clock::setShared(nullptr);
}
