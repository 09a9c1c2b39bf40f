/*
 * Turns a pane's rows and selection into a preview list, and later drops the paths that are gone
 * while keeping a valid index.
 */
#include "browser/model/Peek.h"

#include <algorithm>

std::optional<Peek> Peek::make(const QStringList &rowPaths, const QSet<QString> &selection)
{
    QStringList selected;
    int firstSelected = -1;
    for (int i = 0; i < rowPaths.size(); ++i) {
        if (selection.contains(rowPaths.at(i))) {
            if (firstSelected < 0)
                firstSelected = i;
            selected.append(rowPaths.at(i));
        }
    }
    if (selected.isEmpty())
        return std::nullopt;
    if (selected.size() >= 2)
        return Peek{selected, 0, false};
    return Peek{rowPaths, std::min(firstSelected, int(rowPaths.size()) - 1), true};
}

std::optional<Peek> Peek::keeping(const QSet<QString> &existing, const Peek &peek)
{
    QStringList kept;
    int keptBefore = 0;
    int newIndex = -1;
    for (int i = 0; i < peek.paths.size(); ++i) {
        const QString &path = peek.paths.at(i);
        if (!existing.contains(path))
            continue;
        if (i == peek.index)
            newIndex = int(kept.size());
        if (i < peek.index)
            ++keptBefore;
        kept.append(path);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // The file showing is gone. With a, b, c, d and index 2, losing b and c leaves a, d and index
    // 1, which shows d. If d goes too, the clamp below gives 0.
    if (newIndex < 0)
        newIndex = keptBefore;
    return Peek{kept, std::min(newIndex, int(kept.size()) - 1), peek.followsSelection};
}
