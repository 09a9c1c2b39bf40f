#include "platform/Archive.h"

#include "platform/PathText.h"
#include "platform/PlatformWords.h"
#include "platform/SortKeys.h"
#include "platform/TreeRemover.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QWaitCondition>
#include <QScopeGuard>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <memory>
#include <sys/stat.h>
#include <thread>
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

// The file an archive reader reads. Reads go at the file's offset with pread; after a seek
// or skip a read asks for a small block that grows, doubling, to kArchiveBlock while the
// reads follow on: a zip's reader jumps to every entry's local header, and whole blocks
// there would copy 64 KB per entry.
struct ArchiveSource {
    static constexpr int kFirstBlock = 4096;
    int fd = -1;
    qint64 size = 0;
    qint64 offset = 0;
    int block = kArchiveBlock;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kArchiveBlock);
    ~ArchiveSource()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static la_ssize_t read(archive *handle, void *data, const void **buffer)
    {
        auto *source = static_cast<ArchiveSource *>(data);
        ssize_t count;
        do
            count = ::pread(source->fd, source->buffer.get(), size_t(source->block), source->offset);
        while (count < 0 && errno == EINTR);
        if (count < 0) {
            archive_set_error(handle, errno, "%s", std::strerror(errno));
            return ARCHIVE_FATAL;
        }
        source->offset += count;
        source->block = std::min(source->block * 2, kArchiveBlock);
        *buffer = source->buffer.get();
        return count;
    }
    static la_int64_t skip(archive *, void *data, la_int64_t request)
    {
        auto *source = static_cast<ArchiveSource *>(data);
        // Never past the end: what is left there is read, and ends the archive.
        const qint64 skipped = std::clamp<qint64>(std::min<qint64>(request, source->size - source->offset), 0, request);
        source->offset += skipped;
        source->block = kFirstBlock;
        return skipped;
    }
    static la_int64_t seek(archive *handle, void *data, la_int64_t offset, int whence)
    {
        auto *source = static_cast<ArchiveSource *>(data);
        qint64 to = offset;
        if (whence == SEEK_CUR)
            to += source->offset;
        else if (whence == SEEK_END)
            to += source->size;
        if (to < 0) {
            archive_set_error(handle, EINVAL, "%s", std::strerror(EINVAL));
            return ARCHIVE_FATAL;
        }
        source->offset = to;
        source->block = kFirstBlock;
        return to;
    }
};

// The reader owns the file it reads, freed after it.
struct ArchiveReadFree {
    std::shared_ptr<ArchiveSource> source;
    void operator()(archive *handle) const { archive_read_free(handle); }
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
    auto source = std::make_shared<ArchiveSource>();
    source->fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source->fd < 0)
        return Archive::Failure::unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(source->fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Archive::Failure::unreadable({});
    ::fcntl(source->fd, F_SETFL, ::fcntl(source->fd, F_GETFL) & ~O_NONBLOCK);
    source->size = status.st_size;
    ArchiveReader handle(archive_read_new(), ArchiveReadFree{source});
    if (!handle)
        return Archive::Failure::of(Archive::Failure::Kind::unavailable);
    archive_read_support_filter_all(handle.get());
    archive_read_support_format_all(handle.get());
    archive_read_set_callback_data(handle.get(), source.get());
    archive_read_set_read_callback(handle.get(), &ArchiveSource::read);
    archive_read_set_skip_callback(handle.get(), &ArchiveSource::skip);
    archive_read_set_seek_callback(handle.get(), &ArchiveSource::seek);
    if (!archiveOk(archive_read_open1(handle.get())))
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

// An entry's header as the listing and the totals read it: its path in bytes, no text made.
struct RawHeader {
    const char *path = nullptr;
    size_t length = 0;
    HeaderKind kind = HeaderKind::other;
    std::optional<qint64> size;
    std::optional<qint64> seconds;
    bool isLocked = false;
};

RawHeader rawHeader(archive_entry *raw)
{
    RawHeader entry;
    entry.path = archive_entry_pathname(raw);
    if (!entry.path)
        entry.path = archive_entry_pathname_utf8(raw);
    if (!entry.path)
        entry.path = "";
    entry.length = std::strlen(entry.path);
    switch (archive_entry_filetype(raw) & 0xF000) {
    case 0x8000: entry.kind = HeaderKind::file; break;
    case 0x4000: entry.kind = HeaderKind::folder; break;
    case 0:
        entry.kind = entry.length > 0 && entry.path[entry.length - 1] == '/' ? HeaderKind::folder : HeaderKind::other;
        break;
    default: entry.kind = HeaderKind::other; break;
    }
    if (archive_entry_size_is_set(raw))
        entry.size = archive_entry_size(raw);
    if (archive_entry_mtime_is_set(raw))
        entry.seconds = archive_entry_mtime(raw);
    entry.isLocked = archive_entry_is_encrypted(raw) != 0;
    return entry;
}

// Archive::pathParts over bytes ('/' and '.' are never part of a longer UTF-8 sequence, so
// the same parts come out): false for an entry left out. `parts` views into `path`.
bool bytePathParts(const char *path, size_t length, std::vector<std::string_view> &parts)
{
    parts.clear();
    size_t start = 0;
    for (size_t at = 0; at <= length; ++at) {
        if (at < length && path[at] != '/')
            continue;
        const std::string_view part(path + start, at - start);
        start = at + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "__MACOSX")
            return false;
        parts.push_back(part);
    }
    if (parts.empty())
        return false;
    const std::string_view last = parts.back();
    return !(last.substr(0, 2) == "._" || last == ".DS_Store");
}

