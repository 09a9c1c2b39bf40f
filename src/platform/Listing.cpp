#include "platform/Listing.h"

#include "platform/FolderReader.h"
#include "platform/InternedText.h"
#include "platform/LocaleWords.h"
#include "platform/SortKeys.h"
#include "platform/PathProbe.h"
#include "platform/PathText.h"
#include "platform/TextPack.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Entries per thread below which another thread costs more than it saves.
constexpr qsizetype kEntriesPerThread = 3000;
// How long a listing waits for the root of another file system mounted in the folder: a
// drive answers in far less; a dead one is then known stuck and not waited on again.
constexpr auto kMountPointWait = std::chrono::milliseconds(1000);

constexpr int kMaxThreads = 8;
// How often a worker looks at the cancel flag.
constexpr qsizetype kListingCancelCheckEvery = 1024;

struct ListingEntry {
    qsizetype nameOffset;
    int nameLength;
    unsigned char type;
};

// Glob patterns of the MIME database that can match a name for a reason other than its
// ending at a dot ("Makefile", "README*", "*~"): names they match are looked up one by one,
// every other name is cached by its suffix from the first dot.
class SpecialGlobs {
public:
    SpecialGlobs()
    {
        // The globs files hold every pattern in a few kilobytes of text; asking the
        // database for every type's patterns would load each type's full description
        // (comments in every language): megabytes and tens of milliseconds.
        const QStringList folders =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                      QStandardPaths::LocateDirectory);
        bool read = false;
        for (const QString &folder : folders)
            read |= addGlobsFile(folder + QStringLiteral("/globs2"));
        if (read)
            return;
        const QList<QMimeType> types = QMimeDatabase().allMimeTypes();
        for (const QMimeType &type : types) {
            for (const QString &pattern : type.globPatterns())
                add(pattern.toLower());
        }
    }

    // Case-insensitive, as the database's globs are; no allocation for ordinary names.
    bool matches(QStringView name) const
    {
        for (const QString &literal : m_literals) {
            if (literal.size() == name.size() && name.compare(literal, Qt::CaseInsensitive) == 0)
                return true;
        }
        for (const QString &prefix : m_prefixes) {
            if (name.startsWith(prefix, Qt::CaseInsensitive))
                return true;
        }
        for (const QString &suffix : m_suffixes) {
            if (name.endsWith(suffix, Qt::CaseInsensitive))
                return true;
        }
        for (const Other &other : m_others) {
            if (name.contains(other.literal, Qt::CaseInsensitive)
                && other.expression.match(name.toString().toLower()).hasMatch())
                return true;
        }
        return false;
    }

private:
    struct Other {
        QString literal; // the longest run without wildcards: a cheap test before the expression
        QRegularExpression expression;
    };

    static bool isWildcard(QChar c)
    {
        return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']');
    }

    static bool hasWildcard(QStringView text)
    {
        return std::any_of(text.begin(), text.end(), isWildcard);
    }

    static QString longestLiteral(const QString &pattern)
    {
        QString best;
        QString run;
        bool inClass = false;
        for (QChar c : pattern) {
            if (c == QLatin1Char('['))
                inClass = true;
            if (inClass || isWildcard(c)) {
                if (run.size() > best.size())
                    best = run;
                run.clear();
            } else {
                run.append(c);
            }
            if (c == QLatin1Char(']'))
                inClass = false;
        }
        return run.size() > best.size() ? run : best;
    }

    // Lines "weight:type:pattern[:flags]"; false when the file cannot be read.
    bool addGlobsFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QSet<QString> seen;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() < 3 || fields.at(2).isEmpty())
                continue;
            const QString pattern = QString::fromUtf8(fields.at(2)).toLower();
            if (!seen.contains(pattern)) {
                seen.insert(pattern);
                add(pattern);
            }
        }
        return true;
    }

    void add(const QString &pattern)
    {
        if (!hasWildcard(pattern)) {
            m_literals.append(pattern);
            return;
        }
        if (pattern.startsWith(QLatin1String("*.")) && !QStringView(pattern).mid(2).contains(QLatin1Char('*'))
            && !QStringView(pattern).mid(2).contains(QLatin1Char('.')))
            return; // "*.pdf", "*.[1-9]": decided by the last extension, which the cache key holds
        if (pattern.startsWith(QLatin1Char('*')) && !hasWildcard(QStringView(pattern).mid(1))) {
            // "*.tar.gz" is decided by the suffix from the first dot, which the cache key holds.
            if (pattern.size() > 1 && pattern.at(1) == QLatin1Char('.'))
                return;
            m_suffixes.append(pattern.mid(1));
            return;
        }
        if (pattern.endsWith(QLatin1Char('*')) && !hasWildcard(QStringView(pattern).chopped(1))) {
            m_prefixes.append(pattern.chopped(1));
            return;
        }
        m_others.append({longestLiteral(pattern),
                         QRegularExpression(QRegularExpression::anchoredPattern(
                             QRegularExpression::wildcardToRegularExpression(pattern,
                                                                             QRegularExpression::UnanchoredWildcardConversion)))});
    }

    QStringList m_literals;
    QStringList m_prefixes;
    QStringList m_suffixes;
    QList<Other> m_others;
};

