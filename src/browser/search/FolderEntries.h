#pragma once

#include <QByteArray>

#include <functional>

// Reads a folder's entries straight from the kernel (getdents64), without following links
// and without a stat per entry unless the file system leaves the type unknown. Names are the
// bytes on disk. Blocking: workers only.
namespace FolderEntries {

enum class Type : quint8 { file, folder, link, other };

struct Status {
    Type type = Type::other;
    qint64 size = 0;
    qint64 modifiedMs = 0;
    quint64 device = 0; // the file system it lies on
    qint64 bornMs = 0;  // birth time; the change time where the file system keeps none
};

struct Entry {
    QByteArray name;
    Type type = Type::other;
    Status status;          // read only when asked for
    bool hasStatus = false;
};

// `folder` + "/" + `name` (no doubled "/" after the root).
QByteArray joined(const QByteArray &folder, const QByteArray &name);

// Whether a link at the folder's own path is followed: only where the user named it (the
// root of a walk); inside a walk links are never entered.
enum class Link : quint8 { notFollowed, followed };

// Calls `each` for every entry but "." and ".."; false when the folder cannot be opened.
// With `withStatus`, each entry's own status is read beside the folder's handle (an entry
// whose status cannot be read comes with hasStatus false), but for the names `unlooked`
// says (another file system mounted there, which may not answer), which come as folders
// with hasStatus false.
bool read(const QByteArray &folder, const std::function<void(const Entry &)> &each, bool withStatus = false,
          Link link = Link::notFollowed, const std::function<bool(const QByteArray &name)> &unlooked = {});
// The entry's own status (a link is not followed unless asked); false when it cannot be read.
bool status(const QByteArray &path, Status &out, Link link = Link::notFollowed);

} // namespace FolderEntries
