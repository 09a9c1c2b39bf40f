#include "platform/Archive.h"

#include "platform/PathText.h"
#include "platform/PlatformWords.h"
#include "platform/SortKeys.h"
#include "platform/TreeRemover.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QScopeGuard>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString archiveTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Archive", text, comment);
}

constexpr int kArchiveBlock = 65536;
// Deeper paths cannot be made on disk anyway; they would only make the tree deep.
constexpr int kArchiveMaxDepth = 2048;

bool archiveOk(int status)
{
    return status >= ARCHIVE_WARN;
}

// A header comes whole or with a warning; ARCHIVE_RETRY means it did not come.
bool headerOk(int status)
{
    return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

std::atomic_bool g_archiveUnavailable{false};
QMutex g_archiveRoomLock;
std::function<std::optional<qint64>(const QString &)> &archiveRoomReader()
{
    static std::function<std::optional<qint64>(const QString &)> reader;
    return reader;
}

// Data that comes with a warning is damaged (a zip entry failing its CRC check, for one):
// only a clean read counts.
bool dataOk(int status)
{
    return status >= ARCHIVE_OK;
}

QString archiveError(archive *handle)
{
    const char *text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QString();
}

bool archiveCancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load();
}

// The reader owns the file it reads.
struct ArchiveReadFree {
    int fd = -1;
    void operator()(archive *handle) const
    {
        archive_read_free(handle);
        if (fd >= 0)
            ::close(fd);
    }
};
struct ArchiveWriteFree {
    void operator()(archive *handle) const { archive_write_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteFree>;

Archive::Result<ArchiveReader> openArchive(const QString &path)
{
    if (g_archiveUnavailable.load())
        return Archive::Failure::of(Archive::Failure::Kind::unavailable);
    // Only a regular file is read: opened without blocking, so a FIFO or device named like
    // an archive never holds the reader, then looked at before anything is read.
    const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Archive::Failure::unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Archive::Failure::unreadable({});
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ArchiveReader handle(archive_read_new(), ArchiveReadFree{fd});
    if (!handle) {
        ::close(fd);
        return Archive::Failure::of(Archive::Failure::Kind::unavailable);
    }
    archive_read_support_filter_all(handle.get());
    archive_read_support_format_all(handle.get());
    if (!archiveOk(archive_read_open_fd(handle.get(), fd, kArchiveBlock)))
        return Archive::Failure::unreadable(archiveError(handle.get()));
    return handle;
}

enum class HeaderKind : quint8 { file, folder, other };

struct Header {
    archive_entry *raw = nullptr;
    QString path;
    HeaderKind kind = HeaderKind::other;
    std::optional<qint64> size;
    std::optional<qint64> seconds; // made a date only where one is kept
    bool isLocked = false;
    std::optional<QDateTime> modified() const
    {
        return seconds ? std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC)) : std::nullopt;
    }
};

// The next header; none at the end of the archive.
Archive::Result<std::optional<Header>> nextHeader(archive *handle)
{
    archive_entry *raw = nullptr;
    const int status = archive_read_next_header(handle, &raw);
    if (status == ARCHIVE_EOF)
        return std::optional<Header>();
    if (!headerOk(status) || !raw)
        return Archive::Failure::unreadable(archiveError(handle));
    Header entry;
    entry.raw = raw;
    // The entry's own bytes (the program runs in a UTF-8 locale): a byte that is not UTF-8
    // is kept by PathText, so two names differing only there stay two. The library's UTF-8
    // only when it has no bytes to give, which spares a conversion per entry.
    if (const char *plain = archive_entry_pathname(raw)) {
        entry.path = PathText::decode(plain, qsizetype(std::strlen(plain)));
    } else {
        const char *utf8 = archive_entry_pathname_utf8(raw);
        entry.path = utf8 ? QString::fromUtf8(utf8) : QString();
    }
    switch (archive_entry_filetype(raw) & 0xF000) {
    case 0x8000: entry.kind = HeaderKind::file; break;
    case 0x4000: entry.kind = HeaderKind::folder; break;
    case 0: entry.kind = entry.path.endsWith(QLatin1Char('/')) ? HeaderKind::folder : HeaderKind::other; break;
    default: entry.kind = HeaderKind::other; break;
    }
    if (archive_entry_size_is_set(raw))
        entry.size = archive_entry_size(raw);
    if (archive_entry_mtime_is_set(raw))
        entry.seconds = archive_entry_mtime(raw);
    entry.isLocked = archive_entry_is_encrypted(raw) != 0;
    return std::optional<Header>(std::move(entry));
}

