/*
 * Formats byte counts for display; a known size of 0 is still written as a count, not a
 * placeholder.
 */
#include "browser/views/SizeText.h"

#include "platform/ByteCountText.h"

#include <QCoreApplication>

namespace SizeText {

QString byteCount(qint64 bytes)
{
    return ByteCountText::sizeText(bytes);
}

QString itemSize(std::optional<qint64> size, bool isDirectoryOnDisk)
{
    if (size)
        return byteCount(*size);
    return isDirectoryOnDisk ? QStringLiteral("…") : QStringLiteral("--");
}

}
