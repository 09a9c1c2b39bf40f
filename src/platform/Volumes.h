#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

// One line of /proc/self/mountinfo, escapes (\040 for a space …) decoded.
struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    QString deviceNumber; // "major:minor"
    QString root;         // the part of the file system mounted here
    QString mountPoint;
    QStringList mountOptions;
    QString fsType;
    QString source; // device ("/dev/sdb1"), share ("server:/export") or a pseudo name
    QStringList superOptions;

    bool readOnly() const;
    bool operator==(const MountEntry &) const = default;
};

// A mounted file system as the sidebar and file operations see it.
struct Volume {
    QString mountPoint;
    QString device;
    QString fsType;
    QString name; // the mount point's last part ("/" for the root)
    bool readOnly = false;
    bool isUserDrive = false; // under /media/$USER, /run/media/$USER or /mnt
    bool canEject = false;    // a user drive: the user may unmount and eject it
    // A system mount the sidebar leaves out: a bind or second mount of a file system shown
    // already, a system folder (/boot/efi, /run, /var …), or a device the disk service
    // marks to ignore. The root is never one.
    bool isSystem = false;
    bool isNetwork = false;   // a network share (NFS, SMB, SSHFS …)
    QString deviceNumber;     // "major:minor" of the file system
    qint64 bytesTotal = -1;   // -1 until read
    qint64 bytesFree = -1;    // available to the user; -1 until read

    // Same mount, sizes aside.
    bool sameMount(const Volume &other) const;
    bool operator==(const Volume &) const = default;
};

// The mounted volumes of the system, kept current by watching /proc/self/mountinfo
// (the kernel flags it with POLLPRI on every mount change). The list is read on the
// main thread (procfs only, no disk access); sizes are read on a worker and arrive with
// sizesChanged(). Unmount and eject go through UDisks2 on the system bus and report
// back asynchronously. Main thread only.
class Volumes : public QObject {
    Q_OBJECT
public:
    // The volumes of the running program.
    static Volumes &shared();

    // `mountInfoPath` is watched only when it is a /proc file; `user` names the drive
    // folders (empty: the current user).
    explicit Volumes(const QString &mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                     const QString &user = {}, QObject *parent = nullptr);
    ~Volumes() override;

    // ---- Parsing, for any thread ----
    static QList<MountEntry> parseMountInfo(const QByteArray &text);
    // Decodes the octal escapes of a mountinfo field ("\040" → " ").
    static QString decodeField(const QByteArray &field);
    // Kernel and memory file systems that are never shown (proc, sysfs, tmpfs, cgroup, …).
    static bool isPseudoFileSystem(const QString &fsType);
    // A mount point right inside a drive folder, or /mnt itself.
    static bool isUserDrivePath(const QString &mountPoint, const QString &user);
    static bool isNetworkFileSystem(const QString &fsType);
    // The folders drives are mounted in: /media/$USER, /run/media/$USER and /mnt.
    static QStringList driveFolders(const QString &user);
    // The drive folder a path lies on ("/media/alice/Stick" for
    // "/media/alice/Stick/Photos"), whether or not anything is mounted there; empty for a
    // path outside the drive folders.
    static QString driveRootOf(const QString &path, const QString &user);
    // True when `path` is exactly one of the mount points, written forms of one text
    // (composed or not) counting as one; a path inside a volume or with a trailing "/"
    // (but "/" itself) is not one.
    static bool isMountPoint(const QString &path, const QStringList &mountPoints);
    // The volumes of a mount table: pseudo file systems left out (a memory file system
    // under a drive folder stays: the user mounted it there), one volume per mount point
    // (the one mounted last, which hides the others), in table order. A table without the
    // root (a chroot or a container) still gets a root volume. Devices in `ignored` (the
    // disk service's hint) and system mounts are marked `isSystem`.
    static QList<Volume> volumesFrom(const QList<MountEntry> &entries, const QString &user,
                                     const QStringList &ignored = {});
    // The name of the user running the program.
    static QString currentUser();
    // The user's name the drive folders are made for.
    QString user() const { return m_user; }

    // ---- The current state ----
    QList<Volume> volumes() const { return m_volumes; }
    QList<Volume> userDrives() const;
    // The volume whose mount point holds `path` (the longest one that matches); the path
    // is taken as given (links are not resolved).
    std::optional<Volume> volumeFor(const QString &path) const;
    std::optional<Volume> volumeAt(const QString &mountPoint) const;

    // Reads the mount table again and reports what changed.
    void refresh();
    // Applies a mount table, as refresh() does with the file's text (used by tests).
    void applyMountInfo(const QByteArray &text);
    // Reads the sizes of every volume again on a worker.
    void updateSizes();
    // The device number of a volume's file system, as stat() gives it for a path on it.
    static std::optional<quint64> deviceOf(const Volume &volume);

    // ---- Unmount and eject ----
    using Done = std::function<void(const QString &error)>; // empty error: success
    // Unmounts the volume at `mountPoint`; `done` runs later on the main thread, once,
    // unless `context` is gone by then.
    void unmount(const QString &mountPoint, QObject *context, Done done);
    // Unmounts, then asks the drive to eject its medium where it has one.
    void eject(const QString &mountPoint, QObject *context, Done done);
    // The same, `force` unmounting even while files on it are open; `done` also tells
    // whether the unmount was refused because the drive is busy.
    using EjectDone = std::function<void(const QString &error, bool busy)>;
    void eject(const QString &mountPoint, bool force, QObject *context, EjectDone done);

Q_SIGNALS:
    void volumeMounted(const QString &mountPoint);
    void volumeUnmounted(const QString &mountPoint);
    // After any change of the list (mounts, unmounts, remounts), once per change.
    void volumesChanged();
    // New sizes were read.
    void sizesChanged();

private:
    void startWatching();
    void onMountTableChanged();
    void release(const QString &mountPoint, bool ejectAfter, bool force, QObject *context, EjectDone done);
    void askDiskService();

    QByteArray m_lastTable;
    QStringList m_ignoredDevices;

    QString m_mountInfoPath;
    QString m_user;
    QList<Volume> m_volumes;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint64 m_sizeGeneration = 0;
};
