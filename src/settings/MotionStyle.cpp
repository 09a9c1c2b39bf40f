/*
 * Decides which animation each interface change gets under the chosen motion style. resolved()
 * first turns an override, the setting and the reduce motion switch into a style or nothing; the
 * other functions then look that style up in tables for folders, the side pane, content, selection
 * and cross-fades. Most come in two forms, one with the switch as a parameter and one that reads
 * it from the system. Springs take a second path: their parameters are kept in shared slots that
 * Qt easing functions read while an animation runs.
 */
#include "settings/MotionStyle.h"

#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/RawValue.h"

#include <QPointF>

#include <array>
#include <cmath>
#include <utility>

namespace {

// The title and summary are source texts, translated only when title() or summary() is called.
struct MotionStyleRow {
    MotionStyle value;
    const char *raw;
    const char *title;
    const char *summary;
};

constexpr std::array<MotionStyleRow, 4> kMotionStyleRows{{
    {MotionStyle::none, "none", QT_TRANSLATE_NOOP("MotionStyle", "None"),
     QT_TRANSLATE_NOOP("MotionStyle", "Folders, the selection and the side pane change at once, with no motion.")},
    {MotionStyle::quiet, "quiet", QT_TRANSLATE_NOOP("MotionStyle", "Quiet"),
     QT_TRANSLATE_NOOP("MotionStyle",
                       "A short fade as a folder opens, the selection changes and the side pane follows.")},
    {MotionStyle::glide, "glide", QT_TRANSLATE_NOOP("MotionStyle", "Glide"),
     QT_TRANSLATE_NOOP("MotionStyle",
                       "A folder slides in from the side you went, the selection eases in, the side pane glides up.")},
    {MotionStyle::zoom, "zoom", QT_TRANSLATE_NOOP("MotionStyle", "Zoom"),
     QT_TRANSLATE_NOOP("MotionStyle", "A folder grows in as it opens and shrinks away going back; the selection "
                                      "and the side pane spring in.")},
}};

const MotionStyleRow &rowOf(MotionStyle style)
{
    return rowOfTable(kMotionStyleRows, style);
}

using A = MotionAnimation;

// Under reduce motion every arrival is this short plain fade.
const MotionArrival kReducedArrival{0.4, 0, 1, A::linear(0.1)};

// One row per style of each arrival table (quiet, glide, zoom; `none` is handled apart).
struct ArrivalRow {
    // The arrival gives the state the content starts from, its fade, offset and scale, and the
    // animation that brings it to rest.
    MotionStyle style;
    MotionArrival arrival;
};

// Folder arrivals going forward; going back flips the glide offset and swaps the zoom scale.
const std::array<ArrivalRow, 3> kFolderForward{{
    {MotionStyle::quiet, {0, 0, 1, A::curveA(0.28)}},
    {MotionStyle::glide, {0, 18, 1, A::curveB(0.24)}},
    {MotionStyle::zoom, {0, 0, 0.94, A::spring(0.3, 0.78)}},
}};
// Going back, glide starts at -18 instead of 18, and zoom starts slightly too large at 1.05 and
// shrinks into place.
const std::array<ArrivalRow, 3> kFolderBack{{
    {MotionStyle::quiet, {0, 0, 1, A::curveA(0.28)}},
    {MotionStyle::glide, {0, -18, 1, A::curveB(0.24)}},
    {MotionStyle::zoom, {0, 0, 1.05, A::spring(0.3, 0.78)}},
}};
// Where the content is a table, slides and zooms become a light fade.
const std::array<ArrivalRow, 3> kFolderGentle{{
    {MotionStyle::quiet, {0, 0, 1, A::curveA(0.26)}},
    {MotionStyle::glide, {0.2, 0, 1, A::easeOut(0.18)}},
    {MotionStyle::zoom, {0.2, 0, 1, A::easeOut(0.18)}},
}};
// The side pane travels further than other content: 28 against 8 for glide, 44 against 18 for
// zoom.
const std::array<ArrivalRow, 3> kSidePane{{
    {MotionStyle::quiet, {0, 0, 1, A::curveA(0.26)}},
    {MotionStyle::glide, {0, 28, 1, A::curveB(0.24)}},
    {MotionStyle::zoom, {0, 44, 1, A::spring(0.32, 0.8)}},
}};
const std::array<ArrivalRow, 3> kContent{{
    {MotionStyle::quiet, {0, 0, 1, A::curveA(0.24)}},
    {MotionStyle::glide, {0, 8, 1, A::curveB(0.22)}},
    {MotionStyle::zoom, {0, 18, 1, A::spring(0.28, 0.8)}},
}};

MotionArrival lookUp(const std::array<ArrivalRow, 3> &table, MotionStyle style)
{
    for (const ArrivalRow &row : table) {
        if (row.style == style)
            return row.arrival;
    }
    // Reached only by a style without a row. The arrival functions deal with none before they come
    // here, since they do not all treat it alike.
    return MotionArrival::atRest();
}

// Per style: the animation of other pages' insertions, the selection change, its bounce
// depth and the window cross-fade (quiet, glide, zoom).
struct MotionStyleStyleRow {
    MotionStyle style;
    MotionAnimation insertion;
    MotionAnimation selection;
    double bounceDepth;
    MotionAnimation crossFade;
    MotionTransition transition;
};

const std::array<MotionStyleStyleRow, 3> kMotionStyleStyles{{
    {MotionStyle::quiet, A::curveA(0.22), A::curveA(0.2), 1.0, A::curveA(0.26), {false, 1, 0}},
    {MotionStyle::glide, A::curveB(0.22), A::curveB(0.18), 0.97, A::easeOut(0.18), {false, 1, 8}},
    {MotionStyle::zoom, A::spring(0.28, 0.78), A::spring(0.26, 0.55), 0.94, A::easeOut(0.18), {false, 0.95, 0}},
}};

// The reference points into a constant table and stays valid. Callers must rule out none first, as
// the fallback would give it the quiet style's motion.
const MotionStyleStyleRow &styleRow(MotionStyle style)
{
    for (const MotionStyleStyleRow &row : kMotionStyleStyles) {
        if (row.style == style)
            return row;
    }
    return kMotionStyleStyles[0];
}

// A timing curve from (0, 0) to (1, 1) with two control points, the form of a CSS cubic-bezier.
QEasingCurve cubic(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// A spring from rest at 0 towards 1: x(t) = 1 − e^(−ζω₀t)(cos ω_d t + ζω₀/ω_d sin ω_d t),
// with ω₀ = 2π / response.
struct Spring {
    // The order of declaration matters: omegaD is computed from the two members before it, after
    // they have been clamped.
    double omega0, zeta, omegaD;
    Spring(double response, double damping)
        : omega0(2 * M_PI / std::max(response, 0.01))
        , zeta(std::clamp(damping, 0.01, 0.999))
        , omegaD(omega0 * std::sqrt(1 - zeta * zeta))
    {
    }
    double position(double t) const
    {
        const double a = zeta * omega0;
        return 1 - std::exp(-a * t) * (std::cos(omegaD * t) + a / omegaD * std::sin(omegaD * t));
    }
    double velocity(double t) const
    {
        return std::exp(-zeta * omega0 * t) * std::sin(omegaD * t) * omega0 * omega0 / omegaD;
    }
    // The time after which the motion stays within 0.2 % of rest.
    double settlingTime() const
    {
        const double a = zeta * omega0;
        // The oscillation lies within envelope * e^(-at), and setting that equal to 0.002 and
        // solving for t gives the result. For response 0.3 and damping 0.78, a is about 16.3 and
        // the envelope about 1.6, so the time is about 0.41 s.
        const double envelope = std::sqrt(1 + (a / omegaD) * (a / omegaD));
        return std::log(envelope / 0.002) / a;
    }
};

// Springs ease through custom easing functions. Qt 6.4 corrupts memory when it copies a
// spline of more than ten segments, so a spring is not sampled into one: each distinct
// spring takes a slot whose function reads its parameters.
struct SpringSlot {
    // Response and damping together are the key of a slot; total is the time in seconds that
    // progress 1 stands for.
    double response = 0;
    double damping = 0;
    double total = 0;
};

constexpr int kSpringSlots = 12;
// A filled slot is neither changed nor freed, because curves already handed out go on reading it.
std::array<SpringSlot, kSpringSlots> g_springSlots;
int g_springsUsed = 0;

// A Qt easing function is a plain function pointer and carries no data, so the slot number is
// built into the function as N.
template <int N>
qreal springEase(qreal progress)
{
    const SpringSlot &slot = g_springSlots[size_t(N)];
    // At the settling time the spring is still up to 0.2 % off, so the end is set to exactly 1 and
    // the animation does not stop short.
    if (progress >= 1)
        return 1;
    return Spring(slot.response, slot.damping).position(progress * slot.total);
}

template <int... N>
constexpr std::array<QEasingCurve::EasingFunction, sizeof...(N)> springFunctions(std::integer_sequence<int, N...>)
{
    // Expands to springEase<0>, springEase<1> and so on, so that a slot number known only at run
    // time can pick its function.
    return {&springEase<N>...};
}

QEasingCurve springCurve(double response, double damping)
{
    static const auto functions = springFunctions(std::make_integer_sequence<int, kSpringSlots>());
    int slot = 0;
    // Looks for a slot with the same parameters. Exact comparison is enough, since equal springs
    // come from the same constants, and a near miss merely takes another slot.
    while (slot < g_springsUsed
           && !(g_springSlots[size_t(slot)].response == response && g_springSlots[size_t(slot)].damping == damping))
        ++slot;
    if (slot == g_springsUsed) {
        if (g_springsUsed == kSpringSlots)
            return cubic(QPointF(0.2, 0.8), QPointF(0.2, 1.0)); // more springs than the tables hold
        // total comes from the same settlingTime() that sets the animation's duration in
        // MotionAnimation::spring(), so the spring runs at its true speed.
        g_springSlots[size_t(slot)] = {response, damping, Spring(response, damping).settlingTime()};
        ++g_springsUsed;
    }
    QEasingCurve curve;
    curve.setCustomType(functions[size_t(slot)]);
    return curve;
}

}

MotionAnimation MotionAnimation::spring(double response, double damping)
{
    // The duration is not chosen but follows from the spring: response 0.3 with damping 0.78 lasts
    // about 409 ms. Changing either number changes the length too.
    return {Curve::spring, Spring(response, damping).settlingTime(), response, damping};
}

QEasingCurve MotionAnimation::easingCurve() const
{
    switch (curve) {
    // Linear leaves the switch for the return at the end, which also covers a value outside the
    // enumeration.
    case Curve::linear:
        break;
    case Curve::easeOut:
        return cubic(QPointF(0, 0), QPointF(0.58, 1));
    case Curve::curveA:
        return cubic(QPointF(0.25, 0.1), QPointF(0.25, 1.0));
    case Curve::curveB:
        return cubic(QPointF(0.2, 0.8), QPointF(0.2, 1.0));
    case Curve::spring:
        return springCurve(response, damping);
    }
    return QEasingCurve(QEasingCurve::Linear);
}

int MotionAnimation::durationMs() const
{
    // Durations are in seconds, and rounding keeps 0.28 at 280 ms where cutting off could give
    // 279.
    return int(std::lround(duration * 1000));
}

namespace MotionStyles {

RAW_VALUE_LOOKUPS(MotionStyle, kMotionStyleRows)

QString title(MotionStyle style)
{
    return QCoreApplication::translate("MotionStyle", rowOf(style).title,
                                       "Settings › Motion: the name of a motion style");
}

QString summary(MotionStyle style)
{
    return QCoreApplication::translate("MotionStyle", rowOf(style).summary,
                                       "Settings › Motion: what a motion style does, under its card");
}

bool reduceMotion()
{
    return SystemLook::shared().reduceMotion();
}

// The override wins over the setting, even over a setting of none. None is tested before reduce
// motion, so that switch can calm a style but not bring motion back: glide becomes quiet, none
// stays nothing.
std::optional<MotionStyle> resolved(std::optional<MotionStyle> override, MotionStyle setting, bool reduce)
{
    const MotionStyle style = override.value_or(setting);
    if (style == MotionStyle::none)
        return std::nullopt;
    return reduce ? MotionStyle::quiet : style;
}

std::optional<MotionStyle> effective()
{
    return resolved(std::nullopt, AppSettings::shared().motion(), reduceMotion());
}

std::optional<MotionStyle> resolved(std::optional<MotionStyle> override)
{
    // An empty override falls back to the setting, which makes this the same as effective().
    return resolved(override, AppSettings::shared().motion(), reduceMotion());
}

std::optional<MotionArrival> folderArrival(std::optional<MotionStyle> style, bool forward, bool gentle, bool reduce)
{
    // No style means no arrival at all, whatever the switch says.
    if (!style)
        return std::nullopt;
    // Tested before none, so a caller passing none directly gets the short fade under reduce
    // motion. Styles from resolved() are not none.
    if (reduce)
        return kReducedArrival;
    if (*style == MotionStyle::none)
        return MotionArrival::atRest();
    // Gentle goes before direction: a table gets the same light fade forward and back.
    return lookUp(gentle ? kFolderGentle : forward ? kFolderForward : kFolderBack, *style);
}

std::optional<MotionArrival> folderArrival(std::optional<MotionStyle> style, bool forward, bool gentle)
{
    return folderArrival(style, forward, gentle, reduceMotion());
}

std::optional<MotionArrival> sidePaneArrival(std::optional<MotionStyle> style, bool reduce)
{
    if (!style)
        return std::nullopt;
    if (reduce)
        return kReducedArrival;
    // Here none gives no arrival, whereas folderArrival() and contentArrival() give one at rest.
    if (*style == MotionStyle::none)
        return std::nullopt;
    return lookUp(kSidePane, *style);
}

std::optional<MotionArrival> sidePaneArrival(std::optional<MotionStyle> style)
{
    return sidePaneArrival(style, reduceMotion());
}

std::optional<MotionArrival> contentArrival(std::optional<MotionStyle> style, bool reduce)
{
    if (!style)
        return std::nullopt;
    if (reduce)
        return kReducedArrival;
    if (*style == MotionStyle::none)
        return MotionArrival::atRest();
    // Direction plays no part here, so there is one table for every change of content.
    return lookUp(kContent, *style);
}

std::optional<MotionArrival> contentArrival(std::optional<MotionStyle> style)
{
    return contentArrival(style, reduceMotion());
}

std::optional<MotionArrival> paneFolderArrival(std::optional<MotionStyle> style, bool arrivedForward,
                                               bool showsIcons)
{
    // A pane without icons shows a table, so it asks for the gentle arrival.
    return folderArrival(style, arrivedForward, !showsIcons);
}

std::optional<MotionArrival> pageArrival(std::optional<MotionStyle> style, const std::function<bool(MotionStyle)> &skip,
                                         const std::function<bool()> &gentle)
{
    // Both callbacks may be empty: without skip nothing is skipped, without gentle the full motion
    // is used. gentle is called only once an arrival is due, and a page arrives as if going
    // forward.
    if (!style || (skip && skip(*style)))
        return std::nullopt;
    return folderArrival(style, true, gentle ? gentle() : false);
}

bool paneShowsTable(bool searchOpened, bool showsIcons)
{
    // Opened from a search, the pane counts as a table even if its view shows icons.
    return searchOpened || !showsIcons;
}

std::optional<MotionAnimation> arrivalAnimation(std::optional<MotionStyle> style, bool reduce)
{
    // Unlike the arrivals above, none is tested before reduce motion, so it stays without
    // animation in both cases.
    if (!style || *style == MotionStyle::none)
        return std::nullopt;
    if (reduce)
        return MotionAnimation::linear(0.1);
    return styleRow(*style).insertion;
}

std::optional<MotionAnimation> arrivalAnimation()
{
    return arrivalAnimation(effective(), reduceMotion());
}

MotionTransition arrivalTransition(std::optional<MotionStyle> style, bool reduce)
{
    if (!style || *style == MotionStyle::none)
        return {};
    // The same values as the quiet row: no change of scale and no offset, which leaves only the
    // fade.
    if (reduce)
        return {false, 1, 0};
    return styleRow(*style).transition;
}

MotionTransition arrivalTransition()
{
    return arrivalTransition(effective(), reduceMotion());
}

std::optional<MotionAnimation> selectionAnimation(std::optional<MotionStyle> style, bool reduce)
{
    if (!style || *style == MotionStyle::none)
        return std::nullopt;
    // Shorter than the 0.1 s used for insertions under the same switch: 80 ms.
    if (reduce)
        return MotionAnimation::linear(0.08);
    return styleRow(*style).selection;
}

double selectionBounceDepth(std::optional<MotionStyle> style, bool reduce)
{
    // 1.0 stands for no bounce and is also the quiet style's value; glide dips to 0.97 and zoom to
    // 0.94.
    if (!style || *style == MotionStyle::none || reduce)
        return 1.0;
    return styleRow(*style).bounceDepth;
}

std::optional<MotionAnimation> crossFadeAnimation(std::optional<MotionStyle> style, bool reduce)
{
    if (!style || *style == MotionStyle::none)
        return std::nullopt;
    if (reduce)
        return MotionAnimation::easeOut(0.1);
    return styleRow(*style).crossFade;
}

std::optional<MotionAnimation> crossFadeAnimation()
{
    // effective() already lowers the style to quiet under reduce motion; the flag is passed as
    // well, because it selects the fixed 0.1 s fade instead of quiet's 0.26 s.
    return crossFadeAnimation(effective(), reduceMotion());
}

std::optional<MotionAnimation> movingAnimation(double seconds, std::optional<MotionStyle> style, bool reduce)
{
    if (!style || *style == MotionStyle::none)
        return std::nullopt;
    // The style decides only whether there is motion, not its shape. Reduce motion replaces the
    // caller's time: 0.3 s becomes 0.1 s.
    return MotionAnimation::easeOut(reduce ? 0.1 : seconds);
}

std::optional<MotionAnimation> movingAnimation(double seconds)
{
    return movingAnimation(seconds, effective(), reduceMotion());
}

}
