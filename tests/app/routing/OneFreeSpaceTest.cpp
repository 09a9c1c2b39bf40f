#include "app/routing/RoutingFixture.h"

#include "browser/content/views/StatusBar.h"
#include "browser/model/PaneStatistics.h"
#include "browser/panes/PanesPage.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/views/SidebarComputerRow.h"
#include "home/views/DiskSpaceWidget.h"
#include "platform/StartupDisk.h"
#include "platform/VolumeReadings.h"

namespace {

// Free space of a volume is one figure wherever it shows: a reading any view makes (another
// pane, the sidebar's disk row) becomes every pane's figure for that volume at once.
class OneFreeSpace : public RoutingFixture {};

bool statusBarsSay(MainWindow &window, const QString &words)
{
    const QList<StatusBar *> bars = window.findChildren<StatusBar *>();
    if (bars.isEmpty())
        return false;
    for (StatusBar *bar : bars)
        if (bar->isVisible() && !bar->texts().join(u' ').contains(words))
            return false;
    return true;
}

TEST_F(OneFreeSpace, AReadingMadeAnywhereIsEveryViewsFigureForThatVolume)
{
    open(documents);
    ASSERT_TRUE(state().panes().setArrangement(PaneArrangement::sideBySide));
    const QList<DirectoryModel *> panes = state().panes().models();
    ASSERT_EQ(panes.size(), 2);
    panes.at(1)->navigate(home.folder(QStringLiteral("Documents/Old")), false);
    for (DirectoryModel *pane : panes)
        ASSERT_EVENTUALLY(pane->statistics().availableSpace().has_value());

    // The disk of the fixture home as the test reads it; the views hear of it only
    // through another view's reading.
    const std::optional<VolumeReadings::Reading> disk = VolumeReadings::read(documents);
    ASSERT_TRUE(disk);
    StartupDisk diskRow(documents);
    diskRow.read();
    ASSERT_EVENTUALLY(diskRow.hasRead() && !diskRow.isReading());

    // Another view reads the volume after a copy took room.
    const VolumeSpace later{disk->space.total, 123'456'789};
    VolumeReadings::shared().take({disk->device, later});
    for (DirectoryModel *pane : panes)
        EXPECT_EQ(pane->statistics().availableSpace(), later.available);
    EXPECT_EQ(diskRow.space(), later) << "the sidebar's disk row shows the same figure";
    ASSERT_EVENTUALLY(statusBarsSay(*window, QStringLiteral("123.5 MB")));

    // The disk row's own reading comes back to the panes the same way.
    const VolumeSpace latest{disk->space.total, 98'765'432};
    diskRow.take(latest);
    for (DirectoryModel *pane : panes)
        EXPECT_EQ(pane->statistics().availableSpace(), latest.available);

    // A reading of another volume changes nothing here.
    VolumeReadings::shared().take({disk->device + 1, VolumeSpace{disk->space.total, 5}});
    for (DirectoryModel *pane : panes)
        EXPECT_EQ(pane->statistics().availableSpace(), latest.available);
}

// Home's Disk Space and the sidebar's computer row show the start-up disk: when a pane (or
// any view) reads that disk anew, both show its new figure, on the real window's Home.
TEST_F(OneFreeSpace, HomeAndTheSidebarShowTheStartUpDisksNewReading)
{
    open(documents);
    state().panes().setPage(PanesPage::of(PanesPage::Kind::home));
    auto *widget = window->findChild<DiskSpaceWidget *>();
    ASSERT_TRUE(widget);
    ASSERT_EVENTUALLY(widget->isVisible() && widget->disk().has_value());
    auto *row = window->findChild<SidebarComputerRow *>();
    ASSERT_TRUE(row);
    const auto rowSays = [row] { return row->accessibleName().section(QStringLiteral(", "), -1); };
    ASSERT_EVENTUALLY(rowSays() == widget->freeText());

    const std::optional<VolumeReadings::Reading> disk = VolumeReadings::read(QStringLiteral("/"));
    ASSERT_TRUE(disk);
    for (const qint64 available : {qint64(123'456'789), qint64(98'765'432'100)}) {
        const VolumeSpace later{std::max(disk->space.total, available + 1), available};
        VolumeReadings::shared().take({disk->device, later});
        const QString expected = later.availableText() + QStringLiteral(" free");
        ASSERT_EVENTUALLY(widget->freeText() == expected) << widget->freeText().toStdString();
        EXPECT_EQ(rowSays(), expected) << "the sidebar's computer row";
        EXPECT_EQ(widget->percentText(), DiskSpaceWidget::percentText(later));
    }
}

}
