#include "app/window/AppLook.h"

#include "platform/SystemLook.h"
#include "settings/AccentWatcher.h"
#include "settings/AppSettings.h"
#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor text(0xEB, 0xEB, 0xF0);
    const QColor dim(0x8E, 0x8E, 0x93);
    p.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x17, 0x17, 0x19));
    p.setColor(QPalette::AlternateBase, QColor(0x24, 0x24, 0x27));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x2F));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x2C, 0x2C, 0x2F));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4C));
    p.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3D));
    p.setColor(QPalette::Mid, QColor(0x2A, 0x2A, 0x2D));
    p.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x12));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(0x0A, 0x84, 0xFF));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

}

namespace {
AppLook *g_instanceAppLook = nullptr;
}

AppLook *AppLook::instance()
{
    return g_instanceAppLook;
}

AppLook::~AppLook()
{
    if (g_instanceAppLook == this)
        g_instanceAppLook = nullptr;
}

AppLook::AppLook(QObject *parent)
    : QObject(parent), m_accent(new AccentWatcher(this)), m_desktop(QApplication::palette())
{
    g_instanceAppLook = this;
    connect(m_accent, &AccentWatcher::accentChanged, this, &AppLook::apply);
    connect(&SystemLook::shared(), &SystemLook::changed, this, &AppLook::apply);
    connect(&AppSettings::shared(), &AppSettings::appearanceChanged, this, &AppLook::apply);
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, &AppLook::apply);
    apply();
}

QPalette AppLook::paletteFor(bool dark, const QColor &accent, const QPalette &desktop)
{
    QPalette palette = isDarkPalette(desktop) == dark ? desktop
        : dark                                         ? darkPalette()
                                                       : QApplication::style()->standardPalette();
    if (accent.isValid()) {
        palette.setColor(QPalette::Active, QPalette::Highlight, accent);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, accent);
        palette.setColor(QPalette::HighlightedText, accent.lightness() > 160 ? Qt::black : Qt::white);
    }
    return palette;
}

void AppLook::apply()
{
    const bool dark = ThemeAppearance::isDark();
    const QPalette palette = paletteFor(dark, ThemePalette::current().accent.color(dark), m_desktop);
    QApplication::setPalette(palette);
    Q_EMIT applied();
    // Own-drawn views read the look while painting: every window draws again.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}
