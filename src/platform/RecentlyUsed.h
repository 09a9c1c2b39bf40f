#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The desktop's list of recently used files (the freedesktop `recently-used.xbel` in the
// data folder) and the program's own list of files it opened, kept in the same format in
// its own data folder so the desktop's file is never written. Both are read as untrusted
// input: capped in size, parsed tolerantly (a damaged file yields the entries before the
// damage). Every function here reads or writes the disk: call it off the main thread.
namespace RecentlyUsed {

struct Entry {
    QString path;                        // a local file's absolute path
    std::optional<QDateTime> modified;   // the entry's last change (a use, for most programs)
    std::optional<QDateTime> visited;    // the last visit, when the program recorded one

    // The later of `visited` and `modified`.
    std::optional<QDateTime> lastUsed() const;
    bool operator==(const Entry &) const = default;
};

// Files larger than this are read only up to it; whole entries before the cut still count.
inline constexpr qint64 kFileCap = 8 * 1024 * 1024;
// The most entries the program's own list keeps.
inline constexpr int kOwnLimit = 40;

// $XDG_DATA_HOME/recently-used.xbel
QString desktopListPath();
// $XDG_DATA_HOME/quendo/recently-opened.xbel
QString ownListPath();

// The local-file bookmarks of an XBEL document, in document order. Entries that are not
// local files, or have no absolute path, are skipped; parsing stops at the first damage.
QList<Entry> parse(const QByteArray &xml);
// Reads and parses one list; a missing or unreadable file gives nothing.
QList<Entry> read(const QString &filePath);
// The desktop's list and the program's own, one after the other.
QList<Entry> readAll();

// The XBEL document of `entries`.
QByteArray write(const QList<Entry> &entries);
// Records that the program opened `path` at `when` in its own list (newest first, each path
// once, at most kOwnLimit), written aside and renamed into place. False when it cannot write.
bool noteOpened(const QString &path, const QDateTime &when);

}
