#pragma once

#include <QString>

#include <optional>

// Byte counts as a file browser writes file sizes: decimal units, whole kilobytes, one
// decimal for megabytes and two above ("12 KB", "4.2 MB", "314.45 GB"); "0 bytes" for 0.
namespace SizeText {

QString byteCount(qint64 bytes);

// A listed item's size: its byte count; without a size "…" for a folder on disk whose
// size is not known yet and "--" for anything else.
QString itemSize(std::optional<qint64> size, bool isDirectoryOnDisk);

}
