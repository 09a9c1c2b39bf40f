#pragma once

#include <QByteArray>

#include <functional>

// Reads a folder's entries straight from the kernel (getdents64), without following links
// and without a stat per entry unless the file system leaves the type unknown. Names are the
// bytes on disk. Blocking: workers only.
namespace FolderEntries {

enum class Type : quint8 { file, folder, link, other };

struct Entry {
    QByteArray name;
    Type type = Type::other;
};

// `folder` + "/" + `name` (no doubled "/" after the root).
QByteArray joined(const QByteArray &folder, const QByteArray &name);

// Calls `each` for every entry but "." and ".."; false when the folder cannot be opened.
bool read(const QByteArray &folder, const std::function<void(const Entry &)> &each);

struct Status {
    Type type = Type::other;
    qint64 size = 0;
    qint64 modifiedMs = 0;
};
// The entry's own status (a link is not followed); false when it cannot be read.
bool status(const QByteArray &path, Status &out);

} // namespace FolderEntries
