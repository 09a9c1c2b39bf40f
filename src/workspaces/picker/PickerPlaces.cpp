#include "workspaces/picker/PickerPlaces.h"

#include "browser/model/ViewChoices.h"
#include "browser/search/FindOnMac.h"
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
#include <dirent.h>
#include <fcntl.h>
#include <latch>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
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
    qsizetype rawOffset = 0;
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
    static QThreadPool *const pool = WorkerPools::make(std::clamp(QThread::idealThreadCount(), 1, 8), 30000);
    return pool;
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

// Reads every name of the open folder but the hidden ones; false when it cannot be read.
bool readListedNames(int directory, QByteArray &raw, std::vector<ListedEntry> &entries)
{
    // A folder's size on disk roughly bounds its names: reserve once instead of growing.
    struct stat status;
    const qint64 expected =
        ::fstat(directory, &status) == 0 ? std::clamp<qint64>(qint64(status.st_size), 4096, qint64(64) << 20) : 4096;
    raw.reserve(expected);
    entries.reserve(size_t(expected / 32));
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const long got = syscall(SYS_getdents64, directory, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (long offset = 0; offset < got;) {
            const auto *dirent = reinterpret_cast<const ListedDirent *>(buffer.data() + offset);
            offset += dirent->d_reclen;
            if (dirent->d_name[0] == '.') // ".", ".." and hidden entries
                continue;
            ListedEntry entry;
            entry.rawOffset = raw.size();
            entry.rawLength = int(strlen(dirent->d_name));
            entry.type = dirent->d_type;
            raw.append(dirent->d_name, entry.rawLength + 1); // with its NUL, for statx
            entries.push_back(std::move(entry));
        }
    }
}

// The entry's one statx.
void readListed(int directory, const char *rawNames, ListedEntry &entry)
{
    struct statx status;
    if (::statx(directory, rawNames + entry.rawOffset, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MTIME,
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

// Takes the first `count` of `pool` in list order out of it, in that order. Each thread
// finds the first of its share; the few it finds are then ordered together.
std::vector<int> takeListedFirst(std::vector<int> &pool, qsizetype count, const std::vector<ListedEntry> &entries)
{
    count = std::min<qsizetype>(count, qsizetype(pool.size()));
    if (count <= 0)
        return {};
    const auto before = [&entries](int a, int b) { return listedBefore(entries[size_t(a)], entries[size_t(b)]); };
    const auto bounds = listedChunks(qsizetype(pool.size()));
    runListedChunks(bounds, [&](qsizetype begin, qsizetype end) {
        std::partial_sort(pool.begin() + begin, pool.begin() + std::min(end, begin + count), pool.begin() + end, before);
    });
    std::vector<int> firsts;
    for (const auto &[begin, end] : bounds)
        firsts.insert(firsts.end(), pool.begin() + begin, pool.begin() + std::min(end, begin + count));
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
        rows.append({PickerPlace::folderAt(FindOnMac::standardized(path)),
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

PickerItem fromHit(const FindOnMac::Hit &hit)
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
    QByteArray raw;
    std::vector<ListedEntry> entries;
    if (!readListedNames(directory, raw, entries))
        return std::nullopt;
    const char *rawNames = raw.constData();

    // Names as text; an entry whose kind the directory does not tell is read now, so that
    // it can be ordered, and never again.
    const auto bounds = listedChunks(qsizetype(entries.size()));
    runListedChunks(bounds, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            if ((i - begin) % kListedCancelEvery == 0 && stopped())
                return;
            ListedEntry &entry = entries[size_t(i)];
            if (limit > 0) // counting needs no names
                entry.name = PathText::decode(rawNames + entry.rawOffset, entry.rawLength);
            if (entry.type == DT_UNKNOWN)
                readListed(directory, rawNames, entry);
            else
                entry.folder = entry.type == DT_DIR;
        }
    });
    if (stopped())
        return std::nullopt;

    PickerFolder result;
    char real[PATH_MAX];
    const QByteArray realFolder = ::realpath(folderBytes.constData(), real) ? QByteArray(real) : QByteArray();
    const auto resolve = [&](const PickerItem &item, const ListedEntry &entry) {
        const QString key = FindOnMac::standardized(item.url.toLocalFile());
        QString resolved;
        if (entry.link || realFolder.isEmpty()) {
            resolved = listedResolved(key);
        } else {
            // Not a link: the same item is the folder's own real path and the name.
            QByteArray path = realFolder;
            if (!path.endsWith('/'))
                path += '/';
            path.append(rawNames + entry.rawOffset, entry.rawLength);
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
            const QString key = FindOnMac::standardized(item.url.toLocalFile());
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
        qsizetype take = limit;
        while (result.items.size() < limit && !pool.empty()) {
            if (stopped())
                return std::nullopt;
            // Entries gone since the names were read make room for the next ones in order;
            // after a loss more are taken at once, so a folder whose entries cannot be read
            // is not ordered again for each row.
            const std::vector<int> next = takeListedFirst(pool, take, entries);
            qsizetype lost = 0;
            for (const int index : next) {
                if (result.items.size() == limit)
                    break; // more were taken than were missing: the rest are only counted
                ListedEntry &entry = entries[size_t(index)];
                if (entry.read == 0)
                    readListed(directory, rawNames, entry);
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
    runListedChunks(bounds, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            if ((i - begin) % kListedCancelEvery == 0 && stopped())
                return;
            if (entries[size_t(i)].read == 0)
                readListed(directory, rawNames, entries[size_t(i)]);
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
