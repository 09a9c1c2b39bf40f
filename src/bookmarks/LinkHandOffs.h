#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class ClockTimer;

// Gathers the links of quendo://save hand-offs that come in a burst into one delivery: at
// most 20 links, and at most one delivery (so one notice) in each spell of kSpacing
// seconds. Links beyond the 20 of a delivery are dropped and counted in the log, so a
// local process that floods the program cannot flood the store or the screen. Main thread.
class LinkHandOffs : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const QList<QUrl> &links)>;
    explicit LinkHandOffs(Deliver deliver, QObject *parent = nullptr);

    // How long the first link of a burst waits for more, and the least time between two
    // deliveries.
    static constexpr double kGather = 0.3;
    static constexpr double kSpacing = 2.0;

    void take(const QUrl &link);
    // A hand-off that held no web link: its burst delivers, empty when nothing else came.
    void refuse();
    int dropped() const { return m_dropped; }

private:
    void schedule();
    void deliver();

    Deliver m_deliver;
    ClockTimer *m_timer;
    QList<QUrl> m_pending;
    double m_lastDelivery = -1e9;
    int m_dropped = 0;
    bool m_refused = false;
};
