#include "platform/PathProbe.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A call that hangs until the test lets it go, as one on a dead network mount does.
// What the call holds is shared with it: it may still be returning when the test has ended.
struct DeadMount {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<std::atomic_int> calls = std::make_shared<std::atomic_int>(0);

    std::function<void()> hang()
    {
        return [released = released, calls = calls] {
            ++*calls;
            released.wait();
        };
    }
};

// The threads of one gate; it waits for the gate's runners as it goes, after the gate.
struct GatePool : QThreadPool {
    explicit GatePool(int threads) { setMaxThreadCount(threads); }
};

TEST(PathProbe, ADeadMountKeepsOneThreadWhateverTheItemsAndRunsAndTheOthersAnswer)
{
    GatePool pool(4);
    PathProbe::Gate gate(&pool);
    DeadMount dead;
    std::atomic_int liveCalls = 0;
    for (int run = 0; run < 2; ++run) {
        for (int item = 0; item < 3; ++item) {
            SCOPED_TRACE(run * 3 + item);
            EXPECT_FALSE(gate.run(QStringLiteral("/net/dead"), dead.hang(), 50ms));
            EXPECT_TRUE(gate.run(QStringLiteral("/home"), [&] { ++liveCalls; }, 5s));
        }
    }
    EXPECT_EQ(*dead.calls, 1) << "later checks of the dead mount never start another call";
    EXPECT_EQ(liveCalls, 6);
    EXPECT_TRUE(gate.isStuck(QStringLiteral("/net/dead")));
    EXPECT_FALSE(gate.isStuck(QStringLiteral("/home")));

    // The mount answers again: its lane opens once the stuck call has returned.
    dead.release.set_value();
    bool answered = false;
    for (int i = 0; i < 500 && !answered; ++i) {
        answered = gate.run(QStringLiteral("/net/dead"), [] {}, 5s);
        if (!answered)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(answered);
    EXPECT_FALSE(gate.isStuck(QStringLiteral("/net/dead")));
}

TEST(PathProbe, AWaitEndsWhenItsCallerIsCancelledAndMarksNothingStuck)
{
    GatePool pool(2);
    PathProbe::Gate gate(&pool);
    DeadMount slow;
    std::atomic_bool cancelled = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        cancelled = true;
    });
    // Without the cancel this would wait its whole minute.
    EXPECT_FALSE(gate.run(QStringLiteral("/net/slow"), slow.hang(), 60s, &cancelled));
    canceller.join();
    EXPECT_FALSE(gate.isStuck(QStringLiteral("/net/slow")));
    slow.release.set_value();
}

TEST(PathProbe, ACheckItsCallerLeftInTheQueueNeverRunsAndAnswersComeBack)
{
    GatePool pool(1);
    PathProbe::Gate gate(&pool);
    DeadMount dead;
    std::atomic_int dropped = 0;
    EXPECT_FALSE(gate.run(QStringLiteral("/net/a"), dead.hang(), 20ms));
    // The only thread is stuck: this check waits in the queue, its caller gives up.
    EXPECT_FALSE(gate.run(QStringLiteral("/net/b"), [&] { ++dropped; }, 20ms));
    dead.release.set_value();
    EXPECT_TRUE(gate.run(QStringLiteral("/net/b"), [] {}, 5s));
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(PathProbe::runIn<int>(QStringLiteral("/"), [] { return 42; }), std::optional<int>(42));
}

TEST(PathProbe, APathsLaneIsTheMountThatHoldsIt)
{
    const QStringList mounts = {QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/media/alice/Stick")};
    const struct {
        const char *path;
        QStringList mounts;
        const char *lane;
    } cases[] = {
        {"/home/alice/Work", mounts, "/home"},
        {"/home", mounts, "/home"},
        {"/homework/x", mounts, "/"},
        {"/media/alice/Stick/Photos/../Notes", mounts, "/media/alice/Stick"},
        {"/etc", mounts, "/"},
        // Nothing known of the mounts: the path holds up no other.
        {"/net/dead/work", {}, "/net/dead/work"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PathProbe::laneOf(QString::fromUtf8(c.path), c.mounts), QString::fromUtf8(c.lane)) << c.path;
}

}
