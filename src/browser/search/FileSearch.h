#pragma once

#include "platform/ComputerSearch.h"
#include "browser/search/LiveWalk.h"
#include "browser/search/SearchIndex.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// The searches of files that every page runs, each page with its own limits: names from the
// program's index where it holds the folder, else from a bounded walk; the words inside the
// files by a bounded scan; and the two merged, the files found by name first (the Home
// search, the quick switcher, a pane's find in contents, a workspace page and the Add to
// Workspace picker). The index is asked on the main thread what it holds (indexFor) and read
// on the worker over a connection of its own; every search itself blocks: run it on a worker.
namespace FileSearch {

struct Request {
    QString text;        // as typed
    QStringList folders; // searched with everything below them; empty: the home folder
    QString home;        // the user's home (what searches leave out); empty: the home folder
    LiveWalk::Kinds kinds = LiveWalk::Kinds::files;
    // Names asked of the index and of the walk; the text hits kept; the names of a merge.
    int limit = 200;

    // Names. A text of one- and two-letter words only is looked for at the start of names
    // (the first word begins the name, the others are anywhere in it), by the walk as by the
    // index: looking for it anywhere reads every name, too slow for a keystroke.
    bool shortWordsAtStart = false;
    // Folders the index does not hold are walked for names within these bounds; a caller
    // that walks the names itself leaves them to it.
    bool walksUnindexed = true;
    int walkDepth = 8;
    double walkSeconds = 1.5;

    // The text: files looked at, bytes read of each, and whether reading stops once `limit`
    // files matched (else the newest `limit` of all matches are kept).
    int scanFiles = 100000;
    qint64 scanBytesPerFile = 4 * 1024 * 1024;
    bool scanStopsAtLimit = false;

    const std::atomic_bool *cancelled = nullptr;
};

// What the index can answer for some folders (empty: `home`, else the home folder), taken
// on the main thread where the index lives. Null index: nothing.
struct IndexAnswer {
    std::optional<SearchIndex::Lookup> lookup;
    QStringList covered; // the folders it holds
};
IndexAnswer indexFor(const SearchIndex *index, const QStringList &folders, const QString &home = {});

// Whether the words are worth reading files for: at least one has a trigram (a shorter word
// alone would match nearly every text).
bool readsText(const QString &text);

// Files (or folders, by `kinds`) whose names hold every word: the index's hits for the
// folders it holds, then the walk's for the others; each path once.
QList<ComputerSearch::Hit> byName(const Request &request, const IndexAnswer &index);
// Files whose text holds every word, newest first, at most `limit`. Cancelled: what the
// folders read whole before gave.
QList<ComputerSearch::Hit> byText(const Request &request);
// byName, then byText unless the words are too short to read for (readsText), merged: the
// name hits first (names beginning with the text first), then the text hits not among them,
// newest first. `namesFound`, when given, hears the name hits (merged alone) before the
// files are read. Cancelled: empty.
QList<ComputerSearch::Hit> byNameAndText(const Request &request, const IndexAnswer &index,
                                         const std::function<void(const QList<ComputerSearch::Hit> &)> &namesFound = {});

}
