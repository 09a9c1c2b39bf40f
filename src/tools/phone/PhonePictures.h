#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The pictures of phone items, from bytes read off the phone. Pure; any thread.
namespace PhonePictures {

// Bytes read from the start of a JPEG for its embedded thumbnail: the EXIF block lies in
// the first 64 KiB.
inline constexpr qint64 kHeadBytes = 64 * 1024 + 64;
// The most of a file read whole for a picture (a screenshot's tile, the look).
inline constexpr qint64 kWholeCap = 48 * 1024 * 1024;

// The JPEG thumbnail that a JPEG's EXIF block carries (IFD1), from the file's first bytes;
// none when there is none or the block runs past the bytes given.
std::optional<QByteArray> exifThumbnail(const QByteArray &head);
// A picture no larger than `pixels` on its longer side from encoded bytes; null when the
// bytes are not a picture or would decode larger than the reader allows.
QImage decode(const QByteArray &bytes, int pixels);
// Whether the bytes declare a picture larger than any picture may take decoded: one that
// decode() refuses for its size, not for damage.
bool declaresTooLarge(const QByteArray &bytes);

}
