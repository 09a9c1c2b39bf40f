#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/window/AppLook.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "platform/DesktopFont.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/ThemeTypeface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <cmath>

namespace {

// The widgets of `window` that set their own font in the application's family: those at a
// size of their own, with the size each had, or (`asApplication`) those that set the
// application's font itself.
QList<std::pair<QPointer<QWidget>, double>> ownFonts(QWidget &window, bool asApplication)
{
    QList<std::pair<QPointer<QWidget>, double>> found;
    const QFont application = QApplication::font();
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (widget->testAttribute(Qt::WA_SetFont) && widget->font().family() == application.family()
            && widget->font().pointSizeF() > 0 && (widget->font() == application) == asApplication)
            found.append({widget, widget->font().pointSizeF()});
    return found;
}

bool near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

}

// The window takes the desktop's interface font and text scale: from its settings files, the
// portal's word before them, and both followed live, the widgets that set their own font
// included; a window opened later has them too.
TEST(DesktopFontWindow, TheWindowTakesTheDesktopsFontAndScaleAndFollowsTheirChanges)
{
    TempHome home;
    FixedSystemLook portal;
    SystemLook::setShared(&portal);
    home.file(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-font-name=Quendo File Sans 12\n");
    const QFont started = QApplication::font();

    registerBrowserParts();
    AppLook look;
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.path());
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto own = ownFonts(*window, false);
    const auto asApplication = ownFonts(*window, true);
    ASSERT_FALSE(own.isEmpty()) << "the window has widgets that set their own font";
    // Each widget as the window: those that set the application's font take the new one whole.
    const auto followsWindow = [&] {
        for (const auto &[widget, points] : asApplication)
            if (widget && widget->font() != window->font())
                return false;
        return true;
    };

    DesktopSettingsFollower &follower = DesktopSettingsFollower::shared();
    follower.start(home.path(QStringLiteral(".config")), false, {}, false);
    ASSERT_EVENTUALLY(window->font().family() == QLatin1String("Quendo File Sans")) << window->font().family().toStdString();
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 12);
    // The program's own sizes keep their sizes while the desktop asks for no text scale.
    const double fileScale = 1;
    EXPECT_NEAR(ThemeFonts::scale(), fileScale, 1e-9);
    for (const auto &[widget, points] : own) {
        if (!widget)
            continue;
        SCOPED_TRACE(widget->metaObject()->className());
        EXPECT_EQ(widget->font().family(), QStringLiteral("Quendo File Sans"));
        EXPECT_TRUE(near(widget->font().pointSizeF(), points * fileScale)) << widget->font().pointSizeF() << " from " << points;
    }
    EXPECT_TRUE(followsWindow());

    const struct {
        const char *name;
        std::optional<QString> portalFont; // a Pango description
        std::optional<double> portalScale;
        QString family;
        double points;
        double scale; // of the program's own sizes
    } steps[] = {
        {"the portal's font and scale", QStringLiteral("Quendo Portal Sans 10"), 1.5, QStringLiteral("Quendo Portal Sans"), 15, 1.5},
        {"the portal's scale alone", std::nullopt, 1.25, QStringLiteral("Quendo File Sans"), 15, 1.25},
        {"the portal silent", std::nullopt, std::nullopt, QStringLiteral("Quendo File Sans"), 12, fileScale},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        portal.setFont(step.portalFont ? DesktopFont::fromPango(*step.portalFont) : std::nullopt);
        portal.setTextScale(step.portalScale);
        ASSERT_EVENTUALLY(window->font().family() == step.family && near(window->font().pointSizeF(), step.points))
            << window->font().family().toStdString() << " " << window->font().pointSizeF();
        EXPECT_NEAR(ThemeFonts::scale(), step.scale, 1e-9);
        for (const auto &[widget, points] : own) {
            if (widget) {
                EXPECT_TRUE(near(widget->font().pointSizeF(), points * step.scale)) << widget->metaObject()->className();
            }
        }
        EXPECT_TRUE(followsWindow());
    }

    // The desktop writes another font into its file.
    home.file(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-font-name=Quendo Later Sans 10\n");
    ASSERT_EVENTUALLY(window->font().family() == QLatin1String("Quendo Later Sans") && near(window->font().pointSizeF(), 10))
        << window->font().family().toStdString();
    for (const auto &[widget, points] : own) {
        if (widget) {
            EXPECT_EQ(widget->font().family(), QStringLiteral("Quendo Later Sans")) << widget->metaObject()->className();
        }
    }
    EXPECT_TRUE(followsWindow());

    // A window opened now has them from the start.
    MainWindow later(AppSettings::shared(), home.path());
    EXPECT_EQ(later.font().family(), QStringLiteral("Quendo Later Sans"));

    follower.restore();
    EXPECT_EQ(QApplication::font(), started);
    EXPECT_DOUBLE_EQ(ThemeFonts::scale(), 1);
    window.reset();
    SystemLook::setShared(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