const SpecialGlobs &specialGlobs()
{
    static const SpecialGlobs globs; // thread-safe static initialisation
    return globs;
}

Listing::TypeInfo lookUpType(const QString &fileName)
{
    static const QMimeDatabase &database = *new QMimeDatabase;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {QString(), QString(),
                FileCategories::classify(fileName, QStringLiteral("application/octet-stream"), false)};
    // The texts the items will hold: copies share the one kept text.
    return {InternedText(LocaleWords::kindName(type)).text(), InternedText(type.name()).text(),
            FileCategories::classify(fileName, type.name(), false)};
}

QDateTime toDate(const struct statx_timestamp &stamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

// Entries that hold no data to read: their kind says what they are, whatever their name
// says, and their type keeps every document reader (previews, thumbnails, Open) away, as a
// read of a pipe or a device could wait for ever.
struct SpecialKind {
    mode_t type;
    const char *contentType;
    const char *kind;
};
constexpr SpecialKind kSpecialKinds[] = {
    {S_IFIFO, "inode/fifo", QT_TRANSLATE_NOOP("Listing", "Named pipe")},
    {S_IFSOCK, "inode/socket", QT_TRANSLATE_NOOP("Listing", "Socket")},
    {S_IFCHR, "inode/chardevice", QT_TRANSLATE_NOOP("Listing", "Character device")},
    {S_IFBLK, "inode/blockdevice", QT_TRANSLATE_NOOP("Listing", "Block device")},
};

const SpecialKind *specialKindOf(mode_t mode)
{
    for (const SpecialKind &special : kSpecialKinds) {
        if ((mode & S_IFMT) == special.type)
            return &special;
    }
    return nullptr;
}

FileResourceValues valuesFromStatx(const struct statx &status, const QString &name)
{
    FileResourceValues values;
    const bool isDirectory = S_ISDIR(status.stx_mode);
    values.isDirectory = isDirectory;
    values.isPackage = false;
    values.isHidden = name.startsWith(QLatin1Char('.'));
    values.isSymbolicLink = S_ISLNK(status.stx_mode);
    values.isAlias = false;
    if (isDirectory) {
        values.typeDescription = Listing::folderKind();
        values.contentType = QStringLiteral("inode/directory");
    } else if (const SpecialKind *special = specialKindOf(status.stx_mode)) {
        values.typeDescription = QCoreApplication::translate("Listing", special->kind);
        values.contentType = QString::fromLatin1(special->contentType);
        values.category = FileCategory::other;
    } else {
        Listing::TypeInfo type = Listing::typeForName(name);
        values.typeDescription = std::move(type.kind);
        values.contentType = std::move(type.contentType);
        values.category = type.category;
    }
    if (status.stx_mask & STATX_MTIME)
        values.modified = toDate(status.stx_mtime);
    if (status.stx_mask & STATX_BTIME) {
        values.created = toDate(status.stx_btime);
        values.added = values.created;
    } else if (status.stx_mask & STATX_CTIME) {
        values.added = toDate(status.stx_ctime);
    }
    if (status.stx_mask & STATX_SIZE)
        values.fileSize = qint64(status.stx_size);
    if (status.stx_mask & STATX_BLOCKS) {
        values.totalAllocatedSize = qint64(status.stx_blocks) * 512;
        values.allocatedSize = values.totalAllocatedSize;
    }
    return values;
}

// A symbolic link to a file shows that file's size (its kind comes from its own name, which
// keeps the target's extension when this program made it). A broken link keeps its own.
void takeLinkTarget(int directory, const char *name, FileResourceValues &values)
{
    if (!values.isSymbolicLink.value_or(false))
        return;
    struct statx target;
    if (statx(directory, name, AT_NO_AUTOMOUNT, STATX_TYPE | STATX_SIZE, &target) == 0 && S_ISREG(target.stx_mode)
        && (target.stx_mask & STATX_SIZE))
        values.fileSize = qint64(target.stx_size);
}

constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_SIZE
    | STATX_BLOCKS;

// Reads every name of the open folder. Returns 0 or the errno.
int readNames(int directory, QByteArray &names, std::vector<ListingEntry> &entries)
{
    // Large folders are the ones this reads: fewer, larger reads.
    FolderReader::Buffer buffer(256 * 1024);
    return FolderReader::each(directory, buffer, [&](const char *name, unsigned char type) {
        const int length = int(strlen(name));
        entries.push_back({names.size(), length, type});
        names.append(name, length + 1); // with its NUL, for statx
        return 0;
    });
}

}

