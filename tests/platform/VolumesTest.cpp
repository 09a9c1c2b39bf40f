/*
 * Feeds hand-written mount tables in the kernel's mountinfo format to Volumes and checks each
 * stage of what it makes of them: parsed entries, the filtered list of volumes, path lookups and
 * change signals. The static functions work on literal text alone, while the fixture tests build a
 * Volumes on a table file in a temporary home and may then pass it new tables through
 * applyMountInfo, so no drive has to be mounted. Expected indexes and counts follow from the order
 * of the lines in the shared tables, so a line added or moved there shifts them. Sizes and unmount
 * answers arrive only while the event loop runs.
 */
#include "platform/Volumes.h"
#include "support/Eventually.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Six valid mounts, entries 0 to 5. Before " - " stand the mount id, parent id, device number,
// root inside the file system, mount point, options and any number of optional fields; after it
// stand type, source and super options. Only / and /boot are expected to be shown as volumes.
const QByteArray kBase =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw,size=24682124k\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "33 28 8:2 / /boot rw,relatime shared:5 master:2 - ext4 /dev/sda2 rw\n"
    "40 28 0:44 / /snap/core/1 ro,nodev,relatime shared:9 - squashfs /dev/loop0 ro\n";

// The doubled backslash leaves the four characters \040 in the text, the octal escape the kernel
// writes for a space, because a bare space would end the field. Appended to kBase this is entry 6,
// a child of mount 28, the root.
const QByteArray kStick =
    "50 28 8:17 / /media/alice/USB\\040Stick rw,nosuid,nodev,relatime shared:30 - vfat /dev/sdb1 rw,fmask=0022\n";

class WithFixture : public ::testing::Test {
protected:
    // The object is built straight in the caller's variable, which matters because a QObject can
    // be neither copied nor moved. The fixed user name keeps the results independent of who runs
    // the tests.
    Volumes make(const QByteArray &text)
    {
        return Volumes(home.file(QStringLiteral("mountinfo"), text), QStringLiteral("alice"));
    }
    // A fixture member, so it outlives the Volumes that a test body creates on the table file
    // inside it.
    TempHome home;
};

}

TEST(Volumes, ParsesMountInfoLinesWithEscapesAndOptionalFields)
{
    // Of the five lines added to the seven mounts, two are kept: the nfs4 share as entry 7 and
    // /mnt/short as entry 8. The garbage line, the one whose id is "x" and the empty one are
    // dropped without disturbing their neighbours, which gives 9.
    const QByteArray text = kBase + kStick
        + "garbage line\n"
          "61 28 0:50 /sub /mnt/tab\\011and\\134slash ro,relatime - nfs4 server:/export\\040x rw,vers=4.2\n"
          "62 28 0:51 / /mnt/short rw - ext4 /dev/sdc1\n"
          "x 28 0:52 / /mnt/bad rw - ext4 /dev/sdd1 rw\n"
          "\n";
    const QList<MountEntry> entries = Volumes::parseMountInfo(text);
    // A wrong count must end the test here, since the at() calls below need indexes up to 8.
    ASSERT_EQ(entries.size(), 9);

    const MountEntry &root = entries.at(3);
    EXPECT_EQ(root.mountId, 28);
    EXPECT_EQ(root.parentId, 1);
    EXPECT_EQ(root.deviceNumber, QStringLiteral("254:0"));
    EXPECT_EQ(root.mountPoint, QStringLiteral("/"));
    EXPECT_EQ(root.fsType, QStringLiteral("ext4"));
    EXPECT_EQ(root.source, QStringLiteral("/dev/vda"));
    EXPECT_FALSE(root.readOnly());

    const MountEntry &boot = entries.at(4); // two optional fields before the separator
    EXPECT_EQ(boot.fsType, QStringLiteral("ext4"));
    EXPECT_EQ(boot.source, QStringLiteral("/dev/sda2"));

    const MountEntry &stick = entries.at(6);
    EXPECT_EQ(stick.mountPoint, QStringLiteral("/media/alice/USB Stick"));
    EXPECT_EQ(stick.fsType, QStringLiteral("vfat"));

    const MountEntry &share = entries.at(7);
    EXPECT_EQ(share.root, QStringLiteral("/sub"));
    // \011 is octal for 9, a tab, and \134 is octal for 92, a backslash. A decoded backslash must
    // not be taken for the start of another escape.
    EXPECT_EQ(share.mountPoint, QStringLiteral("/mnt/tab\tand\\slash"));
    EXPECT_EQ(share.source, QStringLiteral("server:/export x"));
    // This share has ro in its mount options but rw in its super options, so ro for the mount
    // alone is enough to make it read-only.
    EXPECT_TRUE(share.readOnly());

    EXPECT_EQ(entries.at(8).mountPoint, QStringLiteral("/mnt/short"));
    // The line ends after the source. It is still a usable mount, so it is kept with empty super
    // options instead of being dropped like a damaged one.
    EXPECT_TRUE(entries.at(8).superOptions.isEmpty());
    EXPECT_TRUE(entries.at(5).readOnly()); // squashfs ro
}

