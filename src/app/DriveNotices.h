#pragma once

#include "settings/InterfaceSounds.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class Panes;
class Volumes;

// Keeps one window's panes off drives that are ejected or gone, tells of drives that come
// and go with a toast on the active pane, and lists the Trash again when they do (it shows
// every drive's trash). Drive arrivals and departures come from
// Volumes; an eject started in the program is announced with leavingDrive() first, so the
// panes leave the drive before it unmounts. Main thread only.
class DriveNotices : public QObject {
    Q_OBJECT
public:
    // `isFront` tells whether this window is the one in front (arrivals show there only).
    DriveNotices(Panes &panes, Volumes &volumes, std::function<bool()> isFront, QObject *parent = nullptr);

    // Announced to every window before the program unmounts a drive.
    static void announceLeaving(const QString &mountPoint);
    // Runs `handler` with the mount point of each such announcement while `context` lives.
    static void onLeaving(QObject *context, std::function<void(const QString &mountPoint)> handler);

    // Whether `folder` lies on the drive mounted at `mountPoint` ("/" holds everything).
    static bool isOnDrive(const QString &folder, const QString &mountPoint);

    // Whether a connected drive's toast may say it is in the sidebar.
    void setSidebarShowsDrives(bool shows) { m_sidebarShowsDrives = shows; }
    // The standardised paths of the locations the user hid: a drive among them is not
    // announced when it arrives. The program's settings by default.
    void setHiddenLocations(std::function<QSet<QString>()> hidden) { m_hidden = std::move(hidden); }
    // The event sounds (the program's by default; tests listen instead).
    void setSound(std::function<void(SoundEffects::Effect)> sound) { m_sound = std::move(sound); }
    // An eject the program started has finished: its sound.
    void ejected();

    void leavingDrive(const QString &mountPoint);
    void didUnmount(const QString &mountPoint, const QString &name);
    void driveArrived(const QString &name);
    // A drive was mounted at `mountPoint`: announced when it is the user's, not hidden, and
    // the program is in use.
    void volumeMounted(const QString &mountPoint);

private:
    Panes &m_panes;
    QPointer<Volumes> m_volumes;
    std::function<bool()> m_isFront;
    bool m_sidebarShowsDrives = false;
    std::function<QSet<QString>()> m_hidden;
    std::function<void(SoundEffects::Effect)> m_sound = SoundEffects::playEffect();
};
