// The start-up disk reads the same on one screen: the sidebar's computer row, Home's Disk
// Space widget and About This Computer write one volume's free space and used share alike.
#include "about/MacGroups.h"
#include "browser/sidebar/SidebarMacFacts.h"
#include "home/views/DiskSpaceWidget.h"
#include "platform/MacDetails.h"

#include <gtest/gtest.h>

namespace {

std::optional<MacGroup> diskGroup(const VolumeSpace &space)
{
    MacDetails details;
    details.diskName = QStringLiteral("Debian");
    details.diskTotal = space.total;
    details.diskFree = space.available;
    for (const MacGroup &group : MacGroups::oneColumn(MacGroups::build(details, std::nullopt, false)))
        if (group.kind == MacGroup::Kind::disk)
            return group;
    return std::nullopt;
}

QString stat(const MacGroup &group, const QString &label)
{
    for (const MacStat &stat : group.stats)
        if (stat.label == label)
            return stat.value + stat.unit;
    return {};
}

}

TEST(FreeSpaceTexts, TheSidebarTheDiskSpaceWidgetAndAboutAgree)
{
    const struct {
        qint64 total;
        qint64 available;
        const char *free;
        const char *used;
    } cases[] = {
        {494'384'795'648, 75'183'000'000, "75.18 GB", "85"},
        {494'384'795'648, 294'384'795'648, "294.38 GB", "40"},
        {250'000'000'000, 1'234'567'890, "1.23 GB", "100"},
        {64'000'000'000, 999'960'000, "1 GB", "98"},
        {1'000'000'000'000, 312'000'000'000, "312 GB", "69"},
    };
    for (const auto &c : cases) {
        const VolumeSpace space{c.total, c.available};
        const QString free = QString::fromUtf8(c.free);
        EXPECT_EQ(SidebarMacFacts::freeSpaceText(space), free + QStringLiteral(" free"));
        EXPECT_EQ(DiskSpaceWidget::freeText(space), free + QStringLiteral(" free"));
        EXPECT_EQ(DiskSpaceWidget::percentText(space), QString::fromUtf8(c.used) + QStringLiteral(" %"));
        const std::optional<MacGroup> about = diskGroup(space);
        ASSERT_TRUE(about);
        EXPECT_EQ(stat(*about, QStringLiteral("Free")), free) << c.free;
        EXPECT_EQ(stat(*about, QStringLiteral("Used")), QString::fromUtf8(c.used) + QStringLiteral("%"));
    }
}