QString Listing::folderKind()
{
    //: The kind of a folder, as the Kind column shows it.
    return QCoreApplication::translate("Listing", "Folder");
}

Listing::TypeInfo Listing::typeForName(const QString &fileName)
{
    // QMimeDatabase is thread-safe but serialises its callers and is slow: a per-thread
    // cache keyed by the name's suffix from its first dot (a leading dot does not count),
    // with the last few keys tried first without building a key.
    struct Recent {
        QString key;
        TypeInfo type;
    };
    static thread_local QHash<QString, TypeInfo> cache;
    static thread_local std::array<Recent, 16> recent;
    static thread_local size_t next = 0;
    if (specialGlobs().matches(fileName))
        return lookUpType(fileName);
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'), 1);
    if (dot < 0)
        return {QString(), QString(), FileCategory::other};
    const QStringView suffix = QStringView(fileName).mid(dot);
    for (const Recent &entry : recent) {
        if (entry.key.size() == suffix.size() && suffix == entry.key)
            return entry.type;
    }
    const QString key = suffix.toString();
    auto cached = cache.constFind(key);
    if (cached == cache.constEnd())
        cached = cache.insert(key, lookUpType(fileName));
    recent[next] = {key, *cached};
    next = (next + 1) % recent.size();
    return *cached;
}

FileResourceValues Listing::read(const QString &folder, const QString &name)
{
    QString path = name;
    if (!folder.isEmpty())
        path = folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
    struct statx status;
    if (statx(AT_FDCWD, PathText::encode(path).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask,
              &status)
        != 0) {
        FileResourceValues values;
        values.isHidden = name.startsWith(QLatin1Char('.'));
        return values;
    }
    FileResourceValues values = valuesFromStatx(status, name);
    takeLinkTarget(AT_FDCWD, PathText::encode(path).constData(), values);
    return values;
}

namespace {

// The root of the file system mounted at `name` in `folder`, looked at in that mount's lane
// of the program's checks; false when it did not answer in time (or at all).
bool lookAtMountPoint(const QString &folder, const char *name, size_t length, struct statx &out)
{
    const QByteArray path = PathText::encode(folder) + '/' + QByteArray(name, qsizetype(length));
    const std::optional<std::optional<struct statx>> answer = PathProbe::run<std::optional<struct statx>>(
        PathText::decode(path),
        [path]() -> std::optional<struct statx> {
            struct statx found;
            if (statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &found) != 0)
                return std::nullopt;
            return found;
        },
        kMountPointWait);
    if (!answer || !*answer)
        return false;
    out = **answer;
    return true;
}

}

