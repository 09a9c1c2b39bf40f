#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file bookmark: an item's path with its device, inode and birth time (statx), so the
// item can be found again after a rename or a move on the same file system. Kept as bytes
// (stored as Base64 by its owners). Resolving tries the stored path first, then looks for the
// same inode in the old parent folder and its neighbours, with a bound on the entries read;
// a move to another file system is not followed. Blocking: call on a worker.
namespace FileBookmark {

inline constexpr int kDefaultBudget = 20000;

struct Resolved {
    QString path;
    bool stale = false; // the path changed: make the bookmark again
    bool operator==(const Resolved &) const = default;
};

// None when the item cannot be read.
std::optional<QByteArray> make(const QString &path);
// The item's path now, or none when it cannot be found within `budget` directory entries.
std::optional<Resolved> resolve(const QByteArray &bookmark, int budget = kDefaultBudget);
// The path the bookmark was made for (none when the bytes are not a bookmark).
std::optional<QString> storedPath(const QByteArray &bookmark);
// The device (st_dev) of the item the bookmark was made for.
std::optional<quint64> storedDevice(const QByteArray &bookmark);

}
