#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <variant>

// Reading archives with libarchive: the listing of an archive's entries, unpacking the
// whole archive into a folder with its names checked, and copying one entry out. Every
// operation is blocking and works on its own handle: call it off the main thread. The
// archive is untrusted input: sizes are capped and no entry may land outside its folder.
namespace Archive {

// Room kept free on a volume: unpacking and copies never leave less than this.
constexpr qint64 kRoomMargin = 100'000'000;

// The most a copy of one entry may unpack to: one opened in another program or dragged
// out, and one Peek previews.
constexpr qint64 kOpenLimit = 4'000'000'000;
constexpr qint64 kPreviewLimit = 500'000'000;

// The lower-cased extensions that make a file an archive.
const QSet<QString> &extensions();
// Whether the name's extension is one of them; a name that only starts with a dot
// (".zip") has no extension.
bool hasArchiveExtension(const QString &fileName);

// Why an archive operation failed, with the sentence the user reads.
struct Failure {
    enum class Kind : quint8 { unreadable, tooBig, noRoom, unavailable, locked, notFound, empty, cancelled, system };
    Kind kind = Kind::unreadable;
    QString text;     // unreadable: the library's text (may be empty)
    qint64 bytes = 0; // tooBig: the limit; noRoom: the bytes needed
    int error = 0;    // system: the errno

    static Failure unreadable(const QString &text) { return {Kind::unreadable, text, 0, 0}; }
    static Failure of(Kind kind, qint64 bytes = 0) { return {kind, {}, bytes, 0}; }
    static Failure system(int error) { return {Kind::system, {}, 0, error}; }

