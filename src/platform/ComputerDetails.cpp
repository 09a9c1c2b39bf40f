/*
 * Builds a snapshot of the machine from small kernel and system files under a given root, plus a
 * few system calls and one D-Bus query. Session::read is where it all meets: under its mutex it
 * fills the lasting facts once, copies them, and lays fresh memory, disk space, battery and
 * thermal readings over the copy. The free `read` functions take the same path through a Session
 * made for one call, and the single readers can be called alone. A source that can't be read
 * mostly leaves an optional empty or gives way to a plainer source. The installed memory count is
 * cached process-wide behind its own lock.
 */
#include "platform/ComputerDetails.h"

#include "platform/ComputerInfo.h"
#include "platform/KernelFiles.h"
#include "platform/OsRelease.h"
#include "platform/VolumeSpace.h"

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
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ComputerDetailsReader {
namespace {

// The files read here are small; a larger one is not what it should be.
constexpr qint64 kMaxRead = 256 * 1024;

QByteArray readBytes(const QString &path)
{
    return KernelFiles::read(path, kMaxRead);
}

QString readLine(const QString &path)
{
    return QString::fromUtf8(KernelFiles::firstLine(path));
}

std::optional<qint64> readNumber(const QString &path)
{
    return KernelFiles::number(path);
}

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
        // A part that doesn't parse, runs backwards or spans more than 4096 is dropped while the
        // rest of the list still counts. The span limit keeps a garbled range such as
        // "0-2000000000" from filling the set.
        if (!ok1 || (ends.size() > 1 && !ok2) || last < first || last - first > 4096)
            continue;
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.insert(cpu);
    }
    return cpus;
}

// "Key:   123 kB" lines of /proc/meminfo, in bytes. Read on every refresh: scanned in place.
QHash<QByteArray, qint64> memInfo(const QByteArray &text)
{
    QHash<QByteArray, qint64> fields;
    fields.reserve(64);
    const char *at = text.constData();
    const char *const end = at + text.size();
    while (at < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const char *colon = static_cast<const char *>(std::memchr(at, ':', size_t(lineEnd - at)));
        if (colon && colon > at) {
            const char *digit = colon + 1;
            while (digit < lineEnd && (*digit == ' ' || *digit == '\t'))
                ++digit;
            qint64 value = 0;
            const char *after = digit;
            // The bound is tested before multiplying, so value * 10 + 9 still fits in a qint64. A
            // number too long for that stops the loop on a digit, which makes `whole` false and
            // drops the field instead of storing a cut-off value.
            while (after < lineEnd && *after >= '0' && *after <= '9' && value < (std::numeric_limits<qint64>::max() - 9) / 10)
                value = value * 10 + (*after++ - '0');
            // Digits must end at a blank or at the line's end, so "12abc" is no number.
            const bool whole = after > digit && (after == lineEnd || *after == ' ' || *after == '\t');
            if (whole) {
                const char *unit = after;
                while (unit < lineEnd && (*unit == ' ' || *unit == '\t'))
                    ++unit;
                const char *unitEnd = unit;
                while (unitEnd < lineEnd && *unitEnd != ' ' && *unitEnd != '\t' && *unitEnd != '\r')
                    ++unitEnd;
                // Only an exact "kB" scales: "MemTotal: 16384 kB" is stored as 16777216, while a
                // plain count such as "HugePages_Total: 4" stays 4.
                const bool kilobytes = unitEnd - unit == 2 && unit[0] == 'k' && unit[1] == 'B';
                fields.insert(QByteArray(at, colon - at), kilobytes ? value * 1024 : value);
            }
        }
        at = lineEnd + 1;
    }
    return fields;
}

// Takes the ten-second average from one line of a pressure file: "some avg10=1.50 avg60=0.80"
// gives 1.5. Empty when the field is missing or not a number, so the caller can tell "unknown"
// from "no pressure".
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
        // The whole four-character escape must fit in what is left; otherwise the backslash is
        // kept as it stands. In "My\x20Disk" the digits "20" become a space, and the 3 added here
        // plus the loop's own step pass over all four characters.
        if (name.at(i) == u'\\' && i + 3 < name.size() && name.at(i + 1) == u'x') {
            bool ok = false;
            const int code = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                text += QChar(code);
                i += 3;
                continue;
            }
        }
        text += name.at(i);
    }
    return text;
}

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
        // The number of optional fields before the "-" varies, so type and source are found from
        // the dash and not by a fixed index. In "25 1 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" the
        // dash is field 7, the type field 8 and the source field 9.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        // Field 4 is the mount point. No break follows a match, so a later mount of "/" replaces
        // an earlier one.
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

