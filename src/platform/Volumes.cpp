/*
 * Turns the kernel's mount table into a list of volumes, signals what changed in it, and unmounts
 * or ejects volumes through UDisks on the system bus. Every new table text passes through
 * applyMountInfo(), which parses it, builds a fresh list and replaces the old one only when they
 * differ. Two things arrive later and out of step with the table: the hide hints of UDisks, which
 * run the last table through again, and the sizes, which a worker reads and hands back to the main
 * thread.
 */
#include "platform/Volumes.h"

#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/VolumeReadings.h"
#include "platform/VolumeSpace.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <QStorageInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// tmpfs and ramfs are listed here, yet volumesFrom() lets them through when they are mounted as a
// user drive.
const char *const kPseudoFileSystems[] = {
    "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts",
    "devtmpfs", "efivarfs", "fusectl", "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse",
    "hugetlbfs", "mqueue", "nsfs", "proc", "pstore", "ramfs", "rpc_pipefs", "securityfs",
    "selinuxfs", "squashfs", "sysfs", "tmpfs", "tracefs",
};

const char *const kNetworkFileSystems[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "fuse.sshfs", "davfs", "fuse.davfs2",
};

// System folders whose mounts never show in the sidebar; the drive folders inside /run
// are let through before this test.
const char *const kSystemFolders[] = {
    "/boot", "/efi", "/run", "/proc", "/sys", "/dev", "/snap", "/var", "/usr", "/tmp", "/home", "/root", "/etc",
    "/opt", "/srv", "/lib", "/bin", "/sbin",
};

// The added slash keeps siblings apart: "/boot/efi" is inside "/boot", "/bootstrap" is not.
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// The mount table is a few KiB; a runaway file is cut off rather than read whole.
constexpr qint64 kMaxMountInfoSize = 16 * 1024 * 1024;

const QString kUDisksService = QStringLiteral("org.freedesktop.UDisks2");

// Free functions have no tr() of their own, so the translation context is given by name.
QString text(const char *source)
{
    return QCoreApplication::translate("Volumes", source);
}

}

QString Volumes::currentUser()
{
    // Read once: the user database may be a network service, and pages ask on every draw.
    static const QString user = [] {
        if (const passwd *entry = ::getpwuid(::getuid()))
            return QString::fromLocal8Bit(entry->pw_name);
        // Reached only when the user database has no entry for this user id.
        return qEnvironmentVariable("USER");
    }();
    return user;
}

namespace {

// Reads from offset 0 by pread, so the descriptor that startWatching() keeps open yields the whole
// table afresh at each call, with no seek in between.
QByteArray readAll(int fd)
{
    QByteArray data;
    char buffer[16384];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file, an error and the size limit all end the loop, and what was gathered so far
        // is returned.
        if (count <= 0 || data.size() + count > kMaxMountInfoSize)
            break;
        data.append(buffer, count);
        offset += count;
    }
    return data;
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// Calls `done` once, later, on the main thread, unless `context` is gone.
void finishLater(QObject *context, const Volumes::EjectDone &done, const QString &error)
{
    // The guard is null both when no context was given and when the context has died. hadContext
    // tells the two apart: without a context the answer is always delivered, with a dead one it is
    // dropped.
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, QCoreApplication::instance(), [guard, done, error, hadContext = context != nullptr] {
        if ((!hadContext || guard) && done)
            done(error, false);
    });
}

// Lets callers that take only the error text use release(), whose callback also carries the busy
// flag.
Volumes::EjectDone withoutBusy(Volumes::Done done)
{
    return [done = std::move(done)](const QString &error, bool) {
        if (done)
            done(error);
    };
}

QString notAvailable()
{
    return text("Ejecting drives isn't available: the disk service (UDisks) isn't running.");
}

// These errors mean that nobody could be reached at all, unlike an error the service itself
// answered with, so the user gets the text of notAvailable() for them.
bool isMissingService(const QDBusError &error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoServer
        || error.type() == QDBusError::Disconnected;
}

QString dbusError(const QDBusError &error)
{
    return error.message().isEmpty() ? error.name() : error.message();
}

}

