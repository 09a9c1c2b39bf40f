#include "browser/search/SwitcherSearch.h"

#include "browser/panes/SavedLayouts.h"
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

QList<FindOnMac::Hit> switcherWalk(const QString &text, const QString &home, LiveWalk::Kinds kinds, int limit)
{
    LiveWalk::Options options;
    options.root = home;
    options.home = home;
    options.words = FindOnMac::words(text);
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

QList<FindOnMac::Hit> switcherFromIndex(SearchIndex *index, const QString &text, LiveWalk::Kinds kinds, int limit)
{
    IndexQuery query;
    query.text = text;
    query.kinds = kinds;
    // Words of one or two letters have no trigram: looking for them anywhere in a name reads
    // every name, too slow for a keystroke, so they are looked for at the start of names.
    const QStringList words = FindOnMac::words(text);
    if (std::all_of(words.cbegin(), words.cend(), [](const QString &word) { return word.size() < kTrigram; }))
        query.match = IndexQuery::Match::prefix;
    query.limit = limit;
    return index->find(query);
}

} // namespace

void findPlaces(SearchIndex *index, const QString &text, const QSet<QString> &offered,
                const QuickSwitcherModel::Inputs &inputs, const QuickSwitcherModel::Done &done)
{
    FindOnMac::RankPlaces places;
    // Found folders inside a workspace's own folders come first.
    const StoreLookups &stores = StoreLookups::shared();
    for (const StoreLookups::WorkspaceInfo &workspace : inputs.workspaces)
        if (stores.workspaceFolders)
            for (const StoreLookups::WorkspaceFolder &folder : stores.workspaceFolders(workspace.id))
                places.folders.append(folder.path);
    places.favourites = inputs.favourites;
    places.recents = inputs.recentFolders;
    const QString home = inputs.home;
    const auto rank = [text, places, offered, home](const QList<FindOnMac::Hit> &hits) {
        return QuickSwitch::placeItems(FindOnMac::rankHits(hits, text, places, offered, kPlaces), home);
    };
    if (switcherIndexAnswers(index, home)) {
        done(rank(switcherFromIndex(index, text, LiveWalk::Kinds::folders, kPlacesAsked)));
        return;
    }
    switcherOffMain([text, home, rank] { return rank(switcherWalk(text, home, LiveWalk::Kinds::folders, kPlacesAsked)); }, done);
}

QList<QuickSwitchItem> fileRows(const QList<FindOnMac::Hit> &hits, const QString &text, const QString &home)
{
    QHash<QString, QString> snippets;
    QHash<QString, FileCategory> categories;
    for (const FindOnMac::Hit &hit : hits) {
        const QString name = hit.path.mid(hit.path.lastIndexOf(u'/') + 1);
        categories.insert(hit.path, FileCategories::classify(name, QString(), false));
        if (const std::optional<QString> snippet = FindOnMac::contentSnippet(hit.path, text))
            snippets.insert(hit.path, *snippet);
    }
    return QuickSwitch::fileItems(hits, snippets, categories, home);
}

void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done)
{
    const QString home = QDir::homePath();
    if (switcherIndexAnswers(index, home)) {
        const QList<FindOnMac::Hit> hits = switcherFromIndex(index, text, LiveWalk::Kinds::files, kFiles);
        switcherOffMain([hits, text, home] { return fileRows(hits, text, home); }, done);
        return;
    }
    switcherOffMain([text, home] { return fileRows(switcherWalk(text, home, LiveWalk::Kinds::files, kFiles), text, home); }, done);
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
    sources.findFiles = [index](const QString &text, QuickSwitcherModel::Done done) { findFiles(index, text, done); };
    return sources;
}

}
