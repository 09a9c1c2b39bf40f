#include "browser/search/SwitcherSearch.h"

#include "browser/panes/SavedLayouts.h"
#include "browser/search/ContentScan.h"
#include "browser/search/LiveWalk.h"
#include "browser/search/SearchIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtConcurrent>

namespace SwitcherSearch {

namespace {

// Runs `work` on a worker and hands its answer to `done` on the main thread.
template <typename Work>
void switcherOffMain(Work work, const QuickSwitcherModel::Done &done)
{
    (void)QtConcurrent::run([work, done] {
        const QList<QuickSwitchItem> rows = work();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, rows] { done(rows); }, Qt::QueuedConnection);
    });
}

QList<ComputerSearch::Hit> switcherWalk(const QString &text, const QString &home, LiveWalk::Kinds kinds, int limit)
{
    LiveWalk::Options options;
    options.root = home;
    options.home = home;
    options.words = ComputerSearch::words(text);
    options.kinds = kinds;
    options.limit = limit;
    options.greatestDepth = kWalkDepth;
    options.budgetSeconds = kWalkBudget;
    return LiveWalk::run(options).hits;
}

bool switcherIndexAnswers(SearchIndex *index, const QString &home)
{
    return index && index->covers(home);
}

// Off the main thread: the look-up opens its own connection on the worker.
QList<ComputerSearch::Hit> switcherFromIndex(const SearchIndex::Lookup &index, const QString &text, LiveWalk::Kinds kinds,
                                             int limit)
{
    IndexQuery query;
    query.text = text;
    query.kinds = kinds;
    // Words of one or two letters have no trigram: looking for them anywhere in a name reads
    // every name, too slow for a keystroke, so they are looked for at the start of names.
    const QStringList words = ComputerSearch::words(text);
    if (std::all_of(words.cbegin(), words.cend(), [](const QString &word) { return word.size() < kTrigram; }))
        query.match = IndexQuery::Match::prefix;
    query.limit = limit;
    return index.find(query);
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
    const auto rank = [text, places, offered, home](const QList<ComputerSearch::Hit> &hits) {
        return QuickSwitch::placeItems(ComputerSearch::rankHits(hits, text, places, offered, kPlaces), home);
    };
    if (switcherIndexAnswers(index, home)) {
        switcherOffMain([lookup = index->lookup(), text, rank] {
            return rank(switcherFromIndex(lookup, text, LiveWalk::Kinds::folders, kPlacesAsked));
        }, done);
        return;
    }
    switcherOffMain([text, home, rank] { return rank(switcherWalk(text, home, LiveWalk::Kinds::folders, kPlacesAsked)); }, done);
}

QList<QuickSwitchItem> fileRows(const QList<ComputerSearch::Hit> &hits, const QString &text, const QString &home)
{
    QHash<QString, QString> snippets;
    QHash<QString, FileCategory> categories;
    for (const ComputerSearch::Hit &hit : hits) {
        const QString name = hit.path.mid(hit.path.lastIndexOf(u'/') + 1);
        categories.insert(hit.path, FileCategories::classify(name, QString(), false));
        if (const std::optional<QString> snippet = ComputerSearch::contentSnippet(hit.path, text))
            snippets.insert(hit.path, *snippet);
    }
    return QuickSwitch::fileItems(hits, snippets, categories, home);
}

void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done,
               const std::shared_ptr<std::atomic_bool> &cancelled)
{
    const QString home = QDir::homePath();
    std::optional<SearchIndex::Lookup> indexed;
    if (switcherIndexAnswers(index, home))
        indexed = index->lookup();
    // The user who turned the index off has asked that the files not be read; words too short
    // for the index would match nearly every text.
    const QStringList words = ComputerSearch::words(text);
    const bool readsText = !(index && index->state() == SearchIndex::State::off)
        && std::any_of(words.cbegin(), words.cend(), [](const QString &word) { return word.size() >= kTrigram; });
    QObject *app = QCoreApplication::instance();
    (void)QtConcurrent::run([indexed, text, home, readsText, cancelled, done, app] {
        const auto answer = [&](const QList<QuickSwitchItem> &rows) {
            QMetaObject::invokeMethod(app, [done, rows] { done(rows); }, Qt::QueuedConnection);
        };
        const QList<ComputerSearch::Hit> names = indexed ? switcherFromIndex(*indexed, text, LiveWalk::Kinds::files, kFilesAsked)
                                                         : switcherWalk(text, home, LiveWalk::Kinds::files, kFilesAsked);
        const QList<ComputerSearch::Hit> named = ComputerSearch::mergeHits(names, {}, text, kFilesAsked).mid(0, kFiles);
        // No names found: the switcher keeps saying it is searching until the text is read.
        if (!named.isEmpty() || !readsText)
            answer(fileRows(named, text, home));
        if (!readsText || (cancelled && cancelled->load()))
            return;
        ContentScan::Options scan;
        scan.root = home;
        scan.home = home;
        scan.words = ComputerSearch::words(text);
        scan.limit = kFilesAsked;
        scan.maxFiles = kScanFiles;
        scan.bytesPerFile = kScanBytesPerFile;
        scan.cancelled = cancelled.get();
        const ContentScan::Result inside = ContentScan::run(scan);
        if (inside.cancelled || (cancelled && cancelled->load()))
            return;
        const QList<ComputerSearch::Hit> merged = ComputerSearch::mergeHits(names, inside.hits, text, kFilesAsked).mid(0, kFiles);
        if (merged != named || named.isEmpty())
            answer(fileRows(merged, text, home));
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
    auto scans = std::make_shared<Scans>();
    sources.findFiles = [index, scans](const QString &text, QuickSwitcherModel::Done done) {
        if (scans->current)
            scans->current->store(true);
        scans->current = std::make_shared<std::atomic_bool>(false);
        findFiles(index, text, done, scans->current);
    };
    return sources;
}

}