Processor processor(const QString &root)
{
    Processor result;
    // Logical processors, used for the core count only when the topology can't be read.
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
    for (const QString &name : KernelFiles::names(cpus.path(), "cpu")) {
        bool ok = false;
        // Other entries sharing the prefix, such as "cpufreq", have no number after "cpu" and are
        // passed over here.
        const int index = name.mid(3).toInt(&ok);
        if (!ok)
            continue;
        const QString topology = cpus.filePath(name + QStringLiteral("/topology"));
        const QString core = readLine(topology + QStringLiteral("/core_id"));
        if (core.isEmpty())
            continue;
        // Core ids may repeat from one package to the next, so the package id is part of the key;
        // without it a two-socket machine would lose cores.
        coreOf.insert(index, {readLine(topology + QStringLiteral("/physical_package_id")), core});
    }
    // Counts cores, not threads: processors 0 to 3 with core ids 0, 0, 1, 1 in one package make
    // two pairs, hence 2. With a set given, only the processors in it are counted; nullopt means
    // no filter.
    const auto physical = [&](const std::optional<QSet<int>> &only) {
        QSet<QPair<QString, QString>> distinct;
        for (auto it = coreOf.cbegin(); it != coreOf.cend(); ++it)
            if (!only || only->contains(it.key()))
                distinct.insert(it.value());
        return qint64(distinct.size());
    };
    // Without topology the logical count stands in, and at least 1 is reported even if cpuinfo
    // gave nothing.
    result.cores = coreOf.isEmpty() ? std::max(processors, 1) : physical(std::nullopt);
    // Hybrid processors name their performance and efficiency cores.
    const QString big = readLine(under(root, "sys/devices/cpu_core/cpus"));
    const QString little = readLine(under(root, "sys/devices/cpu_atom/cpus"));
    // The split needs both lists and the topology, since the lists name logical processors that
    // `physical` must fold into cores.
    if (!big.isEmpty() && !little.isEmpty() && !coreOf.isEmpty()) {
        const qint64 performance = physical(cpuList(big));
        const qint64 efficiency = physical(cpuList(little));
        // Both counts are set or neither is, so a caller never sees half of a split.
        if (performance > 0 && efficiency > 0) {
            result.performanceCores = performance;
            result.efficiencyCores = efficiency;
        }
    }
    return result;
}

