#include "browser/model/PaneStatistics.h"
#include "platform/Clock.h"
#include "platform/Listing.h"
#include "platform/WorkerPools.h"
#include "support/StalledPaths.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A run of folder figures reads the listing only to find the folders it measures. Held
// while a slow folder is walked, it would leave the listing shared whenever figures
// arrive, and each batch would copy the whole listing to put them in.
TEST(StatisticsRun, LetsGoOfTheListingOnceItHasFoundItsFolders)
{
    TempHome home;
    ManualClock clock;
    Clock::setShared(&clock);
    const QString folder = home.folder(QStringLiteral("F"));
    home.file(QStringLiteral("F/quick/a.txt"), "a");
    home.file(QStringLiteral("F/slow/b.txt"), "b");
    home.file(QStringLiteral("F/loose.txt"), "c");
    QList<FileItem> items = Listing::list(folder).items;
    ASSERT_EQ(items.size(), 3);
    {
        PaneStatistics statistics;
        statistics.setSink([](const PaneStatistics::Results &, bool, quint64) { return PaneStatistics::Taken::taken; });
        {
            StalledPaths::Hold hold({folder + QStringLiteral("/slow")});
            statistics.start(items, false);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return statistics.statsFor(folder + QStringLiteral("/quick")).has_value(); }, 10000));
            EXPECT_TRUE(statistics.isComputingSizes()) << "the slow folder is still being walked";
            EXPECT_TRUE(items.isDetached()) << "the run still holds the listing";
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                clock.advance(0.1);
                return !statistics.isComputingSizes();
            },
            20000));
        EXPECT_TRUE(statistics.statsFor(folder + QStringLiteral("/slow")).has_value());
    }
    EXPECT_TRUE(WorkerPools::drainAll(20000));
    Clock::setShared(nullptr);
}

}
