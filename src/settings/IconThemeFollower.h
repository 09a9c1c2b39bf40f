#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Follows the desktop's icon theme while the program runs, where no desktop theme plugin of
// Qt does it: the theme the settings portal names (SystemLook::iconTheme), else the one the
// desktop's settings files name (DesktopIconTheme::configured), read on a worker at the start
// and again when the portal tells of a change or shortly after any of those files changes. A new theme
// that is installed is put in force (QIcon's theme; the folder look and file icons drawn anew)
// and changed() tells the windows to repaint. Main thread.
class IconThemeFollower : public QObject {
    Q_OBJECT
public:
    static IconThemeFollower &shared();

    // Starts following the files under `configHome`, with themes looked for in `searchPaths`.
    // Again: follows those instead.
    void start(const QString &configHome, bool kdeFirst, const QStringList &searchPaths);
    // For the program: the user's config home, Plasma's file first under Plasma, Qt's
    // search paths; nothing where a desktop theme plugin names the theme itself.
    void startForDesktop();
    void stop();
    bool isFollowing() const { return !m_configHome.isEmpty(); }

    // The theme last put in force by following; none before.
    std::optional<QString> followed() const { return m_followed; }

    // Seconds after the last change of a settings file before it is read again (a desktop
    // writes several in a row).
    static constexpr double kSettle = 0.3;

Q_SIGNALS:
    // Another theme is in force.
    void changed();

private:
    explicit IconThemeFollower(QObject *parent = nullptr);
    void watchFolders();
    void scheduleRead();
    void read();
    void found(quint64 generation, const std::optional<QString> &theme);

    QString m_configHome;
    bool m_kdeFirst = false;
    QStringList m_searchPaths;
    QList<quint64> m_watches;
    quint64 m_timer = 0;
    quint64 m_generation = 0;
    std::optional<QString> m_followed;
    std::optional<QString> m_portalTheme; // the portal's theme when last read
    QMetaObject::Connection m_portal;
};

namespace SystemFolderIcon {
// Puts `theme` in force for the folder look and file icons (their kept drawings let go).
void useTheme(const QString &theme);
}
