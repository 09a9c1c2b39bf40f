#pragma once

#include "platform/Archive.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct archive;
struct archive_entry;

// What listing, unpacking and copying archives share: one libarchive handle per operation
// over a regular file, the headers it gives and the failures they make. Used by the
// Archive operations only; any thread, each handle on one.
namespace ArchiveStream {

// Reads go in blocks of this many bytes.
constexpr int kBlock = 65536;
// Deeper paths cannot be made on disk anyway; they would only make the tree deep.
constexpr int kMaxDepth = 2048;

QString tr(const char *text, const char *comment = nullptr);

// A status that let the call do its work (a warning included).
bool ok(int status);
// A header comes whole or with a warning; ARCHIVE_RETRY means it did not come.
bool headerOk(int status);
// Data that comes with a warning is damaged (a zip entry failing its CRC check, for one):
// only a clean read counts.
bool dataOk(int status);
QString errorText(archive *handle);
bool cancelled(const std::atomic_bool *cancel);
// The test seam that makes the library fail to make a handle.
std::atomic_bool &unavailable();

struct Source;
struct Inflow;
// The reader owns what it reads (the file, and a decompression read ahead of it), freed
// after it.
struct ReadFree {
    std::shared_ptr<Source> source;
    std::shared_ptr<Inflow> inflow;
    void operator()(archive *handle) const;
};
using Reader = std::unique_ptr<archive, ReadFree>;

// Whether the end of a compressed stream is read and checked: where the format ends before
// the stream does (a tar stops at its zero blocks, before the gzip trailer), damage there
// would otherwise pass unseen.
enum class Ends : quint8 { unchecked, checked };

// Opens a regular file only (a FIFO or device named like an archive never holds the
// reader), by its bytes. Checked: a compressed stream is undone ahead of the format, gzip
// by zlib (which checks each member's CRC and length, as libarchive does not), other
// compressions by libarchive, so that finish() can read it to its end.
Archive::Result<Reader> open(const QString &path, Ends ends = Ends::unchecked);
// After the last header of a reader opened checked: reads the rest of a compressed stream
// to its end; the failure when it does not end whole. Nothing to do otherwise.
std::optional<Archive::Failure> finish(const Reader &reader);

enum class HeaderKind : quint8 { file, folder, other };

struct Header {
    archive_entry *raw = nullptr;
    QString path;
    HeaderKind kind = HeaderKind::other;
    std::optional<qint64> size;
    std::optional<qint64> seconds; // made a date only where one is kept
    bool isLocked = false;
    // A tar's hard link (a file entry without data of its own): the path of the earlier entry
    // whose data it shares, as the archive gives it; empty for any other entry.
    QString hardlink;
    std::optional<QDateTime> modified() const
    {
        return seconds ? std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC)) : std::nullopt;
    }
};

// The next header; none at the end of the archive.
Archive::Result<std::optional<Header>> nextHeader(archive *handle);
// A data read failure: a passphrase asked for is a lock.
Archive::Failure dataFailure(archive *handle);

// An entry's header as the listing and the totals read it: its path in bytes, no text made.
struct RawHeader {
    const char *path = nullptr;
    size_t length = 0;
    HeaderKind kind = HeaderKind::other;
    std::optional<qint64> size;
    std::optional<qint64> seconds;
    bool isLocked = false;
};
RawHeader rawHeader(archive_entry *raw);

// Archive::pathParts over bytes ('/' and '.' are never part of a longer UTF-8 sequence, so
// the same parts come out): false for an entry left out. `parts` views into `path`.
bool bytePathParts(const char *path, size_t length, std::vector<std::string_view> &parts);

// The headers in order, without making text of them, until `visit` says false or they end.
std::optional<Archive::Failure> eachRawHeader(const QString &archivePath, const std::atomic_bool *cancel,
                                              const std::function<bool(const RawHeader &)> &visit);

}
