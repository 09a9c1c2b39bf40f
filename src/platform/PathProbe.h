#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

// Runs checks that may touch the disk (stat, statvfs, a bookmark's search) where a dead
// network mount cannot hold the caller for good. Each check runs on a bounded pool of the
// program's own, in the lane of the mount that holds its path: a lane runs one check at a
// time, and once a check overruns its time the lane counts as stuck and every further
// check on that mount gives up at once until the stuck call returns. So a dead mount keeps
// at most one thread, however many items and runs ask. The caller waits at most `timeout`
// and stops waiting as soon as `cancelled` is set. Call from a worker, never from the main
// thread (it waits), and never from the gate's own pool.
namespace PathProbe {

// How long one path may take before it counts as unreachable.
inline constexpr std::chrono::milliseconds kTimeout{3000};

class Gate {
public:
    // Checks run on `pool`, which the caller keeps, one per lane at once.
    explicit Gate(QThreadPool *pool);
    ~Gate();
    Gate(const Gate &) = delete;
    Gate &operator=(const Gate &) = delete;

    // Runs `work` in the lane `key`; true once it has returned, false when the lane is stuck,
    // the time ran out or the caller was cancelled first (then `work` may still run later,
    // or never: its effects must go to a place the caller no longer reads).
    bool run(const QString &key, std::function<void()> work, std::chrono::milliseconds timeout,
             const std::atomic_bool *cancelled = nullptr);

    // Whether a check of the lane overran its time and has not returned yet.
    bool isStuck(const QString &key) const;
    // How many checks have started in all (tests).
    int started() const;

private:
    struct Job;
    struct Lane;
    struct State;
    static void drain(const std::shared_ptr<State> &state, const QString &key);

    std::shared_ptr<State> m_state;
    QThreadPool *m_pool = nullptr;
};

// The gate of the program.
Gate &shared();

// The lane of `path`: the longest of `mountPoints` that holds it; the path itself when none
// does (nothing known of its mount, so it holds up no other path).
QString laneOf(const QString &path, const QStringList &mountPoints);
// The mount points of the system now (/proc/self/mountinfo, read again at most every few
// seconds). Any thread.
QStringList currentMountPoints();

// Runs `work` through the program's gate in the lane `key` and gives its result; none when
// it did not answer (see Gate::run).
template <typename T>
std::optional<T> runIn(const QString &key, std::function<T()> work, std::chrono::milliseconds timeout = kTimeout,
                       const std::atomic_bool *cancelled = nullptr)
{
    // The answer is written by the worker and read here only after it has returned, but a
    // late worker may still write it after the caller left: it is shared, not on the stack.
    struct Answer {
        std::mutex mutex;
        std::optional<T> value;
    };
    auto answer = std::make_shared<Answer>();
    const bool done = shared().run(
        key,
        [answer, work = std::move(work)] {
            T value = work();
            const std::lock_guard lock(answer->mutex);
            answer->value = std::move(value);
        },
        timeout, cancelled);
    if (!done)
        return std::nullopt;
    const std::lock_guard lock(answer->mutex);
    return std::move(answer->value);
}

// The same in the lane of the mount that holds `path` now.
template <typename T>
std::optional<T> run(const QString &path, std::function<T()> work, std::chrono::milliseconds timeout = kTimeout,
                     const std::atomic_bool *cancelled = nullptr)
{
    return runIn<T>(laneOf(path, currentMountPoints()), std::move(work), timeout, cancelled);
}

}
