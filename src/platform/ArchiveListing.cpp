#include "platform/Archive.h"

#include "platform/ArchiveStream.h"
#include "platform/PathText.h"
#include "platform/SortKeys.h"

#include <QCollator>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Builds the tree of a listing from accepted entries. Each distinct name is stored and
// made text once (folders of the same name share it, and its collation key); the items
// live in one array and are linked, not allocated one by one; children are sorted once,
// when the nodes are made.
class ListingBuilder {
public:
    ListingBuilder() { m_items.push_back({}); }

    // `parts` view into the entry's path.
    void insert(const std::vector<std::string_view> &parts, const ArchiveStream::RawHeader &entry)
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
        item.isFolder = entry.kind == ArchiveStream::HeaderKind::folder;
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
std::optional<bool> screenedHeader(const ArchiveStream::RawHeader &entry, std::vector<std::string_view> &parts, qint64 &accepted,
                                   qint64 cap, Archive::Listing &result)
{
    if (entry.kind == ArchiveStream::HeaderKind::other)
        return true;
    if (!ArchiveStream::bytePathParts(entry.path, entry.length, parts) || parts.size() > size_t(ArchiveStream::kMaxDepth))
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
        ArchiveStream::HeaderKind kind = ArchiveStream::HeaderKind::other;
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
                    ArchiveStream::RawHeader entry;
                    entry.path = chunk.bytes.data() + each.offset;
                    entry.length = each.length;
                    entry.kind = each.kind;
                    entry.size = each.size;
                    entry.seconds = each.seconds;
                    entry.isLocked = each.isLocked;
                    ArchiveStream::bytePathParts(entry.path, entry.length, parts);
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
        const std::optional<Failure> failed = ArchiveStream::eachRawHeader(archivePath, cancel, [&](const ArchiveStream::RawHeader &entry) {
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
    const std::optional<Failure> failed = ArchiveStream::eachRawHeader(archivePath, cancel, [&](const ArchiveStream::RawHeader &entry) {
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
    const std::optional<Failure> failed = ArchiveStream::eachRawHeader(archivePath, cancel, [&](const ArchiveStream::RawHeader &entry) {
        if (entry.kind == ArchiveStream::HeaderKind::other || !ArchiveStream::bytePathParts(entry.path, entry.length, parts))
            return true;
        ++totals.entries;
        totals.hasLocked = totals.hasLocked || entry.isLocked;
        if (entry.kind == ArchiveStream::HeaderKind::file) {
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
