#include "browser/search/FolderEntries.h"

#include "platform/FolderReader.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderEntries {

namespace {

Type typeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return Type::folder;
    if (S_ISREG(mode))
        return Type::file;
    if (S_ISLNK(mode))
        return Type::link;
    return Type::other;
}

} // namespace

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path.append('/');
    path.append(name);
    return path;
}

static Status statusOf(const struct stat &st)
{
    return {typeOfMode(st.st_mode), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
            quint64(st.st_dev)};
}

bool read(const QByteArray &folder, const std::function<void(const Entry &)> &each, bool withStatus, Link link)
{
    const int fd = ::open(folder.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link == Link::followed ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    FolderReader::Buffer buffer;
    Entry entry;
    FolderReader::each(fd, buffer, [&](const char *name, unsigned char type) {
        entry.name = QByteArray(name);
        switch (type) {
        case DT_DIR: entry.type = Type::folder; break;
        case DT_REG: entry.type = Type::file; break;
        case DT_LNK: entry.type = Type::link; break;
        case DT_UNKNOWN: {
            struct stat st;
            entry.type = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? typeOfMode(st.st_mode) : Type::other;
            break;
        }
        default: entry.type = Type::other; break;
        }
        entry.hasStatus = false;
        if (withStatus) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                entry.status = statusOf(st);
                entry.type = entry.status.type;
                entry.hasStatus = true;
            }
        }
        each(entry);
        return 0;
    });
    ::close(fd);
    return true;
}

bool status(const QByteArray &path, Status &out, Link link)
{
    struct stat st;
    if ((link == Link::followed ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0)
        return false;
    out = statusOf(st);
    return true;
}

} // namespace FolderEntries
