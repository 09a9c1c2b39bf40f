#pragma once

#include "platform/Copier.h"

#include <QString>

// The one way files are moved or renamed: a move never replaces anything. renameat2 with
// RENAME_NOREPLACE; across file systems (EXDEV) the item is copied with Copier (which
// also refuses a taken name) and the original removed; where the file system does not
// know RENAME_NOREPLACE (EINVAL), a file is linked and unlinked and a folder takes the
// name by first making an empty folder there. Never rename(2).
namespace Mover {

// Moves `from` to the path `to`. Returns 0, or the errno: EEXIST when `to` is taken,
// ENOENT when `from` is gone, … Blocking (a copy across file systems can take long).
// `options`: progress and cancel of the copy across file systems.
int move(const QString &from, const QString &to, const Copier::Options &options = {});

// Gives the item a new name in its own folder; `newPath` receives the new path.
// EINVAL for a name that is empty, ".", ".." or holds "/".
int rename(const QString &path, const QString &newName, QString *newPath = nullptr);

// True when nothing, not even a broken link, has the path.
bool isFree(const QString &path);

}