// A read-only mount of a writable file system has "ro" only among the mount options, a file system
// that is itself read-only has it among the super options. Whole options are compared, so
// "errors=remount-ro" does not count.
bool MountEntry::readOnly() const
{
    return mountOptions.contains(QLatin1String("ro")) || superOptions.contains(QLatin1String("ro"));
}

// Sizes are left out because they move without a new mount, and isSystem because it also depends
// on the hints of the disk service; applyMountInfo() compares that one itself.
bool Volume::sameMount(const Volume &other) const
{
    return mountPoint == other.mountPoint && device == other.device && fsType == other.fsType
        && readOnly == other.readOnly && isUserDrive == other.isUserDrive;
}

Volumes &Volumes::shared()
{
    static Volumes *instance = nullptr;
    return SharedInstances::held(instance, [] { return new Volumes(); });
}

Volumes::Volumes(const QString &mountInfoPath, const QString &user, QObject *parent)
    : QObject(parent)
    , m_mountInfoPath(mountInfoPath)
    , m_user(user.isEmpty() ? currentUser() : user)
{
    // Must come before refresh(), which reads through the descriptor opened here. A table outside
    // /proc gets no descriptor, and then the disk service is not asked either.
    startWatching();
    refresh();
    if (m_fd >= 0)
        askDiskService();
    // A reading of a drive made elsewhere (a pane showing a folder on it) is the drive's
    // figure too.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        bool moved = false;
        // Goes on after a match, since several mounts can share one device. The slot only copies
        // the figures and never calls take(), so the signal does not go round in a circle.
        for (Volume &volume : m_volumes) {
            // A volume without a readable device number gives nullopt, which is unequal to every
            // device, so it is skipped.
            if (deviceOf(volume) != device || (volume.bytesTotal == space.total && volume.bytesFree == space.available))
                continue;
            volume.bytesTotal = space.total;
            volume.bytesFree = space.available;
            moved = true;
        }
        if (moved)
            Q_EMIT sizesChanged();
    });
}

std::optional<quint64> Volumes::deviceOf(const Volume &volume)
{
    // The mount table's "major:minor", as stat() gives it for a path on the volume.
    const qsizetype colon = volume.deviceNumber.indexOf(u':');
    bool highOk = false, lowOk = false;
    const uint high = volume.deviceNumber.left(colon).toUInt(&highOk);
    const uint low = volume.deviceNumber.mid(colon + 1).toUInt(&lowOk);
    // "8:17" splits into 8 and 17. Without a colon, left(-1) and mid(0) both return the whole
    // text, so a bare "8" would pass as 8 and 8 if colon were not tested too.
    if (colon < 0 || !highOk || !lowOk)
        return std::nullopt;
    return quint64(makedev(high, low));
}

void Volumes::askDiskService()
{
    // The disk service marks devices the desktop should not show (recovery partitions,
    // hidden system partitions). It may not run at all; then nothing is marked.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kUDisksService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // Asynchronous with a limit of five seconds, so a slow service never holds up the main thread;
    // the list is shown without hints until the reply is in.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        const QDBusMessage message = reply->reply();
        if (message.type() != QDBusMessage::ReplyMessage || message.arguments().isEmpty())
            return;
        QStringList ignored;
        // The reply nests three maps: object path to interfaces, interface name to properties,
        // property name to value. The outer two are walked by hand, and each map and entry that is
        // opened must be closed again in the same order, or the next read starts at the wrong
        // place.
        const QDBusArgument objects = message.arguments().constFirst().value<QDBusArgument>();
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QDBusObjectPath path;
            objects >> path;
            objects.beginMap();
            while (!objects.atEnd()) {
                objects.beginMapEntry();
                QString interface;
                QVariantMap properties;
                objects >> interface >> properties;
                objects.endMapEntry();
                // The entry is already closed here, so continue leaves the reader at the start of
                // the next interface.
                if (interface != QLatin1String("org.freedesktop.UDisks2.Block")
                    || !properties.value(QStringLiteral("HintIgnore")).toBool())
                    continue;
                QVariant device = properties.value(QStringLiteral("Device"));
                // The value can still be packed as a D-Bus argument or already be a plain byte
                // array; both forms are taken.
                QByteArray bytes = device.canConvert<QDBusArgument>()
                    ? qdbus_cast<QByteArray>(device.value<QDBusArgument>())
                    : device.toByteArray();
                // The device path is sent with a closing null byte. It has to go, or the path
                // would never equal the source of a mount in volumesFrom().
                while (bytes.endsWith('\0'))
                    bytes.chop(1);
                if (!bytes.isEmpty())
                    ignored << QFile::decodeName(bytes);
            }
            objects.endMap();
            objects.endMapEntry();
        }
        objects.endMap();
        if (ignored == m_ignoredDevices)
            return;
        m_ignoredDevices = ignored;
        // Only the hints moved, not the mounts, so the kept text is applied again instead of
        // reading the table. The copy is needed because m_lastTable is cleared here and then set
        // anew by applyMountInfo(). A volume whose isSystem flips counts as a change there.
        const QByteArray table = m_lastTable;
        m_lastTable.clear();
        applyMountInfo(table);
    });
}

