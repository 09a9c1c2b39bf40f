/*
 * Keeps the program's icon theme in step with the desktop's. start watches the config folders and
 * SystemLook; a change in either leads to read, which finds the theme on a worker pool and posts
 * the answer to the application's thread, where found applies it and emits changed. Each read and
 * each stop raises m_generation, so the answer to an older read is dropped.
 */
#include "settings/IconThemeFollower.h"

#include "platform/Clock.h"
#include "platform/DesktopIconTheme.h"
#include "platform/SharedInstances.h"
#include "platform/SystemLook.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QStandardPaths>

namespace {

IconThemeFollower *g_shared = nullptr;

}

IconThemeFollower &IconThemeFollower::shared()
{
    return SharedInstances::held(g_shared, [] { return new IconThemeFollower(QCoreApplication::instance()); });
}

IconThemeFollower::IconThemeFollower(QObject *parent) : QObject(parent) {}

void IconThemeFollower::start(const QString &configHome, bool kdeFirst, const QStringList &searchPaths)
{
    stop();
    m_configHome = configHome;
    m_kdeFirst = kdeFirst;
    m_searchPaths = searchPaths;
    watchFolders();
    // The portal's word, where it gives one, before the files'.
    m_portal = connect(&SystemLook::shared(), &SystemLook::changed, this, [this] {
        // The signal can come for other parts of the look, so only an icon theme that differs from
        // the last one read starts a read.
        if (SystemLook::shared().iconTheme() != m_portalTheme)
            read();
    });
    read();
}

// A theme name already set ends this, unless m_followed shows that an earlier answer was applied
// here. hicolor is the standard fallback theme and counts as no choice.
void IconThemeFollower::startForDesktop()
{
    // Where Qt's desktop plugin names a theme, the desktop's own follows it.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor") && !m_followed)
        return;
    const bool plasma = qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    start(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), plasma, QIcon::themeSearchPaths());
}

void IconThemeFollower::stop()
{
    for (const quint64 handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
    m_watches.clear();
    disconnect(m_portal);
    if (m_timer)
        Clock::shared().cancel(m_timer);
    m_timer = 0;
    // A worker may still be running; the raised number makes found ignore its answer.
    ++m_generation;
    m_configHome.clear();
}

void IconThemeFollower::watchFolders()
{
    for (const quint64 handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
    m_watches.clear();
    // The config home holds kdeglobals and sees gtk's folders made; each gtk folder holds its
    // settings.ini.
    const QStringList folders{m_configHome, m_configHome + QStringLiteral("/gtk-3.0"), m_configHome + QStringLiteral("/gtk-4.0")};
    // A folder that gives no handle is skipped and tried again after the next settled change.
    for (const QString &folder : folders)
        if (const quint64 handle = Watcher::shared().watch(folder, [this](quint32) { scheduleRead(); }))
            m_watches.append(handle);
}

void IconThemeFollower::scheduleRead()
{
    // Each change restarts the wait, so a burst of writes ends in one read, kSettle after the
    // last.
    if (m_timer)
        Clock::shared().cancel(m_timer);
    m_timer = Clock::shared().after(kSettle, this, [this] {
        // Zero means no timer is pending, so a later stop does not cancel one that has already
        // fired.
        m_timer = 0;
        // A gtk folder made since is watched from now on.
        watchFolders();
        read();
    });
}

void IconThemeFollower::read()
{
    const quint64 generation = ++m_generation;
    const QPointer<IconThemeFollower> guarded(this);
    m_portalTheme = SystemLook::shared().iconTheme();
    // The worker gets copies of the members and does not touch the object, which may change or go
    // away meanwhile.
    WorkerPools::start(WorkerPools::Pool::DesktopEntries, m_configHome,
                       [guarded, generation, configHome = m_configHome, kdeFirst = m_kdeFirst, paths = m_searchPaths,
                        portal = m_portalTheme] {
                           // The portal's theme wins if it is installed; otherwise the config
                           // files' theme is tried under the same condition.
                           std::optional<QString> theme = portal;
                           if (!theme || !DesktopIconTheme::installed(*theme, paths))
                               theme = DesktopIconTheme::configured(configHome, kdeFirst);
                           if (theme && !DesktopIconTheme::installed(*theme, paths))
                               theme.reset(); // a theme named but not here changes nothing
                           // Posted to the application object because the follower may be gone by
                           // then; guarded is tested only after the hop.
                           QMetaObject::invokeMethod(
                               QCoreApplication::instance(),
                               [guarded, generation, theme] {
                                   if (guarded)
                                       guarded->found(generation, theme);
                               },
                               Qt::QueuedConnection);
                       });
}

void IconThemeFollower::found(quint64 generation, const std::optional<QString> &theme)
{
    // A theme already in use also stops here, so changed is not emitted for it.
    if (generation != m_generation || !theme || *theme == QIcon::themeName())
        return;
    m_followed = theme;
    SystemFolderIcon::useTheme(*theme);
    Q_EMIT changed();
}
