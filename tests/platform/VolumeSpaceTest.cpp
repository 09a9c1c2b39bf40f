// One reader and one way of writing a volume's size and free space, for every view of a disk:
// the start-up disk's, Smart Clean's and the insights' disk line.
#include "support/PrivateMounts.h"
#include "support/TempHome.h"

#include "browser/insights/InsightsContent.h"
#include "home/WidgetReadings.h"
#include "platform/Archive.h"
#include "platform/ComputerDetails.h"
#include "platform/PathText.h"
#include "platform/VolumeReadings.h"
#include "platform/VolumeSpace.h"
#include "tools/clean/Storage.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(VolumeSpace, UsedShareAndFreeTextRoundOneWay)
{
    const struct {
        qint64 total;
        qint64 available;
        double fraction;
        int percent;
        const char *free;
    } cases[] = {
        {500'000'000'000, 75'183'000'000, 0.849634, 85, "75.18 GB"},
        {8, 7, 0.125, 13, "7 bytes"},           // 12.5 rounds away from zero
        {64, 63, 0.015625, 2, "63 bytes"},      // 1.5625
        {1000, 1000, 0, 0, "1 KB"},
        {1000, 0, 1, 100, "0 bytes"},
        {1000, 1200, 0, 0, "1 KB"},             // more free than the total says: held to 0
        {2'000'000'000'000, 1'234'567'890, 0.999383, 100, "1.23 GB"},
        {0, 0, 0, 0, "0 bytes"},
    };
    for (const auto &c : cases) {
        const VolumeSpace space{c.total, c.available};
        EXPECT_NEAR(space.usedFraction(), c.fraction, 1e-6) << c.total << " " << c.available;
        EXPECT_EQ(space.usedPercent(), c.percent) << c.total << " " << c.available;
        EXPECT_EQ(space.availableText(), QString::fromUtf8(c.free)) << c.total << " " << c.available;
    }
}

TEST(VolumeSpace, EveryViewOfADiskReadsOneVolumeAlike)
{
    TempHome home;
    EXPECT_FALSE(VolumeSpace::read(home.path(QStringLiteral("no/such/place"))));
    EXPECT_FALSE(VolumeReadings::read(home.path(QStringLiteral("no/such/place"))));
    const QByteArray drive = QFile::encodeName(home.folder(QStringLiteral("drive")));
    // A volume of its own that nothing else writes to, so every reading sees the same numbers.
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::tmpfs(drive, 8 << 20))
            return 2;
        const int fd = ::open(QByteArray(drive + "/blob").constData(), O_WRONLY | O_CREAT, 0644);
        const QByteArray block(1 << 20, 'b');
        for (int i = 0; i < 2; ++i)
            if (::write(fd, block.constData(), size_t(block.size())) != block.size())
                return 3;
        ::close(fd);
        const QString path = QString::fromUtf8(drive);
        const std::optional<VolumeSpace> space = VolumeSpace::read(path);
        if (!space || space->total != (8 << 20) || space->available != (6 << 20)) {
            std::fprintf(stderr, "read %lld of %lld\n", space ? space->available : -1LL, space ? space->total : -1LL);
            return 4;
        }
        const ComputerDetailsReader::Disk about = ComputerDetailsReader::diskSpace(path);
        if (about.total != space->total || about.free != space->available)
            return 5;
        const std::optional<VolumeReadings::Reading> shared = VolumeReadings::read(path);
        if (!shared || shared->space != space)
            return 6;
        // The insights' line shows at the top of the volume only.
        const std::optional<VolumeReadings::Reading> root = DiskUse::ofVolumeRoot(path);
        if (!root || *root != *shared || DiskUse::of(root->space) != DiskUse{space->total - space->available, space->total})
            return 7;
        ::mkdir(QByteArray(drive + "/inside").constData(), 0755);
        if (DiskUse::ofVolumeRoot(path + QStringLiteral("/inside")))
            return 8;
        // Smart Clean's disk, also where the mount table does not list the volume (a chroot).
        for (const bool tableHidden : {false, true}) {
            if (tableHidden && !PrivateMounts::bind("/dev/null", "/proc/self/mountinfo"))
                return 9;
            const std::optional<BrushUp::DiskReading> disk = BrushUp::readDisk(path);
            if (!disk || disk->reading != *shared || disk->disk().total != space->total
                || disk->disk().available != space->available || disk->name.isEmpty()) {
                std::fprintf(stderr, "Smart Clean, table hidden %d: %lld of %lld\n", int(tableHidden),
                             disk ? disk->disk().available : -1LL, disk ? disk->disk().total : -1LL);
                return 10;
            }
        }
        // The room an archive may unpack into is the same reading.
        if (Archive::availableBytes(path) != space->available)
            return 11;
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(VolumeSpace, AFolderWhoseNameIsNotUtf8IsReadByItsOwnBytes)
{
    TempHome home;
    const QByteArray odd = QFile::encodeName(home.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    const std::optional<VolumeSpace> space = VolumeSpace::read(PathText::decode(odd));
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0);
}
