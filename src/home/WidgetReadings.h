#pragma once

#include "home/HomeWidgets.h"
#include "platform/VolumeSpace.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <optional>

namespace WidgetReadings {

// Entries one listing keeps: a folder of millions reads no further.
inline constexpr int kCap = 200000;

// The folder's direct contents without hidden (dot-named) entries, in the order the file
// system gives them, at most kCap; names keep the bytes the disk gave. `added` is the birth
// time, else the change time, else the distant past. A folder that is gone, unreadable or
// not a folder lists as empty. Blocking: run it on a worker.
QList<WidgetFile> list(const QString &folder, const std::atomic_bool *cancelled = nullptr);
// At most `limit` files that are not dot-named, latest added first (stable).
QList<WidgetFile> newest(const QList<WidgetFile> &files, int limit);
// Files not dot-named added at or after `now` minus `days` days.
int countAdded(const QList<WidgetFile> &files, int days, const QDateTime &now);
// The last component of a path.
QString fileName(const QString &path);
bool isDotNamed(const WidgetFile &file);
// The item's modification time in seconds (what the thumbnail cache checks), 0 when it
// cannot be read. Blocking.
qint64 modifiedSeconds(const QString &path);

// The picture a Photo Frame shows on `date`: the pictures among `paths` (not dot-named,
// an extension naming an image type) in name order (numeric, case-insensitive), one a day,
// walking on by the day count since 1 January 2001 in `zone`. None without pictures.
std::optional<QString> pictureOfTheDay(const QStringList &paths, const QDateTime &date,
                                       const QTimeZone &zone = QTimeZone::systemTimeZone());
// The name order the Photo Frame walks through.
QStringList picturesInOrder(const QStringList &paths);

// A volume's numbers; read and shared through VolumeReadings.
using DiskNumbers = VolumeSpace;
// The used share, held to 0…1; none without numbers or with a total of 0.
std::optional<double> usedShare(const std::optional<DiskNumbers> &disk);
// "73 %", or "—" when the share is unknown.
QString percentText(const std::optional<double> &used);

// The folder a Photo Frame or Pinned Folder shows: the bookmark's item when it resolves
// and exists, else the stored path when something is there; none when the folder is gone.
// Blocking (the bookmark may search a folder): run it on a worker.
std::optional<QString> findFolder(const std::optional<QString> &folderPath, const std::optional<QByteArray> &bookmark);

}
