#pragma once

#include <QString>

#include <atomic>
#include <optional>

// How much room a tree takes on disk, read the way du reads it: through open folder
// descriptors (getdents64, then statx of each name relative to its folder), so a name costs
// one short lookup. Regular files count their allocated blocks, each (device, inode) once
// however many links it has; links are never followed; a folder on another file system is
// not entered; a folder that cannot be read adds nothing. Blocking; any thread.
namespace DiskUsage {

// The tree's bytes on disk; for anything but a folder, the item's own blocks. None when the
// path cannot be examined (missing, or a folder that cannot be read) or the walk was cancelled.
std::optional<qint64> allocated(const QString &path, const std::atomic_bool *cancelled = nullptr);

}