// Builds the tree of a listing from accepted entries. Each distinct name is stored and
// made text once (folders of the same name share it, and its collation key); the items
// live in one array and are linked, not allocated one by one; children are sorted once,
// when the nodes are made.
class ListingBuilder {
public:
    ListingBuilder() { m_items.push_back({}); }

    // `parts` view into the entry's path.
    void insert(const std::vector<std::string_view> &parts, const RawHeader &entry)
    {
        // The folder is found by the path's bytes before its last part, as written: many
        // entries share a folder, and one lookup then stands for a walk down every part.
        int at = 0;
        if (parts.size() > 1) {
            const std::string_view folder(entry.path, size_t(parts.back().data() - entry.path));
            // Entries mostly come folder by folder: the last one's folder first.
            if (folder == m_lastFolder) {
                at = m_lastFolderItem;
            } else {
                const quint64 hash = quint64(std::hash<std::string_view>()(folder));
                FolderSlot *slot = folderSlot(hash, folder);
                if (slot->item >= 0) {
                    at = slot->item;
                } else {
                    for (size_t i = 0; i + 1 < parts.size(); ++i)
                        at = child(at, parts[i]);
                    *slot = {hash, at, keep(folder)};
                    if (++m_foldersUsed * 2 > m_folderSlots.size())
                        growFolders();
                    slot = folderSlot(hash, folder);
                }
                m_lastFolder = slot->path;
                m_lastFolderItem = at;
            }
        }
        at = child(at, parts.back());
        Item &item = m_items[size_t(at)];
        item.isFolder = entry.kind == HeaderKind::folder;
        if (!item.isFolder)
            item.size = entry.size;
        item.seconds = entry.seconds;
        item.isLocked = entry.isLocked;
    }

    // The top level's nodes; `folders` counts the folders at every depth. `last`: no
    // nodes are asked for after these, so the names are handed over rather than shared.
    QList<Archive::Node> nodes(int &folders, bool last)
    {
        folders = 0;
        makeKeys();
        m_handsOver = last;
        buildBelowInParallel();
        std::vector<int> order;
        QList<Archive::Node> top = childNodes(0, QString(), folders, order);
        for (const Built &built : m_built)
            folders += built.folders;
        m_built.clear();
        m_builtAt.clear();
        return top;
    }

private:
    struct Item {
        const char *bytes = nullptr; // the name, kept
        size_t length = 0;
        int parent = -1;
        QString name;
        int firstChild = -1;
        int nextSibling = -1;
        int childCount = 0;
        bool decoded = false; // `name` is made
        bool isFolder = true;
        bool isLocked = false;
        std::optional<qint64> size = 0;
        std::optional<qint64> seconds;
    };
    // Bytes kept for the life of the builder, so the maps can hold views of them.
    std::string_view keep(std::string_view bytes)
    {
        if (m_blocks.empty() || m_blockUsed + bytes.size() > m_blockSize) {
            const size_t size = std::max(m_blockSize, bytes.size());
            m_blocks.push_back(std::make_unique<char[]>(size));
            m_blockUsed = 0;
            if (bytes.size() > m_blockSize) {
                std::memcpy(m_blocks.back().get(), bytes.data(), bytes.size());
                m_blockUsed = m_blockSize; // a block of its own, full
                return {m_blocks.back().get(), bytes.size()};
            }
        }
        char *to = m_blocks.back().get() + m_blockUsed;
        std::memcpy(to, bytes.data(), bytes.size());
        m_blockUsed += bytes.size();
        return {to, bytes.size()};
    }

