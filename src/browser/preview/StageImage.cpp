#include "browser/preview/StageImage.h"

#include "platform/DecoderLock.h"
#include "platform/RegularFile.h"

#include <QImageReader>
#include <QReadLocker>

namespace StageImage {

QImage load(const QString &path, int maxPixelSize)
{
    // Beside other pictures, never beside a PDF at work (see DecoderLock).
    const QReadLocker lock(&decoderLock());
    QFile file;
    if (!RegularFile::open(file, path))
        return {};
    QImageReader reader(&file);
    // The file is open by its handle, so the reader knows no name: its content says the
    // format, or else the name's extension does.
    if (!reader.canRead()) {
        file.seek(0);
        reader.setFormat(path.section(u'.', -1).toLower().toLatin1());
    }
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMB);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxPixelSize || size.height() > maxPixelSize))
        reader.setScaledSize(size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > maxPixelSize || image.height() > maxPixelSize))
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}
