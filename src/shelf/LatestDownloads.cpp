/*
 * Picks the newest downloads out of one folder listing and words their age for the tray panel.
 * scan() filters the listing, partially sorts pointers to its items and builds a Download for the
 * kept ones alone. newest() applies the same ordering to lists that already exist. ago() stands
 * apart: it turns two times into a translated text and takes the present from its caller.
 */
#include "shelf/LatestDownloads.h"

#include "platform/FileCategory.h"
#include "platform/FileItem.h"
#include "platform/Listing.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <vector>
#include <sys/stat.h>

namespace LatestDownloads {

namespace {

QString downloadsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("LatestDownloads", text, comment);
}

// Newer first; equal dates by name in plain order.
bool newer(const QDateTime &addedA, const QString &nameA, const QDateTime &addedB, const QString &nameB)
{
    if (addedA != addedB)
        return addedA > addedB;
    return nameA < nameB;
}

bool downloadNewer(const Download &a, const Download &b)
{
    return newer(a.added, QFileInfo(a.path).fileName(), b.added, QFileInfo(b.path).fileName());
}

// A missing date falls back from the added time to the creation time and then to the distant past,
// so undated items sort last instead of dropping out.
QDateTime addedOf(const FileItem &item)
{
    return item.added() ? *item.added() : item.created().value_or(FileItem::distantPast());
}

}

Found scan(const QString &folder, int limit)
{
    Listing::Options options;
    options.nameKeys = false;
    const Listing::Result listed = Listing::list(folder, options);
    if (!listed.ok()) {
        // A failed listing has two meanings: if stat still finds the path, the folder counts as
        // there but closed to listing; if not, as missing, with an empty result.
        struct stat info {};
        if (::stat(PathText::encode(folder).constData(), &info) == 0)
            return Found::access();
        return {};
    }
    // The newest are chosen among the items themselves; only those kept get a path.
    std::vector<const FileItem *> all;
    all.reserve(size_t(listed.items.size()));
    for (const FileItem &item : listed.items) {
        if (item.isHidden || item.isFolder)
            continue;
        // The part after the last dot decides, in lower case: “film.MP4.PART” is tested as “part”.
        const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && FileCategories::isDownloadingExtension(item.name.mid(dot + 1).toLower()))
            continue;
        all.push_back(&item);
    }
    // With 3 files and a limit of 5 this is 3, and a negative limit gives 0, so begin() + keep
    // stays inside the vector.
    const size_t keep = size_t(std::clamp<qsizetype>(limit, 0, qsizetype(all.size())));
    std::partial_sort(all.begin(), all.begin() + keep, all.end(), [](const FileItem *a, const FileItem *b) {
        return newer(addedOf(*a), a->name, addedOf(*b), b->name);
    });
    QList<Download> newestFirst;
    newestFirst.reserve(qsizetype(keep));
    for (size_t i = 0; i < keep; ++i)
        newestFirst.append({all[i]->path(), addedOf(*all[i])});
    return {false, newestFirst};
}

QList<Download> newest(QList<Download> all, int limit)
{
    const qsizetype keep = std::clamp<qsizetype>(limit, 0, all.size());
    std::partial_sort(all.begin(), all.begin() + keep, all.end(), downloadNewer);
    all.resize(keep);
    return all;
}

QString ago(const QDateTime &date, const QDateTime &now)
{
    // Negative for a date in the future, which therefore reads “Just now” too.
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return downloadsTr("Just now", "Tray panel: how long ago a download came, under a minute");
    if (seconds < 3600)
        return downloadsTr("%1 min", "Tray panel: how long ago a download came, in minutes, short (“2 min”)")
            .arg(QLocale().toString(seconds / 60));
    // From here calendar days in local time count, not spans of 24 hours: at 09:00, a download
    // from 20:00 the evening before is 13 hours old but reads “Yesterday”.
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return downloadsTr("%1 hr", "Tray panel: how long ago a download came, in hours, short (“1 hr”)")
            .arg(QLocale().toString(seconds / 3600));
    if (day == today.addDays(-1))
        return downloadsTr("Yesterday", "Tray panel: a download came yesterday");
    const qint64 days = day.isValid() && today.isValid() ? day.daysTo(today) : 0;
    if (days > 6)
        return QLocale().toString(day, downloadsTr("d MMM", "Tray panel: the date of an older download (day, short month)"));
    return downloadsTr("%1 days", "Tray panel: how long ago a download came, in days (“3 days”; 2 to 6)")
        .arg(QLocale().toString(days));
}

}
