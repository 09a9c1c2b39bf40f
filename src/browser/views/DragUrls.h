#pragma once

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Which items a drag out of a pane carries, and how their icons are piled.
namespace DragUrls {

// When the selection holds several items including the pressed one: the selected items
// in the order the pane shows them, then selected items it does not show, by path;
// otherwise the pressed item alone.
QStringList forPress(const QString &pressed, const QSet<QString> &selection, const QStringList &shown);

// Whether any of the paths is a folder the desktop keeps in place (the user folders and
// the home, by default): such a drag copies or links, it never moves them away.
bool anyKeptInPlace(const QStringList &paths, const std::function<bool(const QString &)> &keptInPlace = {});

// The offset of the i-th icon of a dragged pile: 4 points per item, at most 16.
QPointF pileOffset(int index);

// Minimum pointer travel, in points, before a press becomes a drag.
constexpr qreal kDragDistance = 3;
// How long a press held still waits before it opens the quick bar.
constexpr double kHoldSeconds = 0.45;
// Side of each dragged icon.
constexpr int kDragIconSize = 56;

}
