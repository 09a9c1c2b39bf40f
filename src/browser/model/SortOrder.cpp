/*
 * Works out an arrangement as a list of positions into the items and copies the items only at the
 * end. Hidden items are left out first, the positions are then sorted by keys taken from each
 * field, and the folders are moved to one end when the order is by name or empty. When a name key
 * is missing, the arranging and sorting functions fill the keys in on a copy. The copy has the
 * same indexes, so positions found in it fit the given list too.
 */
#include "browser/model/SortOrder.h"

#include "platform/FileItem.h"
#include "platform/ParallelSlices.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Per-item keys of one field, extracted once so the sort compares plain values.
struct FieldKeys {
    SortField field = SortField::name;
    std::vector<qint64> values; // dates in ms since the epoch, sizes, kind ranks; unused for names
};

// Computes a value for every item, hidden ones included, so a position indexes the values
// directly. For names the values stay empty and compareBy() goes to the items themselves.
FieldKeys keysFor(const QList<FileItem> &items, SortField field)
{
    FieldKeys keys;
    keys.field = field;
    const qsizetype count = items.size();
    switch (field) {
    case SortField::name:
        break;
    case SortField::dateModified:
    case SortField::dateAdded: {
        const qint64 past = FileItem::distantPast().toMSecsSinceEpoch();
        keys.values.resize(size_t(count));
        // The vector has its full size before the slices start, and each slice writes only its own
        // indexes, so they need no lock.
        ParallelSlices::forEach(count, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i) {
                const FileItem &item = items.at(i);
                // Date added falls back to the creation date. An item with neither gets the
                // distant past and so sorts first when ascending.
                const std::optional<QDateTime> &date =
                    field == SortField::dateModified ? item.modified : (item.added() ? item.added() : item.created());
                keys.values[size_t(i)] = date ? date->toMSecsSinceEpoch() : past;
            }
        });
        break;
    }
    case SortField::size:
        keys.values.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            keys.values[size_t(i)] = items.at(i).sortSize();
        break;
    case SortField::kind:
    case SortField::trashedFrom: {
        // Few distinct kind texts: rank them once by the collation, then compare ranks.
        const auto text = [field](const FileItem &item) -> const QString & {
            return field == SortField::kind ? item.kind.text() : item.trashOrigin();
        };
        // Three items with the texts Image, Folder, Image make two hash keys. If the collation
        // puts Folder first, the ranks are Folder 0 and Image 1, and the values become 1, 0, 1.
        // The sort then compares integers instead of collating texts for every pair.
        QHash<QString, qint64> rank;
        for (const FileItem &item : items)
            rank.insert(text(item), 0);
        QStringList distinct = rank.keys();
        std::sort(distinct.begin(), distinct.end(),
                  [](const QString &a, const QString &b) { return SortKeys::compareTexts(a, b) < 0; });
        for (qsizetype i = 0; i < distinct.size(); ++i)
            rank[distinct.at(i)] = i;
        keys.values.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            keys.values[size_t(i)] = rank.value(text(items.at(i)));
        break;
    }
    }
    return keys;
}

