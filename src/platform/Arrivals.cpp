#include "platform/Arrivals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

struct Result {
    quint64 number;
    std::function<void()> run;
};

struct Queue {
    std::mutex lock;
    std::deque<Result> waiting;
    quint64 posted = 0; // the number of the last result posted
    // Main thread only: the slice of this pass of the event loop, once one has begun.
    bool sliceBegun = false;
    QElapsedTimer slice;
    // Main thread only: the last result whose call has come (it and those before it may
    // run), and whether one call is put off to the next pass to run them.
    quint64 due = 0;
    bool putOff = false;
};

// Never freed: a worker may post while the program ends.
Queue &queue()
{
    static Queue *const shared = new Queue;
    return *shared;
}

// The application is going: results waiting for it go too (they find nobody to take them),
// and a later application starts with an empty queue.
void dropAtExit()
{
    std::deque<Result> dropped;
    {
        const std::lock_guard guard(queue().lock);
        dropped.swap(queue().waiting);
    }
    queue().sliceBegun = false;
    queue().putOff = false;
}

void wake(quint64 number);

void postWake(quint64 number)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [number] { wake(number); }, Qt::QueuedConnection);
}

void runDue();

// Once a slice is over, one call waits for the next pass for all the results due: a call
// each would come again every pass, and thousands of them waiting would hold each pass
// far longer than the slice.
void putOff()
{
    Queue &q = queue();
    if (q.putOff)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    q.putOff = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            queue().putOff = false;
            runDue();
        },
        Qt::QueuedConnection);
}

// Runs the results due while this pass's slice lasts.
void runDue()
{
    Queue &q = queue();
    if (!q.sliceBegun) {
        q.sliceBegun = true;
        q.slice.start();
        // Ahead of every call put off in this pass: the next pass begins a new slice.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { queue().sliceBegun = false; }, Qt::QueuedConnection);
    }
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard guard(q.lock);
            if (q.waiting.empty() || q.waiting.front().number > q.due)
                return; // taken already, by an earlier call
            if (q.slice.nsecsElapsed() >= Arrivals::kSliceNs)
                break;
            next = std::move(q.waiting.front().run);
            q.waiting.pop_front();
        }
        next();
    }
    putOff();
}

// Each result has a call of its own in the event loop, so it never runs before the events
// posted ahead of it; a call runs the results up to its own while this pass's slice lasts,
// and the rest wait for the one call put off to the next pass.
void wake(quint64 number)
{
    Queue &q = queue();
    q.due = std::max(q.due, number);
    if (q.putOff)
        return; // the call put off runs it, after the events of this pass
    runDue();
}

}

void Arrivals::post(std::function<void()> result)
{
    static const bool cleared = [] {
        qAddPostRoutine(dropAtExit);
        return true;
    }();
    Q_UNUSED(cleared);
    Queue &q = queue();
    quint64 number = 0;
    {
        const std::lock_guard guard(q.lock);
        number = ++q.posted;
        q.waiting.push_back({number, std::move(result)});
    }
    postWake(number);
}
