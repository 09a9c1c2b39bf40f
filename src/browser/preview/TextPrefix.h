#pragma once

#include <QString>

// The beginning of a text file for Peek, read off the main thread.
namespace TextPrefix {

// At most this many bytes of a file are read and decoded.
constexpr qint64 kLimit = 2 * 1024 * 1024;
// Appended when the read reached the limit and the file may go on.
inline QString cutMarker() { return QStringLiteral("\n\n…"); }

// The first `limit` bytes of the file as UTF-8, ill-formed sequences as U+FFFD (no other
// encoding is tried), followed by the cut marker when `limit` bytes were read. A file that
// cannot be opened or read gives an empty text. Blocking: call it off the main thread.
QString read(const QString &path, qint64 limit = kLimit);

}
