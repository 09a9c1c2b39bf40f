/*
 * Wires HomeSearch to the stores, the quick switcher's search and the index. A quick chip is first
 * turned into an IndexFilter, which the index answers directly when it covers the home; otherwise
 * walkFiltered reads the folders on a worker and tests each file with passes. Both routes end in
 * the same fileItems rows, delivered on the main thread. The closures hold the index through a
 * QPointer, so they can outlive it.
 */
#include "home/HomeFinder.h"

#include "browser/search/SearchIndex.h"
#include "browser/search/SwitcherSearch.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/search/ScanFilter.h"
#include "platform/Clock.h"
#include "platform/PathText.h"
#include "platform/Screenshots.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent>

namespace HomeFinder {

namespace {

QThreadPool *homeFinderPool()
{
    return WorkerPools::pool(WorkerPools::Pool::HomeFinder);
}

} // namespace

IndexFilter indexFilter(HomeFilter filter, const QDateTime &now)
{
    IndexFilter look;
    look.limit = kHits;
    switch (filter) {
    case HomeFilter::addedThisWeek:
        look.kind = IndexFilter::Kind::bornSince;
        // Counts calendar days in local time: at 16:00 on the 15th, the bound is the start of the
        // 8th, not 16:00 that day.
        look.number = now.toLocalTime().date().addDays(-kWeekDays).startOfDay().toMSecsSinceEpoch();
        break;
    case HomeFilter::screenshots:
        look.kind = IndexFilter::Kind::screenshot;
        look.under = Screenshots::screenshotsFolder();
        break;
    case HomeFilter::largeFiles:
        look.kind = IndexFilter::Kind::largerThan;
        look.number = kLargeFile;
        break;
    case HomeFilter::pdfs:
        look.kind = IndexFilter::Kind::extension;
        look.texts = {QStringLiteral("pdf")};
        break;
    }
    return look;
}

// Mirrors the meaning of the filters set up in indexFilter; a new kind needs a case here as well,
// or the walk finds nothing for it.
bool passes(const IndexFilter &filter, const QString &path, const FolderEntries::Status &status)
{
    if (status.type == FolderEntries::Type::folder)
        return false;
    switch (filter.kind) {
    case IndexFilter::Kind::bornSince: return status.bornMs >= filter.number;
    // Strictly larger: a file of exactly 500,000,000 bytes is not listed.
    case IndexFilter::Kind::largerThan: return status.size > filter.number;
    case IndexFilter::Kind::extension:
        // Looks at the last path part alone and puts the dot in front, so "notes.pdf" passes while
        // "notespdf" does not. Name and extension are folded alike before they are compared.
        return ComputerSearch::folded(path.mid(path.lastIndexOf(u'/') + 1)).endsWith(u'.' + ComputerSearch::folded(filter.texts.value(0)));
    case IndexFilter::Kind::screenshot:
        // cleanPath drops a trailing slash that may be there, so adding one does not double it.
        return Screenshots::isScreenshotPath(path, filter.under.isEmpty() ? QString() : QDir::cleanPath(filter.under) + u'/');
    }
    return false;
}

// Goes depth first, as the newest folder on the list is taken next. When time runs out or the walk
// is cancelled, what was found so far is still sorted and returned.
QList<ComputerSearch::Hit> walkFiltered(const IndexFilter &filter, const QString &home, const std::atomic_bool &cancelled)
{
    QList<ComputerSearch::Hit> hits;
    QElapsedTimer clock;
    clock.start();
    QList<std::pair<QByteArray, int>> folders{{PathText::encode(home), 0}};
    // The budget is in seconds and the clock in milliseconds. Both it and the cancel flag are
    // looked at between folders, so a folder once begun is read to its end.
    while (!folders.isEmpty() && !cancelled.load() && clock.elapsed() < SwitcherSearch::kWalkBudget * 1000) {
        const std::pair<QByteArray, int> next = folders.takeLast();
        const QByteArray folder = next.first;
        const int depth = next.second;
        // The home itself may be a symbolic link and is followed; folders below it are not, so a
        // link cannot send the walk in circles.
        FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
            if (!entry.hasStatus || entry.name.startsWith('.'))
                return;
            const QByteArray path = FolderEntries::joined(folder, entry.name);
            const QString shown = PathText::decode(path);
            if (entry.status.type == FolderEntries::Type::folder) {
                // The home has depth 0, so folders down to depth kWalkDepth are read and deeper
                // ones are not. The skip rule is asked about a made-up child, "/x", to learn
                // whether the folder's contents would be left out.
                if (depth < SwitcherSearch::kWalkDepth && !skipsWhenScanning(shown + QStringLiteral("/x"), home))
                    folders.append({path, depth + 1});
                return;
            }
            // Narrower than passes, which turns away just folders: other entry types are dropped
            // here.
            if (entry.status.type == FolderEntries::Type::file && passes(filter, shown, entry.status))
                hits.append({shown, QDateTime::fromMSecsSinceEpoch(entry.status.modifiedMs, Qt::UTC), std::nullopt, false});
        }, true, depth == 0 ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed);
    }
    // Sorting must come before the cut; otherwise the limit would keep the files met first instead
    // of the newest. Equal entries stay in walk order.
    std::stable_sort(hits.begin(), hits.end(), ComputerSearch::newestFirst);
    if (hits.size() > filter.limit)
        hits.resize(filter.limit);
    return hits;
}

