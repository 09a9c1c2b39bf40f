/*
 * Finds the item an arrow key leads to by combining the display order with the frames of laid-out
 * items. The list overload wraps its paths in accessors and passes them to the overload that does
 * the work. Left and Right need the order alone, while Up and Down look for the nearest row of
 * frames and fall back to index steps.
 */
#include "browser/views/GridNavigation.h"

#include <cmath>
#include <limits>

namespace GridNavigation {

std::optional<QString> gridNeighbour(const std::optional<QString> &start, ArrowKey key, const QStringList &paths,
                                     const Frames &frames)
{
    Rows rows;
    rows.count = int(paths.size());
    // The accessors hold a reference to the caller's list, so these rows must not outlive the
    // call.
    rows.pathAt = [&paths](int i) { return paths.at(i); };
    rows.indexOf = [&paths](const QString &path) { return int(paths.indexOf(path)); };
    return gridNeighbour(start, key, rows, frames);
}

std::optional<QString> gridNeighbour(const std::optional<QString> &start, ArrowKey key, const Rows &rows,
                                     const Frames &frames)
{
    const int n = rows.count;
    const auto &indexOf = rows.indexOf;
    const auto urlsAt = rows.pathAt;
    if (n == 0)
        return std::nullopt;
    const int i = start ? indexOf(*start) : -1;
    // With no start, or one that is no longer a row, Left and Up enter at the last item, Right and
    // Down at the first.
    if (i < 0 || i >= n)
        return urlsAt((key == ArrowKey::Left || key == ArrowKey::Up) ? n - 1 : 0);

    switch (key) {
    case ArrowKey::Left:
        return urlsAt(std::max(i - 1, 0));
    case ArrowKey::Right:
        return urlsAt(std::min(i + 1, n - 1));
    case ArrowKey::Up:
    case ArrowKey::Down:
        break;
    }
    const bool down = key == ArrowKey::Down;
    const auto startFrame = frames.constFind(*start);
    // A start without a frame has no position to measure from, so the step is one item in the
    // order.
    if (startFrame == frames.cend())
        return urlsAt(down ? std::min(i + 1, n - 1) : std::max(i - 1, 0));
    const QRectF s = startFrame.value();

    // Candidates beyond the start, kept with their position in the display order.
    struct Candidate { int index; QRectF frame; };
    QList<Candidate> candidates;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const qreal midY = it.value().center().y();
        // With a bottom edge at 100, a centre at 99 counts as below and one at 97 does not.
        const bool beyond = down ? midY > s.bottom() - kEdgeOverlap : midY < s.top() + kEdgeOverlap;
        if (!beyond)
            continue;
        const int index = indexOf(it.key());
        // Frames may name paths that are no longer rows; these are passed over.
        if (index >= 0 && index < n)
            candidates.append({index, it.value()});
    }
    if (!candidates.isEmpty()) {
        // The hash has no fixed order. Sorting makes the strict comparison below settle equal
        // distances in favour of the earlier item.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate &a, const Candidate &b) { return a.index < b.index; });
        qreal rowY = down ? std::numeric_limits<qreal>::max() : std::numeric_limits<qreal>::lowest();
        for (const Candidate &c : candidates) {
            const qreal midY = c.frame.center().y();
            rowY = down ? std::min(rowY, midY) : std::max(rowY, midY);
        }
        int best = -1;
        qreal bestDistance = std::numeric_limits<qreal>::max();
        for (const Candidate &c : candidates) {
            if (std::abs(c.frame.center().y() - rowY) >= kRowTolerance)
                continue;
            const qreal distance = std::abs(c.frame.center().x() - s.center().x());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = c.index;
            }
        }
        if (best >= 0)
            return urlsAt(best);
    }

    // The next row is not laid out: move by the width of the start's row.
    int rowCount = 0;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        if (std::abs(it.value().center().y() - s.center().y()) < kRowTolerance)
            ++rowCount;
    }
    rowCount = std::max(rowCount, 1);
    // From index 5 of 8 with four items in the row, Down asks for 9 and stops at 7.
    return urlsAt(down ? std::min(i + rowCount, n - 1) : std::max(i - rowCount, 0));
}

}