Volumes::~Volumes()
{
    // The notifier has no parent, so it is deleted by hand, and before the descriptor is closed,
    // so that it never watches a number that is closed or already in use for something else.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

// Undoes the octal escapes the kernel writes for characters such as the space, which would
// otherwise split a field. "My\040Disk" becomes "My Disk": 0, 4 and 0 give (0 << 6) | (4 << 3) | 0
// = 32. A backslash without three octal digits behind it stays as it is.
QString Volumes::decodeField(const QByteArray &field)
{
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1)) && isOctal(field.at(i + 2))
            && isOctal(field.at(i + 3))) {
            decoded.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) | (field.at(i + 3) - '0')));
            i += 3;
        } else {
            decoded.append(field.at(i));
        }
    }
    // Converted to text only once all bytes are back, since one character may be spread over
    // several bytes.
    return QFile::decodeName(decoded);
}

QList<MountEntry> Volumes::parseMountInfo(const QByteArray &text)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        // Empty parts are kept, so an empty field does not shift the ones behind it. Spaces inside
        // names do not split them, as they come escaped.
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional…] - type source super-options
        if (fields.size() < 9)
            continue;
        // The number of optional fields varies, so the dash that ends them is searched from index
        // 6, the first place it can stand. With one optional field the dash is at 7, the type at
        // 8, the source at 9 and the super options at 10.
        const qsizetype separator = fields.indexOf("-", 6);
        if (separator < 0 || separator + 2 >= fields.size())
            continue;
        bool idOk = false;
        bool parentOk = false;
        MountEntry entry;
        entry.mountId = fields.at(0).toInt(&idOk);
        entry.parentId = fields.at(1).toInt(&parentOk);
        if (!idOk || !parentOk)
            continue;
        entry.deviceNumber = QString::fromLatin1(fields.at(2));
        entry.root = decodeField(fields.at(3));
        entry.mountPoint = decodeField(fields.at(4));
        entry.mountOptions = QString::fromLatin1(fields.at(5)).split(u',', Qt::SkipEmptyParts);
        entry.fsType = decodeField(fields.at(separator + 1));
        entry.source = decodeField(fields.at(separator + 2));
        if (separator + 3 < fields.size())
            entry.superOptions = decodeField(fields.at(separator + 3)).split(u',', Qt::SkipEmptyParts);
        // A line that does not fit is dropped by itself; the rest of the table still counts.
        if (!entry.mountPoint.startsWith(u'/') || entry.fsType.isEmpty())
            continue;
        entries << entry;
    }
    return entries;
}

bool Volumes::isPseudoFileSystem(const QString &fsType)
{
    for (const char *pseudo : kPseudoFileSystems)
        if (fsType == QLatin1String(pseudo))
            return true;
    return false;
}

bool Volumes::isUserDrivePath(const QString &mountPoint, const QString &user)
{
    // A drive is mounted right inside a drive folder; a mount deeper down is something a
    // container or a tool set up inside one (a drive's own subfolder at most).
    const QString path = QDir::cleanPath(mountPoint);
    // For the user "me", "/media/me/USB" is its own drive root and passes, while
    // "/media/me/USB/sub" has the root "/media/me/USB" and does not. "/mnt" is allowed by name
    // because driveRootOf() finds no root for a drive folder itself. The test for an empty path is
    // needed since its root is empty as well and would compare equal.
    return path == QLatin1String("/mnt") || (!path.isEmpty() && driveRootOf(path, user) == path);
}

