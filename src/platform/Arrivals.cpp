#include "platform/Arrivals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
}

void wake(quint64 number);

void postWake(quint64 number)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [number] { wake(number); }, Qt::QueuedConnection);
}

// Each result has a call of its own in the event loop, so it never runs before the events
// posted ahead of it; a call runs the results up to its own while this pass's slice lasts,
// and comes again in the next pass when the slice is over.
void wake(quint64 number)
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
            if (q.waiting.empty() || q.waiting.front().number > number)
                return; // taken already, by an earlier call
            if (q.slice.nsecsElapsed() >= Arrivals::kSliceNs)
                break;
            next = std::move(q.waiting.front().run);
            q.waiting.pop_front();
        }
        next();
    }
    postWake(number);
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