namespace {

using KeptFiles = std::vector<std::unique_ptr<KernelFiles::Kept>>;

// The zram devices' statistics.
KeptFiles zramStats(const QString &root)
{
    KeptFiles stats;
    const QString folder = under(root, "sys/block");
    for (const QString &name : KernelFiles::names(folder, "zram"))
        stats.push_back(std::make_unique<KernelFiles::Kept>(folder + u'/' + name + QStringLiteral("/mm_stat")));
    return stats;
}

// Memory from the texts of meminfo and of the pressure file, and zram's statistics; the
// blocks are read from under `root`.
Memory memoryFrom(const QString &root, const QByteArray &meminfo, const QByteArray &pressure, const KeptFiles &zram)
{
    Memory result;
    const QHash<QByteArray, qint64> info = memInfo(meminfo);
    // Keeps a missing key apart from a key whose value is 0, which a plain value() call would not.
    const auto field = [&](const char *key) { return info.contains(key) ? std::optional<qint64>(info.value(key)) : std::nullopt; };
    // Installed: online blocks × block size, as lsmem counts; MemTotal leaves out what the
    // kernel keeps for itself.
    const std::optional<qint64> total = field("MemTotal");
    // Counting the blocks reads a file per block; the count changes only when memory is
    // added or taken away, which changes MemTotal too.
    // Never destroyed: a worker may still read them as the program ends.
    static auto &cacheLock = *new QMutex;
    static auto &cachedRoot = *new QString;
    static std::optional<qint64> cachedTotal, cachedInstalled;
    {
        // The lock covers only the lookup, not the file reads below. Two threads may therefore
        // count at the same time; the one that finishes later simply stores its result over the
        // other's.
        QMutexLocker lock(&cacheLock);
        if (total && cachedRoot == root && cachedTotal == total)
            result.installed = cachedInstalled;
    }
    if (!result.installed) {
        bool ok = false;
        // The block size is written in hexadecimal without a prefix: "8000000" is 134217728 bytes,
        // so 64 online blocks make 8589934592 bytes.
        const qint64 block = readLine(under(root, "sys/devices/system/memory/block_size_bytes")).toLongLong(&ok, 16);
        if (ok && block > 0) {
            const QDir blocks(under(root, "sys/devices/system/memory"));
            qint64 online = 0;
            for (const QString &name : KernelFiles::names(blocks.path(), "memory"))
                if (readLine(blocks.filePath(name + QStringLiteral("/state"))) == QLatin1String("online"))
                    ++online;
            if (online > 0)
                result.installed = online * block;
        }
        // The root, MemTotal and the result are replaced under one lock, so a lookup can't pair
        // one machine's key with another's count.
        QMutexLocker lock(&cacheLock);
        cachedRoot = root;
        cachedTotal = total;
        cachedInstalled = result.installed;
    }
    if (!result.installed)
        result.installed = total;
    // The kernel's figures are clamped at zero here and below, so a difference never shows as
    // negative use.
    if (const std::optional<qint64> available = field("MemAvailable"); total && available)
        result.used = std::max<qint64>(0, *total - *available);
    if (const auto swapTotal = field("SwapTotal"), swapFree = field("SwapFree"); swapTotal && swapFree)
        result.swapUsed = std::max<qint64>(0, *swapTotal - *swapFree);
    // AnonPages decides whether there is a breakdown at all; the other fields count as 0 when the
    // kernel doesn't list them.
    if (const auto anon = field("AnonPages")) {
        ComputerMemory use;
        use.app = *anon;
        use.wired = field("Unevictable").value_or(0) + field("SUnreclaim").value_or(0) + field("KernelStack").value_or(0)
            + field("PageTables").value_or(0);
        // Cached also includes shared memory, which is not file data that can be dropped, so Shmem
        // is taken out again.
        use.cachedFiles = std::max<qint64>(0, field("Cached").value_or(0) + field("Buffers").value_or(0) - field("Shmem").value_or(0));
        for (const std::unique_ptr<KernelFiles::Kept> &stat : zram) {
            // mm_stat: original size, compressed size, memory used by the compressed pages …
            const QList<QByteArray> fields = stat->read(4096).simplified().split(' ');
            bool ok3 = false;
            // The third column is the memory the device really takes up: "4096 1200 8192" adds
            // 8192. A short or failed read gives no number and adds nothing, so `compressed` stays
            // empty when no device could be read.
            const qint64 used = fields.value(2).toLongLong(&ok3);
            if (ok3)
                use.compressed = use.compressed.value_or(0) + used;
        }
        result.use = use;
    }
    std::optional<double> some, full;
    for (const QByteArray &line : pressure.split('\n')) {
        if (line.startsWith("some "))
            some = pressureAverage(line);
        else if (line.startsWith("full "))
            full = pressureAverage(line);
    }
    // "full" (all tasks stalled) outranks "some" (at least one stalled). With some at 12 and full
    // at 3 the level is warning; with full at 10 it is critical whatever "some" says. Without
    // either line it stays empty.
    if (full && *full >= 10)
        result.pressure = ComputerLevel::critical;
    else if (some)
        result.pressure = *some < 10 ? ComputerLevel::normal : ComputerLevel::warning;
    return result;
}

}

Memory memory(const QString &root)
{
    return memoryFrom(root, readBytes(under(root, "proc/meminfo")), readBytes(under(root, "proc/pressure/memory")), zramStats(root));
}

