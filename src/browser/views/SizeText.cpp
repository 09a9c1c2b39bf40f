#include "browser/views/SizeText.h"

#include "platform/ByteCountText.h"

#include <QCoreApplication>

namespace SizeText {

QString byteCount(qint64 bytes)
{
    // An empty item reads in bytes like its small neighbours ("0 bytes" beside "30 bytes").
    if (bytes == 0)
        return QCoreApplication::translate("SizeText", "0 bytes");
    return ByteCountText::text(bytes);
}

QString itemSize(std::optional<qint64> size, bool isDirectoryOnDisk)
{
    if (size)
        return byteCount(*size);
    return isDirectoryOnDisk ? QStringLiteral("…") : QStringLiteral("--");
}

}
