#pragma once

#include "platform/Copier.h"

#include <QDateTime>
#include <QString>

// The freedesktop.org Trash: the home trash at $XDG_DATA_HOME/Trash, and for items on
// other devices the trash at the top of their mount ($topdir/.Trash/$uid when that folder
// is a sticky, non-link folder, else $topdir/.Trash-$uid), falling back to the home trash.
// The .trashinfo is written first (O_EXCL, so a name is never reused), then the item is
// moved with Mover; nothing is ever overwritten. Blocking; any thread.
namespace Trash {

struct Result {
    int error = 0;        // 0, or errno
    QString trashedPath;  // where the item now is (files/<name> in the trash)
    bool ok() const { return error == 0; }
};

// `options`: progress and cancel of the copy made when the item must cross to another
// file system (a drive without a usable trash of its own sends items home).
Result moveToTrash(const QString &path, const Copier::Options &options = {});

// Moves a trashed item back to where it came from (its .trashinfo) and removes the
// .trashinfo. EEXIST when that place is taken again (nothing is overwritten);
// ENOENT when the item or its info is gone.
int putBack(const QString &trashedPath, const Copier::Options &options = {});

// Where `trashedPath` came from, from its .trashinfo; empty when unknown.
QString originalPath(const QString &trashedPath);
// When it was trashed (local time), from its .trashinfo.
QDateTime deletionDate(const QString &trashedPath);

// The home trash folder ($XDG_DATA_HOME/Trash).
QString homeTrash();
// True when `path` lies inside any freedesktop Trash: the home trash, or a
// "$topdir/.Trash/$uid" or "$topdir/.Trash-$uid" of this user. Reads nothing from the disk.
bool isInside(const QString &path);
// The trash folder an item at `path` goes to (without creating it).
QString trashFor(const QString &path);
// True when trashing the item means copying it: its trash lies on another file system
// (a drive without a usable trash of its own sends items to the home trash).
bool needsCopy(const QString &path);

}
