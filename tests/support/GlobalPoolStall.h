#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every thread of Qt's global pool while it lives, as calls stuck on a dead mount or
// a FIFO would: work queued there waits until it goes. Work that must never depend on that
// pool still finishes meanwhile.
class GlobalPoolStall {
public:
    GlobalPoolStall()
        : m_taken(QThreadPool::globalInstance()->maxThreadCount())
    {
        // Threads that really run and wait: a pool with none running would start one anyway.
        for (int i = 0; i < m_taken; ++i) {
            QThreadPool::globalInstance()->start([started = m_started, release = m_release] {
                started->release();
                release->acquire();
            });
        }
        m_started->acquire(m_taken);
    }
    ~GlobalPoolStall() { m_release->release(m_taken); }
    GlobalPoolStall(const GlobalPoolStall &) = delete;
    GlobalPoolStall &operator=(const GlobalPoolStall &) = delete;

private:
    int m_taken = 0;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
};