// The result is for the ascending direction; the caller flips it.
int compareBy(const FieldKeys &keys, const FileItem *items, int a, int b)
{
    if (keys.field == SortField::name)
        return SortKeys::compareNames(items[a], items[b]);
    const qint64 x = keys.values[size_t(a)];
    const qint64 y = keys.values[size_t(b)];
    // Compared rather than subtracted, since the difference of two qint64 values can overflow.
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool everyItemHasNameKey(const QList<FileItem> &items)
{
    return std::all_of(items.cbegin(), items.cend(), [](const FileItem &item) { return item.nameKey.has_value(); });
}

// The positions of `subset` (ascending positions into `items`) in the order. Items equal
// under every comparator keep their given order: the position breaks the tie, so the
// order is total and the sort may run in parallel.
void sortPositions(const QList<FileItem> &items, std::vector<int> &subset, const SortOrder &order)
{
    // With an empty order the positions stay ascending, which is the given order.
    if (order.isEmpty() || subset.size() < 2)
        return;
    const FileItem *data = items.constData();
    if (order.size() == 1) {
        // One key, the usual order: sorted as a compact array of keys and positions.
        const SortComparator &only = order.first();
        if (only.field == SortField::name) {
            SortKeys::sortPositionsByName(data, subset, only.ascending);
            return;
        }
        const FieldKeys keys = keysFor(items, only.field);
        struct ValueEntry {
            qint64 value;
            int position;
        };
        std::vector<ValueEntry> entries(subset.size());
        for (size_t i = 0; i < subset.size(); ++i)
            entries[i] = {keys.values[size_t(subset[i])], subset[i]};
        const bool ascending = only.ascending;
        ParallelSlices::sort(entries, [ascending](const ValueEntry &a, const ValueEntry &b) {
            if (a.value != b.value)
                return ascending ? a.value < b.value : a.value > b.value;
            // The position is compared ascending in both directions, so reversing the order does
            // not reverse equal items. Sizes 5, 9, 5 sorted descending give positions 1, 0, 2.
            return a.position < b.position;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            subset[i] = entries[i].position;
        return;
    }
    // All the keys are ready before the sort starts, so the comparison only reads shared data and
    // can run on several threads.
    std::vector<FieldKeys> keys;
    keys.reserve(size_t(order.size()));
    for (const SortComparator &comparator : order)
        keys.push_back(keysFor(items, comparator.field));
    std::vector<bool> ascending;
    for (const SortComparator &comparator : order)
        ascending.push_back(comparator.ascending);
    ParallelSlices::sort(subset, [&](int a, int b) {
        // The first comparator that tells the two items apart decides; later ones are reached only
        // on a tie.
        for (size_t c = 0; c < keys.size(); ++c) {
            const int result = compareBy(keys[c], data, a, b);
            if (result != 0)
                return ascending[c] ? result < 0 : result > 0;
        }
        return a < b;
    });
}

void keepFoldersTogether(const QList<FileItem> &items, std::vector<int> &positions, bool filesFirst)
{
    // The partition must be stable, or it would undo the sort inside each half. For a.txt, Docs,
    // b.txt, Music with filesFirst false, the positions 0, 1, 2, 3 become 1, 3, 0, 2.
    std::stable_partition(positions.begin(), positions.end(),
                          [&](int i) { return items.at(i).isFolder != filesFirst; });
}

} // namespace

namespace SortOrders {

SortOrder byName()
{
    return comparators(SortField::name, true);
}

SortOrder comparators(SortField field, bool ascending)
{
    return {SortComparator::of(field, ascending)};
}

std::optional<SortField> fieldOf(const SortOrder &order)
{
    if (order.isEmpty())
        return std::nullopt;
    return order.first().field;
}

bool isAscending(const SortOrder &order)
{
    return order.isEmpty() || order.first().ascending;
}

QList<FileItem> gathered(const QList<FileItem> &items, const std::vector<int> &positions)
{
    // The list starts with default items that the slices overwrite. The raw pointer is taken once
    // up front, so no slice calls a non-const QList method, which may detach.
    QList<FileItem> result(qsizetype(positions.size()));
    FileItem *out = result.data();
    ParallelSlices::forEach(qsizetype(positions.size()), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            out[i] = items.at(positions[size_t(i)]);
    });
    return result;
}

std::vector<int> folderPositions(const QList<FileItem> &items)
{
    std::vector<int> positions;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).isFolder)
            positions.push_back(int(i));
    return positions;
}

