#include "platform/Archive.h"

#include "platform/ArchiveLibrary.h"
#include "platform/ArchiveStream.h"
#include "platform/BaseDirs.h"
#include "platform/PathText.h"
#include "platform/TreeRemover.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

QString Archive::copyName(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString name = parts.isEmpty() ? QString() : parts.last();
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    return name;
}

Archive::Result<QString> Archive::copyOut(const QString &id, const QString &archivePath, qint64 limit,
                                          const QString &folder, bool readOnly, const std::atomic_bool *cancel,
                                          const std::function<void(qint64 bytes)> &progress)
{
    // A path may be written twice (a tar appended to): the last entry is the one unpacking
    // leaves, so a first pass finds it and a second reads its data. A tar's hard link holds
    // no data: its data is that of the entry it links to, as it was where the link stands.
    qint64 wantedIndex = -1; // none: the entry whose data the copy takes
    QString wantedPath;
    std::optional<qint64> wantedSeconds;
    {
        // By path: the entry whose data a file there holds at this point of the archive.
        QHash<QString, qint64> dataAt;
        // This pass reads the whole stream anyway: it is read to its end and checked, so a
        // damaged compressed archive gives no copy.
        auto opened = ArchiveStream::open(archivePath, ArchiveStream::Ends::checked);
        if (auto *failure = std::get_if<Failure>(&opened))
            return *failure;
        const ArchiveStream::Reader handle = std::move(std::get<ArchiveStream::Reader>(opened));
        for (qint64 index = 0;; ++index) {
            auto next = ArchiveStream::nextHeader(handle.get());
            if (auto *failure = std::get_if<Failure>(&next))
                return *failure;
            const std::optional<ArchiveStream::Header> &entry = std::get<std::optional<ArchiveStream::Header>>(next);
            if (!entry) {
                if (const std::optional<Failure> damaged = ArchiveStream::finish(handle))
                    return *damaged;
                break;
            }
            if (ArchiveStream::cancelled(cancel))
                return Failure::of(Failure::Kind::cancelled);
            const std::optional<QStringList> parts = pathParts(entry->path);
            if (!parts)
                continue;
            const QString key = parts->join(QLatin1Char('/'));
            if (entry->kind == ArchiveStream::HeaderKind::file && !entry->hardlink.isEmpty()) {
                const std::optional<QStringList> target = pathParts(entry->hardlink);
                const auto linked = target ? dataAt.constFind(target->join(QLatin1Char('/'))) : dataAt.constEnd();
                if (linked != dataAt.constEnd())
                    dataAt.insert(key, *linked);
                else
                    dataAt.remove(key); // a link to nothing earlier gives nothing
            } else if (entry->kind == ArchiveStream::HeaderKind::file) {
                dataAt.insert(key, index);
            } else {
                dataAt.remove(key);
            }
            // Any later entry at that path replaces the file, even a folder.
            if (key == id) {
                wantedIndex = entry->kind == ArchiveStream::HeaderKind::file ? dataAt.value(key, -1) : -1;
                wantedPath = entry->path;
                wantedSeconds = entry->seconds;
            }
        }
    }
    if (wantedIndex < 0)
        return Failure::of(Failure::Kind::notFound);

    auto opened = ArchiveStream::open(archivePath);
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    const ArchiveStream::Reader handle = std::move(std::get<ArchiveStream::Reader>(opened));
    std::optional<ArchiveStream::Header> wanted;
    for (qint64 index = 0;; ++index) {
        auto next = ArchiveStream::nextHeader(handle.get());
        if (auto *failure = std::get_if<Failure>(&next))
            return *failure;
        std::optional<ArchiveStream::Header> &entry = std::get<std::optional<ArchiveStream::Header>>(next);
        if (!entry)
            return Failure::of(Failure::Kind::notFound); // changed between the passes
        if (ArchiveStream::cancelled(cancel))
            return Failure::of(Failure::Kind::cancelled);
        if (index == wantedIndex) {
            wanted = std::move(entry);
            break;
        }
    }
    if (wanted->kind != ArchiveStream::HeaderKind::file)
        return Failure::of(Failure::Kind::notFound);
    if (wanted->isLocked)
        return Failure::of(Failure::Kind::locked);
    if (wanted->size && *wanted->size > limit)
        return Failure::of(Failure::Kind::tooBig, limit);
    // Never fills the volume: a size hidden or false still stops at the margin.
    const std::optional<qint64> available = availableBytes(folder);
    const qint64 room = available && *available > 0 ? std::max<qint64>(*available - kRoomMargin, 0)
                                                    : std::numeric_limits<qint64>::max();
    if (wanted->size && *wanted->size > room)
        return Failure::of(Failure::Kind::noRoom, *wanted->size);

    const QString own = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (::mkdir(PathText::encode(own).constData(), 0700) != 0)
        return Failure::system(errno);
    const auto giveUp = [&own](int fd, const Failure &failure) -> Result<QString> {
        if (fd >= 0)
            ::close(fd);
        TreeRemover::remove(own);
        return failure;
    };
    const QString copy = QDir(own).filePath(copyName(wantedPath));
    const int fd = ::open(PathText::encode(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return giveUp(-1, Failure::unreadable({}));
    QByteArray buffer(ArchiveStream::kBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const la_ssize_t count = libarchive().archive_read_data(handle.get(), buffer.data(), size_t(buffer.size()));
        if (count == 0)
            break;
        if (count < 0)
            return giveUp(fd, ArchiveStream::dataFailure(handle.get()));
        if (ArchiveStream::cancelled(cancel))
            return giveUp(fd, Failure::of(Failure::Kind::cancelled));
        total += count;
        if (total > limit)
            return giveUp(fd, Failure::of(Failure::Kind::tooBig, limit));
        if (total > room)
            return giveUp(fd, Failure::of(Failure::Kind::noRoom, total));
        for (la_ssize_t at = 0; at < count;) {
            const ssize_t wrote = ::write(fd, buffer.constData() + at, size_t(count - at));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return giveUp(fd, Failure::system(wrote < 0 ? errno : EIO));
            at += wrote;
        }
        if (progress && (total & ~qint64(0xFFFFF)) != ((total - count) & ~qint64(0xFFFFF)))
            progress(total); // about once a megabyte
    }
    if (progress)
        progress(total);
    if (wantedSeconds) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(*wantedSeconds), 0}};
        ::futimens(fd, times);
    }
    if (readOnly)
        ::fchmod(fd, 0444);
    if (::close(fd) != 0 && errno != EINTR)
        return giveUp(-1, Failure::system(errno));
    return copy;
}

