/*
 * Lists entries directly in Downloads that have gone unused for 90 days. For each name,
 * findOldDownloads takes the latest of its last change, the date it was added and the date it was
 * last opened, and compares that one date with the limit. readEntryValues supplies the added date,
 * the folder flag and the size from a single statx call. The installers must be found beforehand,
 * because their paths are passed in to be left out.
 */
#include "tools/clean/OldDownloads.h"

#include "platform/FileCategory.h"
#include "platform/PathText.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/DeveloperCaches.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Entries untouched this long are listed.
constexpr qint64 kOldDownloadsOldDownloadSeconds = 7'776'000; // 90 days

// A zero stamp counts as missing, so it can't pass for a date in 1970. Seconds are widened before
// multiplying: 10 s and 500,000,000 ns give 10,000 + 500 = 10,500 ms.
std::optional<QDateTime> oldDownloadsFromStatxTime(const struct statx_timestamp &stamp, bool present)
{
    if (!present || (stamp.tv_sec == 0 && stamp.tv_nsec == 0))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

QString oldDownloadsDownloadText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

}

namespace BrushUp {

std::optional<EntryValues> readEntryValues(const FileURL &url)
{
    struct statx status;
    // Not following links means a link is described itself, so a link to a folder is treated as a
    // file and its target's size isn't counted.
    if (::statx(AT_FDCWD, PathText::encode(url).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_BTIME | STATX_MTIME | STATX_CTIME, &status) != 0)
        return std::nullopt;
    EntryValues values;
    values.isDirectory = S_ISDIR(status.stx_mode);
    // statx counts blocks in units of 512 bytes whatever the file system's own block size: 8
    // blocks are 4,096 bytes. For a sparse file this is less than the size.
    values.allocated = qint64(status.stx_blocks) * 512;
    values.size = qint64(status.stx_size);
    values.created = oldDownloadsFromStatxTime(status.stx_btime, status.stx_mask & STATX_BTIME);
    values.modified = oldDownloadsFromStatxTime(status.stx_mtime, status.stx_mask & STATX_MTIME);
    // Not every file system records a birth time, so the change time stands in for it.
    values.added = values.created ? values.created : oldDownloadsFromStatxTime(status.stx_ctime, status.stx_mask & STATX_CTIME);
    return values;
}

QList<Item> findOldDownloads(const Places &places, const QSet<FileURL> &leaveOut)
{
    QList<Item> items;
    const QString folder = standardized(places.downloads());
    bool listed = false;
    const QStringList names = namesIn(folder, false, &listed);
    if (!listed)
        return items;
    for (const QString &name : names) {
        // Compared as built here, so the paths to leave out must be spelled the same way to match.
        const QString url = folder + u'/' + name;
        if (leaveOut.contains(url))
            continue;
        if (FileCategories::isDownloadingExtension(lowerExtension(name)))
            continue;
        const std::optional<EntryValues> values = readEntryValues(url);
        const std::optional<QDateTime> changed = latestChange(url, {}, 50000);
        if (!changed)
            continue;
        // Starts at the last change and only ever moves later. Changed 200 days ago and added 120
        // days ago gives 120 days, which is listed; opened 30 days ago as well gives 30, which is
        // not.
        std::optional<QDateTime> lastUse = changed;
        auto consider = [&](const std::optional<QDateTime> &date) {
            if (date && *lastUse < *date)
                lastUse = date;
        };
        if (values)
            consider(values->added ? values->added : values->created);
        if (places.lastOpened)
            consider(places.lastOpened(url));
        if (lastUse->secsTo(places.now) < kOldDownloadsOldDownloadSeconds)
            continue;
        const bool isFolder = values && values->isDirectory;
        Item item;
        item.url = url;
        item.name = name;
        item.place = QStringLiteral("Downloads");
        // An entry whose values couldn't be read is still listed, as a file of 0 bytes.
        item.bytes = isFolder ? folderBytes(url) : (values ? values->allocated : 0);
        item.reason = isFolder
            ? oldDownloadsDownloadText("Nothing in it changed for %1", "Smart Clean: why a folder in Downloads is listed, under its "
                                                           "name; the value is how long (\"4 months\", \"2 years\")")
                  .arg(spanText(*lastUse, places.now))
            : oldDownloadsDownloadText("Untouched for %1", "Smart Clean: why a file in Downloads is listed, under its name; the "
                                               "value is how long (\"4 months\", \"2 years\")")
                  .arg(spanText(*lastUse, places.now));
        items.append(item);
    }
    sortedBySize(items);
    return items;
}

}
