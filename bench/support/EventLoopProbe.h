#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The worst lateness of the event loop's beat while it lives, in milliseconds: how long a
// person's click or key would have waited at the worst moment.
class EventLoopProbe {
public:
    explicit EventLoopProbe(int beatMs = 10) : m_beatMs(beatMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(beatMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_latest = std::max(m_latest, now - m_last - m_beatMs);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double latest() const { return m_latest; }
    void reset()
    {
        m_last = m_clock.nsecsElapsed() / 1e6;
        m_latest = 0;
    }

private:
    int m_beatMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_latest = 0;
};
