/*
 * Turns readings of a monotonic clock into the time a frame draws. A turn fixes the clock's start,
 * frames measure from it, and the run number tells a late end from the current one; playing again
 * clears the flags and moves the number on.
 */
#include "welcome/TurnTimeline.h"

#include <QTextBoundaryFinder>

#include <algorithm>

int TurnTimeline::visibleLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

double TurnTimeline::endTime(const QString &heading)
{
    const int n = visibleLength(heading);
    // 31 graphemes give 1.85 + 0.55 + 0.9 = 3.3; up to 21 the floor of 3.0 holds.
    return std::max(3.0, kHeadingFrom + kLetterSeconds + kLetterGap * std::max(n - 1, 0));
}

double TurnTimeline::frameTime(double now) const
{
    if (!animate)
        return end;
    if (!started)
        return kNotStarted;
    // Negative while the delay still runs.
    if (!reduceMotion && !finished)
        return std::min(now - clockStart, end);
    return end;
}

bool TurnTimeline::turn(double now, double delay)
{
    if (started)
        return false;
    ++run;
    started = true;
    clockStart = now + std::clamp(delay, 0.0, 0.5);
    finished = !animate || reduceMotion;
    return true;
}

void TurnTimeline::ended(int forRun)
{
    if (forRun == run && started)
        finished = true;
}

void TurnTimeline::playAgain()
{
    ++run;
    started = false;
    finished = false;
}

double TurnTimeline::crossFade(double now) const
{
    if (!started || (animate && !reduceMotion))
        return 1;
    const double x = std::clamp((now - clockStart) / kCrossFade, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}
