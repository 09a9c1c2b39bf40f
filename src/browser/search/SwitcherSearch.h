#pragma once

#include "browser/search/QuickSwitcherModel.h"

#include <atomic>
#include <memory>

class SearchIndex;

// The quick switcher's two searches of the home folder: folders by name (ranked nearest the
// user's places, at most 8) and files by name and by the words inside them (at most 40, each
// with its kind and the line that holds the first word). Names come from the index when it is
// ready, otherwise from a bounded walk on a worker; the text is read by a bounded scan on a
// worker. Files answer twice: the names at once, then the names with the files found by their
// text after them. A newer search of the same switcher cancels the older scan. Snippets and
// kinds are worked out on a worker. Answers come back on the main thread. Main thread.
namespace SwitcherSearch {

inline constexpr int kPlaces = 8;
inline constexpr int kPlacesAsked = 40;
inline constexpr int kFiles = 40;
inline constexpr int kFilesAsked = 60;
// The scan of the files' text: files looked at and bytes read of each, at most.
inline constexpr int kScanFiles = 5000;
inline constexpr qint64 kScanBytesPerFile = 512 * 1024;
// The walk's time budget while the index cannot answer (seconds).
inline constexpr double kWalkBudget = 1.0;
inline constexpr int kWalkDepth = 6;
// Typed words shorter than this are looked for at the start of names (the index's trigrams).
inline constexpr int kTrigram = 3;

void findPlaces(SearchIndex *index, const QString &text, const QSet<QString> &offered,
                const QuickSwitcherModel::Inputs &inputs, const QuickSwitcherModel::Done &done);
// `cancelled` (may be null) is set by the caller to end the scan early.
void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done,
               const std::shared_ptr<std::atomic_bool> &cancelled = {});

// The rows of found files: kinds from the names, snippets read from the files. Blocking.
QList<QuickSwitchItem> fileRows(const QList<ComputerSearch::Hit> &hits, const QString &text, const QString &home);

// Sources over the index (nullptr: walks only), the stores and the saved layouts.
QuickSwitcherModel::Sources sources(SearchIndex *index);

}
