// The start-up disk reads the same on one screen: the sidebar's computer row, Home's Disk
// Space widget and About This Computer write one volume's free space and used share alike.
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "about/ComputerGroups.h"
#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/views/SidebarComputerRow.h"
#include "home/views/DiskSpaceWidget.h"
#include "platform/Defaults.h"
#include "platform/ComputerDetails.h"
#include "platform/StartupDisk.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds the disk group from nothing but a name, a total and a free size, so the texts compared
// come from the given VolumeSpace. Empty when no disk group is built.
std::optional<ComputerGroup> diskGroup(const VolumeSpace &space)
{
    ComputerDetails details;
    details.diskName = QStringLiteral("Debian");
    details.diskTotal = space.total;
    details.diskFree = space.available;
    for (const ComputerGroup &group : ComputerGroups::oneColumn(ComputerGroups::build(details, std::nullopt, false)))
        if (group.kind == ComputerGroup::Kind::disk)
            return group;
    return std::nullopt;
}

// Joins value and unit, so it makes no difference how a figure is split between them. An unknown
// label gives an empty string, which matches no expected text.
QString stat(const ComputerGroup &group, const QString &label)
{
    for (const ComputerStat &stat : group.stats)
        if (stat.label == label)
            return stat.value + stat.unit;
    return {};
}

}

TEST(FreeSpaceTexts, TheSidebarTheDiskSpaceWidgetAndAboutAgree)
{
    // The used share is rounded to the nearest whole number: 494,384,795,648 less 75,183,000,000
    // leaves 84.79 percent, shown as 85. In the third case 99.51 percent becomes 100 though 1.23
    // GB is still free, and in the fourth 999.96 MB is written as 1 GB.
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
        EXPECT_EQ(SidebarComputerFacts::freeSpaceText(space), free + QStringLiteral(" free"));
        EXPECT_EQ(DiskSpaceWidget::freeText(space), free + QStringLiteral(" free"));
        EXPECT_EQ(DiskSpaceWidget::percentText(space), QString::fromUtf8(c.used) + QStringLiteral(" %"));
        const std::optional<ComputerGroup> about = diskGroup(space);
        ASSERT_TRUE(about);
        EXPECT_EQ(stat(*about, QStringLiteral("Free")), free) << c.free;
        // About writes the percent sign without the space that the widget puts before it.
        EXPECT_EQ(stat(*about, QStringLiteral("Used")), QString::fromUtf8(c.used) + QStringLiteral("%"));
    }
}

TEST(FreeSpaceTexts, OneReadingOfTheStartUpDiskReachesAllThree)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    ComputerDetails details;
    details.diskName = QStringLiteral("Debian");
    details.diskTotal = 100'000'000'000;
    details.diskFree = 1'000'000'000;
    // Starts with 1 GB free of 100 GB, figures of its own that a reading has to replace before the
    // three texts can agree.
    AboutComputerModel about(details, false);
    SidebarComputerRow row(SidebarComputerFacts::shared(), 1.0);
    DiskSpaceWidget widget([] {}, [] { return false; }, defaults);
    // Reads all three places anew at each call. The row gives only the last part of its accessible
    // name, after the final comma.
    const auto shown = [&] {
        const std::optional<ComputerGroup> group = about.details() ? diskGroup(VolumeSpace{*about.details()->diskTotal,
                                                                                      *about.details()->diskFree})
                                                              : std::nullopt;
        return QStringList{row.accessibleName().section(QStringLiteral(", "), -1), widget.freeText(),
                           group ? stat(*group, QStringLiteral("Free")) + QStringLiteral(" free") : QString()};
    };

    // The widget on screen asks for a reading, which the sidebar and About take too.
    QSignalSpy read(&widget, &DiskSpaceWidget::diskRead);
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 1);
    ASSERT_TRUE(widget.disk());
    const QString first = widget.freeText();
    EXPECT_EQ(shown(), QStringList(3, first));

    // About reads the disk with its other facts: the sidebar and the widget follow.
    StartupDisk::shared().take(VolumeSpace{494'384'795'648, 75'183'000'000});
    EXPECT_EQ(shown(), QStringList(3, QStringLiteral("75.18 GB free")));
    EXPECT_EQ(widget.percentText(), QStringLiteral("85 %"));
}
