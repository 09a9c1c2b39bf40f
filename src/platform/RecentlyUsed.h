#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The desktop's list of recently used files (the freedesktop `recently-used.xbel` in the
// data folder), which GTK's recent files, file choosers and other file managers read and
// write: a file the program opens is recorded there as GTK records one, so every program
// sees it, and files opened elsewhere show here. The program's own list of an earlier
// version (same format, its own data folder) is still read, never written. Both are read
// as untrusted input: capped in size, parsed tolerantly (a damaged file yields the entries
// before the damage, and is never written over). Every function here reads or writes the
// disk: call it off the main thread.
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
// A longer desktop list is not written to.
inline constexpr qint64 kFileCap = 8 * 1024 * 1024;

// One use of a file by an application, as the desktop's list records it.
struct Use {
    QString path;        // a local file's absolute path
    QString mimeType;    // empty: none recorded
    QString application; // the application's name ("org.gnome.TextEditor", "vim")
    QString exec;        // how it is started ("gedit %u"; the list holds it shell-quoted)
    QDateTime when;
};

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

// The desktop's list `xbel` with one more use, through GLib's own reader and writer of the
// format (what GTK uses): the entry's MIME type, the application with its count and time,
// and the entry's modified and visited times; every other bookmark kept. None when the list
// cannot be read (damaged): it is not written over then.
std::optional<QByteArray> withUse(const QByteArray &xbel, const Use &use);
// Records the use in the desktop's list, written whole beside it and renamed into place, and
// only when no other program changed it meanwhile. 0, else errno (EBADMSG: the list is
// damaged and left as it is).
int noteUse(const Use &use);

}
