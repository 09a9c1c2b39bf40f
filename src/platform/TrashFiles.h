#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <sys/stat.h>

// The few readings of a trash's folders and .trashinfo files that its listing shares with
// the moves in and out of it.
namespace TrashFiles {

// lstat of a path; false when it cannot be read.
bool lstatOf(const QString &path, struct stat *status);
QString join(const QString &folder, const QString &name);
// The keys of a trashed item's .trashinfo; none when it has none or it is damaged.
QHash<QString, QString> readInfo(const QString &trashedPath);
// Where the item was, from its info; `clean` is the trashed item's path.
QString originalFrom(const QHash<QString, QString> &info, const QString &clean);
QDateTime deletionFrom(const QHash<QString, QString> &info);

}
