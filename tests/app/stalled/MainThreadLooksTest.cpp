#include "support/Eventually.h"
#include "support/StalledPaths.h"
#include "support/TempHome.h"
#include "platform/WorkerPools.h"
#include "tools/apps/AppsModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Requests that name a file on a drive that doesn't answer look at it on a worker: the main
// thread never touches the drive, and the answer comes once the drive answers.

TEST(MainThreadLooks, UninstallingAFileOnADriveThatDoesNotAnswerLooksAtItOnAWorker)
{
    TempHome home;
    home.folder(QStringLiteral("Drive"));
    const QString file = home.file(QStringLiteral("Drive/notes.txt"), "not an application");
    AppsModel::Places places;
    places.sources.home = home.path();
    places.sources.dataHome = home.path(QStringLiteral(".local/share"));
    AppsModel model(places);
    QSignalSpy notAnApp(&model, &AppsModel::notAnApp);
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        model.uninstallPlan(file);
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_EQ(notAnApp.count(), 0) << "nothing is said before the file was read";
    }
    ASSERT_EVENTUALLY(notAnApp.count() == 1);
    EXPECT_EQ(notAnApp.first().first().toString(), file);
    EXPECT_FALSE(model.asking());
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}