    static quint64 hashOf(int parent, std::string_view name)
    {
        return quint64(std::hash<std::string_view>()(name)) ^ (quint64(parent) * 0x9E3779B97F4A7C15ull);
    }

    // The child named `name` of `parent`, made when missing. The children of every folder
    // are found through one open-addressed table: a lookup costs about one cache miss.
    int child(int parent, std::string_view name)
    {
        const quint64 hash = hashOf(parent, name);
        size_t at = size_t(hash) & (m_slots.size() - 1);
        for (;; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (slot.item < 0)
                break;
            if (slot.hash != hash)
                continue;
            const Item &item = m_items[size_t(slot.item)];
            if (item.parent == parent && std::string_view(item.bytes, item.length) == name)
                return slot.item;
        }
        const std::string_view kept = keep(name);
        const int index = int(m_items.size());
        Item item; // its name is made text later, on the threads that sort and make nodes
        item.parent = parent;
        item.bytes = kept.data();
        item.length = kept.size();
        item.nextSibling = m_items[size_t(parent)].firstChild;
        m_items.push_back(item);
        m_items[size_t(parent)].firstChild = index;
        m_items[size_t(parent)].childCount += 1;
        m_slots[at] = {hash, index};
        if (++m_used * 2 > m_slots.size())
            grow();
        return index;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.item < 0)
                continue;
            size_t at = size_t(slot.hash) & (m_slots.size() - 1);
            while (m_slots[at].item >= 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    // The collation key of every name that has a sibling (a single child needs no order):
    // the costly part of the sort, spread over threads when there are many.
    // Made again for a later listing of more entries, it makes only the keys still missing.
    void makeKeys()
    {
        m_keys.resize(m_items.size());
        std::vector<int> wanted;
        for (size_t at = 1; at < m_items.size(); ++at)
            if (!m_keys[at] && m_items[size_t(m_items[at].parent)].childCount > 1)
                wanted.push_back(int(at));
        const size_t count = wanted.size();
        const auto work = [this, &wanted](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const int at = wanted[i];
                m_keys[size_t(at)].emplace(SortKeys::key(nameOf(m_items[size_t(at)])));
            }
        };
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        if (count < 8192 || threads == 1) {
            work(0, count);
            return;
        }
        const size_t chunk = (count + threads - 1) / threads;
        std::vector<std::thread> workers;
        for (size_t begin = chunk; begin < count; begin += chunk)
            workers.emplace_back(work, begin, std::min(count, begin + chunk));
        work(0, std::min(count, chunk));
        for (std::thread &worker : workers)
            worker.join();
    }

    // Folders first, then by name as SortKeys::compareTexts orders names: each name's
    // collation key made once, texts that collate equal by code units.
    // `order` is the thread's scratch array: this folder's part goes at its end (the folders
    // below add theirs after it and take them away again).
    QList<Archive::Node> childNodes(int parent, const QString &parentId, int &folders, std::vector<int> &order)
    {
        const size_t from = order.size();
        for (int at = m_items[size_t(parent)].firstChild; at >= 0; at = m_items[size_t(at)].nextSibling)
            order.push_back(at);
        const size_t count = order.size() - from;
        if (count > 1) {
            std::sort(order.begin() + qsizetype(from), order.end(), [this](int a, int b) {
                const Item &first = m_items[size_t(a)];
                const Item &second = m_items[size_t(b)];
                if (first.isFolder != second.isFolder)
                    return first.isFolder;
                const int compared = m_keys[size_t(a)]->compare(*m_keys[size_t(b)]);
                return compared != 0 ? compared < 0 : first.name.compare(second.name) < 0;
            });
        }
        QList<Archive::Node> list;
        list.reserve(qsizetype(count));
        for (size_t i = from; i < from + count; ++i) {
            const int at = order[i];
            Item &item = m_items[size_t(at)];
            Archive::Node node;
            nameOf(item);
            node.name = m_handsOver ? std::move(item.name) : item.name;
            node.id = parentId.isEmpty() ? node.name : parentId + QLatin1Char('/') + node.name;
            node.isFolder = item.isFolder;
            if (item.seconds)
                node.modified = QDateTime::fromSecsSinceEpoch(*item.seconds, Qt::UTC);
            if (!item.isFolder) {
                node.size = item.size;
                node.isLocked = item.isLocked;
                node.fileCount = 1;
            } else {
                ++folders;
                const auto built = m_builtAt.find(at);
                if (built != m_builtAt.end())
                    node.children = std::move(m_built[built->second].children);
                else
                    node.children = childNodes(at, node.id, folders, order);
                node.size = totalSize(node.children);
                for (const Archive::Node &child : std::as_const(node.children)) {
                    node.isLocked = node.isLocked || child.isLocked;
                    node.fileCount += child.fileCount;
                }
            }
            list.append(std::move(node));
        }
        order.resize(from);
        return list;
    }

