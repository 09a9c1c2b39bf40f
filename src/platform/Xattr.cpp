/*
 * Reads, writes, removes and lists extended attributes through the Linux xattr calls. Each
 * function encodes the path, and the first three add the "user." prefix; `links` then picks the
 * call that follows a symbolic link or its l-variant that acts on the link itself. Nothing is
 * cached between calls.
 */
#include "platform/Xattr.h"

#include "platform/PathText.h"

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace {

QByteArray fullName(const QString &name)
{
    return "user." + name.toUtf8();
}

bool isAbsent(int error)
{
    return error == ENODATA || error == ENOTSUP;
}

}

std::optional<QByteArray> Xattr::read(const QString &path, const QString &name, Links links)
{
    const QByteArray file = PathText::encode(path);
    const QByteArray attribute = fullName(name);
    auto get = links == Links::Follow ? ::getxattr : ::lgetxattr;
    // Each attempt asks for the size and then for the value. If the value grows from 10 to 20
    // bytes in between, the second call fails with ERANGE and the next attempt measures again, up
    // to four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(file.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = get(file.constData(), attribute.constData(), value.data(), size_t(value.size()));
        if (got >= 0) {
            // The value may also have shrunk since it was measured, which would leave
            // uninitialised bytes at the end.
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE) // the value grew between the two calls: ask again
            return std::nullopt;
    }
    return std::nullopt;
}

int Xattr::write(const QString &path, const QString &name, const QByteArray &value, Links links)
{
    const QByteArray file = PathText::encode(path);
    const QByteArray attribute = fullName(name);
    auto set = links == Links::Follow ? ::setxattr : ::lsetxattr;
    // Flag 0 creates the attribute or replaces an existing one.
    return set(file.constData(), attribute.constData(), value.constData(), size_t(value.size()), 0) == 0 ? 0 : errno;
}

int Xattr::remove(const QString &path, const QString &name, Links links)
{
    const QByteArray file = PathText::encode(path);
    const QByteArray attribute = fullName(name);
    auto drop = links == Links::Follow ? ::removexattr : ::lremovexattr;
    if (drop(file.constData(), attribute.constData()) == 0)
        return 0;
    return isAbsent(errno) ? 0 : errno;
}

QStringList Xattr::list(const QString &path, Links links)
{
    const QByteArray file = PathText::encode(path);
    auto names = links == Links::Follow ? ::listxattr : ::llistxattr;
    const ssize_t size = names(file.constData(), nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray buffer(size, Qt::Uninitialized);
    const ssize_t got = names(file.constData(), buffer.data(), size_t(buffer.size()));
    if (got <= 0)
        return {};
    QStringList result;
    // The kernel returns names each ended by a NUL, so the split leaves an empty last piece, which
    // the prefix test drops. The 5 below is the length of "user.".
    for (const QByteArray &entry : buffer.left(got).split('\0')) {
        if (entry.startsWith("user."))
            result << QString::fromUtf8(entry.mid(5));
    }
    return result;
}
