#include "platform/FileBookmark.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QtEndian>

#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// "QB" and a version: bytes without it are not a bookmark of ours.
constexpr char kMagic[] = {'Q', 'B', '1'};
constexpr int kHeader = 3 + 8 + 8 + 8 + 4;
// How far below a searched folder a moved item is looked for: the old parent's
// subfolders and theirs.
constexpr int kSearchDepth = 2;

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthSeconds = 0; // 0: the file system keeps no birth time
    quint32 birthNanoseconds = 0;
};

std::optional<Identity> identityOf(const QByteArray &encodedPath)
{
    struct statx st {};
    if (statx(AT_FDCWD, encodedPath.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    Identity id;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME) {
        id.birthSeconds = st.stx_btime.tv_sec;
        id.birthNanoseconds = st.stx_btime.tv_nsec;
    }
    return id;
}

// The same item: same file system and inode, and (where both know it) the same birth, so a
// reused inode number is not taken for the item.
bool sameItem(const Identity &a, const Identity &b)
{
    if (a.device != b.device || a.inode != b.inode)
        return false;
    if (a.birthSeconds == 0 || b.birthSeconds == 0)
        return true;
    return a.birthSeconds == b.birthSeconds && a.birthNanoseconds == b.birthNanoseconds;
}

struct Decoded {
    Identity identity;
    QByteArray path;
};

std::optional<Decoded> decode(const QByteArray &bytes)
{
    if (bytes.size() <= kHeader || !bytes.startsWith(QByteArray(kMagic, 3)))
        return std::nullopt;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 3;
    Decoded d;
    d.identity.device = qFromLittleEndian<quint64>(p);
    d.identity.inode = qFromLittleEndian<quint64>(p + 8);
    d.identity.birthSeconds = qFromLittleEndian<qint64>(p + 16);
    d.identity.birthNanoseconds = qFromLittleEndian<quint32>(p + 24);
    d.path = bytes.mid(kHeader);
    if (!d.path.startsWith('/'))
        return std::nullopt;
    return d;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray joined(const QByteArray &folder, const char *name)
{
    QByteArray path = folder;
    if (path != "/")
        path += '/';
    return path + name;
}

// Looks for the item below `root`, breadth first to kSearchDepth, skipping `skip` (a
// subtree searched already). Each entry read costs one from `budget`.
std::optional<QByteArray> search(const QByteArray &root, const QByteArray &skip, const Identity &wanted,
                                 int &budget)
{
    QList<std::pair<QByteArray, int>> queue{{root, 0}};
    for (qsizetype next = 0; next < queue.size() && budget > 0; ++next) {
        const auto [folder, depth] = queue.at(next);
        DIR *dir = opendir(folder.constData());
        if (!dir)
            continue;
        while (budget > 0) {
            const dirent *entry = readdir(dir);
            if (!entry)
                break;
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            --budget;
            const QByteArray path = joined(folder, entry->d_name);
            if (entry->d_ino == wanted.inode) {
                const std::optional<Identity> found = identityOf(path);
                if (found && sameItem(*found, wanted)) {
                    closedir(dir);
                    return path;
                }
            }
            if (entry->d_type == DT_DIR && depth + 1 <= kSearchDepth && path != skip)
                queue.append({path, depth + 1});
        }
        closedir(dir);
    }
    return std::nullopt;
}

}

std::optional<QByteArray> FileBookmark::make(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    const std::optional<Identity> id = identityOf(encoded);
    if (!id || !encoded.startsWith('/'))
        return std::nullopt;
    QByteArray bytes(kHeader, '\0');
    std::memcpy(bytes.data(), kMagic, 3);
    uchar *p = reinterpret_cast<uchar *>(bytes.data()) + 3;
    qToLittleEndian<quint64>(id->device, p);
    qToLittleEndian<quint64>(id->inode, p + 8);
    qToLittleEndian<qint64>(id->birthSeconds, p + 16);
    qToLittleEndian<quint32>(id->birthNanoseconds, p + 24);
    return bytes + encoded;
}

std::optional<QString> FileBookmark::storedPath(const QByteArray &bookmark)
{
    const std::optional<Decoded> d = decode(bookmark);
    return d ? std::optional<QString>(QFile::decodeName(d->path)) : std::nullopt;
}

std::optional<quint64> FileBookmark::storedDevice(const QByteArray &bookmark)
{
    const std::optional<Decoded> d = decode(bookmark);
    return d ? std::optional<quint64>(d->identity.device) : std::nullopt;
}

std::optional<FileBookmark::Resolved> FileBookmark::resolve(const QByteArray &bookmark, int budget)
{
    const std::optional<Decoded> d = decode(bookmark);
    if (!d)
        return std::nullopt;
    const std::optional<Identity> atPath = identityOf(d->path);
    if (atPath && sameItem(*atPath, d->identity))
        return Resolved{QFile::decodeName(d->path), false};

    // The nearest folder of the old place that still stands, on the item's own file
    // system: a folder on another file system (a drive that is away) is never searched.
    QByteArray start = parentOf(d->path);
    std::optional<Identity> startId = identityOf(start);
    for (int up = 0; !startId && start != "/" && up < kSearchDepth; ++up) {
        start = parentOf(start);
        startId = identityOf(start);
    }
    if (!startId || startId->device != d->identity.device)
        return std::nullopt;
    if (const auto found = search(start, {}, d->identity, budget))
        return Resolved{QFile::decodeName(*found), true};
    // Then the old parent's neighbours: the folders beside it, and theirs.
    const QByteArray above = parentOf(start);
    const std::optional<Identity> aboveId = identityOf(above);
    if (start != "/" && aboveId && aboveId->device == d->identity.device) {
        if (const auto found = search(above, start, d->identity, budget))
            return Resolved{QFile::decodeName(*found), true};
    }
    return std::nullopt;
}