    // The item's name as text, made once.
    const QString &nameOf(Item &item)
    {
        if (!item.decoded) {
            item.name = PathText::decode(item.bytes, qsizetype(item.length));
            item.decoded = true;
        }
        return item.name;
    }

    // The item's id: its path's parts as text joined by "/".
    QString idOf(int at)
    {
        QStringList parts;
        for (; at > 0; at = m_items[size_t(at)].parent)
            parts.prepend(nameOf(m_items[size_t(at)]));
        return parts.join(QLatin1Char('/'));
    }

    // Makes the nodes below a few folders near the top, each on a thread of its own: a big
    // archive's nodes cost about as much as reading it. childNodes then takes them as made.
    void buildBelowInParallel()
    {
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        if (threads == 1 || m_items.size() < 20000)
            return;
        // Folders level by level from the top, until there are enough to share out.
        std::vector<int> frontier{0};
        for (int depth = 0; depth < 4 && frontier.size() < threads * 4; ++depth) {
            std::vector<int> next;
            for (const int folder : frontier)
                for (int at = m_items[size_t(folder)].firstChild; at >= 0; at = m_items[size_t(at)].nextSibling)
                    if (m_items[size_t(at)].isFolder)
                        next.push_back(at);
            if (next.empty())
                break;
            frontier = std::move(next);
        }
        if (frontier.size() < 2 || frontier.front() == 0)
            return;
        m_built.resize(frontier.size());
        for (size_t i = 0; i < frontier.size(); ++i) {
            m_built[i].item = frontier[i];
            m_built[i].id = idOf(frontier[i]);
            m_builtAt.emplace(frontier[i], int(i));
        }
        std::atomic<size_t> next{0};
        const auto work = [this, &next] {
            std::vector<int> order;
            for (size_t i = next++; i < m_built.size(); i = next++) {
                Built &built = m_built[i];
                built.children = childNodes(built.item, built.id, built.folders, order);
            }
        };
        std::vector<std::thread> workers;
        for (size_t t = 1; t < std::min(threads, frontier.size()); ++t)
            workers.emplace_back(work);
        work();
        for (std::thread &worker : workers)
            worker.join();
    }

public:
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

private:
    std::vector<Item> m_items;
    std::vector<std::optional<QCollatorSortKey>> m_keys; // by item, made once all are read
    // A folder's path as written, to its item: one open-addressed table, as for children.
    struct FolderSlot {
        quint64 hash = 0;
        int item = -1;
        std::string_view path;
    };
    std::vector<FolderSlot> m_folderSlots = std::vector<FolderSlot>(1024);
    size_t m_foldersUsed = 0;

