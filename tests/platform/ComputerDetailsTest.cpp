/*
 * Checks how facts about the computer are read from kernel and system files, from screen facts and
 * from a D-Bus service. The file readers take a root folder, so each case builds a small tree in a
 * FixtureRoot, passes its root and compares the result; a missing file has to give an absent fact,
 * not an error. The power-profiles test runs a bus daemon of its own with a fake service on it.
 * The last tests cover reading repeatedly: a session is compared with a fresh read while the files
 * change, and a kept file is read after being removed and replaced.
 */
#include "support/TempHome.h"

#include "platform/ComputerInfo.h"
#include "platform/KernelFiles.h"
#include "platform/ComputerBattery.h"
#include "platform/ComputerDetails.h"
#include "platform/ComputerDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFuture>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>


namespace {

// A fixture tree standing for "/": files under it, written as given.
struct FixtureRoot {
    // home has to stay declared before root, whose initialiser creates a folder in it. The helpers
    // take paths without a leading slash.
    TempHome home;
    QString root = home.folder(QStringLiteral("root"));
    void file(const QString &relative, const QByteArray &content) { home.file(QStringLiteral("root/") + relative, content); }
    void link(const QString &relative, const QString &target) { home.link(QStringLiteral("root/") + relative, target); }
    void folder(const QString &relative) { home.folder(QStringLiteral("root/") + relative); }
};

// The kernel's "kB" in /proc/meminfo means 1024 bytes, so expected values are the file's numbers
// times this.
constexpr qint64 kKiB = 1024;

TEST(ComputerDetailsReaders, MemoryFromMeminfoBlocksZramAndPressure)
{
    // Used memory is MemTotal less MemAvailable, 16000000 - 12000000 = 4000000 kB, and used swap
    // is 4000 - 3000 = 1000 kB. The wired part adds KernelStack, PageTables, SUnreclaim and
    // Unevictable: 10 + 20 + 30 + 40 = 100 kB.
    const QByteArray meminfo = "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:   12000000 kB\nBuffers: 1000 kB\n"
                               "Cached:  5000 kB\nSwapTotal: 4000 kB\nSwapFree: 3000 kB\nAnonPages: 2000 kB\nShmem: 500 kB\n"
                               "KernelStack: 10 kB\nPageTables: 20 kB\nSUnreclaim: 30 kB\nUnevictable: 40 kB\n";
    struct Case {
        const char *name;
        QByteArray meminfo;
        int onlineBlocks; // 0: no memory blocks folder
        bool zram;
        QByteArray pressure;
        // Here and below std::nullopt means that the reader must report the fact as absent, which
        // is different from zero.
        std::optional<qint64> installed;
        std::optional<qint64> used;
        std::optional<qint64> swap;
        std::optional<qint64> compressed;
        std::optional<ComputerLevel> level;
        bool hasUse;
    };
    // With memory blocks present the installed size comes from them and not from MemTotal: three
    // online blocks of hex 8000000 bytes, 128 MiB each, make 384 MiB. That is far from MemTotal on
    // purpose, so the two sources can't be confused. The pressure level follows the avg10 figures:
    // 0.50 some is normal, 12 some with 2 full a warning, 40 some with 10 full critical.
    const Case cases[] = {
        {"plain", meminfo, 0, false, "some avg10=0.50 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n",
         16000000 * kKiB, 4000000 * kKiB, 1000 * kKiB, std::nullopt, ComputerLevel::normal, true},
        {"blocks and zram", meminfo, 3, true, "some avg10=12.00 avg60=0 avg300=0 total=1\nfull avg10=2.00 avg60=0 avg300=0 total=0\n",
         3 * 0x8000000LL, 4000000 * kKiB, 1000 * kKiB, 777, ComputerLevel::warning, true},
        {"full stall", meminfo, 0, false, "some avg10=40.00 avg60=0 avg300=0 total=1\nfull avg10=10.00 avg60=0 avg300=0 total=0\n",
         16000000 * kKiB, 4000000 * kKiB, 1000 * kKiB, std::nullopt, ComputerLevel::critical, true},
        {"no proc", {}, 0, false, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        FixtureRoot fixture;
        // Empty content writes no file at all, so the "no proc" case really lacks the files
        // instead of having empty ones.
        if (!c.meminfo.isEmpty())
            fixture.file(QStringLiteral("proc/meminfo"), c.meminfo);
        if (!c.pressure.isEmpty())
            fixture.file(QStringLiteral("proc/pressure/memory"), c.pressure);
        if (c.onlineBlocks) {
            // The kernel writes this size in hexadecimal without a prefix; read as decimal it
            // would give a wrong installed size.
            fixture.file(QStringLiteral("sys/devices/system/memory/block_size_bytes"), "8000000\n");
            // One block more than the online ones is written and marked offline, to show that it
            // isn't counted.
            for (int i = 0; i < c.onlineBlocks + 1; ++i)
                fixture.file(QStringLiteral("sys/devices/system/memory/memory%1/state").arg(i), i < c.onlineBlocks ? "online\n" : "offline\n");
        }
        // The third column, 777, is the memory that zram takes up, already in bytes, so it is not
        // multiplied by 1024 as the meminfo values are.
        if (c.zram)
            fixture.file(QStringLiteral("sys/block/zram0/mm_stat"), "4096000 1000 777 0 777 0 0 0 0\n");
        const ComputerDetailsReader::Memory memory = ComputerDetailsReader::memory(fixture.root);
        EXPECT_EQ(memory.installed, c.installed) << c.name;
        EXPECT_EQ(memory.used, c.used) << c.name;
        EXPECT_EQ(memory.swapUsed, c.swap) << c.name;
        EXPECT_EQ(memory.pressure, c.level) << c.name;
        // ASSERT and not EXPECT, since the checks below dereference use.
        ASSERT_EQ(memory.use.has_value(), c.hasUse) << c.name;
        if (c.hasUse) {
            EXPECT_EQ(memory.use->app, 2000 * kKiB) << c.name;
            EXPECT_EQ(memory.use->wired, 100 * kKiB) << c.name;
            EXPECT_EQ(memory.use->cachedFiles, 5500 * kKiB) << c.name;
            EXPECT_EQ(memory.use->compressed, c.compressed) << c.name;
        }
    }
}

// Two processors are threads of one core when both their core and package ids match; the core
// counts in the test below rest on this.
void writeCpu(FixtureRoot &fixture, int cpu, int core, int package = 0)
{
    fixture.file(QStringLiteral("sys/devices/system/cpu/cpu%1/topology/core_id").arg(cpu), QByteArray::number(core) + '\n');
    fixture.file(QStringLiteral("sys/devices/system/cpu/cpu%1/topology/physical_package_id").arg(cpu), QByteArray::number(package) + '\n');
}

TEST(ComputerDetailsReaders, ProcessorCountsPhysicalCoresAndHybridKinds)
{
    {
        // A plain processor: 4 cores with two threads each.
        FixtureRoot fixture;
        QByteArray cpuinfo;
        // Processors 0 and 4 share core 0, 1 and 5 core 1, and so on, so 8 processors make 4
        // cores. The double space in the model name has to come out as a single one.
        for (int cpu = 0; cpu < 8; ++cpu) {
            cpuinfo += "processor\t: " + QByteArray::number(cpu) + "\nmodel name\t: AMD Ryzen 5  3400G\n\n";
            writeCpu(fixture, cpu, cpu % 4);
        }
        fixture.file(QStringLiteral("proc/cpuinfo"), cpuinfo);
        // This folder's name begins with "cpu" as the processors' folders do, but it is no
        // processor and must not disturb the count.
        fixture.folder(QStringLiteral("sys/devices/system/cpu/cpufreq"));
        const ComputerDetailsReader::Processor plain = ComputerDetailsReader::processor(fixture.root);
        EXPECT_EQ(plain.chip, QStringLiteral("AMD Ryzen 5 3400G"));
        EXPECT_EQ(plain.cores, 4);
        EXPECT_FALSE(plain.performanceCores || plain.efficiencyCores);
    }
    {
        // A hybrid one: 2 performance cores with two threads, 4 efficiency cores.
        FixtureRoot fixture;
        fixture.file(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nmodel name\t: 12th Gen Intel(R) Core(TM) i5-1235U\n");
        // Core ids have gaps: 0 and 4 for the threaded pairs, then 12 to 15 for processors 4 to 7.
        // The count therefore has to be of distinct ids, six here, and not the highest id plus
        // one.
        writeCpu(fixture, 0, 0);
        writeCpu(fixture, 1, 0);
        writeCpu(fixture, 2, 4);
        writeCpu(fixture, 3, 4);
        for (int cpu = 4; cpu < 8; ++cpu)
            writeCpu(fixture, cpu, 8 + cpu);
        // These two lists tell the kinds apart. Processors 0-3 lie on two distinct cores and 4-7
        // on four, so the kinds count cores as well, not threads.
        fixture.file(QStringLiteral("sys/devices/cpu_core/cpus"), "0-3\n");
        fixture.file(QStringLiteral("sys/devices/cpu_atom/cpus"), "4-7\n");
        const ComputerDetailsReader::Processor hybrid = ComputerDetailsReader::processor(fixture.root);
        EXPECT_EQ(hybrid.cores, 6);
        EXPECT_EQ(hybrid.performanceCores, 2);
        EXPECT_EQ(hybrid.efficiencyCores, 4);
    }
    {
        // No topology (a container): the processors listed.
        FixtureRoot fixture;
        // There is no model name line either, so the chip stays empty.
        fixture.file(QStringLiteral("proc/cpuinfo"), "processor\t: 0\n\nprocessor\t: 1\n");
        const ComputerDetailsReader::Processor bare = ComputerDetailsReader::processor(fixture.root);
        EXPECT_EQ(bare.cores, 2);
        EXPECT_TRUE(bare.chip.isEmpty());
    }
}

TEST(ComputerDetailsReaders, ModelFromFirmwareTablesElseDeviceTreeElseHost)
{
    struct Case {
        const char *name;
        // Path under the root and content of each file to write; a path left out of the list
        // doesn't exist for that case.
        QList<std::pair<const char *, QByteArray>> files;
        const char *model;
        const char *identifier;
        bool portable;
    };
    // The name is vendor and product name, the identifier product name and version. Filler texts
    // that makers leave in the tables, such as "To Be Filled By O.E.M." and "System Version",
    // count as missing: the name then falls back to the host name and the identifier stays empty.
    // A device-tree text ends in a NUL byte, which the explicit length of 31 keeps in the fixture
    // (30 characters and the NUL) and the reader has to drop.
    const Case cases[] = {
        {"firmware",
         {{"sys/class/dmi/id/product_name", "ThinkPad T14 Gen 3\n"}, {"sys/class/dmi/id/sys_vendor", "LENOVO\n"},
          {"sys/class/dmi/id/product_version", "21AH\n"}, {"sys/class/dmi/id/chassis_type", "10\n"}},
         "LENOVO ThinkPad T14 Gen 3", "ThinkPad T14 Gen 3 21AH", true},
        {"placeholders",
         {{"sys/class/dmi/id/product_name", "To Be Filled By O.E.M.\n"}, {"sys/class/dmi/id/product_version", "System Version\n"},
          {"sys/class/dmi/id/chassis_type", "3\n"}},
         "host-name", "", false},
        {"device tree only", {{"proc/device-tree/model", QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31)}},
         "Raspberry Pi 4 Model B Rev 1.4", "Raspberry Pi 4 Model B Rev 1.4", false},
        {"nothing", {}, "host-name", "", false},
    };
    for (const Case &c : cases) {
        FixtureRoot fixture;
        for (const auto &[path, content] : c.files)
            fixture.file(QString::fromLatin1(path), content);
        const ComputerDetailsReader::Model model = ComputerDetailsReader::model(fixture.root, QStringLiteral("host-name"));
        EXPECT_EQ(model.name, QString::fromUtf8(c.model)) << c.name;
        EXPECT_EQ(model.identifier, QString::fromUtf8(c.identifier)) << c.name;
        EXPECT_EQ(model.isPortable, c.portable) << c.name;
    }
}

TEST(ComputerDetailsReaders, SystemFromOsReleaseAndBootTime)
{
    FixtureRoot fixture;
    // PRETTY_NAME wins over NAME, and the quotes around the value are taken off.
    fixture.file(QStringLiteral("etc/os-release"), "NAME=\"Fedora Linux\"\nPRETTY_NAME=\"Fedora Linux 40 (Workstation)\"\nBUILD_ID=20240423\n");
    // btime is in seconds since the epoch and stands between other lines, so it has to be found by
    // its key.
    fixture.file(QStringLiteral("proc/stat"), "cpu  1 2 3\nbtime 1700000000\nprocesses 5\n");
    const ComputerDetailsReader::System system = ComputerDetailsReader::system(fixture.root);
    EXPECT_EQ(system.name, QStringLiteral("Fedora Linux 40 (Workstation)"));
    EXPECT_EQ(system.build, QStringLiteral("20240423"));
    EXPECT_EQ(system.bootTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));

    // Without etc/os-release the copy in usr/lib is read, and without PRETTY_NAME the plain NAME
    // serves. With no proc/stat the boot time is absent.
    FixtureRoot bare;
    bare.file(QStringLiteral("usr/lib/os-release"), "NAME=Debian\n");
    const ComputerDetailsReader::System fallback = ComputerDetailsReader::system(bare.root);
    EXPECT_EQ(fallback.name, QStringLiteral("Debian"));
    EXPECT_TRUE(fallback.build.isEmpty());
    EXPECT_FALSE(fallback.bootTime);
}

// A block device folder as sysfs lays it out: /sys/devices/…/block/<disk>[/<part>], reached
// from /sys/dev/block/MAJ:MIN.
void blockDevice(FixtureRoot &fixture, const QString &devicePath, const QString &majorMinor)
{
    fixture.folder(devicePath);
    // The target is an absolute path inside the fixture, so following the link stays in the tree
    // and never reaches the machine's own /sys.
    fixture.link(QStringLiteral("sys/dev/block/") + majorMinor, fixture.root + u'/' + devicePath);
}

TEST(ComputerDetailsReaders, DiskFollowsLvmAndCryptToTheDrive)
{
    struct Case {
        const char *name;
        // Chooses the whole layout, not just the encryption: true puts the root on dm-1 over dm-0
        // over sda3, false puts it straight on sdb1.
        bool luks;
        bool removable;
        bool usb;
        const char *label; // nullptr: none
        const char *diskName;
        bool internal;
    };
    // The name is the file system's label when there is one, else the kernel's name of the
    // partition, sdb1. In a label link a space is written as \x20 and has to be decoded. The stick
    // is external because of its removable flag; the USB disk has that flag at 0 and is external
    // because of its bus alone.
    const Case cases[] = {
        {"LUKS on LVM, internal", true, false, false, "fedora_root", "fedora_root", true},
        {"plain partition on a removable stick", false, true, false, nullptr, "sdb1", false},
        {"USB disk", false, false, true, "Backup\\x20Disk", "Backup Disk", false},
    };
    for (const Case &c : cases) {
        FixtureRoot fixture;
        // The bus a disk hangs on shows in its sysfs path: the usb2 part here is what tells the
        // USB case from the ATA ones.
        const QString bus = c.usb ? QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/host6/block/")
                                  : QStringLiteral("sys/devices/pci0000:00/0000:00:17.0/ata1/host0/block/");
        const QString disk = bus + (c.luks ? QStringLiteral("sda") : QStringLiteral("sdb"));
        const QString part = disk + (c.luks ? QStringLiteral("/sda3") : QStringLiteral("/sdb1"));
        // Sysfs gives sizes in units of 512 bytes whatever the drive's own sector size, so this
        // disk has 976773168 * 512 = 500107862016 bytes.
        fixture.file(disk + QStringLiteral("/size"), "976773168\n");
        fixture.file(disk + QStringLiteral("/removable"), c.removable ? "1\n" : "0\n");
        // In sysfs a partition's folder lies inside its disk's folder and has this file, which a
        // whole disk lacks. Its size differs from the disk's, so a reader that stopped at the
        // partition would fail the driveSize check.
        fixture.file(part + QStringLiteral("/partition"), "3\n");
        fixture.file(part + QStringLiteral("/size"), "900000000\n");
        QString rootDevice = QStringLiteral("8:3");
        QString kernelName = QFileInfo(part).fileName();
        if (c.luks) {
            // The root is an LVM volume (dm-1) on a dm-crypt device (dm-0) on sda3.
            fixture.file(QStringLiteral("sys/devices/virtual/block/dm-0/dm/uuid"), "CRYPT-LUKS2-abc-luks-abc\n");
            fixture.file(QStringLiteral("sys/devices/virtual/block/dm-0/dm/name"), "luks-abc\n");
            // The slaves links are the way down: dm-1 to dm-0 to sda3, whose parent folder is the
            // disk sda.
            fixture.link(QStringLiteral("sys/devices/virtual/block/dm-0/slaves/sda3"), fixture.root + u'/' + part);
            // The root volume itself is plain LVM; the CRYPT- uuid is one layer below it.
            // Encryption is therefore found by walking the layers, not by looking at the root
            // device alone.
            fixture.file(QStringLiteral("sys/devices/virtual/block/dm-1/dm/uuid"), "LVM-xyz\n");
            fixture.file(QStringLiteral("sys/devices/virtual/block/dm-1/dm/name"), "fedora-root\n");
            fixture.link(QStringLiteral("sys/devices/virtual/block/dm-1/slaves/dm-0"),
                         fixture.root + QStringLiteral("/sys/devices/virtual/block/dm-0"));
            // The mount table names the root by device number, so the volume on top is the one
            // that needs an entry under sys/dev/block.
            blockDevice(fixture, QStringLiteral("sys/devices/virtual/block/dm-1"), QStringLiteral("253:1"));
            rootDevice = QStringLiteral("253:1");
            kernelName = QStringLiteral("dm-1");
        } else {
            blockDevice(fixture, part, rootDevice);
        }
        // The link is tied to the root by the last part of its target, the kernel name, so for the
        // LVM case it must be dm-1 and not sda3.
        if (c.label)
            fixture.link(QStringLiteral("dev/disk/by-label/") + QString::fromUtf8(c.label), QStringLiteral("../../") + kernelName);
        // The /proc line comes first to show that the root is picked by its mount point "/" and
        // not by its place. The third field is the device number, and the file system type follows
        // the lone dash.
        fixture.file(QStringLiteral("proc/self/mountinfo"),
                     "22 1 0:21 / /proc rw - proc proc rw\n29 1 " + rootDevice.toLatin1()
                         + " / / rw,relatime shared:1 - ext4 /dev/mapper/x rw\n");
        const ComputerDetailsReader::Disk disk_ = ComputerDetailsReader::disk(fixture.root);
        EXPECT_EQ(disk_.name, QString::fromUtf8(c.diskName)) << c.name;
        EXPECT_EQ(disk_.fileSystem, QStringLiteral("ext4")) << c.name;
        EXPECT_EQ(disk_.driveSize, 976773168LL * 512) << c.name;
        EXPECT_EQ(disk_.internal, c.internal) << c.name;
        EXPECT_EQ(disk_.encrypted, c.luks) << c.name;
        // Nothing in the fixture states the total and free space, so just their presence is
        // checked.
        EXPECT_TRUE(disk_.total && disk_.free) << c.name;
    }
    // A container's overlay root: sizes but no drive.
    FixtureRoot overlay;
    // Device 0:52 has no entry under sys/dev/block, so there is no drive to follow and the drive
    // facts stay absent. A file system type without a title of its own is shown in capitals.
    overlay.file(QStringLiteral("proc/self/mountinfo"), "500 400 0:52 / / rw - overlay overlay rw,lowerdir=/a\n");
    const ComputerDetailsReader::Disk none = ComputerDetailsReader::disk(overlay.root);
    EXPECT_EQ(none.name, QStringLiteral("overlay"));
    EXPECT_FALSE(none.driveSize || none.internal || none.encrypted);
    EXPECT_EQ(none.fileSystem, QStringLiteral("OVERLAY"));
}

TEST(ComputerDetailsReaders, FileSystemTitles)
{
    // The titles are not a plain change of case: vfat becomes FAT, ntfs3 becomes NTFS and ext4
    // stays as it is.
    const std::pair<const char *, const char *> titles[] = {
        {"ext4", "ext4"}, {"btrfs", "Btrfs"}, {"xfs", "XFS"}, {"vfat", "FAT"}, {"exfat", "exFAT"}, {"ntfs3", "NTFS"}, {"zfs", "ZFS"}};
    for (const auto &[type, title] : titles)
        EXPECT_EQ(ComputerDetailsReader::fileSystemTitle(QString::fromLatin1(type)), QString::fromLatin1(title)) << type;
}

TEST(ComputerDetailsReaders, ThermalStateAgainstTripPoints)
{
    struct Zone {
        // Thousandths of a degree Celsius, as the kernel gives them, for the trip points too:
        // 45000 is 45 °C.
        int temp;
        QList<std::pair<const char *, int>> trips;
    };
    struct Case {
        const char *name;
        QList<Zone> zones;
        std::optional<ComputerLevel> level;
    };
    // The hottest finding over the zones decides: in the second case the first zone is cool at 45
    // °C, but the other is at 92 °C, past its passive point of 90 °C, so the state is serious.
    // Reaching a hot point is critical. Zones without trip points give no state, since a
    // temperature alone has nothing to be measured against.
    const Case cases[] = {
        {"cool", {Zone{45000, {{"passive", 90000}, {"critical", 105000}}}}, ComputerLevel::normal},
        {"passive reached", {Zone{45000, {{"critical", 105000}}}, Zone{92000, {{"passive", 90000}, {"critical", 105000}}}},
         ComputerLevel::serious},
        {"hot reached", {Zone{101000, {{"passive", 90000}, {"hot", 100000}}}}, ComputerLevel::critical},
        {"zones without trips", {Zone{50000, {}}}, std::nullopt},
        {"no zones", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        FixtureRoot fixture;
        // Cooling devices share the folder with the zones and must not be read as one; in the "no
        // zones" case this is the folder's sole entry.
        fixture.folder(QStringLiteral("sys/class/thermal/cooling_device0"));
        for (int z = 0; z < c.zones.size(); ++z) {
            const QString folder = QStringLiteral("sys/class/thermal/thermal_zone%1/").arg(z);
            fixture.file(folder + QStringLiteral("temp"), QByteArray::number(c.zones.at(z).temp));
            for (int t = 0; t < c.zones.at(z).trips.size(); ++t) {
                // A trip point is a pair of files joined by its index: the type in one and the
                // temperature in the other.
                fixture.file(folder + QStringLiteral("trip_point_%1_type").arg(t), c.zones.at(z).trips.at(t).first);
                fixture.file(folder + QStringLiteral("trip_point_%1_temp").arg(t), QByteArray::number(c.zones.at(z).trips.at(t).second));
            }
        }
        EXPECT_EQ(ComputerDetailsReader::thermalState(fixture.root), c.level) << c.name;
    }
}

TEST(ComputerDetailsReaders, BatteriesInEnergyOrChargeAndNeverADevicesOwn)
{
    using Files = QList<std::pair<const char *, QByteArray>>;
    struct Supply {
        const char *name;
        Files files;
    };
    const Supply mains{"AC", {{"type", "Mains"}, {"online", "1"}}};
    const Supply mainsOff{"AC", {{"type", "Mains"}, {"online", "0"}}};
    // The scope "Device" marks a battery that belongs to a peripheral. Without that check its 40
    // percent could be reported as the computer's charge.
    const Supply mouse{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "40"}, {"status", "Discharging"}}};
    // Energies are in microwatt-hours, power in microwatts and voltage in microvolts. The design
    // figure in mAh is 57 Wh / 11.4 V = 5000, and 50 of 57 is 87.7 percent, rounded to 88.
    const Supply energy{"BAT0",
                        {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "80"}, {"energy_now", "40000000"},
                         {"energy_full", "50000000"}, {"energy_full_design", "57000000"}, {"voltage_min_design", "11400000"},
                         {"power_now", "10000000"}, {"cycle_count", "0"}, {"health", "Good"}}};
    // This battery reports charge instead of energy and has no capacity file, so the percentage is
    // worked out: 2000000 of 4000000 is 50. Its health is 4000000 of 5000000, 80 percent. temp is
    // in tenths of a degree, so 301 is 30.1.
    const Supply charge{"BAT1",
                        {{"type", "Battery"}, {"status", "Charging"}, {"charge_now", "2000000"}, {"charge_full", "4000000"},
                         {"charge_full_design", "5000000"}, {"current_now", "1000000"}, {"cycle_count", "312"}, {"temp", "301"},
                         {"health", "Dead"}}};
    struct Case {
        const char *name;
        QList<Supply> supplies;
        std::optional<ComputerBattery> battery;
    };
    // Fields not set here are expectations as well: cycles, for one, has to stay as in a fresh
    // ComputerBattery although the file says 0.
    ComputerBattery inEnergy;
    inEnergy.charge = 80;
    inEnergy.maximumCapacity = 88;    // 50 of 57 Wh
    inEnergy.fullChargeMAh = 4386;    // 50 Wh at 11.4 V
    inEnergy.designMAh = 5000;
    inEnergy.condition = ComputerBatteryCondition::normal;
    inEnergy.minutesToEmpty = 240;    // 40 Wh at 10 W
    ComputerBattery inCharge;
    inCharge.charge = 50;
    inCharge.isCharging = true;
    // No mains supply is listed in this case; charging alone is enough to count as plugged in.
    inCharge.isPluggedIn = true;
    inCharge.maximumCapacity = 80;
    inCharge.fullChargeMAh = 4000;
    inCharge.designMAh = 5000;
    inCharge.cycles = 312;
    inCharge.temperature = 30.1;
    inCharge.condition = ComputerBatteryCondition::serviceRecommended;
    inCharge.minutesToFull = 120;     // 2 Ah to go at 1 A
    // The mains add the plug and nothing else: the status file still says Discharging, so the
    // battery isn't charging and the 240 minutes to empty stay.
    ComputerBattery onMains = inEnergy;
    onMains.isPluggedIn = true;
    const Case cases[] = {
        {"energy, on battery", {mainsOff, energy}, inEnergy},
        {"charge, charging", {charge}, inCharge},
        {"the mouse's battery is not the computer's", {mouse, mains, energy}, onMains},
        {"only a mouse", {mouse}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        FixtureRoot fixture;
        // Created even when there are no supplies, so that the "none" case is an empty folder and
        // not a missing one.
        fixture.folder(QStringLiteral("sys/class/power_supply"));
        for (const Supply &supply : c.supplies)
            for (const auto &[file, content] : supply.files)
                fixture.file(QStringLiteral("sys/class/power_supply/%1/%2").arg(QLatin1String(supply.name), QLatin1String(file)), content + '\n');
        const std::optional<ComputerBattery> battery = ComputerBattery::read(fixture.root);
        // ASSERT ends the test on a mismatch, so below a battery that was read always has an
        // expected one to compare with.
        ASSERT_EQ(battery.has_value(), c.battery.has_value()) << c.name;
        if (battery) {
            EXPECT_EQ(battery->charge, c.battery->charge) << c.name;
            EXPECT_EQ(battery->isCharging, c.battery->isCharging) << c.name;
            EXPECT_EQ(battery->isPluggedIn, c.battery->isPluggedIn) << c.name;
            EXPECT_EQ(battery->maximumCapacity, c.battery->maximumCapacity) << c.name;
            EXPECT_EQ(battery->fullChargeMAh, c.battery->fullChargeMAh) << c.name;
            EXPECT_EQ(battery->designMAh, c.battery->designMAh) << c.name;
            EXPECT_EQ(battery->cycles, c.battery->cycles) << c.name;
            EXPECT_EQ(battery->condition, c.battery->condition) << c.name;
            EXPECT_EQ(battery->minutesToEmpty, c.battery->minutesToEmpty) << c.name;
            EXPECT_EQ(battery->minutesToFull, c.battery->minutesToFull) << c.name;
            EXPECT_EQ(battery->temperature.has_value(), c.battery->temperature.has_value()) << c.name;
            // Compared with a tolerance, since 30.1 has no exact binary form; a difference in
            // presence has been reported just above.
            if (battery->temperature && c.battery->temperature) {
                EXPECT_NEAR(*battery->temperature, *c.battery->temperature, 0.01) << c.name;
            }
        }
    }
}

