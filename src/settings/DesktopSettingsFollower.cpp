/*
 * Carries desktop settings from their source into the running program. Folder watches and the
 * portal's signal both lead to read(), which looks at the files on a worker and posts the result
 * to found() on the main thread, where font, scale and icon theme are applied. m_generation ties
 * the two halves together: read() and stop() both raise it, so only the newest read's answer
 * counts. m_base keeps the font met before the first change, and each new font is worked out from
 * it.
 */
#include "settings/DesktopSettingsFollower.h"

#include "platform/Clock.h"
#include "platform/DesktopFont.h"
#include "platform/DesktopIconTheme.h"
#include "platform/SharedInstances.h"
#include "platform/SystemLook.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"
#include "settings/ThemeTypeface.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace {

DesktopSettingsFollower *g_desktopSettingsFollower = nullptr;

// What the screen already scales: its pixel ratio times its logical dots per inch over 96.
double drawnScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    return screen->devicePixelRatio() * screen->logicalDotsPerInch() / 96;
}

// Pixels count at 96 to the inch, so 16 pixels make 12 points; 0 tells applyFont() to leave the
// size alone.
double fontPoints(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 0.75;
    return 0;
}

}

DesktopSettingsFollower &DesktopSettingsFollower::shared()
{
    return SharedInstances::held(g_desktopSettingsFollower, [] { return new DesktopSettingsFollower(QCoreApplication::instance()); });
}

DesktopSettingsFollower::DesktopSettingsFollower(QObject *parent) : QObject(parent) {}

DesktopSettingsFollower::~DesktopSettingsFollower()
{
    stop();
    // As the program ends the application is past changing its font.
    if (!QCoreApplication::closingDown())
        applyFont(std::nullopt, std::nullopt);
    // Closing down skips applyFont(), so the scale is put back here by itself.
    ThemeFonts::setScale(1);
}

void DesktopSettingsFollower::start(const QString &configHome, bool kdeFirst, const QStringList &searchPaths, bool followIcons)
{
    // Must precede the assignments, since stop() empties m_configHome as well as dropping the old
    // watches.
    stop();
    m_configHome = configHome;
    m_kdeFirst = kdeFirst;
    m_searchPaths = searchPaths;
    m_followIcons = followIcons;
    watchFolders();
    // The portal's word, where it gives one, before the files'.
    m_portal = connect(&SystemLook::shared(), &SystemLook::changed, this, [this] {
        const SystemLook &look = SystemLook::shared();
        if (look.iconTheme() != m_portalTheme || look.font() != m_portalFont || look.textScale() != m_portalScale)
            read();
    });
    read();
}

// Once a theme has been followed, QIcon's name is the follower's own doing, so m_followed keeps a
// second call from taking it for a plugin's.
void DesktopSettingsFollower::startForDesktop()
{
    // Where Qt's desktop plugin names an icon theme, the desktop's own follows it.
    const bool pluginNamesIcons = !QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor") && !m_followed;
    const bool plasma = qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    start(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), plasma, QIcon::themeSearchPaths(),
          !pluginNamesIcons);
}

