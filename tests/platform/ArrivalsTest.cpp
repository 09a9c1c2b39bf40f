#include "platform/Arrivals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// Runs the event loop one pass at a time until `done`, at most `passes` passes.
bool passUntil(const std::function<bool()> &done, int passes = 100000)
{
    for (int i = 0; i < passes && !done(); ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return done();
}

void busy(qint64 ns)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.nsecsElapsed() < ns) {
    }
}

}

// Results posted from workers run on the main thread, all of them and in the order they
// were posted.
TEST(Arrivals, ResultsFromWorkersRunOnTheMainThreadInTheirOrder)
{
    std::vector<int> ran;
    bool wrongThread = false;
    QThread *main = QThread::currentThread();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 200; ++i)
            Arrivals::post([&, i] {
                wrongThread = wrongThread || QThread::currentThread() != main;
                ran.push_back(i);
            });
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(passUntil([&] { return ran.size() == 200; }));
    EXPECT_FALSE(wrongThread);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ran.at(i), i);
}

// A result never runs before what was posted to the main thread ahead of it.
TEST(Arrivals, AResultRunsAfterTheEventsPostedBeforeIt)
{
    QStringList order;
    Arrivals::post([&] { order << QStringLiteral("first result"); });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { order << QStringLiteral("event"); }, Qt::QueuedConnection);
    Arrivals::post([&] { order << QStringLiteral("second result"); });
    ASSERT_TRUE(passUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first result"), QStringLiteral("event"), QStringLiteral("second result")}));
}

// A pile of results is taken a slice at a time: one pass of the event loop runs results
// for about kSliceNs and lets other events in before the rest.
TEST(Arrivals, APileOfResultsIsTakenASliceAtATime)
{
    constexpr int kResults = 60;
    constexpr qint64 kEachNs = 1'000'000;
    int ran = 0;
    for (int i = 0; i < kResults; ++i)
        Arrivals::post([&] {
            busy(kEachNs);
            ++ran;
        });
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(ran, 0);
    EXPECT_LE(ran, int(Arrivals::kSliceNs / kEachNs) + 1) << "one pass ran past its slice";
    // A timer that came due meanwhile runs before the pile is through.
    bool timerRan = false;
    int ranBeforeTimer = -1;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        ranBeforeTimer = ran;
    });
    ASSERT_TRUE(passUntil([&] { return ran == kResults && timerRan; }));
    EXPECT_LT(ranBeforeTimer, kResults);
}

// Results left over when a slice ends wait on one call for the next pass: a call for each
// of them, made again every pass, would hold each pass for thousands of calls.
TEST(Arrivals, ResultsLeftOverFromASliceCostOneCallInTheNextPass)
{
    struct Counter : QObject {
        int calls = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MetaCall)
                ++calls;
            return false;
        }
    };
    constexpr int kResults = 3000;
    int ran = 0;
    Arrivals::post([&] {
        busy(Arrivals::kSliceNs + 1'000'000);
        ++ran;
    });
    for (int i = 1; i < kResults; ++i)
        Arrivals::post([&] { ++ran; });
    QCoreApplication::sendPostedEvents(); // the first result spends the slice
    ASSERT_EQ(ran, 1);
    Counter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_LT(counter.calls, 10) << "every waiting result was called again";
    ASSERT_TRUE(passUntil([&] { return ran == kResults; }));
}

// A result that waits in an event loop of its own (a dialog) does not hold back the
// results after it.
TEST(Arrivals, AResultInANestedLoopDoesNotHoldBackTheNext)
{
    bool secondRan = false;
    bool secondRanInsideFirst = false;
    Arrivals::post([&] {
        QEventLoop loop;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(5000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (secondRan)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        secondRanInsideFirst = secondRan;
    });
    Arrivals::post([&] { secondRan = true; });
    ASSERT_TRUE(passUntil([&] { return secondRan; }));
    EXPECT_TRUE(secondRanInsideFirst);
}
