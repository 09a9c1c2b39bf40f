#pragma once

#include "platform/Clock.h"

#include <QObject>

// One wait re-armed at each minute boundary of the shared clock, for the widgets that show
// the time. Armed while anything listens. Main thread only.
class MinuteTicker : public QObject {
    Q_OBJECT
public:
    static MinuteTicker &shared();
    // Seconds from `now` to the start of the next minute (never 0).
    static double untilNextMinute(const QDateTime &now);

Q_SIGNALS:
    void minuteStarted();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    MinuteTicker() = default;
    void arm();

    Clock::Handle m_wait = 0;
};
