#pragma once

#include <algorithm>
#include <cmath>

// The curves every tour picture is timed with; each picture is a pure function of its clock.
namespace TourCurves {

inline double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// Ease-out with a slight overshoot: 0 at 0, 1 at 1, about 1.1 near 0.58.
inline double easeOutBack(double x)
{
    const double u = x - 1;
    return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
}

inline double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

// The pop-in entrance at progress p (0…1).
struct PopIn {
    double opacity = 1;
    double scale = 1;
    double offset = 0; // points downward
};

inline PopIn popIn(double p)
{
    p = clamp01(p);
    return {std::min(1.0, std::max(0.0, 1.6 * p)), 0.94 + 0.06 * easeOutBack(p), 10 * std::pow(1 - p, 3)};
}

// Progress of an entrance that starts at `start` seconds and lasts half a second.
inline double halfSecond(double t, double start)
{
    return clamp01(2 * (t - start));
}

// Opacity of letter k of a text written out a letter at a time.
inline double letterOpacity(double elapsed, int k, double gap, double duration)
{
    const double x = clamp01((elapsed - k * gap) / duration);
    return x * x * (3 - 2 * x);
}

}
