#pragma once

#include <QFile>
#include <QString>

// Files read as documents (text, pictures, PDFs, sounds) are regular files only. A FIFO or
// a device named like a document would hold its reader for good (a FIFO until someone
// writes to it, a terminal or a tape for ever) or never end; its name and type say nothing.
// Paths are reached by their exact bytes (PathText). Blocking (a stat): workers only.
namespace RegularFile {

// Whether `path`, links followed, is a regular file.
bool is(const QString &path);

// Opens `path` for reading when it is a regular file: a stat first, so that a device is
// never opened at all, then the open itself with O_NONBLOCK, so that a FIFO put in its place
// meanwhile cannot hold it, then a second look at what was opened. Reads then block as
// usual. False, with `file` closed, for anything else.
bool open(QFile &file, const QString &path, QIODevice::OpenMode extra = {});

}
