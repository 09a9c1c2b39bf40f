#pragma once

#include "settings/PaneArrangement.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// What follows from an arrangement alone: the order the focus and transfers move through
// the panes, a schematic frame per pane, the dividers' axes and default positions, and the
// rule that keeps divider positions usable.
namespace PaneGeometry {

enum class SplitAxis { across, down };

// The pane after (before) `index` in the arrangement's cycle, wrapping; none for one pane or
// an index outside the cycle. The cycle of four panes runs clockwise: 0, 1, 3, 2.
std::optional<int> nextPane(PaneArrangement arrangement, int index);
std::optional<int> previousPane(PaneArrangement arrangement, int index);

// Divider positions as shares of the pane area from the left or top edge.
QList<double> defaultSplits(PaneArrangement arrangement);
QList<SplitAxis> splitAxes(PaneArrangement arrangement);
// Each pane's frame in a unit square, y growing downward.
QList<QRectF> paneFrames(PaneArrangement arrangement);

// The system symbol of the arrow from pane `from` to pane `to` ("arrow.right", "arrow.up.left" …).
QString arrowSymbol(PaneArrangement arrangement, int from, int to);

// Fractions made valid: wrong count or a value that is not finite gives the defaults; each
// divider keeps at least the minimum share on both sides (and three columns keep their
// order); an impossible minimum gives the defaults (three columns) or the middle.
QList<double> clampedSplits(const QList<double> &fractions, PaneArrangement arrangement, double minAcross,
                            double minDown);

// Where the panes and dividers of a grid of `size` stand for these (already valid)
// fractions: one rectangle per pane, in pane order, and each divider's line with the index
// of the fraction it moves (the column divider of four panes appears twice, once per row).
struct DividerLine {
    int index = 0;
    SplitAxis axis = SplitAxis::across;
    QRectF line; // zero width (across) or height (down)
    bool operator==(const DividerLine &) const = default;
};
QList<QRectF> paneRects(PaneArrangement arrangement, const QList<double> &fractions, const QSizeF &size);
QList<DividerLine> dividerLines(PaneArrangement arrangement, const QList<double> &fractions, const QSizeF &size);

}