std::vector<int> matchingPositions(const QList<FileItem> &items, const QString &query)
{
    // One char per item rather than vector<bool>, whose packed bits share storage: two slices
    // writing neighbouring bits would race.
    std::vector<char> matches(size_t(items.size()));
    ParallelSlices::forEach(items.size(), [&](qsizetype begin, qsizetype end) {
        // An empty query is contained in every name, so it matches all the items.
        for (qsizetype i = begin; i < end; ++i)
            matches[size_t(i)] = items.at(i).name.contains(query, Qt::CaseInsensitive);
    });
    // Collected in a second, serial pass, so the positions come out ascending whichever slice
    // finished first.
    std::vector<int> positions;
    for (size_t i = 0; i < matches.size(); ++i)
        if (matches[i])
            positions.push_back(int(i));
    return positions;
}

QList<FileItem> matching(const QList<FileItem> &items, const QString &query)
{
    return gathered(items, matchingPositions(items, query));
}

std::vector<int> arrangedPositions(const QList<FileItem> &given, const SortOrder &order, bool filesFirst,
                                   bool showHidden)
{
    const bool needsNames = std::any_of(order.cbegin(), order.cend(),
                                        [](const SortComparator &c) { return c.field == SortField::name; });
    QList<FileItem> withKeys;
    const QList<FileItem> *source = &given;
    // Only an order that compares names pays for the keys. The copy shares its storage with the
    // given list until the keys are written, and the given list stays unchanged.
    if (needsNames && !everyItemHasNameKey(given)) {
        withKeys = given;
        SortKeys::ensureNameKeys(withKeys);
        source = &withKeys;
    }
    std::vector<int> positions;
    positions.reserve(size_t(given.size()));
    for (qsizetype i = 0; i < given.size(); ++i)
        if (showHidden || !given.at(i).isHidden)
            positions.push_back(int(i));
    sortPositions(*source, positions, order);
    const std::optional<SortField> field = fieldOf(order);
    // An empty order still gathers the folders. Under any other first field, such as size, folders
    // stay mixed in among the files.
    if (!field || *field == SortField::name)
        keepFoldersTogether(*source, positions, filesFirst);
    return positions;
}

std::optional<std::vector<int>> firstArrangedPositions(const QList<FileItem> &items, const SortOrder &order,
                                                       bool filesFirst, bool showHidden, qsizetype count)
{
    // None means that this shortcut does not apply, which differs from an empty vector, the result
    // when no item is left to show.
    if (order.size() != 1 || order.first().field != SortField::name)
        return std::nullopt;
    const bool ascending = order.first().ascending;
    std::vector<int> positions;
    positions.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (showHidden || !items.at(i).isHidden)
            positions.push_back(int(i));
    // The whole arrangement's order: sorted by name (ties by position), then the folders
    // kept together at the end keepFoldersTogether() puts them.
    const FileItem *data = items.constData();
    const auto before = [&](int a, int b) {
        // True for an item that belongs to the leading group. This is compared ahead of the names
        // and ignores the direction, so a descending order reverses the names but leaves the
        // folders at the same end.
        const bool aFirst = data[a].isFolder != filesFirst;
        const bool bFirst = data[b].isFolder != filesFirst;
        if (aFirst != bFirst)
            return aFirst;
        const int result = SortKeys::compareNames(data[a], data[b]);
        if (result == 0)
            return a < b;
        return ascending ? result < 0 : result > 0;
    };
    // Clamped so that a count beyond the visible items sorts them all instead of running past the
    // end.
    const auto middle = positions.begin() + std::min<qsizetype>(count, qsizetype(positions.size()));
    std::partial_sort(positions.begin(), middle, positions.end(), before);
    // partial_sort leaves everything from here on in no particular order, so it is dropped.
    positions.erase(middle, positions.end());
    return positions;
}