// A data read failure: a passphrase asked for is a lock.
Archive::Failure dataFailure(archive *handle)
{
    const QString text = archiveError(handle);
    if (text.contains(QLatin1String("passphrase"), Qt::CaseInsensitive))
        return Archive::Failure::of(Archive::Failure::Kind::locked);
    return Archive::Failure::unreadable(text);
}

// ---- The tree of a listing ----

struct TreeBuilder {
    QString name;
    QString path;
    bool isFolder = true;
    std::optional<qint64> size = 0;
    std::optional<QDateTime> modified;
    bool isLocked = false;
    std::map<QString, std::unique_ptr<TreeBuilder>> children;

    void insert(const QStringList &parts, const Header &entry)
    {
        TreeBuilder *at = this;
        for (const QString &part : parts) {
            auto found = at->children.find(part);
            if (found == at->children.end()) {
                auto child = std::make_unique<TreeBuilder>();
                child->name = part;
                child->path = at->path.isEmpty() ? part : at->path + QLatin1Char('/') + part;
                found = at->children.emplace(part, std::move(child)).first;
            }
            at = found->second.get();
        }
        at->isFolder = entry.kind == HeaderKind::folder;
        if (!at->isFolder)
            at->size = entry.size;
        at->modified = entry.modified();
        at->isLocked = entry.isLocked;
    }

    QList<Archive::Node> nodes() const
    {
        // Each name's collation key is made once; comparing keys is cheap, comparing
        // texts through the collator is not. Names that collate equal go by code units,
        // as SortKeys::compareTexts orders them.
        struct Keyed {
            Archive::Node node;
            QCollatorSortKey key;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(children.size());
        for (const auto &[name, child] : children)
            keyed.push_back({child->node(), SortKeys::key(name)});
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.node.isFolder != b.node.isFolder)
                return a.node.isFolder;
            const int order = a.key.compare(b.key);
            return order != 0 ? order < 0 : a.node.name.compare(b.node.name) < 0;
        });
        QList<Archive::Node> list;
        list.reserve(qsizetype(keyed.size()));
        for (Keyed &each : keyed)
            list.append(std::move(each.node));
        return list;
    }

    Archive::Node node() const
    {
        Archive::Node node;
        node.id = path;
        node.name = name;
        node.isFolder = isFolder;
        node.modified = modified;
        if (!isFolder) {
            node.size = size;
            node.isLocked = isLocked;
            node.fileCount = 1;
            return node;
        }
        node.children = nodes();
        node.size = totalSize(node.children);
        for (const Archive::Node &child : std::as_const(node.children)) {
            node.isLocked = node.isLocked || child.isLocked;
            node.fileCount += child.fileCount;
        }
        return node;
    }

    int folderCount() const
    {
        int count = 0;
        for (const auto &[name, child] : children)
            if (child->isFolder)
                count += 1 + child->folderCount();
        return count;
    }

    static std::optional<qint64> totalSize(const QList<Archive::Node> &nodes)
    {
        qint64 total = 0;
        for (const Archive::Node &node : nodes) {
            if (!node.size)
                return std::nullopt;
            total += *node.size;
        }
        return total;
    }
};

// ---- Unpacking ----

// The entry's path as the archive holds it, in bytes (the names it makes keep them).
QByteArray entryBytes(const char *path)
{
    return path ? QByteArray(path) : QByteArray();
}

// A path is safe to write under the folder: relative, no ".." part.
bool staysInside(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const QByteArray &part : path.split('/'))
        if (part == "..")
            return false;
    return true;
}

// None of the places on the way to `path` below `root` is a symbolic link; with
// `includingLast` the last part neither.
bool reachesWithoutLinks(const QByteArray &root, const QByteArray &path, bool includingLast)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    if (!includingLast && !parts.isEmpty())
        parts.removeLast();
    QByteArray at = root;
    for (const QByteArray &part : std::as_const(parts)) {
        at += '/' + part;
        struct stat status;
        if (::lstat(at.constData(), &status) != 0)
            return true; // nothing there yet: it will be made as a folder
        if (S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

// The cleaned parts of an entry's path in bytes.
QList<QByteArray> bytesParts(const QByteArray &path)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    return parts;
}

enum class LinkReach : quint8 { inside, toTop, outside };

// Where a symbolic link at `path` leads. Inside: a relative target whose ".." parts all
// come first and climb no higher than the folder's top level (toTop when they reach it).
// A ".." after a name is refused too: the name may itself be a link, and the kernel
// climbs from where that leads.
LinkReach linkReach(const QByteArray &path, const QByteArray &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return LinkReach::outside;
    const qsizetype depth = bytesParts(path).size() - 1; // folders above the link
    qsizetype climbs = 0;
    bool named = false;
    for (const QByteArray &part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (named)
                return LinkReach::outside;
            ++climbs;
        } else {
            named = true;
        }
    }
    if (climbs > depth)
        return LinkReach::outside;
    return climbs == depth && depth > 0 ? LinkReach::toTop : LinkReach::inside;
}

