#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Changes a small text file other programs read and write too (the desktop's MIME
// associations, its bookmarks, its recently used files, a trash's folder sizes): read whole
// within a cap (RegularFile::read), changed in memory, and written back by the program's one
// checked writer (AtomicFile) only over the file as it was read; when another program wrote
// meanwhile, its text is read again and the change made over it. A link is followed and the
// file it leads to replaced. What the change does not touch stays byte for byte. Blocking:
// call it off the main thread.
namespace SharedFileEdit {

// Files larger than this are not changed (E2BIG): none of these files grows so large.
inline constexpr qint64 kDefaultCap = 4 * 1024 * 1024;

struct Read {
    QByteArray text;
    bool exists = false;
};
// Given what the file holds now, the text it should hold; none leaves it as it is.
using Change = std::function<std::optional<QByteArray>(const Read &now)>;

// 0 when the file holds the change (or the change left it alone), else errno: EBUSY when it
// kept changing under us, E2BIG over the cap, EINVAL for a path that is not a regular file.
// A missing file and folders on the way are made (0700 for the folders, `mode` for a new file).
int edit(const QString &path, const Change &change, qint64 cap = kDefaultCap, int mode = 0644);

// The file's text now within the cap (a missing file reads as empty); none when unreadable.
std::optional<Read> read(const QString &path, qint64 cap = kDefaultCap);

}
