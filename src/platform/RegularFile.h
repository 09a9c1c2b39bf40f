#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Files read as documents (text, pictures, PDFs, sounds) are regular files only. A FIFO or
// a device named like a document would hold its reader for good (a FIFO until someone
// writes to it, a terminal or a tape for ever) or never end; its name and type say nothing.
// Paths are reached by their exact bytes (PathText). Blocking (a stat): workers only.
namespace RegularFile {

// Opens `path` (its bytes) with `flags` and O_NOATIME where the kernel allows it (on what
// the user owns), so that the program's own reads (a listing, a preview, a thumbnail, a
// size) never make a file look opened to a reader of access times. A descriptor, or -1
// with errno set.
int openQuietly(const QByteArray &path, int flags);
// The same relative to the open folder `folder`.
int openQuietlyAt(int folder, const char *name, int flags);

// Whether `path`, links followed, is a regular file.
bool is(const QString &path);

// Opens `path` for reading when it is a regular file: a stat first, so that a device is
// never opened at all, then the open itself with O_NONBLOCK, so that a FIFO put in its place
// meanwhile cannot hold it, then a second look at what was opened. Reads then block as
// usual, and leave the access time alone. False, with `file` closed, for anything else.
bool open(QFile &file, const QString &path, QIODevice::OpenMode extra = {});

// A whole file read as a store or a document is read: opened as open() does, and never more
// than `cap` bytes, so that a link to /dev/zero or a huge file cannot take all memory.
struct Contents {
    enum class Status : quint8 { read, absent, notRegular, tooBig, failed };
    Status status = Status::failed;
    QByteArray bytes;
    FileStamp stamp; // of the file that was read, taken from its open descriptor
    int error = 0;   // the system's error when failed
    explicit operator bool() const { return status == Status::read; }
};
Contents read(const QString &path, qint64 cap);

}
