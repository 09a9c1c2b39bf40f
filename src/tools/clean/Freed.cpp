/*
 * Works out how many bytes removing an item gives back, remembers how the item looked when it was
 * found, and later tells why it must stay. stamped() has to run before makeSuggestion(), which
 * drops items by the sizes stamped() has lowered. whyNotMoved() then compares the remembered
 * stamps with the disk, and has sameBytes() read both files where stamps alone can't settle
 * whether a duplicate still is one. totalWithoutNesting() adds up items without counting a folder
 * and its contents twice.
 */
#include "tools/clean/Freed.h"

#include "platform/Fiemap.h"
#include "platform/PathText.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/DeveloperCaches.h"

#include <QCoreApplication>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString freedText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// lstat does not follow a link in the last place, so a dangling link still exists here, while
// links among the folders on the way are followed.
bool freedExistsQuietly(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
}

}

namespace BrushUp {

// Empty means no answer, for a missing path or a folder, and the caller then keeps its own size.
std::optional<qint64> freedBytes(const FileURL &url, qint64 allocated)
{
    struct stat status;
    if (::lstat(PathText::encode(url).constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return std::nullopt;
    // Another name still holds the data, so removing this one frees nothing.
    if (status.st_nlink > 1)
        return 0;
    if (S_ISREG(status.st_mode)) {
        if (const std::optional<Fiemap::Facts> map = Fiemap::read(url); map && map->shares) {
            // With extents shared with other files, only the file's own bytes come back, kept
            // between 0 and `allocated`: 10 MB allocated with 3 MB of its own frees 3 MB.
            const qint64 own = std::max<qint64>(0, map->ownBytes);
            return allocated >= own ? own : allocated;
        }
    }
    return allocated;
}

QList<Item> stamped(QList<Item> items)
{
    for (Item &item : items) {
        // `ownSize` is set only when less is freed than the item takes, and marks the item as
        // done, so a second run does not lower it again. A hard link of 5,000 bytes ends with
        // `ownSize` 5,000 and `bytes` 0.
        if (!item.ownSize) {
            const std::optional<qint64> freed = freedBytes(item.url, item.bytes);
            if (freed && *freed < item.bytes) {
                item.ownSize = item.bytes;
                item.bytes = *freed;
            }
        }
        if (!item.stamp)
            item.stamp = Stamp::read(item.url);
        if (!item.keptStamp && item.kept)
            item.keptStamp = Stamp::read(*item.kept);
    }
    return items;
}

Suggestion makeSuggestion(Kind kind, const QList<Item> &items)
{
    Suggestion suggestion;
    suggestion.kind = kind;
    int dropped = 0;
    for (const Item &item : items) {
        // Needs both: an item that had 0 bytes from the start has no `ownSize` and stays listed.
        if (item.bytes == 0 && item.ownSize) {
            ++dropped;
            continue;
        }
        suggestion.items.append(item);
    }
    suggestion.notListed = kind == Kind::duplicates ? dropped : 0;
    return suggestion;
}

// An empty result means nothing speaks against the move. The item itself is checked first, then
// its kept copy, then what belongs to the kind.
std::optional<QString> whyNotMoved(const Item &item, Kind kind, const QSet<QString> &running,
                                   const QList<InstalledApplication> &apps)
{
    const std::optional<Stamp> now = Stamp::read(item.url);
    // Still reachable by its path, but only through a link: a folder on the way was swapped.
    if (!now && freedExistsQuietly(item.url))
        return freedText("It changed after the search", "Smart Clean: why an item stayed where it is");
    if (!now)
        return freedText("It isn't there any more", "Smart Clean: why an item stayed where it is");
    if (item.stamp && *item.stamp != *now)
        return freedText("It changed after the search", "Smart Clean: why an item stayed where it is");
    if (item.kept) {
        const std::optional<Stamp> kept = Stamp::read(*item.kept);
        if (!kept || (item.keptStamp && *item.keptStamp != *kept))
            return freedText("The copy to keep changed or moved after the search",
                             "Smart Clean: why a duplicate stayed where it is");
        // A copy goes only while it is still a copy: where either inode changed since the
        // search (bytes rewritten with their dates put back show there), the bytes decide.
        const bool touched = (item.stamp && item.stamp->changedNs != now->changedNs)
            || (item.keptStamp && item.keptStamp->changedNs != kept->changedNs);
        if (touched && !sameBytes(item.url, *item.kept))
            return freedText("It changed after the search", "Smart Clean: why an item stayed where it is");
    }
    switch (kind) {
    case Kind::developerCaches:
        for (const DeveloperCache &row : developerCaches()) {
            // The slash makes the row's path match whole folder names only, not the tail of a
            // longer name.
            if (!item.url.endsWith(u'/' + row.path))
                continue;
            if (row.appID && running.contains(*row.appID))
                return freedText("Its app is open now", "Smart Clean: why a developer cache stayed (its app is open)");
            break;
        }
        break;
    case Kind::unusedApps:
        for (const InstalledApplication &app : apps) {
            if (app.location != item.url)
                continue;
            if (belongsToKnownApp(app.id, running))
                return freedText("It's open now", "Smart Clean: why an app stayed where it is");
            break;
        }
        break;
    case Kind::installers:
        if (item.group && item.group->icon && !freedExistsQuietly(*item.group->icon))
            return freedText("Its app isn't installed any more", "Smart Clean: why an installer stayed where it is");
        break;
    default:
        break;
    }
    return std::nullopt;
}

// True only if both files open and give the same bytes to their ends; any failure counts as
// different, so a doubtful copy stays.
bool sameBytes(const FileURL &a, const FileURL &b)
{
    const auto openNoFollow = [](const FileURL &url) {
        QByteArray leaf;
        const int folder = openParentNoFollow(url, &leaf);
        if (folder < 0)
            return -1;
        // O_NOFOLLOW refuses a link put in the file's place, and O_NONBLOCK keeps the open from
        // hanging on a pipe without a writer.
        const int fd = ::openat(folder, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ::close(folder);
        return fd;
    };
    const int left = openNoFollow(a);
    const int right = openNoFollow(b);
    bool same = left >= 0 && right >= 0;
    constexpr qint64 kChunk = 1 << 20;
    QByteArray one(kChunk, Qt::Uninitialized);
    QByteArray two(kChunk, Qt::Uninitialized);
    while (same) {
        const ssize_t got = ::read(left, one.data(), kChunk);
        const ssize_t other = ::read(right, two.data(), kChunk);
        // Reads of unequal length end the comparison as different. Two files of 2.5 MiB that are
        // read in full chunks take 1, 1 and 0.5 MiB, then 0 on both sides, which leaves `same`
        // true.
        if (got < 0 || other < 0 || got != other)
            same = false;
        else if (got == 0)
            break;
        else
            same = std::memcmp(one.constData(), two.constData(), size_t(got)) == 0;
    }
    if (left >= 0)
        ::close(left);
    if (right >= 0)
        ::close(right);
    return same;
}

qint64 totalWithoutNesting(const QList<Item> &items)
{
    // One path listed twice counts once, with its smaller size, so the total errs low.
    QHash<QString, qint64> smallest;
    for (const Item &item : items) {
        const QString path = standardized(item.url);
        const auto found = smallest.find(path);
        if (found == smallest.end())
            smallest.insert(path, item.bytes);
        else if (item.bytes < *found)
            *found = item.bytes;
    }
    qint64 total = 0;
    for (auto it = smallest.cbegin(); it != smallest.cend(); ++it) {
        QString ancestor = it.key();
        bool nested = false;
        // Climbs one folder at a time looking for a listed ancestor. With /a/b at 10, /a/b/c at 4
        // and /a/bc at 3, the second is nested in the first and the total is 13.
        for (;;) {
            const qsizetype slash = ancestor.lastIndexOf(u'/');
            if (slash <= 0)
                break;
            ancestor.truncate(slash);
            if (ancestor.size() < 2)
                break;
            if (smallest.contains(ancestor)) {
                nested = true;
                break;
            }
        }
        if (!nested)
            total += it.value();
    }
    return total;
}

}
