#pragma once

#include "platform/Archive.h"
#include "platform/FileItem.h"
#include "tools/archive/ArchiveRows.h"

#include <QString>

#include <atomic>
#include <memory>

// What an archive view knows of its archive: still reading, read (the listing, cut at
// kViewLimit, with its search index), or failed with the text shown instead of the list.
struct ArchiveState {
    enum class Kind : quint8 { reading, read, failed };
    // Entries the views read at most.
    static constexpr qint64 kViewLimit = 20000;

    Kind kind = Kind::reading;
    std::shared_ptr<const Archive::Listing> listing;
    std::shared_ptr<const ArchiveRows::Index> index;
    QString failure;

    bool isRead() const { return kind == Kind::read && listing; }

    // Reads the archive `item` for a view: Peek's placeholder text for an item that must
    // not be read (still downloading); else the listing capped at kViewLimit with its
    // index; "Can't look inside: " and the reason on failure; `reading` when cancelled.
    // Blocking: run it off the main thread.
    static ArchiveState load(const FileItem &item, const std::atomic_bool *cancel = nullptr);
};
