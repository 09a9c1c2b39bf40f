/*
 * Walks the user's folders on several threads into one list of file facts, and picks out big files
 * and apps that were not used for 180 days. Each worker collects chunks of its own, one per folder
 * that has files to report, and these are joined and sorted once the walk is over, so the order
 * does not depend on which thread met a folder. The finders ask the callbacks in Places for dates
 * of use, and leave out an entry whose date is unknown instead of guessing that it is old. For an
 * app, the uninstall plan also decides what goes along with it.
 */
#include "tools/clean/FactsWalk.h"

#include "browser/model/FolderStatistics.h"
#include "platform/FileCategory.h"
#include "platform/FileWalk.h"
#include "platform/Counts.h"
#include "platform/DiskUsage.h"
#include "platform/PathText.h"
#include "tools/apps/AppsModel.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/DeveloperCaches.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// Files and apps not opened for this long are listed.
constexpr qint64 kFactsWalkNotOpenedSeconds = 15'552'000; // 180 days

// Turns seconds and nanoseconds into UTC milliseconds, so 12 s and 500,000,000 ns give 12,500. An
// unknown time stays empty instead of becoming 1970, which would pass for very old in the age
// tests.
std::optional<QDateTime> factsWalkFactsTime(const FileWalk::Folder::Time &time)
{
    if (!time.known)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(time.seconds * 1000 + time.nanoseconds / 1000000, Qt::UTC);
}

// Still-downloading files by their name's bytes, before any text is made of them.
bool factsWalkStillDownloading(const char *name, int length)
{
    // The name is searched by its length, and only the last dot counts: "film.mkv.part" is judged
    // by "part". A name whose only dot comes first, such as ".part", has no extension here.
    const char *dot = static_cast<const char *>(::memrchr(name, '.', size_t(length)));
    if (!dot || dot == name)
        return false;
    // Only 4 to 11 characters go on, which also keeps the copy below within its 12 bytes. The copy
    // has no terminating zero, so its length must be passed with it.
    const qsizetype extensionLength = qsizetype(name + length - dot - 1);
    if (extensionLength < 4 || extensionLength > 11)
        return false;
    char lower[12];
    for (qsizetype i = 0; i < extensionLength; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    return FileCategories::isDownloadingExtension(QString::fromLatin1(lower, extensionLength));
}

// What one folder gave, with the two keys the chunks are sorted by after the walk.
struct factsWalkFactsChunk {
    int rootIndex = 0;
    QString folder;
    QList<BrushUp::FileFacts> facts;
};

// The user's folders without repeats or folders inside another of them (a Desktop that is
// the home itself would otherwise walk the others twice).
QList<QByteArray> factsWalkWalkRoots(const QStringList &folders)
{
    QStringList cleaned;
    for (const QString &folder : folders)
        cleaned << BrushUp::standardized(folder);
    QList<QByteArray> roots;
    for (int i = 0; i < cleaned.size(); ++i) {
        const QString &folder = cleaned.at(i);
        bool inside = false;
        for (int j = 0; j < cleaned.size() && !inside; ++j) {
            if (i == j)
                continue;
            const QString &other = cleaned.at(j);
            // The slash after `other` keeps "/home/u/Documents" from counting as inside
            // "/home/u/Doc". Of equal folders the first stays, through `j < i`. The root needs its
            // own test, since "/" plus a slash would be "//", which no cleaned path is expected to
            // start with.
            inside = (other == folder && j < i) || (other != folder && folder.startsWith(other + u'/'))
                || (other == QLatin1String("/") && folder != other);
        }
        // A folder inside another leaves an empty entry instead of being dropped, so each root
        // keeps the position its folder has in the user's list.
        roots << PathText::encode(inside ? QString() : folder);
    }
    return roots;
}

}