TEST(Volumes, DecodesOnlyWholeOctalEscapes)
{
    // An escape is a backslash and three octal digits: 040 is 4 * 8 = 32, a space. With two
    // digits, or with an 8 or 9 among them, the text stays as written.
    EXPECT_EQ(Volumes::decodeField("a\\040b"), QStringLiteral("a b"));
    EXPECT_EQ(Volumes::decodeField("a\\04"), QStringLiteral("a\\04"));
    EXPECT_EQ(Volumes::decodeField("a\\089"), QStringLiteral("a\\089"));
    // Octal 303 and 251 are the bytes 0xC3 and 0xA9, which only together are the UTF-8 form of é.
    // The escapes therefore have to become bytes before the field is read as UTF-8.
    EXPECT_EQ(Volumes::decodeField("caf\\303\\251"), QStringLiteral("café"));
}

TEST(Volumes, UserDrivesLiveInTheUsersDriveFolders)
{
    struct Case {
        const char *path;
        bool drive;
    };
    // A drive sits directly inside /media/<user>, /run/media/<user> or /mnt, and /mnt itself
    // counts too, while /media/alice does not. Whole folder names are compared, so /mntx and
    // alice2 fail, and so does anything one level deeper.
    const Case cases[] = {
        {"/media/alice/USB", true},     {"/run/media/alice/Disk", true}, {"/mnt/data", true},
        {"/mnt", true},                 {"/media/bob/USB", false},       {"/media/alice", false},
        {"/mntx/data", false},          {"/home/alice", false},          {"/", false},
        {"/run/media/alice2/X", false}, {"/mnt/sandbox/env/python", false}, {"/media/alice/USB/inner", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Volumes::isUserDrivePath(QString::fromLatin1(c.path), QStringLiteral("alice")), c.drive) << c.path;
}

TEST(Volumes, ShownVolumesLeaveOutPseudoFileSystemsAndHiddenMounts)
{
    // A second mount on the same point as kStick, with the stick's mount 50 as its parent. The
    // table then holds two entries for one path, of which the list may show one.
    const QByteArray stacked = "70 50 8:33 / /media/alice/USB\\040Stick ro,relatime - exfat /dev/sdc1 ro\n";
    const QList<Volume> volumes = Volumes::volumesFrom(Volumes::parseMountInfo(kBase + kStick + stacked),
                                                       QStringLiteral("alice"));
    QStringList points;
    for (const Volume &volume : volumes)
        points << volume.mountPoint;
    EXPECT_EQ(points, (QStringList{QStringLiteral("/"), QStringLiteral("/boot"), QStringLiteral("/media/alice/USB Stick")}));
    const Volume &stick = volumes.at(2);
    EXPECT_EQ(stick.device, QStringLiteral("/dev/sdc1")); // the later mount hides the first
    EXPECT_EQ(stick.fsType, QStringLiteral("exfat"));
    EXPECT_TRUE(stick.readOnly);
    EXPECT_TRUE(stick.isUserDrive);
    EXPECT_TRUE(stick.canEject);
    // The name is the last part of the mount point; the root has no such part and shows "/"
    // instead.
    EXPECT_EQ(stick.name, QStringLiteral("USB Stick"));
    EXPECT_FALSE(volumes.at(0).isUserDrive);
    EXPECT_FALSE(volumes.at(0).canEject);
    EXPECT_EQ(volumes.at(0).name, QStringLiteral("/"));
}

TEST_F(WithFixture, VolumeForFindsTheLongestMountPointThatHoldsThePath)
{
    Volumes volumes = make(kBase + kStick);
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/media/alice/USB Stick/photos/a.jpg"))->mountPoint,
              QStringLiteral("/media/alice/USB Stick"));
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/media/alice/USB Stick"))->mountPoint, QStringLiteral("/media/alice/USB Stick"));
    // "/media/alice/USB Stick2" starts with the text of the stick's mount point but is another
    // folder, so the match must end at a slash or at the end of the path. Here it falls back to
    // the root.
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/media/alice/USB Stick2/x"))->mountPoint, QStringLiteral("/"));
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/boot/grub/../vmlinuz"))->mountPoint, QStringLiteral("/boot"));
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/proc/1"))->mountPoint, QStringLiteral("/")); // proc is not shown
    EXPECT_EQ(volumes.userDrives().size(), 1);
}

