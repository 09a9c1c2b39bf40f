#pragma once

#include "browser/fileops/FileOperationRecord.h"

#include <QString>

#include <optional>
#include <utility>

struct RenameResult {
    int error = 0;            // 0, EEXIST (name taken), EINVAL (name refused), or another errno
    QString newPath;
    FileOperationRecord record; // the move, for Undo
    QString strandedAt;         // a case-only rename that failed half way: where the item is now
    bool ok() const { return error == 0; }
};

// Renaming one item in its folder, through Mover (a taken name is refused).
namespace FileRename {

// The new name is trimmed of white space first. Renaming to the same name is a success
// with an empty record. A change of letter case alone on a file system that ignores case
// passes through a hidden temporary name; if its second step fails, the item gets its
// name back (or `strandedAt` names where it is).
RenameResult rename(const QString &path, const QString &newName);

// True when `other` is `path`'s own item under another letter case (a file system that
// ignores case): that name is not taken by something else.
bool isSameItem(const QString &path, const QString &other);

// The part of a name selected when a rename starts: for a file up to its last "."
// (the whole name when there is no dot or only a leading one), for a folder all of it.
std::pair<int, int> nameStemRange(const QString &name, bool isFolder); // start, length

}
