#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The size cache a trash keeps of the folders trashed into it ($trash/directorysizes, shared
// with every other program that uses the freedesktop Trash): one line a folder, "bytes mtime
// name", the bytes the folder's files take on disk, the modification time (seconds) of its
// .trashinfo, the name percent-encoded. An entry counts only while that info's time still
// matches. Written through SharedFileEdit (checked, atomic, over the file as read); entries of
// items gone from the trash are dropped at each write. Blocking: workers only.
namespace TrashSizes {

struct Entry {
    qint64 bytes = 0;
    qint64 infoModified = 0; // as written: seconds (some programs write milliseconds)
};
using Entries = QHash<QString, Entry>; // by the trashed folder's name

// The cache of the trash whose files folder is `filesFolder`; empty when it has none.
Entries read(const QString &filesFolder);
// The size of trashed folder `name` when its entry is still good for an info last changed
// at `infoModifiedSeconds`.
std::optional<qint64> sizeOf(const Entries &entries, const QString &name, qint64 infoModifiedSeconds);

// Measures the trashed folder `trashedPath` (files/<name>) and puts its line in the cache.
// 0, or errno.
int note(const QString &trashedPath);
// Takes the line of `trashedPath` out (it left the trash). 0, or errno.
int forget(const QString &trashedPath);
// Drops the lines of items no longer in the trash of `filesFolder` (after an Empty). 0, or errno.
int tidy(const QString &filesFolder);

}
