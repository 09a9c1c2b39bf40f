/*
 * Searches the home folder on the Search worker pool and turns the hits into switcher rows.
 * sources() wires both searches to a switcher: findPlaces() answers once with ranked folders,
 * findFiles() up to twice, first with the name hits and again if reading the text changed the
 * rows. The stores and the index's answer are read before the worker starts, and results are
 * queued back to the application object. File searches carry a cancel flag, so a newer one
 * silences the one before; folder searches have none.
 */
#include "browser/search/SwitcherSearch.h"

#include "browser/panes/SavedLayouts.h"
#include "browser/search/SearchIndex.h"
#include "platform/Screenshots.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtConcurrent>

namespace SwitcherSearch {

namespace {

// Folder and file searches differ only in kinds and limit; the bounds on the walk are set here for
// both.
FileSearch::Request homeRequest(const QString &text, const QString &home, LiveWalk::Kinds kinds, int limit)
{
    FileSearch::Request request;
    request.text = text;
    request.home = home;
    request.kinds = kinds;
    request.limit = limit;
    request.shortWordsAtStart = true;
    request.walkDepth = kWalkDepth;
    request.walkSeconds = kWalkBudget;
    request.scanStopsAtLimit = true;
    return request;
}

} // namespace

void findPlaces(SearchIndex *index, const QString &text, const QSet<QString> &offered,
                const QuickSwitcherModel::Inputs &inputs, const QuickSwitcherModel::Done &done)
{
    ComputerSearch::RankPlaces places;
    // Found folders inside a workspace's own folders come first.
    const StoreLookups &stores = StoreLookups::shared();
    for (const StoreLookups::WorkspaceInfo &workspace : inputs.workspaces)
        if (stores.workspaceFolders)
            for (const StoreLookups::WorkspaceFolder &folder : stores.workspaceFolders(workspace.id))
                places.folders.append(folder.path);
    places.favourites = inputs.favourites;
    places.recents = inputs.recentFolders;
    const QString home = inputs.home;
    const FileSearch::Request request = homeRequest(text, home, LiveWalk::Kinds::folders, kPlacesAsked);
    const FileSearch::IndexAnswer indexed = FileSearch::indexFor(index, {}, home);
    WorkerPools::start(WorkerPools::Pool::Search, [request, indexed, places, offered, home, done] {
        // Up to 40 folders are asked for and at most 8 kept, which gives the ranking room to lift
        // a folder near the user's places over earlier hits.
        const QList<QuickSwitchItem> rows = QuickSwitch::placeItems(
            ComputerSearch::rankHits(FileSearch::byName(request, indexed), request.text, places, offered, kPlaces), home);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, rows] { done(rows); }, Qt::QueuedConnection);
    });
}

QList<QuickSwitchItem> fileRows(const QList<ComputerSearch::Hit> &hits, const QString &text, const QString &home)
{
    QHash<QString, QString> snippets;
    QHash<QString, FileCategory> categories;
    for (const ComputerSearch::Hit &hit : hits) {
        const QString name = hit.path.mid(hit.path.lastIndexOf(u'/') + 1);
        FileCategory category = FileCategories::classify(name, QString(), false);
        if (category == FileCategory::images && Screenshots::isScreenshotPath(hit.path))
            category = FileCategory::screenshots;
        categories.insert(hit.path, category);
        // A file found by its name alone may have no matching line; it then gets no entry in the
        // map.
        if (const std::optional<QString> snippet = ComputerSearch::contentSnippet(hit.path, text))
            snippets.insert(hit.path, *snippet);
    }
    return QuickSwitch::fileItems(hits, snippets, categories, home);
}

QList<QuickSwitchItem> homeFiles(const QString &text, const QString &home, const FileSearch::IndexAnswer &index,
                                 const std::atomic_bool *cancelled,
                                 const std::function<void(const QList<QuickSwitchItem> &)> &namesFound)
{
    FileSearch::Request request = homeRequest(text, home, LiveWalk::Kinds::files, kFilesAsked);
    request.cancelled = cancelled;
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    // Folders are taken out before the cut to 40: the other way round, they would use up places
    // that files further down could fill.
    const auto rowsOf = [&](QList<ComputerSearch::Hit> hits) -> QList<QuickSwitchItem> {
        hits.removeIf([](const ComputerSearch::Hit &hit) { return hit.isFolder; });
        if (hits.size() > kFiles)
            hits.resize(kFiles);
        return fileRows(hits, text, home);
    };
    const QList<ComputerSearch::Hit> hits =
        FileSearch::byNameAndText(request, index, [&](const QList<ComputerSearch::Hit> &names) {
            // No names found: the list keeps saying it is searching until the text is read.
            if (namesFound && (!names.isEmpty() || !FileSearch::readsText(text)))
                namesFound(rowsOf(names));
        });
    // Asked again after the blocking search, since making rows reads a snippet from each file,
    // wasted work once nobody waits for them.
    if (stopped())
        return {};
    return rowsOf(hits);
}

void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done,
               const std::shared_ptr<std::atomic_bool> &cancelled)
{
    const QString home = QDir::homePath();
    const FileSearch::IndexAnswer indexed = FileSearch::indexFor(index, {}, home);
    QObject *app = QCoreApplication::instance();
    WorkerPools::start(WorkerPools::Pool::Search, [indexed, text, home, cancelled, done, app] {
        const auto stopped = [&] { return cancelled && cancelled->load(); };
        const auto answer = [&](const QList<QuickSwitchItem> &rows) {
            // The flag is read once more on the main thread, right before the answer is given: a
            // search cancelled after this call was queued would otherwise put its old rows over
            // the newer ones. The captured pointer keeps the flag alive until then.
            QMetaObject::invokeMethod(app, [done, rows, cancelled] {
                if (!cancelled || !cancelled->load())
                    done(rows);
            }, Qt::QueuedConnection);
        };
        // Unset means no names were reported, which is not the same as an empty list: in that case
        // the final answer goes out even with no rows. When names were reported, it goes out only
        // if it differs from them.
        std::optional<QList<QuickSwitchItem>> named;
        const QList<QuickSwitchItem> rows = homeFiles(text, home, indexed, cancelled.get(), [&](const QList<QuickSwitchItem> &names) {
            named = names;
            answer(names);
        });
        if (stopped() || (named && rows == *named))
            return;
        answer(rows);
    });
}
QuickSwitcherModel::Sources sources(SearchIndex *index)
{
    QuickSwitcherModel::Sources sources;
    sources.links = [] { return StoreLookups::shared().links(); };
    sources.layouts = [] { return SavedLayouts::shared().all(); };
    sources.findPlaces = [index](const QString &text, const QSet<QString> &offered,
                                 const QuickSwitcherModel::Inputs &inputs, QuickSwitcherModel::Done done) {
        findPlaces(index, text, offered, inputs, done);
    };
    // One switcher's scans: a newer search, or the switcher going, ends the one before.
    struct Scans {
        std::shared_ptr<std::atomic_bool> current;
        ~Scans()
        {
            if (current)
                current->store(true);
        }
    };
    // Shared by all copies of the findFiles closure; when the last copy goes, the destructor
    // cancels the scan still running.
    auto scans = std::make_shared<Scans>();
    sources.findFiles = [index, scans](const QString &text, QuickSwitcherModel::Done done) {
        if (scans->current)
            scans->current->store(true);
        // Each search gets a flag of its own. Setting the old one back to false would revive the
        // scan just cancelled, as its worker still reads that flag.
        scans->current = std::make_shared<std::atomic_bool>(false);
        findFiles(index, text, done, scans->current);
    };
    return sources;
}

}
