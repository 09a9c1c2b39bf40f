#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QLoggingCategory>
#include <QThreadPool>

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcPools, "quendo.pools")

// Long enough for cancelled work to reach its next check, short enough that a stuck call
// never holds the program's end for long.
constexpr int kDrainAtExitMs = 3000;
// Callers waiting on disk checks at once: the sidebar, the drives, a workspace, sizes.
constexpr int kCheckWaiters = 4;

std::mutex &poolsLock()
{
    static std::mutex lock;
    return lock;
}

QList<QThreadPool *> &pools()
{
    // Never destroyed: the pools live as long as the process and stay reachable.
    static auto *made = new QList<QThreadPool *>;
    return *made;
}

void drainAtExit()
{
    if (!WorkerPools::drainAll(kDrainAtExitMs))
        qCWarning(lcPools) << "work still running as the program ends";
}

}

QThreadPool *WorkerPools::make(int maxThreads, int expiryMs)
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(expiryMs);
    std::lock_guard guard(poolsLock());
    if (pools().isEmpty())
        qAddPostRoutine(drainAtExit);
    pools().append(pool);
    return pool;
}

QThreadPool *WorkerPools::checks()
{
    // A waiter holds its thread at most one check's time per item.
    static QThreadPool *const pool = make(kCheckWaiters, 30000);
    return pool;
}

bool WorkerPools::drainAll(int msecs)
{
    QList<QThreadPool *> all;
    {
        std::lock_guard guard(poolsLock());
        all = pools();
    }
    const QDeadlineTimer deadline(msecs);
    bool done = true;
    for (QThreadPool *pool : all)
        done = pool->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0))) && done;
    return done;
}
