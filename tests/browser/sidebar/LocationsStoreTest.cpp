/*
 * Follows a mount table on its way to sidebar rows, first through static functions on fixed text
 * and then through a live store. Volumes parses and filters the table, and
 * LocationsStore::assemble puts the home first, then the startup disk, the drives and the bin. A
 * live store does its reading in the background, so those tests wait until isReading() is false
 * before they rely on the rows or count reads. Changes reach the store through the Volumes object
 * it was built with.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"
#include "support/GlobalPoolStall.h"

#include "browser/sidebar/LocationsStore.h"
#include "platform/Volumes.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>
#include <QSignalSpy>

namespace {

// A mount table as a desktop machine gives it: snaps, binds, the EFI partition, /run and
// its user folders, a USB stick, a network share, a second mount of the root's btrfs, and a
// tool's memory file system deep inside /mnt.
const QByteArray kDesktopTable =
    "21 26 0:20 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
    "22 26 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:13 - proc proc rw\n"
    "23 26 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8104456k,nr_inodes=2026114,mode=755\n"
    "25 26 0:23 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1627096k,mode=755\n"
    "26 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "29 26 259:1 / /boot/efi rw,relatime shared:30 - vfat /dev/nvme0n1p1 rw,fmask=0077,dmask=0077\n"
    "31 26 7:0 / /snap/core22/1380 ro,nodev,relatime shared:32 - squashfs /dev/loop0 ro\n"
    "32 26 7:1 / /snap/firefox/4173 ro,nodev,relatime shared:34 - squashfs /dev/loop1 ro\n"
    "40 26 259:2 /var/lib/docker /srv/docker rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "41 26 259:3 / /home rw,relatime shared:40 - ext4 /dev/nvme0n1p3 rw\n"
    "45 25 0:45 / /run/user/1000 rw,nosuid,nodev,relatime shared:400 - tmpfs tmpfs rw,size=1627092k,mode=700,uid=1000\n"
    "46 45 0:46 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:410 - fuse.portal portal rw,user_id=1000\n"
    "50 25 8:17 / /media/alice/USB\\040Stick rw,nosuid,nodev,relatime shared:500 - vfat /dev/sdb1 rw,fmask=0022\n"
    "51 26 8:17 /Photos /home/alice/Photos rw,relatime shared:500 - vfat /dev/sdb1 rw\n"
    "52 26 0:50 / /mnt/nas rw,relatime shared:510 - nfs4 nas:/export rw,vers=4.2\n"
    "53 26 0:51 / /mnt/scratch rw,relatime shared:520 - tmpfs tmpfs rw,size=1g\n"
    "54 26 0:52 / /data rw,relatime shared:530 - ext4 /dev/sdc1 rw\n"
    "55 26 0:53 / /data/recovery rw,relatime shared:540 - ext4 /dev/sdc9 rw\n"
    "56 26 0:54 / /mnt/sandbox/env/v1/python ro,nosuid,nodev,relatime - tmpfs tools ro,size=4k\n";

// Keeps the row order, so one comparison checks both which rows there are and how they are sorted.
QStringList titles(const QList<SidebarLocation> &rows)
{
    QStringList list;
    for (const SidebarLocation &row : rows)
        list << row.title;
    return list;
}

TEST(Locations, TheFilterOfARealMountTableKeepsTheRootAndTheDrives)
{
    // The last argument names devices to leave out: /dev/sdc9 is an ordinary ext4 mount in the
    // table, and /data/recovery is missing from the rows because of it.
    const QList<Volume> volumes = Volumes::volumesFrom(Volumes::parseMountInfo(kDesktopTable), QStringLiteral("alice"),
                                                       {QStringLiteral("/dev/sdc9")});
    const QList<SidebarLocation> rows = LocationsStore::assemble(QStringLiteral("/home/alice"), volumes,
                                                                  {{QStringLiteral("/"), QStringLiteral("Disk")}},
                                                                  QStringLiteral("/home/alice/.local/share/Trash/files"));
    // Five of the nineteen mounts are left, between the home and the Trash. The drives are sorted
    // by title with case aside: by path, USB Stick under /media would come before nas under /mnt,
    // and by character code its capital would put it before data. The root is titled "Disk" by the
    // map passed in.
    EXPECT_EQ(titles(rows), QStringList({"alice", "Disk", "data", "nas", "scratch", "USB Stick", "Trash"}));
    using Kind = SidebarLocation::Kind;
    // The size is asserted because the lines below index the rows, up to 6.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].kind, Kind::home);
    EXPECT_EQ(rows[1].kind, Kind::startupDisk);
    EXPECT_FALSE(rows[1].canEject);
    EXPECT_EQ(rows[2].kind, Kind::drive);
    EXPECT_FALSE(rows[2].canEject) << "a fixed disk outside the drive folders";
    EXPECT_EQ(rows[3].kind, Kind::network);
    EXPECT_TRUE(rows[3].canEject);
    // The table writes the space as \040, an octal escape. The path must hold the decoded form, or
    // it would name no real folder.
    EXPECT_EQ(rows[5].path, QStringLiteral("/media/alice/USB Stick"));
    EXPECT_TRUE(rows[5].canEject);
    EXPECT_EQ(rows[6].kind, Kind::bin);
}

TEST(Locations, AMountTableWithoutTheRootStillShowsIt)
{
    // Neither line has "/" as its mount point, as can happen inside a chroot. The volumes must
    // still begin with a root entry.
    const QByteArray chroot = "61 60 0:50 / /proc rw - proc proc rw\n"
                              "62 60 8:3 /build /build rw - ext4 /dev/sda3 rw\n";
    const QList<Volume> volumes = Volumes::volumesFrom(Volumes::parseMountInfo(chroot), QStringLiteral("alice"));
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first().mountPoint, QStringLiteral("/"));
    // With an empty home path and an empty bin path neither gets a row, so the startup disk comes
    // first.
    const QList<SidebarLocation> rows = LocationsStore::assemble({}, volumes, {}, {});
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().kind, SidebarLocation::Kind::startupDisk);
}

TEST(Locations, CloudNamesFollowTheirRulesAndFindNothingHere)
{
    // A known provider gets its readable name and loses the account after the dash. An unknown one
    // keeps its whole folder name, as there is no telling which part of it matters.
    EXPECT_EQ(LocationsStore::cloudProviderName(QStringLiteral("GoogleDrive-me@x.com")), QStringLiteral("Google Drive"));
    EXPECT_EQ(LocationsStore::cloudProviderName(QStringLiteral("SomeCloud-Team")), QStringLiteral("SomeCloud-Team"));
    // The name comes from the folder directly under CloudStorage, however deep the path goes.
    // CloudStorage itself is no location, so it gives no value.
    EXPECT_EQ(LocationsStore::cloudLocationName(QStringLiteral("/h/Library/CloudStorage/Dropbox/Sub"), QStringLiteral("/h")),
              QStringLiteral("Dropbox"));
    EXPECT_EQ(LocationsStore::cloudLocationName(QStringLiteral("/h/Library/CloudStorage"), QStringLiteral("/h")), std::nullopt);
    EXPECT_EQ(LocationsStore::cloudLocationName(QStringLiteral("/h/Documents"), QStringLiteral("/h")), std::nullopt);
}

TEST(Locations, ReadsAskedForDuringAReadFoldIntoOneMore)
{
    TempHome home;
    Volumes volumes(home.file(QStringLiteral("mountinfo"), kDesktopTable), QStringLiteral("alice"));
    LocationsStore store(volumes, home.path(), home.path(QStringLiteral("Trash")));
    // The read begun by the new store has to end first, or it would mix with the reads counted
    // below.
    ASSERT_EVENTUALLY(!store.isReading());
    // The gate and the counter are shared pointers copied into the read function, so a read still
    // waiting at the gate keeps them alive even if the test returns early.
    auto gate = std::make_shared<QSemaphore>();
    auto reads = std::make_shared<std::atomic<int>>(0);
    const QList<SidebarLocation> rows = store.rows();
    store.setRead([gate, reads, rows] {
        gate->acquire();
        ++*reads;
        return rows;
    });
    // The first reload starts a read, which stops at the gate. The other three arrive while it
    // runs and fold into a single pending one, so only one more start is seen here and the second
    // follows after the release.
    const int before = store.readingsStarted();
    for (int i = 0; i < 4; ++i)
        store.reload();
    EXPECT_EQ(store.readingsStarted(), before + 1);
    // Ten permits are more than the two reads need. A surplus read would therefore run and show up
    // in the counts instead of hanging at the gate.
    gate->release(10);
    ASSERT_EVENTUALLY(reads->load() == 2 && !store.isReading());
    EXPECT_EQ(store.readingsStarted(), before + 2);
}

TEST(Locations, AMountedDriveIsReadIntoTheRows)
{
    TempHome home;
    // The file holds only the root. The stick comes later through applyMountInfo, which is handed
    // the new table as bytes, so the file never has to change.
    const QString table = home.file(QStringLiteral("mountinfo"), "26 1 259:2 / / rw - ext4 /dev/vda rw\n");
    Volumes volumes(table, QStringLiteral("alice"));
    LocationsStore store(volumes, home.path(), home.path(QStringLiteral("Trash")));
    ASSERT_EVENTUALLY(!store.isReading());
    EXPECT_FALSE(store.row(QStringLiteral("/media/alice/Stick")));
    // The spy is attached after the first read and before the change, so the signal it counts
    // belongs to the mount.
    QSignalSpy changed(&store, &LocationsStore::rowsChanged);
    volumes.applyMountInfo(QByteArray("26 1 259:2 / / rw - ext4 /dev/vda rw\n"
                                      "50 26 8:17 / /media/alice/Stick rw - vfat /dev/sdb1 rw\n"));
    ASSERT_EVENTUALLY(store.row(QStringLiteral("/media/alice/Stick")).has_value());
    EXPECT_TRUE(store.row(QStringLiteral("/media/alice/Stick"))->canEject);
    EXPECT_GE(changed.count(), 1);
}

TEST(Locations, DrivesAndTheirSizesAreReadWhileTheGlobalPoolIsBusy)
{
    // A dead share can fill Qt's global pool: the drives never wait for it.
    TempHome home;
    // The stall comes before Volumes and the store are made, so the pool is already full when they
    // begin to read.
    GlobalPoolStall stall;
    Volumes volumes(home.file(QStringLiteral("mountinfo"), "26 1 259:2 / / rw - ext4 /dev/vda rw\n"), QStringLiteral("alice"));
    QSignalSpy sizes(&volumes, &Volumes::sizesChanged);
    LocationsStore store(volumes, home.path(), home.path(QStringLiteral("Trash")));
    ASSERT_EVENTUALLY(!store.isReading());
    ASSERT_EVENTUALLY(sizes.count() >= 1);
    // The size is that of the real "/" of the machine running the test, so only a value above zero
    // can be expected.
    EXPECT_GT(volumes.volumes().first().bytesTotal, 0);
}

}