// Whether a folder above `path` is a link that was left out.
bool underLeftOut(const QByteArray &path, const QSet<QByteArray> &leftOut)
{
    if (leftOut.isEmpty())
        return false;
    QByteArray at;
    const QList<QByteArray> parts = bytesParts(path);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += (i ? "/" : "") + parts.at(i);
        if (leftOut.contains(at))
            return true;
    }
    return false;
}

QString outsideText(const QByteArray &path)
{
    return archiveTr("It holds “%1”, which would be written outside the unpacked folder.",
                     "Why an archive is not unpacked; the value is the entry's path inside it")
        .arg(QString::fromUtf8(path));
}

}

// ---- Public ----

const QSet<QString> &Archive::extensions()
{
    static const QSet<QString> set{
        QStringLiteral("zip"), QStringLiteral("7z"),  QStringLiteral("rar"),  QStringLiteral("tar"),
        QStringLiteral("tgz"), QStringLiteral("tbz"), QStringLiteral("tbz2"), QStringLiteral("txz"),
        QStringLiteral("gz"),  QStringLiteral("bz2"), QStringLiteral("xz"),
    };
    return set;
}

bool Archive::hasArchiveExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

QString Archive::Failure::description() const
{
    const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    switch (kind) {
    case Kind::unreadable:
        return text.isEmpty() ? archiveTr("It may be damaged or not finished downloading.") : text;
    case Kind::tooBig:
        return archiveTr("It's bigger than %1 unpacked. Unpack the archive to open it.").arg(size(bytes));
    case Kind::noRoom:
        return archiveTr("There isn't room: it needs %1 unpacked.").arg(size(bytes));
    case Kind::unavailable:
        return PlatformWords::adapt(archiveTr("This Mac can't read archives here."));
    case Kind::locked:
        return PlatformWords::adapt(
            archiveTr("It's locked with a password. Open unpacks it with Archive Utility, which asks for it."));
    case Kind::notFound:
        return archiveTr("It's no longer in the archive.");
    case Kind::empty:
        return archiveTr("There's nothing in it.");
    case Kind::cancelled:
        return archiveTr("It was stopped.");
    case Kind::system:
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

std::optional<QStringList> Archive::pathParts(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String("."))
            parts.append(part);
    if (parts.isEmpty() || parts.contains(QLatin1String("__MACOSX")) || parts.last().startsWith(QLatin1String("._"))
        || parts.last() == QLatin1String(".DS_Store"))
        return std::nullopt;
    return parts;
}

namespace {

// Reads the headers in order until `visit` says false or they end; a failure to open or
// read, or a cancel, comes back.
std::optional<Archive::Failure> eachHeader(const QString &archivePath, const std::atomic_bool *cancel,
                                           const std::function<bool(const Header &)> &visit)
{
    auto opened = openArchive(archivePath);
    if (auto *failure = std::get_if<Archive::Failure>(&opened))
        return *failure;
    const ArchiveReader handle = std::move(std::get<ArchiveReader>(opened));
    for (;;) {
        auto next = nextHeader(handle.get());
        if (auto *failure = std::get_if<Archive::Failure>(&next))
            return *failure;
        const std::optional<Header> &entry = std::get<std::optional<Header>>(next);
        if (!entry)
            return std::nullopt;
        if (archiveCancelled(cancel))
            return Archive::Failure::of(Archive::Failure::Kind::cancelled);
        if (!visit(*entry))
            return std::nullopt;
    }
}

}

Archive::Result<Archive::Listing> Archive::listing(const QString &archivePath, qint64 limit,
                                                   const std::atomic_bool *cancel)
{
    const qint64 cap = std::max<qint64>(limit, 0);
    TreeBuilder root;
    qint64 accepted = 0;
    Listing result;
    const std::optional<Failure> failed = eachHeader(archivePath, cancel, [&](const Header &entry) {
        if (entry.kind == HeaderKind::other)
            return true;
        const std::optional<QStringList> parts = pathParts(entry.path);
        if (!parts || parts->size() > kArchiveMaxDepth)
            return true;
        if (accepted == cap) {
            result.isCut = true;
            return false;
        }
        result.hasLocked = result.hasLocked || entry.isLocked;
        ++accepted;
        root.insert(*parts, entry);
        return true;
    });
    if (failed)
        return *failed;
    result.nodes = root.nodes();
    for (const Node &node : std::as_const(result.nodes))
        result.fileCount += node.isFolder ? node.fileCount : 1;
    result.folderCount = root.folderCount();
    result.unpackedSize = TreeBuilder::totalSize(result.nodes);
    return result;
}

Archive::Result<Archive::Totals> Archive::totals(const QString &archivePath, const std::atomic_bool *cancel)
{
    Totals totals;
    totals.unpackedSize = 0;
    const std::optional<Failure> failed = eachHeader(archivePath, cancel, [&](const Header &entry) {
        if (entry.kind == HeaderKind::other || !pathParts(entry.path))
            return true;
        ++totals.entries;
        totals.hasLocked = totals.hasLocked || entry.isLocked;
        if (entry.kind == HeaderKind::file) {
            // A path written twice counts twice: more than will land, never less.
            if (!entry.size)
                totals.unpackedSize.reset();
            else if (totals.unpackedSize)
                *totals.unpackedSize += std::max<qint64>(*entry.size, 0);
        }
        return true;
    });
    if (failed)
        return *failed;
    return totals;
}

std::optional<qint64> Archive::availableBytes(const QString &folder)
{
    {
        const QMutexLocker locker(&g_archiveRoomLock);
        if (archiveRoomReader())
            return archiveRoomReader()(folder);
    }
    struct statvfs volume;
    if (::statvfs(PathText::encode(folder).constData(), &volume) != 0)
        return std::nullopt;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

void Archive::setAvailableBytesForTests(std::function<std::optional<qint64>(const QString &folder)> reader)
{
    const QMutexLocker locker(&g_archiveRoomLock);
    archiveRoomReader() = std::move(reader);
}

void Archive::setUnavailableForTests(bool unavailable)
{
    g_archiveUnavailable = unavailable;
}

std::optional<Archive::Failure> Archive::extract(const QString &archivePath, const QString &folder, qint64 cap,
                                                 const std::atomic_bool *cancel,
                                                 const std::function<void(const Progress &)> &progress,
                                                 Extracted *extracted)
{
    Extracted ownReport;
    Extracted &report_ = extracted ? *extracted : ownReport;
    report_ = {};
    QSet<QByteArray> leftOutLinks;
    // Links on the way to the folder itself are resolved first, so the checks below see
    // only what the archive made.
    char resolved[PATH_MAX + 1] = {0};
    if (!::realpath(PathText::encode(folder).constData(), resolved))
        return Failure::system(errno);
    const QByteArray root(resolved);
    auto opened = openArchive(archivePath);
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    const ArchiveReader in = std::move(std::get<ArchiveReader>(opened));
    ArchiveWriter out(archive_write_disk_new());
    if (!out)
        return Failure::of(Failure::Kind::unavailable);
    // A failure leaves the entry being written as it is: without this, freeing the writer
    // would finish it, growing a cut-off file to the size its header claims.
    bool whole = false;
    const auto dropOnFailure = qScopeGuard([&] {
        if (!whole)
            archive_write_fail(out.get());
    });
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    Progress done;
    qint64 written = 0;
    auto lastReport = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto report = [&](bool force) {
        if (!progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastReport < std::chrono::milliseconds(100))
            return;
        lastReport = now;
        progress(done);
    };

    for (;;) {
        if (archiveCancelled(cancel))
            return Failure::of(Failure::Kind::cancelled);
        auto next = nextHeader(in.get());
        if (auto *failure = std::get_if<Failure>(&next))
            return *failure;
        const std::optional<Header> &entry = std::get<std::optional<Header>>(next);
        if (!entry)
            break;
        archive_entry *raw = entry->raw;
        const char *named = archive_entry_pathname(raw);
        const QByteArray path = entryBytes(named ? named : archive_entry_pathname_utf8(raw));
        if (!staysInside(path) || underLeftOut(path, leftOutLinks) || !reachesWithoutLinks(root, path, false))
            return Failure::unreadable(outsideText(path));
        const mode_t type = archive_entry_filetype(raw) & AE_IFMT;
        if (type == AE_IFLNK && !archive_entry_hardlink(raw)) {
            const char *target = archive_entry_symlink(raw);
            const LinkReach reach = linkReach(path, entryBytes(target));
            if (reach == LinkReach::outside) {
                ++report_.leftOutLinks;
                leftOutLinks.insert(bytesParts(path).join('/'));
                continue;
            }
            if (reach == LinkReach::toTop)
                report_.linksToTop.append(bytesParts(path).join('/'));
        }
        const char *hardlink = archive_entry_hardlink(raw);
        if (hardlink) {
            const QByteArray target = entryBytes(hardlink);
            const QByteArray onDisk = QByteArray(root + '/' + target);
            struct stat status;
            if (!staysInside(target) || !reachesWithoutLinks(root, target, true)
                || ::lstat(onDisk.constData(), &status) != 0 || !S_ISREG(status.st_mode))
                return Failure::unreadable(outsideText(path));
            archive_entry_set_hardlink(raw, onDisk.constData());
        } else if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK
                   && !(type == 0 && path.endsWith('/'))) {
            continue; // devices, pipes and sockets are not made
        } else if (type == 0) {
            archive_entry_set_filetype(raw, AE_IFDIR);
        }
        if (entry->isLocked)
            return Failure::of(Failure::Kind::locked);
        archive_entry_set_pathname(raw, QByteArray(root + '/' + path).constData());
        // Only the permission bits: never set-id or sticky from an archive.
        archive_entry_set_perm(raw, archive_entry_perm(raw) & 0777);
        done.currentName = QString::fromUtf8(path).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        report(true);
        if (!archiveOk(archive_write_header(out.get(), raw)))
            return Failure::unreadable(archiveError(out.get()));
        for (;;) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(in.get(), &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            if (!dataOk(status))
                return dataFailure(in.get());
            if (archiveCancelled(cancel))
                return Failure::of(Failure::Kind::cancelled);
            written += qint64(size);
            if (written > cap)
                return Failure::of(Failure::Kind::noRoom, written);
            if (archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                return Failure::unreadable(archiveError(out.get()));
            done.bytesDone = written;
            report(false);
        }
        if (!archiveOk(archive_write_finish_entry(out.get())))
            return Failure::unreadable(archiveError(out.get()));
        ++done.entriesDone;
    }
    if (!archiveOk(archive_write_close(out.get())))
        return Failure::unreadable(archiveError(out.get()));
    whole = true;
    report(true);
    return std::nullopt;
}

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
    // leaves, so a first pass finds it and a second reads its data.
    std::optional<qint64> wantedIndex;
    {
        auto opened = openArchive(archivePath);
        if (auto *failure = std::get_if<Failure>(&opened))
            return *failure;
        const ArchiveReader handle = std::move(std::get<ArchiveReader>(opened));
        for (qint64 index = 0;; ++index) {
            auto next = nextHeader(handle.get());
            if (auto *failure = std::get_if<Failure>(&next))
                return *failure;
            const std::optional<Header> &entry = std::get<std::optional<Header>>(next);
            if (!entry)
                break;
            if (archiveCancelled(cancel))
                return Failure::of(Failure::Kind::cancelled);
            const std::optional<QStringList> parts = pathParts(entry->path);
            // Any later entry at that path replaces the file, even a folder.
            if (parts && parts->join(QLatin1Char('/')) == id) {
                if (entry->kind == HeaderKind::file)
                    wantedIndex = index;
                else if (entry->kind == HeaderKind::folder)
                    wantedIndex.reset();
            }
        }
    }
    if (!wantedIndex)
        return Failure::of(Failure::Kind::notFound);

    auto opened = openArchive(archivePath);
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    const ArchiveReader handle = std::move(std::get<ArchiveReader>(opened));
    std::optional<Header> wanted;
    for (qint64 index = 0;; ++index) {
        auto next = nextHeader(handle.get());
        if (auto *failure = std::get_if<Failure>(&next))
            return *failure;
        std::optional<Header> &entry = std::get<std::optional<Header>>(next);
        if (!entry)
            return Failure::of(Failure::Kind::notFound); // changed between the passes
        if (archiveCancelled(cancel))
            return Failure::of(Failure::Kind::cancelled);
        if (index == *wantedIndex) {
            wanted = std::move(entry);
            break;
        }
    }
    if (wanted->kind != HeaderKind::file)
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
    const QString copy = QDir(own).filePath(copyName(wanted->path));
    const int fd = ::open(PathText::encode(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return giveUp(-1, Failure::unreadable({}));
    QByteArray buffer(kArchiveBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const la_ssize_t count = archive_read_data(handle.get(), buffer.data(), size_t(buffer.size()));
        if (count == 0)
            break;
        if (count < 0)
            return giveUp(fd, dataFailure(handle.get()));
        if (archiveCancelled(cancel))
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
    if (wanted->seconds) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(*wanted->seconds), 0}};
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
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString parent = cache + QStringLiteral("/quendo");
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
    static QMutex lock;
    static QSet<QString> swept;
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
