#include "workspaces/picker/PickerPlaces.h"

#include "browser/model/ViewChoices.h"
#include "platform/ComputerSearch.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/FileCategory.h"
#include "platform/Listing.h"
#include "platform/PathText.h"
#include "platform/SortKeys.h"
#include "platform/UserDirs.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <semaphore>
#include <dirent.h>
#include <fcntl.h>
#include <latch>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct StandardFolder {
    const char *key; // the user-dirs key; empty: the Downloads folder in use
    const char *title;
    const char *comment;
};

// The standard folders of the side list, in order.
constexpr StandardFolder kStandardFolders[] = {
    {"DESKTOP", "Desktop",
     "Add to Workspace picker: the Desktop folder on the left"},
    {"DOCUMENTS", "Documents",
     "Add to Workspace picker: the Documents folder on the left"},
    {"", "Downloads",
     "Add to Workspace picker: the Downloads folder on the left"},
    {"PICTURES", "Pictures",
     "Add to Workspace picker: the Pictures folder on the left"},
};

PickerItem::Kind fileKind(const QString &name, const QString &contentType)
{
    const FileCategory category = FileCategories::classify(name, contentType, false);
    return category == FileCategory::images || category == FileCategory::screenshots ? PickerItem::Kind::image
                                                                                      : PickerItem::Kind::file;
}

bool downloading(const QString &name)
{
    return FileCategories::classify(name, QString(), false) == FileCategory::downloading;
}

// ---- Listing

// Names per thread below which another thread costs more than it saves.
constexpr qsizetype kListedPerThread = 4000;
// How often a worker looks at the cancel flag.
constexpr qsizetype kListedCancelEvery = 1024;