    // "It may be damaged or not finished downloading.", "It's locked with a password. …".
    QString description() const;
    friend bool operator==(const Failure &, const Failure &) = default;
};

// The value of an operation, or why it failed.
template <typename T>
using Result = std::variant<T, Failure>;

// One entry of a listing. Folders the archive only implies are listed too.
struct Node {
    QString id;   // the cleaned path parts joined by "/"
    QString name; // the last part
    bool isFolder = false;
    std::optional<qint64> size; // a folder's: the sum below it, none when any is unknown
    std::optional<QDateTime> modified;
    bool isLocked = false; // a file needs a password; a folder holds one that does
    QList<Node> children;  // folders first, then by name as the program sorts names
    int fileCount = 0;
    friend bool operator==(const Node &, const Node &) = default;
};

struct Listing {
    QList<Node> nodes; // the top level
    int fileCount = 0;
    int folderCount = 0;
    std::optional<qint64> unpackedSize; // none when some entry's size is unknown
    bool isCut = false;                 // reading stopped at the entry limit
    bool hasLocked = false;
    friend bool operator==(const Listing &, const Listing &) = default;
};

// The cleaned parts of an entry's path ("a/./b" gives a, b); none for an entry left out
// (nothing left, "__MACOSX" anywhere, a last part ".DS_Store" or starting with "._").
std::optional<QStringList> pathParts(const QString &path);

// Reads the headers (never the data) of at most `limit` accepted entries; `cancel`, when
// given, is checked after each header. Ids are made from the entries' bytes (PathText), so
// names differing only in bytes that are not UTF-8 stay apart.
Result<Listing> listing(const QString &archive, qint64 limit, const std::atomic_bool *cancel = nullptr);

// The listing of the entries read so far, handed on while reading goes on, so a view can
// show its first rows at once: the first when `first` entries are accepted, then each
// time their number has grown `growth`-fold. Each is sorted and counted as a whole listing
// of those entries is (never cut); the whole listing is still the result. `heard` runs on
// a thread of the listing's own, never the caller's, one call at a time.
struct ListingBatches {
    qint64 first = 1000;
    int growth = 4;
    std::function<void(Listing &&soFar)> heard;
};
Result<Listing> listing(const QString &archive, qint64 limit, const std::atomic_bool *cancel,
                        const ListingBatches &batches);

// What unpacking needs to know of a whole archive, read without building a tree, so an
// archive of millions of entries costs no memory.
struct Totals {
    std::optional<qint64> unpackedSize; // recorded sizes of accepted files; none when one is unknown
    bool hasLocked = false;
    int entries = 0; // accepted entries
};
Result<Totals> totals(const QString &archive, const std::atomic_bool *cancel = nullptr);

// Lets the C library keep the time zone it read: libarchive dates each zip entry through
// mktime, which otherwise looks at the zone file again for every entry (most of a big
// zip's listing time). Sets TZ to the system's zone file when TZ is unset; call once at
// start, before any thread.
void keepTimeZone();

// The bytes free for the user on the volume of `folder`; none when it cannot be read.
std::optional<qint64> availableBytes(const QString &folder);
// Test seams: the free-space reading, and the library failing to make a handle.
void setAvailableBytesForTests(std::function<std::optional<qint64>(const QString &folder)> reader);
void setUnavailableForTests(bool unavailable);

// How far an unpacking has come.
struct Progress {
    qint64 bytesDone = 0;
    int entriesDone = 0;
    QString currentName;
};

// What unpacking left out.
struct Extracted {
    int leftOutLinks = 0; // symbolic links whose target is absolute or climbs out of the folder
    // Links made whose target reaches the folder's top level: they would point beside a
    // single top folder moved out on its own.
    QList<QByteArray> linksToTop;
};

// Unpacks every entry into `folder`, which must exist and be empty. Refuses, and stops,
// at an entry with an absolute path, a ".." part, or a place reached through a symbolic
// link (of the archive, left out, or on disk); links are made as links when their target is
// relative, its ".." parts come first and stay inside the folder, others are left out and
// counted in `extracted`; hard links only to entries inside; devices and pipes are left
// out; no set-id bits. Fails with noRoom(cap) once more
// than `cap` bytes of data were written, with cancelled when `cancel` is set (checked per
// block), with unreadable when any data comes with a warning (an entry failing its CRC
// check: a damaged file never passes for a whole one). The archive and the folder are
// reached by their bytes. What was written stays in `folder` for the caller to remove.
std::optional<Failure> extract(const QString &archive, const QString &folder, qint64 cap,
                               const std::atomic_bool *cancel = nullptr,
                               const std::function<void(const Progress &)> &progress = {},
                               Extracted *extracted = nullptr);

// The name a copy of the entry at `path` gets: its last part, ":" made "-", trimmed;
// "file" when that leaves nothing, "." or "..".
QString copyName(const QString &path);

// Copies the file entry whose id is `id` (the last one with it, as unpacking would leave
// it) into a new folder of its own (named by a UUID, mode 0700) inside `folder`; gives the
// copy's path, named by copyName from the entry's bytes. The copy keeps the entry's date
// and is read-only (0444) when asked. Fails with notFound, locked, tooBig(limit) (by the
// recorded size or the bytes read), noRoom when the volume would keep less than
// kRoomMargin, cancelled, unreadable or the system's error; a failure leaves nothing behind.
// `progress` hears the bytes written so far, now and then.
Result<QString> copyOut(const QString &id, const QString &archive, qint64 limit, const QString &folder,
                        bool readOnly, const std::atomic_bool *cancel = nullptr,
                        const std::function<void(qint64 bytes)> &progress = {});

// The folder of copies taken out of archives: "Quendo Archive Copies" in the user's cache
// folder, private to the user (0700, made when missing, refused when it is a link or
// someone else's). The first time in a run it is swept of items older than a day. Empty
// when it cannot be made safely.
QString copiesFolder();
// Removes the items of `folder` created (or, where the file system keeps no birth time,
// changed) more than `maxAgeSeconds` before `now`, read-only ones too, through TreeRemover
// (no link followed, names by their bytes).
void sweepCopies(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds);

}