void DesktopSettingsFollower::stop()
{
    for (const quint64 handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
    m_watches.clear();
    disconnect(m_portal);
    if (m_timer)
        Clock::shared().cancel(m_timer);
    m_timer = 0;
    // A read still on the worker now carries an outdated number, and found() drops it.
    ++m_generation;
    m_configHome.clear();
}

void DesktopSettingsFollower::restore()
{
    stop();
    applyFont(std::nullopt, std::nullopt);
}

void DesktopSettingsFollower::watchFolders()
{
    for (const quint64 handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
    m_watches.clear();
    // The config home holds kdeglobals and kcmfonts and sees gtk's folders made; each gtk
    // folder holds its settings.ini.
    const QStringList folders{m_configHome, m_configHome + QStringLiteral("/gtk-3.0"), m_configHome + QStringLiteral("/gtk-4.0")};
    for (const QString &folder : folders)
        if (const quint64 handle = Watcher::shared().watch(folder, [this](quint32) { scheduleRead(); }))
            m_watches.append(handle);
}

void DesktopSettingsFollower::scheduleRead()
{
    // Each change restarts the wait: writes at 0, 0.1 and 0.2 s give one read at about 0.5 s.
    if (m_timer)
        Clock::shared().cancel(m_timer);
    m_timer = Clock::shared().after(kSettle, this, [this] {
        m_timer = 0;
        // A gtk folder made since is watched from now on.
        watchFolders();
        read();
    });
}

void DesktopSettingsFollower::read()
{
    const quint64 generation = ++m_generation;
    // The follower may be deleted while the worker runs; the pointer is tested on the main thread,
    // inside the queued call.
    const QPointer<DesktopSettingsFollower> guarded(this);
    const SystemLook &look = SystemLook::shared();
    m_portalTheme = look.iconTheme();
    m_portalFont = look.font();
    m_portalScale = look.textScale();
    // The worker gets copies and touches no member. The portal's font and scale stay behind in
    // m_portalFont and m_portalScale, where found() picks them up.
    WorkerPools::start(WorkerPools::Pool::DesktopEntries, m_configHome,
                       [guarded, generation, configHome = m_configHome, kdeFirst = m_kdeFirst, paths = m_searchPaths,
                        icons = m_followIcons, portal = m_portalTheme] {
                           std::optional<QString> theme;
                           if (icons) {
                               theme = portal;
                               if (!theme || !DesktopIconTheme::installed(*theme, paths))
                                   theme = DesktopIconTheme::configured(configHome, kdeFirst);
                               if (theme && !DesktopIconTheme::installed(*theme, paths))
                                   theme.reset(); // a theme named but not here changes nothing
                           }
                           const DesktopFont::Reading files = DesktopFont::configured(configHome, kdeFirst);
                           QMetaObject::invokeMethod(
                               QCoreApplication::instance(),
                               [guarded, generation, theme, files] {
                                   if (guarded)
                                       guarded->found(generation, theme, files);
                               },
                               Qt::QueuedConnection);
                       });
}

void DesktopSettingsFollower::found(quint64 generation, const std::optional<QString> &theme, const DesktopFont::Reading &files)
{
    if (generation != m_generation)
        return;
    // Font and scale are chosen separately, so the portal's font can go with the files' scale.
    applyFont(m_portalFont ? m_portalFont : files.font, m_portalScale ? m_portalScale : files.scale);
    if (!theme || *theme == QIcon::themeName())
        return;
    m_followed = theme;
    SystemFolderIcon::useTheme(*theme);
    Q_EMIT changed();
}

void DesktopSettingsFollower::applyFont(const std::optional<QFont> &desktop, std::optional<double> scale)
{
    // Taken once, before the first setFont(). Starting from it each time keeps scales from piling
    // up: a 10-point base at 1.25 is 12.5 points on the second call too, not 15.6.
    if (!m_base)
        m_base = QGuiApplication::font();
    const QFont before = QGuiApplication::font();
    const double beforeScale = m_textScale;
    std::optional<QFont> font;
    double textScale = 1;
    if (desktop || scale) {
        const double extra = DesktopFont::extraScale(scale.value_or(1), drawnScale());
        // resolve() fills what the desktop's font leaves unset from the base font.
        QFont applied = desktop ? desktop->resolve(*m_base) : *m_base;
        const double points = fontPoints(applied);
        if (points > 0)
            applied.setPointSizeF(points * extra);
        font = applied;
        textScale = extra;
    }
    const QFont wanted = font ? *font : *m_base;
    // m_followedFont is compared too, so a desktop font equal to the one in force is still
    // recorded.
    if (wanted == before && textScale == beforeScale && font == m_followedFont)
        return;
    m_followedFont = font;
    m_textScale = textScale;
    // Goes before setFont(), so code that reacts to the font change already reads the new scale.
    ThemeFonts::setScale(textScale);
    if (wanted != before)
        QGuiApplication::setFont(wanted);
    Q_EMIT fontChanged(before, beforeScale);
}
