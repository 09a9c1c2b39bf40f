#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The newest files of the Downloads folder for the tray panel, and how long ago each came.
namespace LatestDownloads {

struct Download {
    QString path;
    QDateTime added; // when it came into the folder: birth time, else change time
    friend bool operator==(const Download &, const Download &) = default;
};

struct Found {
    // The folder exists but cannot be listed.
    bool noAccess = false;
    // The newest files, newest first (empty when the folder is missing or holds none).
    QList<Download> downloads;
    friend bool operator==(const Found &, const Found &) = default;
    static Found access() { return {true, {}}; }
};

// Lists `folder` (files and packages; never folders, hidden files or downloads in
// progress), newest first, equal dates by name, the first `limit`. Blocking: run it on
// a worker.
Found scan(const QString &folder, int limit);
// The first `limit` of `all`, newest first, equal dates by name in plain order.
QList<Download> newest(QList<Download> all, int limit);

// "Just now", "2 min", "1 hr", "Yesterday", "3 days" or a short date.
QString ago(const QDateTime &date, const QDateTime &now);

}
