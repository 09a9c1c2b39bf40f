#pragma once

#include <QString>

// The window turn's clock as numbers: the end time from the heading's length, the time a
// frame draws, and the run counter that keeps an earlier run's end from touching a later
// one. Times come from the monotonic clock, never the wall clock.
struct TurnTimeline {
    // Seconds of the turn: the sweep, the icon, the heading, Get Started and the hints.
    static constexpr double kNotStarted = -1;
    static constexpr double kFadeOutEnd = 0.2;
    static constexpr double kSweepFrom = 0.2;
    static constexpr double kSweepTo = 1.672;
    static constexpr double kIconFrom = 1.7;
    static constexpr double kHeadingFrom = 1.85;
    static constexpr double kLetterGap = 0.03;
    static constexpr double kLetterSeconds = 0.55;
    static constexpr double kButtonFrom = 2.0;
    static constexpr double kHintFrom = 2.3;
    static constexpr double kAgainFrom = 2.6;
    // Without the sweep (reduce motion, no animation) the end state fades in over this.
    static constexpr double kCrossFade = 0.25;

    // max(3.0, 1.85 + 0.55 + 0.03 × max(n − 1, 0)) for a heading of n characters.
    static double endTime(const QString &heading);
    // Characters as the user sees them (grapheme clusters).
    static int visibleLength(const QString &text);

    bool animate = true;
    bool reduceMotion = false;
    double end = 3.0;
    double clockStart = 0;
    bool started = false;
    bool finished = false;
    int run = 0;

    // The time to draw at monotonic time `now`.
    double frameTime(double now) const;
    // Turn: false when a turn runs or ran already. With reduce motion or no animation the
    // turn ends at once.
    bool turn(double now, double delay = 0);
    // The end that was due for run `forRun`; ignored for an earlier run.
    void ended(int forRun);
    void playAgain();
    bool isRunning() const { return started && !finished && animate && !reduceMotion; }
    // How far the end state has faded in over the state before the turn, eased in and out:
    // 1 except in the first 0.25 s after a turn without the sweep.
    double crossFade(double now) const;
};
