#pragma once

#include "platform/PathText.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Fixtures whose names are not valid UTF-8, made and read by their bytes (Qt's file
// classes would write U+FFFD in place of such a byte).
namespace ByteNames {

// A name with the bytes 0xff and 0xfe, which no UTF-8 text holds.
inline QByteArray oddName(const QByteArray &stem = "odd", const QByteArray &extension = ".txt")
{
    return stem + "\xff\xfe" + extension;
}

// Writes a file named by `name`'s bytes in `folder`; returns its path as the listing gives it.
inline QString file(const QString &folder, const QByteArray &name, const QByteArray &content = "bytes")
{
    const QByteArray path = PathText::encode(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, content.constData(), size_t(content.size()));
        ::close(fd);
    }
    return PathText::decode(path);
}

inline QString folder(const QString &parent, const QByteArray &name)
{
    const QByteArray path = PathText::encode(parent) + '/' + name;
    ::mkdir(path.constData(), 0755);
    return PathText::decode(path);
}

// True when exactly these bytes name something (a link too).
inline bool exists(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

inline bool exists(const QString &path)
{
    return exists(PathText::encode(path));
}

// The whole content of the file at these bytes; empty when it cannot be read.
inline QByteArray contents(const QString &path)
{
    QByteArray data;
    const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, got);
    ::close(fd);
    return data;
}

}