QString Archive::copiesFolder()
{
    const QString parent = BaseDirs::cacheHome() + QStringLiteral("/quendo");
    const QString folder = parent + QStringLiteral("/Quendo Archive Copies");
    QDir().mkpath(parent);
    const QByteArray encoded = PathText::encode(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat status;
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return {};
    if ((status.st_mode & 0777) != 0700 && ::chmod(encoded.constData(), 0700) != 0)
        return {};
    // Swept the first time each folder is used in a run.
    // Never destroyed: a worker may still ask as the program ends.
    static auto &lock = *new QMutex;
    static auto &swept = *new QSet<QString>;
    {
        const QMutexLocker locker(&lock);
        if (swept.contains(folder))
            return folder;
        swept.insert(folder);
    }
    sweepCopies(folder, QDateTime::currentDateTimeUtc(), 86400);
    return folder;
}

void Archive::sweepCopies(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds)
{
    const QByteArray root = PathText::encode(folder);
    DIR *listing = ::opendir(root.constData());
    if (!listing)
        return;
    QList<QByteArray> names;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    // The copies are read-only and their folders ours: opened up to go.
    TreeRemover::Options ours;
    ours.opensOwnFolders = true;
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray path = root + '/' + name;
        struct statx status {};
        if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &status) != 0)
            continue;
        // Made when born, or where the file system keeps no birth time, when last changed.
        const struct statx_timestamp &stamp = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
        const QDateTime made = QDateTime::fromSecsSinceEpoch(stamp.tv_sec, Qt::UTC);
        if (made.secsTo(now) <= maxAgeSeconds)
            continue;
        TreeRemover::remove(path, ours);
    }
}