bool Volumes::isNetworkFileSystem(const QString &fsType)
{
    // Whole names are compared, so a type that is not in the table counts as local.
    for (const char *network : kNetworkFileSystems)
        if (fsType == QLatin1String(network))
            return true;
    return false;
}

QStringList Volumes::driveFolders(const QString &user)
{
    QStringList folders;
    // An empty name or one with a slash does not name a single folder below /media, so only /mnt
    // is left for it.
    if (!user.isEmpty() && !user.contains(u'/'))
        folders << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    folders << QStringLiteral("/mnt");
    return folders;
}

// Works on the text alone, so the path need not exist or be mounted. "/run/media/me/USB/a/b" gives
// "/run/media/me/USB"; a path outside the drive folders, or a drive folder itself, gives an empty
// string.
QString Volumes::driveRootOf(const QString &path, const QString &user)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : driveFolders(user)) {
        if (!clean.startsWith(folder + u'/'))
            continue;
        const QString name = clean.mid(folder.size() + 1).section(u'/', 0, 0);
        if (!name.isEmpty())
            return folder + u'/' + name;
    }
    return {};
}

bool Volumes::isMountPoint(const QString &path, const QStringList &mountPoints)
{
    if (path.isEmpty())
        return false;
    // An accented letter can be one code point or a letter plus a combining mark. Both sides are
    // brought to the composed form, so the two spellings of one name match.
    const QString wanted = path.normalized(QString::NormalizationForm_C);
    return std::any_of(mountPoints.cbegin(), mountPoints.cend(), [&wanted](const QString &point) {
        return point.normalized(QString::NormalizationForm_C) == wanted;
    });
}

// Builds the volumes in table order, one for each mount point. Mounts that should stay out of
// sight remain in the list and are only marked isSystem, so volumeFor() still finds the right
// volume for a path on them.
QList<Volume> Volumes::volumesFrom(const QList<MountEntry> &entries, const QString &user, const QStringList &ignored)
{
    QList<Volume> result;
    QHash<QString, qsizetype> byMountPoint;
    for (const MountEntry &entry : entries) {
        const QString point = QDir::cleanPath(entry.mountPoint);
        const bool userDrive = isUserDrivePath(point, user);
        const bool memory = entry.fsType == QLatin1String("tmpfs") || entry.fsType == QLatin1String("ramfs");
        // Memory file systems are dropped like the other pseudo ones unless they sit where a user
        // drive would.
        if (isPseudoFileSystem(entry.fsType) && !(memory && userDrive))
            continue;
        Volume volume;
        volume.mountPoint = point;
        volume.device = entry.source;
        volume.fsType = entry.fsType;
        volume.deviceNumber = entry.deviceNumber;
        volume.readOnly = entry.readOnly();
        volume.name = volume.mountPoint == QLatin1String("/") ? QStringLiteral("/")
                                                              : volume.mountPoint.section(u'/', -1);
        volume.isUserDrive = userDrive;
        volume.canEject = volume.isUserDrive;
        volume.isNetwork = isNetworkFileSystem(entry.fsType);
        // The root skips the tests below, so neither a hint nor a shared device number can mark it
        // as a system volume.
        if (point != QLatin1String("/")) {
            bool system = ignored.contains(entry.source);
            for (const char *folder : kSystemFolders)
                system = system || (!userDrive && isInside(point, QLatin1String(folder)));
            // A bind, or a second mount of a file system already listed (a btrfs subvolume).
            for (const Volume &earlier : std::as_const(result))
                system = system || (!entry.deviceNumber.isEmpty() && earlier.deviceNumber == entry.deviceNumber);
            volume.isSystem = system;
        }
        const auto existing = byMountPoint.constFind(volume.mountPoint);
        // Replaced in place, which keeps the order of the list and the indices held in
        // byMountPoint valid.
        if (existing != byMountPoint.constEnd()) {
            // A later mount on the same point hides the earlier one.
            result[*existing] = volume;
        } else {
            byMountPoint.insert(volume.mountPoint, result.size());
            result << volume;
        }
    }
    if (!byMountPoint.contains(QStringLiteral("/"))) {
        // A chroot or a container may list no root; the root is still there.
        Volume root;
        root.mountPoint = QStringLiteral("/");
        root.name = QStringLiteral("/");
        // Prepending shifts every index in byMountPoint, so this has to stay after the loop that
        // uses them.
        result.prepend(root);
    }
    return result;
}

