#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs a check that may touch the disk (stat, statvfs) on a thread of its own and waits
// for it at most `timeout`. A dead network mount can hang such a call for minutes; the
// caller gets none instead and goes on, and the stuck thread ends whenever the kernel lets
// it. Call from a worker thread, never from the main thread.
namespace PathProbe {

// How long one path may take before it counts as unreachable.
inline constexpr std::chrono::milliseconds kTimeout{3000};

template <typename T>
std::optional<T> run(std::function<T()> work, std::chrono::milliseconds timeout = kTimeout)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> value;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T value = work();
        const std::lock_guard lock(shared->mutex);
        shared->value = std::move(value);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, timeout, [&] { return shared->value.has_value(); });
    return shared->value;
}

}
