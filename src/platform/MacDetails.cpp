/*
 * Gathers the facts of an "about this computer" view from /proc, /sys, /etc and a few system
 * calls. The small helpers at the top turn a missing or malformed file into an empty or absent
 * value, so one unreadable source leaves its field unset or at a fallback and the rest still fills
 * in. Paths are built under a given root, which lets a folder stand in for the real tree. read()
 * at the end calls the part readers one after another and copies their results into one
 * MacDetails.
 */
#include "platform/MacDetails.h"

#include "platform/ComputerInfo.h"
#include "platform/PlatformWords.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace MacDetailsReader {
namespace {

// The files read here are small; a larger one is not what it should be.
constexpr qint64 kMaxRead = 256 * 1024;

// A file that can't be opened gives empty bytes, the same as an empty file; callers treat both as
// "not there".
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxRead);
}

QString readLine(const QString &path)
{
    return QString::fromUtf8(readBytes(path)).section(u'\n', 0, 0).trimmed();
}

// Keeps a missing file apart from a file that says 0: empty text doesn't parse and gives no value.
std::optional<qint64> readNumber(const QString &path)
{
    bool ok = false;
    const qint64 value = readLine(path).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// `path` must have no leading slash: QDir::filePath returns an absolute path unchanged, which
// would step out of `root`.
QString under(const QString &root, const char *path)
{
    return QDir(root).filePath(QLatin1String(path));
}

// "0-3,8,10-11" → {0,1,2,3,8,10,11}.
QSet<int> cpuList(const QString &text)
{
    QSet<int> cpus;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        bool ok1 = false, ok2 = false;
        const int first = ends.value(0).toInt(&ok1);
        const int last = ends.size() > 1 ? ends.value(1).toInt(&ok2) : first;
        // Drops only the bad part, such as "x" or "5-2", and keeps the others. The span limit
        // stops a garbled range from filling the set with millions of numbers.
        if (!ok1 || (ends.size() > 1 && !ok2) || last < first || last - first > 4096)
            continue;
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.insert(cpu);
    }
    return cpus;
}

// "Key:   123 kB" lines of /proc/meminfo, in bytes.
QHash<QByteArray, qint64> memInfo(const QString &path)
{
    QHash<QByteArray, qint64> fields;
    for (const QByteArray &line : readBytes(path).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        // "MemTotal: 2048 kB" is stored as MemTotal → 2097152; a value without the unit, as a
        // plain count has, is stored as it stands.
        if (ok && value >= 0)
            fields.insert(line.left(colon), parts.value(1) == "kB" ? value * 1024 : value);
    }
    return fields;
}

// The ten-second average of one pressure line: "some avg10=1.50 avg60=0.80 …" gives 1.5.
std::optional<double> pressureAverage(const QByteArray &line)
{
    for (const QByteArray &part : line.split(' ')) {
        if (!part.startsWith("avg10="))
            continue;
        bool ok = false;
        const double value = part.mid(6).toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// Unescapes udev's "\x20" in link names.
QString unescapeLabel(const QString &name)
{
    QString text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == u'\\' && i + 3 < name.size() && name.at(i + 1) == u'x') {
            bool ok = false;
            const int code = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                text += QChar(code);
                // With the loop's own step this passes all four characters: in "My\x20Disk" the
                // backslash is at 2, and reading goes on at 6 with "D". A backslash without two
                // hex digits after "x" is copied as it is.
                i += 3;
                continue;
            }
        }
        text += name.at(i);
    }
    return text;
}

// What mountinfo says of one mount; majorMinor, such as "259:2", is also the device's link name
// under sys/dev/block.
struct RootMount {
    QString majorMinor;
    QString type;
    QString source;
};

