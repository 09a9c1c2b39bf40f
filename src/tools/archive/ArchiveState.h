#pragma once

#include "platform/Archive.h"
#include "platform/FileItem.h"
#include "tools/archive/ArchiveRows.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// What an archive view knows of its archive: still reading (with the listing of the
// entries read so far once there are some), read (the listing, cut at kViewLimit, with its
// search index), or failed with the text shown instead of the list.
struct ArchiveState {
    enum class Kind : quint8 { reading, read, failed };
    // Entries the views read at most.
    static constexpr qint64 kViewLimit = 20000;

    Kind kind = Kind::reading;
    std::shared_ptr<const Archive::Listing> listing;
    std::shared_ptr<const ArchiveRows::Index> index;
    QString failure;

    bool isRead() const { return kind == Kind::read && listing; }
    // Rows can be shown: read, or still reading with some entries read.
    bool hasListing() const { return kind != Kind::failed && listing; }

    // Reads the archive `item` for a view: Peek's placeholder text for an item that must
    // not be read (still downloading); else the listing capped at kViewLimit with its
    // index; "Can't look inside: " and the reason on failure; `reading` when cancelled.
    // `soFar`, when given, hears `reading` states with the entries read so far, in batches
    // (Archive::ListingBatches). Blocking: run it off the main thread.
    static ArchiveState load(const FileItem &item, const std::atomic_bool *cancel = nullptr,
                             const std::function<void(ArchiveState &&soFar)> &soFar = {});
};