System system(const QString &root)
{
    System result;
    QString release = under(root, "etc/os-release");
    // The copy under etc comes first; the one under usr/lib is read only when that is absent.
    if (!QFileInfo::exists(release))
        release = under(root, "usr/lib/os-release");
    result.name = OsRelease::systemNameFrom(release);
    result.build = OsRelease::field(release, QStringLiteral("BUILD_ID"));
    for (const QByteArray &line : readBytes(under(root, "proc/stat")).split('\n')) {
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (ok && seconds > 0)
            result.bootTime = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    return result;
}

namespace {

// The size and free space of the file system holding `root`.
void readSpace(const QString &root, Disk &result)
{
    if (const std::optional<VolumeSpace> space = VolumeSpace::read(root)) {
        result.total = space->total;
        result.free = space->available;
    }
}

// The rest: the file system and the drive under it.
void readDrive(const QString &root, Disk &result)
{
    // Without a mount entry for "/" nothing is filled in, so `encrypted` stays unknown instead of
    // false.
    const std::optional<RootMount> mount = rootMount(root);
    if (!mount)
        return;
    result.fileSystem = fileSystemTitle(mount->type);
    result.name = QFileInfo(mount->source).fileName();

    // The block device under the root, then down through partitions, LVM and dm-crypt to
    // the disk.
    QString node = QFileInfo(QDir(root).filePath(QStringLiteral("sys/dev/block/") + mount->majorMinor)).canonicalFilePath();
    // A file system without a block device of its own, such as an overlay, has no entry here. The
    // title and the name taken from the mount source are kept, and the drive facts stay empty.
    if (node.isEmpty())
        return;
    const QString kernelName = QFileInfo(node).fileName();
    // The label the file system carries, else the device's own name.
    const QString dmName = readLine(node + QStringLiteral("/dm/name"));
    result.name = dmName.isEmpty() ? kernelName : dmName;
    const QDir labels(under(root, "dev/disk/by-label"));
    // The links lead to device nodes, which QDir lists only with the System filter.
    for (const QFileInfo &link : labels.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == kernelName) {
            result.name = unescapeLabel(link.fileName());
            break;
        }
    }
    bool encrypted = false;
    // Each turn goes one layer down. For an encrypted root, dm-0 leads through its slaves to sda3,
    // whose "partition" file then leads to its parent folder, sda. The limit of 16 makes sure the
    // walk ends.
    for (int depth = 0; depth < 16; ++depth) {
        // Tested on each layer before stepping down, so encryption is noticed whether it lies
        // above or below LVM.
        if (readLine(node + QStringLiteral("/dm/uuid")).startsWith(QLatin1String("CRYPT-")))
            encrypted = true;
        const QDir slaves(node + QStringLiteral("/slaves"));
        const QFileInfoList below = slaves.entryInfoList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (!below.isEmpty()) {
            // Where several devices lie below, the first by name is followed; the drive's size and
            // kind then describe that one.
            node = below.first().canonicalFilePath();
            continue;
        }
        if (QFileInfo::exists(node + QStringLiteral("/partition")))
            node = QFileInfo(node).path();
        break;
    }
    result.encrypted = encrypted;
    // sysfs gives sizes in units of 512 bytes whatever the drive's own sector size is: 1000215216
    // becomes 512110190592 bytes.
    if (const std::optional<qint64> sectors = readNumber(node + QStringLiteral("/size")); sectors && *sectors > 0)
        result.driveSize = *sectors * 512;
    // USB hard disks often report themselves as not removable, so the bus is also looked for in
    // the path. This works because `node` is the canonical device path and not the short link.
    if (const std::optional<qint64> removable = readNumber(node + QStringLiteral("/removable")))
        result.internal = *removable == 0 && !node.contains(QStringLiteral("/usb"));
}

}

Disk disk(const QString &root)
{
    Disk result;
    readSpace(root, result);
    readDrive(root, result);
    return result;
}

Disk diskSpace(const QString &root)
{
    Disk result;
    readSpace(root, result);
    return result;
}

