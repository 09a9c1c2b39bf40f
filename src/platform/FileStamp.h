#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct stat;

// What a file was when it was read: its device, inode, size, modification and change
// times. A file replaced by another (a sync tool's rename, a restore with the old times, a
// second instance's write) differs in its inode or change time even where size and
// modification time agree, so a writer that compares stamps never goes over a change it
// has not seen. Any thread; of() is a stat (workers, or a file known to be local).
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;

    static FileStamp from(const struct stat &status);
    // The stamp of the file at `path` (links followed, reached by its bytes); none when
    // nothing is there or it cannot be looked at.
    static std::optional<FileStamp> of(const QString &path);
};
