/*
 * Works out page time from a start moment the caller's clock supplies, so nothing here ticks.
 */
#include "tour/TourClock.h"

#include <algorithm>

double TourClock::time(double now, bool running) const
{
    if (!running)
        return m_still;
    return std::max(0.0, now - m_started);
}

void TourClock::go(TourPage page, double now)
{
    m_page = page;
    m_started = now;
    m_still = kStill;
}

bool TourClock::next(double now)
{
    const auto following = TourPages::fromRaw(TourPages::raw(m_page) + 1);
    if (!following)
        return true;
    go(*following, now);
    return false;
}

void TourClock::seek(double t, double now)
{
    // Sets both readings: after seek(8, now) a running clock reads 8, a standing one 11.2.
    m_started = now - t;
    m_still = t + kStill;
}
