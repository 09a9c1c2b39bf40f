#pragma once

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace ExactFile {

// Opens a file for reading by its exact bytes. A path holding bytes that are not UTF-8
// (kept by PathText) would name another file through Qt's file classes, so it is opened
// by descriptor, leaving its access time alone (RegularFile::openQuietly).
inline bool openForReading(QFile &file, const QString &path, QIODevice::OpenMode extra = {})
{
    if (!PathText::hasKeptBytes(path))
        file.setFileName(path);
    const int fd = RegularFile::openQuietly(PathText::encode(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

}
