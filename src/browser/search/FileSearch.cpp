/*
 * Runs a request folder by folder and gathers one list of hits. Names come from the index lookup
 * where the answer lists the folder as covered, otherwise from a bounded walk; text comes from a
 * content scan of each folder. An empty folder string stands for the home folder throughout: the
 * index takes it as it is, while walks and scans get the real path. The IndexAnswer has to be made
 * before byName runs, and the cancel flag is looked at between folders and between the two stages
 * of the combined search.
 */
#include "browser/search/FileSearch.h"

#include "browser/search/ContentScan.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace FileSearch {

namespace {

QString homeOf(const Request &request)
{
    return request.home.isEmpty() ? QDir::homePath() : request.home;
}

// The folders searched: the given ones, else the home folder, given as an empty folder: the
// index is then asked for all it holds.
QStringList foldersOf(const Request &request)
{
    return request.folders.isEmpty() ? QStringList{QString()} : request.folders;
}

// A request without a flag can't be cancelled.
bool stopped(const Request &request)
{
    return request.cancelled && request.cancelled->load();
}

// True for an empty list as well, so callers rule out an empty list of words first.
bool allShort(const QStringList &words)
{
    return std::all_of(words.cbegin(), words.cend(), [](const QString &word) { return word.size() < SearchIndex::kTrigram; });
}

}

IndexAnswer indexFor(const SearchIndex *index, const QStringList &folders, const QString &home)
{
    IndexAnswer answer;
    if (!index)
        return answer;
    const QStringList asked = folders.isEmpty() ? QStringList{QString()} : folders;
    // The index is asked about the real path, but the folder is recorded as it was given, empty
    // string included. byName looks its folders up in this list by that same spelling, so a
    // resolved path stored here would not be found.
    for (const QString &folder : asked)
        if (index->covers(!folder.isEmpty() ? folder : !home.isEmpty() ? home : QDir::homePath()))
            answer.covered.append(folder);
    // A lookup is taken only when it has a folder to answer for; without one, byName goes to the
    // walk.
    if (!answer.covered.isEmpty())
        answer.lookup = index->lookup();
    return answer;
}

bool readsText(const QString &text)
{
    const QStringList words = ComputerSearch::words(text);
    return !words.isEmpty() && !allShort(words);
}

QList<ComputerSearch::Hit> byName(const Request &request, const IndexAnswer &index)
{
    QList<ComputerSearch::Hit> hits;
    const QStringList words = ComputerSearch::words(request.text);
    if (words.isEmpty())
        return hits;
    const QString home = homeOf(request);
    // Folders may overlap: with /a and /a/b both given, a file in /a/b is found twice and the
    // first hit is kept.
    QSet<QString> seen;
    const auto add = [&](const QList<ComputerSearch::Hit> &found) {
        for (const ComputerSearch::Hit &hit : found)
            if (!seen.contains(hit.path)) {
                seen.insert(hit.path);
                hits.append(hit);
            }
    };
    // One longer word turns this off: the words are then looked for anywhere in the name.
    const bool atStart = request.shortWordsAtStart && allShort(words);
    const QString first = ComputerSearch::folded(words.first());
    for (const QString &folder : foldersOf(request)) {
        if (stopped(request))
            break;
        // A folder that is not covered, with walksUnindexed off, adds nothing.
        if (index.lookup && index.covered.contains(folder)) {
            IndexQuery query;
            query.text = request.text;
            query.kinds = request.kinds;
            query.under = folder;
            query.limit = request.limit;
            if (atStart)
                query.match = IndexQuery::Match::prefix;
            add(index.lookup->find(query));
        } else if (request.walksUnindexed) {
            LiveWalk::Options walk;
            walk.root = folder.isEmpty() ? home : folder;
            walk.home = home;
            walk.words = words;
            walk.kinds = request.kinds;
            walk.limit = request.limit;
            walk.greatestDepth = request.walkDepth;
            walk.budgetSeconds = request.walkSeconds;
            walk.cancelled = request.cancelled;
            QList<ComputerSearch::Hit> walked = LiveWalk::run(walk).hits;
            // The walk finds what the index would: at the start of names when the index looks there.
            if (atStart)
                walked.removeIf([&first](const ComputerSearch::Hit &hit) {
                    // Only the last part of the path is tested, folded like the word. For the
                    // words "ab c", /x/ab_c.txt stays and /x/c_ab.txt goes, though both hold the
                    // two words.
                    return !ComputerSearch::folded(hit.path.mid(hit.path.lastIndexOf(u'/') + 1)).startsWith(first);
                });
            add(walked);
        }
    }
    return hits;
}

QList<ComputerSearch::Hit> byText(const Request &request)
{
    QList<ComputerSearch::Hit> hits;
    const QString home = homeOf(request);
    for (const QString &folder : foldersOf(request)) {
        if (stopped(request))
            break;
        ContentScan::Options scan;
        scan.root = folder.isEmpty() ? home : folder;
        scan.home = home;
        scan.words = ComputerSearch::words(request.text);
        scan.limit = request.limit;
        scan.stopAtLimit = request.scanStopsAtLimit;
        scan.maxFiles = request.scanFiles;
        scan.bytesPerFile = request.scanBytesPerFile;
        scan.cancelled = request.cancelled;
        hits += ContentScan::run(scan).hits; // a cancelled scan gives none
    }
    // Each scan is sorted and limited by itself, so a single folder needs no more. Two folders
    // with a limit of 200 can bring 400 hits in two sorted runs, which are put in one order before
    // the cut so that the newest of both stay.
    if (request.folders.size() > 1) {
        std::stable_sort(hits.begin(), hits.end(), ComputerSearch::newestFirst);
        if (hits.size() > request.limit)
            hits.resize(request.limit);
    }
    return hits;
}

QList<ComputerSearch::Hit> byNameAndText(const Request &request, const IndexAnswer &index,
                                         const std::function<void(const QList<ComputerSearch::Hit> &)> &namesFound)
{
    const QList<ComputerSearch::Hit> names = byName(request, index);
    // A cancelled byName may return part of its hits, so they are dropped before anyone hears of
    // them.
    if (stopped(request))
        return {};
    // Called on the calling thread, before any file is read, and also when no name matched.
    if (namesFound)
        namesFound(ComputerSearch::mergeHits(names, {}, request.text, request.limit));
    if (!readsText(request.text))
        return ComputerSearch::mergeHits(names, {}, request.text, request.limit);
    const QList<ComputerSearch::Hit> inside = byText(request);
    if (stopped(request))
        return {};
    return ComputerSearch::mergeHits(names, inside, request.text, request.limit);
}

}
