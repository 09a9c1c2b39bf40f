/*
 * Finds the small JPEG inside a photo's EXIF block, and decodes whole pictures down to a wanted
 * size. exifThumbnail() walks the JPEG's segments and hands an EXIF body to thumbnailOfTiff(),
 * which follows its directories through the bounds-checked Tiff reader.
 */
#include "tools/phone/PhonePictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace PhonePictures {

namespace {

// Reads numbers from a block it does not own. Positions are 64-bit, so sums of 32-bit offsets from
// the file cannot wrap past the range checks.
struct Tiff {
    const uchar *bytes = nullptr;
    qint64 size = 0;
    bool little = true;

    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > size)
            return std::nullopt;
        return little ? qFromLittleEndian<quint16>(bytes + at) : qFromBigEndian<quint16>(bytes + at);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > size)
            return std::nullopt;
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    }
};

std::optional<QByteArray> thumbnailOfTiff(const QByteArray &block)
{
    Tiff tiff{reinterpret_cast<const uchar *>(block.constData()), block.size()};
    if (block.size() < 8)
        return std::nullopt;
    if (block.startsWith("II"))
        tiff.little = true;
    else if (block.startsWith("MM"))
        tiff.little = false;
    else
        return std::nullopt;
    if (tiff.u16(2) != quint16(42))
        return std::nullopt;
    // The first directory is a 2-byte count, 12 bytes an entry, then the next directory's offset.
    // At offset 8 with 10 entries, that offset lies at 8 + 2 + 120 = 130.
    const std::optional<quint32> first = tiff.u32(4);
    const std::optional<quint16> count0 = first ? tiff.u16(*first) : std::nullopt;
    if (!count0)
        return std::nullopt;
    // IFD1 follows IFD0's entries.
    const std::optional<quint32> second = tiff.u32(qint64(*first) + 2 + qint64(*count0) * 12);
    // 0 means there is no second directory.
    if (!second || *second == 0 || *second == *first)
        return std::nullopt;
    const std::optional<quint16> count1 = tiff.u16(*second);
    if (!count1)
        return std::nullopt;
    std::optional<quint32> offset, length;
    for (quint16 i = 0; i < *count1; ++i) {
        const qint64 entry = qint64(*second) + 2 + qint64(i) * 12;
        const std::optional<quint16> tag = tiff.u16(entry);
        if (!tag)
            return std::nullopt;
        // An entry's value sits 8 bytes in, after tag, type and count. These two tags give the
        // thumbnail's offset, counted from the block's start, and its length.
        if (*tag == 0x0201)
            offset = tiff.u32(entry + 8);
        else if (*tag == 0x0202)
            length = tiff.u32(entry + 8);
    }
    if (!offset || !length || *length < 4 || qint64(*offset) + qint64(*length) > block.size())
        return std::nullopt;
    const QByteArray thumbnail = block.mid(qsizetype(*offset), qsizetype(*length));
    if (!thumbnail.startsWith("\xFF\xD8"))
        return std::nullopt;
    return thumbnail;
}

}

std::optional<QByteArray> exifThumbnail(const QByteArray &head)
{
    if (!head.startsWith("\xFF\xD8"))
        return std::nullopt;
    qint64 at = 2;
    // The segments before the picture's data; EXIF is an APP1 among the first of them.
    for (int n = 0; n < 32 && at + 4 <= head.size(); ++n) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
        if (bytes[at] != 0xFF)
            return std::nullopt;
        const uchar marker = bytes[at + 1];
        // These markers stand alone without a length, so only their two bytes are stepped over.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return std::nullopt; // the picture's data: no EXIF before it
        // The length counts its own two bytes but not the marker: at 2 with length 100, the body
        // starts at 6 and the segment ends at 104.
        const quint16 length = qFromBigEndian<quint16>(bytes + at + 2);
        if (length < 2)
            return std::nullopt;
        const qint64 body = at + 4;
        const qint64 end = at + 2 + length;
        // The size is given because the signature holds zero bytes. An EXIF block without a
        // thumbnail does not end the walk.
        if (marker == 0xE1 && end <= head.size() && length >= 8 && head.mid(body, 6) == QByteArray("Exif\0\0", 6))
            if (std::optional<QByteArray> found = thumbnailOfTiff(head.mid(body + 6, end - body - 6)))
                return found;
        at = end;
    }
    return std::nullopt;
}

bool declaresTooLarge(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // The limit is in MiB, and 0 means none. At 256 MiB, 10000 x 8000 needs 320000000 bytes and is
    // over 268435456; 8000 x 8000 needs 256000000 and is not.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Four bytes a pixel, as the reader decodes most pictures.
    return size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit;
}

QImage decode(const QByteArray &bytes, int pixels)
{
    if (bytes.isEmpty() || pixels <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Turns the picture as its orientation says. The bound is square, so it holds even when width
    // and height swap.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // 4000 x 3000 at 400 pixels becomes 400 x 300. A 10000 x 1 strip at 100 would come out as 100
    // x 0, which expandedTo() lifts to 100 x 1.
    if (size.isValid() && std::max(size.width(), size.height()) > pixels)
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Catches pictures whose size was not known before reading.
    if (std::max(image.width(), image.height()) > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}