TEST_F(WithFixture, ChangesOfTheMountTableAreReportedOnce)
{
    Volumes volumes = make(kBase);
    // The spies are attached once the first table is loaded, and they are never cleared, so every
    // size below is a running total: changed goes 1, 1, 2, 3.
    QSignalSpy mounted(&volumes, &Volumes::volumeMounted);
    QSignalSpy unmounted(&volumes, &Volumes::volumeUnmounted);
    QSignalSpy changed(&volumes, &Volumes::volumesChanged);

    volumes.applyMountInfo(kBase + kStick);
    ASSERT_EQ(mounted.size(), 1);
    EXPECT_EQ(mounted.at(0).at(0).toString(), QStringLiteral("/media/alice/USB Stick"));
    EXPECT_EQ(changed.size(), 1);
    ASSERT_TRUE(volumes.volumeAt(QStringLiteral("/media/alice/USB Stick")));

    volumes.applyMountInfo(kBase + kStick); // nothing new
    EXPECT_EQ(changed.size(), 1);

    // Only the mount options turn to ro, the super options stay rw. The mount point is the same as
    // before, so this counts as a change but not as a mount.
    QByteArray readOnly = kStick;
    readOnly.replace("rw,nosuid", "ro,nosuid");
    volumes.applyMountInfo(kBase + readOnly); // a remount changes the list, mounts nothing
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(mounted.size(), 1);
    EXPECT_TRUE(volumes.volumeAt(QStringLiteral("/media/alice/USB Stick"))->readOnly);

    volumes.applyMountInfo(kBase);
    ASSERT_EQ(unmounted.size(), 1);
    EXPECT_EQ(unmounted.at(0).at(0).toString(), QStringLiteral("/media/alice/USB Stick"));
    EXPECT_EQ(changed.size(), 3);
    EXPECT_FALSE(volumes.volumeAt(QStringLiteral("/media/alice/USB Stick")));

    // No line of this table can be parsed. /boot goes, which takes unmounted from 1 to 2, while
    // the root stays and is not reported.
    volumes.applyMountInfo(QByteArray("damaged\x01text\n"));
    // The root is there whatever the table says; everything else went.
    ASSERT_EQ(volumes.volumes().size(), 1);
    EXPECT_EQ(volumes.volumes().first().mountPoint, QStringLiteral("/"));
    EXPECT_EQ(unmounted.size(), 2);
}

TEST_F(WithFixture, SizesArriveFromAWorker)
{
    Volumes volumes = make("28 1 254:0 / / rw,relatime - ext4 /dev/root rw\n");
    QSignalSpy sizes(&volumes, &Volumes::sizesChanged);
    // wait() runs the event loop and accepts only a signal sent during the wait. The device name
    // is made up; the figures are those of the file system that really holds "/".
    ASSERT_TRUE(sizes.wait(5000));
    const Volume root = *volumes.volumeAt(QStringLiteral("/"));
    EXPECT_GT(root.bytesTotal, 0);
    EXPECT_GE(root.bytesFree, 0);
    EXPECT_LE(root.bytesFree, root.bytesTotal);
}

