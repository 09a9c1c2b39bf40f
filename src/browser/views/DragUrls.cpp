/*
 * Works out the paths a drag carries, whether they include a folder kept in place, and how far
 * each icon of the pile is shifted; it holds no state.
 */
#include "browser/views/DragUrls.h"

#include "platform/UserDirs.h"

#include <algorithm>

namespace DragUrls {

QStringList forPress(const QString &pressed, const QSet<QString> &selection, const QStringList &shown)
{
    if (selection.size() <= 1 || !selection.contains(pressed))
        return {pressed};
    QStringList paths;
    paths.reserve(selection.size());
    QSet<QString> seen;
    for (const QString &path : shown) {
        if (selection.contains(path) && !seen.contains(path)) {
            paths.append(path);
            seen.insert(path);
        }
    }
    QStringList rest;
    for (const QString &path : selection) {
        if (!seen.contains(path))
            rest.append(path);
    }
    // A set has no fixed order, so sorting makes the same selection give the same list each time.
    std::sort(rest.begin(), rest.end());
    paths.append(rest);
    return paths;
}

bool anyKeptInPlace(const QStringList &paths, const std::function<bool(const QString &)> &keptInPlace)
{
    return std::any_of(paths.cbegin(), paths.cend(), [&keptInPlace](const QString &path) {
        return keptInPlace ? keptInPlace(path) : UserDirs::isKeptInPlace(path);
    });
}

QPointF pileOffset(int index)
{
    // Index 2 gives 8 points; 4 and above give 16, and a negative index counts as 0.
    const qreal o = 4.0 * std::min(std::max(index, 0), 4);
    return {o, o};
}

}
