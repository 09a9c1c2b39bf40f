#pragma once

#include <QString>

// Byte counts as a file browser writes file sizes: decimal units, whole kilobytes, one
// decimal for megabytes and two above ("12 KB", "4.2 MB", "314.45 GB"); "0 bytes" for 0 (the other platform's "Zero KB" in this desktop's words).
// The same text on any thread, so models and views agree.
namespace ByteCountText {
QString text(qint64 bytes);
// A listed item's size or a transfer's bytes: as text(), but an empty one reads in bytes
// like its small neighbours ("0 bytes" beside "30 bytes").
QString sizeText(qint64 bytes);
}
