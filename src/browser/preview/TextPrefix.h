#pragma once

#include <QString>

// The beginning of a text file for Peek, read off the main thread.
namespace TextPrefix {

// At most this many bytes of a file are read and decoded.
constexpr qint64 kLimit = 2 * 1024 * 1024;
// Laying out a line costs more than its length once it holds no break chance (a hex dump,
// one long word): 2 MB of it held the window for over a minute. A line is shown up to this
// many characters, which a text view lays out at once and which is more than any screen
// shows across.
constexpr int kLineLimit = 4000;
// Lines shown at most: enough to read well into a file, few enough that the view builds
// and frees them at once however short they are.
constexpr int kLineCount = 40000;
// Appended when the read reached the limit and the file may go on.
inline QString cutMarker() { return QStringLiteral("\n\n…"); }
// Ends a line cut at kLineLimit.
inline QString lineCutMarker() { return QStringLiteral(" …"); }

// The first `limit` bytes of the file as UTF-8, ill-formed sequences as U+FFFD (no other
// encoding is tried), followed by the cut marker when `limit` bytes were read. A file that
// cannot be opened or read, or is no regular file (a FIFO, a device), gives an empty text.
// Blocking: call it off the main thread.
QString read(const QString &path, qint64 limit = kLimit);

// `text` as a text view may lay it out: each line longer than `lineLimit` characters cut
// there with the line marker, and at most `lineCount` lines, then the cut marker. Any thread.
QString forLayout(const QString &text, int lineLimit = kLineLimit, int lineCount = kLineCount);

}