void permute(QList<FileItem> &items, const std::vector<int> &positions)
{
    Q_ASSERT(qsizetype(positions.size()) == items.size());
    // A permutation in ascending order moves nothing. Returning before data() also spares a shared
    // list from being detached.
    if (std::is_sorted(positions.begin(), positions.end()))
        return;
    // Follows each cycle of the permutation once, moving items instead of copying them.
    FileItem *data = items.data();
    std::vector<bool> placed(positions.size(), false);
    for (size_t start = 0; start < positions.size(); ++start) {
        // Already filled by an earlier cycle, or an item that stays where it is.
        if (placed[start] || size_t(positions[start]) == start) {
            placed[start] = true;
            continue;
        }
        // Holding the first item frees its slot, and each slot is then filled from the one its
        // position names. For A, B, C with positions 2, 0, 1: A is held, C moves to slot 0, B to
        // slot 2, and A lands in slot 1, giving C, A, B.
        FileItem first = std::move(data[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(positions[at]);
            // The cycle is back at its start, whose slot has been overwritten by now, so the item
            // comes from the held one.
            if (from == start) {
                data[at] = std::move(first);
                break;
            }
            data[at] = std::move(data[from]);
            at = from;
        }
    }
}

QList<FileItem> withoutHidden(const QList<FileItem> &items)
{
    std::vector<int> positions;
    positions.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!items.at(i).isHidden)
            positions.push_back(int(i));
    // Equal counts mean nothing was hidden, so the list is returned shared, without copying items.
    if (qsizetype(positions.size()) == items.size())
        return items;
    return gathered(items, positions);
}

QList<FileItem> arrangedVisible(const QList<FileItem> &given, const SortOrder &order, bool filesFirst, bool showHidden)
{
    // Follows the same steps as arrangedPositions(), and the two must stay in agreement. It keeps
    // hold of the list with the keys, which the final gathering reads.
    const bool needsNames = std::any_of(order.cbegin(), order.cend(),
                                        [](const SortComparator &c) { return c.field == SortField::name; });
    QList<FileItem> withKeys;
    const QList<FileItem> *source = &given;
    if (needsNames && !everyItemHasNameKey(given)) {
        withKeys = given;
        SortKeys::ensureNameKeys(withKeys);
        source = &withKeys;
    }
    const QList<FileItem> &items = *source;

    std::vector<int> positions;
    positions.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (showHidden || !items.at(i).isHidden)
            positions.push_back(int(i));
    sortPositions(items, positions, order);
    const std::optional<SortField> field = fieldOf(order);
    if (!field || *field == SortField::name)
        keepFoldersTogether(items, positions, filesFirst);
    // Sharing needs all three: nothing left out, no keys filled in, and no position moved. If keys
    // were filled in, returning the given list would throw them away.
    if (qsizetype(positions.size()) == given.size() && source == &given
        && std::is_sorted(positions.begin(), positions.end()))
        return given; // nothing moved: share the list
    // Gathers from the list that has the keys, so a later sort of the result by name finds them
    // ready.
    return gathered(items, positions);
}

QList<FileItem> sortedItems(const QList<FileItem> &given, const SortOrder &order)
{
    // These lists come back as given, so a single item that lacks a name key still lacks it.
    if (order.isEmpty() || given.size() < 2)
        return given;
    QList<FileItem> withKeys;
    const QList<FileItem> *source = &given;
    if (!everyItemHasNameKey(given)
        && std::any_of(order.cbegin(), order.cend(), [](const SortComparator &c) { return c.field == SortField::name; })) {
        withKeys = given;
        SortKeys::ensureNameKeys(withKeys);
        source = &withKeys;
    }
    std::vector<int> positions(size_t(source->size()));
    std::iota(positions.begin(), positions.end(), 0);
    sortPositions(*source, positions, order);
    return gathered(*source, positions);
}

QList<FileItem> foldersTogether(const QList<FileItem> &items, bool filesFirst)
{
    std::vector<int> positions(size_t(items.size()));
    std::iota(positions.begin(), positions.end(), 0);
    keepFoldersTogether(items, positions, filesFirst);
    // Ascending positions mean that the partition moved nothing.
    if (std::is_sorted(positions.begin(), positions.end()))
        return items;
    return gathered(items, positions);
}

QList<FileItem> arranged(const QList<FileItem> &items, const SortOrder &order, bool filesFirst)
{
    return arrangedVisible(items, order, filesFirst, true);
}

}