// Drives marked isSystem are in this list too.
QList<Volume> Volumes::userDrives() const
{
    QList<Volume> drives;
    for (const Volume &volume : m_volumes)
        if (volume.isUserDrive)
            drives << volume;
    return drives;
}

// The longest mount point that holds the path wins, so a file on a stick belongs to the stick and
// not to the root. As the root holds every path, nullopt is left for an empty list, when no table
// has been read.
std::optional<Volume> Volumes::volumeFor(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    const Volume *best = nullptr;
    for (const Volume &volume : m_volumes) {
        const QString &point = volume.mountPoint;
        // The character after the mount point must be a slash, or "/media/me/USB2" would count as
        // lying on "/media/me/USB". Equality is tested first, so a path that gets as far as at()
        // is longer than the mount point. The root needs its own case because its slash is already
        // part of it.
        const bool holds = clean == point || point == QLatin1String("/")
            || (clean.startsWith(point) && clean.at(point.size()) == u'/');
        if (holds && (!best || point.size() > best->mountPoint.size()))
            best = &volume;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<Volume> Volumes::volumeAt(const QString &mountPoint) const
{
    const QString clean = QDir::cleanPath(mountPoint);
    for (const Volume &volume : m_volumes)
        if (volume.mountPoint == clean)
            return volume;
    return std::nullopt;
}

void Volumes::startWatching()
{
    // Only the kernel's table announces its changes; any other file is read again only when
    // refresh() is called.
    if (!m_mountInfoPath.startsWith(QLatin1String("/proc/")))
        return;
    m_fd = ::open(QFile::encodeName(m_mountInfoPath).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        qWarning("Volumes: cannot watch %s; the volume list will not follow mounts", qUtf8Printable(m_mountInfoPath));
        return;
    }
    // The kernel marks the mount table with POLLPRI when it changes; Exception is POLLPRI.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception);
    connect(m_notifier, &QSocketNotifier::activated, this, &Volumes::onMountTableChanged);
}

// The new list is shown at once. The hints are asked for again because a newly attached device may
// carry one, and they correct the list when they arrive.
void Volumes::onMountTableChanged()
{
    refresh();
    askDiskService();
}

void Volumes::refresh()
{
    if (m_fd >= 0) {
        applyMountInfo(readAll(m_fd));
        return;
    }
    QFile file(m_mountInfoPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Volumes: cannot read %s", qUtf8Printable(m_mountInfoPath));
        // The last list stays as it is when the file cannot be opened.
        return;
    }
    applyMountInfo(file.read(kMaxMountInfoSize));
}

void Volumes::applyMountInfo(const QByteArray &text)
{
    // Kept even when nothing changed, for the reply of the disk service to apply again.
    m_lastTable = text;
    QList<Volume> fresh = volumesFrom(parseMountInfo(text), m_user, m_ignoredDevices);
    QHash<QString, Volume> before;
    for (const Volume &volume : std::as_const(m_volumes))
        before.insert(volume.mountPoint, volume);

    QStringList mounted;
    QSet<QString> present;
    bool changed = fresh.size() != m_volumes.size();
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        Volume &volume = fresh[i];
        present.insert(volume.mountPoint);
        const auto old = before.constFind(volume.mountPoint);
        if (old == before.constEnd()) {
            mounted << volume.mountPoint;
            changed = true;
            continue;
        }
        // The new entry has no sizes yet. They are carried over for an unchanged mount, so its
        // figures do not vanish until updateSizes() is done; a different file system on the same
        // point does not inherit them.
        if (old->sameMount(volume) && old->isSystem == volume.isSystem) {
            volume.bytesTotal = old->bytesTotal;
            volume.bytesFree = old->bytesFree;
        } else {
            changed = true;
        }
        // Finds a list that was only reordered, such as /a, /b turned into /b, /a. While changed
        // is false both lists have the same length, so the index is in range.
        if (!changed && m_volumes.at(i).mountPoint != volume.mountPoint)
            changed = true;
    }
    QStringList unmounted;
    for (const Volume &volume : std::as_const(m_volumes))
        if (!present.contains(volume.mountPoint))
            unmounted << volume.mountPoint;
    if (!changed)
        return;

    // The list is replaced before any signal, so slots already see the new state. Unmounts are
    // told before mounts. A volume swapped on the same mount point is in neither list and shows
    // only through volumesChanged().
    m_volumes = fresh;
    for (const QString &point : std::as_const(unmounted))
        Q_EMIT volumeUnmounted(point);
    for (const QString &point : std::as_const(mounted))
        Q_EMIT volumeMounted(point);
    Q_EMIT volumesChanged();
    updateSizes();
}

void Volumes::updateSizes()
{
    QStringList points;
    for (const Volume &volume : std::as_const(m_volumes))
        points << volume.mountPoint;
    // Numbers each run so that late results are dropped: if run 4 is still waiting on a slow mount
    // when run 5 starts, its figures find the counter at 5 and are ignored.
    const quint64 generation = ++m_sizeGeneration;
    QPointer<Volumes> self(this);
    // statvfs on a network mount can hang: never on the main thread.
    (void)QtConcurrent::run(WorkerPools::checks(), [self, points, generation] {
        // The worker uses only its copies of the mount points and never reads m_volumes, which
        // belongs to the main thread.
        QHash<QString, QPair<qint64, qint64>> sizes;
        for (const QString &point : points) {
            // Each mount in its own lane with a time limit: a dead share gives no sizes
            // and holds up none of the others.
            const auto figures =
                PathProbe::runIn<std::optional<VolumeSpace>>(point, [point] { return VolumeSpace::read(point); });
            // Two levels of optional: the outer one is empty when the probe gave no result in
            // time, the inner one when the volume could not be read.
            if (figures && *figures)
                sizes.insert(point, {(*figures)->total, (*figures)->available});
        }
        // Posted to the application object because this one may be gone by now. The guard is
        // tested in the posted call, on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, sizes, generation] {
            if (!self || generation != self->m_sizeGeneration)
                return;
            bool changed = false;
            for (Volume &volume : self->m_volumes) {
                const auto found = sizes.constFind(volume.mountPoint);
                // A volume that gave no answer keeps the figures it had.
                if (found == sizes.constEnd())
                    continue;
                changed = changed || volume.bytesTotal != found->first || volume.bytesFree != found->second;
                volume.bytesTotal = found->first;
                volume.bytesFree = found->second;
            }
            // The figures are stored before they go to VolumeReadings, so when its signal returns
            // to the slot set up in the constructor, that volume already matches and is skipped.
            if (changed)
                Q_EMIT self->sizesChanged();
            // The other views of these volumes take the same figures.
            for (const Volume &volume : std::as_const(self->m_volumes))
                if (const std::optional<quint64> device = deviceOf(volume); device && volume.bytesTotal > 0)
                    VolumeReadings::shared().take({*device, VolumeSpace{volume.bytesTotal, volume.bytesFree}});
        }, Qt::QueuedConnection);
    });
}

