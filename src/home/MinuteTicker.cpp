/*
 * Emits minuteStarted just after each minute boundary: a connection starts the wait, and each
 * firing starts the next until one finds no listener.
 */
#include "home/MinuteTicker.h"

#include "platform/SharedInstances.h"

#include <QMetaMethod>

namespace {

// A little past the boundary, so the new minute has begun when the redraw reads the clock.
constexpr double kPastBoundary = 0.05;

}

MinuteTicker &MinuteTicker::shared()
{
    static MinuteTicker *instance = nullptr;
    return SharedInstances::held(instance, [] { return new MinuteTicker; });
}

double MinuteTicker::untilNextMinute(const QDateTime &now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    // The second remainder lifts negative values, for times before 1970, into 0 to 59999. Exactly
    // on a boundary the wait is a full 60 seconds.
    const qint64 intoMinute = ((ms % 60000) + 60000) % 60000;
    return (60000 - intoMinute) / 1000.0;
}

void MinuteTicker::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&MinuteTicker::minuteStarted) && m_wait == 0)
        arm();
}

void MinuteTicker::arm()
{
    Clock &clock = Clock::shared();
    m_wait = clock.after(untilNextMinute(clock.now()) + kPastBoundary, this, [this] {
        m_wait = 0;
        if (!isSignalConnected(QMetaMethod::fromSignal(&MinuteTicker::minuteStarted)))
            return;
        // Re-armed before the emit, so a slot that connects another listener finds m_wait set and
        // starts no second wait.
        arm();
        Q_EMIT minuteStarted();
    });
}
