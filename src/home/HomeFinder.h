#pragma once

#include "browser/search/FolderEntries.h"
#include "browser/search/SearchIndex.h"
#include "home/HomeSearch.h"

class SearchIndex;

// The Home search's finders over the home folder: places and files as the quick switcher
// finds them (SwitcherSearch), and the quick chips' fixed queries: from the index, or while
// it cannot answer from a bounded walk on a worker. Answers come back on the main thread.
// Main thread.
namespace HomeFinder {

// The most files a quick chip lists.
inline constexpr int kHits = 60;
// A large file has more than this many bytes (decimal: 500 MB).
inline constexpr qint64 kLargeFile = 500000000;
// Added this week: born on or after the start of today minus this many days.
inline constexpr int kWeekDays = 7;

// The index's fixed look-up behind a quick chip, `now` giving the start of today.
IndexFilter indexFilter(HomeFilter filter, const QDateTime &now);
// Whether an entry passes `filter` as the index would judge it (for the walk while the
// index is building).
bool passes(const IndexFilter &filter, const QString &path, const FolderEntries::Status &status);
// A chip's files from a bounded walk of `home`, newest first, at most the filter's limit.
// Blocking: runs on a worker.
QList<ComputerSearch::Hit> walkFiltered(const IndexFilter &filter, const QString &home, const std::atomic_bool &cancelled);

HomeSearch::Sources sources(SearchIndex *index);

}