namespace {

// A thermal zone: its temperature read on each refresh, its trip points once.
struct ThermalZone {
    explicit ThermalZone(const QString &folder)
        : temp(folder + QStringLiteral("/temp"))
    {
    }
    KernelFiles::Kept temp;
    QList<std::pair<QString, qint64>> trips; // type, temperature
};
using ThermalZones = std::vector<std::unique_ptr<ThermalZone>>;

ThermalZones thermalZones(const QString &root)
{
    ThermalZones zones;
    const QString folder = under(root, "sys/class/thermal");
    for (const QString &name : KernelFiles::names(folder, "thermal_zone")) {
        auto zone = std::make_unique<ThermalZone>(folder + u'/' + name);
        for (int trip = 0; trip < 32; ++trip) {
            const QString prefix = folder + u'/' + name + QStringLiteral("/trip_point_%1_").arg(trip);
            const QString type = readLine(prefix + QStringLiteral("type"));
            const std::optional<qint64> limit = readNumber(prefix + QStringLiteral("temp"));
            // Trip points are numbered without gaps, so the first one that can't be read ends the
            // list.
            if (type.isEmpty() || !limit)
                break;
            zone->trips.append({type, *limit});
        }
        zones.push_back(std::move(zone));
    }
    return zones;
}

// Compares the zones' temperatures with their trip points and returns the worst level reached.
// With a passive trip at 80000 and a critical one at 100000, a reading of 85000 gives serious and
// 105000 gives critical. Passing a trip of another type leaves the level at normal. Empty when no
// zone has both a readable temperature and a usable trip.
std::optional<ComputerLevel> thermalStateOf(const ThermalZones &zones)
{
    std::optional<ComputerLevel> worst;
    for (const std::unique_ptr<ThermalZone> &zone : zones) {
        if (zone->trips.isEmpty())
            continue;
        bool ok = false;
        const qint64 temp = zone->temp.read(4096).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        for (const auto &[type, limit] : zone->trips) {
            if (limit <= 0)
                continue; // a trip the firmware left unset
            ComputerLevel level = ComputerLevel::normal;
            if (temp >= limit) {
                if (type == QLatin1String("critical") || type == QLatin1String("hot"))
                    level = ComputerLevel::critical;
                else if (type == QLatin1String("passive"))
                    level = ComputerLevel::serious;
            }
            // Relies on ComputerLevel being declared from mildest to worst; reordering the enum
            // would change the result.
            if (!worst || int(level) > int(*worst))
                worst = level;
        }
    }
    return worst;
}

}

std::optional<ComputerLevel> thermalState(const QString &root)
{
    return thermalStateOf(thermalZones(root));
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
    return type.toUpper();
}

std::optional<bool> powerSaverOn(const QDBusConnection &bus)
{
    static const QString kService = QStringLiteral("net.hadess.PowerProfiles");
    // A method call could make the bus start the service, so its presence is checked first.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return std::nullopt; // never started by asking
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/net/hadess/PowerProfiles"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kService << QStringLiteral("ActiveProfile");
    // Waits at most half a second, because a Session calls this while holding its lock and other
    // readers wait behind it.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its answer in a variant, which has to be unwrapped before the string
    // can be read.
    const QString profile = reply.arguments().first().value<QDBusVariant>().variant().toString();
    if (profile.isEmpty())
        return std::nullopt;
    return profile == QLatin1String("power-saver");
}

namespace {

QString hostName()
{
    char host[256] = {};
    // One byte less than the zero-filled buffer is offered, so the text ends in a null even if the
    // name was cut short.
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    return QString::fromLocal8Bit(host);
}

// The facts that stay as they are while the program runs.
void readFixed(const QString &root, ComputerDetails &details)
{
    const Processor cpu = processor(root);
    details.chip = cpu.chip;
    details.cores = cpu.cores;
    details.performanceCores = cpu.performanceCores;
    details.efficiencyCores = cpu.efficiencyCores;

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
    // Not every file system records a birth time. The returned mask tells whether the field was
    // filled in, and the call succeeds either way.
    if (::statx(AT_FDCWD, QFile::encodeName(root).constData(), 0, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME)
        && birth.stx_btime.tv_sec > 0)
        details.setUpDate = QDateTime::fromSecsSinceEpoch(birth.stx_btime.tv_sec, Qt::UTC);

    Disk drive;
    // Only the drive part is read here; total and free space change and are read anew by
    // Session::read.
    readDrive(root, drive);
    details.diskName = drive.name.isEmpty() ? QStringLiteral("/") : drive.name;
    details.fileSystem = drive.fileSystem;
    details.driveSize = drive.driveSize;
    details.driveIsInternal = drive.internal;
    details.diskEncrypted = drive.encrypted;

    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with `found` left null, so both are checked. The strings
    // point into `buffer` and must be copied before it goes out of scope.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
        details.userName = QString::fromLocal8Bit(found->pw_name);
        if (found->pw_shell)
            details.shell = QFileInfo(QString::fromLocal8Bit(found->pw_shell)).fileName();
    }
}

}

