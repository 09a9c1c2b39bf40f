#pragma once

#include <QEasingCurve>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How the interface moves: folder arrivals, the side pane, selections and insertions.
// Stored by raw text ("none", "quiet", "glide", "zoom"). The desktop's reduce-motion
// setting turns every style but `none` into a short plain fade.
enum class MotionStyle : quint8 { none, quiet, glide, zoom };

// One animation of the motion tables: a curve and a duration. Springs are given by their
// response and damping fraction; their duration is the time they take to settle.
struct MotionAnimation {
    enum class Curve : quint8 {
        linear,
        easeOut, // cubic (0, 0) (0.58, 1)
        curveA,  // cubic (0.25, 0.1) (0.25, 1.0)
        curveB,  // cubic (0.2, 0.8) (0.2, 1.0)
        spring,
    };

    Curve curve = Curve::linear;
    double duration = 0; // seconds
    double response = 0; // springs only, seconds
    double damping = 0;  // springs only, fraction of critical damping

    static MotionAnimation linear(double seconds) { return {Curve::linear, seconds, 0, 0}; }
    static MotionAnimation easeOut(double seconds) { return {Curve::easeOut, seconds, 0, 0}; }
    static MotionAnimation curveA(double seconds) { return {Curve::curveA, seconds, 0, 0}; }
    static MotionAnimation curveB(double seconds) { return {Curve::curveB, seconds, 0, 0}; }
    static MotionAnimation spring(double response, double damping);

    // The easing of a QVariantAnimation that plays it (a spring may pass 1 before it rests).
    QEasingCurve easingCurve() const;
    int durationMs() const;
    // The eased progress at a fraction of the duration.
    double valueAt(double fraction) const { return easingCurve().valueForProgress(fraction); }

    bool operator==(const MotionAnimation &) const = default;
};

// How content looks as it starts to arrive, and the animation that brings it to rest.
struct MotionArrival {
    double opacity = 1; // starting opacity
    double offset = 0;  // starting shift along the host's axis, points; positive is right or down
    double scale = 1;   // starting scale about the centre
    MotionAnimation animation = MotionAnimation::linear(0);

    static MotionArrival atRest() { return {}; }
    bool operator==(const MotionArrival &) const = default;
};

// The insertion of other pages' own content: a fade combined with a scale and a rise.
struct MotionTransition {
    bool identity = true; // no motion at all
    double scale = 1;
    double offsetY = 0; // starts this many points lower
    bool operator==(const MotionTransition &) const = default;
};

using ArrivalTable = std::function<std::optional<MotionArrival>(std::optional<MotionStyle>)>;

namespace MotionStyles {

QString rawValue(MotionStyle style);
std::optional<MotionStyle> fromRawValue(const QString &raw);
QList<MotionStyle> all();
QString title(MotionStyle style);
QString summary(MotionStyle style);

// The desktop's reduce-motion setting, as SystemLook reports it.
bool reduceMotion();

// The style in force: none for `none`, quiet under reduce motion, else the setting.
std::optional<MotionStyle> effective();
// An override of a view tree: `none` gives no style, none gives effective(), any other
// style is quiet under reduce motion, else itself.
std::optional<MotionStyle> resolved(std::optional<MotionStyle> override);
// The same rules with the setting and reduce motion given, for callers that know them.
std::optional<MotionStyle> resolved(std::optional<MotionStyle> override, MotionStyle setting, bool reduceMotion);

// The arrival tables. No style gives no arrival. The forms without `reduceMotion` ask
// the desktop.
std::optional<MotionArrival> folderArrival(std::optional<MotionStyle> style, bool forward, bool gentle,
                                           bool reduceMotion);
std::optional<MotionArrival> folderArrival(std::optional<MotionStyle> style, bool forward, bool gentle);
std::optional<MotionArrival> sidePaneArrival(std::optional<MotionStyle> style, bool reduceMotion);
std::optional<MotionArrival> sidePaneArrival(std::optional<MotionStyle> style);
std::optional<MotionArrival> contentArrival(std::optional<MotionStyle> style, bool reduceMotion);
std::optional<MotionArrival> contentArrival(std::optional<MotionStyle> style);

// A pane's folder content: forward as the pane last went, gentle unless it shows icons.
std::optional<MotionArrival> paneFolderArrival(std::optional<MotionStyle> style, bool arrivedForward,
                                               bool showsIcons);
// A page's content: none when there is no style or `skip` says so; else the forward folder
// arrival, gentle as `gentle` says.
std::optional<MotionArrival> pageArrival(std::optional<MotionStyle> style,
                                         const std::function<bool(MotionStyle)> &skip,
                                         const std::function<bool()> &gentle);
// Whether a pane counts as a table for arrivals beside it: a search page is opened in it,
// or it shows anything but icons.
bool paneShowsTable(bool searchOpened, bool showsIcons);

// Other pages' insertions, for the style in force.
std::optional<MotionAnimation> arrivalAnimation();
std::optional<MotionAnimation> arrivalAnimation(std::optional<MotionStyle> style, bool reduceMotion);
MotionTransition arrivalTransition();
MotionTransition arrivalTransition(std::optional<MotionStyle> style, bool reduceMotion);

// The selection bounce: its animation and the scale it starts from (1 = no bounce).
std::optional<MotionAnimation> selectionAnimation(std::optional<MotionStyle> style, bool reduceMotion);
double selectionBounceDepth(std::optional<MotionStyle> style, bool reduceMotion);

// The window cross-fade beside tables, for the style in force (the override is not asked).
std::optional<MotionAnimation> crossFadeAnimation(std::optional<MotionStyle> style, bool reduceMotion);
std::optional<MotionAnimation> crossFadeAnimation();

// Easing of moving values: none without a style in force; ease-out over 0.1 s under reduce
// motion, else over `seconds`.
std::optional<MotionAnimation> movingAnimation(double seconds, std::optional<MotionStyle> style, bool reduceMotion);
std::optional<MotionAnimation> movingAnimation(double seconds);

}
