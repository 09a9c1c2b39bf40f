/*
 * Adds up a listing's bytes and ranks its folders and kinds of files by size. countedBytes and
 * storedBytes decide what a single item stands for, and the sums are built on them. An unknown
 * size is passed on as none by the two totals but counts as 0 for hidden items and kinds. The
 * entry functions give folders and groups a common form, which comesBefore puts in order and
 * entries() cuts to a limit.
 */
#include "browser/insights/Insights.h"

#include <algorithm>
#include <array>

namespace Insights {

// A link to a folder is never measured (the walks do not follow links): it adds nothing,
// where waiting for its size would leave the total unknown for good.
static bool unmeasuredLink(const FileItem &item)
{
    return item.isSymbolicLink && !item.isDirectoryOnDisk && !item.size;
}

std::optional<qint64> countedBytes(const FileItem &item)
{
    // Tested before bytesOf so that such a link gives a known 0 instead of holding back the whole
    // total.
    if (unmeasuredLink(item))
        return 0;
    return FileGroup::bytesOf(item);
}

std::optional<qint64> storedBytes(const FileItem &item)
{
    // A folder answers with its measured part alone, which is none until that is known; there is
    // no fallback to its size.
    if (item.isDirectoryOnDisk)
        return item.onThisComputer();
    // Space allocated to the link itself still counts; without that figure it is 0, not none.
    if (unmeasuredLink(item))
        return item.allocated() ? item.allocated() : 0;
    return item.allocated() ? item.allocated() : item.size;
}

std::optional<qint64> total(const QList<FileItem> &items, bool computing)
{
    if (computing)
        return std::nullopt;
    qint64 sum = 0;
    for (const FileItem &item : items) {
        const std::optional<qint64> bytes = countedBytes(item);
        // One unknown item makes the whole total unknown, as a partial sum would look like a
        // finished one.
        if (!bytes)
            return std::nullopt;
        sum += *bytes;
    }
    return sum;
}

std::optional<qint64> onThisComputer(const QList<FileItem> &items, bool computing)
{
    if (computing)
        return std::nullopt;
    qint64 sum = 0;
    for (const FileItem &item : items) {
        const std::optional<qint64> bytes = storedBytes(item);
        if (!bytes)
            return std::nullopt;
        sum += *bytes;
    }
    return sum;
}

std::optional<qint64> hiddenBytes(const QList<FileItem> &items)
{
    // Starts as none and becomes a number at the first hidden item: a single unmeasured hidden
    // folder gives 0, a listing without hidden items gives none.
    std::optional<qint64> sum;
    for (const FileItem &item : items) {
        if (!item.isHidden)
            continue;
        sum = sum.value_or(0) + countedBytes(item).value_or(0);
    }
    return sum;
}

Entry folderEntry(const FileItem &folder)
{
    const QString path = folder.path();
    // The prefix keeps a folder's path and a group's id from ever being the same row id.
    return {QStringLiteral("folder:") + path, folder.name, folder.size.value_or(0), {Target::Kind::folder, path}};
}

Entry groupEntry(const FileGroup &group, qint64 bytes)
{
    return {QStringLiteral("group:") + group.id, group.title, bytes, {Target::Kind::group, group.id}};
}

// Builds the same row id and target as groupEntry does for a group with this id, but needs no list
// of files.
Entry kindEntry(const KindTotal &kind)
{
    return {QStringLiteral("group:") + kind.id, kind.title, kind.bytes, {Target::Kind::group, kind.id}};
}

QList<KindTotal> kindTotals(const QList<FileItem> &listed)
{
    // Indexed by the category's number, so the category values must run from 0 to count - 1.
    std::array<qint64, FileCategories::count> bytes{};
    std::array<int, FileCategories::count> counts{};
    for (const FileItem &item : listed) {
        if (item.isFolder)
            continue;
        // As the kind groups sort and add up their files (FileGroup::make, totalSize).
        const FileCategory kind =
            item.category == FileCategory::images && item.isScreenshot ? FileCategory::screenshots : item.category;
        const qint64 size = FileGroup::bytesOf(item).value_or(0);
        ++counts[size_t(kind)];
        bytes[size_t(kind)] += size;
    }
    QList<KindTotal> kinds;
    for (FileCategory category : FileCategories::all()) {
        const size_t i = size_t(category);
        // Tests the count, not the bytes, so a kind holding only empty files is kept.
        if (counts[i] > 0)
            kinds.append({FileCategories::rawValue(category), FileCategories::title(category), counts[i], bytes[i]});
    }
    const QString downloading = FileCategories::rawValue(FileCategory::downloading);
    // Being the downloading kind outranks size. The sort is stable, so equal totals keep the
    // category order in which they were appended.
    std::stable_sort(kinds.begin(), kinds.end(), [&downloading](const KindTotal &a, const KindTotal &b) {
        const bool aLast = a.id == downloading;
        const bool bLast = b.id == downloading;
        if (aLast != bLast)
            return bLast;
        return a.bytes > b.bytes;
    });
    return kinds;
}

bool comesBefore(const Entry &a, const Entry &b)
{
    if (a.bytes != b.bytes)
        return a.bytes > b.bytes;
    return a.title < b.title; // code-unit order: upper case before lower case
}

Entries entries(const QList<FileItem> &folders, const QList<FileGroup> &groups, int limit)
{
    QList<Entry> all;
    for (const FileItem &folder : folders)
        if (folder.size && *folder.size > 0)
            all.append(folderEntry(folder));
    for (const FileGroup &group : groups) {
        const qint64 bytes = group.totalSize();
        if (!group.items.isEmpty() && bytes > 0)
            all.append(groupEntry(group, bytes));
    }
    std::stable_sort(all.begin(), all.end(), comesBefore);
    Entries result;
    // Worked out before the list is cut: 9 rows with a limit of 6 leave 3 more. A negative limit
    // counts as 0.
    result.more = std::max(0, int(all.size()) - std::max(0, limit));
    if (all.size() > limit)
        all.resize(std::max(0, limit));
    result.entries = std::move(all);
    return result;
}

}
