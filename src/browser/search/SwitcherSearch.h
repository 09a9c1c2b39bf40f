#pragma once

#include "browser/search/QuickSwitcherModel.h"

class SearchIndex;

// The quick switcher's two searches of the home folder: folders by name (ranked nearest the
// user's places, at most 8) and files by name (at most 40, each with its kind and the line
// that holds the first word). The index answers when it is ready; otherwise a bounded walk on
// a worker does. Snippets and kinds are worked out on a worker. Answers come back on the main
// thread. Main thread.
namespace SwitcherSearch {

inline constexpr int kPlaces = 8;
inline constexpr int kPlacesAsked = 40;
inline constexpr int kFiles = 40;
// The walk's time budget while the index cannot answer (seconds).
inline constexpr double kWalkBudget = 1.0;
inline constexpr int kWalkDepth = 6;
// Typed words shorter than this are looked for at the start of names (the index's trigrams).
inline constexpr int kTrigram = 3;

void findPlaces(SearchIndex *index, const QString &text, const QSet<QString> &offered,
                const QuickSwitcherModel::Inputs &inputs, const QuickSwitcherModel::Done &done);
void findFiles(SearchIndex *index, const QString &text, const QuickSwitcherModel::Done &done);

// The rows of found files: kinds from the names, snippets read from the files. Blocking.
QList<QuickSwitchItem> fileRows(const QList<FindOnMac::Hit> &hits, const QString &text, const QString &home);

// Sources over the index (nullptr: walks only), the stores and the saved layouts.
QuickSwitcherModel::Sources sources(SearchIndex *index);

}
