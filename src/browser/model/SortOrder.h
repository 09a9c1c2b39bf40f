#pragma once

#include "platform/SortKeys.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct FileItem;

// One key of a pane's sort order: a field and a direction. Orders made from a field hold
// exactly one; the list's column headers may make longer ones (later keys break ties).
struct SortComparator {
    SortField field = SortField::name;
    bool ascending = true;

    // name and kind by the name collation (SortKeys), dates and sizes by value; the
    // stand-in for a missing date is the distant past, for a missing size -1.
    static SortComparator of(SortField field, bool ascending) { return {field, ascending}; }

    friend bool operator==(const SortComparator &, const SortComparator &) = default;
};

using SortOrder = QList<SortComparator>;

namespace SortOrders {

// The default order: name, ascending.
SortOrder byName();
// Exactly one comparator for `field`.
SortOrder comparators(SortField field, bool ascending);
// The field of the first comparator; none for an empty order.
std::optional<SortField> fieldOf(const SortOrder &order);
// False only when the first comparator runs in reverse (an empty order is ascending).
bool isAscending(const SortOrder &order);

// The items in the order, stable, with no hidden second key: items equal under every
// comparator keep their given order. An empty order keeps the items as they are. Sort keys
// are computed once per item (names reuse FileItem::nameKey), so 100,000 items sort in a
// few tens of milliseconds.
QList<FileItem> sortedItems(const QList<FileItem> &items, const SortOrder &order);

// The same items, folders and other items each in their given order: the other items
// first when `filesFirst`, else the folders first.
QList<FileItem> foldersTogether(const QList<FileItem> &items, bool filesFirst);

// How a pane arranges a listing: sorted; then, only when the sort field is name or none,
// folders kept together.
QList<FileItem> arranged(const QList<FileItem> &items, const SortOrder &order, bool filesFirst);
// The same, leaving hidden items out unless `showHidden`. The sort works on positions and
// the items are copied once, in parallel for long lists.
QList<FileItem> arrangedVisible(const QList<FileItem> &items, const SortOrder &order, bool filesFirst,
                                bool showHidden);
// The positions arrangedVisible() gathers, in order.
std::vector<int> arrangedPositions(const QList<FileItem> &items, const SortOrder &order, bool filesFirst,
                                   bool showHidden);
// The first `count` of arrangedPositions(), found without sorting the rest, when the order
// is by name alone (what it reads: names, name keys, hidden and folder flags); none for any
// other order, whose first items need every item's values.
std::optional<std::vector<int>> firstArrangedPositions(const QList<FileItem> &items, const SortOrder &order,
                                                       bool filesFirst, bool showHidden, qsizetype count);
// Puts items[positions[0]], items[positions[1]], … in place, moving the items: no second
// list. `positions` is a permutation of every position.
void permute(QList<FileItem> &items, const std::vector<int> &positions);
// The items that are not hidden, in order; the same list when none is.
QList<FileItem> withoutHidden(const QList<FileItem> &items);
// items[positions[0]], items[positions[1]], …; copied in parallel for long lists.
QList<FileItem> gathered(const QList<FileItem> &items, const std::vector<int> &positions);
// The positions of the folders among `items`, in order.
std::vector<int> folderPositions(const QList<FileItem> &items);
// The items whose name contains `query` (case-insensitive), in order.
QList<FileItem> matching(const QList<FileItem> &items, const QString &query);
// The positions matching() gathers, in order.
std::vector<int> matchingPositions(const QList<FileItem> &items, const QString &query);

}