struct ListedDirent {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// One name of the folder. `read` tells whether its statx has run: 0 not yet, 1 read, -1
// it could not be read (gone, or no permission), and then it is no item.
struct ListedEntry {
    QString name;
    const char *raw = nullptr; // the name as read, with its NUL, in its block's buffer
    int rawLength = 0;
    unsigned char type = DT_UNKNOWN; // as the directory told it
    bool folder = false;             // as ordered; from statx once read
    bool link = false;
    qint8 read = 0;
    bool hasModified = false;
    qint64 modifiedMs = 0;
};

QThreadPool *listedPool()
{
    return WorkerPools::pool(WorkerPools::Pool::PickerListing);
}

// Splits `count` names into runs worth a thread each.
std::vector<std::pair<qsizetype, qsizetype>> listedChunks(qsizetype count)
{
    const qsizetype threads = std::clamp<qsizetype>(count / kListedPerThread, 1, listedPool()->maxThreadCount());
    const qsizetype chunk = std::max<qsizetype>(1, (count + threads - 1) / threads);
    std::vector<std::pair<qsizetype, qsizetype>> bounds;
    for (qsizetype begin = 0; begin < count; begin += chunk)
        bounds.emplace_back(begin, std::min(count, begin + chunk));
    return bounds;
}

// Runs `work` over each run, the calling thread taking the first, and waits for all.
template <typename Work>
void runListedChunks(const std::vector<std::pair<qsizetype, qsizetype>> &bounds, Work work)
{
    if (bounds.empty())
        return;
    std::latch done(std::ptrdiff_t(bounds.size() - 1));
    for (size_t i = 1; i < bounds.size(); ++i) {
        const auto [begin, end] = bounds[i];
        listedPool()->start([&work, &done, begin, end] {
            work(begin, end);
            done.count_down();
        });
    }
    work(bounds.front().first, bounds.front().second);
    done.wait();
}

// The entry's one statx.
void readListed(int directory, ListedEntry &entry)
{
    struct statx status;
    if (::statx(directory, entry.raw, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MTIME,
                &status)
        != 0) {
        entry.read = -1;
        return;
    }
    entry.read = 1;
    entry.folder = S_ISDIR(status.stx_mode);
    entry.link = S_ISLNK(status.stx_mode);
    entry.hasModified = status.stx_mask & STATX_MTIME;
    entry.modifiedMs = qint64(status.stx_mtime.tv_sec) * 1000 + status.stx_mtime.tv_nsec / 1000000;
}

bool listedBefore(const ListedEntry &a, const ListedEntry &b)
{
    if (a.folder != b.folder)
        return a.folder;
    return SortKeys::compareTexts(a.name, b.name) < 0;
}

// Names a getdents call reads at most (a few thousand): a large folder is read in blocks,
// and the first rows of each are found on a pool thread while the next is read. Smaller
// blocks would overlap more but each costs a partial sort of its own.
constexpr size_t kListedBlockBytes = 128 * 1024;

// One getdents read: its buffer, which the entries' names point into, and its entries.
struct ListedBlock {
    QByteArray buffer;
    std::vector<ListedEntry> entries;
};

// One of the first entries: where it is, to find it again once the blocks are one list.
struct ListedFirst {
    const ListedEntry *entry;
    int block;
    int index;
};

// The first entries in list order found so far across the blocks. An entry after the last
// of them, once there are enough, cannot be among the first, so most entries cost one
// comparison.
struct ListedFirsts {
    std::mutex lock;
    std::vector<ListedFirst> firsts;
};

// Names as text, the kind of an entry the directory does not tell read now (so that it can
// be ordered, and never again), and the block's entries among the first `keep` so far.
void prepareListedBlock(int directory, ListedBlock &block, int index, int keep, ListedFirsts &found)
{
    for (ListedEntry &entry : block.entries) {
        if (keep > 0) // counting needs no names
            entry.name = PathText::decode(entry.raw, entry.rawLength);
        if (entry.type == DT_UNKNOWN)
            readListed(directory, entry);
        else
            entry.folder = entry.type == DT_DIR;
    }
    if (keep <= 0)
        return;
    const ListedEntry *last = nullptr;
    {
        const std::lock_guard guard(found.lock);
        if (qsizetype(found.firsts.size()) == keep)
            last = found.firsts.back().entry;
    }
    std::vector<ListedFirst> mine;
    for (size_t i = 0; i < block.entries.size(); ++i) {
        const ListedEntry &entry = block.entries[i];
        if (entry.read >= 0 && (!last || listedBefore(entry, *last)))
            mine.push_back({&entry, index, int(i)});
    }
    const auto before = [](const ListedFirst &a, const ListedFirst &b) { return listedBefore(*a.entry, *b.entry); };
    const size_t kept = std::min(size_t(keep), mine.size());
    std::partial_sort(mine.begin(), mine.begin() + qsizetype(kept), mine.end(), before);
    mine.resize(kept);
    const std::lock_guard guard(found.lock);
    std::vector<ListedFirst> merged;
    merged.reserve(found.firsts.size() + mine.size());
    std::merge(found.firsts.begin(), found.firsts.end(), mine.begin(), mine.end(), std::back_inserter(merged), before);
    merged.resize(std::min(merged.size(), size_t(keep)));
    found.firsts = std::move(merged);
}

// Reads every name of the open folder but the hidden ones into blocks, each prepared on the
// pool while the next is read; false when the folder cannot be read.
bool readListedBlocks(int directory, int keep, std::deque<ListedBlock> &blocks, ListedFirsts &found,
                      const std::atomic_bool *cancelled)
{
    std::counting_semaphore<(1 << 30)> prepared(0);
    qsizetype started = 0;
    const auto waitForStarted = [&] {
        for (; started > 0; --started)
            prepared.acquire();
    };
    for (;;) {
        QByteArray buffer(qsizetype(kListedBlockBytes), Qt::Uninitialized);
        const long got = syscall(SYS_getdents64, directory, buffer.data(), kListedBlockBytes);
        if (got < 0 || (cancelled && cancelled->load(std::memory_order_relaxed))) {
            waitForStarted();
            return false;
        }
        if (got == 0)
            break;
        // The block before is whole: it is prepared while this one is taken apart.
        if (!blocks.empty()) {
            ++started;
            listedPool()->start([directory, keep, block = &blocks.back(), index = int(blocks.size() - 1), &found,
                                 &prepared] {
                prepareListedBlock(directory, *block, index, keep, found);
                prepared.release();
            });
        }
        buffer.truncate(got);
        ListedBlock block;
        block.buffer = std::move(buffer);
        const char *data = block.buffer.constData();
        for (long offset = 0; offset < got;) {
            const auto *dirent = reinterpret_cast<const ListedDirent *>(data + offset);
            offset += dirent->d_reclen;
            if (dirent->d_name[0] == '.') // ".", ".." and hidden entries
                continue;
            ListedEntry entry;
            entry.raw = dirent->d_name;
            entry.rawLength = int(strlen(dirent->d_name));
            entry.type = dirent->d_type;
            block.entries.push_back(std::move(entry));
        }
        blocks.push_back(std::move(block)); // a deque: the blocks being prepared keep their places
    }
    if (!blocks.empty())
        prepareListedBlock(directory, blocks.back(), int(blocks.size() - 1), keep, found);
    waitForStarted();
    return true;
}

// Takes the first `count` of `pool` in list order out of it, in that order: from `known`
// when given (a part of the pool known to hold them), else each thread finds the first of
// its share of the pool. The few found are then ordered together.
std::vector<int> takeListedFirst(std::vector<int> &pool, qsizetype count, const std::vector<ListedEntry> &entries,
                                 std::vector<int> known = {})
{
    count = std::min<qsizetype>(count, qsizetype(pool.size()));
    if (count <= 0)
        return {};
    const auto before = [&entries](int a, int b) { return listedBefore(entries[size_t(a)], entries[size_t(b)]); };
    std::vector<int> firsts = std::move(known);
    if (qsizetype(firsts.size()) < count) {
        firsts.clear();
        const auto bounds = listedChunks(qsizetype(pool.size()));
        runListedChunks(bounds, [&](qsizetype begin, qsizetype end) {
            std::partial_sort(pool.begin() + begin, pool.begin() + std::min(end, begin + count), pool.begin() + end,
                              before);
        });
        for (const auto &[begin, end] : bounds)
            firsts.insert(firsts.end(), pool.begin() + begin, pool.begin() + std::min(end, begin + count));
    }
    std::partial_sort(firsts.begin(), firsts.begin() + count, firsts.end(), before);
    firsts.resize(size_t(count));
    std::vector<char> taken(entries.size(), 0);
    for (const int index : firsts)
        taken[size_t(index)] = 1;
    std::erase_if(pool, [&taken](int index) { return taken[size_t(index)] != 0; });
    return firsts;
}

// The same-item key of the workspace store by realpath alone, which reads links and never
// stats.
QString listedResolved(const QString &standard)
{
    char buffer[PATH_MAX];
    if (::realpath(PathText::encode(standard).constData(), buffer))
        return QFile::decodeName(buffer).normalized(QString::NormalizationForm_C);
    return standard.normalized(QString::NormalizationForm_C);
}

PickerItem pickerListedItem(const QString &folder, const ListedEntry &entry)
{
    PickerItem item;
    item.name = entry.name;
    item.url = QUrl::fromLocalFile(folder.endsWith(u'/') ? QString(folder + entry.name) : QString(folder + u'/' + entry.name));
    if (entry.hasModified)
        item.date = QDateTime::fromMSecsSinceEpoch(entry.modifiedMs, Qt::UTC);
    if (entry.folder) {
        item.kind = PickerItem::Kind::folder;
        return item;
    }
    item.kind = fileKind(entry.name, Listing::typeForName(entry.name).contentType);
    item.isDownloading = downloading(entry.name);
    return item;
}

}

