#include "platform/PathProbe.h"

#include "platform/WorkerPools.h"

#include <QDir>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <map>

namespace {

// How often a waiting caller looks at its cancel flag.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

using SteadyClock = std::chrono::steady_clock;

}

struct PathProbe::Gate::Job {
    std::function<void()> work;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

struct PathProbe::Gate::Lane {
    std::deque<std::shared_ptr<Job>> queue;
    bool running = false; // a runner is on the pool or waiting for a thread of it
    bool stuck = false;
    std::optional<SteadyClock::time_point> busySince;
};

struct PathProbe::Gate::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, Lane> lanes;
    int started = 0;
};

PathProbe::Gate::Gate(QThreadPool *pool)
    : m_state(std::make_shared<State>())
    , m_pool(pool)
{
}

PathProbe::Gate::~Gate() = default;

bool PathProbe::Gate::run(const QString &key, std::function<void()> work, std::chrono::milliseconds timeout,
                          const std::atomic_bool *cancelled)
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    Lane &lane = s.lanes[key];
    if (lane.stuck)
        return false;
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    lane.queue.push_back(job);
    if (!lane.running) {
        lane.running = true;
        lock.unlock();
        m_pool->start([state = m_state, key] {
            Gate::drain(state, key);
        });
        lock.lock();
    }
    const auto deadline = SteadyClock::now() + timeout;
    bool gaveUp = false;
    while (!job->done) {
        if (cancelled && cancelled->load()) {
            gaveUp = true;
            break;
        }
        const auto now = SteadyClock::now();
        if (now >= deadline)
            break;
        s.changed.wait_until(lock, std::min(deadline, now + kCancelPoll));
    }
    if (job->done)
        return true;
    job->abandoned = true;
    // The job is still queued or running, so its lane is there.
    Lane &mine = s.lanes[key];
    if (!job->started)
        std::erase(mine.queue, job);
    if (!gaveUp) {
        // Out of time: the call running now (this one or one ahead of it) has hung for as
        // long as a check may take.
        const bool overran = job->started || (mine.busySince && SteadyClock::now() - *mine.busySince >= timeout);
        if (overran)
            mine.stuck = true;
    }
    return false;
}

void PathProbe::Gate::drain(const std::shared_ptr<State> &state, const QString &key)
{
    State &s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        const auto found = s.lanes.find(key);
        if (found == s.lanes.end())
            return;
        Lane &lane = found->second;
        while (!lane.queue.empty() && lane.queue.front()->abandoned)
            lane.queue.pop_front();
        if (lane.queue.empty()) {
            s.lanes.erase(found);
            return;
        }
        const std::shared_ptr<Job> job = lane.queue.front();
        lane.queue.pop_front();
        job->started = true;
        lane.busySince = SteadyClock::now();
        ++s.started;
        lock.unlock();
        try {
            job->work();
        } catch (...) {
            // A check that throws answers like one that found nothing; the lane goes on.
        }
        lock.lock();
        job->done = true;
        if (const auto again = s.lanes.find(key); again != s.lanes.end()) {
            again->second.stuck = false;
            again->second.busySince.reset();
        }
        s.changed.notify_all();
    }
}

bool PathProbe::Gate::isStuck(const QString &key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->lanes.find(key);
    return found != m_state->lanes.end() && found->second.stuck;
}

int PathProbe::Gate::started() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->started;
}

PathProbe::Gate &PathProbe::shared()
{
    // Never destroyed: its pool is drained with the program's other pools at the end.
    static Gate *gate = new Gate(WorkerPools::pool(WorkerPools::Pool::Probes));
    return *gate;
}

QString PathProbe::laneOf(const QString &given, const QStringList &mountPoints)
{
    const QString path = QDir::cleanPath(given);
    QString best;
    for (const QString &point : mountPoints) {
        const QString mount = QDir::cleanPath(point);
        const bool holds = mount == QLatin1String("/") ? path.startsWith(u'/')
                                                        : path == mount || path.startsWith(mount + u'/');
        if (holds && mount.size() > best.size())
            best = mount;
    }
    return best.isEmpty() ? path : best;
}

QStringList PathProbe::currentMountPoints()
{
    return WorkerPools::mountPoints();
}
