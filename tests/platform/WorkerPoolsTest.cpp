#include "platform/WorkerPools.h"
#include "support/ChildEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

constexpr char kExitChildVariable[] = "QUENDO_WORKER_POOLS_CHILD";

}

TEST(WorkerPools, DrainingWaitsForRunningWorkAndGivesUpOnStuckWork)
{
    QThreadPool *pool = WorkerPools::make(1, -1);
    auto release = std::make_shared<std::atomic_bool>(false);
    auto finished = std::make_shared<std::atomic_bool>(false);
    pool->start([release, finished] {
        while (!release->load())
            QThread::yieldCurrentThread();
        finished->store(true);
    });
    EXPECT_FALSE(WorkerPools::drainAll(50)) << "stuck work reported as drained";
    EXPECT_FALSE(finished->load());
    release->store(true);
    EXPECT_TRUE(WorkerPools::drainAll(10000));
    EXPECT_TRUE(finished->load());
}

// A worker still running when the program ends must finish before the process tears down
// the libraries' globals; the child leaves work behind and returns at once.
TEST(WorkerPools, TheProgramsEndWaitsForWorkLeftRunning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("finished"));
    QProcess child;
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kExitChildVariable), marker);
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=WorkerPoolsChild.LeavesWorkRunning")});
    child.start();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
    EXPECT_TRUE(QFile::exists(marker)) << "the work was cut off at the end";
}

// Runs only as the child of TheProgramsEndWaitsForWorkLeftRunning.
TEST(WorkerPoolsChild, LeavesWorkRunning)
{
    const QString marker = qEnvironmentVariable(kExitChildVariable);
    if (marker.isEmpty())
        GTEST_SKIP() << "runs only as a child of TheProgramsEndWaitsForWorkLeftRunning";
    WorkerPools::make(1, -1)->start([marker] {
        // Long enough that the process reaches its end first.
        QThread::msleep(300);
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    });
}