// The mount of "/" in mountinfo (the last one, as later mounts cover earlier ones).
std::optional<RootMount> rootMount(const QString &root)
{
    std::optional<RootMount> found;
    for (const QByteArray &line : readBytes(under(root, "proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the lone "-" varies, so type and source are counted
        // from the dash, while the device number (2) and the mount point (4) have fixed places.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        if (fields.at(4) != "/")
            continue;
        found = RootMount{QString::fromLatin1(fields.at(2)), QString::fromUtf8(fields.at(dash + 1)),
                          QString::fromUtf8(fields.at(dash + 2))};
    }
    return found;
}

}

Model model(const QString &root, const QString &hostName)
{
    return {ComputerInfo::modelNameUnder(root, hostName), ComputerInfo::modelIdentifierUnder(root),
            ComputerInfo::isPortableUnder(root)};
}

// Counts logical processors from cpuinfo and physical cores from the sysfs topology; the first
// count serves only when the topology is missing.
Processor processor(const QString &root)
{
    Processor result;
    int processors = 0;
    for (const QByteArray &line : readBytes(under(root, "proc/cpuinfo")).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        if (key == "processor")
            ++processors;
        else if (key == "model name" && result.chip.isEmpty())
            result.chip = QString::fromUtf8(line.mid(colon + 1)).simplified();
    }
    // Physical cores: distinct (package, core) pairs of the topology.
    QHash<int, QPair<QString, QString>> coreOf;
    const QDir cpus(under(root, "sys/devices/system/cpu"));
    for (const QString &name : cpus.entryList({QStringLiteral("cpu*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        bool ok = false;
        const int index = name.mid(3).toInt(&ok);
        // The pattern also matches folders such as cpufreq and cpuidle, whose rest is no number.
        if (!ok)
            continue;
        const QString topology = cpus.filePath(name + QStringLiteral("/topology"));
        const QString core = readLine(topology + QStringLiteral("/core_id"));
        if (core.isEmpty())
            continue;
        // Core numbers may repeat from one package to the next, so the package is part of the
        // pair.
        coreOf.insert(index, {readLine(topology + QStringLiteral("/physical_package_id")), core});
    }
    // Threads of one core share a pair and count once: eight processors on four cores give 4. With
    // `only`, just the processors in that set are looked at.
    const auto physical = [&](const std::optional<QSet<int>> &only) {
        QSet<QPair<QString, QString>> distinct;
        for (auto it = coreOf.cbegin(); it != coreOf.cend(); ++it)
            if (!only || only->contains(it.key()))
                distinct.insert(it.value());
        return qint64(distinct.size());
    };
    // Without topology the logical count stands in, and at least 1 when cpuinfo lists no processor
    // either.
    result.cores = coreOf.isEmpty() ? std::max(processors, 1) : physical(std::nullopt);
    // Hybrid processors name their performance and efficiency cores.
    const QString big = readLine(under(root, "sys/devices/cpu_core/cpus"));
    const QString little = readLine(under(root, "sys/devices/cpu_atom/cpus"));
    if (!big.isEmpty() && !little.isEmpty() && !coreOf.isEmpty()) {
        const qint64 performance = physical(cpuList(big));
        const qint64 efficiency = physical(cpuList(little));
        // Set together or not at all, so a split never shows one kind of core alone.
        if (performance > 0 && efficiency > 0) {
            result.performanceCores = performance;
            result.efficiencyCores = efficiency;
        }
    }
    return result;
}

// Works out installed memory, use, swap and pressure independently, so a field missing from
// meminfo affects only the values computed from it.
Memory memory(const QString &root)
{
    Memory result;
    const QHash<QByteArray, qint64> info = memInfo(under(root, "proc/meminfo"));
    const auto field = [&](const char *key) { return info.contains(key) ? std::optional<qint64>(info.value(key)) : std::nullopt; };
    // Installed: online blocks × block size, as lsmem counts; MemTotal leaves out what the
    // kernel keeps for itself.
    const std::optional<qint64> total = field("MemTotal");
    // Counting the blocks reads a file per block; the count changes only when memory is
    // added or taken away, which changes MemTotal too.
    static QMutex cacheLock;
    static QString cachedRoot;
    static std::optional<qint64> cachedTotal, cachedInstalled;
    {
        // Held only to look up and, further down, to store; the block files are read in between
        // without it. Two threads may then both count, which costs time but gives the same number.
        QMutexLocker lock(&cacheLock);
        if (total && cachedRoot == root && cachedTotal == total)
            result.installed = cachedInstalled;
    }
    if (!result.installed) {
        bool ok = false;
        // The file holds hexadecimal without a prefix: "8000000" is 134217728 bytes (128 MiB), and
        // 128 online blocks of that make 16 GiB.
        const qint64 block = readLine(under(root, "sys/devices/system/memory/block_size_bytes")).toLongLong(&ok, 16);
        if (ok && block > 0) {
            const QDir blocks(under(root, "sys/devices/system/memory"));
            qint64 online = 0;
            for (const QString &name : blocks.entryList({QStringLiteral("memory*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
                if (readLine(blocks.filePath(name + QStringLiteral("/state"))) == QLatin1String("online"))
                    ++online;
            if (online > 0)
                result.installed = online * block;
        }
        QMutexLocker lock(&cacheLock);
        cachedRoot = root;
        cachedTotal = total;
        // Stored even when the count failed; an empty value makes the next call count again.
        cachedInstalled = result.installed;
    }
    // No memory blocks in sysfs: MemTotal is the nearest figure. It is not cached as the installed
    // size.
    if (!result.installed)
        result.installed = total;
    // MemAvailable includes cache the kernel can give back, so "used" leaves that out, unlike a
    // difference with MemFree.
    if (const std::optional<qint64> available = field("MemAvailable"); total && available)
        result.used = std::max<qint64>(0, *total - *available);
    if (const auto swapTotal = field("SwapTotal"), swapFree = field("SwapFree"); swapTotal && swapFree)
        result.swapUsed = std::max<qint64>(0, *swapTotal - *swapFree);
    // AnonPages decides whether there is a breakdown at all; the other fields count as 0 when
    // absent.
    if (const auto anon = field("AnonPages")) {
        MacMemory use;
        use.app = *anon;
        use.wired = field("Unevictable").value_or(0) + field("SUnreclaim").value_or(0) + field("KernelStack").value_or(0)
            + field("PageTables").value_or(0);
        // The kernel counts shared memory within Cached, though it can't be dropped like file
        // pages, so it is taken off again.
        use.cachedFiles = std::max<qint64>(0, field("Cached").value_or(0) + field("Buffers").value_or(0) - field("Shmem").value_or(0));
        const QDir blocksDir(under(root, "sys/block"));
        for (const QString &name : blocksDir.entryList({QStringLiteral("zram*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
            // mm_stat: original size, compressed size, memory used by the compressed pages …
            const QStringList fields = readLine(blocksDir.filePath(name + QStringLiteral("/mm_stat"))).split(u' ', Qt::SkipEmptyParts);
            bool ok3 = false;
            const qint64 used = fields.value(2).toLongLong(&ok3);
            // Summed over all zram devices; with none readable the value stays absent and doesn't
            // turn into 0.
            if (ok3)
                use.compressed = use.compressed.value_or(0) + used;
        }
        result.use = use;
    }
    std::optional<double> some, full;
    for (const QByteArray &line : readBytes(under(root, "proc/pressure/memory")).split('\n')) {
        if (line.startsWith("some "))
            some = pressureAverage(line);
        else if (line.startsWith("full "))
            full = pressureAverage(line);
    }
    // "full" (all tasks stalled) is judged first: full 12 is critical whatever "some" says.
    // Otherwise some 9.9 is normal and some 10 a warning. Without the pressure file no level is
    // set.
    if (full && *full >= 10)
        result.pressure = MacLevel::critical;
    else if (some)
        result.pressure = *some < 10 ? MacLevel::normal : MacLevel::warning;
    return result;
}

System system(const QString &root)
{
    System result;
    QString release = under(root, "etc/os-release");
    // etc/os-release comes first, as the os-release standard has it override the copy in usr/lib.
    if (!QFileInfo::exists(release))
        release = under(root, "usr/lib/os-release");
    result.name = PlatformWords::systemNameFrom(release);
    result.build = PlatformWords::osReleaseField(release, QStringLiteral("BUILD_ID"));
    for (const QByteArray &line : readBytes(under(root, "proc/stat")).split('\n')) {
        // The btime line gives the boot moment in seconds since 1970.
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (ok && seconds > 0)
            result.bootTime = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    return result;
}

// Takes sizes from the mounted file system, then follows sysfs from the root's device down to the
// drive for encryption, drive size and whether it is internal. It returns early with what it has
// when the mount or its device can't be found.
Disk disk(const QString &root)
{
    Disk result;
    const QByteArray rootPath = QFile::encodeName(root);
    struct statvfs info {};
    if (::statvfs(rootPath.constData(), &info) == 0) {
        // f_blocks and f_bavail are counted in fragments; the block size is used only when no
        // fragment size is given.
        const qint64 unit = info.f_frsize ? qint64(info.f_frsize) : qint64(info.f_bsize);
        result.total = qint64(info.f_blocks) * unit;
        // f_bavail leaves out blocks reserved for root, so total minus free counts those as taken.
        result.free = qint64(info.f_bavail) * unit;
    }
    const std::optional<RootMount> mount = rootMount(root);
    if (!mount)
        return result;
    result.fileSystem = fileSystemTitle(mount->type);
    // A first name from the mount's source, replaced below once the device is known in sysfs.
    result.name = QFileInfo(mount->source).fileName();

    // The block device under the root, then down through partitions, LVM and dm-crypt to
    // the disk.
    QString node = QFileInfo(QDir(root).filePath(QStringLiteral("sys/dev/block/") + mount->majorMinor)).canonicalFilePath();
    // File systems without a block device of their own, such as overlay, have a device number with
    // no entry here.
    if (node.isEmpty())
        return result;
    // Taken before the walk below moves `node` on, since labels point at the device that holds the
    // file system, not at the drive.
    const QString kernelName = QFileInfo(node).fileName();
    // The label the file system carries, else the device's own name.
    const QString dmName = readLine(node + QStringLiteral("/dm/name"));
    result.name = dmName.isEmpty() ? kernelName : dmName;
    const QDir labels(under(root, "dev/disk/by-label"));
    for (const QFileInfo &link : labels.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == kernelName) {
            result.name = unescapeLabel(link.fileName());
            break;
        }
    }
    bool encrypted = false;
    // For LVM on dm-crypt the path may be dm-1, dm-0, nvme0n1p3, nvme0n1. Encryption is checked at
    // each layer passed, as the CRYPT- mark may sit on any of them. The bound ends the walk
    // whatever the links say.
    for (int depth = 0; depth < 16; ++depth) {
        if (readLine(node + QStringLiteral("/dm/uuid")).startsWith(QLatin1String("CRYPT-")))
            encrypted = true;
        const QDir slaves(node + QStringLiteral("/slaves"));
        const QFileInfoList below = slaves.entryInfoList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (!below.isEmpty()) {
            // A volume over several devices follows the first by name, so size and place are those
            // of that one drive.
            node = below.first().canonicalFilePath();
            continue;
        }
        // A partition's folder lies inside its disk's folder, so the parent is the whole drive:
        // …/sda/sda2 becomes …/sda.
        if (QFileInfo::exists(node + QStringLiteral("/partition")))
            node = QFileInfo(node).path();
        break;
    }
    result.encrypted = encrypted;
    // sysfs counts size in 512-byte units, whatever the drive's real sector size is.
    if (const std::optional<qint64> sectors = readNumber(node + QStringLiteral("/size")); sectors && *sectors > 0)
        result.driveSize = *sectors * 512;
    // USB drives often report themselves as not removable, so the device path is searched for a
    // USB bus too.
    if (const std::optional<qint64> removable = readNumber(node + QStringLiteral("/removable")))
        result.internal = *removable == 0 && !node.contains(QStringLiteral("/usb"));
    return result;
}

// The worst level over all zones, each temperature held against its own trip points. No value
// means that no zone had a usable trip, which is not the same as normal.
std::optional<MacLevel> thermalState(const QString &root)
{
    std::optional<MacLevel> worst;
    const QDir zones(under(root, "sys/class/thermal"));
    for (const QString &zone : zones.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString folder = zones.filePath(zone);
        const std::optional<qint64> temp = readNumber(folder + QStringLiteral("/temp"));
        if (!temp)
            continue;
        for (int trip = 0; trip < 32; ++trip) {
            const QString prefix = folder + QStringLiteral("/trip_point_%1_").arg(trip);
            const QString type = readLine(prefix + QStringLiteral("type"));
            const std::optional<qint64> limit = readNumber(prefix + QStringLiteral("temp"));
            // Trips are numbered from 0 without gaps, so the first one missing ends the zone.
            if (type.isEmpty() || !limit)
                break;
            if (*limit <= 0)
                continue; // a trip the firmware left unset
            MacLevel level = MacLevel::normal;
            // At 96000 (96 °C), a passive trip of 95000 gives serious and a critical one of 105000
            // gives normal, so the zone counts as serious. Other types, such as active, stay
            // normal even when reached.
            if (*temp >= *limit) {
                if (type == QLatin1String("critical") || type == QLatin1String("hot"))
                    level = MacLevel::critical;
                else if (type == QLatin1String("passive"))
                    level = MacLevel::serious;
            }
            // Compares enum values, so MacLevel must keep its levels in rising order of severity.
            if (!worst || int(level) > int(*worst))
                worst = level;
        }
    }
    return worst;
}

QString fileSystemTitle(const QString &type)
{
    static const std::pair<const char *, const char *> kTitles[] = {
        {"ext4", "ext4"}, {"ext3", "ext3"}, {"ext2", "ext2"}, {"btrfs", "Btrfs"}, {"xfs", "XFS"}, {"vfat", "FAT"},
        {"msdos", "FAT"}, {"exfat", "exFAT"}, {"ntfs", "NTFS"}, {"ntfs3", "NTFS"}, {"fuseblk", "NTFS"},
    };
    const QString lower = type.toLower();
    for (const auto &[name, title] : kTitles)
        if (lower == QLatin1String(name))
            return QLatin1String(title);
    // A type not in the table is shown in capitals: "zfs" becomes "ZFS".
    return type.toUpper();
}

// True or false only when the power profiles service answered; no value when the bus, the service
// or its reply is missing, so callers can tell "off" from "unknown".
std::optional<bool> powerSaverOn(const QDBusConnection &bus)
{
    static const QString kService = QStringLiteral("net.hadess.PowerProfiles");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return std::nullopt; // never started by asking
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/net/hadess/PowerProfiles"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Properties.Get wants the interface and then the property; this interface has the same name
    // as the service.
    call << kService << QStringLiteral("ActiveProfile");
    // Blocks the calling thread, for half a second at most.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get wraps its value in a D-Bus variant, which has to be unpacked before the text can be
    // read.
    const QString profile = reply.arguments().first().value<QDBusVariant>().variant().toString();
    if (profile.isEmpty())
        return std::nullopt;
    return profile == QLatin1String("power-saver");
}

// Host name, architecture and user come from system calls and describe the running system whatever
// `root` is; the part readers look under `root`.
MacDetails read(const Sources &sources, const QList<std::pair<QString, qint64>> &packages, const QList<MacDisplay> &displays)
{
    const QString &root = sources.root;
    MacDetails details;
    char host[256] = {};
    // One byte less than the buffer, which starts out zeroed, so a name cut short still ends in a
    // null.
    if (::gethostname(host, sizeof host - 1) == 0)
        details.hostName = QString::fromLocal8Bit(host);
    const Model m = model(root, details.hostName);
    details.modelName = m.name;
    details.modelIdentifier = m.identifier;
    details.isPortable = m.isPortable;

    const Processor cpu = processor(root);
    details.chip = cpu.chip;
    details.cores = cpu.cores;
    details.performanceCores = cpu.performanceCores;
    details.efficiencyCores = cpu.efficiencyCores;

    const Memory mem = memory(root);
    // Here 0 stands for an unknown size, when neither the blocks nor MemTotal could be read.
    details.memory = mem.installed.value_or(0);
    details.memoryUsed = mem.used;
    details.swapUsed = mem.swapUsed;
    details.memoryUse = mem.use;
    details.memoryPressure = mem.pressure;

    const System sys = system(root);
    details.systemName = sys.name;
    details.build = sys.build;
    details.bootTime = sys.bootTime;
    const QString release = readLine(under(root, "proc/sys/kernel/osrelease"));
    details.kernel = release.isEmpty() ? QStringLiteral("Linux") : QStringLiteral("Linux ") + release;
    struct utsname names {};
    if (::uname(&names) == 0)
        details.architecture = QString::fromLatin1(names.machine);

    // Set up: when "/" itself was made.
    struct statx birth {};
    // Not all file systems record a birth time. The call succeeds even then, so the returned mask
    // has to be checked before the field is used.
    if (::statx(AT_FDCWD, QFile::encodeName(root).constData(), 0, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME)
        && birth.stx_btime.tv_sec > 0)
        details.setUpDate = QDateTime::fromSecsSinceEpoch(birth.stx_btime.tv_sec, Qt::UTC);

    const Disk d = disk(root);
    details.diskName = d.name.isEmpty() ? QStringLiteral("/") : d.name;
    details.diskTotal = d.total;
    details.diskFree = d.free;
    details.fileSystem = d.fileSystem;
    details.driveSize = d.driveSize;
    details.driveIsInternal = d.internal;
    details.diskEncrypted = d.encrypted;

    details.displays = displays;
    details.packages = packages;
    details.battery = MacBattery::read(root);
    details.thermalState = thermalState(root);
    // Optional: without the function the power mode is left as it was.
    if (sources.lowPowerMode)
        details.lowPowerMode = sources.lowPowerMode();

    // getpwuid returns storage that later calls may overwrite, so the texts are copied out at once
    // and the pointer isn't kept.
    if (const struct passwd *entry = ::getpwuid(::getuid())) {
        details.userName = QString::fromLocal8Bit(entry->pw_name);
        if (entry->pw_shell)
            details.shell = QFileInfo(QString::fromLocal8Bit(entry->pw_shell)).fileName();
    }
    details.locale = QLocale::system().name();
    return details;
}

// The form for the running computer: default sources, with the power mode asked over the system
// bus. That question is part of the read, so the call can wait on D-Bus.
MacDetails read(const QList<std::pair<QString, qint64>> &packages, const QList<MacDisplay> &displays)
{
    Sources sources;
    sources.lowPowerMode = [] { return powerSaverOn(QDBusConnection::systemBus()); };
    return read(sources, packages, displays);
}

}
