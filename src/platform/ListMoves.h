#pragma once

#include <QList>

#include <algorithm>
#include <optional>

// Moving some rows of a list to another place, as a drag in a sidebar or a list does: the
// one rule of the favourites, the workspaces and the link collections. Pure; any thread.
namespace ListMoves {

// The list with the rows at `positions` (those inside the list, each once) taken out and put
// back, in their order, before the row that stood at `to` (0 … the size; a place outside is
// held to that range); none when no position is inside the list.
template <typename T>
std::optional<QList<T>> moved(const QList<T> &list, const QList<int> &positions, int to)
{
    const auto chosen = [&positions](int i) { return positions.contains(i); };
    to = std::clamp(to, 0, int(list.size()));
    QList<T> moving;
    QList<T> rest;
    int before = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (chosen(i)) {
            moving.append(list.at(i));
            if (i < to)
                ++before;
        } else {
            rest.append(list.at(i));
        }
    }
    if (moving.isEmpty())
        return std::nullopt;
    const int at = to - before;
    for (int i = 0; i < moving.size(); ++i)
        rest.insert(at + i, moving.at(i));
    return rest;
}

}