// The stores are read when a closure is called, not here, so each search sees their current
// contents.
HomeSearch::Sources sources(SearchIndex *index)
{
    HomeSearch::Sources sources;
    sources.workspaces = [] { return StoreLookups::shared().active(); };
    sources.recentFolders = [] { return StoreLookups::shared().recentFolderPaths(); };
    sources.links = [] { return StoreLookups::shared().links(); };
    sources.layouts = [] { return SavedLayouts::shared().all(); };
    sources.home = QDir::homePath();
    const QPointer<SearchIndex> guardedIndex(index);
    sources.findPlaces = [guardedIndex](const QString &text, const QSet<QString> &excluded, HomeSearch::Cancel,
                                        HomeSearch::Done done) {
        // Gathered at each call as what the places are ranked by. The cancel flag is not passed
        // on; HomeSearch tests it when the answer arrives.
        QuickSwitcherModel::Inputs inputs;
        inputs.workspaces = StoreLookups::shared().active();
        inputs.recentFolders = StoreLookups::shared().recentFolderPaths();
        for (const SavedFolders::Favorite &favourite : SavedFolders::sidebar().favorites())
            inputs.favourites.append(favourite.path);
        inputs.home = QDir::homePath();
        SwitcherSearch::findPlaces(guardedIndex.data(), text, excluded, inputs, std::move(done));
    };
    // The files are the quick switcher's: the same search of the home by name and by the words
    // inside, the names at once and the files found by their text after them.
    sources.findFiles = [guardedIndex](const QString &text, HomeSearch::Cancel cancelled, HomeSearch::Done done) {
        SwitcherSearch::findFiles(guardedIndex.data(), text, std::move(done), cancelled);
    };
    sources.findFiltered = [guardedIndex](HomeFilter filter, HomeSearch::Cancel cancelled, HomeSearch::Done done) {
        const QString home = QDir::homePath();
        const IndexFilter look = indexFilter(filter, Clock::shared().now());
        // On this route `done` runs before findFiltered returns, so the caller must have its state
        // ready before the call.
        if (guardedIndex && guardedIndex->covers(home)) {
            // The index answers in milliseconds; its rows keep its order (newest first).
            done(QuickSwitch::fileItems(guardedIndex->find(look), {}, {}, home));
            return;
        }
        (void)QtConcurrent::run(homeFinderPool(), [look, home, cancelled, done] {
            const QList<ComputerSearch::Hit> hits = walkFiltered(look, home, *cancelled);
            // Back to the main thread, where HomeSearch sets the flag. Testing it there means a
            // chip dropped while the walk ran gets no late answer.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done, hits, home, cancelled] {
                if (!cancelled->load())
                    done(QuickSwitch::fileItems(hits, {}, {}, home));
            }, Qt::QueuedConnection);
        });
    };
    return sources;
}

}