void Volumes::unmount(const QString &mountPoint, QObject *context, Done done)
{
    release(mountPoint, false, false, context, withoutBusy(std::move(done)));
}

void Volumes::eject(const QString &mountPoint, QObject *context, Done done)
{
    release(mountPoint, true, false, context, withoutBusy(std::move(done)));
}

// The one overload that can force the unmount and whose callback learns whether the volume was
// busy.
void Volumes::eject(const QString &mountPoint, bool force, QObject *context, EjectDone done)
{
    release(mountPoint, true, force, context, std::move(done));
}

// Runs as a chain of asynchronous D-Bus calls, each started in the reply of the one before:
// resolve the device, unmount it, and for an eject ask for its drive and then eject that. Every
// branch that ends the chain calls finish() and returns, so the caller hears one result.
void Volumes::release(const QString &mountPoint, bool ejectAfter, bool force, QObject *context, EjectDone done)
{
    const std::optional<Volume> volume = volumeAt(mountPoint);
    if (!volume) {
        // Early failures are answered through the event loop, so the callback never runs before
        // release() has returned.
        finishLater(context, done, text("“%1” is not a mounted volume.").arg(mountPoint));
        return;
    }
    // UDisks starts on demand, so it is simply called; a bus without it answers ServiceUnknown.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        finishLater(context, done, notAvailable());
        return;
    }

    // Resolves the device to its UDisks object, unmounts its file system, then for an
    // eject asks the drive to eject its medium or to power off.
    struct Job {
        QDBusConnection bus;
        QPointer<QObject> context;
        bool hadContext;
        EjectDone done;
        void finish(const QString &error, bool busy = false) const
        {
            if ((!hadContext || context) && done)
                done(error, busy);
        }
    };
    // Shared by the callbacks of all steps, and freed when the last of them lets go of it.
    auto job = std::make_shared<Job>(Job{bus, context, context != nullptr, std::move(done)});
    const QString device = volume->device;
    const QString name = volume->name;

    QDBusMessage resolve = QDBusMessage::createMethodCall(kUDisksService, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                                                          QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                                          QStringLiteral("ResolveDevice"));
    resolve << QVariantMap{{QStringLiteral("path"), device}} << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(resolve), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, job, ejectAfter, force, name](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>> objects = *call;
        // Tested before the general failure below, so that a missing service is not reported as an
        // unknown device.
        if (objects.isError() && isMissingService(objects.error())) {
            job->finish(notAvailable());
            return;
        }
        if (objects.isError() || objects.value().isEmpty()) {
            job->finish(text("“%1” can't be ejected: the disk service doesn't know its device.").arg(name));
            return;
        }
        const QString object = objects.value().first().path();
        QDBusMessage unmountCall = QDBusMessage::createMethodCall(kUDisksService, object,
                                                                  QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                                                  QStringLiteral("Unmount"));
        QVariantMap unmountOptions;
        if (force)
            unmountOptions.insert(QStringLiteral("force"), true);
        unmountCall << unmountOptions;
        // Five minutes, because unmounting first writes out all cached data, which can take long
        // on a slow stick. The usual D-Bus limit would report a failure while the drive is still
        // writing.
        auto *unmounting = new QDBusPendingCallWatcher(job->bus.asyncCall(unmountCall, 5 * 60 * 1000), this);
        connect(unmounting, &QDBusPendingCallWatcher::finished, this, [this, job, ejectAfter, name, object](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<> reply = *call;
            if (reply.isError()) {
                // Only this error name sets the busy flag; every other outcome leaves it false.
                job->finish(text("“%1” couldn't be unmounted: %2").arg(name, dbusError(reply.error())),
                            reply.error().name() == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy"));
                return;
            }
            // Updates the list now instead of waiting for the kernel's notice, so the volume is
            // already gone from it when the callback runs. The notice that follows then finds
            // nothing changed.
            refresh();
            if (!ejectAfter) {
                job->finish({});
                return;
            }
            QDBusMessage driveCall = QDBusMessage::createMethodCall(kUDisksService, object,
                                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                                    QStringLiteral("Get"));
            driveCall << QStringLiteral("org.freedesktop.UDisks2.Block") << QStringLiteral("Drive");
            auto *asking = new QDBusPendingCallWatcher(job->bus.asyncCall(driveCall), this);
            connect(asking, &QDBusPendingCallWatcher::finished, this, [this, job](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // A failed question counts as having no drive, and so does "/", which UDisks gives
                // for a block device that belongs to none. The unmount has worked by then, so both
                // end as a success.
                const QString drive = reply.isError() ? QString()
                                                      : qvariant_cast<QDBusObjectPath>(reply.value().variant()).path();
                if (drive.isEmpty() || drive == QLatin1String("/")) {
                    job->finish({}); // unmounted; nothing more to eject (a loop device or a share)
                    return;
                }
                QDBusMessage ejectCall = QDBusMessage::createMethodCall(kUDisksService, drive,
                                                                        QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                                                        QStringLiteral("Eject"));
                ejectCall << QVariantMap();
                // A drive may need some time to stop and push out its medium, hence a minute.
                auto *ejecting = new QDBusPendingCallWatcher(job->bus.asyncCall(ejectCall, 60 * 1000), this);
                connect(ejecting, &QDBusPendingCallWatcher::finished, this, [job](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    // A drive without a medium to eject is already safe to take away.
                    job->finish({});
                });
            });
        });
    });
}
