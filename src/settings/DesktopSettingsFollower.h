#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopFont {
struct Reading;
}

// Follows the desktop's icon theme, interface font and text scale while the program runs:
// what the settings portal says (SystemLook), else what the desktop's settings files say
// (DesktopIconTheme::configured, DesktopFont::configured), read on a worker at the start and
// again when the portal tells of a change or shortly after any of those files changes.
//
// A new icon theme that is installed is put in force (QIcon's theme; the folder look and file
// icons drawn anew) and changed() tells the windows to repaint; not where a desktop theme
// plugin of Qt names the theme itself. The desktop's font, at its size times the text scale
// the screen does not carry already (DesktopFont::extraScale), becomes the application's font,
// and every text size the program sets (ThemeFonts) takes that scale; fontChanged() tells the
// windows to restyle what set its own font.
// Main thread.
class DesktopSettingsFollower : public QObject {
    Q_OBJECT
public:
    static DesktopSettingsFollower &shared();
    // Stops following and gives back the font it found (a test's fresh start).
    ~DesktopSettingsFollower() override;

    // Starts following the files under `configHome`, with icon themes looked for in
    // `searchPaths`. Again: follows those instead.
    void start(const QString &configHome, bool kdeFirst, const QStringList &searchPaths, bool followIcons = true);
    // For the program: the user's config home, Plasma's files first under Plasma, Qt's
    // icon search paths; icons only where no desktop theme plugin names the theme.
    void startForDesktop();
    // Stops following; the font and scale followed stay in force until restore().
    void stop();
    // The application's font as it was before following, and text sizes unscaled.
    void restore();
    bool isFollowing() const { return !m_configHome.isEmpty(); }

    // The icon theme last put in force by following; none before.
    std::optional<QString> followed() const { return m_followed; }
    // The application's font put in force by following, and the scale of the program's text
    // sizes; none while the desktop says nothing of its font or scale.
    std::optional<QFont> followedFont() const { return m_followedFont; }
    double textScale() const { return m_textScale; }

    // Seconds after the last change of a settings file before it is read again (a desktop
    // writes several in a row).
    static constexpr double kSettle = 0.3;

Q_SIGNALS:
    // Another icon theme is in force.
    void changed();
    // The application's font or the text scale changed; `before` was the font in force and
    // `beforeScale` the scale of text sizes.
    void fontChanged(const QFont &before, double beforeScale);

private:
    explicit DesktopSettingsFollower(QObject *parent = nullptr);
    void watchFolders();
    void scheduleRead();
    void read();
    void found(quint64 generation, const std::optional<QString> &theme, const DesktopFont::Reading &files);
    void applyFont(const std::optional<QFont> &desktop, std::optional<double> scale);

    QString m_configHome;
    bool m_kdeFirst = false;
    bool m_followIcons = true;
    QStringList m_searchPaths;
    QList<quint64> m_watches;
    quint64 m_timer = 0;
    quint64 m_generation = 0;
    std::optional<QString> m_followed;
    // The portal's values when last read.
    std::optional<QString> m_portalTheme;
    std::optional<QFont> m_portalFont;
    std::optional<double> m_portalScale;
    QMetaObject::Connection m_portal;
    // The application's font before any following.
    std::optional<QFont> m_base;
    std::optional<QFont> m_followedFont;
    double m_textScale = 1;
};

namespace SystemFolderIcon {
// Puts `theme` in force for the folder look and file icons (their kept drawings let go).
void useTheme(const QString &theme);
}
