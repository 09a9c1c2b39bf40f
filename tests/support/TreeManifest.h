/*
 * Walks a folder tree and records its entries in one sorted map, so two snapshots can be compared
 * with ==. The walk starts with an empty relative path and calls itself for each subfolder, adding
 * to the same map. The root itself gets no entry.
 */
#pragma once

#include <QByteArray>
#include <QMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Everything under a folder by its bytes, links not followed: relative path → "dir",
// "link:" + target, or "file:" + content. Two equal manifests mean the tree was left whole.
namespace TreeManifest {

inline void collect(const QByteArray &root, const QByteArray &relative, QMap<QByteArray, QByteArray> &into)
{
    const QByteArray path = relative.isEmpty() ? root : root + '/' + relative;
    // A subfolder that cannot be opened keeps the "dir" entry its parent's pass gave it but adds
    // nothing below; a missing root gives an empty map.
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return;
    while (const struct dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray full = root + '/' + child;
        struct stat status;
        // lstat describes the link itself, so a link to a parent folder is recorded as a link and
        // cannot send the walk round in circles.
        if (::lstat(full.constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            into.insert(child, "dir");
            collect(root, child, into);
        } else if (S_ISLNK(status.st_mode)) {
            char target[4096] = {0};
            // readlink writes no terminator, so its return value sets how many bytes count; a
            // failure, -1, leaves a bare "link:".
            const ssize_t length = ::readlink(full.constData(), target, sizeof target - 1);
            into.insert(child, "link:" + QByteArray(target, length > 0 ? length : 0));
        } else {
            QByteArray content;
            // Without O_NONBLOCK, opening a named pipe that has no writer would hang the walk
            // here.
            const int fd = ::open(full.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            char buffer[4096];
            for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                content.append(buffer, got);
            if (fd >= 0)
                ::close(fd);
            into.insert(child, "file:" + content);
        }
    }
    ::closedir(folder);
}

inline QMap<QByteArray, QByteArray> of(const QByteArray &root)
{
    QMap<QByteArray, QByteArray> found;
    collect(root, {}, found);
    return found;
}

}