namespace BrushUp {

QList<FileFacts> gatherFileFacts(const Places &places, int reportEvery, const std::function<void(int)> &progress,
                                 const std::atomic_bool *cancelled)
{
    const QList<QByteArray> roots = factsWalkWalkRoots(places.userFolders);
    FileWalk::Options options;
    options.skipHidden = true;
    options.cancelled = cancelled;
    const int threads = FileWalk::threadCount(options);
    // One list per worker, so the threads append without a lock. The worker number is the index,
    // so the size must come from the same options that the walk gets.
    std::vector<std::vector<factsWalkFactsChunk>> gathered{size_t(threads)};
    std::atomic<int> count{0};
    const int every = std::max(1, reportEvery);
    FileWalk::walk(roots, options, [&](int worker, FileWalk::Folder &&folder) {
        factsWalkFactsChunk chunk;
        chunk.rootIndex = folder.rootIndex;
        chunk.folder = PathText::decode(folder.path);
        const QString prefix = chunk.folder.endsWith(u'/') ? chunk.folder : chunk.folder + u'/';
        chunk.facts.reserve(qsizetype(folder.files.size()));
        for (const FileWalk::Folder::File &file : folder.files) {
            const char *name = file.nameIn(folder);
            if (factsWalkStillDownloading(name, file.nameLength))
                continue;
            FileFacts fact;
            fact.url = prefix + PathText::decode(name, file.nameLength);
            fact.size = file.size;
            // Blocks are counted in units of 512 bytes, so 8 blocks are 4,096 bytes on disk,
            // whatever the file's length says.
            fact.allocated = file.blocks * 512;
            fact.created = factsWalkFactsTime(file.born);
            fact.modified = factsWalkFactsTime(file.modified);
            // Where the file system gives no birth time, the inode's change time stands in for it.
            fact.added = fact.created ? fact.created : factsWalkFactsTime(file.changed);
            chunk.facts.append(std::move(fact));
        }
        if (chunk.facts.isEmpty())
            return;
        const int added = int(chunk.facts.size());
        const int before = count.fetch_add(added);
        // Counts grow by whole folders, so a multiple can be jumped over. With `every` at 1,000,
        // going from 950 to 1,070 turns the quotient from 0 to 1 and reports 1,070. fetch_add
        // gives each thread its own range, so one crossing is reported once.
        if (progress && (before + added) / every > before / every)
            progress(before + added);
        gathered[size_t(worker)].push_back(std::move(chunk));
    });
    std::vector<factsWalkFactsChunk> chunks;
    for (std::vector<factsWalkFactsChunk> &part : gathered)
        for (factsWalkFactsChunk &chunk : part)
            chunks.push_back(std::move(chunk));
    // Sorts whole folders only; files within one folder stay in the order the walk gave them.
    std::sort(chunks.begin(), chunks.end(), [](const factsWalkFactsChunk &a, const factsWalkFactsChunk &b) {
        return a.rootIndex != b.rootIndex ? a.rootIndex < b.rootIndex : a.folder < b.folder;
    });
    QList<FileFacts> facts;
    facts.reserve(count.load());
    for (factsWalkFactsChunk &chunk : chunks)
        facts.append(std::move(chunk.facts));
    if (progress)
        progress(int(facts.size()));
    return facts;
}

QList<Item> findBigFiles(const Places &places, const QList<FileFacts> &facts)
{
    QList<Item> items;
    for (const FileFacts &fact : facts) {
        // Compares the space taken on disk, so a sparse file with a great length but few blocks is
        // not big.
        if (fact.allocated < places.bigFileSize)
            continue;
        const std::optional<QDateTime> opened = places.lastOpened ? places.lastOpened(fact.url) : std::nullopt;
        if (!opened || opened->secsTo(places.now) < kFactsWalkNotOpenedSeconds)
            continue;
        // A file written to within the 180 days stays out even when its last opening is older. A
        // date in the future gives negative seconds and stays out too.
        if (!fact.modified || fact.modified->secsTo(places.now) < kFactsWalkNotOpenedSeconds)
            continue;
        Item item;
        item.url = fact.url;
        item.name = lastComponent(fact.url);
        item.place = placeText(folderOf(fact.url), places.home);
        item.bytes = fact.allocated;
        item.reason = openedText(*opened, places.now);
        items.append(item);
    }
    sortedBySize(items);
    return items;
}

QList<Item> findUnusedApps(const Places &places)
{
    QList<Item> items;
    if (!places.apps)
        return items;
    const QSet<QString> running = places.running ? places.running() : QSet<QString>();
    const QList<InstalledApplication> apps = places.apps();
    QList<AppFacts> all;
    // Facts are taken from every app before any is filtered out, including those that can't be
    // listed, because the plan has to know what the other apps use.
    for (const InstalledApplication &app : apps)
        if (const std::optional<AppFacts> facts = AppFacts::from(app))
            all << *facts;
    const UninstallPlan::Installed installed(all);
    for (const InstalledApplication &app : apps) {
        // Only what the user owns as files goes; a package manager's apps are uninstalled
        // by their package manager.
        if (!app.userOwned || app.location.isEmpty())
            continue;
        if (app.id.toLower().startsWith(QLatin1String("com.apple.")))
            continue;
        if (belongsToKnownApp(app.id, running))
            continue;
        // Without a recorded last use the app is not offered: unknown does not mean unused.
        const std::optional<QDateTime> used = places.appLastUsed ? places.appLastUsed(app.id) : std::nullopt;
        if (!used || used->secsTo(places.now) < kFactsWalkNotOpenedSeconds)
            continue;
        const QString url = standardized(app.location);
        if (isSystemMirrorPath(url))
            continue;
        const qint64 bytes = folderBytes(url);
        if (bytes <= 0)
            continue;
        Item item;
        item.url = url;
        item.name = app.name;
        item.place = placeText(folderOf(url), places.home);
        item.bytes = bytes;
        item.reason = openedText(*used, places.now);
        // The app goes as its uninstall takes it: its entry, and what it left that is
        // plainly its own (what the uninstall sheet ticks); what may hold the user's work,
        // what another app uses and what needs a password stay.
        if (const std::optional<AppFacts> facts = AppFacts::from(app)) {
            // The app's own path may be among its items; it is already the item's url, so it is
            // not repeated in `with`.
            for (const QString &path : AppsModel::appItems(*facts))
                if (standardized(path) != url)
                    item.with << standardized(path);
            const UninstallPlan plan = UninstallPlan::find(*facts, installed, places.leftovers,
                                                           [](const QString &path) { return DiskUsage::allocated(path); });
            // Only leftovers the plan has ticked go along. The check against `with` lists a path
            // once, and a leftover whose size can't be read adds 0 bytes.
            for (const Leftover &left : plan.items)
                if (left.state == Leftover::State::ticked && !item.with.contains(standardized(left.path))) {
                    item.with << standardized(left.path);
                    item.bytes += DiskUsage::allocated(left.path).value_or(0);
                }
            if (!item.with.isEmpty())
                item.note = Counts::text(item.with.size(),
                                         cleanText("With 1 more item", "Smart Clean: beside an unused app, what else goes with "
                                                                       "it (its menu entry, its settings and caches)"),
                                         cleanText("With %1 more items", "Smart Clean: beside an unused app, what else goes "
                                                                         "with it (its menu entry, its settings and caches)"));
        }
        items.append(item);
    }
    sortedBySize(items);
    return items;
}

}
