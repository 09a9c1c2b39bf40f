#include "browser/preview/TextPrefix.h"

#include "platform/ExactFile.h"

#include <QFile>

namespace TextPrefix {

QString read(const QString &path, qint64 limit)
{
    QFile file;
    QByteArray bytes;
    if (ExactFile::openForReading(file, path, QIODevice::Unbuffered)) {
        bytes = file.read(limit);
        if (file.error() != QFileDevice::NoError)
            bytes.clear();
    }
    QString text = QString::fromUtf8(bytes);
    if (bytes.size() >= limit)
        text += cutMarker();
    return text;
}

}