Listing::Result Listing::list(const QString &folder, const Options &options)
{
    Result result;
    result.folder = folder;
    const int directory = ::open(PathText::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        result.error = errno;
        return result;
    }
    // A folder's size on disk roughly bounds its names: reserve once instead of growing.
    struct stat folderStatus;
    const qint64 expected = ::fstat(directory, &folderStatus) == 0 ? qBound<qint64>(4096, qint64(folderStatus.st_size), qint64(64) << 20) : 4096;
    QByteArray names;
    names.reserve(expected);
    std::vector<ListingEntry> entries;
    entries.reserve(size_t(expected / 32));
    result.error = readNames(directory, names, entries);
    if (result.error != 0) {
        ::close(directory);
        return result;
    }

    // Other file systems mounted here are looked at in their own lane, with a time limit: a
    // dead one never holds the listing of the folder that holds it.
    QSet<QByteArray> mountedHere;
    {
        const QByteArray self = PathText::encode(QDir::cleanPath(folder));
        for (const QString &point : WorkerPools::mountPoints()) {
            const QByteArray bytes = PathText::encode(point);
            const qsizetype slash = bytes.lastIndexOf('/');
            if (slash >= 0 && bytes.size() > slash + 1 && (slash == 0 ? QByteArray("/") : bytes.left(slash)) == self)
                mountedHere.insert(bytes.mid(slash + 1));
        }
    }

    const qsizetype count = qsizetype(entries.size());
    // Built in place, in the order read; entries gone since the names were read are
    // dropped at the end.
    // reserve first: resize alone rounds a growing list up to the next power of two.
    result.items.reserve(count);
    result.items.resize(count);
    FileItem *built = result.items.data();
    // Per entry: 0 not read yet, 1 read, 2 gone since the names were read.
    std::vector<char> keep(static_cast<size_t>(count), 0);
    std::atomic_bool stopped = false;
    const char *nameData = names.constData();

    // Reads entry `i` whole into its place; a name and name key already there are kept.
    const auto readOne = [&](const QString &ownFolder, TextPack &names, qsizetype i) {
        const ListingEntry &entry = entries[size_t(i)];
        const char *rawName = nameData + entry.nameOffset;
        const QString name =
            built[i].name.isEmpty() ? PathText::decode(rawName, entry.nameLength, names) : std::move(built[i].name);
        struct statx status;
        FileResourceValues values;
        const bool isMountPoint =
            !mountedHere.isEmpty() && mountedHere.contains(QByteArray::fromRawData(rawName, qsizetype(entry.nameLength)));
        const bool looked = isMountPoint ? lookAtMountPoint(ownFolder, rawName, entry.nameLength, status)
                                         : statx(directory, rawName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask,
                                                 &status) == 0;
        if (looked) {
            values = valuesFromStatx(status, name);
            takeLinkTarget(directory, rawName, values);
        } else if (!isMountPoint && errno == ENOENT) {
            keep[size_t(i)] = 2; // removed since the names were read
            return;
        } else {
            values.isDirectory = entry.type == DT_DIR;
            values.isSymbolicLink = entry.type == DT_LNK;
            values.isHidden = name.startsWith(QLatin1Char('.'));
        }
        FileItem item = FileItem::make(ownFolder, name, values);
        if (options.nameKeys)
            item.nameKey = built[i].nameKey ? std::move(built[i].nameKey) : SortKeys::nameKey(item.name);
        built[i] = std::move(item);
        keep[size_t(i)] = 1;
    };
    // [begin, end) entry by entry on one thread until cancelled, with the thread's own copy of
    // the folder text: items share it without all threads counting references on one cache line.
    // The names it makes sit side by side in its own pack.
    const auto entryByEntry = [&](auto perEntry) {
        return [&, perEntry](qsizetype begin, qsizetype end) {
            const QString ownFolder(folder.constData(), folder.size());
            TextPack names;
            for (qsizetype i = begin; i < end; ++i) {
                if ((i - begin) % kListingCancelCheckEvery == 0 && options.cancelled && options.cancelled->load()) {
                    stopped = true;
                    return;
                }
                perEntry(ownFolder, names, i);
            }
        };
    };
    // Reads every entry not read yet.
    auto work = entryByEntry([&](const QString &ownFolder, TextPack &names, qsizetype i) {
        if (keep[size_t(i)] == 0)
            readOne(ownFolder, names, i);
    });
    // Names only, for picking the first screenful: what an entry's type leaves open is read whole.
    auto name = entryByEntry([&](const QString &ownFolder, TextPack &names, qsizetype i) {
        const ListingEntry &entry = entries[size_t(i)];
        FileItem &item = built[i];
        item.folder = ownFolder;
        item.name = PathText::decode(nameData + entry.nameOffset, entry.nameLength, names);
        item.isHidden = item.name.startsWith(QLatin1Char('.'));
        if (options.nameKeys)
            item.nameKey = SortKeys::nameKey(item.name);
        if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
            const QString kept = item.name;
            readOne(ownFolder, names, i);
            if (keep[size_t(i)] == 2) {
                item.folder = ownFolder;
                item.name = kept;
            }
            return;
        }
        item.isFolder = entry.type == DT_DIR;
        item.isDirectoryOnDisk = item.isFolder;
    });

    int threads = options.threads > 0 ? options.threads
                                      : int(std::clamp<qsizetype>(count / kEntriesPerThread, 1, kMaxThreads));
    threads = std::min<int>(threads, int(std::max(1u, std::thread::hardware_concurrency())));
    const auto split = [&](auto &&part) {
        if (threads <= 1) {
            part(0, count);
            return;
        }
        std::vector<std::thread> workers;
        const qsizetype chunk = (count + threads - 1) / threads;
        for (int t = 1; t < threads; ++t) {
            const qsizetype begin = chunk * t;
            const qsizetype end = std::min(count, begin + chunk);
            if (begin < end)
                workers.emplace_back(part, begin, end);
        }
        part(0, std::min(count, chunk));
        for (std::thread &worker : workers)
            worker.join();
    };
    if (options.pickFirst && options.first && count > 0) {
        split(name);
        if (!stopped) {
            const std::vector<int> picked = options.pickFirst(result.items);
            const QString ownFolder(folder.constData(), folder.size());
            TextPack names;
            QList<FileItem> firstItems;
            firstItems.reserve(qsizetype(picked.size()));
            for (const int i : picked) {
                if (i < 0 || i >= count)
                    continue;
                if (keep[size_t(i)] == 0)
                    readOne(ownFolder, names, i);
                if (keep[size_t(i)] == 1)
                    firstItems.append(built[i]);
            }
            options.first(std::move(firstItems));
        }
    }
    if (!stopped)
        split(work);
    ::close(directory);
    if (stopped) {
        result.cancelled = true;
        result.items.clear();
        return result;
    }
    if (std::find_if(keep.begin(), keep.end(), [](char k) { return k != 1; }) != keep.end()) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (keep[size_t(i)] == 1)
                built[kept++] = std::move(built[i]);
        }
        result.items.resize(kept);
    }
    return result;
}

QString Listing::errorText(int error)
{
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        //: A folder listing failed: no permission.
        return QCoreApplication::translate("Listing", "You don't have permission to see this folder.");
    case ENOENT:
        //: A folder listing failed: the folder is gone.
        return QCoreApplication::translate("Listing", "This folder no longer exists.");
    case ENOTDIR:
        //: A folder listing failed: the path is a file.
        return QCoreApplication::translate("Listing", "This is not a folder.");
    default:
        return QString::fromLocal8Bit(strerror(error));
    }
}
