#include "shelf/ShelfWork.h"

#include "platform/WorkerPools.h"

namespace ShelfWork {

// Two threads: a drop and a check may run side by side; idle threads end after 30 s.
constexpr int kThreads = 2;
constexpr int kIdleMs = 30000;

QThreadPool *pool()
{
    static QThreadPool *const shared = WorkerPools::make(kThreads, kIdleMs);
    return shared;
}

}