    FolderSlot *folderSlot(quint64 hash, std::string_view path)
    {
        const size_t mask = m_folderSlots.size() - 1;
        for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
            FolderSlot &slot = m_folderSlots[at];
            if (slot.item < 0 || (slot.hash == hash && slot.path == path))
                return &slot;
        }
    }

    void growFolders()
    {
        std::vector<FolderSlot> old(m_folderSlots.size() * 2);
        old.swap(m_folderSlots);
        for (const FolderSlot &slot : old)
            if (slot.item >= 0)
                *folderSlot(slot.hash, slot.path) = slot;
    }
    std::string_view m_lastFolder; // the last entry's folder, kept with the folders
    int m_lastFolderItem = 0;
    bool m_handsOver = false;
    // Children made ahead by buildBelowInParallel, by folder item.
    struct Built {
        int item = 0;
        QString id;
        QList<Archive::Node> children;
        int folders = 0;
    };
    std::vector<Built> m_built;
    std::unordered_map<int, int> m_builtAt;
    struct Slot {
        quint64 hash = 0;
        int item = -1;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    size_t m_used = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    static constexpr size_t m_blockSize = 65536;
    size_t m_blockUsed = 0;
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

// The headers in order, without making text of them, until `visit` says false or they end.
std::optional<Archive::Failure> eachRawHeader(const QString &archivePath, const std::atomic_bool *cancel,
                                              const std::function<bool(const RawHeader &)> &visit)
{
    auto opened = openArchive(archivePath);
    if (auto *failure = std::get_if<Archive::Failure>(&opened))
        return *failure;
    const ArchiveReader handle = std::move(std::get<ArchiveReader>(opened));
    for (;;) {
        archive_entry *raw = nullptr;
        const int status = archive_read_next_header(handle.get(), &raw);
        if (status == ARCHIVE_EOF)
            return std::nullopt;
        if (!headerOk(status) || !raw)
            return Archive::Failure::unreadable(archiveError(handle.get()));
        if (archiveCancelled(cancel))
            return Archive::Failure::of(Archive::Failure::Kind::cancelled);
        if (!visit(rawHeader(raw)))
            return std::nullopt;
    }
}

}

namespace {

// The listing of what `builder` holds.
Archive::Listing finishedListing(ListingBuilder &builder, Archive::Listing &&listing, bool last)
{
    listing.nodes = builder.nodes(listing.folderCount, last);
    listing.fileCount = 0;
    for (const Archive::Node &node : std::as_const(listing.nodes))
        listing.fileCount += node.isFolder ? node.fileCount : 1;
    listing.unpackedSize = ListingBuilder::totalSize(listing.nodes);
    return std::move(listing);
}

}

namespace {

// What both ways of listing do with a header before keeping it: a header that is no entry
// or whose path is refused is passed over (true: read on), one past the cap ends the walk
// (false); std::nullopt takes it, counted.
std::optional<bool> screenedHeader(const RawHeader &entry, std::vector<std::string_view> &parts, qint64 &accepted,
                                   qint64 cap, Archive::Listing &result)
{
    if (entry.kind == HeaderKind::other)
        return true;
    if (!bytePathParts(entry.path, entry.length, parts) || parts.size() > size_t(kArchiveMaxDepth))
        return true;
    if (accepted == cap) {
        result.isCut = true;
        return false;
    }
    result.hasLocked = result.hasLocked || entry.isLocked;
    ++accepted;
    return std::nullopt;
}

}

Archive::Result<Archive::Listing> Archive::listing(const QString &archivePath, qint64 limit,
                                                   const std::atomic_bool *cancel)
{
    return listing(archivePath, limit, cancel, ListingBatches{});
}

namespace {

// Headers read but not yet in the tree: their paths' bytes and facts, in order.
struct HeaderChunk {
    struct Entry {
        size_t offset = 0;
        size_t length = 0;
        HeaderKind kind = HeaderKind::other;
        std::optional<qint64> size;
        std::optional<qint64> seconds;
        bool isLocked = false;
    };
    std::vector<char> bytes;
    std::vector<Entry> entries;
};

// Chunks from the thread that reads to the thread that builds, a few at a time.
class HeaderChunks {
public:
    void push(HeaderChunk &&chunk)
    {
        QMutexLocker locker(&m_lock);
        while (m_chunks.size() >= kAhead)
            m_changed.wait(&m_lock);
        m_chunks.push_back(std::move(chunk));
        m_changed.wakeAll();
    }
    void close()
    {
        QMutexLocker locker(&m_lock);
        m_closed = true;
        m_changed.wakeAll();
    }
    // False once closed and empty.
    bool pop(HeaderChunk &chunk)
    {
        QMutexLocker locker(&m_lock);
        while (m_chunks.empty() && !m_closed)
            m_changed.wait(&m_lock);
        if (m_chunks.empty())
            return false;
        chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_changed.wakeAll();
        return true;
    }

private:
    static constexpr size_t kAhead = 8;
    QMutex m_lock;
    QWaitCondition m_changed;
    std::deque<HeaderChunk> m_chunks;
    bool m_closed = false;
};

// Listings of more entries than this build their tree on a second thread while the
// headers are read: the reading (the decompression above all) and the tree then take
// turns no longer. The views' capped listings stay on one thread.
constexpr qint64 kArchiveTwoThreadsFrom = 100'000;
constexpr size_t kArchiveChunkEntries = 4096;

}

