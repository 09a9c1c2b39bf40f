/*
 * Hands work to the shared pools and checks how it is scheduled by the mount its path lies on: one
 * mount keeps to its share, stuck work does not block others, handing over does not wait, and
 * draining covers queued work too. FixtureMounts supplies invented mount points and HeldWork plays
 * a mount that does not answer, so nothing real has to hang. The pools are shared by the whole
 * program, so held work is released and finished before a test ends. The last two tests form a
 * pair, one starting this same program again to run the other.
 */
#include "platform/WorkerPools.h"
#include "support/ChildEnvironment.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Does two jobs: its presence tells the child test to run, and its value is the path of the marker
// file.
constexpr char kExitChildVariable[] = "QUENDO_WORKER_POOLS_CHILD";

using WorkerPools::Pool;

// Work that holds its thread until released, as a call on a dead mount does, counting how
// many of it run at once.
class HeldWork {
public:
    // A failed ASSERT leaves the test early; without this release the held threads would stay
    // blocked for good.
    ~HeldWork() { release(); }

    std::function<void()> piece()
    {
        // Each piece keeps its own share of the state, so it can finish after the HeldWork is
        // gone.
        return [state = m_state] {
            {
                std::unique_lock guard(state->mutex);
                ++state->running;
                ++state->started;
                state->most = std::max(state->most, state->running);
                // Waiting gives up the mutex, so further pieces can enter and be counted. The
                // condition is tested first, so a piece that starts after release() passes
                // straight through.
                state->changed.wait(guard, [&] { return state->released; });
                --state->running;
                ++state->finished;
            }
            state->changed.notify_all();
        };
    }
    void release()
    {
        {
            std::lock_guard guard(m_state->mutex);
            // Set under the mutex, so a piece that has just found the flag unset cannot fall
            // asleep after the notification and miss it.
            m_state->released = true;
        }
        m_state->changed.notify_all();
    }
    int started() const { return read(&State::started); }
    int finished() const { return read(&State::finished); }
    int most() const { return read(&State::most); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int running = 0;
        int started = 0;
        int finished = 0;
        int most = 0;
    };
    int read(int State::*field) const
    {
        std::lock_guard guard(m_state->mutex);
        return (*m_state).*field;
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A mount table of made-up mount points (nothing is touched at them), in use while it lives.
class FixtureMounts {
public:
    explicit FixtureMounts(const QStringList &points)
    {
        QByteArray text;
        int id = 20;
        for (const QString &point : points) {
            // The point "/" gives "20 1 0:20 / / rw,relatime shared:1 - tmpfs quendo-test rw". A
            // space in a point is written as \040, as the kernel does, because it would otherwise
            // end the field.
            text += QByteArray::number(id) + " 1 0:" + QByteArray::number(id) + " / " + point.toUtf8().replace(" ", "\\040")
                + " rw,relatime shared:1 - tmpfs quendo-test rw\n";
            ++id;
        }
        QFile file(m_dir.filePath(QStringLiteral("mountinfo")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        WorkerPools::useMountTable(file.fileName());
    }
    // Runs before m_dir is destroyed, so the table is out of use before its file is deleted.
    ~FixtureMounts() { WorkerPools::useMountTable({}); }

private:
    QTemporaryDir m_dir;
};

}

TEST(WorkerPools, AMountIsTheLongestMountPointAboveThePathAsWritten)
{
    // The lookup goes by text, as none of these folders needs to exist. "/mnt/live/../dead/q" is
    // tidied to "/mnt/dead/q" first, "/mnt/deadish" only shares letters with a mount point, and a
    // relative path belongs to no mount.
    const FixtureMounts mounts({"/", "/mnt/dead", "/mnt/dead/inner", "/media/a b"});
    struct Case {
        const char *path;
        const char *mount;
    } const cases[] = {
        {"/mnt/dead/x/y", "/mnt/dead"},
        {"/mnt/dead", "/mnt/dead"},
        {"/mnt/dead/", "/mnt/dead"},
        {"/mnt/dead/inner/z", "/mnt/dead/inner"},
        {"/mnt/deadish/z", "/"},
        {"/mnt/live/../dead/q", "/mnt/dead"},
        {"/media/a b/c", "/media/a b"},
        {"/home/u", "/"},
        {"relative/path", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkerPools::mountOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.mount)) << c.path;
}

// One dead mount holds only its share: its further work waits, another mount's runs on.
TEST(WorkerPools, OneMountsWorkRunsWithinItsShareWhileOtherMountsWorkRunsOn)
{
    const FixtureMounts mounts({"/", "/mnt/dead", "/mnt/live"});
    // Declared after mounts, so on any way out the work is released while the made-up table is
    // still in use.
    HeldWork dead;
    constexpr int kHandedOver = 5;
    for (int i = 0; i < kHandedOver; ++i)
        WorkerPools::start(Pool::PaneDisk, QStringLiteral("/mnt/dead/f%1").arg(i), dead.piece());
    // Of five pieces two start, the share of one mount, and three wait. The live mount's six must
    // then finish while those two still hold their threads.
    ASSERT_EVENTUALLY(dead.started() == 2);
    auto liveDone = std::make_shared<std::atomic_int>(0);
    for (int i = 0; i < 6; ++i)
        WorkerPools::start(Pool::PaneDisk, QStringLiteral("/mnt/live/f%1").arg(i), [liveDone] { ++*liveDone; });
    ASSERT_EVENTUALLY(liveDone->load() == 6);
    EXPECT_EQ(dead.most(), 2) << "the dead mount took more than its share";
    dead.release();
    ASSERT_EVENTUALLY(dead.finished() == kHandedOver);
    // Still 2 after the release: the waiting pieces moved up as others ended and did not all start
    // at once.
    EXPECT_EQ(dead.most(), 2);
}

// Work stuck for long no longer counts against its pool: with every thread held by stuck
// work of several mounts, another mount's work still runs.
TEST(WorkerPools, WorkStuckForLongNeverHoldsThePool)
{
    const FixtureMounts mounts({"/", "/mnt/d1", "/mnt/d2", "/mnt/d3", "/mnt/live"});
    HeldWork stuck;
    const int threads = WorkerPools::pool(Pool::PaneDisk)->maxThreadCount();
    // Spreads the pieces over three mounts, since one mount's share could not fill the pool. With
    // 6 threads, d1, d2 and d3 get two each.
    for (int i = 0; i < threads; ++i)
        WorkerPools::start(Pool::PaneDisk, QStringLiteral("/mnt/d%1/f%2").arg(1 + i % 3).arg(i), stuck.piece());
    ASSERT_EVENTUALLY(stuck.started() == threads);
    auto done = std::make_shared<std::atomic_bool>(false);
    WorkerPools::start(Pool::PaneDisk, QStringLiteral("/mnt/live/x"), [done] { *done = true; });
    // Every thread is held, so this can only succeed once the held work counts as stuck; the wait
    // has to last longer than that takes.
    ASSERT_EVENTUALLY(done->load());
    EXPECT_TRUE(WorkerPools::isStalled(QStringLiteral("/mnt/d1")));
    EXPECT_FALSE(WorkerPools::isStalled(QStringLiteral("/mnt/live")));
    stuck.release();
    ASSERT_EVENTUALLY(stuck.finished() == threads);
    // The limit must be back at its starting value, or later tests would run on a pool of another
    // size.
    ASSERT_EVENTUALLY_EQ(WorkerPools::pool(Pool::PaneDisk)->maxThreadCount(), threads);
    EXPECT_FALSE(WorkerPools::isStalled(QStringLiteral("/mnt/d1")));
}

// Handing work over never waits, however full the pool is, from any thread.
TEST(WorkerPools, HandingOverNeverWaitsOnAFullPool)
{
    const FixtureMounts mounts({"/", "/mnt/dead"});
    HeldWork stuck;
    // No piece can finish before release(), so a start() that waited for a free thread would hang
    // here. Both forms are tried, with a path and without.
    for (int i = 0; i < 200; ++i)
        WorkerPools::start(Pool::StatsWork, QStringLiteral("/mnt/dead/f%1").arg(i), stuck.piece());
    for (int i = 0; i < 200; ++i)
        WorkerPools::start(Pool::PaneRelease, stuck.piece());
    // Reaching here is the point; the work then runs once released.
    stuck.release();
    ASSERT_EVENTUALLY(stuck.finished() == 400);
}

TEST(WorkerPools, DrainingWaitsForWorkWaitingItsMountsTurn)
{
    const FixtureMounts mounts({"/", "/mnt/slow"});
    HeldWork held;
    for (int i = 0; i < 6; ++i)
        WorkerPools::start(Pool::PaneDisk, QStringLiteral("/mnt/slow/f%1").arg(i), held.piece());
    EXPECT_FALSE(WorkerPools::drainAll(50)) << "waiting work reported as drained";
    held.release();
    EXPECT_TRUE(WorkerPools::drainAll(10000));
    // Two pieces ran and four waited their mount's turn. All 6 being finished right after the
    // drain shows that it waited for those four as well.
    EXPECT_EQ(held.finished(), 6);
}

TEST(WorkerPools, DrainingWaitsForRunningWorkAndGivesUpOnStuckWork)
{
    auto release = std::make_shared<std::atomic_bool>(false);
    auto finished = std::make_shared<std::atomic_bool>(false);
    WorkerPools::start(Pool::PaneRelease, [release, finished] {
        while (!release->load())
            QThread::yieldCurrentThread();
        finished->store(true);
    });
    // Giving up leaves the work running, so a later drain can still succeed. This check must not
    // end the test, because the loop spins until release is set below.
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
    // The filter keeps the child to that one test; without it the child would run this test too
    // and start a child of its own.
    child.setArguments({QStringLiteral("--gtest_filter=WorkerPoolsChild.LeavesWorkRunning")});
    child.start();
    ASSERT_TRUE(child.waitForFinished(30000));
    // A crash while the process ends would show here, and work that was cut off shows in the
    // missing marker.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
    EXPECT_TRUE(QFile::exists(marker)) << "the work was cut off at the end";
}

// Runs only as the child of TheProgramsEndWaitsForWorkLeftRunning.
TEST(WorkerPoolsChild, LeavesWorkRunning)
{
    const QString marker = qEnvironmentVariable(kExitChildVariable);
    // In an ordinary run the variable is not set, so the test skips itself.
    if (marker.isEmpty())
        GTEST_SKIP() << "runs only as a child of TheProgramsEndWaitsForWorkLeftRunning";
    // The marker path is captured by value because the test body has returned long before the work
    // uses it.
    WorkerPools::start(Pool::PaneRelease, [marker] {
        // Long enough that the process reaches its end first.
        QThread::msleep(300);
        // Opening the file for writing creates it, and that is enough, since the parent only asks
        // whether it exists.
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    });
}
