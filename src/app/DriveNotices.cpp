/*
 * Moves a window's panes off drives that go away and shows toasts for drives that come and go. An
 * announced eject arrives through a relay shared by the whole process and sends the panes home
 * without a toast. The later unmount then finds no pane left on the drive and stays silent. A
 * drive that vanishes unannounced still has its panes there, so they go home and the toast
 * appears.
 */
#include "app/DriveNotices.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace {

// Carries the program's own eject announcements to every window.
class LeavingRelay : public QObject {
    Q_OBJECT
public:
    // A single sender for the process: each DriveNotices connects to it, so one announcement
    // reaches all windows.
    static LeavingRelay &shared()
    {
        static LeavingRelay relay;
        return relay;
    }
Q_SIGNALS:
    void leaving(const QString &mountPoint);
};

}

DriveNotices::DriveNotices(Panes &panes, Volumes &volumes, std::function<bool()> isFront, QObject *parent)
    : QObject(parent), m_panes(panes), m_volumes(&volumes), m_isFront(std::move(isFront))
{
    connect(&LeavingRelay::shared(), &LeavingRelay::leaving, this, &DriveNotices::leavingDrive);
    // The name is taken from the path, as the volume is already gone: "/media/usb" gives "usb".
    // The root has no last part to show, so it keeps "/".
    connect(&volumes, &Volumes::volumeUnmounted, this, [this](const QString &mountPoint) {
        didUnmount(mountPoint, mountPoint == QLatin1String("/") ? mountPoint : QDir(mountPoint).dirName());
    });
    connect(&volumes, &Volumes::volumeMounted, this, &DriveNotices::volumeMounted);
    // The Trash lists the trash of every mounted drive: a drive that comes or goes changes it.
    connect(&volumes, &Volumes::volumesChanged, this, [this] {
        for (DirectoryModel *pane : m_panes.models())
            if (pane->currentFolder() == Trash::homeFilesFolder())
                pane->reload(true);
    });
}

void DriveNotices::volumeMounted(const QString &mountPoint)
{
    if (!m_volumes)
        return;
    const auto volume = m_volumes->volumeAt(mountPoint);
    // Only drives the user plugged in, and only while the program is in use.
    if (!volume || !volume->isUserDrive || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // A drive the user hid from the sidebar arrives without a word.
    const QSet<QString> hidden = m_hidden ? m_hidden() : AppSettings::shared().hiddenLocations();
    // The mount point is cleaned before the lookup, so "/media/usb/" is found as "/media/usb";
    // entries in the set match only in that form.
    if (hidden.contains(QDir::cleanPath(volume->mountPoint)))
        return;
    driveArrived(volume->name);
}

void DriveNotices::announceLeaving(const QString &mountPoint)
{
    // Within one thread the connected handlers have run when this returns, so a caller can
    // announce first and unmount afterwards.
    Q_EMIT LeavingRelay::shared().leaving(mountPoint);
}

void DriveNotices::onLeaving(QObject *context, std::function<void(const QString &)> handler)
{
    // The connection ends with the context object, so the handler may use it without a check of
    // its own.
    connect(&LeavingRelay::shared(), &LeavingRelay::leaving, context, std::move(handler));
}

bool DriveNotices::isOnDrive(const QString &folder, const QString &mountPoint)
{
    const QString drive = QDir::cleanPath(mountPoint);
    const QString path = QDir::cleanPath(folder);
    // The root needs its own case: adding a slash to it would give "//", which no cleaned path
    // below it starts with.
    if (drive == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps neighbours apart: "/media/usb" covers "/media/usb/photos" but not
    // "/media/usb2".
    return path == drive || path.startsWith(drive + QLatin1Char('/'));
}

void DriveNotices::leavingDrive(const QString &mountPoint)
{
    for (DirectoryModel *pane : m_panes.models())
        if (isOnDrive(pane->currentFolder(), mountPoint))
            pane->navigate(QDir::homePath());
}

void DriveNotices::didUnmount(const QString &mountPoint, const QString &name)
{
    // The panes are gathered before any of them moves, which also makes it one toast however many
    // panes were on the drive.
    QList<DirectoryModel *> onDrive;
    for (DirectoryModel *pane : m_panes.models())
        if (isOnDrive(pane->currentFolder(), mountPoint))
            onDrive << pane;
    if (onDrive.isEmpty())
        return;
    for (DirectoryModel *pane : onDrive)
        pane->navigate(QDir::homePath());
    m_panes.active()->actions().showToast(PaneToast::make(tr("“%1” disconnected").arg(name)));
}

void DriveNotices::driveArrived(const QString &name)
{
    // With no isFront function the window counts as being in front; otherwise only a front window
    // announces the drive.
    if (m_isFront && !m_isFront())
        return;
    // The hint about the sidebar is left out when drives are not listed there, and the toast then
    // has its title alone.
    const std::optional<QString> detail = m_sidebarShowsDrives
        ? std::optional<QString>(tr("It's in the sidebar, under Locations."))
        : std::nullopt;
    m_panes.active()->actions().showToast(PaneToast::make(tr("“%1” connected").arg(name), detail));
    if (m_sound)
        m_sound(SoundEffects::Effect::connected);
}

void DriveNotices::ejected()
{
    if (m_sound)
        m_sound(SoundEffects::Effect::ejected);
}

#include "DriveNotices.moc"
