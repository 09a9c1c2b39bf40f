/*
 * Moves time by hand through ManualClock and checks the order, repeats and cancelling of timed
 * calls without waiting. ClockTimer runs on the shared clock, so its tests put a ManualClock there
 * through ManualClockScope. The last test leaves the shared clock alone and waits for a real
 * timer.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

// Declare the scope before the timers that use it, so that they are destroyed first, while the
// clock still exists. The destructor clears the shared pointer before the clock member goes.
struct ManualClockScope {
    ManualClock clock;
    ManualClockScope() { Clock::setShared(&clock); }
    ~ManualClockScope() { Clock::setShared(nullptr); }
};

TEST(ManualClock, RunsDueCallsInOrderOfTheirTime)
{
    ManualClock clock;
    QList<int> calls;
    clock.after(0.3, nullptr, [&] { calls << 3; });
    clock.after(0.1, nullptr, [&] { calls << 1; });
    clock.after(0.2, nullptr, [&] { calls << 2; });
    clock.advance(0.15);
    EXPECT_EQ(calls, QList<int>({1}));
    // Time is now 1.15, past 0.2 and 0.3; those two run by due time though 0.3 was set first.
    clock.advance(1);
    EXPECT_EQ(calls, QList<int>({1, 2, 3}));
    EXPECT_DOUBLE_EQ(clock.monotonic(), 1.15);
}

TEST(ManualClock, RepeatsAndCancels)
{
    ManualClock clock;
    int ticks = 0;
    const Clock::Handle handle = clock.every(0.5, nullptr, [&] { ++ticks; });
    // Due at 0.5, 1.0, 1.5 and 2.0, so four ticks.
    clock.advance(2.1);
    EXPECT_EQ(ticks, 4);
    clock.cancel(handle);
    clock.advance(5);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, DropsCallsOfADestroyedContext)
{
    ManualClock clock;
    bool called = false;
    auto *context = new QObject;
    clock.after(1, context, [&] { called = true; });
    delete context;
    clock.advance(2);
    EXPECT_FALSE(called);
}

TEST(ManualClock, ACallbackMaySetANewWaitThatFallsDueInTheSameAdvance)
{
    ManualClock clock;
    QList<double> times;
    clock.after(1, nullptr, [&] {
        // During a callback the clock shows the call's own due time, 1.0, not the target 5.0, so
        // the nested wait falls due at 2.0.
        times << clock.monotonic();
        clock.after(1, nullptr, [&] { times << clock.monotonic(); });
    });
    clock.advance(5);
    EXPECT_EQ(times, QList<double>({1.0, 2.0}));
    EXPECT_DOUBLE_EQ(clock.monotonic(), 5.0);
}

TEST(ManualClock, NowFollowsTheAdvance)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    clock.advance(90);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(12, 1, 30), Qt::UTC));
}

TEST(ClockTimer, RestartingPostponesTheTimeout)
{
    ManualClockScope scope;
    ClockTimer timer;
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start(0.3);
    scope.clock.advance(0.2);
    timer.start(0.3); // a new event restarts the wait
    // The due time has moved from 0.3 to 0.5, so nothing fires at 0.4.
    scope.clock.advance(0.2);
    EXPECT_EQ(fired, 0);
    scope.clock.advance(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST(ClockTimer, StopsWhenDestroyedAndWhenStopped)
{
    ManualClockScope scope;
    int fired = 0;
    {
        // Destroyed with its wait pending; if it still fired, the count of 2 below would be 3.
        ClockTimer timer;
        QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
        timer.start(1);
    }
    ClockTimer stopped;
    QObject::connect(&stopped, &ClockTimer::timeout, [&] { ++fired; });
    stopped.setRepeating(true);
    stopped.start(1);
    scope.clock.advance(2.5);
    EXPECT_EQ(fired, 2);
    stopped.stop();
    scope.clock.advance(10);
    EXPECT_EQ(fired, 2);
}

TEST(SystemClock, FiresARealTimer)
{
    ClockTimer timer;
    bool fired = false;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { fired = true; });
    timer.start(0.01);
    // qWaitFor runs the event loop, which a real timer needs; 5000 ms is the limit, not the usual
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
}

}
