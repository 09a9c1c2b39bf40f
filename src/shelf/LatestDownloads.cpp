#include "shelf/LatestDownloads.h"

#include "platform/FileCategory.h"
#include "platform/FileItem.h"
#include "platform/Listing.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <sys/stat.h>

namespace LatestDownloads {

namespace {

QString downloadsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("LatestDownloads", text, comment);
}

// Newer first; equal dates by name in plain order.
bool downloadNewer(const Download &a, const Download &b)
{
    if (a.added != b.added)
        return a.added > b.added;
    return QFileInfo(a.path).fileName() < QFileInfo(b.path).fileName();
}

}

Found scan(const QString &folder, int limit)
{
    Listing::Options options;
    options.nameKeys = false;
    const Listing::Result listed = Listing::list(folder, options);
    if (!listed.ok()) {
        struct stat info {};
        if (::stat(PathText::encode(folder).constData(), &info) == 0)
            return Found::access();
        return {};
    }
    QList<Download> all;
    all.reserve(listed.items.size());
    for (const FileItem &item : listed.items) {
        if (item.isHidden || item.isFolder)
            continue;
        if (FileCategories::isDownloadingExtension(QFileInfo(item.name).suffix().toLower()))
            continue;
        const QDateTime added = item.added ? *item.added : item.created.value_or(FileItem::distantPast());
        all.append({item.path(), added});
    }
    return {false, newest(std::move(all), limit)};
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
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return downloadsTr("Just now", "Tray panel: how long ago a download came, under a minute");
    if (seconds < 3600)
        return downloadsTr("%1 min", "Tray panel: how long ago a download came, in minutes, short (“2 min”)")
            .arg(QLocale().toString(seconds / 60));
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
