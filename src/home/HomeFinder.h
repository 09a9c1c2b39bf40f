#pragma once

#include "browser/search/FolderEntries.h"
#include "browser/search/SearchIndex.h"
#include "home/HomeSearch.h"

class SearchIndex;

// The Home search's finders over the home folder: places by name from the index (ranked
// nearest the user's places), files by name and then by what they hold (the content scan
// of the whole home, stopped at 60 hits), and the quick chips' fixed queries. While the
// index cannot answer, a bounded walk on a worker finds names instead. File reads (contents,
// snippets, kinds) run on a worker; answers come back on the main thread. Main thread.
namespace HomeFinder {

// Hits asked of each search; files are then cut to kFiles after folders are left out.
inline constexpr int kHits = 60;
inline constexpr int kFiles = 40;
// A large file has more than this many bytes (decimal: 500 MB).
inline constexpr qint64 kLargeFile = 500000000;
// Added this week: born on or after the start of today minus this many days.
inline constexpr int kWeekDays = 7;

// Files by name (index or walk) and then by contents below `home`, newest content hits
// first, each path once, folders left out, at most kFiles rows with snippet and kind.
// Blocking: runs on a worker. `names` are the index's name hits when it could answer.
QList<QuickSwitchItem> fileRows(const QString &text, const QString &home,
                                const std::optional<QList<ComputerSearch::Hit>> &names, const std::atomic_bool &cancelled);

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