TEST_F(WithFixture, UnmountOfWhatIsNotMountedFailsLaterWithAReason)
{
    // Two ways to fail: Nothing is in no table at all, while Ghost is listed but its device does
    // not exist, so the attempt itself has to fail.
    Volumes volumes = make(kBase + "80 28 8:99 / /media/alice/Ghost rw - ext4 /dev/quendo-test-no-such-device rw\n");
    for (const char *point : {"/media/alice/Nothing", "/media/alice/Ghost"}) {
        int calls = 0;
        QString error;
        // calls and error live for one round of the loop and are captured by reference, so the
        // answer is awaited before the round ends.
        volumes.eject(QString::fromLatin1(point), &volumes, [&](const QString &reason) {
            ++calls;
            error = reason;
        });
        EXPECT_EQ(calls, 0) << "must answer later, not inside the call";
        ASSERT_EVENTUALLY_EQ_WITH_TIMEOUT(calls, 1, 10000);
        EXPECT_FALSE(error.isEmpty()) << point;
    }

    bool called = false;
    {
        // The context dies at the end of this block, before the event loop has run, so an answer
        // still under way has lost its receiver. The flag lives outside the block, where a late
        // call would still show.
        QObject context;
        volumes.unmount(QStringLiteral("/media/alice/Nothing"), &context, [&](const QString &) { called = true; });
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called) << "a gone context gets no answer";
}

TEST_F(WithFixture, ATableWithoutTheRootStillHasTheRootWithItsFigures)
{
    // A chroot or a container may list no "/"; the root is there all the same.
    Volumes volumes = make("61 60 0:50 / /proc rw - proc proc rw\n"
                           "62 60 8:3 /build /build rw - ext4 /dev/sda3 rw\n");
    ASSERT_FALSE(volumes.volumes().isEmpty());
    EXPECT_EQ(volumes.volumes().first().mountPoint, QStringLiteral("/"));
    ASSERT_TRUE(volumes.volumeFor(QStringLiteral("/usr")));
    EXPECT_EQ(volumes.volumeFor(QStringLiteral("/usr"))->mountPoint, QStringLiteral("/"));
    for (const Volume &volume : volumes.volumes())
        EXPECT_FALSE(Volumes::isPseudoFileSystem(volume.fsType)) << qPrintable(volume.mountPoint);
    ASSERT_EVENTUALLY(volumes.volumeAt(QStringLiteral("/"))->bytesTotal > 0);
}

TEST(Volumes, DriveRootsAreTheFirstFolderInsideADriveFolder)
{
    // No mount table is passed: the answer comes from the path and the user name alone, whether or
    // not something is mounted there. Unlike isUserDrivePath, a deeper path is accepted and cut
    // back. The result is empty outside the drive folders and for /media/alice itself.
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/media/alice/Stick/a/b"), QStringLiteral("alice")),
              QStringLiteral("/media/alice/Stick"));
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/run/media/alice/Disk"), QStringLiteral("alice")),
              QStringLiteral("/run/media/alice/Disk"));
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/mnt/nas/share"), QStringLiteral("alice")), QStringLiteral("/mnt/nas"));
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/media/bob/Stick"), QStringLiteral("alice")), QString());
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/media/alice"), QStringLiteral("alice")), QString());
    EXPECT_EQ(Volumes::driveRootOf(QStringLiteral("/home/alice/x"), QStringLiteral("alice")), QString());
}

TEST(Volumes, AMountPointIsThePathItselfInEitherWrittenFormOfItsName)
{
    // "Café" with its accent composed, and written as e + combining accent.
    const QString composed = QStringLiteral("/media/alice/Caf\u00e9");
    const QString decomposed = QStringLiteral("/media/alice/Cafe\u0301");
    const QStringList points{QStringLiteral("/"), QStringLiteral("/media/alice/Backup"), decomposed};
    // Apart from the accent's form the match is exact: a trailing slash, another letter case, a
    // path below the mount point and the empty string are all refused.
    const struct {
        QString path;
        bool mountPoint;
    } cases[] = {
        {QStringLiteral("/"), true},
        {QStringLiteral("/media/alice/Backup"), true},
        {QStringLiteral("/media/alice/Backup/"), false},
        {QStringLiteral("/media/alice/Backup/Photos"), false},
        {QStringLiteral("/media/alice/backup"), false},
        {composed, true},
        {QStringLiteral("/media/alice/Gone"), false},
        {QString(), false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Volumes::isMountPoint(row.path, points), row.mountPoint) << row.path.toStdString();
}
