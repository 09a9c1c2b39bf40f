#pragma once

#include <QThreadPool>

// Takes every thread of Qt's global pool while it lives, as a dead mount or a blocked FIFO
// reader would: work queued there waits until it goes. Work that must never depend on that
// pool still finishes meanwhile.
class GlobalPoolStall {
public:
    GlobalPoolStall()
        : m_taken(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_taken; ++i)
            QThreadPool::globalInstance()->reserveThread();
    }
    ~GlobalPoolStall()
    {
        for (int i = 0; i < m_taken; ++i)
            QThreadPool::globalInstance()->releaseThread();
    }
    GlobalPoolStall(const GlobalPoolStall &) = delete;
    GlobalPoolStall &operator=(const GlobalPoolStall &) = delete;

private:
    int m_taken = 0;
};
