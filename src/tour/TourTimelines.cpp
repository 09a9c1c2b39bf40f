/*
 * Turns a page clock in seconds into the opacities, offsets, scales and flags of single frames.
 * The functions keep no state, so frames can be drawn for any t and in any order. Many ramps are a
 * clamp01 around a start time, where a factor of 2 means half a second from 0 to 1.
 */
#include "tour/TourTimelines.h"

#include "tour/DevTour.h"

#include <cmath>
#include <numbers>

using namespace TourCurves;

namespace TourTimelines {

double toastProgress(double t)
{
    return clamp01(2 * (t - 1.1));
}

double cleanHeaderStart()
{
    return 0.1;
}

double cleanStorageStart()
{
    return 0.3;
}

double cleanCardStart(bool safeRow, int position)
{
    // The other row counts on from position 3, so its first card starts at 0.6 + 0.16 × 3 = 1.08
    // s.
    return 0.6 + 0.16 * (safeRow ? position : position + 3);
}

double bookmarksHeader(double t)
{
    return clamp01(2 * t);
}

double bookmarksFilters(double t)
{
    return clamp01(2 * (t - 0.1));
}

double bookmarksCard(int index, double t)
{
    return clamp01(2 * (t - (0.15 + 0.06 * index)));
}

double pasteChip(double t)
{
    // The fade in ends at 0.7 s and the fade out runs from 1 to 1.4 s, so the two factors don't
    // overlap.
    return (1 - smoothstep(clamp01((t - 1) / 0.4))) * smoothstep(clamp01(2 * (t - 0.2)));
}

double pastedCard(double t)
{
    return clamp01((t - 1) / 0.8);
}

bool pastedHighlighted(double t)
{
    return pastedCard(t) > 0.2;
}

double notice(double t)
{
    const double a = (t - 3.2) / 0.4;
    // Holds 1 until 3.2 s, then falls to 0 at 3.6 s.
    const double g = a <= 0 ? 1 : a > 1 ? 0 : 1 - a;
    return clamp01((t - 1.3) / 0.3) * g;
}

Shelf shelf(double t)
{
    Shelf s;
    const double d = clamp01((t - 0.1) / 0.55);
    s.drop = -196 * (1 - easeOutBack(d));
    s.fileOpacity = clamp01((t - 0.5) / 0.3);
    const double g = smoothstep(clamp01((t - 1.0) / 0.8));
    s.fileX = 150 - 92 * g;
    s.fileY = 300 - 240 * g;
    s.fileScale = 1 - 0.55 * g;
    s.fileAngle = -8 * (1 - g);
    s.landed = t >= 1.8;
    // At 1.8 s the flight's g has just reached 1, so the file vanishes on arrival, whatever the
    // fade in above gave.
    if (s.landed)
        s.fileOpacity = 0;
    const double m = (t - 1.8) / 0.7;
    s.glow = (m > 0 && m < 1) ? std::sin(std::numbers::pi * m) : 0;
    return s;
}

Tray tray(double t)
{
    Tray tr;
    tr.bar = popIn(2 * t);
    tr.highlight = clamp01((t - 0.5) / 0.12);
    const double m = (t - 0.5) / 0.2;
    tr.itemScale = (m > 0 && m < 1) ? 1 - 0.08 * std::sin(std::numbers::pi * m) : 1;
    const double p = clamp01((t - 0.62) * 2);
    const double e = 1 - std::pow(1 - p, 3);
    tr.panelOpacity = std::min(1.0, 1.6 * p);
    tr.panelScale = 0.97 + 0.03 * e;
    tr.panelOffset = -8 * (1 - e);
    for (int i = 0; i < 5; ++i)
        tr.tile[i] = clamp01((t - 0.85 - 0.08 * i) * 2);
    for (int i = 0; i < 3; ++i)
        tr.chip[i] = clamp01((t - 1.35 - 0.1 * i) * 2);
    // Starts as a fourth chip would, at 1.65 s.
    tr.addChip = clamp01((t - 1.35 - 0.1 * 3) * 2);
    return tr;
}

double gridTile(int index, double t)
{
    return clamp01(2 * (t - (0.1 + 0.06 * index)));
}

QSizeF fittedCanvas(double scale, bool status, bool pathBar)
{
    const double h = (pathBar ? 627 : 661) - (status ? 25 : 0);
    return {1132 / scale, h / scale};
}

double workspaceItem(int slot, double local)
{
    return clamp01((local - (0.3 + 0.12 * slot)) * 2);
}

double regionProgress(double local, double start)
{
    return clamp01(2 * (std::max(local, 0.0) - start));
}

Marker marker(int number, double local, int marks)
{
    // Has to come before the lookup below, which uses number − 1 as its index.
    if (marks < number || number < 1 || number > 4)
        return {};
    const double p = clamp01(2 * (local - DevTour::kMarkTimes[std::size_t(number - 1)]));
    return {true, 0.4 + 0.6 * easeOutBack(p), std::min(1.0, 2 * p), number == marks};
}

}
