#pragma once

#include "tour/TourPage.h"

// The tour's page and its page clock: which page shows, when its clock started (monotonic
// seconds) and the still time shown while the clock stands. Every picture is drawn from the
// value time() gives.
class TourClock {
public:
    static constexpr double kStill = 3.2;

    explicit TourClock(double now) : m_started(now) {}

    TourPage page() const { return m_page; }
    double started() const { return m_started; }
    double still() const { return m_still; }

    // The page clock at `now`: the still time while the clock stands (not animating or
    // reduced motion), else the seconds since the start, never negative.
    double time(double now, bool running) const;

    // Shows page p from its start (also the page already shown).
    void go(TourPage page, double now);
    // Moves to the next page; on the last page changes nothing and returns true (the tour ends).
    bool next(double now);
    // Moves the page clock to t seconds.
    void seek(double t, double now);

private:
    TourPage m_page = TourPage::home;
    double m_started;
    double m_still = kStill;
};