namespace PickerPlaces {

QList<PickerPlaceRow> placeRows(const QList<SidebarLocation> &locations)
{
    QList<PickerPlaceRow> rows;
    for (const StandardFolder &standard : kStandardFolders) {
        const QString key = QString::fromLatin1(standard.key);
        const QString path = key.isEmpty() ? ViewChoices::downloadsFolderPath(ViewChoices::customDownloadsFolderPath(),
                                                                               ViewChoices::systemDownloadsPath())
                                           : UserDirs::folder(key);
        if (path.isEmpty())
            continue;
        rows.append({PickerPlace::folderAt(ComputerSearch::standardized(path)),
                     QCoreApplication::translate("PickerPlaces", standard.title, standard.comment), QString(), false});
    }
    // Drives only: the home, the system disk, network shares and the Trash are not offered.
    for (const SidebarLocation &location : locations) {
        if (location.kind == SidebarLocation::Kind::drive)
            rows.append({PickerPlace::folderAt(location.path), location.title, QStringLiteral("externaldrive"), true});
        else if (location.kind == SidebarLocation::Kind::iCloud)
            rows.append({PickerPlace::folderAt(location.path), location.title, QStringLiteral("icloud"), true});
    }
    return rows;
}

PickerItem fromHit(const ComputerSearch::Hit &hit)
{
    PickerItem item;
    item.url = QUrl::fromLocalFile(hit.path);
    item.name = hit.path.mid(hit.path.lastIndexOf(u'/') + 1);
    item.date = hit.lastUsed ? hit.lastUsed : hit.changed;
    if (hit.isFolder) {
        item.kind = PickerItem::Kind::folder;
        return item;
    }
    item.kind = fileKind(item.name, Listing::typeForName(item.name).contentType);
    item.isDownloading = downloading(item.name);
    return item;
}

std::optional<PickerFolder> listing(const QString &folder, int limit, const std::atomic_bool *cancelled,
                                    const PickerBatches &batches)
{
    const auto stopped = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    const QByteArray folderBytes = PathText::encode(folder);
    const int directory = ::open(folderBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return std::nullopt;
    const auto closeDirectory = qScopeGuard([directory] { ::close(directory); });
    // The blocks find the first run's rows; the rest of the kept ones are found after it
    // has been handed over.
    const int firstRun = std::min(limit, kFirstRun);
    std::deque<ListedBlock> blocks;
    ListedFirsts found;
    if (!readListedBlocks(directory, firstRun, blocks, found, cancelled))
        return std::nullopt;
    if (stopped())
        return std::nullopt;
    // One list of every entry, and the first run's entries in it.
    std::vector<ListedEntry> entries;
    std::vector<qsizetype> offsets;
    size_t count = 0;
    for (const ListedBlock &block : blocks)
        count += block.entries.size();
    entries.reserve(count);
    for (ListedBlock &block : blocks) {
        offsets.push_back(qsizetype(entries.size()));
        std::move(block.entries.begin(), block.entries.end(), std::back_inserter(entries));
        block.entries = {};
    }
    std::vector<int> candidates;
    for (const ListedFirst &first : found.firsts)
        candidates.push_back(int(offsets[size_t(first.block)] + first.index));

    PickerFolder result;
    char real[PATH_MAX];
    const QByteArray realFolder = ::realpath(folderBytes.constData(), real) ? QByteArray(real) : QByteArray();
    const auto resolve = [&](const PickerItem &item, const ListedEntry &entry) {
        const QString key = ComputerSearch::standardized(item.url.toLocalFile());
        QString resolved;
        if (entry.link || realFolder.isEmpty()) {
            resolved = listedResolved(key);
        } else {
            // Not a link: the same item is the folder's own real path and the name.
            QByteArray path = realFolder;
            if (!path.endsWith('/'))
                path += '/';
            path.append(entry.raw, entry.rawLength);
            resolved = QFile::decodeName(path).normalized(QString::NormalizationForm_C);
        }
        result.resolved.insert(key, resolved);
    };

    // Hands over the items made since the last run, with the total as far as known.
    qsizetype handed = 0;
    const auto handOver = [&] {
        PickerFolder run;
        run.items = result.items.mid(handed);
        for (const PickerItem &item : std::as_const(run.items)) {
            const QString key = ComputerSearch::standardized(item.url.toLocalFile());
            run.resolved.insert(key, result.resolved.value(key));
        }
        run.total = int(std::count_if(entries.cbegin(), entries.cend(), [](const ListedEntry &e) { return e.read >= 0; }));
        handed = result.items.size();
        batches(run);
    };

    if (limit > 0) {
        std::vector<int> pool;
        pool.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].read >= 0)
                pool.push_back(int(i));
        qsizetype take = firstRun;
        while (result.items.size() < limit && !pool.empty()) {
            if (stopped())
                return std::nullopt;
            // Entries gone since the names were read make room for the next ones in order;
            // after a loss more are taken at once, so a folder whose entries cannot be read
            // is not ordered again for each row.
            const std::vector<int> next = takeListedFirst(pool, take, entries, std::exchange(candidates, {}));
            qsizetype lost = 0;
            for (const int index : next) {
                if (result.items.size() == limit)
                    break; // more were taken than were missing: the rest are only counted
                ListedEntry &entry = entries[size_t(index)];
                if (entry.read == 0)
                    readListed(directory, entry);
                if (entry.read < 0) {
                    ++lost;
                    continue;
                }
                result.items.append(pickerListedItem(folder, entry));
                resolve(result.items.constLast(), entry);
                if (batches && handed == 0 && result.items.size() == kFirstRun && result.items.size() < limit)
                    handOver();
            }
            take = lost > 0 ? std::max(limit - result.items.size(), 2 * qsizetype(next.size()))
                            : limit - result.items.size();
        }
        // The rest of the kept rows, when counting has still to read entries.
        const bool unread = std::any_of(entries.cbegin(), entries.cend(), [](const ListedEntry &e) { return e.read == 0; });
        if (batches && unread && handed < result.items.size())
            handOver();
    }

    // Every entry counted: those that cannot be read are no items.
    runListedChunks(listedChunks(qsizetype(entries.size())), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            if ((i - begin) % kListedCancelEvery == 0 && stopped())
                return;
            if (entries[size_t(i)].read == 0)
                readListed(directory, entries[size_t(i)]);
        }
    });
    if (stopped())
        return std::nullopt;
    // A folder removed while it was read is gone, not empty.
    struct stat status;
    if (::fstat(directory, &status) != 0 || status.st_nlink == 0)
        return std::nullopt;
    result.total = int(std::count_if(entries.cbegin(), entries.cend(), [](const ListedEntry &e) { return e.read > 0; }));
    return result;
}

}