TEST(ComputerDetailsReaders, DisplaysFromTheScreensFacts)
{
    ComputerDisplay::Facts laptop;
    laptop.manufacturer = QStringLiteral("BOE");
    laptop.model = QStringLiteral("0x0BCA");
    laptop.connector = QStringLiteral("eDP-1");
    // The diagonal of 302 by 196 mm is about 360 mm, which divided by 25.4 is 14.17 inches,
    // rounded to 14.2.
    laptop.millimetres = QSizeF(302, 196);
    // Points are logical units: times the pixel ratio of 2 they give 3024 by 1964 real pixels. As
    // the two sizes differ, looksLike is reported.
    laptop.points = QSize(1512, 982);
    laptop.pixelRatio = 2;
    laptop.refreshRate = 59.95;
    const ComputerDisplay built = ComputerDisplay::fromFacts(laptop);
    EXPECT_EQ(built.name, QStringLiteral("BOE 0x0BCA"));
    EXPECT_EQ(built.inches, 14.2);
    EXPECT_EQ(built.pixels, QSize(3024, 1964));
    EXPECT_EQ(built.looksLike, QSize(1512, 982));
    // The rate is rounded to whole hertz, so 59.95 becomes 60.
    EXPECT_EQ(built.hertz, 60);
    // The connector is what shows a built-in panel here: eDP-1 counts as one, HDMI-A-1 below does
    // not.
    EXPECT_TRUE(built.isBuiltIn);

    ComputerDisplay::Facts external;
    external.connector = QStringLiteral("HDMI-A-1");
    external.points = QSize(2560, 1440);
    const ComputerDisplay plain = ComputerDisplay::fromFacts(external);
    EXPECT_EQ(plain.name, QStringLiteral("HDMI-A-1")) << "no maker or model: the connector's name";
    EXPECT_FALSE(plain.inches) << "no physical size";
    EXPECT_FALSE(plain.looksLike) << "drawn at its own pixels";
    EXPECT_FALSE(plain.isBuiltIn);
}

