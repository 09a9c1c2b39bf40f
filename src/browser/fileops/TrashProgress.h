#pragma once

#include "browser/fileops/FileTrash.h"
#include "platform/Trash.h"

#include <atomic>
#include <functional>

namespace FileTrash {

// Trashes each path in order, as trash(paths) does. `onCopy` hears of an item that must
// be copied (its Trash lies on another file system) with its size, before the copy;
// `onBytes` of its bytes copied so far; `cancelled` stops the work: the item being
// copied stays where it was and the rest are not tried, and the outcome says it was
// cancelled (none of them is refused). Any thread.
TrashOutcome trash(const QStringList &paths, const std::function<void(const QString &path, qint64 size)> &onCopy,
                   const std::function<void(qint64)> &onBytes, const std::atomic_bool *cancelled,
                   const Trash::Reach &reach = {});

}