// What a Session keeps between reads. `sources` has to stay the first member: members are
// initialised in the order they are declared, and `meminfo`, `pressure` and `battery` are built
// from its root.
struct Session::Private {
    explicit Private(Sources given)
        : sources(std::move(given))
        , meminfo(under(sources.root, "proc/meminfo"))
        , pressure(under(sources.root, "proc/pressure/memory"))
        , battery(sources.root)
    {
    }
    Sources sources;
    QMutex lock;
    std::optional<ComputerDetails> fixed;
    std::optional<QString> modelHost; // the host name the model was read with: it stands in for a missing model
    KernelFiles::Kept meminfo;
    KernelFiles::Kept pressure;
    // Empty means not looked for yet; an empty list means there are no such devices, and they are
    // not looked for again. `zones` works the same way.
    std::optional<KeptFiles> zram;
    ComputerBatteryReader battery;
    std::optional<ThermalZones> zones;
};

Session::Session(Sources sources)
    : d(std::make_unique<Private>(std::move(sources)))
{
}

Session::~Session() = default;

ComputerDetails Session::read(const QList<std::pair<QString, qint64>> &packages, const QList<ComputerDisplay> &displays)
{
    // Held for the whole read, since the kept files and cached facts are shared. `lowPowerMode`
    // runs under it too, so that function must not call back into the same Session.
    QMutexLocker lock(&d->lock);
    const QString &root = d->sources.root;
    const QString host = hostName();
    if (!d->fixed) {
        d->fixed.emplace();
        readFixed(root, *d->fixed);
    }
    // An unset `modelHost` differs even from an empty host name, so the first read always fetches
    // the model. It must follow the block above, because it writes into `fixed`.
    if (d->modelHost != host) {
        const Model m = model(root, host);
        d->fixed->modelName = m.name;
        d->fixed->modelIdentifier = m.identifier;
        d->fixed->isPortable = m.isPortable;
        d->modelHost = host;
    }
    // Work goes on in a copy, so changing values never end up among the kept facts.
    ComputerDetails details = *d->fixed;
    details.hostName = host;

    if (!d->zram)
        d->zram = zramStats(root);
    const Memory mem = memoryFrom(root, d->meminfo.read(kMaxRead), d->pressure.read(kMaxRead), *d->zram);
    // Here unknown memory becomes 0, as this field is not optional.
    details.memory = mem.installed.value_or(0);
    details.memoryUsed = mem.used;
    details.swapUsed = mem.swapUsed;
    details.memoryUse = mem.use;
    details.memoryPressure = mem.pressure;

    Disk space;
    readSpace(root, space);
    details.diskTotal = space.total;
    details.diskFree = space.free;

    details.displays = displays;
    details.packages = packages;
    details.battery = d->battery.read();
    if (!d->zones)
        d->zones = thermalZones(root);
    details.thermalState = thermalStateOf(*d->zones);
    if (d->sources.lowPowerMode)
        details.lowPowerMode = d->sources.lowPowerMode();
    details.locale = QLocale::system().name();
    return details;
}

Sources thisMachine()
{
    Sources sources;
    // The bus is asked on each read and not once, so a profile change shows at the next refresh.
    sources.lowPowerMode = [] { return powerSaverOn(QDBusConnection::systemBus()); };
    return sources;
}

ComputerDetails read(const Sources &sources, const QList<std::pair<QString, qint64>> &packages, const QList<ComputerDisplay> &displays)
{
    // The temporary Session starts with nothing kept, so the lasting facts are read from scratch
    // on each call.
    return Session(sources).read(packages, displays);
}

ComputerDetails read(const QList<std::pair<QString, qint64>> &packages, const QList<ComputerDisplay> &displays)
{
    return read(thisMachine(), packages, displays);
}

}
