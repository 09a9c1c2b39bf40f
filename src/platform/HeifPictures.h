#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// HEIC and HEIF pictures (the iPhone's photos) through libheif, for every reader of
// pictures in the program: an image-format plugin built in, so QImageReader reads them
// wherever it reads JPEG or PNG (folder thumbnails, the preview, the phone's tiles). An
// untrusted picture: the file is read up to kMostFileBytes, and one that declares more
// pixels than kAllocationLimitMB holds is refused before anything is decoded. Any thread.
namespace HeifPictures {

inline constexpr qint64 kMostFileBytes = 256LL * 1024 * 1024;
inline constexpr int kAllocationLimitMB = 256;

// True when the bytes start like a HEIF file libheif can read.
bool looksLikeHeif(const QByteArray &start);
// The size the primary picture declares, without decoding it; none for bytes that are not one.
std::optional<QSize> declaredSize(const QByteArray &bytes);

}