Archive::Result<Archive::Listing> Archive::listing(const QString &archivePath, qint64 limit,
                                                   const std::atomic_bool *cancel, const ListingBatches &batches)
{
    const qint64 cap = std::max<qint64>(limit, 0);
    if (cap > kArchiveTwoThreadsFrom) {
        ListingBuilder builder;
        HeaderChunks chunks;
        // The tree's thread: the entries in order, and the batches as the one-thread way
        // hands them on.
        bool builtLocked = false;
        std::thread building([&] {
            qint64 inserted = 0;
            qint64 nextBatch = batches.heard ? std::max<qint64>(batches.first, 1) : std::numeric_limits<qint64>::max();
            std::vector<std::string_view> parts;
            HeaderChunk chunk;
            while (chunks.pop(chunk)) {
                for (const HeaderChunk::Entry &each : chunk.entries) {
                    RawHeader entry;
                    entry.path = chunk.bytes.data() + each.offset;
                    entry.length = each.length;
                    entry.kind = each.kind;
                    entry.size = each.size;
                    entry.seconds = each.seconds;
                    entry.isLocked = each.isLocked;
                    bytePathParts(entry.path, entry.length, parts);
                    builtLocked = builtLocked || entry.isLocked;
                    builder.insert(parts, entry);
                    if (++inserted == nextBatch && inserted < cap) {
                        Listing soFar;
                        soFar.hasLocked = builtLocked;
                        batches.heard(finishedListing(builder, std::move(soFar), false));
                        nextBatch = inserted > std::numeric_limits<qint64>::max() / std::max(batches.growth, 2)
                                        ? std::numeric_limits<qint64>::max()
                                        : inserted * std::max(batches.growth, 2);
                    }
                }
            }
        });
        qint64 accepted = 0;
        Listing result;
        HeaderChunk chunk;
        std::vector<std::string_view> parts;
        const std::optional<Failure> failed = eachRawHeader(archivePath, cancel, [&](const RawHeader &entry) {
            if (const std::optional<bool> goOn = screenedHeader(entry, parts, accepted, cap, result))
                return *goOn;
            chunk.entries.push_back({chunk.bytes.size(), entry.length, entry.kind, entry.size, entry.seconds, entry.isLocked});
            chunk.bytes.insert(chunk.bytes.end(), entry.path, entry.path + entry.length);
            if (chunk.entries.size() == kArchiveChunkEntries)
                chunks.push(std::exchange(chunk, HeaderChunk()));
            return true;
        });
        if (!failed && !chunk.entries.empty())
            chunks.push(std::move(chunk));
        chunks.close();
        building.join();
        if (failed)
            return *failed;
        return finishedListing(builder, std::move(result), true);
    }
    ListingBuilder builder;
    qint64 accepted = 0;
    qint64 nextBatch = batches.heard ? std::max<qint64>(batches.first, 1) : std::numeric_limits<qint64>::max();
    Listing result;
    std::vector<std::string_view> parts;
    const std::optional<Failure> failed = eachRawHeader(archivePath, cancel, [&](const RawHeader &entry) {
        if (const std::optional<bool> goOn = screenedHeader(entry, parts, accepted, cap, result))
            return *goOn;
        builder.insert(parts, entry);
        // Not at the cap: the whole listing follows at once.
        if (accepted == nextBatch && accepted < cap) {
            Listing soFar;
            soFar.hasLocked = result.hasLocked;
            batches.heard(finishedListing(builder, std::move(soFar), false));
            nextBatch = accepted > std::numeric_limits<qint64>::max() / std::max(batches.growth, 2)
                            ? std::numeric_limits<qint64>::max()
                            : accepted * std::max(batches.growth, 2);
        }
        return true;
    });
    if (failed)
        return *failed;
    return finishedListing(builder, std::move(result), true);
}

Archive::Result<Archive::Totals> Archive::totals(const QString &archivePath, const std::atomic_bool *cancel)
{
    Totals totals;
    totals.unpackedSize = 0;
    std::vector<std::string_view> parts;
    const std::optional<Failure> failed = eachRawHeader(archivePath, cancel, [&](const RawHeader &entry) {
        if (entry.kind == HeaderKind::other || !bytePathParts(entry.path, entry.length, parts))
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

void Archive::keepTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || ::access("/etc/localtime", R_OK) != 0)
        return;
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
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
    qint64 wantedIndex = -1; // none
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
                    wantedIndex = -1;
            }
        }
    }
    if (wantedIndex < 0)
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
        if (index == wantedIndex) {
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