// A power-profiles service of the test's own, on a private bus.
class PowerProfiles : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Any other call is left unhandled by returning false. Which property is asked for isn't
        // looked at, so each Get receives the profile.
        if (message.member() != QLatin1String("Get"))
            return false;
        // A property read has to return its value wrapped in a D-Bus variant; a bare string would
        // have the wrong signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
        return true;
    }
    QString profile;
};

TEST(ComputerDetailsReaders, PowerSaverFromThePowerProfilesService)
{
    TempHome home;
    // The socket lies in the temporary home, so the bus has no link with the session or system bus
    // of the machine. The policy lets any client own any name, which the fake service needs.
    const QString config = home.file(
        QStringLiteral("bus.conf"),
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
        "<listen>unix:dir=" + home.folder(QStringLiteral("bus")).toUtf8() + "</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n");
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (busDaemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QProcess daemon;
    // --nofork keeps the daemon as our own child, so that kill() below reaches it. It prints its
    // address on standard output, and that line also tells that it is ready for clients.
    daemon.start(busDaemon,
                 {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // The connection objects live in this inner block so that they are gone when the names are
        // disconnected below; Qt closes a connection after its last object has been dropped.
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("power-client"));
        // The read blocks, as on its worker; the fake answers here meanwhile.
        const auto ask = [&] {
            QFuture<std::optional<bool>> answer = QtConcurrent::run([client] { return ComputerDetailsReader::powerSaverOn(client); });
            // qWait keeps this thread's event loop running, and the fake service answers from that
            // loop. Waiting on the future directly would block the loop, and the call could not be
            // answered.
            while (!answer.isFinished())
                QTest::qWait(10);
            return answer.result();
        };
        EXPECT_EQ(ask(), std::nullopt) << "without the service the fact is absent";

        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("power-service"));
        PowerProfiles profiles;
        // The object is registered before the name is claimed, so whoever sees the name finds the
        // object behind it.
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/net/hadess/PowerProfiles"), &profiles));
        ASSERT_TRUE(service.registerService(QStringLiteral("net.hadess.PowerProfiles")));
        const std::pair<const char *, std::optional<bool>> cases[] = {
            {"power-saver", true}, {"balanced", false}, {"performance", false}, {"", std::nullopt}};
        for (const auto &[profile, on] : cases) {
            // Set without a lock: handleMessage runs on this thread's event loop, and the previous
            // question has been answered by now.
            profiles.profile = QString::fromLatin1(profile);
            EXPECT_EQ(ask(), on) << profile;
        }
        // profiles is destroyed at the end of this block, so the bus has to let go of it first.
        service.unregisterObject(QStringLiteral("/net/hadess/PowerProfiles"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("power-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("power-client"));
    daemon.kill();
    // Waits for the killed daemon to end, so that the QProcess isn't destroyed with its process
    // still running.
    daemon.waitForFinished(5000);
}

// A session keeps what cannot change and reads the rest afresh: each read gives what a
// fresh read of the same tree gives, a supply or file gone meanwhile included.
TEST(ComputerDetailsReaders, SessionReadsAgainWhatChanges)
{
    FixtureRoot fixture;
    // The files from here to the trip points hold still during the steps, apart from mm_stat,
    // which state() rewrites.
    fixture.file(QStringLiteral("etc/os-release"), "PRETTY_NAME=\"Fedora Linux 40\"\n");
    fixture.file(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nmodel name\t: Chip One\n");
    fixture.file(QStringLiteral("sys/block/zram0/mm_stat"), "4096000 1000 777 0 777 0 0 0 0\n");
    fixture.file(QStringLiteral("sys/class/thermal/thermal_zone0/trip_point_0_type"), "passive\n");
    fixture.file(QStringLiteral("sys/class/thermal/thermal_zone0/trip_point_0_temp"), "90000\n");
    const QString battery = QStringLiteral("sys/class/power_supply/BAT0/");
    fixture.file(battery + QStringLiteral("type"), "Battery\n");
    // Writes the files that change between reads. With these contents the pressure has no full
    // stall, and the zram figure lands in the third column of mm_stat, where the reader looks for
    // it.
    const auto state = [&](const QByteArray &available, const QByteArray &some, const QByteArray &zram, const QByteArray &temp,
                           const QByteArray &charge) {
        fixture.file(QStringLiteral("proc/meminfo"), "MemTotal: 16000 kB\nMemAvailable: " + available + " kB\nAnonPages: 10 kB\n");
        fixture.file(QStringLiteral("proc/pressure/memory"), "some avg10=" + some + " avg60=0\nfull avg10=0.00 avg60=0\n");
        fixture.file(QStringLiteral("sys/block/zram0/mm_stat"), "4096000 1000 " + zram + " 0 0 0 0\n");
        fixture.file(QStringLiteral("sys/class/thermal/thermal_zone0/temp"), temp + '\n');
        fixture.file(battery + QStringLiteral("capacity"), charge + '\n');
    };
    ComputerDetailsReader::Sources sources;
    sources.root = fixture.root;
    // The session starts before state() has written meminfo, the temperature or the charge, so it
    // can't rely on files that were there at its start.
    ComputerDetailsReader::Session session(sources);

    struct Step {
        const char *name;
        QByteArray available, some, zram, temp, charge;
        bool batteryGone;
    };
    // From the first step to the second, used memory goes from 16000 - 12000 = 4000 kB to 12000
    // kB, and the temperature from 45 °C to 95 °C, past the passive trip point at 90 °C.
    const Step steps[] = {
        {"first", "12000", "0.50", "777", "45000", "80", false},
        {"all changed", "4000", "12.00", "999", "95000", "79", false},
        {"battery taken out", "4000", "12.00", "999", "95000", "79", true},
    };
    std::optional<ComputerDetails> first;
    for (const Step &step : steps) {
        // state() has to run before the battery is removed, because it writes the capacity file
        // and would bring the folder back.
        state(step.available, step.some, step.zram, step.temp, step.charge);
        if (step.batteryGone)
            QDir(fixture.root + u'/' + battery).removeRecursively();
        const ComputerDetails kept = session.read({}, {});
        // The fresh read is the measure for the session. Where the right value is known it is
        // checked directly as well, since the two could agree on a wrong one.
        const ComputerDetails fresh = ComputerDetailsReader::read(sources, {}, {});
        EXPECT_EQ(kept.memoryUsed, fresh.memoryUsed) << step.name;
        EXPECT_EQ(kept.memoryUsed, (16000 - step.available.toLongLong()) * kKiB) << step.name;
        EXPECT_EQ(kept.memoryPressure, fresh.memoryPressure) << step.name;
        ASSERT_TRUE(kept.memoryUse && fresh.memoryUse) << step.name;
        EXPECT_EQ(kept.memoryUse->compressed, step.zram.toLongLong()) << step.name;
        EXPECT_EQ(kept.thermalState, fresh.thermalState) << step.name;
        EXPECT_EQ(kept.battery, fresh.battery) << step.name;
        // A battery taken out has to become absent; the session must not go on giving its last
        // charge.
        EXPECT_EQ(kept.battery.has_value(), !step.batteryGone) << step.name;
        if (kept.battery) {
            EXPECT_EQ(kept.battery->charge, step.charge.toLongLong()) << step.name;
        }
        EXPECT_EQ(kept.diskTotal, fresh.diskTotal) << step.name;
        EXPECT_EQ(kept.chip, QStringLiteral("Chip One")) << step.name;
        // The first result is kept aside to show after the loop that the steps began from normal
        // levels, so the later ones really were a change.
        if (!first)
            first = kept;
    }
    EXPECT_EQ(first->memoryPressure, ComputerLevel::normal);
    EXPECT_EQ(first->thermalState, ComputerLevel::normal);

    // What cannot change is read once: a changed processor name is not read again.
    fixture.file(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nmodel name\t: Chip Two\n");
    EXPECT_EQ(session.read({}, {}).chip, QStringLiteral("Chip One"));
    // The file did change, as a read without a session shows, so the old name above comes from
    // what the session kept.
    EXPECT_EQ(ComputerDetailsReader::read(sources, {}, {}).chip, QStringLiteral("Chip Two"));
}

TEST(ComputerDetailsReaders, KeptFilesReadTheirContentAfresh)
{
    // A file of the kernel's, kept open: reading /proc/self/io counts the bytes read, so
    // the second read sees the first.
    if (QFileInfo::exists(QStringLiteral("/proc/self/io"))) {
        KernelFiles::Kept io(QStringLiteral("/proc/self/io"));
        const QByteArray before = io.read();
        ASSERT_TRUE(before.startsWith("rchar:"));
        EXPECT_NE(io.read(), before);
    }
    // A file elsewhere, replaced meanwhile: its new content.
    FixtureRoot fixture;
    const QString path = fixture.root + QStringLiteral("/value");
    fixture.file(QStringLiteral("value"), "one\n");
    KernelFiles::Kept kept(path);
    EXPECT_EQ(kept.read(), "one\n");
    // A handle held open on the removed file could still give "one". The read has to notice that
    // the path is gone and give nothing, and then find the new file under the same path.
    QFile::remove(path);
    EXPECT_EQ(kept.read(), QByteArray());
    fixture.file(QStringLiteral("value"), "two\n");
    EXPECT_EQ(kept.read(), "two\n");
}

// On this machine the facts agree with the system's own tools where both give them.
}
