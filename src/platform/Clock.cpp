/*
 * Gives out the time and runs delayed calls through one replaceable shared clock. The real clock
 * hands each wait to a QTimer; the manual one keeps its waits sorted by due time and runs them
 * inside advance(). ClockTimer sits on top, holding one handle and the clock that issued it, so a
 * wait is cancelled where it was started even if another clock has been installed since.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <map>

namespace {
Clock *g_installedClock = nullptr;

// Rounds up, so a wait is not cut short: 0.0004 s becomes 1 ms. Negative times become 0.
int toMilliseconds(double seconds)
{
    return int(std::max(0.0, std::ceil(seconds * 1000.0)));
}
}

// An installed clock takes itself out, so shared() does not return a destroyed object.
Clock::~Clock()
{
    if (g_installedClock == this)
        g_installedClock = nullptr;
}

Clock &Clock::shared()
{
    if (g_installedClock)
        return *g_installedClock;
    static SystemClock system;
    return system;
}

// Waits already given to the previous clock stay with it; they are not moved over.
void Clock::setShared(Clock *clock)
{
    g_installedClock = clock;
}

// ---- SystemClock

struct SystemClock::Private {
    QElapsedTimer elapsed;
    // Handles start at 1, which leaves 0 free for ClockTimer to mean "no wait".
    Handle next = 1;
    // A timer is a child of its context and dies with it; the QPointer then reads null and
    // cancel() has nothing to stop.
    QHash<Handle, QPointer<QTimer>> timers;
};

SystemClock::SystemClock() : d(std::make_unique<Private>())
{
    d->elapsed.start();
}

SystemClock::~SystemClock() = default;

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

double SystemClock::monotonic() const
{
    return double(d->elapsed.nsecsElapsed()) / 1e9;
}

Clock::Handle SystemClock::after(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = d->next++;
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, timer, [this, handle, timer, callback = std::move(callback)] {
        // The handle is forgotten before the callback runs, so cancelling it from inside the
        // callback does nothing. The timer is deleted later because its own signal is still being
        // delivered.
        d->timers.remove(handle);
        timer->deleteLater();
        callback();
    });
    d->timers.insert(handle, timer);
    timer->start(toMilliseconds(seconds));
    return handle;
}

Clock::Handle SystemClock::every(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = d->next++;
    auto *timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, timer, std::move(callback));
    d->timers.insert(handle, timer);
    // At least 1 ms, as a repeating QTimer of 0 ms would fire on every turn of the event loop.
    timer->start(std::max(1, toMilliseconds(seconds)));
    return handle;
}

void SystemClock::cancel(Handle handle)
{
    if (QPointer<QTimer> timer = d->timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

// ---- ManualClock

struct ManualClock::Private {
    struct Entry {
        Handle handle;
        QPointer<QObject> context;
        // Tells a call made without a context, which still runs, from one whose context has since
        // been destroyed, which is dropped.
        bool hadContext;
        double interval; // 0 for a single call
        std::function<void()> callback;
    };
    // The wall time at position 0; now() adds the position to it.
    QDateTime start;
    double position = 0;
    Handle next = 1;
    std::multimap<std::pair<double, Handle>, Entry> due; // (time, handle) keeps insertion order on ties
};

ManualClock::ManualClock(const QDateTime &start) : d(std::make_unique<Private>())
{
    d->start = start;
}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const
{
    return d->start.addMSecs(qint64(std::llround(d->position * 1000.0)));
}

double ManualClock::monotonic() const
{
    return d->position;
}

Clock::Handle ManualClock::after(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = d->next++;
    d->due.emplace(std::make_pair(d->position + std::max(0.0, seconds), handle),
                   Private::Entry{handle, context, context != nullptr, 0, std::move(callback)});
    return handle;
}

Clock::Handle ManualClock::every(double seconds, QObject *context, std::function<void()> callback)
{
    const Handle handle = d->next++;
    // Kept above 0, since an interval of 0 marks a single call and would not be re-armed.
    const double interval = std::max(1e-3, seconds);
    d->due.emplace(std::make_pair(d->position + interval, handle),
                   Private::Entry{handle, context, context != nullptr, interval, std::move(callback)});
    return handle;
}

void ManualClock::cancel(Handle handle)
{
    // The map is ordered by due time, which the caller does not have, so the handle is searched
    // for.
    for (auto it = d->due.begin(); it != d->due.end(); ++it) {
        if (it->second.handle == handle) {
            d->due.erase(it);
            return;
        }
    }
}

void ManualClock::advance(double seconds)
{
    const double target = d->position + std::max(0.0, seconds);
    // Looks at the earliest entry afresh each turn, so calls added by a callback also run if due
    // by the target. The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than
    // 1.0, yet a call due at 1.0 runs.
    while (!d->due.empty() && d->due.begin()->first.first <= target + 1e-9) {
        auto node = d->due.extract(d->due.begin());
        Private::Entry entry = std::move(node.mapped());
        // Time stands at the call's due moment while it runs: with a 1 s repeat, advance(2.5)
        // calls at 1 and 2, then ends at 2.5.
        d->position = std::max(d->position, node.key().first);
        if (entry.hadContext && !entry.context)
            continue;
        if (entry.interval > 0) {
            // Re-arm before calling, so the callback may cancel it.
            d->due.emplace(std::make_pair(d->position + entry.interval, entry.handle),
                           Private::Entry{entry.handle, entry.context, entry.hadContext, entry.interval, entry.callback});
        }
        entry.callback();
    }
    d->position = target;
}

void ManualClock::setNow(const QDateTime &now)
{
    // Moves the origin and leaves the position, so pending calls keep their remaining wait. At
    // position 5 s, setting 12:00:00 makes the origin 11:59:55.
    d->start = now.addMSecs(-qint64(std::llround(d->position * 1000.0)));
}

// Entries of a destroyed context stay in the map until they fall due, so they are left out of the
// count here.
int ManualClock::pendingCount() const
{
    int count = 0;
    for (const auto &[key, entry] : d->due)
        if (!entry.hadContext || entry.context)
            ++count;
    return count;
}

// ---- ClockTimer

ClockTimer::ClockTimer(QObject *parent) : QObject(parent) {}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start()
{
    start(m_interval);
}

void ClockTimer::start(double seconds)
{
    stop();
    m_interval = seconds;
    auto fire = [this] {
        // Cleared before the signal, so a slot sees the timer as inactive and can start it again
        // without its new handle being overwritten.
        if (!m_repeating)
            m_handle = 0;
        Q_EMIT timeout();
    };
    m_clock = &Clock::shared();
    m_handle = m_repeating ? m_clock->every(seconds, this, fire) : m_clock->after(seconds, this, fire);
}

void ClockTimer::stop()
{
    // m_clock turns null if that clock is destroyed first; then only the handle is cleared.
    if (m_handle && m_clock)
        m_clock->cancel(m_handle);
    m_handle = 0;
}
