#pragma once

#include "browser/search/FileSearch.h"
#include "browser/search/QuickSwitcherModel.h"

#include <atomic>
#include <functional>
#include <memory>

class SearchIndex;

// The quick switcher's and the Home search's two searches of the home folder (FileSearch):
// folders by name (ranked nearest the user's places, at most 8) and files by name and by the
// words inside them (at most 40, each with its kind and the line that holds the first word).
// Files answer twice: the names at once, then the names with the files found by their text
// after them. A newer search of the same switcher cancels the older scan. Snippets and kinds
// are worked out on a worker. Answers come back on the main thread. Main thread.
namespace SwitcherSearch {

inline constexpr int kPlaces = 8;
inline constexpr int kPlacesAsked = 40;
inline constexpr int kFiles = 40;
inline constexpr int kFilesAsked = 60;
// The walk's time budget while the index cannot answer (seconds), and its depth.
inline constexpr double kWalkBudget = 1.0;
inline constexpr int kWalkDepth = 6;

void findPlaces(SearchIndex *index, const QString &text, const QSet<QString> &offered,
                const QuickSwitcherModel::Inputs &inputs, const QuickSwitcherModel::Done &done);
// `cancelled` (may be null) is set by the caller to end the search early; a cancelled search
// answers no more.
void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done,
               const std::shared_ptr<std::atomic_bool> &cancelled = {});

// The files of findFiles below `home` as rows: the name hits first, then the files found by
// their text (stopped at kFilesAsked matches), folders left out, at most kFiles. `namesFound`
// hears the rows of the names alone first, unless there are none and the text is still to be
// read. Cancelled: empty. Blocking.
QList<QuickSwitchItem> homeFiles(const QString &text, const QString &home, const FileSearch::IndexAnswer &index,
                                 const std::atomic_bool *cancelled,
                                 const std::function<void(const QList<QuickSwitchItem> &)> &namesFound = {});
// The rows of found files: kinds from the names (a screen capture with the screenshots, by
// the rule the folder view uses), snippets read from the files. Blocking.
QList<QuickSwitchItem> fileRows(const QList<ComputerSearch::Hit> &hits, const QString &text, const QString &home);

// Sources over the index (nullptr: walks only), the stores and the saved layouts.
QuickSwitcherModel::Sources sources(SearchIndex *index);

}
