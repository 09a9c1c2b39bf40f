/*
 * Turns an arrangement into numbers: the cycle focus moves through, default divider positions,
 * schematic frames in a unit square, and real rectangles and lines for a given size. Each function
 * is a pure switch or calculation with no shared state. The tables depend on each other:
 * clampedSplits takes the expected number of fractions from defaultSplits and the minimum for each
 * from splitAxes, and paneRects and dividerLines read the fractions by the same indices. Fractions
 * go through clampedSplits first, because the two drawing functions apply no limits of their own.
 */
#include "browser/panes/PaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace PaneGeometry {

namespace {

// Pane indices in the order they are visited. Four panes are numbered row by row (2 is bottom
// left, 3 bottom right), so a clockwise walk has to put 3 before 2.
QList<int> cycle(PaneArrangement arrangement)
{
    switch (arrangement) {
    case PaneArrangement::one: return {};
    case PaneArrangement::sideBySide:
    case PaneArrangement::stacked: return {0, 1};
    case PaneArrangement::three:
    case PaneArrangement::bigAndTwo: return {0, 1, 2};
    case PaneArrangement::four: return {0, 1, 3, 2};
    }
    return {};
}

std::optional<int> step(PaneArrangement arrangement, int index, int by)
{
    const QList<int> order = cycle(arrangement);
    const int at = order.indexOf(index);
    if (order.isEmpty() || at < 0)
        return std::nullopt;
    // Adding the size before taking the remainder keeps a backward step from going negative. From
    // pane 0 of four, (0 - 1 + 4) % 4 is 3, and position 3 of the cycle holds pane 2.
    return order.at((at + by + int(order.size())) % int(order.size()));
}

QPointF centre(const QRectF &frame)
{
    return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

}

std::optional<int> nextPane(PaneArrangement arrangement, int index)
{
    return step(arrangement, index, 1);
}

std::optional<int> previousPane(PaneArrangement arrangement, int index)
{
    return step(arrangement, index, -1);
}

// The length of each list is also the number of fractions clampedSplits accepts for that
// arrangement, and its order fixes what index 0 and 1 mean.
QList<double> defaultSplits(PaneArrangement arrangement)
{
    switch (arrangement) {
    case PaneArrangement::one: return {};
    case PaneArrangement::sideBySide:
    case PaneArrangement::stacked: return {0.5};
    case PaneArrangement::three: return {1.0 / 3.0, 2.0 / 3.0};
    case PaneArrangement::bigAndTwo: return {0.58, 0.5};
    case PaneArrangement::four: return {0.5, 0.5};
    }
    return {};
}

// One axis per fraction, in the order of defaultSplits. clampedSplits indexes this list by
// fraction, so both lists must stay the same length.
QList<SplitAxis> splitAxes(PaneArrangement arrangement)
{
    switch (arrangement) {
    case PaneArrangement::one: return {};
    case PaneArrangement::sideBySide: return {SplitAxis::across};
    case PaneArrangement::stacked: return {SplitAxis::down};
    case PaneArrangement::three: return {SplitAxis::across, SplitAxis::across};
    case PaneArrangement::bigAndTwo:
    case PaneArrangement::four: return {SplitAxis::across, SplitAxis::down};
    }
    return {};
}

// These frames stand for the default positions and do not follow moved dividers. The 0.58 of
// bigAndTwo repeats the value in defaultSplits, so the two change together.
QList<QRectF> paneFrames(PaneArrangement arrangement)
{
    const double third = 1.0 / 3.0;
    switch (arrangement) {
    case PaneArrangement::one: return {{0, 0, 1, 1}};
    case PaneArrangement::sideBySide: return {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    case PaneArrangement::stacked: return {{0, 0, 1, 0.5}, {0, 0.5, 1, 0.5}};
    case PaneArrangement::three: return {{0, 0, third, 1}, {third, 0, third, 1}, {2 * third, 0, third, 1}};
    case PaneArrangement::bigAndTwo: return {{0, 0, 0.58, 1}, {0.58, 0, 0.42, 0.5}, {0.58, 0.5, 0.42, 0.5}};
    case PaneArrangement::four:
        return {{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    }
    return {};
}

QString arrowSymbol(PaneArrangement arrangement, int from, int to)
{
    const int count = PaneArrangements::paneCount(arrangement);
    if (from < 0 || to < 0 || from >= count || to >= count)
        return QStringLiteral("arrow.right");
    const QList<QRectF> frames = paneFrames(arrangement);
    const QPointF delta = centre(frames.at(to)) - centre(frames.at(from));
    const double dx = delta.x(), dy = delta.y();
    // Centres within 0.01 count as aligned, which absorbs rounding in the thirds. Otherwise the
    // arrow is diagonal: in bigAndTwo, pane 0 to pane 1 goes from (0.29, 0.5) to (0.79, 0.25) and
    // gives "arrow.up.right".
    if (std::abs(dx) <= 0.01)
        return dy > 0 ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up");
    if (std::abs(dy) <= 0.01)
        return dx > 0 ? QStringLiteral("arrow.right") : QStringLiteral("arrow.left");
    if (dy <= 0)
        return dx > 0 ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.up.left");
    return dx > 0 ? QStringLiteral("arrow.down.right") : QStringLiteral("arrow.down.left");
}

QList<double> clampedSplits(const QList<double> &fractions, PaneArrangement arrangement, double minAcross,
                            double minDown)
{
    const QList<double> defaults = defaultSplits(arrangement);
    if (arrangement == PaneArrangement::one)
        return {};
    if (fractions.size() != defaults.size()
        || std::any_of(fractions.cbegin(), fractions.cend(), [](double f) { return !std::isfinite(f); }))
        return defaults;
    if (arrangement == PaneArrangement::three) {
        if (3 * minAcross > 1)
            return defaults;
        // The first divider leaves room for two columns to its right, and the second is then
        // measured from the clamped first, which keeps them in order. With a minimum of 0.1,
        // {0.95, 0.2} becomes {0.8, 0.9}.
        const double first = std::min(1 - 2 * minAcross, std::max(fractions.at(0), minAcross));
        const double second = std::min(1 - minAcross, std::max(fractions.at(1), first + minAcross));
        return {first, second};
    }
    const QList<SplitAxis> axes = splitAxes(arrangement);
    QList<double> result;
    for (int i = 0; i < fractions.size(); ++i) {
        const double m = axes.at(i) == SplitAxis::across ? minAcross : minDown;
        // With a minimum of 0.1, 0.95 becomes 0.9. A minimum above one half cannot hold on both
        // sides, so the divider goes to the middle.
        result << (2 * m > 1 ? 0.5 : std::min(1 - m, std::max(fractions.at(i), m)));
    }
    return result;
}

}

namespace PaneGeometry {

// The last pane on each axis takes what remains instead of its own share, so the panes meet
// without gap or overlap and fill the size. A width of 1000 split at 0.58 gives 580 and 420.
QList<QRectF> paneRects(PaneArrangement arrangement, const QList<double> &f, const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    // A missing fraction reads as the middle, so a short list does not index out of range.
    auto at = [&](int i) { return i < f.size() ? f.at(i) : 0.5; };
    switch (arrangement) {
    case PaneArrangement::one:
        return {QRectF(0, 0, w, h)};
    case PaneArrangement::sideBySide: {
        const double x = w * at(0);
        return {QRectF(0, 0, x, h), QRectF(x, 0, w - x, h)};
    }
    case PaneArrangement::stacked: {
        const double y = h * at(0);
        return {QRectF(0, 0, w, y), QRectF(0, y, w, h - y)};
    }
    case PaneArrangement::three: {
        const double x0 = w * at(0), x1 = w * at(1);
        return {QRectF(0, 0, x0, h), QRectF(x0, 0, x1 - x0, h), QRectF(x1, 0, w - x1, h)};
    }
    case PaneArrangement::bigAndTwo: {
        const double x = w * at(0), y = h * at(1);
        return {QRectF(0, 0, x, h), QRectF(x, 0, w - x, y), QRectF(x, y, w - x, h - y)};
    }
    case PaneArrangement::four: {
        const double x = w * at(0), y = h * at(1);
        return {QRectF(0, 0, x, y), QRectF(x, 0, w - x, y), QRectF(0, y, x, h - y), QRectF(x, y, w - x, h - y)};
    }
    }
    return {};
}

QList<DividerLine> dividerLines(PaneArrangement arrangement, const QList<double> &f, const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    auto at = [&](int i) { return i < f.size() ? f.at(i) : 0.5; };
    using A = SplitAxis;
    switch (arrangement) {
    case PaneArrangement::one:
        return {};
    case PaneArrangement::sideBySide:
        return {{0, A::across, QRectF(w * at(0), 0, 0, h)}};
    case PaneArrangement::stacked:
        return {{0, A::down, QRectF(0, h * at(0), w, 0)}};
    case PaneArrangement::three:
        return {{0, A::across, QRectF(w * at(0), 0, 0, h)}, {1, A::across, QRectF(w * at(1), 0, 0, h)}};
    case PaneArrangement::bigAndTwo: {
        const double x = w * at(0);
        // The second divider starts at the first one's position, since only the right-hand column
        // is divided.
        return {{0, A::across, QRectF(x, 0, 0, h)}, {1, A::down, QRectF(x, h * at(1), w - x, 0)}};
    }
    case PaneArrangement::four: {
        const double x = w * at(0), y = h * at(1);
        // The column divider is cut where the row divider crosses it. Both pieces carry index 0,
        // so either one stands for the same fraction.
        return {{0, A::across, QRectF(x, 0, 0, y)}, {1, A::down, QRectF(0, y, w, 0)}, {0, A::across, QRectF(x, y, 0, h - y)}};
    }
    }
    return {};
}

}
