#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>

// What happens to items between finding and moving: the bytes removing a file really frees
// (a hard link or a clone frees less), the stamps that let a move notice changes, the
// making of a suggestion, totals that count nested items once, and the last check before
// an item goes to the Trash. Any thread (the check reads the disk).
namespace BrushUp {

std::optional<qint64> freedBytes(const FileURL &url, qint64 allocated);
QList<Item> stamped(QList<Item> items);
Suggestion makeSuggestion(Kind kind, const QList<Item> &items);
// The reason the item must stay, or none when it may go. `running`: the applications
// running now; `apps`: the installed applications (for an unused app's ID).
std::optional<QString> whyNotMoved(const Item &item, Kind kind, const QSet<QString> &running,
                                   const QList<InstalledApplication> &apps);
qint64 totalWithoutNesting(const QList<Item> &items);
// Whether two files hold the same bytes, each opened through its folders without following
// a link; false when either cannot be read. Reads both to their ends: only for copies
// whose inodes changed since the search.
bool sameBytes(const FileURL &a, const FileURL &b);

}
