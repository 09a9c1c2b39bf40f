#include "platform/Arrivals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <deque>
#include <mutex>

namespace {

struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> waiting;
    bool slicePosted = false;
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
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard guard(queue().lock);
        dropped.swap(queue().waiting);
        queue().slicePosted = false;
    }
}

void runSlice();

// Called with the lock held.
void postSlice(Queue &q)
{
    if (q.slicePosted)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    static const bool cleared = [] {
        qAddPostRoutine(dropAtExit);
        return true;
    }();
    Q_UNUSED(cleared);
    q.slicePosted = true;
    QMetaObject::invokeMethod(app, &runSlice, Qt::QueuedConnection);
}

void runSlice()
{
    Queue &q = queue();
    QElapsedTimer slice;
    slice.start();
    {
        const std::lock_guard guard(q.lock);
        q.slicePosted = false;
    }
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard guard(q.lock);
            if (q.waiting.empty())
                return;
            if (slice.nsecsElapsed() >= Arrivals::kSliceNs) {
                postSlice(q);
                return;
            }
            next = std::move(q.waiting.front());
            q.waiting.pop_front();
            // The rest already has its next slice posted: a result that waits in a loop of
            // its own (a dialog) does not hold back every other.
            if (!q.waiting.empty())
                postSlice(q);
        }
        next();
    }
}

}

void Arrivals::post(std::function<void()> result)
{
    Queue &q = queue();
    const std::lock_guard guard(q.lock);
    q.waiting.push_back(std::move(result));
    postSlice(q);
}
