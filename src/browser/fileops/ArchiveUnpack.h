#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "platform/Archive.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Unpacking an archive beside itself into one new folder. The archive is unpacked into a
// hidden ".quendo-partial-" folder beside it, so nothing half-made ever carries a real
// name; only a whole result is moved into place, under a name that replaces nothing.
// Nothing outside that folder is ever written or removed: a "__MACOSX" entry is removed
// as itself (a link as a link), and the folder goes through TreeRemover. Paths are the
// disk's bytes (an archive or folder whose name is not UTF-8 is reached as it is).
namespace ArchiveUnpack {

// Room kept free on the volume: unpacking never leaves less than this.
constexpr qint64 kRoomMargin = Archive::kRoomMargin;

struct Unpacked {
    QString folder;
    FileOperationRecord record; // the new folder in `copies`: undo moves it to the Trash
    int leftOutLinks = 0;       // symbolic links left out: they led outside the new folder
};

// The default name of the new folder: the archive's name without its last extension and
// a trailing ".tar" ("photos.tar.gz" gives "photos"); the whole name when that leaves
// nothing.
QString unpackedName(const QString &archiveName);

// Unpacks `archive` beside itself. `needed` is the unpacked size when the listing knows
// it; `hasLocked` refuses at once. Fails with noRoom when the volume lacks `needed` plus
// the margin, and stops with noRoom once the data written would eat into the margin (so
// an archive that hides its sizes cannot fill the disk). One top-level folder (not
// counting "__MACOSX", ".DS_Store" and "._" items) comes out under its own name, anything
// else inside a folder named by unpackedName; " 2", " 3" … while the name is taken.
// Symbolic links that would lead outside the new folder are left out and counted (a single
// top folder moved on its own also loses links that climb to its level). Registers its
// work with DriveWork. Blocking: run it on a worker.
Archive::Result<Unpacked> unpack(const QString &archive, std::optional<qint64> needed, bool hasLocked,
                                 const std::atomic_bool *cancel = nullptr,
                                 const std::function<void(const Archive::Progress &)> &progress = {});

}
