#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// How the package scans touch the disk: listings, tests, links, capped reads of regular
// files and sizes. Paths are texts from PathText (a name that is not UTF-8 keeps its
// bytes). Blocking: call from a worker. Nothing here reports an error: a folder that
// cannot be listed is empty, a file that cannot be read is none.
namespace PackageFiles {

// The most a scan reads of one small file (a receipt, package.json, a gemspec …).
inline constexpr qint64 kSmallFileCap = 4LL * 1024 * 1024;
// The most it reads of a file that lists every installed file (pip's RECORD, .crates2.json).
inline constexpr qint64 kListFileCap = 32LL * 1024 * 1024;

QString join(const QString &folder, const QString &name);
QString lastComponent(const QString &path);
QString parentFolder(const QString &path);

// The names in a folder, hidden ones (a leading ".") left out, in plain text order; empty
// when the folder cannot be listed.
QStringList listNames(const QString &folder);

// Links followed: whether something is there, and whether it is a folder.
bool exists(const QString &path);
bool isFolder(const QString &path);
bool isSymbolicLink(const QString &path);
// A symbolic link's own text; none when the path is no link.
std::optional<QString> linkTarget(const QString &path);
// The path with every link resolved; the path itself when it cannot be resolved.
QString resolved(const QString &path);

// The bytes of a regular file (links followed), opened without waiting (a FIFO is never
// read); none when it is missing, no regular file, unreadable or larger than `cap`.
std::optional<QByteArray> read(const QString &path, qint64 cap = kSmallFileCap);
// The first `cap` bytes at most, for files whose head is all a scan reads.
std::optional<QByteArray> readHead(const QString &path, qint64 cap);
// read() as UTF-8 text; none when it is not valid UTF-8.
std::optional<QString> readText(const QString &path, qint64 cap = kSmallFileCap);
// read() parsed as JSON; none unless the top value is an object.
std::optional<QJsonObject> readObject(const QString &path, qint64 cap = kSmallFileCap);

// When the item was installed: its birth time, else its modification time (the item
// itself, a link not followed); none when it cannot be read.
std::optional<QDateTime> installedDate(const QString &path);
// Bytes the item itself takes on disk (a link not followed); 0 when it cannot be read.
qint64 allocatedSize(const QString &path);
// Bytes a folder's tree takes on disk (DiskUsage: links not followed inside, each
// hard-linked file counted once); for anything but a folder, allocatedSize().
qint64 folderSize(const QString &path);

// `relative` joined to `folder` when the result stays inside the folder: none for an
// empty or absolute path and for one whose ".." climbs out.
std::optional<QString> inside(const QString &folder, const QString &relative);

// Digit runs compared by their value, everything else by character: "1.10" after "1.9".
int numericCompare(const QString &a, const QString &b);
// Case ignored and digit runs by value, in the current locale (the order of names the
// file manager shows): < 0, 0 or > 0. Safe on any thread.
int fileManagerCompare(const QString &a, const QString &b);

}
