#pragma once

#include "tools/clean/BrushUp.h"

#include <QHash>

// The duplicates kind: files of at least 1,000,000 bytes whose contents are the same,
// found by size, then a SHA-256 of their first and last 64 KiB, then by their whole
// contents compared byte for byte (a SHA-256 of each whole file in a group too large to
// hold open at once);
// one copy of each set is kept by the keep rules and the spare-looking copies are ticked.
// Hard links of one file are one copy: read once, listed under one name at most (never when
// they are the kept file's), and a set needs two files of their own.
// Files are read with O_NOATIME where the user owns them, so a search never makes a file
// look opened. Blocking; any thread (it hashes on a pool of its own).
namespace BrushUp {

inline constexpr qint64 kSmallestDuplicate = 1'000'000;
inline constexpr qint64 kFingerprintWindow = 65'536;
inline constexpr qint64 kFingerprintBlock = 1'048'576;

QHash<qint64, QList<FileFacts>> groupedBySize(const QList<FileFacts> &facts);
// Equal for two files only when the compared bytes are equal; a file that cannot be opened
// or read to the end gets a random text, so it matches no other.
QString fingerprint(const FileURL &url, bool partial);
// The same with the reads made by `readAt` (pread's contract), so a failing disk can be
// played.
using ReadAt = std::function<qint64(int fd, char *buffer, qint64 size, qint64 offset)>;
QString fingerprint(const FileURL &url, bool partial, const ReadAt &readAt);
// Files of `size` bytes told apart by their whole contents, read side by side and compared
// byte for byte: the parts (indexes into `urls`, in their order) of two or more files equal
// throughout. A file that cannot be opened, is not `size` bytes long, cannot be read to its
// end or grew meanwhile is in no part.
QList<QList<int>> equalContents(const QStringList &urls, qint64 size);
QList<QList<int>> equalContents(const QStringList &urls, qint64 size, const ReadAt &readAt);
bool keepsBetter(const FileFacts &a, const FileFacts &b, const Places &places);
bool isNumberedCopy(const FileURL &a, const FileURL &of);
bool namedAsCopy(const FileURL &a, const FileURL &b, bool sameNameCounts);
bool looksLikeSpareCopy(const FileURL &copy, const FileURL &kept, const Places &places);
QString linkIdentity(const FileURL &url);
QString storageIdentity(const FileURL &url);
// A name's base as the rules compare it: the last component without its extension, in
// composed form, lower-cased.
QString baseName(const FileURL &url);

QList<Item> findDuplicates(const Places &places, const QList<FileFacts> &facts);

}
