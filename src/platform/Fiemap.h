#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a file's data lies on the disk (FS_IOC_FIEMAP): whether some of its extents are
// shared with other files (reflink clones on Btrfs or XFS), how many bytes are its own,
// and a key of its physical extents that clones of one another share. File systems
// without reflinks (ext4) never flag an extent shared, so every file is its own there.
// The file is opened without following a link and without moving its access time.
// Blocking; any thread.
namespace Fiemap {

struct Facts {
    bool shares = false;   // at least one extent is flagged shared
    qint64 ownBytes = 0;   // bytes of the extents not flagged shared
    QByteArray extentKey;  // physical start and length of every extent; empty without extents
    bool operator==(const Facts &) const = default;
};

// None when the file cannot be opened or the file system does not answer the call.
std::optional<Facts> read(const QString &path);

}
